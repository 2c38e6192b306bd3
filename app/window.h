// The desktop window: an SDL2 window with an OpenGL 3.3 core context, and its mouse and keys as an input device.
//
// The mouse is touch 0: a left press is FingerDown(0), a drag FingerMove(0), the release FingerUp(0), at drawable
// pixels with a bottom-left origin; keys go as KeyDown/KeyUp. The drawable size goes to the input as a ScreenSize
// event when the window opens and on every resize. Events are read by PumpEvents, once per frame before the
// frame is stepped. The context stays current on the opening thread until the window dies, so everything drawn with
// it (the render backend) must be gone before. One window per process; main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/math/math.h"

struct SDL_Window;

namespace engine {
class InputSource;
}

namespace Zentrik {

class WindowInput;

class DesktopWindow {
public:
    // A window of width x height screen units, or null with *error set (no display, no OpenGL 3.3 core context).
    static std::unique_ptr<DesktopWindow> Open(const std::string& title, int width, int height, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The window's input device; add it to the world's input system.
    std::shared_ptr<engine::InputSource> input() const;
    // Reads the events that have arrived: the pointer and keys into the input device, size changes, a close.
    void PumpEvents();
    // The player closed the window (or the system asked the program to quit).
    bool closeRequested() const { return _closeRequested; }
    // Left presses seen so far.
    long long clicks() const { return _clicks; }

    // Pixels of the drawing surface (more than the window's units on a high-density screen).
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }

    // A left click at a drawable point (pixels, bottom-left origin), queued as the mouse's own press and release,
    // so it goes through the same path as a person's click.
    void PushClick(engine::Vector2 drawablePoint);
    // Shows the frame just drawn.
    void Swap();

private:
    DesktopWindow() = default;
    void UpdateSize();
    engine::Vector2 ToDrawable(int windowX, int windowY) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _videoStarted = false;
    std::shared_ptr<WindowInput> _input;
    bool _closeRequested = false;
    bool _pressed = false;
    long long _clicks = 0;
    int _windowWidth = 0, _windowHeight = 0;
    int _drawableWidth = 0, _drawableHeight = 0;
};

} // namespace Zentrik
