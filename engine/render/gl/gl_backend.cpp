/*
 * Draws a World with OpenGL: Render walks the active objects once into lists, and for each camera
 * turns them into instances, sorts those into runs and draws opaque runs, transparent runs,
 * ribbons and text meshes in that order. A camera with an effect draws into an offscreen picture
 * that is then put on the window, and the interface goes on last. The instance and ribbon buffers
 * and the scratch vectors are shared by the cameras and refilled for each one. Create must succeed
 * first, and the calls that reach OpenGL, destruction included, need the context to be current.
 */
#include "engine/render/gl/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/camera.h"
#include "engine/render/gl/gl_batch.h"
#include "engine/render/gl/gl_mesh.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_texture.h"
#include "engine/render/gl/gl_ui.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

constexpr const char* kHitFlash = "_Hit";
// A picture 100 pixels wide makes a sprite 1 world unit wide at scale 1.
constexpr float kSpritePixelsPerUnit = 100.0f;
// Init builds a mesh for each index below this and MeshIndex uses PrimitiveType values as indices,
// so a further primitive type needs it raised.
constexpr int kPrimitiveCount = 6;

// One primitive's buffers on the GPU. The radius is that of the unscaled mesh; AddMesh multiplies
// it by the model's largest scale for culling.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    float radius = 0.0f;
};

// The attribute pointers set in Init follow this layout, so a change here must be made there too.
struct RibbonVertex {
    float position[3];
    float color[4];
};

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Does not clamp t; the ribbon code passes fractions from 0 to 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The first three columns are the images of the local axes, so their lengths are the scales.
// Taking the largest keeps a bounding sphere big enough under uneven scaling: scale (1, 2, 3) and
// radius 0.5 give 1.5.
float MaxAxisScale(const Matrix4x4& m) {
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

// What the walk over the scene found this frame; raw pointers live for one Render call only.
struct SceneLists {
    std::vector<MeshRenderer*> meshes;
    std::vector<SkinnedMeshRenderer*> skinned;
    std::vector<SpriteRenderer*> sprites;
    std::vector<ParticleSystem*> particles;
    std::vector<TrailRenderer*> trails;
    std::vector<LineRenderer*> lines;
    Light* light = nullptr;

    void Clear() {
        meshes.clear();
        skinned.clear();
        sprites.clear();
        particles.clear();
        trails.clear();
        lines.clear();
        light = nullptr;
    }
};

} // namespace

// Holds the OpenGL names and the per-frame working data. A name of 0 means not created yet, which
// the destructor and EnsureEffectTarget rely on.
struct GlRenderBackend::Impl {
    int width = 540, height = 960;
    bool finish = false;
    GlFrameStats stats;
    int drawCalls = 0;

    std::unique_ptr<GlTextureCache> textures;
    std::unique_ptr<GlUiRenderer> ui;
    GlPrograms programs;
    std::array<GpuMesh, kPrimitiveCount> meshes{};
    GLuint instanceBuffer = 0;
    // In bytes, like ribbonCapacity: the size last allocated for the buffer, which grows but does
    // not shrink.
    size_t instanceCapacity = 0;
    GLuint ribbonVao = 0, ribbonBuffer = 0;
    size_t ribbonCapacity = 0;
    GLuint emptyVao = 0;
    GLuint dotTexture = 0; // a soft round spot for particles without a picture
    GLuint effectFbo = 0, effectColor = 0, effectDepth = 0;
    int effectWidth = 0, effectHeight = 0;

    // Uniform locations of each mesh variant.
    struct MeshUniforms {
        GLint view, projection, lightDirection, lightColor, ambient, lit, texture, fogColor, fogParams;
    };
    std::array<MeshUniforms, kMeshVariants> mesh{};
    int fogVariant = 0; // this frame's fog mode, 0 for none
    GLint ribbonViewProjection = -1;
    struct {
        GLint scene, overlay, hasOverlay, tint, overlayColor, saturation;
    } effect{};
    struct {
        GLint inverseViewRotationProjection, picture, tint;
    } sky{};

    // Per-frame scratch, kept so a warm frame allocates nothing.
    SceneLists scene;
    std::vector<DrawItem> items;
    std::vector<BatchRun> runs;
    std::vector<InstanceData> upload;
    std::vector<RibbonVertex> ribbons;
    std::vector<Particle> particleScratch;
    std::vector<Vector3> pointScratch;
    std::vector<float> widthScratch;
    std::vector<Color> colorScratch;
    // Keyed by texture name, so a sprite's picture is asked for its size once and not every frame.
    std::unordered_map<GLuint, Vector2> spriteSizes;
    std::unordered_set<std::string> reportedMeshes;
    std::vector<unsigned char> rowScratch;

    ~Impl();
    bool Init(const GlBackendOptions& options, std::string* error);
    void Upload(GpuMesh& out, const PrimitiveMesh& mesh);
    void Walk(GameObject* object);
    std::uint8_t MeshIndex(const std::string& name);
    void AddMesh(const std::string& meshName, const Matrix4x4& model, const Material* material, const Frustum& frustum,
                 const Color& vertexColor = Color{});
    void CollectItems(const Camera& camera, const Frustum& frustum);
    void CollectRibbons(const Camera& camera);
    void Ribbon(const std::vector<Vector3>& points, const std::vector<float>& widths, const std::vector<Color>& colors,
                const Vector3& eye);
    void DrawScene(World& world, Camera& camera);
    void ClearFor(const Camera& camera, const RenderSettings& settings, const Matrix4x4& view,
                  const Matrix4x4& projection);
    void DrawBatches(bool transparent);
    void DrawRibbons();
    bool EnsureEffectTarget();
    void ApplyEffect(const Material& material);
    Vector2 SpriteSize(GLuint texture);
};

// Also runs after an Init that failed half way, hence the checks for names still 0. The interface
// renderer was created on top of the texture cache, so it goes before the cache.
GlRenderBackend::Impl::~Impl() {
    ui.reset();
    textures.reset();
    DeleteGlPrograms(programs);
    for (GpuMesh& m : meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
    }
    for (GLuint* b : {&instanceBuffer, &ribbonBuffer})
        if (*b) glDeleteBuffers(1, b);
    for (GLuint* v : {&ribbonVao, &emptyVao})
        if (*v) glDeleteVertexArrays(1, v);
    for (GLuint* t : {&dotTexture, &effectColor})
        if (*t) glDeleteTextures(1, t);
    if (effectDepth) glDeleteRenderbuffers(1, &effectDepth);
    if (effectFbo) glDeleteFramebuffers(1, &effectFbo);
}

// Builds what lasts for the backend's life, in order of need: programs before their uniform
// locations, the texture cache before the interface renderer that takes it, the instance buffer
// before the meshes. On failure it returns false and leaves the clean-up to the destructor.
bool GlRenderBackend::Impl::Init(const GlBackendOptions& options, std::string* error) {
    // epoxy reports the version as ten times the major number plus the minor, so 3.3 is 33, and 21
    // is printed as 2.1.
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = "OpenGL 3.3 is needed; the context gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    if (!BuildGlPrograms(programs, error)) return false;
    textures = std::make_unique<GlTextureCache>(options.assetsDir);
    ui = GlUiRenderer::Create(options.fontPath, *textures, error);
    if (!ui) return false;

    // A uniform that a variant does not use gets location -1, which OpenGL ignores when it is set,
    // so later code can set the full list for each variant without asking.
    for (int v = 0; v < kMeshVariants; ++v) {
        GLuint p = programs.mesh[v];
        mesh[static_cast<size_t>(v)] = {
            glGetUniformLocation(p, "uView"),           glGetUniformLocation(p, "uProjection"),
            glGetUniformLocation(p, "uLightDirection"), glGetUniformLocation(p, "uLightColor"),
            glGetUniformLocation(p, "uAmbient"),        glGetUniformLocation(p, "uLit"),
            glGetUniformLocation(p, "uTexture"),        glGetUniformLocation(p, "uFogColor"),
            glGetUniformLocation(p, "uFogParams")};
    }
    ribbonViewProjection = glGetUniformLocation(programs.ribbon, "uViewProjection");
    GLuint p = programs.effect;
    effect = {glGetUniformLocation(p, "uScene"),        glGetUniformLocation(p, "uOverlay"),
              glGetUniformLocation(p, "uHasOverlay"),   glGetUniformLocation(p, "uTint"),
              glGetUniformLocation(p, "uOverlayColor"), glGetUniformLocation(p, "uSaturation")};
    sky = {glGetUniformLocation(programs.sky, "uInverseViewRotationProjection"),
           glGetUniformLocation(programs.sky, "uSky"), glGetUniformLocation(programs.sky, "uTint")};

    // Generated before the meshes, because Upload binds it while setting up each vertex array.
    glGenBuffers(1, &instanceBuffer);
    for (int i = 0; i < kPrimitiveCount; ++i)
        Upload(meshes[static_cast<size_t>(i)], BuildPrimitiveMesh(static_cast<PrimitiveType>(i)));

    glGenVertexArrays(1, &ribbonVao);
    glGenBuffers(1, &ribbonBuffer);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<void*>(offsetof(RibbonVertex, color)));
    // A core profile refuses to draw without a vertex array bound, even when no attributes are
    // read. The sky and the effect draw 3 vertices with this one.
    glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(0);

    // The particle spot: white, its alpha falling off from the middle.
    constexpr int kDot = 32;
    // Starts as opaque white, and the loop writes only the alpha byte, so filtering at the rim
    // blends no dark colour in.
    std::vector<unsigned char> dot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // Maps pixel centres to -1..1: x = 0 gives about -0.97 and x = 16 gives about 0.03.
            float dx = (static_cast<float>(x) + 0.5f) / kDot * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / kDot * 2.0f - 1.0f;
            // One minus the distance from the middle, 0 outside the circle. Doubling and capping
            // it below makes the inner half solid: distance 0.5 still gives 255, 0.75 gives 127
            // and 1 gives 0.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            dot[static_cast<size_t>((y * kDot + x) * 4 + 3)] =
                static_cast<unsigned char>(std::min(1.0f, a * 2.0f) * 255.0f);
        }
    glGenTextures(1, &dotTexture);
    glBindTexture(GL_TEXTURE_2D, dotTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
    // The texture has a single level, and the default filter expects mipmaps, without which it
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Copies a primitive into static buffers and records its layout in a vertex array. Attributes 0 to
// 2 are fixed here; 3 to 9 are only enabled, and DrawBatches must point them at a run before
// drawing.
void GlRenderBackend::Impl::Upload(GpuMesh& out, const PrimitiveMesh& source) {
    glGenVertexArrays(1, &out.vao);
    glGenBuffers(1, &out.vertices);
    glGenBuffers(1, &out.indices);
    glBindVertexArray(out.vao);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.vertices.size() * sizeof(float)),
                 source.vertices.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it has to be made while out.vao is bound;
    // DrawBatches then needs no index buffer of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.indices.size() * sizeof(std::uint16_t)),
                 source.indices.data(), GL_STATIC_DRAW);
    // Three, three and two floats per vertex, at byte offsets 0, 12 and 24.
    const GLsizei stride = PrimitiveMesh::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The per-instance attributes read the shared instance buffer; each batch points them at its own range.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // 3 to 6 carry the model matrix by column, 7 the colour, 8 the texture transform and 9 the
    // parameters. A divisor of 1 advances them once per instance rather than once per vertex.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    out.indexCount = static_cast<GLsizei>(source.indices.size());
    out.radius = source.radius;
}

// Sorts the enabled components of an object and its descendants into the scene lists. Testing
// activeSelf is enough, since an inactive parent ends the walk before its children are reached.
// Parents come before children, and siblings keep their order.
void GlRenderBackend::Impl::Walk(GameObject* object) {
    if (!object->activeSelf()) return;
    for (const auto& owned : object->components()) {
        Component* c = owned.get();
        if (!c->enabled()) continue;
        if (auto* renderer = dynamic_cast<Renderer*>(c)) {
            if (auto* m = dynamic_cast<MeshRenderer*>(renderer))
                scene.meshes.push_back(m);
            else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(renderer))
                scene.skinned.push_back(s);
            else if (auto* sp = dynamic_cast<SpriteRenderer*>(renderer))
                scene.sprites.push_back(sp);
            else if (auto* t = dynamic_cast<TrailRenderer*>(renderer))
                scene.trails.push_back(t);
            else if (auto* l = dynamic_cast<LineRenderer*>(renderer))
                scene.lines.push_back(l);
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
            if (ps->particleCount() > 0) scene.particles.push_back(ps);
        } else if (auto* light = dynamic_cast<Light*>(c)) {
            // The first enabled directional light met in walking order lights the scene; further
            // ones and other types are passed over.
            if (!scene.light && light->type == LightType::Directional) scene.light = light;
        }
    }
    for (Transform* child : object->transform()->children()) Walk(child->gameObject());
}

// Gives the index into meshes for a mesh name. A name that is no primitive yields the cube, and
// the set of reported names limits the warning to one per name instead of one per frame.
std::uint8_t GlRenderBackend::Impl::MeshIndex(const std::string& name) {
    if (auto primitive = PrimitiveTypeFromName(name)) return static_cast<std::uint8_t>(*primitive);
    if (reportedMeshes.insert(name).second)
        Debug::LogWarning("mesh '" + name + "': mesh files are not drawn yet; a cube stands in for it");
    return static_cast<std::uint8_t>(PrimitiveType::Cube);
}

// Turns one mesh into a draw item, unless it lies outside the view or is fully transparent. The
// visibility test comes first, so a hidden mesh costs no material or texture lookup.
void GlRenderBackend::Impl::AddMesh(const std::string& meshName, const Matrix4x4& model, const Material* material,
                                    const Frustum& frustum, const Color& vertexColor) {
    const std::uint8_t index = MeshIndex(meshName);
    const GpuMesh& gpu = meshes[index];
    if (!frustum.SphereVisible(Vector3(model[3]), gpu.radius * MaxAxisScale(model))) return;
    Color color = vertexColor;
    float flash = 0.0f;
    Vector4 uv(1.0f, 1.0f, 0.0f, 0.0f);
    BatchKey key;
    key.mesh = index;
    if (material) {
        color = Multiply(material->color(), vertexColor);
        flash = material->GetFloat(kHitFlash);
        key.texture = textures->Get(material->mainTexture());
        // Without a texture the scale and offset stay at the identity (1, 1, 0, 0).
        if (key.texture) {
            Vector2 s = material->mainTextureScale(), o = material->mainTextureOffset();
            uv = {s.x, s.y, o.x, o.y};
        }
    }
    // The queue follows the combined colour alone, not the texture's own alpha: a material alpha
    // of 0.5 times a part alpha of 0.5 gives 0.25 and goes to the transparent queue, while alpha 1
    // stays opaque whatever the picture holds.
    if (color.a <= 0.0f) return;
    key.queue = color.a < 1.0f ? DrawQueue::Transparent : DrawQueue::Opaque;
    // An odd number of negative scales turns the triangles' winding round: (-1, 1, 1) has
    // determinant -1 and is mirrored, (-1, -1, 1) has 1 and is not. DrawBatches swaps the front
    // face for mirrored runs, or culling would remove the wrong side.
    key.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    items.push_back({key.Packed(), static_cast<std::uint32_t>(items.size()), MakeInstance(model, color, uv, flash)});
}

// World size of a sprite's picture at scale 1: 200 x 50 pixels give 2 x 0.5 units. The size is
// read back from OpenGL the first time and remembered, as such queries can stall the driver. It
// leaves no texture bound on the active unit.
Vector2 GlRenderBackend::Impl::SpriteSize(GLuint texture) {
    if (auto found = spriteSizes.find(texture); found != spriteSizes.end()) return found->second;
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glBindTexture(GL_TEXTURE_2D, 0);
    Vector2 size(static_cast<float>(w) / kSpritePixelsPerUnit, static_cast<float>(h) / kSpritePixelsPerUnit);
    spriteSizes[texture] = size;
    return size;
}

// Rebuilds items and runs for one camera from the scene lists. The result depends on the camera
// through the frustum and through the rotation given to particles, so it cannot be reused for
// another one.
void GlRenderBackend::Impl::CollectItems(const Camera& camera, const Frustum& frustum) {
    items.clear();
    for (MeshRenderer* r : scene.meshes) {
        auto* filter = r->gameObject()->GetComponent<MeshFilter>();
        // A renderer on an object without a MeshFilter has no mesh to draw.
        if (!filter) continue;
        AddMesh(filter->mesh, r->transform()->localToWorldMatrix(), r->sharedMaterial().get(), frustum);
    }
    for (SkinnedMeshRenderer* r : scene.skinned) {
        const Material* material = r->sharedMaterial().get();
        const std::vector<MeshPart>& parts = r->drawnParts();
        for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
            const MeshPart& part = parts[static_cast<size_t>(i)];
            AddMesh(part.mesh, r->GetPartMatrix(i), material, frustum, part.color);
        }
    }

    const Quaternion eyeRotation = camera.transform()->rotation();
    const Matrix4x4 facing = glm::mat4_cast(eyeRotation);
    const std::uint8_t quad = static_cast<std::uint8_t>(PrimitiveType::Quad);
    for (SpriteRenderer* r : scene.sprites) {
        GLuint texture = textures->Get(r->sprite);
        if (!texture) continue;
        Color color = r->color;
        if (const Material* m = r->sharedMaterial().get()) color = Multiply(color, m->color());
        Vector2 size = SpriteSize(texture);
        // The picture's size is applied on the local side, before the object's own scale and
        // rotation. A flip is a negative size on that axis.
        Matrix4x4 model =
            glm::scale(r->transform()->localToWorldMatrix(),
                       Vector3(size.x * (r->flipX ? -1.0f : 1.0f), size.y * (r->flipY ? -1.0f : 1.0f), 1.0f));
        if (!frustum.SphereVisible(Vector3(model[3]), meshes[quad].radius * MaxAxisScale(model))) continue;
        // Sprites go to the transparent queue even at alpha 1, since their pictures may have
        // see-through parts.
        BatchKey key{DrawQueue::Transparent, true, false, quad, texture};
        items.push_back({key.Packed(), static_cast<std::uint32_t>(items.size()),
                         MakeInstance(model, color, Vector4(1, 1, 0, 0), 0.0f)});
    }
    for (ParticleSystem* ps : scene.particles) {
        ps->GetParticles(particleScratch);
        Color tint;
        // The round spot stays in use when the system has no ParticleSystemRenderer, no material,
        // or a material whose texture is not available.
        GLuint texture = dotTexture;
        if (auto* pr = ps->gameObject()->GetComponent<ParticleSystemRenderer>()) {
            if (!pr->enabled()) continue;  // a switched-off renderer hides its system's particles
            if (const Material* m = pr->sharedMaterial().get()) {
                tint = m->color();
                if (GLuint t = textures->Get(m->mainTexture())) texture = t;
            }
        }
        // Local particles follow the object, so their positions go through its matrix; others are
        // in world space already. Either way p.size is used as it is, so the object's scale
        // spreads local particles out but does not enlarge them.
        const bool local = ps->simulationSpace == ParticleSystemSimulationSpace::Local;
        const Matrix4x4 toWorld = local ? ps->transform()->localToWorldMatrix() : Matrix4x4(1.0f);
        // One key serves the whole system, as its particles share mesh, texture and queue.
        BatchKey key{DrawQueue::Transparent, true, false, quad, texture};
        const std::uint64_t packed = key.Packed();
        for (const Particle& p : particleScratch) {
            Vector3 at = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
            if (!frustum.SphereVisible(at, p.size)) continue;
            // Takes over the camera's rotation, so the quads lie parallel to the picture plane
            // instead of each turning towards the eye.
            Matrix4x4 model = glm::translate(Matrix4x4(1.0f), at) * facing;
            model = glm::scale(model, Vector3(p.size));
            items.push_back({packed, static_cast<std::uint32_t>(items.size()),
                             MakeInstance(model, Multiply(p.color, tint), Vector4(1, 1, 0, 0), 0.0f)});
        }
    }
    // Reorders items, so it must come after the last push and before DrawScene copies the
    // instances: the runs' begin and end are positions in the sorted list.
    SortIntoRuns(items, runs);
}

// Appends a flat band along the points, turned to face the eye, as separate triangles: n points
// give 6 * (n - 1) vertices, and fewer than 2 points give none. widths and colors must hold an
// entry for each point.
void GlRenderBackend::Impl::Ribbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
                                   const std::vector<Color>& colors, const Vector3& eye) {
    const size_t n = points.size();
    if (n < 2) return;
    // The sideways direction at a point is perpendicular to both the path and the line of sight.
    // The path's direction comes from the neighbours on both sides, or from the one neighbour at
    // an end. Where the path runs straight at the eye or the points coincide, it is zero: the band
    // narrows to nothing there instead of dividing by zero.
    auto side = [&](size_t i) {
        Vector3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
        Vector3 across = glm::cross(tangent, points[i] - eye);
        float length = glm::length(across);
        return length > 1e-8f ? across / length : Vector3(0.0f);
    };
    auto vertex = [&](const Vector3& p, const Color& c) { ribbons.push_back({{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}}); };
    Vector3 previousSide = side(0);
    for (size_t i = 1; i < n; ++i) {
        Vector3 s = side(i);
        // Half the width goes to each side. Reusing the previous point's side gives adjoining
        // segments the same edge, so no gap opens at a bend.
        Vector3 a0 = points[i - 1] + previousSide * (widths[i - 1] * 0.5f);
        Vector3 a1 = points[i - 1] - previousSide * (widths[i - 1] * 0.5f);
        Vector3 b0 = points[i] + s * (widths[i] * 0.5f);
        Vector3 b1 = points[i] - s * (widths[i] * 0.5f);
        // Two triangles, a0 a1 b0 and b0 a1 b1, sharing the diagonal from a1 to b0.
        vertex(a0, colors[i - 1]);
        vertex(a1, colors[i - 1]);
        vertex(b0, colors[i]);
        vertex(b0, colors[i]);
        vertex(a1, colors[i - 1]);
        vertex(b1, colors[i]);
        previousSide = s;
    }
}

// Rebuilds the ribbon vertices for one camera, trails first and lines after them. Both fill the
// same point, width and colour scratch lists and hand them to Ribbon, which needs the eye's
// position.
void GlRenderBackend::Impl::CollectRibbons(const Camera& camera) {
    ribbons.clear();
    const Vector3 eye = camera.transform()->position();
    for (TrailRenderer* t : scene.trails) {
        const int count = t->positionCount();
        if (count == 0) continue;
        Color tint;
        if (const Material* m = t->sharedMaterial().get()) tint = m->color();
        pointScratch.clear();
        widthScratch.clear();
        colorScratch.clear();
        // Keeps a trail time of 0 from dividing by zero below.
        const float life = std::max(t->time, 1e-4f);
        auto add = [&](const Vector3& p, float age) {
            // k is the share of its life a point has used: age 0.5 of 2 seconds gives 0.25, so a
            // trail narrowing from 1 to 0 is 0.75 wide there.
            float k = std::clamp(age / life, 0.0f, 1.0f);
            pointScratch.push_back(p);
            widthScratch.push_back(t->startWidth + (t->endWidth - t->startWidth) * k);
            colorScratch.push_back(Multiply(Lerp(t->startColor, t->endColor, k), tint));
        };
        // Newest first: the head sits on the object, the tail fades.
        const Vector3 head = t->transform()->position();
        // The newest recorded point can lag behind the object, so the object's position is added
        // in front of it. When the two nearly coincide it is left out, as it would add a segment
        // of no length.
        if (glm::length(head - t->GetPosition(count - 1)) > 1e-4f) add(head, 0.0f);
        for (int i = count - 1; i >= 0; --i) add(t->GetPosition(i), t->GetAge(i));
        Ribbon(pointScratch, widthScratch, colorScratch, eye);
    }
    for (LineRenderer* l : scene.lines) {
        const int count = l->positionCount();
        if (count < 2) continue;
        Color tint;
        if (const Material* m = l->sharedMaterial().get()) tint = m->color();
        pointScratch.clear();
        for (int i = 0; i < count; ++i) pointScratch.push_back(l->GetWorldPosition(i));
        // Repeating the first point closes the loop, and the closing segment then counts towards
        // the total length.
        if (l->loop) pointScratch.push_back(pointScratch.front());
        float total = 0.0f;
        for (size_t i = 1; i < pointScratch.size(); ++i) total += glm::length(pointScratch[i] - pointScratch[i - 1]);
        widthScratch.clear();
        colorScratch.clear();
        float along = 0.0f;
        for (size_t i = 0; i < pointScratch.size(); ++i) {
            if (i > 0) along += glm::length(pointScratch[i] - pointScratch[i - 1]);
            // Width and colour follow the distance covered, not the point's index: points at 0, 1
            // and 4 units get 0, 0.25 and 1. A line whose points all coincide keeps its start
            // values.
            float k = total > 0.0f ? along / total : 0.0f;
            widthScratch.push_back(l->startWidth + (l->endWidth - l->startWidth) * k);
            colorScratch.push_back(Multiply(Lerp(l->startColor, l->endColor, k), tint));
        }
        Ribbon(pointScratch, widthScratch, colorScratch, eye);
    }
}

// Draws the runs of one queue, an instanced call for each. DrawScene calls it twice with different
// blend and depth states. The shifts below must agree with the layout that BatchKey::Packed
// writes: queue from bit 56, unlit at 50, mirrored at 49, mesh in 40 to 47, texture in the low 32.
void GlRenderBackend::Impl::DrawBatches(bool transparent) {
    constexpr GLsizei stride = sizeof(InstanceData);
    // No variant is -1, so the first run drawn selects its program.
    int current = -1;
    for (const BatchRun& run : runs) {
        const bool runTransparent = (run.key >> 56) == static_cast<std::uint64_t>(DrawQueue::Transparent);
        if (runTransparent != transparent) continue;
        const bool unlit = (run.key >> 50) & 1;
        const bool mirrored = (run.key >> 49) & 1;
        const auto meshIndex = static_cast<size_t>((run.key >> 40) & 0xff);
        const auto texture = static_cast<GLuint>(run.key & 0xffffffffu);
        const GpuMesh& m = meshes[meshIndex];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // OpenGL 3.3 has no draw call that starts at a given instance, so the attribute pointers
        // are moved to the run's first instance instead. A run beginning at 10 starts 10 *
        // sizeof(InstanceData) bytes in.
        const size_t base = static_cast<size_t>(run.begin) * sizeof(InstanceData);
        // A matrix takes four attribute slots of four floats, so its columns lie 16 bytes apart.
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(
                3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(base + offsetof(InstanceData, model) + a * 4 * sizeof(float)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, uvTransform)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
        // Unlit runs ask for the variant without fog, whatever the scene's setting.
        const int variant = MeshVariant(texture != 0, unlit ? 0 : fogVariant);
        if (variant != current) {
            glUseProgram(programs.mesh[variant]);
            current = variant;
        }
        // Uniforms belong to the program in use, so this has to follow the switch above. It is set
        // for each run, because lit and unlit runs can share a variant.
        glUniform1i(mesh[static_cast<size_t>(variant)].lit, unlit ? 0 : 1);
        // Unlit runs show both sides, so mirroring does not matter to them. For the others
        // clockwise is the front, and counter-clockwise when the model matrix mirrors.
        if (unlit)
            glDisable(GL_CULL_FACE);
        else {
            glEnable(GL_CULL_FACE);
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(run.end - run.begin));
        ++drawCalls;
    }
}

// Sends the ribbon vertices to the GPU and draws them in one call. Blend and depth state are left
// as DrawScene set them for the transparent pass.
void GlRenderBackend::Impl::DrawRibbons() {
    if (ribbons.empty()) return;
    glUseProgram(programs.ribbon);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    const size_t bytes = ribbons.size() * sizeof(RibbonVertex);
    // Grows at least twofold, so a slowly lengthening trail does not reallocate each frame: from
    // 1000 bytes, a need of 1100 gives 2000 and a need of 3000 gives 3000.
    if (bytes > ribbonCapacity) {
        ribbonCapacity = std::max(bytes, ribbonCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ribbons.data());
    // Which side of the band faces the eye changes along a twisting path, so both are drawn.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ribbons.size()));
    ++drawCalls;
}

// Prepares the bound framebuffer as the camera's flags ask, and lays the sky over the background
// when there is a picture for it. It has to run before the batches are drawn, and after the
// framebuffer has been chosen.
void GlRenderBackend::Impl::ClearFor(const Camera& camera, const RenderSettings& settings, const Matrix4x4& view,
                                     const Matrix4x4& projection) {
    const CameraClearFlags flags = camera.clearFlags;
    if (flags == CameraClearFlags::Nothing) return;
    // glClear respects the depth mask; with writing off, the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    if (flags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Color& background = camera.backgroundColor;
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (flags != CameraClearFlags::Skybox || !settings.skybox) return;
    const GLuint picture = textures->Get(settings.skybox->mainTexture());
    // Without a picture the plain background stands.
    if (!picture) return;
    // The sky turns with the camera but never moves with it: the view's rotation only.
    const Matrix4x4 inverse = glm::inverse(projection * Matrix4x4(glm::mat3(view)));
    const Color tint = settings.skybox->color();
    // The sky neither tests nor writes depth, so whatever is drawn afterwards covers it at any
    // distance.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(programs.sky);
    glUniformMatrix4fv(sky.inverseViewRotationProjection, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform4f(sky.tint, tint.r, tint.g, tint.b, tint.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glUniform1i(sky.picture, 0);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    // Opaque meshes drawn later must be able to write depth again.
    glDepthMask(GL_TRUE);
}

// Draws the world as one camera sees it into the framebuffer bound by Render. Collecting comes
// first, since the upload needs the sorted items and the drawing needs the runs.
void GlRenderBackend::Impl::DrawScene(World& world, Camera& camera) {
    const RenderSettings& settings = RenderSystem::Of(world).settings();
    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 projection = camera.projectionMatrix();
    const Matrix4x4 viewProjection = projection * view;
    const Frustum frustum(viewProjection);

    CollectItems(camera, frustum);
    CollectRibbons(camera);

    ClearFor(camera, settings, view, projection);

    upload.clear();
    // Copied in sorted order, so that a run's begin is also its first instance in the buffer.
    for (const DrawItem& item : items) upload.push_back(item.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = upload.size() * sizeof(InstanceData);
    // Allocates only when the instances outgrow the buffer, then at least doubles it; otherwise
    // the front part is overwritten in place.
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload.data());

    // Without a directional light its colour stays black, which leaves the ambient light alone;
    // the upward direction then has no effect.
    Vector3 toLight(0.0f, 1.0f, 0.0f), lightColor(0.0f);
    if (Light* light = scene.light) {
        // The light shines along its forward axis, so the direction towards it is the opposite.
        toLight = -light->transform()->forward();
        lightColor = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
    }
    const Vector3 ambient =
        Vector3(settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b) * settings.ambientIntensity;
    // 0 means no fog. The clamp keeps an odd fogMode value within the modes 1 to 3 when
    // MeshVariant picks a program.
    fogVariant = settings.fog ? std::clamp(static_cast<int>(settings.fogMode), 1, 3) : 0;
    // Uniform values are kept per program, so the camera, light and fog go to all variants here,
    // and DrawBatches can switch between them setting only lit.
    for (int v = 0; v < kMeshVariants; ++v) {
        const MeshUniforms& u = mesh[static_cast<size_t>(v)];
        glUseProgram(programs.mesh[v]);
        glUniformMatrix4fv(u.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, glm::value_ptr(projection));
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(toLight));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
        glUniform1i(u.texture, 0);
        glUniform3f(u.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
        glUniform3f(u.fogParams, settings.fogStartDistance, settings.fogEndDistance, settings.fogDensity);
    }
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Opaque runs go first and write depth, so that transparent ones behind them are hidden.
    DrawBatches(false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but leave none themselves, or
    // a near one drawn early would cut out those behind it.
    glDepthMask(GL_FALSE);
    DrawBatches(true);
    DrawRibbons();
    // Back on for what follows, including the next camera's depth clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    ui->DrawTextMeshes(world, view, projection);
}

// Makes the offscreen picture match the drawable size, and returns at once while it already does.
// After a resize the same names get new storage. On failure it returns false with the window
// bound, and Render draws that camera without its effect.
bool GlRenderBackend::Impl::EnsureEffectTarget() {
    if (effectFbo && effectWidth == width && effectHeight == height) return true;
    if (!effectFbo) {
        glGenFramebuffers(1, &effectFbo);
        glGenTextures(1, &effectColor);
        glGenRenderbuffers(1, &effectDepth);
    }
    glBindTexture(GL_TEXTURE_2D, effectColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The picture has the window's size, so each texel meets one pixel and needs no smoothing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, effectDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, effectFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, effectColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, effectDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Debug::LogError("the full-screen effect's picture cannot be made; effects are left out");
        return false;
    }
    // Recorded only once the framebuffer is complete, so a failed attempt is not mistaken for a
    // usable target later.
    effectWidth = width;
    effectHeight = height;
    return true;
}

// Draws the offscreen picture onto the window through the effect program. Requires that
// EnsureEffectTarget succeeded and that DrawScene has filled effectFbo.
void GlRenderBackend::Impl::ApplyEffect(const Material& material) {
    // Leaves the offscreen framebuffer first, since a texture must not be read while it is being
    // drawn into.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The result replaces the window's contents; earlier cameras are kept because Render copied
    // them into the offscreen picture.
    glDisable(GL_BLEND);
    glUseProgram(programs.effect);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, effectColor);
    glUniform1i(effect.scene, 0);
    const GLuint overlay = textures->Get(material.GetTexture("_PillowTexture"));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, overlay);
    glUniform1i(effect.overlay, 1);
    // An absent overlay leaves texture 0 bound, so the shader is told not to use it.
    glUniform1i(effect.hasOverlay, overlay ? 1 : 0);
    const Color tint = material.color(), overlayColor = material.GetColor("_PillowColor");
    glUniform4f(effect.tint, tint.r, tint.g, tint.b, tint.a);
    glUniform4f(effect.overlayColor, overlayColor.r, overlayColor.g, overlayColor.b, overlayColor.a);
    // A material without the property gets 1; a set value is held to 0..1.
    glUniform1f(effect.saturation,
                material.HasProperty("_Saturation") ? std::clamp(material.GetFloat("_Saturation"), 0.0f, 1.0f) : 1.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Goes back to unit 0, where the other drawing code here binds its textures.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderBackend::GlRenderBackend() : _impl(std::make_unique<Impl>()) {}
// Defined here because Impl must be a complete type where the unique_ptr deletes it.
GlRenderBackend::~GlRenderBackend() = default;

// Returns null when Init fails; the half-built backend is destroyed on the way out, so the context
// must still be current then.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const GlBackendOptions& options, std::string* error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    if (!backend->_impl->Init(options, error)) return nullptr;
    return backend;
}

// A size of 0 x 0 becomes 1 x 1. The offscreen picture is not touched here; EnsureEffectTarget
// notices the difference at its next use.
void GlRenderBackend::SetDrawableSize(int width, int height) {
    _impl->width = std::max(1, width);
    _impl->height = std::max(1, height);
}

// Draws one frame: gathers the scene once, draws it for each active camera, then puts the
// interface on top. The lists hold raw pointers, so nothing may destroy objects during the call.
void GlRenderBackend::Render(World& world) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Impl& d = *_impl;
    d.drawCalls = 0;
    glViewport(0, 0, d.width, d.height);

    d.scene.Clear();
    for (GameObject* root : world.AllRoots()) d.Walk(root);

    std::vector<Camera*> cameras = RenderSystem::Of(world).cameras();
    if (Camera* main = RenderSystem::Of(world).mainCamera()) {
        auto it = std::find(cameras.begin(), cameras.end(), main);
        // Brings the main camera to the front and keeps the others in order: A, B, M, C becomes M,
        // A, B, C. It works on a copy of the list, so the RenderSystem's own order is untouched.
        if (it != cameras.end()) std::rotate(cameras.begin(), it, it + 1);
    }
    // Stays true until a camera has drawn, which decides both the copy into the offscreen picture
    // and the black clear below.
    bool first = true;
    for (Camera* camera : cameras) {
        if (!camera->isActiveAndEnabled()) continue;
        const Material* effect = camera->effectMaterial.get();
        const bool offscreen = effect && d.EnsureEffectTarget();
        if (offscreen) {
            glBindFramebuffer(GL_FRAMEBUFFER, d.effectFbo);
            // The offscreen picture starts from what the earlier cameras drew.
            if (!first) {
                // The window is bound for reading only, so the effect framebuffer stays the target
                // of the blit. Only colour is copied; earlier cameras' depth does not carry over.
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_FRAMEBUFFER, d.effectFbo);
            }
        }
        d.DrawScene(world, *camera);
        if (offscreen) d.ApplyEffect(*effect);
        first = false;
    }
    if (first) {
        // No camera draws: the interface lies over black.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    d.ui->DrawInterface(world, d.width, d.height);
    // Waits for the GPU, so the time below covers the drawing itself; without it, it covers mostly
    // the issuing of commands.
    if (d.finish) glFinish();
    d.stats.drawCalls = d.drawCalls + d.ui->TakeDrawCalls();
    d.stats.drawMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Binds the window and sets the viewport itself, so it does not depend on a Render before it. It
// clears nothing.
void GlRenderBackend::DrawMessage(const std::string& text) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _impl->width, _impl->height);
    _impl->ui->DrawMessage(text, _impl->width, _impl->height);
}

// Reads the window into tightly packed RGBA rows; at 540 x 960 that is 2160 bytes a row. On an
// OpenGL error it returns false, with width, height and the buffer's size already set. The loop
// that drains old errors is bounded, since glGetError need not ever come back clean on a lost
// context.
bool GlRenderBackend::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    Impl& d = *_impl;
    width = d.width;
    height = d.height;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    // Errors left by earlier calls are not this read's.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // OpenGL reads bottom row first; the picture goes top first.
    d.rowScratch.resize(row);
    for (int y = 0; y < height / 2; ++y) {
        // Swaps row y with its counterpart from the other end through rowScratch. With 5 rows, 0
        // swaps with 4 and 1 with 3, and the middle one stays.
        unsigned char* a = rgba.data() + static_cast<size_t>(y) * row;
        unsigned char* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, d.rowScratch.data());
        std::copy(b, b + row, a);
        std::copy(d.rowScratch.data(), d.rowScratch.data() + row, b);
    }
    return true;
}

void GlRenderBackend::SetFinishEachFrame(bool finish) { _impl->finish = finish; }

// Refers to the backend's own record, which the next Render overwrites; copy it to compare frames.
const GlFrameStats& GlRenderBackend::lastFrame() const { return _impl->stats; }

} // namespace engine
