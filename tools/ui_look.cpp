// Draws a hand-made interface, a message screen and 3D labels in a real window and writes them as PNG files, for
// a person to look at (see README.md). Exits non-zero when the window, the context or the drawer cannot be made.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_texture.h"
#include "engine/render/gl/gl_ui.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

// The window, the viewport, the readback buffer and the camera's aspect all use this size. The
// layout in BuildInterface has many positions written out for 540 by 960, so a new size means
// going through those numbers too.
constexpr int kWidth = 540, kHeight = 960;

// Reads back what is drawn in the current context, so a picture has to be taken after its drawing
// and before SDL_GL_SwapWindow, which leaves the back buffer's contents undefined. A false result
// becomes exit code 1 in main.
bool WritePng(const std::string& path) {
    std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    // Rows arrive without padding, which the buffer size above and the row arithmetic below count
    // on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows start at the bottom; a picture's at the top.
    std::vector<unsigned char> flipped(rgba.size());
    const size_t row = static_cast<size_t>(kWidth) * 4;
    // Row y of the picture comes from row kHeight - 1 - y of the readback: 0 takes 959, and 959
    // takes 0.
    for (int y = 0; y < kHeight; ++y) std::copy_n(rgba.data() + row * (kHeight - 1 - y), row, flipped.data() + row * y);
    // Replaces whatever alpha the framebuffer holds, so that a viewer shows the colours as drawn
    // instead of letting its own background through.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), kWidth, kHeight, 4, flipped.data(), static_cast<int>(row))) {
        std::fprintf(stderr, "ui_look: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// A 8x8 picture: the top-left quarter red, the rest a grey checker, to see the sprite's way up.
void WriteMarkerPicture(const std::string& path) {
    unsigned char pixels[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Four bytes a pixel, row by row from the top: x = 5, y = 2 starts at byte (2 * 8 + 5)
            // * 4 = 84.
            unsigned char* p = pixels + (y * 8 + x) * 4;
            const bool red = x < 4 && y < 4;
            const unsigned char grey = ((x + y) % 2) ? 200 : 90;
            p[0] = red ? 230 : grey;
            p[1] = red ? 30 : grey;
            p[2] = red ? 30 : grey;
            p[3] = 255;
        }
    stbi_write_png(path.c_str(), 8, 8, 4, pixels, 8 * 4);
}

// Pairs each component made in the world with a draw item that points at it. The pointers are
// plain and the world is held by reference, so the world must outlive this object. The list keeps
// the order of the calls, and BuildInterface adds backgrounds before what lies on them.
class Items {
public:
    explicit Items(World& world) : _world(world) {}

    // The result refers to the component, not to the list entry, so it stays good when the list
    // grows, and a sprite or fill set through it is seen through the item's pointer. The colour is
    // different: the item has its own copy, which a later change to the component's colour does
    // not reach.
    Image& AddImage(ScreenRect rect, Color color) {
        Image* image = _world.CreateGameObject("image")->AddComponent<Image>();
        image->color = color;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Image;
        item.image = image;
        item.rect = rect;
        item.color = color;
        _items.push_back(item);
        return *image;
    }
    // The colour goes into the draw item only; the Text component's own is left alone.
    void AddText(ScreenRect rect, const std::string& text, float size, TextAnchor anchor, Color color = {}) {
        Text* label = _world.CreateGameObject("text")->AddComponent<Text>();
        label->text = text;
        label->fontSize = size;
        label->alignment = anchor;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.text = label;
        item.rect = rect;
        item.color = color;
        _items.push_back(item);
    }
    // Needs at least one item in the list. Only the item changes, so the component keeps the
    // colour it was made with.
    void SetLastColor(Color c) { _items.back().color = c; }
    const std::vector<UiDrawItem>& list() const { return _items; }

private:
    World& _world;
    std::vector<UiDrawItem> _items;
};

// Rectangles are x, y, width, height with y growing upwards from the bottom edge, so the sections
// below run from high y values down to low ones.
void BuildInterface(Items& items) {
    // A busy "scene" behind, to see the panel's alpha.
    const Color stripes[] = {
        {0.8f, 0.3f, 0.2f, 1}, {0.2f, 0.6f, 0.3f, 1}, {0.2f, 0.3f, 0.8f, 1}, {0.8f, 0.8f, 0.3f, 1}};
    // Twelve stripes of 80 cover the height of 960 exactly.
    for (int i = 0; i < 12; ++i) items.AddImage({0, 80.0f * i, kWidth, 80}, stripes[i % 4]);

    // Sizes, Latin and Cyrillic, from the top left.
    float top = kHeight - 6.0f;
    // Each line's box hangs from top, which then moves down by the line height. Size 96 takes
    // 112.32, from 954 to 841.68; all six take 306.54 and end near 647, clear of the panel, whose
    // upper edge is at 610.
    for (float size : {96.0f, 64.0f, 40.0f, 28.0f, 20.0f, 14.0f}) {
        const float lineHeight = size * 1.17f;
        items.AddText({12, top - lineHeight, 516, lineHeight},
                      std::to_string(static_cast<int>(size)) + (size >= 64   ? " Ёж"
                                                                : size >= 40 ? " Жёлтый"
                                                                             : " px Съешь ещё — «№1»…"),
                      size, TextAnchor::UpperLeft);
        top -= lineHeight;
    }

    // A panel with a title, a tinted (pressed) button and a wrapped paragraph.
    items.AddImage({20, 250, 500, 360}, {0.05f, 0.05f, 0.1f, 0.75f});
    items.AddText({20, 550, 500, 56}, "Уровень пройден!", 40, TextAnchor::MiddleCenter);
    // The same rectangle as the paragraph that follows, so text that wraps late or runs out of its
    // box shows against the edge.
    items.AddImage({30, 250 + 190, 480, 104}, {0.4f, 0.4f, 0.45f, 0.6f});
    items.AddText({30, 250 + 190, 480, 104},
                  "The quick brown fox jumps over the lazy dog. Съешь же ещё этих мягких французских булок, да "
                  "выпей чаю.",
                  18, TextAnchor::UpperLeft);
    items.AddImage({120, 330, 300, 90}, {0.2f, 0.75f, 0.3f, 1});
    // The item now has 0.156, 0.585, 0.234 while the Image still has the untinted green, so the
    // picture tells which of the two colours the drawer uses.
    items.SetLastColor({0.2f * 0.78f, 0.75f * 0.78f, 0.3f * 0.78f, 1}); // the pressed tint
    items.AddText({120, 330, 300, 90}, "ДАЛЕЕ", 36, TextAnchor::MiddleCenter);
    // The name must match the picture main writes to the output folder, the folder the texture
    // cache is given.
    items.AddImage({30, 262, 56, 56}, {1, 1, 1, 1}).sprite = "marker.png";
    items.AddText({96, 262, 420, 56}, "↑ sprite: red quarter top-left", 16, TextAnchor::MiddleLeft, {1, 1, 1, 0.8f});

    // Every fill method at 0.3, over a dim full box.
    const struct {
        FillMethod method;
        int origin;
    } fills[] = {{FillMethod::Horizontal, 0}, {FillMethod::Horizontal, 1}, {FillMethod::Vertical, 0},
                 {FillMethod::Vertical, 1},   {FillMethod::Radial360, 0},  {FillMethod::Radial360, 1},
                 {FillMethod::Radial360, 2},  {FillMethod::Radial360, 3}};
    for (int i = 0; i < 8; ++i) {
        // A step of 66 leaves gaps of 10 between the boxes; the last one spans 476 to 532, still
        // inside the width.
        const ScreenRect box{14.0f + 66.0f * i, 150, 56, 80};
        items.AddImage(box, {0, 0, 0, 0.5f});
        Image& fill = items.AddImage(box, {1, 0.85f, 0.2f, 1});
        fill.type = ImageType::Filled;
        fill.fillMethod = fills[i].method;
        fill.fillOrigin = fills[i].origin;
        fill.fillAmount = 0.3f;
    }

    // The nine anchors in one box.
    const ScreenRect box{20, 10, 500, 130};
    items.AddImage(box, {0, 0, 0, 0.6f});
    const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "Середина",
                           "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    // The index is cast straight to TextAnchor, so the names must stay in the order of the enum's
    // values, row by row from the upper left.
    for (int a = 0; a < 9; ++a) items.AddText(box, names[a], 18, static_cast<TextAnchor>(a));
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(out);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ui_look: no display: %s\n", SDL_GetError());
        return 1;
    }
    // These attributes must be set before the window is created, since SDL uses them to choose its
    // pixel format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("ui look", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL);
    // A failed window also gives a null context, so the one check below covers both.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "ui_look: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    // A picture that cannot be written sets this to 1 but does not stop the run, so the others are
    // still made.
    int code = 0;
    {
        // The enclosing block makes the drawer and the texture cache go away before the context is
        // deleted at the end.
        WriteMarkerPicture((out / "marker.png").string());
        GlTextureCache textures(out.string());
        std::string error;
        auto ui = GlUiRenderer::Create(GlBackendOptions{}.fontPath, textures, &error);
        if (!ui) {
            std::fprintf(stderr, "ui_look: %s\n", error.c_str());
            return 1;
        }
        World world;
        Items items(world);
        BuildInterface(items);

        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.3f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ui->DrawUiItems(items.list(), kWidth, kHeight);
        std::printf("interface: %zu items, %d draw calls\n", items.list().size(), ui->TakeDrawCalls());
        if (!WritePng((out / "ui.png").string())) code = 1;
        SDL_GL_SwapWindow(window);

        // What the interface costs a frame, the GPU's work included (glFinish), over the same items.
        constexpr int kFrames = 100;
        const Uint64 begin = SDL_GetPerformanceCounter();
        // Nothing is swapped inside the loop, so waiting for the display does not count in the
        // time. A total of 50 ms would print as 0.500 ms a frame.
        for (int frame = 0; frame < kFrames; ++frame) {
            ui->DrawUiItems(items.list(), kWidth, kHeight);
            glFinish();
        }
        const double ms = double(SDL_GetPerformanceCounter() - begin) * 1000.0 / double(SDL_GetPerformanceFrequency());
        std::printf("interface: %.3f ms a frame (mean of %d, with glFinish)\n", ms / kFrames, kFrames);
        // The count is taken and dropped to keep the timed frames out of the message's figure.
        ui->TakeDrawCalls();

        ui->DrawMessage(
            "The game cannot start: content folder 'assets' has no project/build.json. Игра не может "
            "запуститься.",
            kWidth, kHeight);
        std::printf("message: %d draw calls\n", ui->TakeDrawCalls());
        if (!WritePng((out / "message.png").string())) code = 1;
        SDL_GL_SwapWindow(window);

        // 3D labels: the camera looks along +Z; each label should read left to right, the right way up.
        World scene;
        // "+50" overlaps "-125" and lies slightly farther from the camera, 8.1 against 8 along Z,
        // but has the higher sorting order, so the picture shows which of the two decides. The
        // first entry passes font size 0 to show the default.
        const struct {
            Vector3 position;
            float yawDegrees;
            int fontSize;
            const char* text;
            Color color;
            int order;
        } labels[] = {{{0, 2.5f, 0}, 0, 0, "Default 10 pt", {1, 1, 1, 1}, 0},
                      {{0, 0.5f, 0}, 0, 20, "-125", {1, 0.3f, 0.2f, 1}, 1},
                      {{-1.5f, -1.8f, 2}, 40, 8, "Повёрнут", {0.6f, 1, 0.6f, 1}, 0},
                      {{0.2f, 0.3f, 0.1f}, 0, 20, "+50", {1, 1, 0.3f, 0.8f}, 2}};
        for (const auto& l : labels) {
            GameObject* object = scene.CreateGameObject("label");
            object->transform()->SetPosition(l.position);
            object->transform()->SetEulerAngles({0, l.yawDegrees, 0});
            TextMesh* mesh = object->AddComponent<TextMesh>();
            mesh->text = l.text;
            mesh->fontSize = l.fontSize;
            mesh->color = l.color;
            mesh->sortingOrder = l.order;
        }
        // Left-handed, with the eye at z = -8: larger z is farther away and +X points right.
        const Matrix4x4 view = glm::lookAtLH(Vector3(0, 0.5f, -8), Vector3(0, 0.5f, 0), Vector3(0, 1, 0));
        // The NO variant maps depth to -1..1, OpenGL's default clip range. At distance 8 the view
        // reaches about 4.6 up and down but only 2.6 to each side, which limits where labels can
        // go.
        const Matrix4x4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kWidth) / kHeight, 0.1f, 100.0f);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.15f, 0.2f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ui->DrawTextMeshes(scene, view, projection);
        std::printf("labels: %d draw calls\n", ui->TakeDrawCalls());
        if (!WritePng((out / "labels.png").string())) code = 1;
        SDL_GL_SwapWindow(window);
        // OpenGL keeps an error recorded until it is asked for, so this check can also report one
        // raised by earlier drawing.
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            std::fprintf(stderr, "ui_look: OpenGL error 0x%x\n", e);
            code = 1;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
