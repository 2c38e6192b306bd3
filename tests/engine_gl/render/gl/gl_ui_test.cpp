// The interface drawer on a real OpenGL context without a display (Mesa's surfaceless EGL platform, drawing
// into a framebuffer object). Skipped where no such context can be made.
#include "engine/render/gl/gl_ui.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_texture.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// Every pixel position in the tests below is in this 200 by 300 space, with y counted up from the
// bottom row as glReadPixels does.
constexpr int kWidth = 200, kHeight = 300;

// Channels are ints rather than bytes, so they can be summed without overflow and print as numbers
// in failure messages.
struct Rgba {
    int r, g, b, a;
};

// Each test gets a fresh context, framebuffer, texture cache and drawer, so no GL state or draw
// count carries over. The helpers fill _items with things to draw, and the pixel readers look at
// whatever framebuffer is bound, which SetUp makes this fixture's own.
class GlUiTest : public testing::Test {
protected:
    void SetUp() override {
        _display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        // The order matters: the display must be initialised before use, and EGL hands out OpenGL
        // ES contexts unless the desktop API is bound first.
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API))
            GTEST_SKIP() << "no surfaceless EGL display";
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // No config is given because no EGL surface is ever made; the pixel formats are chosen by
        // the renderbuffers below.
        _context = eglCreateContext(_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        // With no surface the context has no default framebuffer to draw into, which is why the
        // framebuffer object below is needed. A skip here leaves SetUp at once, but TearDown still
        // runs.
        if (_context == EGL_NO_CONTEXT || !eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context))
            GTEST_SKIP() << "no OpenGL 3.3 core context without a display";

        glGenFramebuffers(1, &_framebuffer);
        // It stays bound after SetUp, so both the drawer's output and glReadPixels go to it.
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        // Index 0 holds colour, index 1 depth.
        glGenRenderbuffers(2, _renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, _renderbuffers[1]);
        // The depth buffer is there for the scene labels and the backend test; without it a depth
        // test would let everything through.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _renderbuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // A context first made current without a surface starts with an empty viewport, so nothing
        // would be drawn without this.
        glViewport(0, 0, kWidth, kHeight);
        Clear(1.0f);

        // The cache is given this folder as its root, so a test writes a PNG into it and then
        // names the file by its bare name as the sprite.
        _assets = std::filesystem::path(testing::TempDir()) / "gl_ui_test_assets";
        std::filesystem::create_directories(_assets);
        _textures = std::make_unique<GlTextureCache>(_assets.string());
        std::string error;
        _ui = GlUiRenderer::Create(GlBackendOptions{}.fontPath, *_textures, &error);
        ASSERT_NE(_ui, nullptr) << error;
    }

    void TearDown() override {
        // When SetUp skipped before a context existed there are no GL objects to free, and GL
        // calls would have no context to go to.
        if (_context == EGL_NO_CONTEXT) return;
        // The drawer was given the cache by reference, so it goes first. Both go while the context
        // is still current, since their GL objects can only be deleted then.
        _ui.reset();
        _textures.reset();
        glDeleteRenderbuffers(2, _renderbuffers);
        glDeleteFramebuffers(1, &_framebuffer);
        // GL keeps an error flag until it is read, so a bad call made earlier in the test and not
        // yet read shows up here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // A context that is still current would only be marked for deletion, so it is released
        // before it is destroyed.
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
    }

    // A depth of 1 is the far end, so whatever is drawn next passes the depth test; 0 is the near
    // end and hides it.
    static void Clear(float depth) {
        glClearColor(0, 0, 0, 1);
        glClearDepth(depth);
        // glClear obeys the depth mask. If earlier drawing left depth writes off, the depth clear
        // would silently do nothing.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Pixel at x, y from the bottom left.
    Rgba At(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    // Pixels brighter than half grey in the rows [y0, y1).
    int BrightIn(int y0, int y1) {
        // A row is 200 * 4 = 800 bytes, a multiple of four, so the default pack alignment adds no
        // padding and the index below holds.
        std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        // Only the green byte (offset 1) is looked at: white counts as bright, while blue, red and
        // magenta do not. For x 5, y 2 the byte is (2 * 200 + 5) * 4 + 1 = 1621.
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kWidth; ++x) count += rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + 1] > 128;
        return count;
    }

    // The world owns the Image and the item only points at it. The returned reference points into
    // _items, so it must be used before the next item is added, which may move the vector's
    // storage.
    UiDrawItem& AddImage(ScreenRect rect, Color color) {
        Image* image = _world.CreateGameObject("image")->AddComponent<Image>();
        UiDrawItem item;
        item.image = image;
        item.rect = rect;
        item.color = color;
        _items.push_back(item);
        return _items.back();
    }

    // The same lifetime rule holds as for AddImage. The kind has to be set here, since a new item
    // is otherwise drawn as an image, and the caller sets the colour through the returned item.
    UiDrawItem& AddText(ScreenRect rect, std::string text, float fontSize, TextAnchor anchor) {
        Text* label = _world.CreateGameObject("text")->AddComponent<Text>();
        label->text = std::move(text);
        label->fontSize = fontSize;
        label->alignment = anchor;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.text = label;
        item.rect = rect;
        _items.push_back(item);
        return _items.back();
    }

    // The item holds a pointer to const, but the component was created non-const, so changing it
    // is allowed. The result refers to the component, not to the item, so it outlives growth of
    // _items.
    Image& ImageOf(const UiDrawItem& item) { return *const_cast<Image*>(item.image); }

    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    GLuint _framebuffer = 0, _renderbuffers[2] = {};
    std::filesystem::path _assets;
    std::unique_ptr<GlTextureCache> _textures;
    std::unique_ptr<GlUiRenderer> _ui;
    World _world;
    std::vector<UiDrawItem> _items;
};

// Two partly filled squares sit side by side at the bottom and a translucent white band lies
// across the top, so the fill direction, the blending and the batching are all read from one
// picture.
TEST_F(GlUiTest, ImagesFillFromTheirOriginBlendByAlphaAndShareOneDrawCall) {
    const Color yellow{1, 1, 0, 1};
    Image& across = ImageOf(AddImage({0, 0, 100, 100}, yellow));
    across.type = ImageType::Filled;
    across.fillAmount = 0.3f; // from the left
    Image& up = ImageOf(AddImage({100, 0, 100, 100}, yellow));
    up.type = ImageType::Filled;
    up.fillMethod = FillMethod::Vertical;
    up.fillAmount = 0.3f; // from the bottom
    AddImage({0, 200, 200, 100}, {1, 1, 1, 0.5f});
    _ui->DrawUiItems(_items, kWidth, kHeight);

    EXPECT_EQ(At(15, 50).g, 255); // inside the first 30 of 100 pixels
    EXPECT_EQ(At(45, 50).g, 0);
    EXPECT_EQ(At(150, 15).g, 255); // the bottom of the upward fill, not its top
    EXPECT_EQ(At(150, 85).g, 0);
    const Rgba half = At(100, 250);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(half.r, 128, 2); // white at half alpha over black
    // Blending alpha in the same way as colour would give 0.5 * 0.5 + 1 * 0.5 = 0.75, about 191,
    // so 255 shows that alpha is treated separately.
    EXPECT_EQ(half.a, 255);      // the picture stays opaque for screenshots
    EXPECT_EQ(_ui->TakeDrawCalls(), 1);
    // Taking the count also resets it, so each later check counts only what was drawn since the
    // last one.
    EXPECT_EQ(_ui->TakeDrawCalls(), 0);
}

// The image covers the whole picture, so the sprite's upper half must land in rows 150 to 299. An
// upside-down sprite would swap the two probes and give a red of 0 at the top.
TEST_F(GlUiTest, ASpriteIsDrawnTheRightWayUpInItsTint) {
    // 8 x 8: the upper half white, the lower half blue.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const unsigned char white = y < 4 ? 255 : 0;
            pixels.insert(pixels.end(), {white, white, 255, 255});
        }
    // The PNG's first row is its top one, and the last argument is the row stride, 32 bytes.
    ASSERT_TRUE(stbi_write_png((_assets / "two_rows.png").c_str(), 8, 8, 4, pixels.data(), 8 * 4));
    // The tint multiplies each channel: white times (1, 0, 1) becomes magenta, and blue stays blue
    // because its only channel is multiplied by 1.
    ImageOf(AddImage({0, 0, 200, 300}, {1, 0, 1, 1})).sprite = "two_rows.png";
    _ui->DrawUiItems(_items, kWidth, kHeight);

    const Rgba top = At(100, 225), bottom = At(100, 75);
    EXPECT_EQ(top.r, 255); // white tinted magenta
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(top.b, 255);
    EXPECT_EQ(bottom.r, 0); // blue tinted magenta
    EXPECT_EQ(bottom.b, 255);
}

// The first half places two labels at opposite corners of one rectangle; the second alternates
// images and text to see when a batch must be cut.
TEST_F(GlUiTest, TextIsDrawnInsideItsRectangleBatchedByFontPage) {
    AddText({0, 200, 200, 100}, "Жук", 40, TextAnchor::UpperLeft).color = {1, 1, 1, 1};
    AddText({0, 200, 200, 100}, "ok", 40, TextAnchor::LowerRight).color = {1, 1, 1, 1};
    _ui->DrawUiItems(_items, kWidth, kHeight);
    EXPECT_GT(BrightIn(250, 300), 100); // the upper-left title
    EXPECT_GT(BrightIn(200, 230), 40);  // the lower-right word
    // The rectangle starts at row 200, so a bright pixel below it would mean that text had spilled
    // out.
    EXPECT_EQ(BrightIn(0, 200), 0);
    EXPECT_EQ(_ui->TakeDrawCalls(), 1); // both from the same page

    // The old labels stay in _world, but only what is in _items gets drawn.
    _items.clear();
    Clear(1.0f);
    AddImage({0, 0, 200, 100}, {0.2f, 0.2f, 0.2f, 1});
    AddText({0, 0, 200, 100}, "a", 20, TextAnchor::MiddleCenter).color = {1, 1, 1, 1};
    AddImage({0, 100, 200, 100}, {0.2f, 0.2f, 0.2f, 1});
    AddText({0, 100, 200, 100}, "b", 20, TextAnchor::MiddleCenter).color = {1, 1, 1, 1};
    _ui->DrawUiItems(_items, kWidth, kHeight);
    EXPECT_EQ(_ui->TakeDrawCalls(), 4); // the order of drawing is kept: image, text, image, text
}

// The picture starts white, so a dark corner proves that the message screen covers all of it and
// not just the area behind the text.
TEST_F(GlUiTest, TheMessageScreenIsDarkWithTheTextWhiteInItsMiddle) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    _ui->DrawMessage("The content folder is missing. Папка не найдена.", kWidth, kHeight);
    const Rgba corner = At(2, 2);
    // The three channels together stay under 90, an average of 30 out of 255.
    EXPECT_LT(corner.r + corner.g + corner.b, 90);
    EXPECT_GT(BrightIn(100, 200), 150);
    EXPECT_EQ(BrightIn(0, 60), 0);
    EXPECT_EQ(BrightIn(240, 300), 0);

    // A message too long for the height at the usual size is written smaller, all of it on the screen.
    std::string longMessage;
    // Twelve copies of a 35 character sentence make 420 characters.
    for (int i = 0; i < 12; ++i) longMessage += "Level file 'docks.json' is broken. ";
    _ui->DrawMessage(longMessage, kWidth, kHeight);
    EXPECT_GT(BrightIn(30, 270), 1000);
    // Ten empty rows at the bottom and at the top show that no line was cut off by an edge.
    EXPECT_EQ(BrightIn(0, 10), 0);
    EXPECT_EQ(BrightIn(290, 300), 0);
}

// The label stands 5 units in front of a camera at the origin, and the same draw is repeated
// against a far depth, a near depth and with the component switched off.
TEST_F(GlUiTest, LabelsInTheSceneAreDepthTestedAndOnlyActiveOnesDrawn) {
    GameObject* object = _world.CreateGameObject("label");
    object->transform()->SetPosition({0, 0, 5});
    TextMesh* label = object->AddComponent<TextMesh>();
    label->text = "HIT";
    const Matrix4x4 view = glm::lookAtLH(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    // The NO variant maps depth to -1..1, the clip range OpenGL uses by default.
    const Matrix4x4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(kWidth) / kHeight, 0.1f, 100.0f);

    _ui->DrawTextMeshes(_world, view, projection);
    EXPECT_GT(BrightIn(100, 200), 100);

    Clear(0.0f); // the scene's depth nearer than any label
    _ui->DrawTextMeshes(_world, view, projection);
    EXPECT_EQ(BrightIn(0, kHeight), 0);

    Clear(1.0f);
    label->SetEnabled(false);
    _ui->DrawTextMeshes(_world, view, projection);
    EXPECT_EQ(BrightIn(0, kHeight), 0);
    // The hidden label still cost a draw call, because the depth test rejects its pixels only
    // after it is submitted. The disabled one was never submitted, so three draws give two calls.
    EXPECT_EQ(_ui->TakeDrawCalls(), 2);
}

// The whole backend on the same context: what a camera's picture starts from. A Skybox camera clears to its
// background and lays the sky picture over it by view direction (up is the picture's top; its clear lower half lets
// the background through); a SolidColor one shows the background only; a Depth one keeps what was there.
TEST_F(GlUiTest, ACameraStartsFromItsBackgroundAndASkyboxCameraLaysTheSkyPictureOverIt) {
    std::vector<unsigned char> sky;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 2; ++x) {
            // The lower rows have zero alpha as well as zero colour, so what shows there must come
            // from the camera's background.
            const bool upper = row < 4; // rows top first
            sky.insert(sky.end(), {0, static_cast<unsigned char>(upper ? 255 : 0), 0,
                                   static_cast<unsigned char>(upper ? 255 : 0)});
        }
    ASSERT_TRUE(stbi_write_png((_assets / "sky.png").string().c_str(), 2, 8, 4, sky.data(), 8));
    std::string error;
    auto backend = GlRenderBackend::Create({GlBackendOptions{}.fontPath, _assets.string()}, &error);
    ASSERT_NE(backend, nullptr) << error;
    backend->SetDrawableSize(kWidth, kHeight);
    // A separate world, so that the main camera and the render settings made here are the only
    // ones the backend sees.
    World world;
    GameObject* eye = world.CreateGameObject("eye");
    eye->SetTag(Camera::kMainCameraTag);
    // clearFlags keeps its default for the first two renders, and the sky checks rely on that
    // default being the skybox one.
    Camera* camera = eye->AddComponent<Camera>();
    camera->backgroundColor = {1, 0, 0, 1};
    auto skybox = std::make_shared<Material>("Sky");
    skybox->SetMainTexture("sky.png");
    RenderSystem::Of(world).settings().skybox = skybox;
    // Bound again so that rendering and reading both use the fixture's picture, whatever Create
    // left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);

    backend->Render(world);
    const Rgba top = At(kWidth / 2, kHeight - 4), bottom = At(kWidth / 2, 4);
    EXPECT_TRUE(top.g > 200 && top.r < 40) << "looking up: the sky " << top.r << " " << top.g;
    EXPECT_TRUE(bottom.r > 200 && bottom.g < 40) << "looking down: the background " << bottom.r << " " << bottom.g;
    // A negative pitch looks up. At 60 degrees even the bottom row is above the horizon, so it
    // turns from background red to sky green.
    eye->transform()->SetEulerAngles({-60, 0, 0}); // pitched up: the sky fills the picture
    backend->Render(world);
    EXPECT_GT(At(kWidth / 2, 4).g, 200);

    camera->clearFlags = CameraClearFlags::SolidColor;
    backend->Render(world);
    EXPECT_GT(At(kWidth / 2, kHeight - 4).r, 200) << "a solid colour camera has no sky";
    EXPECT_LT(At(kWidth / 2, kHeight - 4).g, 40);

    camera->clearFlags = CameraClearFlags::Depth;
    // Blue is neither the sky's green nor the background's red, so finding it afterwards means
    // that the camera cleared no colour and drew no sky.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    backend->Render(world);
    EXPECT_GT(At(kWidth / 2, kHeight / 2).b, 200) << "depth only keeps the picture below";
}

// This is a plain test without the fixture, so no context is current. It relies on Create failing
// on the font before it needs GL, and on the cache being constructible without one.
TEST(GlUiCreate, AFontThatCannotBeReadIsAnErrorNamingIt) {
    GlTextureCache textures("/nonexistent");
    std::string error;
    EXPECT_EQ(GlUiRenderer::Create("/nonexistent/font.ttf", textures, &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

} // namespace
} // namespace engine
