// Small interface trees for the layout and event-system tests: a world with its input, canvases (with the
// game's 540x960 scaler or none) and rectangles placed under them, buttons that count their clicks.
#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"

namespace ui_test {

using namespace engine;

struct Layout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
};

inline Layout Centered(Vector2 position, Vector2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}
inline Layout Stretched() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}}; }

class UiScene {
public:
    World world;
    InputSystem& input = InputSystem::Of(world);
    ScriptedInput& script = input.scripted();

    GameObject* NewCanvas(const std::string& name, int sortingOrder = 0, bool withScaler = true) {
        GameObject* go = world.CreateGameObject(name);
        if (withScaler) go->AddComponent<CanvasScaler>(); // 540x960, matched halfway: the game's
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }
    GameObject* NewRect(GameObject* parent, const std::string& name, const Layout& layout) {
        GameObject* go = world.CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = layout.anchorMin;
        rt->anchorMax = layout.anchorMax;
        rt->pivot = layout.pivot;
        rt->anchoredPosition = layout.anchoredPosition;
        rt->sizeDelta = layout.sizeDelta;
        return go;
    }
    // An object with an Image and a Button whose clicks add to clicks.
    Button* NewButton(GameObject* parent, const std::string& name, const Layout& layout, int* clicks = nullptr) {
        GameObject* go = NewRect(parent, name, layout);
        go->AddComponent<Image>();
        auto* button = go->AddComponent<Button>();
        if (clicks) button->onClick.AddAnonymous([clicks] { ++*clicks; });
        return button;
    }
    // A full-screen image, as a panel background or an overlay.
    GameObject* NewCover(GameObject* parent, const std::string& name) {
        GameObject* go = NewRect(parent, name, Stretched());
        go->AddComponent<Image>();
        return go;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(1.0f / 60.0f);
    }
    // A tap at the point, carried through: down in one frame, up (and the click) in the next.
    void TapAt(Vector2 point) {
        script.Tap(point);
        Frames(2);
    }
};

} // namespace ui_test
