// What the interface trees look like on the screen now: every visible widget with its screen rectangle and the
// colour it is drawn in, in drawing order. The backend draws this list; the event system hit-tests the same
// rectangles, front to back.
//
// Layout: a canvas covers the whole screen (InputSystem's screen size), which measures screen / scale canvas
// units, scale being its CanvasScaler's factor (1 without one). Under it, an object with a RectTransform takes
// its rectangle from its parent's by anchors, pivot, anchoredPosition and sizeDelta; one without covers its
// parent's rectangle. A canvas inside another canvas is a canvas of its own. Everything is computed when asked
// from the tree as it is; nothing is cached, so a change shows in the next query.
#pragma once

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace engine {

class World;

struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;
    const Image* image = nullptr;  // Kind::Image
    const Text* text = nullptr;    // Kind::Text
    ScreenRect rect;               // pixels, bottom-left origin
    Color color;                   // the widget's colour x the button tint x the canvas groups' alpha
    float scale = 1.0f;            // pixels per canvas unit (font sizes are in canvas units)
};

// Every visible widget of every active canvas, back to front: canvases by sortingOrder, then tree order; within
// a canvas, active and enabled Images and Texts in tree order (an object's own widgets, in component order,
// before its children's). Allocates nothing once out and the canvas list have grown to size.
void CollectUiDrawItems(World& world, std::vector<UiDrawItem>& out);

// The object's rectangle on the screen now (pixels, bottom-left origin), active or not; empty when no enabled
// canvas is above it (or on it).
ScreenRect ScreenRectOf(const GameObject& object);
// The nearest enabled canvas on the object or above it; null when there is none.
Canvas* CanvasOf(const GameObject& object);
// Pixels per canvas unit of the canvas on the screen now.
float CanvasScale(const Canvas& canvas);

// Half-open: the left and bottom edges are inside, the right and top ones are not.
inline bool RectContains(const ScreenRect& rect, Vector2 point) {
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}
inline Vector2 RectCenter(const ScreenRect& rect) { return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}; }

} // namespace engine
