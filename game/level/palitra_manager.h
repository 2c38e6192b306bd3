// PalitraManager: gives every level a palette (palitra.h) as it starts, and the renderers and enemies of the level
// their palette's colours and skins.
//
// It reads its palettes when it wakes: _allPalitra, the ordinary palettes, and _palitraBonus, the palette of bonus
// levels (may be empty). A palette file that cannot be used, or an empty _allPalitra, is one error naming the file
// and field, and then no palette is used at all (the levels keep their own colours). On "LEVEL_DID_LOAD" it draws
// the level's palette without repeating one until every ordinary palette was used (then a new cycle starts with all
// of them; the cycle lives in memory only); a bonus level takes the bonus palette without touching the cycle, or
// draws like any level when there is none. The palette then sets every registered Coloring's materials (see
// coloring.h), and, unless its fog is black, the scene's fog colour, the sky material's "_MainTex" and the main
// camera's background. On "DID_INIT_ENEMY" an enemy's first ColoringMesh takes the current palette's skin; an enemy
// set up before the first palette keeps its template's. Colorings register themselves while enabled
// ("COLORING_OBJ_ONENABLE" / "COLORING_OBJ_DISABLE"), held weakly.
// Lifetime: one for the run, in the game scene before any level; a second one destroys its own object at once.
// Main thread only. Never apply a palette outside "LEVEL_DID_LOAD" but through ApplayPalitra.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/render/camera.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/singleton.h"
#include "game/level/palitra.h"

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class Coloring;
class Level;

class PalitraManager : public engine::Behaviour {
public:
    // The run's manager, or null.
    static PalitraManager* Instance() { return _instance.Get(); }

    // Draws the palette of level (null counts as an ordinary level) and applies it.
    void ApplayPalitra(Level* level);
    // Gives enemy's first ColoringMesh the current palette's skin of its kind.
    void OnInitColoringEnemy(engine::GameObject* enemy);

    // Replaces the palettes (tests, tools): the ordinary ones and the bonus one (may be null); the cycle restarts.
    // Given before the manager wakes, they stand in for the configured files.
    void SetPalitras(std::vector<std::shared_ptr<const Palitra>> all, std::shared_ptr<const Palitra> bonus);
    // The palette applied last; null before the first.
    const Palitra* CurrentPalitra() const { return _palitra.get(); }
    // Ordinary palettes not used yet in this cycle.
    int AvailableCount() const { return static_cast<int>(_availablePalitras.size()); }
    // Registered colorings (one entry per enable), the gone ones left out.
    int ColoringCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct LevelReflection;

    void OnLevelDidLoad(const MyUtilites::EventData& data);
    void OnDidInitEnemy(const MyUtilites::EventData& data);
    void OnAddColoring(const MyUtilites::EventData& data);
    void OnRemoteColoring(const MyUtilites::EventData& data);
    void LoadPalitras();

    static engine::SingletonSlot<PalitraManager> _instance;

    engine::AssetRef _palitraBonus;
    std::vector<engine::AssetRef> _allPalitra;
    std::vector<std::shared_ptr<const Palitra>> _all;
    std::shared_ptr<const Palitra> _bonus;
    std::vector<std::shared_ptr<const Palitra>> _availablePalitras;
    std::shared_ptr<const Palitra> _palitra;
    std::vector<engine::Ref<Coloring>> _colorings;
    engine::Ref<engine::Camera> _mainCamera;
    bool _claimed = false;
};

} // namespace Zentrik
