// LocationComponent: the root of a location's diorama. On opening it loads the location's stored progress, shows
// what is built, makes a button for every spot that may be built now, takes the hammer taps, writes the record
// after every tap or purchase (never otherwise: a location opened and left untouched has no file), builds a spot
// when its last hammer is in, refreshes, and sees the location complete.
//
// A stored record whose list is null loads as empty; null entries are dropped with one log line. The record is
// written to the file of the location's id. The component is made by the location panel, one per opening, and
// dies with its diorama; every spot button and piece is a child of the diorama. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/render/camera.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"
#include "game/combat/prefab.h"
#include "game/core/location_save_data.h"
#include "game/meta/build_spots.h"
#include "game/meta/location.h"

namespace Zentrik {

class LocationComponent : public engine::Behaviour {
public:
    static constexpr float PLANEDISTANCE = 10.0f;
    static constexpr float FOVCAMERA = 36.0f;
    static constexpr float TIMEBACK = 3.0f;

    // Called once by the location panel right after it made the diorama. guiCam is kept for the canvas (the
    // engine's canvases draw over the screen, so it changes nothing there).
    void CreateLocation(engine::Camera* cam, engine::Camera* guiCam, const Location* location,
                        bool isNextLocationAvailable, bool isCompletelyBuild);

    // Spot button handlers.
    void SelectEntity(int id, int level);
    void BuildEntities(bool isFullBuild);
    void OnBuildPart(int id, int level);
    // Leaves towards the next screen (no control of the shipped dioramas calls it).
    void ShowNextLocation();

    int CountBuildComplete() const { return _countBuildComplete; }
    void SetCountBuildComplete(int count) { _countBuildComplete = count; }

    int GetCurrentLevel() const;
    const LocationLevel* GetNextLevel(int currentLevel) const;
    bool IsCanBuildLastLevel() const;
    bool IsLocationComplete() const;
    void AddData(int level, int entityId, int cost);
    void SaveLocation();

    // What tests and the bot read.
    const LocationSaveData& SaveData() const { return _saveData; }
    std::vector<SelectEntityButton*> Buttons() const;
    // Pieces made for a built-group key (alive ones).
    std::vector<engine::GameObject*> PiecesOf(int key) const;
    BuildingProgressBar* ProgressBar() const { return _progressBar.Get(); }
    BuildButtonComponent* BuildButton() const { return _buildButton.Get(); }
    bool CompleteBuild() const { return _completeBuild; }

    void OnDisable() override;

private:
    friend struct MetaLocationReflection;
    void LoadProgress();
    std::vector<EntitySaveData> Entries() const;
    void UpdateUI(bool isStart);
    void CheckObjectNotComplete();
    void CreateButton(const EntityData& spot, const LocationLevel& level);
    bool HasButton(int spotId, int level) const;
    void InstantiatePieces(const EntityData& spot, const LocationLevel& level, bool build);
    void HideGroups(const LocationLevel& level);
    void ToActivateTutorial();
    void UpdateProgress();
    engine::Routine CompleteRoutine();
    const EntityData* FindSpot(const LocationLevel& level, int id) const;

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::GameObject> _buttonGroup;
    Prefab _selectEntityButton;
    engine::Ref<BuildButtonComponent> _buildButton;
    engine::Ref<engine::GameObject> _parent;
    engine::Ref<BuildingProgressBar> _progressBar;

    engine::Ref<Location> _location;
    LocationSaveData _saveData;
    std::vector<engine::Ref<SelectEntityButton>> _buttons;
    std::vector<engine::Ref<SelectEntityButton>> _lookup;
    std::vector<engine::Ref<engine::GameObject>> _previewEntities;
    std::map<int, std::vector<engine::Ref<engine::GameObject>>> _entities;
    int _selectedEntityButtonId = 0;
    int _selectedEntityButtonLevel = -1;
    engine::RoutineHandle _completeRoutine;
    engine::RoutineHandle _backRoutine;
    bool _hasBackRoutine = false;
    int countBuild = 0;
    bool _isNextLocationAvailable = false;
    bool _completeBuild = false;
    bool _isCompletelyBuild = false;
    bool _baseTutorial = false;
    int _countBuildComplete = 0;
};

} // namespace Zentrik
