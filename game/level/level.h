// Level: the root component of every level template (tagged "LEVEL"), and LevelsList, a configured list of levels.
//
// A level emits "LEVEL_DID_LOAD" with itself when it starts. When it wakes, and on every "UPDATE_CONSTANTS",
// collisions between two "ENEMY" objects are ignored unless the player value EnemyCollision is set. A bonus level
// is played with the catalogue weapon number 10: while enabled it selects that weapon and restores the player's
// own choice on "DEFEATE", "WIN" and when disabled. Lives with its level instance. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "game/level/level_type.h"

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class Level : public engine::Behaviour {
public:
    Ostrevan::LevelType LevelType() const { return _typeLevel; }
    void SetLevelType(Ostrevan::LevelType type) { _typeLevel = type; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend struct LevelReflection;

    void OnUpdateConstants();
    void RestoreWeapon();

    Ostrevan::LevelType _typeLevel = Ostrevan::LevelType::Normal;
    std::string _idWeapon;
    bool _weaponSwapped = false;
};

// The ordered level templates of one list (the first list, the ordinary bag's source, the boss bag's source).
struct LevelsList {
    std::vector<engine::TemplateRef> levels;
};

} // namespace Zentrik
