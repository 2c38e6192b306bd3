// The two debug widgets of the touch controller: ChangeTypeController, a button that flips the stored control type
// (the raw key "IS_SHHOTING_CONTROLL", 0 or 1) and announces it as "SET_CONTROLL_PLAYER", and TypeGamePlay, a label
// naming the controller the "TYPE_CONTROLLER" player value selects. Development builds register them; nothing in
// the game reads what they show or announce. Main thread only.
#pragma once

#include <array>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/core/button_bases.h"

namespace engine {
class Text;
}

namespace Zentrik {

class ChangeTypeController : public MyUtilites::BaseButton {
public:
    static constexpr const char* IS_SHHOTING_CONTROLL = "IS_SHHOTING_CONTROLL";
    static constexpr const char* CONTROLLER_ = "TYPE CONTROLLER";

    // The stored control type; a missing key is written as 0 (no flush of its own) and read as 0.
    static int GetSaveTypeControll();

    // Announces the stored type and shows it ("TYPE CONTROLLER" followed by the digit).
    void Init();
    // Flips the stored type between 0 and 1, then announces and shows it.
    void OnClick();

    void Start() override;
    void OnDestroy() override;

private:
    void Show(int type);

    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Button> _bound;
};

class TypeGamePlay : public engine::Behaviour {
public:
    static constexpr std::array<const char*, 2> TYPE_GAMEPLAY = {"main controller", "support controller"};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();

    engine::Ref<engine::Text> _text;
};

} // namespace Zentrik
