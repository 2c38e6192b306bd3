// The backend's GLSL 330 programs: the lit and unlit instanced meshes, the camera-facing ribbons and the
// full-screen effect. Needs the backend's OpenGL context. Main thread only.
#pragma once

#include <string>

namespace engine {

struct GlPrograms {
    unsigned int mesh = 0;
    unsigned int ribbon = 0;
    unsigned int effect = 0;
};

// Builds every program; false with *error naming the one that failed and the compiler's words.
bool BuildGlPrograms(GlPrograms& out, std::string* error);
void DeleteGlPrograms(GlPrograms& programs);

} // namespace engine
