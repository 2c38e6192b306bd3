/*
 * Keeps the name, type name and origin of the current level and lends them to the analytics
 * through a callback that reads the fields at the moment it is called. Waking claims the single
 * slot, loads the weapon catalogue and registers that callback; destruction takes it back.
 * Listening for a loaded level starts on enabling and ends at the first such event.
 */
#include "game/level/game_manager.h"

#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/data_game.h"
#include "game/level/level.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

const char* LevelTypeName(Ostrevan::LevelType type) {
    switch (type) {
        case Ostrevan::LevelType::Normal:
            return "Normal";
        case Ostrevan::LevelType::Bonus:
            return "Bonus";
        case Ostrevan::LevelType::Boss:
            return "Boss";
    }
    return "";
}

} // namespace

engine::SingletonSlot<GameManager> GameManager::_instance;

GameManager* GameManager::Instance() { return _instance.Get(); }

// Without a bracket find gives npos and substr returns the whole name, so "Level 12(Clone)" and
// "Level 12" both give "Level 12".
std::string LevelNameOf(const std::string& objectName) { return objectName.substr(0, objectName.find('(')); }

std::string WithoutCopySuffix(const std::string& objectName) {
    constexpr size_t kCopySuffixLength = 7;
    // The last seven characters are cut without being looked at: "Level 12(Clone)" has 15 and
    // leaves "Level 12", and a name of exactly seven leaves an empty string.
    return objectName.size() < kCopySuffixLength ? objectName
                                                 : objectName.substr(0, objectName.size() - kCopySuffixLength);
}

void GameManager::GetLevelName(const Level* level) {
    if (!level) {
        LevelName.clear();
        LevelType = LevelTypeName(Ostrevan::LevelType::Normal);
        return;
    }
    LevelName = LevelNameOf(level->gameObject()->name());
    LevelType = LevelTypeName(level->LevelType());
}

bool GameManager::IsCheckInternetConnectionHttpRequest() const { return Ostrevan::AnalyticsAdapter::IsOnline(); }

void GameManager::Awake() {
    if (!_instance.Claim(this, engine::Duplicate::DestroyNow)) return;
    Ostrevan::LoadCatalogueOrStop(_skins, "GameManager on '" + gameObject()->name() + "': _skins", _catalogue);
    // The lambda holds a bare this, so OnDestroy has to clear the source before the object goes.
    Ostrevan::AnalyticsAdapter::SetLevelSource(this, [this] {
        return Ostrevan::AnalyticsLevelInfo{LevelName, LevelType, IsRandom};
    });
}

void GameManager::OnDestroy() { Ostrevan::AnalyticsAdapter::ClearLevelSource(this); }

void GameManager::OnEnable() {
    if (_instance.Get() != this) return;
    EventManager::StartListening(EventNames::LEVEL_DID_LOAD, this, &GameManager::OnLevelDidLoad);
}

void GameManager::OnDisable() {
    EventManager::StopListening(EventNames::LEVEL_DID_LOAD, this, &GameManager::OnLevelDidLoad);
}

void GameManager::OnLevelDidLoad() {
    EventManager::StopListening(EventNames::LEVEL_DID_LOAD, this, &GameManager::OnLevelDidLoad);
    // The saved flag keeps the event to one per installation; the unsubscription alone would not,
    // since enabling again listens again.
    if (Saves::FirstSceneLoaded().Value() != 0) return;
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().LogEvent(ANALYTICS_EVENT_START);
    Saves::FirstSceneLoaded().SetValue(1);
}

} // namespace Zentrik
