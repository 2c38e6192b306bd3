/*
 * Holds GLSL sources and turns them into linked programs. The mesh sources have no version line of
 * their own: the build loop puts a head with two defines before them and compiles each
 * combination, while the other sources are complete as they stand. Building stops at the first
 * program that fails, and then deletes those already linked and zeroes the handles.
 */
#include "engine/render/gl/gl_shaders.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {
namespace {

// Meshes, one instance per object: lit per vertex (Lambert toward one directional light plus ambient), the hit
// flash mixed toward white, fog per pixel from the eye depth (exact under interpolation, as depth is affine in
// the position).
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvTransform;
layout(location = 9) in vec4 iParams;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uLit;
uniform vec3 uFogParams;
out vec4 vColor;
#if TEXTURED
out vec2 vUv;
#endif
out float vDepth;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 eye = uView * (model * vec4(aPosition, 1.0));
    gl_Position = uProjection * eye;
    vec3 rgb = iColor.rgb;
    if (uLit == 1) {
        // The inverse transpose of rotation x scale is the matrix over the squared scales (no shear assumed).
        mat3 m = mat3(model);
        vec3 squared = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
        vec3 n = normalize(m * (aNormal / max(squared, vec3(1e-12))));
        rgb *= uAmbient + uLightColor * max(dot(n, uLightDirection), 0.0);
    }
    rgb = mix(rgb, vec3(1.0), clamp(iParams.x, 0.0, 1.0));
    vColor = vec4(rgb, iColor.a);
#if TEXTURED
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
#endif
#if FOG_MODE == 1
    // Linear fog is affine in the depth, so its factor interpolates exactly; it is clamped per pixel.
    vDepth = (uFogParams.y - eye.z) / max(uFogParams.y - uFogParams.x, 1e-4);
#else
    vDepth = eye.z;
#endif
}
)";

// vDepth has two meanings, so both stages must be built with the same FOG_MODE: in mode 1 it is
// the share of the object's own colour that remains, otherwise the eye depth. With linear fog from
// 10 to 50, depth 20 gives (50 - 20) / 40 = 0.75. Modes 2 and 3 take the density from
// uFogParams.z, and mode 3 squares the product before the exponential. Fog changes only rgb, so a
// transparent surface keeps its alpha.
const char* kMeshFragment = R"(
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in float vDepth;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 oColor;
void main() {
    vec4 c = vColor;
#if TEXTURED
    c *= texture(uTexture, vUv);
#endif
#if FOG_MODE == 1
    c.rgb = mix(uFogColor, c.rgb, clamp(vDepth, 0.0, 1.0));
#elif FOG_MODE == 2
    c.rgb = mix(uFogColor, c.rgb, clamp(exp(-uFogParams.z * max(vDepth, 0.0)), 0.0, 1.0));
#elif FOG_MODE == 3
    float e = uFogParams.z * max(vDepth, 0.0);
    c.rgb = mix(uFogColor, c.rgb, clamp(exp(-e * e), 0.0, 1.0));
#endif
    oColor = c;
}
)";

// There is no model matrix here, so the positions must already be in world space.
const char* kRibbonVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* kRibbonFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// One triangle over the whole screen; the effect: saturation toward grey, a tint, and an overlay picture in a
// colour over it.
const char* kEffectVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex stage needs no vertex attributes: ids 0, 1 and 2 give clip positions (-1, -1), (3,
// -1) and (-1, 3), and vUv runs 0 to 1 over the visible part. Since texelFetch goes by the
// target's pixel coordinates, the scene texture must match the target in size. Saturation 0 gives
// grey and 1 leaves the colour alone. Of the overlay picture only the alpha counts; its colour
// comes from uOverlayColor.
const char* kEffectFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uOverlay;
uniform int uHasOverlay;
uniform vec4 uTint;
uniform vec4 uOverlayColor;
uniform float uSaturation;
out vec4 oColor;
void main() {
    vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;  // one texel per pixel: no filtering
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, uSaturation) * uTint.rgb;
    if (uHasOverlay == 1) c = mix(c, uOverlayColor.rgb, texture(uOverlay, vUv).a * uOverlayColor.a);
    oColor = vec4(c, 1.0);
}
)";

// The sky picture behind the scene: one triangle over the screen, each pixel's view direction (from the camera's
// inverse rotation and projection) mapped round the picture's width and from its bottom (down) to its top (up);
// the picture's alpha blends it over the background colour the camera cleared to.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Looking along +Z gives u = 0.5 and along +X 0.75; the horizon is at v = 0.5 and straight up at
// 1. The clamp keeps a rounding error just past 1 from making asin undefined. The vertex stage
// puts the triangle at the far depth of 1, so with the depth test on it shows against a buffer
// cleared to 1 only if the comparison accepts equal values, as GL_LEQUAL does.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewRotationProjection;
uniform sampler2D uSky;
uniform vec4 uTint;
out vec4 oColor;
void main() {
    vec4 far = uInverseViewRotationProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w);
    const float pi = 3.14159265;
    vec2 uv = vec2(atan(d.x, d.z) / (2.0 * pi) + 0.5, asin(clamp(d.y, -1.0, 1.0)) / pi + 0.5);
    oColor = texture(uSky, uv) * uTint;
}
)";

// On failure the shader object is already deleted and out is 0, so the caller has nothing of this
// stage to free.
bool Compile(GLenum kind, const char* source, const char* name, GLuint& out, std::string* error) {
    out = glCreateShader(kind);
    glShaderSource(out, 1, &source, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetShaderiv(out, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char is kept, so that log.data() is a terminated string even when the
    // driver reports no log.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(out, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string("the ") + name + " shader does not compile: " + log.data();
    glDeleteShader(out);
    out = 0;
    return false;
}


} // namespace

// Frees whatever it created on each failing path, so a result of 0 leaves nothing behind.
unsigned int LinkGlProgram(const char* vertex, const char* fragment, const char* name, std::string* error) {
    GLuint vs = 0, fs = 0;
    if (!Compile(GL_VERTEX_SHADER, vertex, name, vs, error)) return 0;
    if (!Compile(GL_FRAGMENT_SHADER, fragment, name, fs, error)) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and drops it together with the program, so
    // this is right whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    // A longer log is cut to 1023 characters and the terminator.
    char log[1024] = {0};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("the ") + name + " program does not link: " + log;
    glDeleteProgram(program);
    return 0;
}

// Expects out to arrive zeroed: when a mesh program fails, the later steps are skipped because
// their handles are still 0.
bool BuildGlPrograms(GlPrograms& out, std::string* error) {
    bool ok = true;
    for (int textured = 0; textured < 2 && ok; ++textured)
        for (int fog = 0; fog < 4 && ok; ++fog) {
            // GLSL wants #version before anything but comments and white space, so the head must
            // come first. Textured with fog mode 2 is stored at index 4 + 2 = 6.
            const std::string head = "#version 330 core\n#define TEXTURED " + std::to_string(textured) +
                                     "\n#define FOG_MODE " + std::to_string(fog) + "\n";
            const std::string vs = head + kMeshVertex, fs = head + kMeshFragment;
            GLuint& program = out.mesh[MeshVariant(textured != 0, fog)];
            program = LinkGlProgram(vs.c_str(), fs.c_str(), "mesh", error);
            ok = program != 0;
        }
    if (ok) out.ribbon = LinkGlProgram(kRibbonVertex, kRibbonFragment, "ribbon", error);
    // Each step runs only if the one before left a handle, so error keeps the message of the first
    // failure and out.sky alone tells whether the whole set is there.
    if (out.ribbon) out.effect = LinkGlProgram(kEffectVertex, kEffectFragment, "effect", error);
    if (out.effect) out.sky = LinkGlProgram(kSkyVertex, kSkyFragment, "sky", error);
    if (out.sky) return true;
    DeleteGlPrograms(out);
    return false;
}

// Handles are zeroed as they are deleted, so a second call does nothing, and a partly built set is
// accepted.
void DeleteGlPrograms(GlPrograms& programs) {
    for (unsigned int& p : programs.mesh) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    for (unsigned int* p : {&programs.ribbon, &programs.effect, &programs.sky}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
}

} // namespace engine
