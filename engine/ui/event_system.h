// The interface's pointer events: which button a finger presses.
//
// One EventSystem per World, made by the first canvas that becomes active (or by Of). It runs once per frame in
// the world's input hook, right after the InputSystem's update and before Update, over this frame's touches:
// - a touch that Begins is hit-tested front to back against the raycast targets (active and enabled Images and
//   Texts with raycastTarget whose canvas groups, up to their canvas, all block raycasts); the topmost hit
//   decides. When the hit widget, or its nearest ancestor with a Button, belongs to an interactable button
//   (interactable, active and enabled, every canvas group up to its canvas interactable) the button is pressed;
//   a button that cannot be used still takes the tap, and nothing is pressed;
// - while the finger stays down, the button's pressed flag follows whether the finger is over its rectangle; a
//   button that goes away or cannot be used any more while held ends the press (no click, even if it comes back);
// - Ended over the rectangle: Click(); Canceled: nothing.
// Clicks run after every touch of the frame has been looked at, in touch order. Touches are never taken away
// from the game: Input reports them all the same. Everything depends only on the frame's touches and the tree,
// so the same input gives the same presses. Main thread only; the system ends with its world's hooks.
#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class World;

class EventSystem {
public:
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The world's event system, made (with its hook, after the input system's) on first use.
    static EventSystem& Of(World& world);
    // The world's event system, or null when the world has none.
    static EventSystem* Find(const World& world);

    // Active and enabled canvases register themselves (Canvas::OnEnable and OnDisable).
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // The registered canvases in drawing order: sortingOrder, then hierarchy order. Valid until the next call or
    // the next change of the tree.
    const std::vector<Canvas*>& SortedCanvases();

    // The topmost raycast target at the point (pixels, bottom-left origin), as the tree is now; null for none.
    const UiDrawItem* Raycast(Vector2 screenPoint);
    // The finger is down on this frame's screen over a raycast target.
    bool IsPointerOverGameObject(int fingerId);

    // One frame of pointer events; the input hook calls it.
    void Update();

private:
    explicit EventSystem(World& world);

    struct Pointer {
        int fingerId = 0;
        Ref<Button> button; // the button the finger went down on
        bool over = false;  // the finger is over the button's rectangle
        bool seen = false;  // the finger is on this frame's touches
    };

    // The topmost raycast target of _items at the point.
    const UiDrawItem* HitTest(Vector2 screenPoint) const;

    World* _world;
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Canvas*> _sorted;   // reused
    std::vector<UiDrawItem> _items; // the tree as last collected, reused
    std::vector<Pointer> _pointers;
    std::vector<Ref<Button>> _clicks; // reused
};

} // namespace engine
