// GameManager: the current level's name, type name and origin for the analytics, the weapon catalogue Skins read
// by the offers, and the connectivity check.
//
// While it is the registered manager it is the analytics' level source (AnalyticsAdapter::SetLevelSource).
// The scene manager calls GetLevelName after each instantiation and sets IsRandom. At the first "LEVEL_DID_LOAD"
// of an installation it sends "First Scene Loaded" once (player value FirstSceneLoaded). One per scene: a second
// one destroys its own object. Does not survive scene loads. Main thread only.
#pragma once

#include <string>
#include <utility>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/singleton.h"
#include "game/store/store_page_settings.h"

namespace Zentrik {

class Level;

class GameManager : public engine::Behaviour {
public:
    static constexpr const char* ANALYTICS_EVENT_START = "First Scene Loaded";

    // The registered manager, or null.
    static GameManager* Instance();

    // The level came from the random bags.
    bool IsRandom = false;
    // The level's name up to its first "(" ("" without a level).
    std::string LevelName;
    // "Normal", "Bonus" or "Boss".
    std::string LevelType;

    // The weapon catalogue read from _skins when the manager wakes (empty without one; a file that does not load
    // stops the run).
    const Modules::Store::StorePageSettings& Skins() const { return _catalogue; }
    void SetSkins(engine::AssetRef file) { _skins = std::move(file); }

    // Remembers the level's name and type name.
    void GetLevelName(const Level* level);
    // The latest connectivity check; never waits for the network (a fresh check is asked in the background).
    bool IsCheckInternetConnectionHttpRequest() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct LevelReflection;
    void OnLevelDidLoad();

    static engine::SingletonSlot<GameManager> _instance;

    engine::AssetRef _skins;
    Modules::Store::StorePageSettings _catalogue;
};

// A level object's name up to its first "(" (the whole name when it has none).
std::string LevelNameOf(const std::string& objectName);
// A level object's name without the 7-character suffix every created copy carries ("(Clone)"), as the labels and
// the timer show it; a shorter name is kept whole.
std::string WithoutCopySuffix(const std::string& objectName);

} // namespace Zentrik
