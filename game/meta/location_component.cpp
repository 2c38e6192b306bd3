/*
 * Keeps three things in step for one opened location: the stored spot records, the pieces standing
 * in the scene and the buttons for spots still to be built. CreateLocation loads the records and
 * ends in UpdateUI, which makes buttons from the records. Button events then run SelectEntity for
 * previews, OnBuildPart for single payments and BuildEntities for the finished spot, which clears
 * the buttons and calls UpdateUI again. The _isCompletelyBuild mode changes how a record is read,
 * so it has to be set before any record is used.
 */
#include "game/meta/location_component.h"

#include <algorithm>
#include <limits>

#include "engine/assets/template.h"
#include "engine/input/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui_layout.h"
#include "game/core/console.h"
#include "game/core/saves.h"
#include "game/core/serializer.h"
#include "game/level/game_events.h"
#include "game/meta/location_rules.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"

namespace Zentrik {

namespace {

using Modules::Saves::Saves;

// Returns null for an empty template or when there is no current world, so callers test the result
// before they use it.
engine::GameObject* Make(const Prefab& prefab, engine::Transform* parent) {
    engine::World* world = engine::World::Current();
    if (prefab.empty() || !world) return nullptr;
    engine::InstantiateDef where;
    where.parent = parent;
    return engine::Instantiate(*prefab.def, *world, where);
}

void Destroy(engine::GameObject* object) {
    if (object && object->world()) object->world()->Destroy(object);
}

// The root name of a template, as its instances' names start.
std::string TemplateName(const Prefab& prefab) {
    if (prefab.empty() || prefab.def->objects.empty()) return {};
    return prefab.def->objects.front().name;
}

} // namespace

void LocationComponent::CreateLocation(engine::Camera* cam, engine::Camera* guiCam, const Location* location,
                                       bool isNextLocationAvailable, bool isCompletelyBuild) {
    (void)guiCam;
    // Nothing has been changed at this point, so a call without a location leaves the component as
    // it was.
    if (!location) {
        engine::Debug::LogError("LocationComponent: no location to show");
        return;
    }
    _lookup.clear();
    if (cam) {
        cam->gameObject()->SetActive(true);
        if (engine::Canvas* canvas = _canvas.Get()) {
            const auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
            const float scale = engine::CanvasScale(*canvas);
            // Dividing the screen height by the canvas scale gives the height in canvas units, and
            // its ratio to the reference height scales the field of view. With a height of 2400, a
            // scale of 1 and a reference of 1920 the ratio is 1.25, so 36 degrees become 45. The
            // checks above zero keep both divisions defined.
            if (scaler && scale > 0.0f && scaler->referenceResolution.y > 0.0f)
                cam->fieldOfView =
                    static_cast<float>(engine::Screen::height()) / scale / scaler->referenceResolution.y * FOVCAMERA;
        }
    }
    // The Ref holds a non-const pointer, hence the cast.
    _location = const_cast<Location*>(location);
    _isCompletelyBuild = isCompletelyBuild;
    countBuild += location->CountSpots();
    _isNextLocationAvailable = isNextLocationAvailable;
    // LoadProgress reads _location and _isCompletelyBuild, so both are set above. It also fills
    // the records that the progress bar counts in the next statement.
    LoadProgress();
    if (BuildingProgressBar* bar = _progressBar.Get())
        bar->Init(countBuild, _saveData.Data ? static_cast<int>(_saveData.Data->items.size()) : 0);
    UpdateUI(true);
}

// Takes the stored record or makes a fresh one, then replays the records in their stored order to
// put the built pieces in place. Needs _location to be set.
void LocationComponent::LoadProgress() {
    const Location& location = *_location.Get();
    if (auto stored = Modules::Saves::Serializer::Load(location.Id())) {
        _saveData = std::move(*stored);
        // From here on Data is present, so the code below can reach its list without a check.
        if (!_saveData.Data) _saveData.Data.emplace();
        auto& items = _saveData.Data->items;
        const auto dropped = std::erase_if(items, [](const auto& entry) { return !entry.has_value(); });
        if (dropped > 0)
            engine::Debug::LogWarning("LocationComponent: " + std::to_string(dropped) + " null entries of location '" +
                                      location.Id() + "' are dropped");
    } else {
        // Without a stored record the first spot of the first level is entered at its full cost,
        // which reads as started with nothing paid. Both front() calls need a location with at
        // least one level and a first level with at least one spot. The fresh record stays in
        // memory until SaveLocation runs.
        const LocationLevel& first = location.Levels().front();
        _saveData = LocationSaveData{};
        _saveData.Id = location.Id();
        _saveData.cost = first.Cost();
        _saveData.Data.emplace();
        _saveData.Data->Add({first.Level(), first.GetEntityData().front().Id(), first.Cost()});
    }
    for (const EntitySaveData& entry : Entries()) {
        const LocationLevel* level = location.LevelNumbered(entry.Level);
        const EntityData* spot = level ? FindSpot(*level, entry.EntityId) : nullptr;
        // A record whose level or spot is not in the location shows nothing, but it stays in
        // _saveData and goes back to the file with the next save.
        if (!spot) continue;
        // A record's Cost is what is still owed, so 0 means built. In the one-click mode
        // BuildEntities records the full cost and nothing counts it down, so there the mere
        // presence of a record means built.
        if (_isCompletelyBuild || entry.Cost == 0) {
            InstantiatePieces(*spot, *level, false);
            // Hiding after each record, and not once at the end, repeats what happened in play: a
            // spot hides groups that stand by the time it is built.
            HideGroups(*level);
        }
    }
}

// Returns a copy without the null entries. Changing an element of the result does not change the
// record; OnBuildPart goes to _saveData for that reason.
std::vector<EntitySaveData> LocationComponent::Entries() const {
    std::vector<EntitySaveData> entries;
    if (!_saveData.Data) return entries;
    for (const auto& item : _saveData.Data->items)
        if (item) entries.push_back(*item);
    return entries;
}

// The result points into the level's own list, so it must not be kept beyond the location. Null
// means the level has no spot with this id.
const EntityData* LocationComponent::FindSpot(const LocationLevel& level, int id) const {
    for (const EntityData& spot : level.GetEntityData())
        if (spot.Id() == id) return &spot;
    return nullptr;
}

// Makes every piece of a spot under _parent, or under the diorama itself when _parent is not set.
// With `build` true the pieces run Build, as for a spot just finished; with false they go straight
// to Completed, as for a spot restored from the record.
void LocationComponent::InstantiatePieces(const EntityData& spot, const LocationLevel& level, bool build) {
    const auto key = BuiltGroupKey(level.Level(), spot.Id());
    engine::Transform* parent = _parent ? _parent->transform() : transform();
    for (const Entity& entity : spot.Entities()) {
        engine::GameObject* piece = Make(entity.EntityObject(), parent);
        if (!piece) continue;
        auto* building = piece->GetComponent<BuildingComponent>();
        if (building && !entity.EntityObjectHide()._entityHide.empty())
            building->HideObject(TemplateName(entity.EntityObjectHide()._entityHide),
                                 entity.EntityObjectHide()._objectHideName);
        if (building) build ? building->Build() : building->Completed();
        // Pieces are filed under their group key so that HideGroups and PiecesOf can find them
        // later. A spot without a key still gets its pieces, but they cannot be found through
        // _entities.
        if (key) _entities[*key].push_back(engine::Ref<engine::GameObject>(piece));
    }
}

// Switches off the pieces of the groups that this level lists, looking each one up in _entities.
// Groups that have not been made are passed over, so this runs after InstantiatePieces. The pieces
// are deactivated and not destroyed, so PiecesOf still returns them.
void LocationComponent::HideGroups(const LocationLevel& level) {
    for (const HideEntityData& hide : level.GetHideEntityData()) {
        auto it = _entities.find(hide.Level());
        if (it == _entities.end()) continue;
        for (const auto& piece : it->second)
            if (engine::GameObject* object = piece.Get()) object->SetActive(false);
    }
}

int LocationComponent::GetCurrentLevel() const {
    return _location ? LocationRules::GetCurrentLevel(*_location.Get(), Entries(), _isCompletelyBuild) : 0;
}

const LocationLevel* LocationComponent::GetNextLevel(int currentLevel) const {
    return _location ? LocationRules::GetNextLevel(*_location.Get(), currentLevel) : nullptr;
}

bool LocationComponent::IsCanBuildLastLevel() const {
    return _location && LocationRules::IsCanBuildLastLevel(*_location.Get(), Entries(), _isCompletelyBuild);
}

bool LocationComponent::IsLocationComplete() const {
    return _location && LocationRules::IsLocationComplete(*_location.Get(), Entries(), _isCompletelyBuild);
}

// Does not look for an earlier record of the same spot; OnBuildPart makes that check itself before
// it calls.
void LocationComponent::AddData(int level, int entityId, int cost) {
    if (!_saveData.Data) _saveData.Data.emplace();
    _saveData.Data->Add({level, entityId, cost});
}

void LocationComponent::SaveLocation() {
    if (!_location) return;
    // The file's name is the location's id, whatever id a stored record carried.
    Modules::Saves::Serializer::Save(_location->Id(), _saveData);
}

// Searches _lookup, which has to be emptied whenever the buttons are destroyed. A destroyed
// button's Ref tests false and does not count.
bool LocationComponent::HasButton(int spotId, int level) const {
    return std::any_of(_lookup.begin(), _lookup.end(), [&](const engine::Ref<SelectEntityButton>& b) {
        return b && b->Id() == spotId && b->LocationLevel() == level;
    });
}

// Makes buttons for the spots that the rules report as unfinished. The rules get HasButton as a
// callback, so they can tell which spots already have a button.
void LocationComponent::CheckObjectNotComplete() {
    const Location& location = *_location.Get();
    const auto spots = LocationRules::CheckObjectNotComplete(
        location, Entries(), _isCompletelyBuild, [this](int id, int level) { return HasButton(id, level); });
    for (const LocationRules::SpotRef& ref : spots) {
        const LocationLevel* level = location.LevelNumbered(ref.level);
        if (const EntityData* spot = level ? FindSpot(*level, ref.spotId) : nullptr) CreateButton(*spot, *level);
    }
}

// Rebuilds the buttons and the leave controls from the records. `isStart` is true only for the
// refresh at opening, and the value is kept in _completeBuild, which later tells a location found
// complete from one completed during this visit.
void LocationComponent::UpdateUI(bool isStart) {
    const LocationLevel* next = GetNextLevel(GetCurrentLevel());
    const bool left = IsCanBuildLastLevel();
    CheckObjectNotComplete();
    _completeBuild = isStart;
    BuildButtonComponent* buildButton = _buildButton.Get();
    auto startBack = [&](float seconds) {
        if (!buildButton) return;
        _backRoutine = StartCoroutine(buildButton->ToActiveteBackBtn(seconds));
        _hasBackRoutine = true;
    };
    if (next) {
        // CheckObjectNotComplete may already have made a button for a spot of this level, so
        // HasButton keeps a spot from getting two.
        for (const EntityData& spot : next->GetEntityData())
            if (!HasButton(spot.Id(), next->Level())) CreateButton(spot, *next);
        startBack(TIMEBACK);
    } else if (left) {
        startBack(TIMEBACK);
    } else {
        // Neither a next level nor an unfinished spot is left, so the build button goes away and
        // the back button routine is started with no delay.
        if (buildButton) buildButton->gameObject()->SetActive(false);
        startBack(0.0f);
        // The completion is logged only while the stored flag is 0. Setting it to 1 keeps later
        // openings and refreshes from logging it again for as long as the flag stands.
        if (Saves::LocationBuildComplete().Value() == 0) {
            Saves::LocationBuildComplete().SetValue(1);
            Ostrevan::GameSystem::Instance().AnalyticsAdapter().LogEventLocationComplete(_location->Name());
        }
        if (IsLocationComplete()) _completeRoutine = StartCoroutine(CompleteRoutine());
    }
    if (Saves::DidBuildInCurrentLeve().Value() == 1) {
        // The continue control takes the place of the timed back button, so the routine that
        // startBack has just begun is stopped first.
        if (_hasBackRoutine) StopCoroutine(_backRoutine);
        _hasBackRoutine = false;
        if (buildButton) buildButton->ToggleContinue(true);
    }
    // Has to follow the button creation: it chooses among the buttons, and CreateButton may have
    // set _baseTutorial.
    ToActivateTutorial();
    UpdateProgress();
}

void LocationComponent::CreateButton(const EntityData& spot, const LocationLevel& level) {
    engine::GameObject* object = Make(_selectEntityButton, _buttonGroup ? _buttonGroup->transform() : transform());
    auto* button = object ? object->GetComponent<SelectEntityButton>() : nullptr;
    if (!button) {
        engine::Debug::LogError("LocationComponent: the spot button template has no SelectEntityButton");
        // The template was instantiated but lacks the component, so the object is removed again.
        // Destroy accepts null, which covers a template that could not be instantiated at all.
        Destroy(object);
        return;
    }
    _lookup.emplace_back(button);
    button->SetId(spot.Id());
    if (auto* rect = object->GetComponent<engine::RectTransform>())
        rect->anchoredPosition = {spot.PoistionScreen().x, spot.PoistionScreen().y};
    object->transform()->SetLocalPosition(spot.PoistionScreen());
    button->SetLocationLevel(level.Level());
    // Cost is what remains and MaxCost is the full price. Both start at the level's cost, and a
    // stored record below lowers only Cost.
    button->SetCost(level.Cost());
    button->SetMaxCost(level.Cost());
    engine::Text* text = button->Text();
    if (_isCompletelyBuild) {
        button->ToBuildInOneClick();
        if (text) text->text = std::to_string(level.Cost());
    } else {
        if (text) text->text = "0/" + std::to_string(level.Cost());
        button->SetFill(0.0f);
        for (const EntitySaveData& entry : Entries()) {
            if (entry.Level != level.Level() || entry.EntityId != spot.Id()) continue;
            button->SetCost(entry.Cost);
            // With a level cost of 5 and a record that still owes 3, paid is 2, the text reads
            // "2/5" and the fill is set to 2.
            const int paid = button->MaxCost() - button->Cost();
            if (text) text->text = std::to_string(paid) + "/" + std::to_string(level.Cost());
            button->SetFill(static_cast<float>(paid));
            break;
        }
    }
    // Called after the costs are final, since a stored record may have changed them just above.
    button->OnChekedBuy();
    if (spot.IsTutorial()) {
        button->SetTutorial();
        _baseTutorial = true;
    }
    button->OnSelected.Add(this, &LocationComponent::SelectEntity);
    button->OnBuild.Add(this, &LocationComponent::BuildEntities);
    button->OnBuildPart.Add(this, &LocationComponent::OnBuildPart);
    _buttons.emplace_back(button);
}

// Gives the hint to one random button among the cheapest, unless a tutorial spot already has it.
// With costs 3, 5 and 3 the least is 3, two buttons remain and the index is 0 or 1. The early
// return on an empty list keeps that index valid.
void LocationComponent::ToActivateTutorial() {
    if (_baseTutorial) return;
    std::vector<SelectEntityButton*> buttons = Buttons();
    if (buttons.empty()) return;
    int least = std::numeric_limits<int>::max();
    for (SelectEntityButton* b : buttons) least = std::min(least, b->Cost());
    std::erase_if(buttons, [least](SelectEntityButton* b) { return b->Cost() != least; });
    buttons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(buttons.size())))]->SetTutorialSeconds();
}

void LocationComponent::UpdateProgress() {
    if (BuildingProgressBar* bar = _progressBar.Get())
        bar->UpdateProgress(countBuild, LocationRules::CountBuilt(Entries(), _isCompletelyBuild), 0);
}

// Takes one hammer's worth off what the spot still owes and saves at once. For a spot of cost 5
// without a record, the first call adds a record with 5 and lowers it to 4. It does not touch the
// buttons or the pieces; BuildEntities does that.
void LocationComponent::OnBuildPart(int id, int level) {
    if (!_location) return;
    const LocationLevel* config = _location->LevelNumbered(level);
    if (!config) return;
    const auto entries = Entries();
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [&](const EntitySaveData& e) { return e.Level == level && e.EntityId == id; });
    if (!known) AddData(level, id, config->Cost());
    // Data is present here: either a record was found in it or AddData has just created it.
    for (auto& item : _saveData.Data->items)
        if (item && item->Level == level && item->EntityId == id) item->Cost -= 1;
    SaveLocation();
}

// Remembers the spot and shows its pieces as a preview. BuildEntities gets no id and builds
// whatever was stored here, so a selection has to come before it.
void LocationComponent::SelectEntity(int id, int level) {
    _selectedEntityButtonId = id;
    _selectedEntityButtonLevel = level;
    // The previews of the former selection go first, even when the new id turns out to name no
    // spot.
    for (const auto& preview : _previewEntities) Destroy(preview.Get());
    _previewEntities.clear();
    const LocationLevel* config = _location ? _location->LevelNumbered(level) : nullptr;
    const EntityData* spot = config ? FindSpot(*config, id) : nullptr;
    if (!spot) return;
    engine::Transform* parent = _parent ? _parent->transform() : transform();
    for (const Entity& entity : spot->Entities()) {
        engine::GameObject* piece = Make(entity.EntityObject(), parent);
        if (!piece) continue;
        if (auto* building = piece->GetComponent<BuildingComponent>()) building->Preview();
        _previewEntities.emplace_back(piece);
    }
}

// Builds the selected spot for good and refreshes the screen. With `isFullBuild` the whole price
// is recorded and taken here, so a level cost of 5 changes the hammers by -5. Otherwise
// OnBuildPart has already recorded the payments and nothing more is charged.
void LocationComponent::BuildEntities(bool isFullBuild) {
    const LocationLevel* level = _location ? _location->LevelNumbered(_selectedEntityButtonLevel) : nullptr;
    const EntityData* spot = level ? FindSpot(*level, _selectedEntityButtonId) : nullptr;
    if (!spot) return;
    // Cleared before UpdateUI so that the hint can move on; CreateButton sets it again if one of
    // the new spots is a tutorial spot.
    _baseTutorial = false;
    for (const auto& button : _buttons) {
        if (!button) continue;
        button->OnSelected.Remove(this, &LocationComponent::SelectEntity);
        Destroy(button->gameObject());
    }
    _buttons.clear();
    // Without this HasButton could still find the old buttons, and UpdateUI would then not make
    // new ones for their spots.
    _lookup.clear();
    for (const auto& preview : _previewEntities) Destroy(preview.Get());
    _previewEntities.clear();
    InstantiatePieces(*spot, *level, true);
    // Runs after the new pieces are filed, in the same order as LoadProgress, so the scene looks
    // the same after a reload.
    HideGroups(*level);
    if (isFullBuild) {
        AddData(level->Level(), _selectedEntityButtonId, level->Cost());
        SaveLocation();
        Saves::Hammer().Add(-level->Cost());
    }
    UpdateUI(false);
}

// Waits one frame and then announces the completion, but only if another location follows and the
// last refresh was not the one at opening. Reopening a finished location therefore does not
// announce it again.
engine::Routine LocationComponent::CompleteRoutine() {
    Ostrevan::Console::Print("LocationComplete: show particle");
    co_await engine::NextFrame();
    if (_isNextLocationAvailable && !_completeBuild)
        if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance()) hub->OnCompleteLocation.Invoke();
}

void LocationComponent::ShowNextLocation() {
    Destroy(gameObject());
    // A location that was not built on since opening leads to the next location; one that was
    // built on leads to the finished-building event instead.
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
        _completeBuild ? hub->OnShowNextLocation.Invoke() : hub->OnCompleteBuildLocation.Invoke();
}

// Stopping the routine keeps a disabled diorama from announcing its completion in the next frame.
void LocationComponent::OnDisable() {
    StopCoroutine(_completeRoutine);
    _lookup.clear();
}

// Leaves out destroyed and inactive buttons, so the tutorial hint can land only on one that is
// switched on.
std::vector<SelectEntityButton*> LocationComponent::Buttons() const {
    std::vector<SelectEntityButton*> out;
    for (const auto& button : _buttons)
        if (button && button->gameObject()->activeSelf()) out.push_back(button.Get());
    return out;
}

std::vector<engine::GameObject*> LocationComponent::PiecesOf(int key) const {
    std::vector<engine::GameObject*> out;
    if (auto it = _entities.find(key); it != _entities.end())
        for (const auto& piece : it->second)
            if (piece) out.push_back(piece.Get());
    return out;
}

} // namespace Zentrik
