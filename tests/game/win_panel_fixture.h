// The shipped win panels of the loading scene over the hub: the level in play paid 12.9 coins, the player had 100
// coins and 5 hammers; the panels' objects are found by path, frames are 1/60 s.
#pragma once

#include <string>

#include "engine/assets/registry.h"
#include "engine/ui/ui.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/game_scene_manager.h"
#include "tests/game/hub_fixture.h"
#include "tests/game/loading_canvas.h"

namespace zentrik_test {

// Each test gets a freshly built canvas and the same starting saves. Panels are addressed by
// number and object path, so tests depend on the layout and not on pointers kept across openings.
class WinPanelFixture : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        canvas = MakeLoadingCanvas(registry, *world);
        ASSERT_TRUE(canvas);
        world->CreateGameObject("GameSceneManager")->AddComponent<Zentrik::GameSceneManager>();
        // The fraction matters: a payout of 12 shows that the cash is cut, as rounding would give
        // 13.
        MyUtilites::EventManager::EmitEvent(MyUtilites::EventNames::CASH_ADD, 12.9f);
        // Stored after the cash event, so the balances start at exactly 100 and 5 whatever the
        // event led to.
        Modules::Saves::Saves::SoftCurrency().SetValue(100);
        Modules::Saves::Saves::Hammer().SetValue(5);
    }

    engine::GameObject* Find(int panelId, const std::string& path) const {
        return FindUnderPanel(canvas, panelId, path);
    }
    engine::Button* ButtonOf(int panelId, const std::string& path) const {
        engine::GameObject* object = Find(panelId, path);
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }
    // The marker keeps a missing object or text apart from an empty label and makes a failed
    // comparison readable.
    std::string TextOf(int panelId, const std::string& path) const {
        engine::GameObject* object = Find(panelId, path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // False for a missing object as well as for one switched off, be it by itself or through a
    // parent.
    bool Shown(int panelId, const std::string& path) const {
        engine::GameObject* object = Find(panelId, path);
        return object && object->activeInHierarchy();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->Step(1.0f / 60.0f);
    }

    engine::Registry registry;
    engine::GameObject* canvas = nullptr;
};

} // namespace zentrik_test
