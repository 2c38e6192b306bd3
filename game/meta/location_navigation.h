// How the player reaches and leaves the base: the location panel (21), which hides the level, its light and its
// camera and shows a location's diorama in their place; the start panel's base button that opens it; and the
// leave buttons of the location screen.
//
// Leaving by any path (the leave buttons, the advertisement-bound control, the diorama's next control after a
// build) restores the level, its light and its camera and drops the panel's hub subscriptions, and the gameplay
// camera is remembered from the scene manager, so reopening the panel while it is shown cannot lose it. The
// panel holds at most one diorama. Main thread only.
#pragma once

#include "engine/render/camera.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "game/core/panel_interfaces.h"
#include "game/meta/location.h"

namespace Zentrik {

class LocationComponent;

// On panel 21's object; the opening data holds one Location.
class LocationController : public engine::Behaviour, public Modules::UI::IDataConsumer {
public:
    void OnEnable() override;
    void OnDisable() override;
    void SetData(const Modules::UI::IDataProvider& dataProvider) override;
    void Init();
    // Leaves after an interstitial (Meta_close).
    void OnDisableLocation();
    // Leaves at once: the level comes back and the start panel opens.
    void OnInterSuccess();
    void OnClickCloseRoom();
    void OnUpdateConstans();
    void ShowNextLocation();
    void ShowNextBuildLocation();
    void OnCompleteLocation();

    // The diorama shown now, or null.
    LocationComponent* Diorama() const { return _locationComponent.Get(); }
    const Location* ShownLocation() const { return _location.Get(); }

private:
    friend struct MetaLocationReflection;
    void Subscribe(bool on);
    void Restore();

    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Camera> _guiCamera;
    engine::Ref<engine::GameObject> _backButton;

    engine::Ref<Location> _location;
    engine::Ref<LocationComponent> _locationComponent;
    engine::Ref<engine::Camera> _mainCamera;
    bool _isCompletelyBuild = false;
    bool _subscribed = false;
    bool _levelHidden = false;
};

// The start panel's base button: opens the location panel with the current location.
class OpenLocationButton : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OpenLocation();

private:
    engine::Ref<Location> _location;
};

// A leave button of the location screen: "Meta Screen Users" with its name, then "CLICK_CLOSE_ROOM".
class BackMetaGame : public engine::Behaviour {
public:
    void Awake() override;
    void OnClick();
    void OnClickContinue();
    void OnClickNextLevel();

private:
    friend struct MetaLocationReflection;
    void Leave(const char* buttonName);
    // Which leave the button's click is: "Back", "Continue" or "NextLevel".
    std::string _click = "Back";
};

} // namespace Zentrik
