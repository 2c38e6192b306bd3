/*
 * Turns the events of the sources into a per-frame picture of fingers, mouse buttons and keys,
 * which the queries then read without changing it. Update drives the work from the world's input
 * hook: it ages last frame's state, polls the sources, passes each event to Apply, then derives
 * touches from the mouse and mouse button 0 from the touches. Apply refuses an event that would
 * put two opposite edges into one frame; such an event waits in _deferred, with the later ones of
 * its channel, until the next Update. The static Input and Screen helpers forward to the current
 * world's system and fall back to fixed answers without a world.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/input/scripted_input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {
namespace {

// Each world's input system; an entry leaves when its system dies with the world's hooks.
std::unordered_map<const World*, InputSystem*>& Systems() {
    static std::unordered_map<const World*, InputSystem*> systems;
    return systems;
}

// Which stream of events an event belongs to: a later event of a stream never overtakes an earlier one.
std::pair<int, int> ChannelOf(const InputEvent& e) {
    using K = InputEvent::Kind;
    // The first number separates the device kinds, so finger 1 is {0, 1} and mouse button 1 is {1,
    // 1}, and one waiting does not hold up the other. MouseMove and ScreenSize share {3, 0}, which
    // never waits because Apply accepts both at once.
    switch (e.kind) {
    case K::FingerDown:
    case K::FingerMove:
    case K::FingerUp:
    case K::FingerCancel: return {0, e.id};
    case K::MouseDown:
    case K::MouseUp: return {1, e.id};
    case K::KeyDown:
    case K::KeyUp: return {2, static_cast<int>(e.key)};
    default: return {3, 0};
    }
}

bool ValidKey(Key key) { return key > Key::None && key < Key::Count; }

} // namespace

InputSystem::~InputSystem() {
    // The system does not store its world, so its entry is found by value. The loop must stop
    // after the erase, which invalidates the iterator.
    for (auto it = Systems().begin(); it != Systems().end(); ++it) {
        if (it->second == this) {
            Systems().erase(it);
            break;
        }
    }
}

InputSystem& InputSystem::Of(World& world) {
    auto& systems = Systems();
    if (auto it = systems.find(&world); it != systems.end()) return *it->second;
    // The hook owns the system, so it lives exactly as long as the world's hooks do.
    std::shared_ptr<InputSystem> system(new InputSystem());
    // The map holds a plain pointer, so it does not keep the system alive; the destructor has to
    // remove the entry.
    systems[&world] = system.get();
    World* w = &world;
    world.AddHook(FramePhase::Input, [system, w] { system->Update(w->time().frameCount); });
    return *system;
}

InputSystem* InputSystem::Current() {
    World* world = World::Current();
    // Going through Of means that even a query can create the system and its hook. Nothing reads
    // as pressed until that hook has run.
    return world ? &Of(*world) : nullptr;
}

void InputSystem::AddSource(std::shared_ptr<InputSource> source) {
    if (source) _sources.push_back(std::move(source));
}

void InputSystem::RemoveSource(const InputSource* source) {
    std::erase_if(_sources, [source](const std::shared_ptr<InputSource>& s) { return s.get() == source; });
    // Dropping this second reference too lets the next scripted() call build and register a fresh
    // source instead of returning one that is no longer polled.
    if (_scripted.get() == source) _scripted.reset();
}

ScriptedInput& InputSystem::scripted() {
    if (!_scripted) {
        _scripted = std::make_shared<ScriptedInput>();
        AddSource(_scripted);
    }
    return *_scripted;
}

void InputSystem::SetScreenSize(int width, int height) {
    _screenWidth = std::max(1, width);
    _screenHeight = std::max(1, height);
    // Built from the clamped sizes. A custom safe area is lost here, so it has to be set again
    // after each size change.
    _safeArea = {0.0f, 0.0f, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
}

// Skips the touch made from the mouse, whose id 0 could equal a real finger's. The pointer goes
// into _fingers, so it is valid only until that vector grows or shrinks.
InputSystem::Finger* InputSystem::FindRealFinger(int id) {
    for (auto& f : _fingers)
        if (!f.fromMouse && f.id == id) return &f;
    return nullptr;
}

// Returns true when the event is used up, including a repeat that changes nothing, and false when
// it must wait. Press, release, press within one frame therefore spreads over three: the first
// sets down, the next sets up, the third sets down again.
bool InputSystem::ApplyEdge(bool pressed, bool& held, bool& down, bool& up) {
    if (pressed) {
        if (held) return true;
        if (up) return false;
        held = down = true;
    } else {
        if (!held) return true;
        if (down) return false;
        held = false;
        up = true;
    }
    return true;
}

bool InputSystem::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::FingerDown: {
        Finger* f = FindRealFinger(e.id);
        // The lifted finger stays listed until the next Update so the game can see its last phase;
        // a new press with the same id waits for that removal.
        if (f && (f->ended || f->canceled)) return false;
        if (f) {
            f->position = e.position;
        } else {
            Finger added;
            added.id = e.id;
            added.position = added.framePosition = e.position;
            added.began = true;
            _fingers.push_back(added);
        }
        return true;
    }
    case K::FingerMove: {
        Finger* f = FindRealFinger(e.id);
        // Moves in the frame of the press only shift the starting point: down at (10, 10) and
        // moved to (14, 10) gives Began at (14, 10) with a zero delta.
        if (f && !f->ended && !f->canceled) f->position = e.position;
        return true;
    }
    case K::FingerUp:
    case K::FingerCancel: {
        Finger* f = FindRealFinger(e.id);
        if (!f || f->ended || f->canceled) return true;
        // Began and Ended cannot share a frame, so the lift waits until Update has cleared began.
        if (f->began) return false;
        if (e.kind == K::FingerUp) {
            f->position = e.position;
            f->ended = true;
        } else {
            // The event's position is ignored; the finger keeps the last one it had.
            f->canceled = true;
        }
        return true;
    }
    case K::MouseDown:
    case K::MouseUp: {
        if (e.id < 0 || e.id >= kMouseButtons) return true;
        auto b = static_cast<size_t>(e.id);
        // The pointer moves only once the edge is accepted, so a click that waits does not shift
        // it a frame early.
        if (!ApplyEdge(e.kind == K::MouseDown, _mouse.held[b], _mouse.down[b], _mouse.up[b])) return false;
        _mousePosition = e.position;
        return true;
    }
    case K::MouseMove: _mousePosition = e.position; return true;
    case K::KeyDown:
    case K::KeyUp: {
        if (!ValidKey(e.key)) return true;
        auto k = static_cast<size_t>(e.key);
        return ApplyEdge(e.kind == K::KeyDown, _keys[k], _keysDown[k], _keysUp[k]);
    }
    case K::ScreenSize:
        // The casts drop any fraction before SetScreenSize applies its minimum.
        SetScreenSize(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
        return true;
    }
    return true;
}

void InputSystem::UpdateMouseTouch() {
    auto it = std::find_if(_fingers.begin(), _fingers.end(), [](const Finger& f) { return f.fromMouse; });
    if (it != _fingers.end()) {
        if (it->ended || it->canceled) return;
        it->position = _mousePosition;
        // ApplyEdge keeps press and release in separate frames, so the button is still held in the
        // frame that creates this touch, and Ended comes in a later one.
        if (!_mouse.held[0]) it->ended = true;
        return;
    }
    bool realFinger = std::any_of(_fingers.begin(), _fingers.end(), [](const Finger& f) { return !f.fromMouse; });
    // Needs the down edge, not just a held button: a button still held when the last real finger
    // leaves does not start a touch. A finger lifted this frame still counts as real here.
    if (!_mouse.down[0] || realFinger) return;
    Finger mouse;
    mouse.id = 0;
    mouse.fromMouse = true;
    mouse.position = mouse.framePosition = _mousePosition;
    mouse.began = true;
    _fingers.push_back(mouse);
}

void InputSystem::UpdateTouchMouse() {
    bool held = false;
    bool any = false;
    for (const auto& f : _fingers) {
        if (f.fromMouse) continue;
        // The first real finger in the list is the oldest. It counts even in the frame it lifts,
        // so the button's release is read where that finger left.
        if (!any) _touchPointerPosition = f.position;
        any = true;
        held = held || (!f.ended && !f.canceled);
    }
    // Both edges compare with the previous frame's _touchPointer, so they must be computed before
    // it is overwritten. If one of two fingers lifts, held stays true and no release is reported.
    _touchPointerDown = held && !_touchPointer;
    _touchPointerUp = !held && _touchPointer;
    _touchPointer = held;
    if (!any) _touchPointerPosition = _mousePosition;
}

void InputSystem::MakeTouches() {
    _touches.clear();
    for (const auto& f : _fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // With framePosition (10, 10) and position (14, 10) the delta is (4, 0). An Ended touch
        // carries its last movement the same way.
        t.deltaPosition = f.began ? Vector2(0.0f) : f.position - f.framePosition;
        // The order sets the priority: a finger that moved and lifted in one frame reads as Ended,
        // not Moved.
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.canceled)
            t.phase = TouchPhase::Canceled;
        else if (f.ended)
            t.phase = TouchPhase::Ended;
        else
            t.phase = f.position != f.framePosition ? TouchPhase::Moved : TouchPhase::Stationary;
        _touches.push_back(t);
    }
}

void InputSystem::Update(long long frame) {
    // Fingers lifted last frame are gone; the others start this frame where they were.
    std::erase_if(_fingers, [](const Finger& f) { return f.ended || f.canceled; });
    for (auto& f : _fingers) {
        f.began = false;
        f.framePosition = f.position;
    }
    // Only the edges are cleared; the held flags last until a release event arrives.
    _mouse.down.fill(false);
    _mouse.up.fill(false);
    _keysDown.fill(false);
    _keysUp.fill(false);

    _events.clear();
    // Events held back last frame go in front of the newly polled ones, which keeps each channel
    // in order. The swap also leaves _deferred empty for this frame.
    std::swap(_events, _deferred);
    // A source may remove itself or add another while polled; poll a snapshot.
    auto sources = _sources;
    for (auto& source : sources) source->Poll(frame, _events);

    std::vector<std::pair<int, int>> waiting;
    for (const InputEvent& e : _events) {
        auto channel = ChannelOf(e);
        bool blocked = std::find(waiting.begin(), waiting.end(), channel) != waiting.end();
        // Once one event of a channel waits, its later ones wait untried; otherwise a move could
        // be applied before the press it follows.
        if (blocked || !Apply(e)) {
            _deferred.push_back(e);
            if (!blocked) waiting.push_back(channel);
        }
    }

    // MakeTouches must come last, because it copies the finger list that UpdateMouseTouch may just
    // have changed.
    UpdateMouseTouch();
    UpdateTouchMouse();
    MakeTouches();
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("Input.GetTouch(" + std::to_string(index) + "): there are " + std::to_string(touchCount()) +
                        " touches this frame");
        return Touch{};
    }
    return _touches[static_cast<size_t>(index)];
}

Vector2 InputSystem::mousePosition() const {
    bool realFinger = std::any_of(_fingers.begin(), _fingers.end(), [](const Finger& f) { return !f.fromMouse; });
    // The touch position applies through the frame in which the last real finger lifts; after that
    // the real mouse position returns.
    return simulateMouseWithTouches && realFinger ? _touchPointerPosition : _mousePosition;
}

bool InputSystem::GetMouseButton(int button) const {
    if (button < 0 || button >= kMouseButtons) return false;
    // _touchPointer counts real fingers only, since the touch made from the mouse already shows in
    // _mouse.held.
    return _mouse.held[static_cast<size_t>(button)] || (simulateMouseWithTouches && button == 0 && _touchPointer);
}

bool InputSystem::GetMouseButtonDown(int button) const {
    if (button < 0 || button >= kMouseButtons) return false;
    return _mouse.down[static_cast<size_t>(button)] ||
           (simulateMouseWithTouches && button == 0 && _touchPointerDown);
}

bool InputSystem::GetMouseButtonUp(int button) const {
    if (button < 0 || button >= kMouseButtons) return false;
    return _mouse.up[static_cast<size_t>(button)] || (simulateMouseWithTouches && button == 0 && _touchPointerUp);
}

// The range check comes first, so Key::None or an out-of-range value reads as not pressed instead
// of indexing the array.
bool InputSystem::GetKey(Key key) const { return ValidKey(key) && _keys[static_cast<size_t>(key)]; }
bool InputSystem::GetKeyDown(Key key) const { return ValidKey(key) && _keysDown[static_cast<size_t>(key)]; }
bool InputSystem::GetKeyUp(Key key) const { return ValidKey(key) && _keysUp[static_cast<size_t>(key)]; }

// ---- the static helpers ----

int Input::touchCount() {
    auto* s = InputSystem::Current();
    return s ? s->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
    auto* s = InputSystem::Current();
    if (!s) {
        Debug::LogError("Input.GetTouch: no current world");
        return Touch{};
    }
    return s->GetTouch(index);
}

Vector2 Input::mousePosition() {
    auto* s = InputSystem::Current();
    return s ? s->mousePosition() : Vector2(0.0f);
}

bool Input::GetMouseButton(int button) {
    auto* s = InputSystem::Current();
    return s && s->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    auto* s = InputSystem::Current();
    return s && s->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    auto* s = InputSystem::Current();
    return s && s->GetMouseButtonUp(button);
}

bool Input::GetKey(Key key) {
    auto* s = InputSystem::Current();
    return s && s->GetKey(key);
}

bool Input::GetKeyDown(Key key) {
    auto* s = InputSystem::Current();
    return s && s->GetKeyDown(key);
}

bool Input::GetKeyUp(Key key) {
    auto* s = InputSystem::Current();
    return s && s->GetKeyUp(key);
}

// The name is resolved on each call, and a result of Key::None reads as not pressed.
bool Input::GetKeyByName(std::string_view name) { return GetKey(KeyFromName(name)); }
bool Input::GetKeyDownByName(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
bool Input::GetKeyUpByName(std::string_view name) { return GetKeyUp(KeyFromName(name)); }

namespace Screen {

int width() {
    auto* s = InputSystem::Current();
    return s ? s->screenWidth() : InputSystem::kDefaultScreenWidth;
}

int height() {
    auto* s = InputSystem::Current();
    return s ? s->screenHeight() : InputSystem::kDefaultScreenHeight;
}

ScreenRect safeArea() {
    auto* s = InputSystem::Current();
    if (s) return s->safeArea();
    // Without a world the safe area is the whole default screen, matching width() and height():
    // {0, 0, 540, 960}.
    return {0.0f, 0.0f, static_cast<float>(InputSystem::kDefaultScreenWidth),
            static_cast<float>(InputSystem::kDefaultScreenHeight)};
}

} // namespace Screen
} // namespace engine
