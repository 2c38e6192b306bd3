/*
 * Turns scripted calls into input events that wait in one queue until Poll hands them over. The
 * public calls build events with Make and pass them to Queue, which stamps them with a due frame
 * and a running sequence number. Poll fixes the frames of events queued for kNow, takes out what
 * is due, sorts it and appends it to the caller's list. On the way it remembers finger and mouse
 * positions, because releases are queued without one.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

InputEvent Make(InputEvent::Kind kind, int id, Vector2 position = Vector2(0.0f), Key key = Key::None) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.position = position;
    e.key = key;
    return e;
}

} // namespace

// With a real frame the due frame is known at once: a Tap at 10 falls due at 10 and 11. With kNow
// only the offset is kept, and Poll adds the frame it is called with, so a Tap first polled at 50
// gives 50 and 51.
void ScriptedInput::Queue(InputEvent event, long long frame, int extraFrames) {
    Queued q;
    q.relative = frame == kNow;
    q.frame = q.relative ? 0 : frame + extraFrames;
    q.offset = extraFrames;
    q.sequence = _sequence++;
    q.event = event;
    _queue.push_back(q);
}

void ScriptedInput::FingerDown(int fingerId, Vector2 position, long long frame) {
    Queue(Make(InputEvent::Kind::FingerDown, fingerId, position), frame);
}

void ScriptedInput::FingerMove(int fingerId, Vector2 position, long long frame) {
    Queue(Make(InputEvent::Kind::FingerMove, fingerId, position), frame);
}

void ScriptedInput::FingerUp(int fingerId, long long frame) {
    Queue(Make(InputEvent::Kind::FingerUp, fingerId), frame);
}

void ScriptedInput::FingerCancel(int fingerId, long long frame) {
    Queue(Make(InputEvent::Kind::FingerCancel, fingerId), frame);
}

void ScriptedInput::Tap(Vector2 position, long long frame, int fingerId) {
    Queue(Make(InputEvent::Kind::FingerDown, fingerId, position), frame);
    Queue(Make(InputEvent::Kind::FingerUp, fingerId), frame, 1);
}

void ScriptedInput::Drag(int fingerId, Vector2 from, Vector2 to, int steps, long long frame) {
    // At least one step also keeps the division for t away from zero.
    steps = std::max(1, steps);
    Queue(Make(InputEvent::Kind::FingerDown, fingerId, from), frame);
    for (int i = 1; i <= steps; ++i) {
        // Reaches exactly 1 on the last step. Four steps from x = 0 to x = 100 move to 25, 50, 75
        // and 100 in frames +1 to +4, and the release follows in +5.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        Queue(Make(InputEvent::Kind::FingerMove, fingerId, from + (to - from) * t), frame, i);
    }
    Queue(Make(InputEvent::Kind::FingerUp, fingerId), frame, steps + 1);
}

void ScriptedInput::MouseMove(Vector2 position, long long frame) {
    Queue(Make(InputEvent::Kind::MouseMove, 0, position), frame);
}

void ScriptedInput::MouseDown(int button, Vector2 position, long long frame) {
    Queue(Make(InputEvent::Kind::MouseDown, button, position), frame);
}

void ScriptedInput::MouseUp(int button, long long frame) { Queue(Make(InputEvent::Kind::MouseUp, button), frame); }

void ScriptedInput::Click(Vector2 position, int button, long long frame) {
    Queue(Make(InputEvent::Kind::MouseDown, button, position), frame);
    Queue(Make(InputEvent::Kind::MouseUp, button), frame, 1);
}

void ScriptedInput::KeyDown(Key key, long long frame) {
    Queue(Make(InputEvent::Kind::KeyDown, 0, Vector2(0.0f), key), frame);
}

void ScriptedInput::KeyUp(Key key, long long frame) {
    Queue(Make(InputEvent::Kind::KeyUp, 0, Vector2(0.0f), key), frame);
}

void ScriptedInput::KeyPress(Key key, long long frame) {
    Queue(Make(InputEvent::Kind::KeyDown, 0, Vector2(0.0f), key), frame);
    Queue(Make(InputEvent::Kind::KeyUp, 0, Vector2(0.0f), key), frame, 1);
}

void ScriptedInput::ScreenSize(int width, int height, long long frame) {
    // The size travels in the event's position, width as x and height as y.
    Queue(Make(InputEvent::Kind::ScreenSize, 0, Vector2(static_cast<float>(width), static_cast<float>(height))),
          frame);
}

void ScriptedInput::Poll(long long frame, std::vector<InputEvent>& out) {
    // This must run before the due check: an unresolved event still has frame 0 and would pass as
    // due, so a Tap would lose its one-frame gap. Once resolved, an event keeps its frame in later
    // polls.
    for (auto& q : _queue) {
        if (!q.relative) continue;
        q.frame = frame + q.offset;
        q.relative = false;
    }
    std::vector<Queued> due;
    // The predicate copies due events out as it removes them, so an event is delivered once and
    // later ones stay queued.
    std::erase_if(_queue, [&](const Queued& q) {
        if (q.frame > frame) return false;
        due.push_back(q);
        return true;
    });
    // Late events can span several frames, so the frame decides first. The unique sequence number
    // breaks ties, which std::sort alone would leave in no fixed order.
    std::sort(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.sequence < b.sequence;
    });
    using K = InputEvent::Kind;
    for (auto& q : due) {
        InputEvent& e = q.event;
        // The id is a button for mouse events, so this result has meaning only in the finger cases
        // below.
        auto finger = std::find_if(_fingerPositions.begin(), _fingerPositions.end(),
                                   [&](const auto& p) { return p.first == e.id; });
        switch (e.kind) {
        case K::FingerDown:
        case K::FingerMove:
            if (finger != _fingerPositions.end())
                finger->second = e.position;
            else
                _fingerPositions.emplace_back(e.id, e.position);
            break;
        case K::FingerUp:
        case K::FingerCancel:
            // The release takes the last delivered position, then the finger is forgotten. Without
            // a stored position the event keeps the zero that Make gave it.
            if (finger != _fingerPositions.end()) {
                e.position = finger->second;
                _fingerPositions.erase(finger);
            }
            break;
        // A press stores its position too, so a Click is released where it was pressed even with
        // no move before it.
        case K::MouseDown:
        case K::MouseMove: _mousePosition = e.position; break;
        case K::MouseUp: e.position = _mousePosition; break;
        default: break;
        }
        // Events are appended; what out already holds is left in place.
        out.push_back(e);
    }
}

} // namespace engine
