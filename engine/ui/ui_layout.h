// What the interface trees look like on the screen now: every visible widget with its screen rectangle and the
// colour it is drawn in, in drawing order. The backend draws this list; the event system hit-tests the same
// rectangles, front to back.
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

// Every visible widget of every active canvas, back to front: canvases by sortingOrder, then tree order.
void CollectUiDrawItems(World& world, std::vector<UiDrawItem>& out);

} // namespace engine
