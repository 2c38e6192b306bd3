// The retained interface model: canvases, images, texts, buttons and canvas groups as components.
//
// Widgets hold state only; a backend draws them (ui_layout.h gives the backend and the event system their
// screen rectangles). A finger presses a button through the world's event system (event_system.h), which
// hit-tests those rectangles. A button's click goes through Click(), which does nothing while the button is not
// interactable or its object is inactive, and runs every listener inside the engine's exception guard; the
// event system calls it when a finger lifts over the button, tests of a single component may call it directly.
#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/runtime/action.h"
#include "engine/runtime/game_object.h"

namespace engine {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

// The root of an interface tree; created panels are parented under its object. Its rectangle is the whole
// screen. While active and enabled it is drawn and hit-tested (it joins its world's event system).
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;  // canvases draw from low to high; equal orders in hierarchy order

    void OnEnable() override;
    void OnDisable() override;
};

// The layout of an interface object, in canvas units (the canvas scaler maps them to pixels). The rectangle's
// corners sit at anchorMin/anchorMax of the parent's rectangle, widened by sizeDelta and moved by
// anchoredPosition; pivot is the point of the rectangle that anchoredPosition places.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // Where the rectangle lies on the screen now: pixels, bottom-left origin.
    ScreenRect GetScreenRect() const;
};

// Scales a canvas to the screen: one canvas unit is scaleFactor() pixels.
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{540.0f, 960.0f};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height (blended logarithmically)
    float ScaleFactor(int screenWidth, int screenHeight) const;
};

// Alpha (and interactivity) of a whole subtree.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Behaviour {
public:
    bool raycastTarget = true;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left
    std::string sprite;      // asset path of the picture, "" for a plain rectangle
    Color color;
    float fillAmount = 1.0f;  // 0..1, for a Filled image
};

enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth };

// Keeps its object's rectangle at aspectRatio (width / height) after the frame's updates: WidthControlsHeight sets
// the height from the width, HeightControlsWidth the width from the height. It sizes through sizeDelta, so it acts
// only while the rectangle's anchors meet on both axes (a stretched rectangle is left as the layout makes it), and
// never for a ratio that is not a positive number.
class AspectRatioFitter : public Behaviour {
public:
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;

    void LateUpdate() override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

// An interface label.
class Text : public Behaviour {
public:
    // UTF-8; size tags ("<size=75%>", rich_text.h) size what they enclose.
    std::string text;
    Color color;
    float fontSize = 32.0f;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false;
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
    // Tints multiplied into the colour of the button's own image.
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // A finger went down on it and is still over it (the event system sets it).
    bool pressed = false;
    // Listeners of a click, in subscription order.
    Action<> onClick;
    // A click as a finger would give it; false when the button could not be clicked.
    bool Click();
};

} // namespace engine
