// ToggleShowUI: a button that hides and shows the interface graphics (for clean screen captures). Its state is
// the stored "SHOW_UI" (1 shown, anything else hidden; 1 is stored on a fresh installation, without a flush of its
// own). Shown, the images have the colours they had at start, the labels are enabled and the objects active;
// hidden, the images are fully transparent black, the labels disabled and the objects inactive. Every apply
// emits "TOGGLE_SHOW_UI" with shown as a bool. A click turns 1 into 0 and anything else into 1.
// Main thread only.
#pragma once

#include <vector>

#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/core/button_bases.h"
#include "game/core/pref_keys.h"

namespace engine {
class Registry;
}

namespace MyUtilites {

class ToggleShowUI : public BaseButton {
public:
    static constexpr const char* TOGGLE_SHOW_UI = "TOGGLE_SHOW_UI";
    static constexpr const char* KEY = Modules::Saves::PrefKeys::ShowUi;

    void Start() override;
    void OnDestroy() override;

    // 1 when shown.
    int state() const { return _state; }
    // What a click of the button does.
    void Toggle();

private:
    friend struct ToggleShowUIReflection;
    void Apply();

    std::vector<engine::Ref<engine::Image>> _images;
    std::vector<engine::Ref<engine::Text>> _texts;
    std::vector<engine::Ref<engine::GameObject>> _objects;
    int _state = 1;
    std::vector<engine::Color> _colorsImage;
    engine::Ref<engine::Button> _bound;
};

void RegisterToggleShowUITypes(engine::Registry& registry);

} // namespace MyUtilites
