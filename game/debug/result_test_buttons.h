// Test buttons of development builds that raise a level result at once: WinLevelButton wins the level (an
// ordinary win, or a bonus one with _bonus set), LoseLevelButton loses it as when an enemy reached the player.
// Each binds the engine::Button on its own object and raises the result through the hub's one road, so a level
// that already has its result ignores them. Release builds have neither: the classes are compiled out (so no
// release scene can hold them, and none needs hiding). Main thread only.
#pragma once

#if ZENTRIK_DEVELOPMENT

#include "game/meta/lose_panels.h"

namespace Ostrevan {

class WinLevelButton : public OwnButtonHandler {
public:
    void OnClick();
    void OnBonusClick();

protected:
    void ClickHandler() override;

private:
    friend struct DebugReflection;
    bool _bonus = false;
};

class LoseLevelButton : public OwnButtonHandler {
public:
    void OnClick();

protected:
    void ClickHandler() override { OnClick(); }
};

} // namespace Ostrevan

#endif
