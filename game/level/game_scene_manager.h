// GameSceneManager: the game scene's singleton that chooses, loads and releases the levels.
//
// Levels come from the first list in order, then from two bags drawn at random, five ordinary levels and then one
// boss level, the next level drawn (or preloaded) while the current one plays. A level is a template loaded on
// demand through the asset loader, instantiated at the origin and released when left; at most the level in play
// and the next one are held. "WIN" advances (with the weapon damage decay), "LEVEL_RESTART" creates a level again,
// "LEVEL_BACK" puts a fresh copy of the same level in place; every ready instance raises the hub's
// OnLevelLoadAsync. A level that fails to read is tried again after growing delays; one whose content fails its
// check is passed over for the run, and a bad level list, or a bag with nothing playable left, stops the game. It also
// keeps the coins of the level (Cash) and the camera, camera rig and light references. When it wakes it registers as
// Instance, survives scene changes and sends the funnel step "03_game_scene_load". The first manager to wake wins; a
// later one destroys its own object. It reads Saves when it wakes, so the game scene must be loaded after start-up has
// run. Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/singleton.h"
#include "game/level/level.h"
#include "game/level/level_type.h"

namespace engine {
class AssetHandle;
class Camera;
class InstantiateOperation;
} // namespace engine

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

class CameraManager;
class LevelProgressBar;

class GameSceneManager : public engine::Behaviour {
public:
    // The registered manager, or null.
    static GameSceneManager* Instance();

    // Switches the level flow on (start-up, and the base screens when they close).
    void RunOn();
    // How many times RunOn ran.
    int RunOnCount() const { return _runOnCount; }
    void HideLevel();
    void ShowLevel();

    // The level in play, or null.
    Level* LoadLevel() const { return _loadLevel.Get(); }
    // The current level's type (Normal when there is none).
    Ostrevan::LevelType LevelType() const;
    engine::Camera* MainCamera() const { return _mainCamera.Get(); }
    Zentrik::CameraManager* CameraManager() const { return _cameraManager.Get(); }
    engine::GameObject* SceneLight() const { return _sceneLight.Get(); }
    // The level's kill progress bar while it is enabled, or null; the bar sets itself.
    Zentrik::LevelProgressBar* LevelProgressBar() const { return _levelProgressBar.Get(); }
    void SetLevelProgressBar(Zentrik::LevelProgressBar* bar);
    // Coins earned in the current level.
    float Cash() const { return _cash; }
    // Bullets and bullet holes alive, oldest first (filled by the projectiles).
    std::deque<engine::Ref<engine::GameObject>>& PoolBullet() { return _poolBullet; }
    std::deque<engine::Ref<engine::Transform>>& PoolDecale() { return _poolDecale; }

    // The bags' remaining positions and the pre-drawn position (tests and the debug tools).
    const std::vector<int>& PoolLevels() const { return _poolLevels; }
    const std::vector<int>& PoolLevelsBoss() const { return _poolLevelsBoss; }
    std::optional<int> PreDrawn() const { return _nLvl; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct LevelReflection;

    // Where a level being placed comes from: a first-list entry, a bag position, or a copy of the level in play.
    struct Placement {
        enum class Kind { First, Ordinary, Boss, Copy };
        Kind kind = Kind::First;
        int index = 0; // the first-list entry or the position in the bag
    };
    // A level instance on its way, with the asset it is made from.
    struct PendingInstance {
        std::shared_ptr<engine::InstantiateOperation> op;
        std::shared_ptr<engine::AssetHandle> handle;
        Placement placement;
    };

    void OnDidLevel();
    void LoadNextLevel();
    void RestartLevel();
    void BackLevel();
    void AddCash(const MyUtilites::EventData& data);
    void MoveSpawnPoint(const MyUtilites::EventData& data);
    void OnLevelCountChanged(int value);
    void OnPurchaseNoAdsChanged(int value);
    void OnFirstLevelLoad();

    void ReadLevelLists();
    bool ReadLevelsList(const engine::AssetRef& file, const char* field, bool needsEntries, LevelsList& out);
    void GenerateListLevels();
    void GenerateListLevelsBoss();
    void CreateLevel();
    void HandleSelectedLevelFirst();
    void HandleSelectedLevel();
    void PreDraw();
    // Draws a position of the bag (refilled when empty) into the pre-drawn slot; false, with the game stopped,
    // when every level of the bag has been passed over.
    bool DrawPosition(bool boss);
    // A level file that fails for good (its content, not its reading): logged once, taken out of the first list
    // and the bags, and a pre-drawn draw of it drawn again, so play goes on with the others.
    void PassOver(const std::string& path);
    void HandleInstancelevel(bool boss, int position);
    void PlayLoaded(std::shared_ptr<engine::AssetHandle> handle, Placement placement);
    void InstantiateLevel(std::shared_ptr<engine::AssetHandle> handle, Placement placement);
    void PrepareNextFirst(int entry);
    void Preload(const std::string& path, bool drawn);
    void OnSecondLoaded();
    void OnInstanceReady(PendingInstance done);
    void UnloadLevel();
    void RefreshBackLevel();
    void IncreaseLevel();
    void UpdateDamage();
    void UpdateLevelText();
    void ReleaseCurrentLevel();
    void ReleaseLevelObject(engine::GameObject* instance);
    void ReleaseSecond();
    void AbandonPendingPlay();
    std::shared_ptr<engine::AssetHandle> TakeEntry(const std::string& path);
    const std::string& EntryPath(const Placement& placement) const;
    Level* FindLevelInScene() const;
    bool LevelOnItsWay() const;
    void ScheduleCreateRetry(const std::string& path);
    void SchedulePreloadRetry(const std::string& path);
    void OnEndOfFrame();
    void RaiseLevelLoadAsync();

    static engine::SingletonSlot<GameSceneManager> _instance;

    int _runOnCount = 0;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<Zentrik::CameraManager> _cameraManager;
    engine::Ref<Zentrik::LevelProgressBar> _levelProgressBar;
    engine::Ref<engine::GameObject> _sceneLight;
    // Level list files: {"levels": ["levels/<name>.json", ...]}.
    engine::AssetRef firstListLevels;
    engine::AssetRef availableLevels;
    engine::AssetRef availableLevelsBoss;
    LevelsList _first, _ordinary, _boss;
    bool textModeNameTemplate = false;
    engine::Ref<engine::GameObject> levelText;
    engine::Ref<engine::GameObject> tapToNextButton;

    engine::Ref<Level> _loadLevel;
    std::shared_ptr<engine::AssetHandle> _assetReference;
    std::shared_ptr<engine::AssetHandle> _assetReferenceSecond;
    std::vector<int> _poolLevels;
    std::vector<int> _poolLevelsBoss;
    std::optional<int> _nLvl;
    float _cash = 0.0f;
    std::deque<engine::Ref<engine::GameObject>> _poolBullet;
    std::deque<engine::Ref<engine::Transform>> _poolDecale;

    bool _listsReady = false;     // both bag lists configured and every list file valid
    bool _hearsFirstLoad = false; // the first-load step is still subscribed to the hub
    int _hook = 0;
    std::shared_ptr<engine::AssetHandle> _pendingLoad; // the level to place, still loading
    Placement _pendingPlacement;
    std::optional<PendingInstance> _instantiation;
    std::vector<PendingInstance> _abandoned; // instances no longer wanted, released when they arrive
    std::string _secondPath;                 // the entry _assetReferenceSecond is (or is to be) loaded from
    bool _secondDrawn = false;               // the preload is the pre-drawn level of the bags
    bool _secondSettled = false;             // its load completion has been handled
    std::optional<double> _retryCreateAt;    // game time of the next attempt to create a level
    std::optional<double> _retryPreloadAt;   // game time of the next attempt to preload
    float _createDelaySeconds = 1.0f;
    float _preloadDelaySeconds = 1.0f;
    std::vector<engine::Ref<engine::GameObject>> _released; // level instances waiting for their destruction
    std::set<std::string> _passedOver;                      // level files that cannot be played
    int _firstEntry = -1;                                   // the first-list entry last placed
};

} // namespace Zentrik
