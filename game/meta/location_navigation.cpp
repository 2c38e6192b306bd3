/*
 * Moves the player between the level and the location screen. The button on the start panel opens
 * the location panel with a Location as its data, and SetData passes it to Init, which makes the
 * diorama and hides the level. The leave buttons emit a close event, on which the panel runs
 * Restore and opens the start panel. Events from the diorama reach the panel through the
 * GameEvents hub, and they save the next location before it is opened.
 */
#include "game/meta/location_navigation.h"

#include "engine/assets/template.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel_id.h"
#include "game/core/panel_manager.h"
#include "game/core/saves.h"
#include "game/level/camera_manager.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/meta/location_component.h"
#include "game/meta/location_manager.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Zentrik {

namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;

void OpenPanel(Ostrevan::PanelId id, Location* location) {
    Modules::UI::UI* ui = Modules::UI::UI::Instance();
    if (!ui) return;
    if (!location) {
        ui->Open(id);
        return;
    }
    // The provider is a local and ends with this call, so the panel has to take its data while
    // Open runs. LocationController::SetData does so by storing the Location pointer.
    const Modules::UI::DataProvider data{Modules::UI::DataValue(static_cast<engine::Object*>(location))};
    ui->Open(id, &data);
}

void BindClick(engine::Behaviour* owner, std::function<void()> click) {
    if (auto* button = owner->GetComponent<engine::Button>())
        button->onClick.AddKeyed(engine::ListenerKey::Tagged(owner), std::move(click), owner->Token());
}

} // namespace

// ---- the location panel ----

void LocationController::OnEnable() {
    EventManager::StartListening(MyUtilites::EventNames::UPDATE_CONSTANTS, this, &LocationController::OnUpdateConstans);
    EventManager::StartListening(MyUtilites::EventNames::CLICK_CLOSE_ROOM, this, &LocationController::OnClickCloseRoom);
    Saves::LocationBuildOpen().SetValue(1);
    if (engine::GameObject* back = _backButton.Get()) back->SetActive(true);
    Subscribe(true);
}

void LocationController::OnDisable() {
    EventManager::StopListening(MyUtilites::EventNames::UPDATE_CONSTANTS, this, &LocationController::OnUpdateConstans);
    EventManager::StopListening(MyUtilites::EventNames::CLICK_CLOSE_ROOM, this, &LocationController::OnClickCloseRoom);
    Subscribe(false);
}

// The _subscribed flag makes repeated calls harmless: Restore unsubscribes and OnDisable may do so
// again, and a second call with the same value returns at once.
void LocationController::Subscribe(bool on) {
    Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance();
    if (!hub || on == _subscribed) return;
    _subscribed = on;
    if (on) {
        hub->OnShowNextLocation.Add(this, &LocationController::ShowNextLocation);
        hub->OnCompleteBuildLocation.Add(this, &LocationController::ShowNextBuildLocation);
        hub->OnCompleteLocation.Add(this, &LocationController::OnCompleteLocation);
    } else {
        hub->OnShowNextLocation.Remove(this, &LocationController::ShowNextLocation);
        hub->OnCompleteBuildLocation.Remove(this, &LocationController::ShowNextBuildLocation);
        hub->OnCompleteLocation.Remove(this, &LocationController::OnCompleteLocation);
    }
}

// Opening the panel again with another location comes through here too, and Init then replaces the
// old diorama.
void LocationController::SetData(const Modules::UI::IDataProvider& dataProvider) {
    _location = dataProvider.GetData<Location*>();
    Init();
}

// Replaces the diorama with the one of _location and hands the screen over to it. The main camera
// and the level are touched only once the new component is found, so a template without one does
// not hide them.
void LocationController::Init() {
    Location* location = _location.Get();
    if (!location || location->LocationComponent().empty()) {
        engine::Debug::LogError("LocationController: the panel was opened without a location");
        return;
    }
    Zentrik::GameSceneManager* scene = Zentrik::GameSceneManager::Instance();
    if (scene)
        if (engine::GameObject* light = scene->SceneLight()) light->SetActive(false);
    // The panel keeps one diorama at a time, so the former one goes before the next is made.
    if (LocationComponent* old = _locationComponent.Get()) old->gameObject()->world()->Destroy(old->gameObject());
    engine::World* world = engine::World::Current();
    engine::GameObject* diorama = world ? engine::Instantiate(*location->LocationComponent().def, *world) : nullptr;
    LocationComponent* component = diorama ? diorama->GetComponent<LocationComponent>() : nullptr;
    if (!component) {
        engine::Debug::LogError("LocationController: the diorama of location '" + location->Id() +
                                "' has no LocationComponent at its root");
        if (diorama) world->Destroy(diorama);
        return;
    }
    _locationComponent = component;
    // Read from the saves at each opening; the diorama gets this value once, through
    // CreateLocation.
    _isCompletelyBuild = Saves::IsCompletelyBuild().Value();
    const LocationManager* manager = LocationManager::Find();
    const bool next = manager && manager->IsNextLocationAvailable(location->Id());
    component->CreateLocation(_camera.Get(), _guiCamera.Get(), location, next, _isCompletelyBuild);
    if (scene) {
        // Kept from the first opening while the player goes from one location to the next, so that
        // Restore enables the same camera that was disabled here. Restore clears it for the next
        // visit.
        if (!_mainCamera) _mainCamera = scene->MainCamera();
        if (engine::Camera* main = _mainCamera.Get()) main->SetEnabled(false);
        if (Zentrik::CameraManager* cameras = scene->CameraManager()) cameras->BreakConfetty();
        scene->HideLevel();
        _levelHidden = true;
    }
}

// Undoes what Init changed: cameras, light, level and diorama. The references are cleared and
// _levelHidden is reset, so a second call does not enable the main camera, show the level or
// destroy the diorama again.
void LocationController::Restore() {
    EventManager::StopListening(MyUtilites::EventNames::UPDATE_CONSTANTS, this, &LocationController::OnUpdateConstans);
    if (engine::Camera* main = _mainCamera.Get()) main->SetEnabled(true);
    _mainCamera = nullptr;
    if (engine::Camera* cam = _camera.Get()) cam->gameObject()->SetActive(false);
    if (Zentrik::GameSceneManager* scene = Zentrik::GameSceneManager::Instance()) {
        if (engine::GameObject* light = scene->SceneLight()) light->SetActive(true);
        // Only a level that Init has hidden is shown again.
        if (_levelHidden) scene->ShowLevel();
        _levelHidden = false;
        scene->RunOn();
    }
    Subscribe(false);
    if (LocationComponent* diorama = _locationComponent.Get())
        diorama->gameObject()->world()->Destroy(diorama->gameObject());
    _locationComponent = nullptr;
}

void LocationController::OnDisableLocation() {
    // The callback may run after the panel is gone, so it holds a Ref and checks it instead of
    // capturing `this`.
    engine::Ref<LocationController> self(this);
    Ostrevan::GameSystem::Instance().AdvertisingAdapter().ShowInterstitial(
        [self] {
            if (LocationController* panel = self.Get()) panel->OnInterSuccess();
        },
        Ostrevan::AdPlacement::Meta_close);
}

// Restore comes first so that the level is back before the start panel opens over it.
void LocationController::OnInterSuccess() {
    Restore();
    OpenPanel(Ostrevan::PanelId::GameStart, nullptr);
}

// Leaves directly, without the interstitial that OnDisableLocation shows first.
void LocationController::OnClickCloseRoom() { OnInterSuccess(); }

// Updates only the panel's copy. A diorama that is already open keeps the mode it was created
// with.
void LocationController::OnUpdateConstans() { _isCompletelyBuild = Saves::IsCompletelyBuild().Value(); }

// Makes the next location current as soon as this one is complete, and hides the back button until
// the panel is enabled again.
void LocationController::OnCompleteLocation() {
    if (engine::GameObject* back = _backButton.Get()) back->SetActive(false);
    if (LocationManager* manager = LocationManager::Find()) manager->GetNextLocationSave();
}

void LocationController::ShowNextLocation() {
    const LocationManager* manager = LocationManager::Find();
    // OnCompleteLocation has already advanced the stored id, so the current location is the next
    // one by now. Without a manager or a match, the panel opens with no location.
    OpenPanel(Ostrevan::PanelId::Location, manager ? manager->GetCurrentLocation() : nullptr);
}

void LocationController::ShowNextBuildLocation() {
    // The start panel stands for the main screen: the player is back in front of the level.
    Restore();
    OpenPanel(Ostrevan::PanelId::GameStart, nullptr);
}

// ---- the base button of the start panel ----

void OpenLocationButton::Awake() {
    BindClick(this, [this] { OpenLocation(); });
}

// Looked up at every enable because a visit to the base may have changed the current location.
// Without one the button cannot be pressed.
void OpenLocationButton::OnEnable() {
    const LocationManager* manager = LocationManager::Find();
    _location = manager ? manager->GetCurrentLocation() : nullptr;
    if (auto* button = GetComponent<engine::Button>()) button->interactable = static_cast<bool>(_location);
}

void OpenLocationButton::OpenLocation() {
    Location* location = _location.Get();
    if (!location) return;
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
        hub->AnalyticsEventMeta(Ostrevan::GameEvents::ANALYTICS_OPEN, "Main menu");
    OpenPanel(Ostrevan::PanelId::Location, location);
}

// ---- the leave buttons ----

void BackMetaGame::Awake() {
    // The text is compared at the click and not when binding, so the value at that moment counts.
    // Any value other than the two named ones acts as the plain back button.
    BindClick(this, [this] {
        if (_click == "Continue")
            OnClickContinue();
        else if (_click == "NextLevel")
            OnClickNextLevel();
        else
            OnClick();
    });
}

// Reports the button by name before it emits the close event, since that event makes the location
// panel tear down the diorama.
void BackMetaGame::Leave(const char* buttonName) {
    if (Ostrevan::GameEvents* hub = Ostrevan::GameEvents::Instance())
        hub->AnalyticsEventMeta(Ostrevan::GameEvents::ANALYTICS_CLOSE, buttonName);
    EventManager::EmitEvent(MyUtilites::EventNames::CLICK_CLOSE_ROOM);
}

void BackMetaGame::OnClick() { Leave("Meta_Back"); }
void BackMetaGame::OnClickContinue() { Leave("Meta_Continue"); }
void BackMetaGame::OnClickNextLevel() { Leave("Meta_Next_level"); }

} // namespace Zentrik
