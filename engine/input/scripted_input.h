// A scripted device: fingers, mouse and keys queued by tests and bots, delivered through the same input
// update a real device goes through.
//
//   auto& script = InputSystem::Of(world).scripted();
//   script.Tap({270, 480});               // Began in the next frame, Ended in the one after
//   script.FingerDown(1, {100, 100}, 10); // at frame 10 (World frame count)
//   script.KeyPress(Key::W);
//
// An event queued for a frame is delivered in that frame's input update; one whose frame has already passed,
// or queued for kNow, in the next input update. Events due in the same frame keep the order they were
// queued in. The script does not check what it is told: a move of a finger that is not down is dropped by
// the input system, as a device's would be. Main thread only.
#pragma once

#include <vector>

#include "engine/input/input.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    // "The next input update", for every frame argument.
    static constexpr long long kNow = -1;

    void FingerDown(int fingerId, Vector2 position, long long frame = kNow);
    void FingerMove(int fingerId, Vector2 position, long long frame = kNow);
    // The finger leaves where it last was.
    void FingerUp(int fingerId, long long frame = kNow);
    void FingerCancel(int fingerId, long long frame = kNow);
    // Down at the frame, up in the frame after.
    void Tap(Vector2 position, long long frame = kNow, int fingerId = 0);
    // Down at from in the first frame, then one move per frame ending at to after steps frames, then up in the
    // frame after the last move. steps below 1 count as 1.
    void Drag(int fingerId, Vector2 from, Vector2 to, int steps, long long frame = kNow);

    void MouseMove(Vector2 position, long long frame = kNow);
    void MouseDown(int button, Vector2 position, long long frame = kNow);
    // The button is released where the mouse last was.
    void MouseUp(int button, long long frame = kNow);
    // Down at the frame, up in the frame after.
    void Click(Vector2 position, int button = 0, long long frame = kNow);

    void KeyDown(Key key, long long frame = kNow);
    void KeyUp(Key key, long long frame = kNow);
    // Down at the frame, up in the frame after.
    void KeyPress(Key key, long long frame = kNow);

    // A new screen size from that frame on (as a window resize reports it).
    void ScreenSize(int width, int height, long long frame = kNow);

    // Events not delivered yet.
    size_t pendingCount() const { return _queue.size(); }
    void Clear() { _queue.clear(); }

    void Poll(long long frame, std::vector<InputEvent>& out) override;

private:
    struct Queued {
        long long frame = 0;  // due frame, once known
        int offset = 0;       // frames after the next update, for events queued for kNow
        bool relative = false;
        long long sequence = 0;
        InputEvent event;
    };
    void Queue(InputEvent event, long long frame, int extraFrames = 0);

    std::vector<Queued> _queue;
    long long _sequence = 0;
    // Where the delivered events last put each finger and the mouse, for the events that carry no position.
    std::vector<std::pair<int, Vector2>> _fingerPositions;
    Vector2 _mousePosition{0.0f};
};

} // namespace engine
