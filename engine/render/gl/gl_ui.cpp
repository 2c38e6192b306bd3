/*
 * Draws images and text through one shader: the screen interface, labels in the 3D world and a
 * full-screen message. Drawing first gathers coloured, textured triangles in a shared vertex list,
 * with a batch for each stretch using one texture; a flush then uploads the list, draws the
 * batches in order and empties both. Plain fills use a one-texel white texture and glyph pages
 * read as white with alpha, so all share one fragment shader. Init must succeed before anything is
 * drawn.
 */
#include "engine/render/gl/gl_ui.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/gl_font.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_texture.h"
#include "engine/render/gl/image_fill.h"
#include "engine/render/gl/text_layout.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// 3D labels: one point is a tenth of a world unit, and the font's own size is 10 points (an em of one unit).
constexpr float kWorldUnitsPerPoint = 0.1f;
constexpr float kTextMeshDefaultPoints = 10.0f;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// This is the vertex buffer's layout: five floats and four colour bytes, 24 bytes in all. The
// attribute pointers set in Init must follow any change here.
struct Vertex {
    float x, y, z;
    float u, v;
    unsigned char r, g, b, a;
};

// Both first and count are in vertices, as glDrawArrays takes them.
struct Batch {
    GLuint texture;
    GLint first;
    GLsizei count;
};

// Clamping comes first, so a colour above 1 becomes 255 instead of wrapping round; 0.5 gives
// 127.5, which rounds to 128.
unsigned char ToByte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

class UiRenderer : public GlUiRenderer {
public:
    // The cache is held by reference and must outlive the renderer, while the font is owned.
    UiRenderer(GlTextureCache& textures, std::unique_ptr<GlFont> font) : _textures(textures), _font(std::move(font)) {}

    // Handles are tested because Init may have stopped early. The font's textures go after this
    // body, when the members are destroyed, so the context must still be current then.
    ~UiRenderer() override {
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_white) glDeleteTextures(1, &_white);
        if (_program) glDeleteProgram(_program);
    }

    bool Init(std::string* error) {
        _program = LinkGlProgram(kVertexShader, kFragmentShader, "interface", error);
        if (!_program) return false;
        _uTransform = glGetUniformLocation(_program, "uTransform");
        glUseProgram(_program);
        // The program remembers its sampler's unit, so setting it once is enough; Flush binds each
        // batch's texture to that same unit 0.
        glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);
        glUseProgram(0);

        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glBindVertexArray(_vao);
        // The vertex array records the buffer bound at the time of each glVertexAttribPointer
        // call, so the buffer must be bound before them.
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        // GL_TRUE maps the bytes 0..255 to 0..1 for the shader.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &_white);
        glBindTexture(GL_TEXTURE_2D, _white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }

    void DrawTextMeshes(World& world, const Matrix4x4& view, const Matrix4x4& projection) override {
        std::vector<TextMesh*> labels;
        for (GameObject* root : world.AllRoots())
            for (TextMesh* label : root->GetComponentsInChildren<TextMesh>())
                if (label->isActiveAndEnabled() && !label->text.empty()) labels.push_back(label);
        if (labels.empty()) return;
        // Labels of equal sortingOrder keep the order in which the hierarchy yielded them.
        std::stable_sort(labels.begin(), labels.end(),
                         [](const TextMesh* a, const TextMesh* b) { return a->sortingOrder < b->sortingOrder; });

        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const Matrix4x4 viewProjection = projection * view;
        for (const TextMesh* label : labels) {
            const float points = label->fontSize > 0 ? static_cast<float>(label->fontSize) : kTextMeshDefaultPoints;
            const Matrix4x4 model = label->transform()->localToWorldMatrix();
            // Draw from the page nearest the label's size on the screen, judged at its origin.
            const Vector4 clip = viewProjection * model * Vector4(0, 0, 0, 1);
            // This also keeps the division by clip.w below away from zero.
            if (clip.w <= 1e-4f) continue; // behind the camera
            // The length of the matrix's second column is the label's world scale along its own Y
            // axis.
            const float emWorld = points * kWorldUnitsPerPoint * glm::length(Vector3(model[1]));
            // The projection's Y scale over w turns world height into clip units, and half the
            // viewport height turns those into pixels. An em of 1 unit at w = 10, with a Y scale
            // of 1.732 and 1080 rows, covers 1.732 * 540 / 10, about 94 pixels, and is drawn from
            // the 96 px page.
            const float emPixels = emWorld * std::abs(projection[1][1]) * 0.5f * viewport[3] / clip.w;
            TextStyle style;
            style.pixelSize = points;
            style.anchor = TextAnchor::MiddleCenter;
            style.wrap = false;
            const TextLayout layout = LayoutText(_font->face(), label->text, ScreenRect{}, style);
            const Matrix4x4 toWorld = glm::scale(model, Vector3(kWorldUnitsPerPoint, kWorldUnitsPerPoint, 1.0f));
            // No snapping here: the layout is in points, not pixels, so rounding would visibly
            // shift the letters.
            AddGlyphs(layout, points, emPixels, label->color, false,
                      [&](float x, float y) { return Vector3(toWorld * Vector4(x, y, 0.0f, 1.0f)); });
        }
        // Labels are hidden by nearer things already in the depth buffer but write no depth
        // themselves, so the see-through corners of one glyph cannot block another.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        Flush(viewProjection);
        // glClear obeys the depth mask too, so leaving it off would keep a later clear from
        // resetting the depth.
        glDepthMask(GL_TRUE);
    }

    void DrawInterface(World& world, int width, int height) override {
        CollectUiDrawItems(world, _items);
        DrawUiItems(_items, width, height);
    }

    // With the depth test off, later items paint over earlier ones, so the order of the list is
    // the stacking order.
    void DrawUiItems(const std::vector<UiDrawItem>& items, int width, int height) override {
        if (width <= 0 || height <= 0) return;
        for (const UiDrawItem& item : items) {
            if (item.color.a <= 0.0f) continue;
            if (item.kind == UiDrawItem::Kind::Image && item.image) AddImage(*item.image, item.rect, item.color);
            if (item.kind == UiDrawItem::Kind::Text && item.text) {
                TextStyle style;
                // A fontSize of 20 at scale 1.5 is laid out at 30 pixels per em.
                style.pixelSize = item.text->fontSize * item.scale;
                style.anchor = item.text->alignment;
                style.markup = true;
                AddText(item.text->text, item.rect, style, item.color);
            }
        }
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        // One unit is one pixel, with the origin at the bottom left and y pointing up.
        Flush(glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f));
    }

    void DrawMessage(const std::string& text, int width, int height) override {
        if (width <= 0 || height <= 0) return;
        glViewport(0, 0, width, height);
        // The scissor box and the depth mask both limit glClear, so they are reset before it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.07f, 0.07f, 0.09f, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        TextStyle style;
        // A width of 640 gives 32 px and 1920 stops at 40. The loop below takes off 15 percent at
        // a time and must end, since the size is held at 12, which fails its condition; a text
        // still too tall is drawn at 12.
        style.pixelSize = std::clamp(width / 20.0f, 16.0f, 40.0f);
        style.anchor = TextAnchor::MiddleCenter;
        const float margin = width * 0.08f;
        const ScreenRect rect{margin, 0.0f, width - 2 * margin, float(height)};
        // A long message shrinks until it fits the height, down to a size still readable.
        while (style.pixelSize > 12.0f && LayoutText(_font->face(), text, rect, style).size.y > height * 0.9f)
            style.pixelSize = std::max(12.0f, style.pixelSize * 0.85f);
        AddText(text, rect, style, Color{});
        glDisable(GL_DEPTH_TEST);
        Flush(glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f));
    }

    // Hands over the count since the last call and starts again from zero.
    int TakeDrawCalls() override { return std::exchange(_drawCalls, 0); }

private:
    // Only the last batch can be extended: textures A, A, B, A give three batches, because joining
    // the last A to the first would paint it beneath B.
    void Add(GLuint texture, std::initializer_list<Vertex> vertices) {
        if (_batches.empty() || _batches.back().texture != texture)
            _batches.push_back({texture, static_cast<GLint>(_vertices.size()), 0});
        _vertices.insert(_vertices.end(), vertices);
        _batches.back().count += static_cast<GLsizei>(vertices.size());
    }

    static Vertex MakeVertex(const Vector3& p, float u, float v, const Color& c) {
        return {p.x, p.y, p.z, u, v, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }

    void AddImage(const Image& image, const ScreenRect& rect, const Color& color) {
        GLuint texture = image.sprite.empty() ? 0 : _textures.Get(image.sprite);
        // An image without a sprite, or whose picture failed to load, becomes a plain fill in its
        // colour.
        if (texture == 0) texture = _white;
        _shape.clear();
        AppendImageTriangles(image, rect, _shape);
        // Three corners make a triangle; the bound leaves out an incomplete group at the end.
        for (size_t i = 0; i + 2 < _shape.size(); i += 3) {
            auto vertex = [&](const ImageVertex& v) {
                return MakeVertex({v.position.x, v.position.y, 0.0f}, v.uv.x, v.uv.y, color);
            };
            Add(texture, {vertex(_shape[i]), vertex(_shape[i + 1]), vertex(_shape[i + 2])});
        }
    }

    void AddText(const std::string& text, const ScreenRect& rect, const TextStyle& style, const Color& color) {
        if (style.pixelSize <= 0.0f || text.empty()) return;
        const TextLayout layout = LayoutText(_font->face(), text, rect, style);
        // Layout units are already pixels here, so both sizes are the same and the mapping only
        // adds z = 0.
        AddGlyphs(layout, style.pixelSize, style.pixelSize, color, true,
                  [](float x, float y) { return Vector3(x, y, 0.0f); });
    }

    // The layout's glyphs, each from the page for its size on the screen (screenPixels per em at the layout's
    // size, times the glyph's scale); place maps layout units (pixelSize per em) to the drawing space. Snapping puts
    // each pen on a whole pixel, so that text drawn at a page's own size keeps the page's sharp pixels.
    template <class Place>
    void AddGlyphs(const TextLayout& layout, float pixelSize, float screenPixels, const Color& color, bool snap,
                   Place place) {
        const GlFont::Page* pageOf = nullptr;
        float pageScale = 0;
        for (const PlacedGlyph& placed : layout.glyphs) {
            // The page is looked up again only when the scale changes from one glyph to the next.
            // The pointer stays good meanwhile, because baking further pages does not move those
            // in the map.
            if (!pageOf || placed.scale != pageScale) {
                pageOf = &_font->PageFor(screenPixels * placed.scale);
                pageScale = placed.scale;
            }
            const GlFont::Page& page = *pageOf;
            // Converts page pixels to layout units: text at 30 px uses the 34 px page, so k is
            // about 0.88.
            const float k = pixelSize * placed.scale / static_cast<float>(page.pixelSize);
            auto found = page.glyphs.find(placed.glyph);
            // A glyph the page lacks is skipped, leaving its gap, as the layout has already placed
            // the others.
            if (found == page.glyphs.end()) continue;
            const BakedGlyph& g = found->second;
            // Glyphs with an empty box have nothing to draw.
            if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;
            const float x = snap ? std::round(placed.x) : placed.x, y = snap ? std::round(placed.y) : placed.y;
            const float x0 = x + g.x0 * k, x1 = x + g.x1 * k, y0 = y + g.y0 * k, y1 = y + g.y1 * k;
            const Vertex a = MakeVertex(place(x0, y0), g.u0, g.v0, color),
                         b = MakeVertex(place(x1, y0), g.u1, g.v0, color),
                         d = MakeVertex(place(x1, y1), g.u1, g.v1, color),
                         e = MakeVertex(place(x0, y1), g.u0, g.v1, color);
            // Two triangles that share the diagonal from a to d. Their winding does not matter,
            // since Flush turns culling off, which also lets world labels be seen from behind.
            Add(page.texture, {a, b, d, a, d, e});
        }
    }

    // Draws what was added, one draw call per run of one texture, alpha-blended, and empties the lists.
    void Flush(const Matrix4x4& transform) {
        // With nothing gathered, the GL state is left untouched.
        if (_vertices.empty()) return;
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
        // 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glUseProgram(_program);
        glUniformMatrix4fv(_uTransform, 1, GL_FALSE, glm::value_ptr(transform));
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        const auto bytes = static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex));
        // Capacity at least doubles when it grows and never shrinks: from 1000 bytes, a need of
        // 1200 gives 2000 and a need of 5000 gives 5000.
        if (bytes > _capacityBytes) _capacityBytes = std::max<GLsizeiptr>(bytes, _capacityBytes * 2);
        // A new store spares the driver from waiting for earlier draws that still read the old
        // one.
        glBufferData(GL_ARRAY_BUFFER, _capacityBytes, nullptr, GL_STREAM_DRAW); // a fresh store each time
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, _vertices.data());
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& batch : _batches) {
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
            ++_drawCalls;
        }
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
        // Clearing keeps the vectors' memory for the next use.
        _vertices.clear();
        _batches.clear();
    }

    GlTextureCache& _textures;
    std::unique_ptr<GlFont> _font;
    GLuint _program = 0, _vao = 0, _vbo = 0, _white = 0;
    GLint _uTransform = -1;
    GLsizeiptr _capacityBytes = 0;
    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    std::vector<UiDrawItem> _items;
    std::vector<ImageVertex> _shape;
    int _drawCalls = 0;
};

} // namespace

// Returns null when the font or the shader program fails, with the reason left in error by the
// step that failed. If Init fails, the renderer goes out of scope and frees the font with it.
std::unique_ptr<GlUiRenderer> GlUiRenderer::Create(const std::string& fontPath, GlTextureCache& textures,
                                                   std::string* error) {
    auto font = GlFont::Load(fontPath, error);
    if (!font) return nullptr;
    auto renderer = std::make_unique<UiRenderer>(textures, std::move(font));
    if (!renderer->Init(error)) return nullptr;
    return renderer;
}

} // namespace engine
