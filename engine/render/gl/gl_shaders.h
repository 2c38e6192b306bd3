// The backend's GLSL 330 programs: the lit and unlit instanced meshes, the camera-facing ribbons, the sky
// picture and the full-screen effect. Needs the backend's OpenGL context. Main thread only.
#pragma once

#include <string>

namespace engine {

// Mesh programs come in variants, so a pixel does no work it does not need: with or without the main texture,
// and by fog mode (0 none, then FogMode's values 1..3).
constexpr int kMeshVariants = 8;
constexpr int MeshVariant(bool textured, int fogMode) { return (textured ? 4 : 0) + fogMode; }

struct GlPrograms {
    unsigned int mesh[kMeshVariants] = {};
    unsigned int ribbon = 0;
    unsigned int effect = 0;
    unsigned int sky = 0;
};

// Compiles and links one program from GLSL sources; 0 with *error naming it (name) and the compiler's words.
unsigned int LinkGlProgram(const char* vertex, const char* fragment, const char* name, std::string* error);

// Builds every program; false with *error naming the one that failed and the compiler's words.
bool BuildGlPrograms(GlPrograms& out, std::string* error);
void DeleteGlPrograms(GlPrograms& programs);

} // namespace engine
