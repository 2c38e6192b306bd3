/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into engine input. PumpEvents
 * drains SDL's queue and pushes the translated events into WindowInput, which holds them until the
 * engine's Poll takes them. Mouse positions are converted with the sizes UpdateSize last stored,
 * so a size change affects only the events read after it. PushClick runs that conversion backwards
 * and feeds SDL's own queue, so its click reaches the game at a later PumpEvents.
 */
#include "app/window.h"

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/input.h"

namespace Zentrik {

// The events PumpEvents turned into input, handed over at the next input update.
class WindowInput : public engine::InputSource {
public:
    void Push(const engine::InputEvent& event) { _queue.push_back(event); }
    // Appends, so events already in the list stay in front, and clears the queue so that each
    // event is handed over once.
    void Poll(long long, std::vector<engine::InputEvent>& out) override {
        out.insert(out.end(), _queue.begin(), _queue.end());
        _queue.clear();
    }

private:
    std::vector<engine::InputEvent> _queue;
};

namespace {

using Kind = engine::InputEvent::Kind;

engine::InputEvent Event(Kind kind, int id, engine::Vector2 position) {
    engine::InputEvent event;
    event.kind = kind;
    event.id = id;
    event.position = position;
    return event;
}

} // namespace

// On a failed step the early return destroys the half-built window, and the destructor undoes only
// the steps that were reached. The error pointer must not be null.
std::unique_ptr<DesktopWindow> DesktopWindow::Open(const std::string& title, int width, int height,
                                                   std::string* error) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's system libraries (D-Bus) and the OpenGL driver keep what they set up here until the process ends, and
    // the driver is unloaded before the leak check can name it: not ours to report.
    __lsan::ScopedDisabler systemLibraries;
#endif
    std::unique_ptr<DesktopWindow> window(new DesktopWindow());
    // Copies SDL's message before the return destroys the window, since the cleanup calls into SDL
    // and could replace it.
    auto fail = [&](const char* what) {
        *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    // Only drivers that show a window: without a display SDL would fall back to ones that draw nowhere. Wayland is
    // tried only where a compositor is named (its client library complains on stderr otherwise). An explicit
    // SDL_VIDEODRIVER is the user's choice and kept.
    const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    // The hint has to be set before the video subsystem starts, because SDL picks its driver
    // there, trying the names from left to right.
    if (!driverChosen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (driverChosen) return fail("no video device");
        *error = "no X11, Wayland or console display found";
        return nullptr;
    }
    // Set only after a successful start, so the destructor's SDL_QuitSubSystem always has a
    // matching init.
    window->_videoStarted = true;
    // These attributes must come before SDL_CreateWindow: the window's pixel format is fixed when
    // it is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window->_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window->_window) return fail("no window");
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) return fail("no OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(window->_window, window->_context) != 0) return fail("the OpenGL context cannot be used");
    // The game paces its own frames; waiting for the display would cap them at its refresh rate.
    SDL_GL_SetSwapInterval(0);
    // The queue must exist before UpdateSize, which pushes into it. The stored drawable size is
    // still 0x0 and the new one is at least 1x1, so this first call always sends a ScreenSize
    // event.
    window->_input = std::make_shared<WindowInput>();
    window->UpdateSize();
    return window;
}

// Tears down in reverse order: the context belongs to the window, and the window to the video
// subsystem.
DesktopWindow::~DesktopWindow() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

std::shared_ptr<engine::InputSource> DesktopWindow::input() const { return _input; }

void DesktopWindow::UpdateSize() {
    SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The window size above is stored even when the drawable size is unchanged, as both mouse
    // conversions need it. The minimum of 1 keeps PushClick's divisions away from zero.
    if (width == _drawableWidth && height == _drawableHeight) return;
    _drawableWidth = width;
    _drawableHeight = height;
    _input->Push(Event(Kind::ScreenSize, 0, engine::Vector2(width, height)));
}

// The middle of the window unit under the mouse, in drawable pixels from the bottom-left corner.
engine::Vector2 DesktopWindow::ToDrawable(int windowX, int windowY) const {
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(std::max(_windowWidth, 1));
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(std::max(_windowHeight, 1));
    // With a 540x960 window and a 1080x1920 drawable both scales are 2: unit (0, 0) at the top
    // left becomes (1, 1919), and row 959 becomes y = 1.
    return engine::Vector2((static_cast<float>(windowX) + 0.5f) * sx,
                           static_cast<float>(_drawableHeight) - (static_cast<float>(windowY) + 0.5f) * sy);
}

void DesktopWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                _closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                _pressed = true;
                ++_clicks;
                _input->Push(Event(Kind::FingerDown, 0, ToDrawable(e.button.x, e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press seen here is dropped, so the game gets no FingerUp
                // without a FingerDown before it.
                if (e.button.button != SDL_BUTTON_LEFT || !_pressed) break;
                _pressed = false;
                _input->Push(Event(Kind::FingerUp, 0, ToDrawable(e.button.x, e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (_pressed) _input->Push(Event(Kind::FingerMove, 0, ToDrawable(e.motion.x, e.motion.y)));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key gives one KeyDown, not a stream of them.
                if (e.key.repeat) break;
                const engine::Key key = engine::KeyFromName(SDL_GetKeyName(e.key.keysym.sym));
                if (key == engine::Key::None) break;
                engine::InputEvent event;
                event.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
                event.key = key;
                _input->Push(event);
                break;
            }
            default:
                break;
        }
    }
}

void DesktopWindow::PushClick(engine::Vector2 drawablePoint) {
    const float sx = static_cast<float>(_windowWidth) / static_cast<float>(_drawableWidth);
    const float sy = static_cast<float>(_windowHeight) / static_cast<float>(_drawableHeight);
    // Floor finds the window unit that holds the point: at scale 0.5, x = 100 gives unit 50, which
    // ToDrawable turns into 101. The clamp keeps a point on the right edge inside, so 1080 gives
    // 539 instead of 540.
    const int x = std::clamp(static_cast<int>(std::floor(drawablePoint.x * sx)), 0, std::max(_windowWidth - 1, 0));
    const int y = std::clamp(static_cast<int>(std::floor((static_cast<float>(_drawableHeight) - drawablePoint.y) * sy)),
                             0, std::max(_windowHeight - 1, 0));
    // The press must be queued first, or PumpEvents would drop the release.
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(_window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

void DesktopWindow::Swap() { SDL_GL_SwapWindow(_window); }

} // namespace Zentrik
