/*
 * Chooses, loads, builds and replaces the levels, one in play at a time with the next one
 * preloaded. The count of won levels walks through the first list; after that, levels are drawn at
 * random from an ordinary and a boss bag. The bus events and RunOn start a choice, and the
 * end-of-frame hook carries it on from finished load to finished instance, then raises
 * OnLevelLoadAsync. A passing load failure is retried with growing delays, while a level that can
 * never be played is passed over. The lists must be read and the asset loader present before a
 * level is created.
 */
#include "game/level/game_scene_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_loader.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"
#include "game/core/console.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/camera_manager.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/level/game_manager.h"
#include "game/level/level_progress_bar.h"
#include "game/services/advertising_adapter.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"
#include "game/store/store_weapon_prefs.h"
#include "platform/services/analytics.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;
using MyUtilites::EventData;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

// The raw preference that cycles over the ordinary list (shown by the bare-scene label).
constexpr const char* kLevelKey = "LEVEL";
// Every won level lowers each stored weapon damage by this factor, down to the floor.
constexpr float kDamageDecay = 0.98f;
// Ordinary draws between two boss draws.
constexpr int kOrdinaryDrawsPerBoss = 5;
// Failed loads are tried again after 1, 2, 4 ... seconds, never more than this.
constexpr float kMaxRetryDelaySeconds = 30.0f;
// After the asset loader's end-of-frame hook (10), so loads and instances it finished this frame are seen at once
// and a ready level is reported before its components start.
constexpr int kHookOrder = 20;

} // namespace

engine::SingletonSlot<GameSceneManager> GameSceneManager::_instance;

GameSceneManager* GameSceneManager::Instance() { return _instance.Get(); }

// Reports Normal while no level is in play, for instance between an unload and the arrival of the
// next instance.
Ostrevan::LevelType GameSceneManager::LevelType() const {
    const Level* level = _loadLevel.Get();
    return level ? level->LevelType() : Ostrevan::LevelType::Normal;
}

// ---- lifecycle ----

void GameSceneManager::Awake() {
    // A duplicate leaves here without hook, lists or subscriptions; OnEnable, OnDisable and Start
    // repeat the check because they can still run on it.
    if (!_instance.Claim(this, engine::Duplicate::DestroyNow)) return;
    // The first child stays hidden until RunOn switches it on again.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    _cash = 0.0f;
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().TechnicalEvent("03_game_scene_load",
                                                                       Saves::GameFirstStart().Value() == 0);
    platform::Analytics().Flush();
    // The flag records that the subscription was really made, so OnDestroy removes it just when it
    // is still there: not without a hub, and not after the first level load has already removed
    // it.
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) {
        hub->OnLevelLoadAsync.Add(this, &GameSceneManager::OnFirstLevelLoad);
        _hearsFirstLoad = true;
    }
    world()->DontDestroyOnLoad(gameObject());
    ReadLevelLists();
    // The hook captures a weak reference, so a call that comes after the manager is gone does
    // nothing.
    _hook = world()->AddHook(
        engine::FramePhase::EndOfFrame,
        [self = engine::Ref<GameSceneManager>(this)] {
            if (GameSceneManager* manager = self.Get()) manager->OnEndOfFrame();
        },
        kHookOrder);
}

void GameSceneManager::OnEnable() {
    if (_instance.Get() != this) return;
    Saves::LevelComplete().OnChanged.Add(this, &GameSceneManager::OnLevelCountChanged);
    Saves::LevelCompleteOther().OnChanged.Add(this, &GameSceneManager::OnLevelCountChanged);
    Saves::PurchaseNoAds().OnChanged.Add(this, &GameSceneManager::OnPurchaseNoAdsChanged);
    EventManager::StartListening(EventNames::LEVEL_DID_LOAD, this, &GameSceneManager::OnDidLevel);
    EventManager::StartListening(EventNames::WIN, this, &GameSceneManager::LoadNextLevel);
    EventManager::StartListening(EventNames::LEVEL_RESTART, this, &GameSceneManager::RestartLevel);
    EventManager::StartListening(EventNames::LEVEL_BACK, this, &GameSceneManager::BackLevel);
    EventManager::StartListening(EventNames::CASH_ADD, this, &GameSceneManager::AddCash);
    EventManager::StartListening(EventNames::UPDATE_TEXT_CURRENT_SPAWN_POINT, this, &GameSceneManager::MoveSpawnPoint);
}

void GameSceneManager::OnDisable() {
    if (_instance.Get() != this) return;
    Saves::LevelComplete().OnChanged.Remove(this, &GameSceneManager::OnLevelCountChanged);
    Saves::LevelCompleteOther().OnChanged.Remove(this, &GameSceneManager::OnLevelCountChanged);
    Saves::PurchaseNoAds().OnChanged.Remove(this, &GameSceneManager::OnPurchaseNoAdsChanged);
    EventManager::StopListening(EventNames::LEVEL_DID_LOAD, this, &GameSceneManager::OnDidLevel);
    EventManager::StopListening(EventNames::WIN, this, &GameSceneManager::LoadNextLevel);
    EventManager::StopListening(EventNames::LEVEL_RESTART, this, &GameSceneManager::RestartLevel);
    EventManager::StopListening(EventNames::LEVEL_BACK, this, &GameSceneManager::BackLevel);
    EventManager::StopListening(EventNames::CASH_ADD, this, &GameSceneManager::AddCash);
    EventManager::StopListening(EventNames::UPDATE_TEXT_CURRENT_SPAWN_POINT, this, &GameSceneManager::MoveSpawnPoint);
}

void GameSceneManager::Start() {
    if (_instance.Get() != this) return;
    // The bags hold positions in the lists that Awake read, so they can be filled only after
    // ReadLevelLists.
    GenerateListLevels();
    GenerateListLevelsBoss();
    if (!engine::Application::kDevelopmentBuild && levelText) levelText->SetActive(false);
}

void GameSceneManager::OnDestroy() {
    if (_hook) world()->RemoveHook(_hook);
    _hook = 0;
    if (_hearsFirstLoad)
        if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
            hub->OnLevelLoadAsync.Remove(this, &GameSceneManager::OnFirstLevelLoad);
    _hearsFirstLoad = false;
    engine::AssetLoader* loader = engine::AssetLoader::Instance();
    if (!loader) return;
    for (auto& pending : _abandoned) loader->Release(pending.handle);
    if (_instantiation) loader->Release(_instantiation->handle);
    loader->Release(_pendingLoad);
    loader->Release(_assetReference);
    loader->Release(_assetReferenceSecond);
}

// ---- what the rest of the game calls ----

void GameSceneManager::RunOn() {
    ++_runOnCount;
    Ostrevan::Console::Print("RunOn");
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    Level* level = _loadLevel.Get();
    // A level placed in the scene by hand is adopted here instead of being replaced; RestartLevel
    // runs only when neither a remembered nor a tagged active level exists.
    if (!level) level = FindLevelInScene();
    if (!level) {
        RestartLevel();
        return;
    }
    _loadLevel = level;
    if (tapToNextButton) tapToNextButton->SetActive(false);
}

void GameSceneManager::HideLevel() {
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    if (Level* level = _loadLevel.Get()) level->gameObject()->SetActive(false);
}

void GameSceneManager::ShowLevel() {
    if (Level* level = _loadLevel.Get()) level->gameObject()->SetActive(true);
}

// ---- listeners ----

void GameSceneManager::SetLevelProgressBar(Zentrik::LevelProgressBar* bar) { _levelProgressBar = bar; }

void GameSceneManager::OnDidLevel() {
    if (Zentrik::LevelProgressBar* bar = _levelProgressBar.Get()) bar->CleareData();
}

void GameSceneManager::LoadNextLevel() {
    // The damage is lowered and the counter moved before the new choice. UnloadLevel has to come
    // before CreateLevel: a drawn level starts by itself after its preload only while no level is
    // in play.
    IncreaseLevel();
    UnloadLevel();
    CreateLevel();
    UpdateLevelText();
    EventManager::EmitEvent(EventNames::LEVEL_NEXT);
}

void GameSceneManager::RestartLevel() {
    // Unlike LoadNextLevel, this leaves the "LEVEL" counter and the weapon damage alone. In the
    // first list the choice depends on the won levels, so an unchanged count gives the same entry
    // again.
    UnloadLevel();
    CreateLevel();
    UpdateLevelText();
}

void GameSceneManager::BackLevel() {
    RefreshBackLevel();
    UpdateLevelText();
}

// Integers and floats are both accepted; data of another type adds nothing. The sum goes back to
// zero whenever the level is unloaded or rebuilt.
void GameSceneManager::AddCash(const EventData& data) {
    if (data.IsFloat())
        _cash += data.AsFloat();
    else if (data.IsInt())
        _cash += static_cast<float>(data.AsInt());
}

void GameSceneManager::MoveSpawnPoint(const EventData& data) {
    const Level* level = _loadLevel.Get();
    engine::Text* label = levelText ? levelText->GetComponent<engine::Text>() : nullptr;
    // The label changes only when it exists, a level is in play and the event carries an integer:
    // level "Level 4(Clone)" with 2 shows "Level 4   2".
    if (!label || !level || !data.IsInt()) return;
    label->text = WithoutCopySuffix(level->gameObject()->name()) + "   " + std::to_string(data.AsInt());
}

// Either count changing means another level, so the mark that something was built in the current
// one is cleared; the new count itself does not matter.
void GameSceneManager::OnLevelCountChanged(int) { Saves::DidBuildInCurrentLeve().SetValue(0); }

void GameSceneManager::OnPurchaseNoAdsChanged(int value) {
    if (value == 1) Ostrevan::GameSystem::Instance().AdvertisingAdapter().DestroyBanner();
}

void GameSceneManager::OnFirstLevelLoad() {
    // The listener removes itself, so later levels do not send the event again. Removing during
    // the raise is allowed because the hub fixes its subscriber list when a raise starts.
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
        hub->OnLevelLoadAsync.Remove(this, &GameSceneManager::OnFirstLevelLoad);
    _hearsFirstLoad = false;
    // Read before the flag is written below; the other way round the very first start would be
    // reported as a repeated one.
    const bool firstStart = Saves::GameFirstStart().Value() == 0;
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().TechnicalEvent("04_load_level", firstStart);
    if (firstStart) Saves::GameFirstStart().SetValue(1);
    platform::Analytics().Flush();
}

// ---- the level lists and the bags ----

void GameSceneManager::ReadLevelLists() {
    _listsReady = false;
    // Without the ordinary or the boss file the manager stays idle: _listsReady remains false and
    // CreateLevel returns before choosing. The first list may be missing, and then play begins
    // with the random draws.
    if (availableLevels.empty() || availableLevelsBoss.empty()) return;
    if (!engine::AssetLoader::Instance()) {
        engine::Debug::LogError(
            "GameSceneManager: there is no asset loader to read the level lists; no level is created");
        return;
    }
    bool ok = ReadLevelsList(firstListLevels, "firstListLevels", false, _first);
    // The read stands on the left of && so that it runs even after an earlier list failed.
    ok = ReadLevelsList(availableLevels, "availableLevels", true, _ordinary) && ok;
    ok = ReadLevelsList(availableLevelsBoss, "availableLevelsBoss", true, _boss) && ok;
    _listsReady = ok;
}

// Fills out with the checked template paths and returns false after stopping the application on a
// bad file. An unset file is accepted as an empty list, also when entries are needed, because the
// caller has already ruled that case out for the two bags.
bool GameSceneManager::ReadLevelsList(const engine::AssetRef& file, const char* field, bool needsEntries,
                                      LevelsList& out) {
    out.levels.clear();
    if (file.empty()) return true;
    const engine::AssetLoader& loader = *engine::AssetLoader::Instance();
    std::string error;
    auto json = loader.LoadNow(file.path, &error);
    // The game has nothing to play without its lists: a bad one stops it, naming the file and the entry.
    if (!json) {
        engine::Application::Stop(std::string("GameSceneManager: ") + field + ": " + error + "; no level is created");
        return false;
    }
    const std::string fileName = engine::AssetFileName(loader.assetsRoot(), file.path);
    // Clearing the output means that a list which fails at its fourth entry does not leave three
    // usable ones behind. The place is written as a path into the JSON, so that fourth entry is
    // "/levels/3".
    auto fail = [&](const std::string& where, const std::string& why) {
        engine::Application::Stop(fileName + ": " + where + ": " + why + "; no level is created");
        out.levels.clear();
        return false;
    };
    if (!json->is_object() || !json->contains("levels") || !(*json)["levels"].is_array())
        return fail("/levels", "expected an array of level template paths");
    const nlohmann::json& levels = (*json)["levels"];
    if (needsEntries && levels.empty()) return fail("/levels", "the list is empty");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string where = "/levels/" + std::to_string(i);
        if (!levels[i].is_string()) return fail(where, "expected a level template path");
        const std::string path = levels[i].get<std::string>();
        // CheckAssetPath answers with the reason for a refusal, so an empty answer lets the path
        // through to the existence test.
        if (std::string why = engine::CheckAssetPath(path); !why.empty())
            return fail(where, "'" + path + "' is refused: " + why);
        // The overload with an error code does not throw; a file that cannot be examined is
        // treated as missing.
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(engine::AssetFileName(loader.assetsRoot(), path), ignored))
            return fail(where, "'" + path + "' does not exist");
        out.levels.push_back(engine::TemplateRef{path});
    }
    return true;
}

// The bag receives positions in _ordinary, not paths. With five levels of which number 2 was
// passed over it becomes 0, 1, 3, 4.
void GameSceneManager::GenerateListLevels() {
    _poolLevels.clear();
    for (int i = 0; i < static_cast<int>(_ordinary.levels.size()); ++i)
        if (!_passedOver.count(_ordinary.levels[static_cast<size_t>(i)].path)) _poolLevels.push_back(i);
}

void GameSceneManager::GenerateListLevelsBoss() {
    _poolLevelsBoss.clear();
    for (int i = 0; i < static_cast<int>(_boss.levels.size()); ++i)
        if (!_passedOver.count(_boss.levels[static_cast<size_t>(i)].path)) _poolLevelsBoss.push_back(i);
}

// Sets _nLvl to a position inside the bag, not to a list index. An empty bag is refilled first, so
// levels repeat only after the whole bag was played. If it is still empty, everything in it was
// passed over: the application is stopped, _nLvl is empty and the caller must not go on to
// EntryPath.
bool GameSceneManager::DrawPosition(bool boss) {
    std::vector<int>& bag = boss ? _poolLevelsBoss : _poolLevels;
    if (bag.empty()) boss ? GenerateListLevelsBoss() : GenerateListLevels();
    if (bag.empty()) {
        _nLvl.reset();
        engine::Application::Stop(std::string("GameSceneManager: every ") + (boss ? "boss" : "ordinary") +
                                  " level was passed over; nothing is left to play");
        return false;
    }
    _nLvl = engine::Random::Range(0, static_cast<int>(bag.size()));
    return true;
}

// Bars a path from the rest of the run and repairs what refers to it. The first list loses the
// entry itself, so the following one moves into its place. The ordinary and boss lists keep
// theirs, because the bags store indexes into them; only the bags shrink. Callers pass their own
// copy of the path, as a reference into the first list or to _secondPath would not survive the
// erasing or clearing.
void GameSceneManager::PassOver(const std::string& path) {
    if (!_passedOver.insert(path).second) return;
    engine::Debug::LogWarning("GameSceneManager: level '" + path +
                              "' cannot be played (the error above says why); it is passed over for this run");
    std::erase_if(_first.levels, [&](const engine::TemplateRef& entry) { return entry.path == path; });
    // The pre-drawn position belongs to the boss bag when the draw counter is back at 0.
    const bool drawnBoss = Saves::StackUsualLevelCompleted().Value() == 0;
    bool redraw = false;
    auto drop = [&](std::vector<int>& bag, const LevelsList& list, bool boss) {
        const bool holdsDrawn = _nLvl && drawnBoss == boss && *_nLvl >= 0 && *_nLvl < static_cast<int>(bag.size());
        // The drawn list index is remembered because erasing shifts positions. With bag 2, 5, 7
        // and _nLvl 2 the drawn level is 7; after 2 is dropped the bag is 5, 7 and _nLvl must
        // become 1. If 7 itself is dropped, the draw is lost and has to be made again.
        const int drawn = holdsDrawn ? bag[static_cast<size_t>(*_nLvl)] : -1;
        std::erase_if(bag, [&](int i) { return list.levels[static_cast<size_t>(i)].path == path; });
        if (!holdsDrawn) return;
        const auto it = std::find(bag.begin(), bag.end(), drawn);
        if (it == bag.end()) {
            _nLvl.reset();
            redraw = true;
        } else {
            _nLvl = static_cast<int>(it - bag.begin());
        }
    };
    drop(_poolLevels, _ordinary, false);
    drop(_poolLevelsBoss, _boss, true);
    // Drawn again without counting a draw: the counter already counted this one.
    if (redraw && DrawPosition(drawnBoss))
        Preload(EntryPath({drawnBoss ? Placement::Kind::Boss : Placement::Kind::Ordinary, *_nLvl}), true);
}

// ---- level choice ----

void GameSceneManager::CreateLevel() {
    if (tapToNextButton) tapToNextButton->SetActive(false);
    // A tagged active level becomes the current one before the choice. The first list then
    // releases it before loading its entry, while a bag level leaves it in play until the new
    // asset has arrived.
    if (Level* found = FindLevelInScene()) _loadLevel = found;
    if (!_listsReady) return;
    if (!engine::AssetLoader::Instance()) {
        engine::Debug::LogError("GameSceneManager: there is no asset loader; no level is created");
        return;
    }
    // Whatever was on its way is superseded by this choice; it is released when it arrives.
    AbandonPendingPlay();
    if (Saves::WasFullLevelCicle().Value() == 1)
        HandleSelectedLevel();
    else
        HandleSelectedLevelFirst();
}

void GameSceneManager::HandleSelectedLevelFirst() {
    // The debug tools can set the counters below zero; the first entry is the nearest sensible one.
    const long long won = static_cast<long long>(Saves::LevelComplete().Value()) + Saves::LevelCompleteOther().Value();
    // The number of won levels is the index of the entry to play: with 30 entries, 12 wins give
    // entry 12, the thirteenth, and 30 wins switch to the random draws for good.
    const long long n = std::max<long long>(won, 0);
    if (n >= static_cast<long long>(_first.levels.size())) {
        Saves::WasFullLevelCicle().SetValue(1);
        HandleSelectedLevel();
        return;
    }
    ReleaseCurrentLevel();
    const Placement placement{Placement::Kind::First, static_cast<int>(n)};
    auto handle = TakeEntry(EntryPath(placement));
    // A finished preload is played in this same call. Otherwise the handle waits in _pendingLoad,
    // together with its placement, for the end-of-frame hook.
    if (handle->isDone()) {
        PlayLoaded(std::move(handle), placement);
        return;
    }
    _pendingLoad = std::move(handle);
    _pendingPlacement = placement;
}

void GameSceneManager::HandleSelectedLevel() {
    // Without a draw there is no path to play yet. PreDraw starts the load, and OnSecondLoaded
    // builds the level when it arrives, provided that no level is in play or on its way by then.
    if (!_nLvl) {
        PreDraw();
        return;
    }
    // An ordinary draw leaves the counter between 1 and 5, a boss draw at 0.
    HandleInstancelevel(Saves::StackUsualLevelCompleted().Value() == 0, *_nLvl);
}

// Draws the level after the current one and starts loading it. The counter goes 0, 1, 2, 3, 4, 5
// over five ordinary draws; at 5 the boss bag is used and the counter returns to 0. It changes
// only after a successful draw, and from then on its being 0 tells the other methods that _nLvl
// belongs to the boss bag.
void GameSceneManager::PreDraw() {
    Modules::Saves::PrefsInt& stack = Saves::StackUsualLevelCompleted();
    const bool boss = stack.Value() >= kOrdinaryDrawsPerBoss;
    if (!DrawPosition(boss)) return;
    if (boss)
        stack.SetValue(0);
    else
        stack.Add(1);
    Preload(EntryPath({boss ? Placement::Kind::Boss : Placement::Kind::Ordinary, *_nLvl}), true);
    if (GameManager* manager = GameManager::Instance()) manager->IsRandom = true;
}

void GameSceneManager::HandleInstancelevel(bool boss, int position) {
    const std::vector<int>& bag = boss ? _poolLevelsBoss : _poolLevels;
    if (position < 0 || position >= static_cast<int>(bag.size())) {
        engine::Debug::LogError("GameSceneManager: the pre-drawn position " + std::to_string(position) +
                                " is not in its bag; drawing again");
        _nLvl.reset();
        PreDraw();
        return;
    }
    const Placement placement{boss ? Placement::Kind::Boss : Placement::Kind::Ordinary, position};
    auto handle = TakeEntry(EntryPath(placement));
    if (handle->isDone()) {
        PlayLoaded(std::move(handle), placement);
        return;
    }
    _pendingLoad = std::move(handle);
    _pendingPlacement = placement;
}

// Takes over a finished handle and either builds the level, plans a retry or passes the level over
// and chooses again. The path and the kind of failure are read before the handle is released.
void GameSceneManager::PlayLoaded(std::shared_ptr<engine::AssetHandle> handle, Placement placement) {
    if (handle->failed()) {
        const std::string path = handle->path();
        const bool forGood = handle->failedForGood();
        engine::AssetLoader::Instance()->Release(handle);
        if (!forGood) {
            ScheduleCreateRetry(path);
            return;
        }
        PassOver(path);
        CreateLevel();
        return;
    }
    // Kept so that OnSecondLoaded can find the following entry again if the preloaded one has to
    // be passed over.
    if (placement.kind == Placement::Kind::First) _firstEntry = placement.index;
    // The first list releases the level it leaves before loading; a bag level only once its asset is here.
    if (placement.kind != Placement::Kind::First) ReleaseCurrentLevel();
    InstantiateLevel(std::move(handle), placement);
    // Must follow InstantiateLevel: with an instance on its way, a draw made for the last entry is
    // merely preloaded and does not start to play at once.
    if (placement.kind == Placement::Kind::First) PrepareNextFirst(placement.index);
}

void GameSceneManager::InstantiateLevel(std::shared_ptr<engine::AssetHandle> handle, Placement placement) {
    if (auto def = handle->asset(); def && !def->objects.empty() && def->objects[0].name.find('(') != std::string::npos)
        engine::Debug::LogError(def->source + ": the root name '" + def->objects[0].name +
                                "' has a \"(\", so the analytics cut the level name short");
    // _assetReference and the pending instance share one load reference. Whoever gives the
    // instance up must clear _assetReference when it is the same handle, or the reference would be
    // released a second time.
    _assetReference = handle;
    engine::InstantiateDef where;
    where.position = engine::Vector3(0.0f);
    where.rotation = engine::Math::Identity();
    auto op = engine::AssetLoader::Instance()->InstantiateAsync(handle, where);
    _instantiation = PendingInstance{std::move(op), std::move(handle), placement};
}

// Preloads entry + 1, or, at the last entry, turns to the random draws. With 30 entries, entry 28
// preloads 29, and entry 29 sets the saved flag and draws from the bags.
void GameSceneManager::PrepareNextFirst(int entry) {
    const int count = static_cast<int>(_first.levels.size());
    if (entry + 1 < count) Preload(_first.levels[static_cast<size_t>(entry) + 1].path, false);
    // A level is being placed, so the random choice may only draw the one after it.
    if (entry == count - 1) {
        Saves::WasFullLevelCicle().SetValue(1);
        if (!_nLvl) PreDraw();
    }
}

// Keeps one spare asset. A request for the path already held changes just the drawn flag, so a
// running load is not started over; another path, or a failed handle, drops the old one first.
// ReleaseSecond clears the flag and the path, which is why both are set after it.
void GameSceneManager::Preload(const std::string& path, bool drawn) {
    _secondDrawn = drawn;
    if (_assetReferenceSecond && _secondPath == path && !_assetReferenceSecond->failed()) return;
    ReleaseSecond();
    _secondDrawn = drawn;
    _secondPath = path;
    _assetReferenceSecond = engine::AssetLoader::Instance()->Load(path);
}

void GameSceneManager::OnSecondLoaded() {
    engine::AssetLoader& loader = *engine::AssetLoader::Instance();
    // The preload doubles as the level to play when a random draw was made with nothing in play,
    // which happens after HandleSelectedLevel found no draw.
    const bool playNow = _secondDrawn && !_loadLevel && !LevelOnItsWay();
    if (_assetReferenceSecond->failed()) {
        const bool forGood = _assetReferenceSecond->failedForGood();
        loader.Release(_assetReferenceSecond);
        _assetReferenceSecond.reset();
        if (forGood) {
            // Copied because ReleaseSecond clears both members, and PassOver may start a new
            // preload that overwrites them.
            const std::string path = _secondPath;
            const bool drawn = _secondDrawn;
            ReleaseSecond();
            // A drawn level is drawn again by PassOver; the next entry of the first list takes the place of this one.
            PassOver(path);
            // The bad entry has left the list, so asking again from the same current entry finds
            // its successor, or starts the random draws if none is left.
            if (!drawn && _firstEntry >= 0 && !Saves::WasFullLevelCicle().Value()) PrepareNextFirst(_firstEntry);
            return;
        }
        // A failed preload is only loaded again: the level in play stays in play.
        if (playNow)
            ScheduleCreateRetry(_secondPath);
        else
            SchedulePreloadRetry(_secondPath);
        return;
    }
    // A success resets the preload delay, so the next failure waits one second again.
    _preloadDelaySeconds = 1.0f;
    if (!playNow) return;
    // The handle moves to the level being built and the spare slot is emptied, so the next Preload
    // cannot release the asset of the level in play.
    auto handle = std::move(_assetReferenceSecond);
    _assetReferenceSecond.reset();
    _secondPath.clear();
    const bool boss = Saves::StackUsualLevelCompleted().Value() == 0;
    InstantiateLevel(std::move(handle), {boss ? Placement::Kind::Boss : Placement::Kind::Ordinary, *_nLvl});
}

// Finishes a level: checks for its Level component, publishes name and origin, uses up the draw
// and announces the level. A template without that component is released, passed over and replaced
// by a new choice.
void GameSceneManager::OnInstanceReady(PendingInstance done) {
    engine::AssetLoader& loader = *engine::AssetLoader::Instance();
    engine::GameObject* root = done.op->result();
    Level* level = root ? root->GetComponent<Level>() : nullptr;
    if (!level) {
        const std::string path = done.handle->path();
        if (root) {
            engine::Debug::LogError("Level template '" + path + "' has no Level on its root");
            ReleaseLevelObject(root);
        }
        // The failed instance owned the same reference, so it is forgotten here and released once,
        // on the next line.
        if (_assetReference == done.handle) _assetReference.reset();
        loader.Release(done.handle);
        // The file was read and built: it will never hold a level.
        PassOver(path);
        CreateLevel();
        return;
    }
    _loadLevel = level;
    _createDelaySeconds = 1.0f;
    GameManager* manager = GameManager::Instance();
    using Kind = Placement::Kind;
    if (manager && done.placement.kind != Kind::Copy) manager->GetLevelName(level);
    // At the last entry of the first list PreDraw has already set IsRandom for the level after it;
    // this puts the flag right for the level that now starts.
    if (manager && done.placement.kind == Kind::First) manager->IsRandom = false;
    UpdateLevelText();
    if (done.placement.kind == Kind::Ordinary || done.placement.kind == Kind::Boss) {
        std::vector<int>& bag = done.placement.kind == Kind::Boss ? _poolLevelsBoss : _poolLevels;
        // The played position leaves the bag before the next draw. Drawing first would leave _nLvl
        // one too high whenever it lay behind the erased position, and could pick the same level
        // again.
        if (done.placement.index < static_cast<int>(bag.size())) bag.erase(bag.begin() + done.placement.index);
        _nLvl.reset();
        PreDraw();
    }
    // Raised last, so listeners already find the level, its name and the next draw in place.
    RaiseLevelLoadAsync();
}

// ---- release ----

void GameSceneManager::UnloadLevel() {
    _cash = 0.0f;
    AbandonPendingPlay();
    // The loader frees a template at its last release, so nothing unreferenced is left behind to sweep.
    if (_loadLevel) ReleaseCurrentLevel();
}

// Builds a fresh copy of the level in play from the template still held. _assetReference is
// deliberately not released, and the Copy placement keeps OnInstanceReady from using up a draw,
// renaming the level or drawing again. While another level is on its way nothing but the cash
// changes.
void GameSceneManager::RefreshBackLevel() {
    _cash = 0.0f;
    Level* level = _loadLevel.Get();
    if (!level || LevelOnItsWay()) return;
    if (!_assetReference || !_assetReference->asset()) {
        engine::Debug::LogWarning("GameSceneManager: the level '" + level->gameObject()->name() +
                                  "' was not loaded from a level list, so it is kept as it is");
        return;
    }
    ReleaseLevelObject(level->gameObject());
    _loadLevel = nullptr;
    InstantiateLevel(_assetReference, {Placement::Kind::Copy, 0});
}

// The instance goes before its template, whose reference is given back afterwards. A level from
// the scene has no template, so only the object goes.
void GameSceneManager::ReleaseCurrentLevel() {
    if (Level* level = _loadLevel.Get()) ReleaseLevelObject(level->gameObject());
    _loadLevel = nullptr;
    if (_assetReference) engine::AssetLoader::Instance()->Release(_assetReference);
    _assetReference.reset();
}

void GameSceneManager::ReleaseLevelObject(engine::GameObject* instance) {
    engine::AssetLoader* loader = engine::AssetLoader::Instance();
    // A level placed in the scene by hand was not made by the loader; it goes all the same.
    if (!loader || !loader->ReleaseInstance(instance)) world()->Destroy(instance);
    // Released objects are remembered while they still exist, because FindLevelInScene would
    // otherwise adopt one as the current level. References that have become empty are dropped
    // here, which keeps the list short.
    std::erase_if(_released, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    _released.emplace_back(instance);
}

void GameSceneManager::ReleaseSecond() {
    if (_assetReferenceSecond) engine::AssetLoader::Instance()->Release(_assetReferenceSecond);
    _assetReferenceSecond.reset();
    _secondPath.clear();
    _secondDrawn = false;
    _secondSettled = false;
    _retryPreloadAt.reset();
}

// Cancels the level that was about to play. A waiting load can be released at once, but a started
// instance may still produce an object, so it moves to _abandoned and the end-of-frame hook
// disposes of it. The planned retry is dropped too, or it would later replace the new choice.
void GameSceneManager::AbandonPendingPlay() {
    _retryCreateAt.reset();
    if (_pendingLoad) engine::AssetLoader::Instance()->Release(_pendingLoad);
    _pendingLoad.reset();
    if (!_instantiation) return;
    if (_assetReference == _instantiation->handle) _assetReference.reset();
    _abandoned.push_back(std::move(*_instantiation));
    _instantiation.reset();
}

// Returns a handle whose load reference now belongs to the caller. A matching preload is used if
// it has not failed; otherwise the template is loaded anew. The handle is moved out before
// ReleaseSecond, which would release it.
std::shared_ptr<engine::AssetHandle> GameSceneManager::TakeEntry(const std::string& path) {
    engine::AssetLoader& loader = *engine::AssetLoader::Instance();
    if (_secondPath == path) {
        auto handle = std::move(_assetReferenceSecond);
        _assetReferenceSecond.reset();
        ReleaseSecond();
        if (handle && !handle->failed()) return handle;
        loader.Release(handle);
    }
    return loader.Load(path);
}

// A bag placement is resolved in two steps: with _poolLevels 0, 3, 4, index 1 means list entry 3.
// The index is not checked, so it must come from a current draw or a tested position.
const std::string& GameSceneManager::EntryPath(const Placement& placement) const {
    const auto index = static_cast<size_t>(placement.index);
    switch (placement.kind) {
        case Placement::Kind::First:
            return _first.levels[index].path;
        case Placement::Kind::Ordinary:
            return _ordinary.levels[static_cast<size_t>(_poolLevels[index])].path;
        case Placement::Kind::Boss:
            return _boss.levels[static_cast<size_t>(_poolLevelsBoss[index])].path;
        case Placement::Kind::Copy:
            break;
    }
    static const std::string none;
    return _assetReference ? _assetReference->path() : none;
}

// Looks for the first active object tagged "LEVEL" that was not released before. A hidden level is
// therefore not found, and a tagged object without a Level component lets the search go on.
Level* GameSceneManager::FindLevelInScene() const {
    Level* found = nullptr;
    for (engine::GameObject* root : world()->AllRoots()) {
        root->VisitSubtree([&](engine::GameObject* go) {
            if (found || !go->CompareTag("LEVEL") || !go->activeInHierarchy()) return;
            for (const auto& released : _released)
                if (released.Get() == go) return;
            found = go->GetComponent<Level>();
        });
        if (found) break;
    }
    return found;
}

bool GameSceneManager::LevelOnItsWay() const { return _pendingLoad || _instantiation; }

// ---- retries ----

void GameSceneManager::ScheduleCreateRetry(const std::string& path) {
    engine::Debug::LogError("Level template '" + path +
                            "' failed to load; the log holds the details. Trying again in " +
                            std::to_string(static_cast<int>(_createDelaySeconds)) + " s");
    // The delays run 1, 2, 4, 8, 16 and then 30 seconds, until a level instance is ready and sets
    // the delay back to 1.
    _retryCreateAt = world()->time().time + _createDelaySeconds;
    _createDelaySeconds = std::min(_createDelaySeconds * 2.0f, kMaxRetryDelaySeconds);
}

void GameSceneManager::SchedulePreloadRetry(const std::string& path) {
    engine::Debug::LogError("Level template '" + path +
                            "' failed to load; the log holds the details. Preloading it "
                            "again in " +
                            std::to_string(static_cast<int>(_preloadDelaySeconds)) + " s");
    _retryPreloadAt = world()->time().time + _preloadDelaySeconds;
    _preloadDelaySeconds = std::min(_preloadDelaySeconds * 2.0f, kMaxRetryDelaySeconds);
}

// Drives the asynchronous work. The steps follow the path of a level: a finished load may start an
// instance, and one that is done at once is picked up by the next block in the same frame. Nothing
// advances while there is no loader.
void GameSceneManager::OnEndOfFrame() {
    engine::AssetLoader* loader = engine::AssetLoader::Instance();
    if (!loader) return;
    for (size_t i = 0; i < _abandoned.size();) {
        if (!_abandoned[i].op->isDone()) {
            ++i;
            continue;
        }
        // An abandoned instance is released only when its operation is done, since its object is
        // not known earlier; the template reference follows the object.
        if (engine::GameObject* root = _abandoned[i].op->result()) ReleaseLevelObject(root);
        loader->Release(_abandoned[i].handle);
        _abandoned.erase(_abandoned.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (_pendingLoad && _pendingLoad->isDone()) {
        // The member is emptied before the call because PlayLoaded can choose another level and
        // store a new pending load in it.
        auto handle = std::move(_pendingLoad);
        _pendingLoad.reset();
        PlayLoaded(std::move(handle), _pendingPlacement);
    }
    if (_instantiation && _instantiation->op->isDone()) {
        PendingInstance done = std::move(*_instantiation);
        _instantiation.reset();
        OnInstanceReady(std::move(done));
    }
    // A finished preload stays held until it is needed, so the flag makes sure that its outcome is
    // handled once and not in each frame.
    if (_assetReferenceSecond && !_secondSettled && _assetReferenceSecond->isDone()) {
        _secondSettled = true;
        OnSecondLoaded();
    }
    const double now = world()->time().time;
    if (_retryCreateAt && now >= *_retryCreateAt) {
        _retryCreateAt.reset();
        CreateLevel();
    }
    if (_retryPreloadAt && now >= *_retryPreloadAt) {
        _retryPreloadAt.reset();
        // The path outlived the failed handle for this retry. If a new preload has taken the slot
        // meanwhile, the retry has nothing left to do.
        if (!_assetReferenceSecond && !_secondPath.empty()) {
            _assetReferenceSecond = loader->Load(_secondPath);
            _secondSettled = false;
        }
    }
}

void GameSceneManager::RaiseLevelLoadAsync() {
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->OnLevelLoadAsync.Invoke();
}

// ---- counters, damage, label ----

void GameSceneManager::IncreaseLevel() {
    platform::PreferenceStore& store = Modules::Saves::PrefsStore();
    const int last = static_cast<int>(_ordinary.levels.size()) - 1;
    int next = 0;
    if (store.HasKey(kLevelKey)) {
        // With ten ordinary levels the value runs from 0 to 9 and then back to 0; a missing key
        // starts at 0. The level choice does not read it.
        const int stored = store.GetInt(kLevelKey);
        next = stored >= last ? 0 : stored + 1;
    }
    store.SetInt(kLevelKey, next);
    UpdateDamage();
}

void GameSceneManager::UpdateDamage() {
    const Ostrevan::DataGame* data = Ostrevan::DataGame::Instance();
    if (!data) return;
    const Ostrevan::GameSettings* settings = Ostrevan::GameSystem::Instance().GameSettings();
    if (!settings) {
        engine::Debug::LogError("GameSceneManager: no tuning asset, so the weapon damage is not lowered");
        return;
    }
    for (int id = 0; id < data->Count(); ++id) {
        const Modules::Store::IWeaponSettings* weapon = data->GetWeaponByIdInt(id);
        if (!weapon) {
            engine::Debug::LogError("GameSceneManager: the weapon catalogue has no weapon number " +
                                    std::to_string(id) + "; its damage is left as it is");
            continue;
        }
        Modules::Store::StoreWeaponPrefs prefs = Saves::StoreWeapon(*weapon);
        // With a catalogue damage of 100 and a coefficient of 0.5, a stored 100 falls to 98, then
        // 96.04, and stays at 50 from the 35th win on. The floor comes from the catalogue value,
        // so it does not sink with the stored one.
        prefs.SetDamage(std::max(prefs.Damage() * kDamageDecay, weapon->Damage() * settings->CoeffMinDamage()));
    }
}

// Called right after a choice and again when the instance is ready: in the name mode the label is
// empty in between, as the level does not exist yet. The number mode shows the won levels plus
// one, so 4 wins read "Level 5".
void GameSceneManager::UpdateLevelText() {
    engine::Text* label = levelText ? levelText->GetComponent<engine::Text>() : nullptr;
    if (!label) return;
    if (!textModeNameTemplate) {
        label->text = "Level " + std::to_string(static_cast<long long>(Saves::LevelComplete().Value()) + 1);
        return;
    }
    const Level* level = _loadLevel.Get();
    label->text = level ? WithoutCopySuffix(level->gameObject()->name()) : std::string();
}

} // namespace Zentrik
