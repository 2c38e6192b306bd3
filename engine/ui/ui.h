// The retained interface model: canvases, images, texts, buttons and canvas groups as components.
//
// Widgets hold state only; a backend draws them (none yet: headless runs and tests read and click them).
// A button's click goes through Click(), which does nothing while the button is not interactable or its object
// is inactive, and runs every listener inside the engine's exception guard. The full toolkit (rect layout,
// hit-testing, scroll views) grows here later.
#pragma once

#include <string>

#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

// The root of an interface tree; created panels are parented under its object.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
};

// Alpha (and interactivity) of a whole subtree.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class Image : public Behaviour {
public:
    std::string sprite;      // asset path of the picture, "" for a plain rectangle
    Color color;
    float fillAmount = 1.0f;  // 0..1
};

// An interface label.
class Text : public Behaviour {
public:
    std::string text;
    Color color;
};

// A label placed in the 3D scene.
class TextMesh : public Behaviour {
public:
    std::string text;
    Color color;
    int fontSize = 0;      // points; 0 for the font's own size
    int sortingOrder = 0;  // higher draws over lower
};

class Button : public Behaviour {
public:
    bool interactable = true;
    // Listeners of a click, in subscription order.
    Action<> onClick;
    // A click as a finger would give it; false when the button could not be clicked.
    bool Click();
};

} // namespace engine
