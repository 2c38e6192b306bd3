/*
 * Works out where interface objects lie and in what colour they are drawn. There are two ways
 * through the tree: UnitsRect climbs from one object to its canvas and applies the rectangles on
 * the way back, while Visit walks down from a canvas and emits draw items. Both use ChildRect in
 * canvas units and turn to pixels at the end, so a change to the layout rule belongs there, where
 * the two stay in agreement.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/world.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

Vector2 ScreenSizeOf(World& world) {
    const InputSystem& input = InputSystem::Of(world);
    return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

// Asks for the canvas's own enabled flag and not whether its object is active, so rectangles can
// be queried on a hidden panel.
Canvas* EnabledCanvasOn(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->enabled()) return canvas;
    return nullptr;
}

// A child's rectangle inside its parent's, both in canvas units.
ScreenRect ChildRect(const ScreenRect& parent, const RectTransform& rt) {
    // Anchors at 0 and 1 in a parent 200 wide, with sizeDelta.x -20 and pivot 0.5, give left 10
    // and right 190; both anchors at 0.5 with sizeDelta.x 100 give 50 and 150.
    const float anchorMinX = parent.x + rt.anchorMin.x * parent.width;
    const float anchorMaxX = parent.x + rt.anchorMax.x * parent.width;
    const float anchorMinY = parent.y + rt.anchorMin.y * parent.height;
    const float anchorMaxY = parent.y + rt.anchorMax.y * parent.height;
    // anchoredPosition places the pivot relative to the point the pivot picks between the anchors.
    const float left = anchorMinX + rt.anchoredPosition.x - rt.pivot.x * rt.sizeDelta.x;
    const float right = anchorMaxX + rt.anchoredPosition.x + (1.0f - rt.pivot.x) * rt.sizeDelta.x;
    const float bottom = anchorMinY + rt.anchoredPosition.y - rt.pivot.y * rt.sizeDelta.y;
    const float top = anchorMaxY + rt.anchoredPosition.y + (1.0f - rt.pivot.y) * rt.sizeDelta.y;
    // A size that undoes the anchors' span leaves nothing, at the pivot.
    const float x = right >= left ? left : left + (right - left) * rt.pivot.x;
    // With bottom 120, top 80 and pivot 0.5, y becomes 100 and the height is clamped to 0.
    const float y = top >= bottom ? bottom : bottom + (top - bottom) * rt.pivot.y;
    return {x, y, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

ScreenRect ToPixels(const ScreenRect& units, float scale) {
    return {units.x * scale, units.y * scale, units.width * scale, units.height * scale};
}

// The object's rectangle in canvas units; canvas is null (and the rectangle empty) when no enabled canvas is on
// it or above it.
ScreenRect UnitsRect(const GameObject& object, const Canvas*& canvas, float& scale) {
    // An enabled canvas ends the climb even when it sits inside another one, so nothing above it
    // affects the result.
    if (const Canvas* own = EnabledCanvasOn(object)) {
        canvas = own;
        scale = CanvasScale(*own);
        const Vector2 screen = ScreenSizeOf(*object.world());
        return {0.0f, 0.0f, screen.x / scale, screen.y / scale};
    }
    const Transform* parent = object.transform()->parent();
    if (!parent) {
        canvas = nullptr;
        return {};
    }
    const ScreenRect outer = UnitsRect(*parent->gameObject(), canvas, scale);
    // The null canvas set at the root passes back through each level of the recursion; scale is
    // left unwritten in that case.
    if (!canvas) return {};
    if (const auto* rt = object.GetComponent<RectTransform>()) return ChildRect(outer, *rt);
    return outer;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// What an object passes down to its children while a canvas is walked.
struct Branch {
    ScreenRect units; // the object's rectangle, canvas units
    float alpha = 1.0f;
    bool interactable = true;
};

// Appends the object's widgets, then its subtree's. The outer branch is taken by reference but
// copied before it is changed, so one child's group cannot affect its siblings.
void Visit(const GameObject& object, const Branch& outer, bool isCanvas, float scale, std::vector<UiDrawItem>& out) {
    if (!object.activeSelf()) return;
    // A canvas further down is drawn in its own turn.
    if (!isCanvas && EnabledCanvasOn(object)) return;
    Branch branch = outer;
    const Button* button = nullptr;
    // All components are read before any widget is emitted, so a button or group placed after an
    // image in component order still tints or fades it.
    for (const auto& c : object.components()) {
        if (!isCanvas)
            if (const auto* rt = dynamic_cast<const RectTransform*>(c.get()))
                branch.units = ChildRect(outer.units, *rt);
        if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled()) {
            // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Interactivity can be taken
            // away further down but not given back.
            branch.alpha *= group->alpha;
            branch.interactable = branch.interactable && group->interactable;
        }
        if (const auto* b = dynamic_cast<const Button*>(c.get()); b && b->enabled() && !button) button = b;
    }
    const ScreenRect pixels = ToPixels(branch.units, scale);
    for (const auto& c : object.components()) {
        UiDrawItem item;
        if (const auto* image = dynamic_cast<const Image*>(c.get()); image && image->enabled()) {
            item.kind = UiDrawItem::Kind::Image;
            item.image = image;
            item.color = image->color;
            if (button) {
                // The disabled tint wins over the pressed one, also when a group above, and not
                // the button itself, took the interactivity away.
                const bool usable = button->interactable && branch.interactable;
                item.color = Multiply(item.color, !usable           ? button->disabledColor
                                                  : button->pressed ? button->pressedColor
                                                                    : button->normalColor);
            }
        } else if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text->enabled()) {
            item.kind = UiDrawItem::Kind::Text;
            item.text = text;
            // A label takes no button tint, even on the button's own object.
            item.color = text->color;
        } else {
            continue;
        }
        item.object = &object;
        item.rect = pixels;
        // The item holds a copy of the colour, so the widget keeps its own. An image alpha of 1
        // under a disabled tint of 0.5 and a group of 0.5 comes out at 0.25.
        item.color.a *= branch.alpha;
        item.scale = scale;
        out.push_back(item);
    }
    for (const Transform* child : object.transform()->children())
        Visit(*child->gameObject(), branch, false, scale, out);
}

} // namespace

ScreenRect RectTransform::GetScreenRect() const { return gameObject() ? ScreenRectOf(*gameObject()) : ScreenRect{}; }

float CanvasScaler::ScaleFactor(int screenWidth, int screenHeight) const {
    // Written as negated comparisons so that a NaN resolution also falls back to 1.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) return 1.0f;
    // Blending the logarithms keeps the factor fair: a screen twice as wide and half as high, matched halfway,
    // scales by 1, not by 1.25.
    const float logWidth = std::log2(static_cast<float>(std::max(1, screenWidth)) / referenceResolution.x);
    // The floor of one pixel keeps the logarithm finite while the screen has no size.
    const float logHeight = std::log2(static_cast<float>(std::max(1, screenHeight)) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 540 x 960 reference, a 1080 x 1920 screen gives 2 at any match; 1080 x 960 matched at
    // 0.5 gives about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Canvas* CanvasOf(const GameObject& object) {
    for (const Transform* t = object.transform(); t; t = t->parent())
        if (Canvas* canvas = EnabledCanvasOn(*t->gameObject())) return canvas;
    return nullptr;
}

float CanvasScale(const Canvas& canvas) {
    const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
    if (!scaler || !canvas.gameObject()) return 1.0f;
    const InputSystem& input = InputSystem::Of(*canvas.gameObject()->world());
    const float factor = scaler->ScaleFactor(input.screenWidth(), input.screenHeight());
    // Callers divide the screen size by this, so zero, infinity and NaN must not get out; a NaN
    // match, for one, passes through the clamp above.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

ScreenRect ScreenRectOf(const GameObject& object) {
    const Canvas* canvas = nullptr;
    float scale = 1.0f;
    const ScreenRect units = UnitsRect(object, canvas, scale);
    return canvas ? ToPixels(units, scale) : ScreenRect{};
}

void CollectUiDrawItems(World& world, std::vector<UiDrawItem>& out) {
    // Cleared before the early return, so a world without an event system yields an empty list and
    // not the last frame's.
    out.clear();
    EventSystem* events = EventSystem::Find(world);
    if (!events) return;
    const Vector2 screen = ScreenSizeOf(world);
    for (const Canvas* canvas : events->SortedCanvases()) {
        const float scale = CanvasScale(*canvas);
        // Each canvas starts from a fresh branch, so groups above a nested canvas do not fade or
        // disable it; a group on its own object does.
        Visit(*canvas->gameObject(), Branch{{0.0f, 0.0f, screen.x / scale, screen.y / scale}}, true, scale, out);
    }
}

} // namespace engine
