// Touches, the mouse, keys and the screen, as the game reads them during a frame.
//
// Devices deliver events through InputSource objects (the desktop window, the scripted source of tests and
// bots). Once per frame, in the world's input hook (after the physics steps, before Update), InputSystem
// polls every source and turns the events into this frame's state: touches with their phase, mouse buttons
// and keys with their down/up edges. Every query during the frame answers from that state, so a touch is
// Began in exactly one frame and Ended (or Canceled) in exactly one frame, then gone. A finger that goes
// down and up within one frame is Began in that frame and Ended in the next: a quick tap is never lost; the
// same holds for a click and a key press.
// Touches are listed oldest first, so touch 0 is the oldest live finger. On a desktop the left mouse button
// makes a touch with finger id 0 while no real finger is down; with real touches, mouse button 0 and the
// mouse position follow the first touch (simulateMouseWithTouches), so "the primary pointer" reads the same
// everywhere. Positions are pixels with a bottom-left origin (sources convert); the screen is 540x960 until
// a source or a test says otherwise.
// Lifetime: one InputSystem per World, made on first use by Of() and ended with its world. The static Input
// and Screen helpers read the current world's and answer "nothing pressed" without one. Main thread only.
// Do not feed a device's events to the system any other way than through a source: the frame phases rely
// on them arriving in the input hook.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace engine {

class World;
class ScriptedInput;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame.
struct Touch {
    int fingerId = -1;             // stable while the finger is down; -1 for "no touch"
    Vector2 position{0.0f};        // pixels, bottom-left origin
    Vector2 deltaPosition{0.0f};   // since the previous frame; zero when Began
    TouchPhase phase = TouchPhase::Canceled;
};

// A rectangle in screen pixels, bottom-left origin.
struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const ScreenRect&) const = default;
};

// What a device reports, in the order it happened.
struct InputEvent {
    enum class Kind {
        FingerDown,    // id = finger, position
        FingerMove,    // id = finger, position
        FingerUp,      // id = finger, position (where it left)
        FingerCancel,  // id = finger (the system took the touch away)
        MouseDown,     // id = button (0 left, 1 right, 2 middle), position
        MouseUp,       // id = button, position
        MouseMove,     // position
        KeyDown,       // key
        KeyUp,         // key
        ScreenSize,    // position = (width, height) in pixels; the safe area becomes the whole screen
    };
    Kind kind = Kind::MouseMove;
    int id = 0;
    Vector2 position{0.0f};
    Key key = Key::None;
};

// A device, or a script standing in for one. A FingerDown of a finger that is already down counts as a move;
// a move, up or cancel of a finger that is not down is dropped.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends, in order, the events that are due by this frame (World frame count). Called once per frame.
    virtual void Poll(long long frame, std::vector<InputEvent>& out) = 0;
};

class InputSystem {
public:
    static constexpr int kDefaultScreenWidth = 540;
    static constexpr int kDefaultScreenHeight = 960;
    static constexpr int kMouseButtons = 3;

    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The world's input, made (with its input hook) on first use.
    static InputSystem& Of(World& world);
    // The current world's input, or null when there is no current world.
    static InputSystem* Current();

    // Sources are polled in the order they were added.
    void AddSource(std::shared_ptr<InputSource> source);
    void RemoveSource(const InputSource* source);
    // This system's own scripted source, added on first use.
    ScriptedInput& scripted();

    // Turns the due events into this frame's state; the input hook calls it once per frame.
    void Update(long long frame);

    int touchCount() const { return static_cast<int>(_touches.size()); }
    const std::vector<Touch>& touches() const { return _touches; }
    // Touch index of this frame (0 = oldest); out of range logs an error and gives a Touch with fingerId -1.
    Touch GetTouch(int index) const;

    Vector2 mousePosition() const;
    // Button 0 left, 1 right, 2 middle; any other button is never pressed.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // With touches on screen, mouse button 0 and the position follow the first touch (default on).
    bool simulateMouseWithTouches = true;

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;

    int screenWidth() const { return _screenWidth; }
    int screenHeight() const { return _screenHeight; }
    // Sizes below 1 pixel are raised to 1. Resets the safe area to the whole screen.
    void SetScreenSize(int width, int height);
    // The part of the screen not covered by notches or system bars; the whole screen by default.
    const ScreenRect& safeArea() const { return _safeArea; }
    void SetSafeArea(const ScreenRect& area) { _safeArea = area; }

private:
    InputSystem() = default;

    struct Finger {
        int id = 0;
        bool fromMouse = false;  // the touch made from the left mouse button
        Vector2 position{0.0f};
        Vector2 framePosition{0.0f};  // where it was when the previous frame's state was made
        bool began = false;
        bool ended = false;
        bool canceled = false;
    };
    struct Buttons {
        std::array<bool, kMouseButtons> held{}, down{}, up{};
    };

    Finger* FindRealFinger(int id);
    // False when the event must wait for the next frame (a second edge of one finger, button or key).
    bool Apply(const InputEvent& event);
    bool ApplyEdge(bool pressed, bool& held, bool& down, bool& up);
    void UpdateMouseTouch();
    void UpdateTouchMouse();
    void MakeTouches();

    std::vector<std::shared_ptr<InputSource>> _sources;
    std::shared_ptr<ScriptedInput> _scripted;
    std::vector<InputEvent> _events;    // this frame's, reused
    std::vector<InputEvent> _deferred;  // due next frame
    std::vector<int> _deferredFingers;  // fingers whose later events wait for next frame

    std::vector<Finger> _fingers;  // oldest first
    std::vector<Touch> _touches;

    Buttons _mouse;           // the real mouse
    Vector2 _mousePosition{0.0f};
    bool _touchPointer = false;  // mouse button 0 as the touches make it
    bool _touchPointerDown = false, _touchPointerUp = false;
    Vector2 _touchPointerPosition{0.0f};

    std::array<bool, static_cast<size_t>(Key::Count)> _keys{}, _keysDown{}, _keysUp{};

    int _screenWidth = kDefaultScreenWidth;
    int _screenHeight = kDefaultScreenHeight;
    ScreenRect _safeArea{0.0f, 0.0f, static_cast<float>(kDefaultScreenWidth), static_cast<float>(kDefaultScreenHeight)};
};

// The current world's input, in the spirit of the scripts that read it.
class Input {
public:
    // Touches of this frame, oldest first; GetTouch out of range logs an error and gives fingerId -1.
    static int touchCount();
    static Touch GetTouch(int index);
    // Pixels, bottom-left origin; with fingers down, where the oldest one is.
    static Vector2 mousePosition();
    // Held this frame / went down this frame / went up this frame (button 0 also follows the fingers).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Held / went down / went up this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // By name ("w", "space", "left shift"); an unknown name is never pressed.
    static bool GetKeyByName(std::string_view name);
    static bool GetKeyDownByName(std::string_view name);
    static bool GetKeyUpByName(std::string_view name);
};

// The current world's screen; the default portrait size without a world.
namespace Screen {
int width();   // pixels
int height();  // pixels
ScreenRect safeArea();
} // namespace Screen

} // namespace engine
