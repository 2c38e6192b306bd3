/*
 * Turns touches into aimed bursts of the weapon in use and keeps the matching weapon model
 * selected. Start lists the models and makes the first selection; after that, events and changed
 * records select again through SetWeapon. Update aims while the pointer is held and starts
 * TouchHandler, which runs Burst as a routine of its own, and every due shot passes through
 * DoShot. The block flag is tested in Update and again at each shot, so a block takes effect in
 * the middle of a burst. Aiming leaves two world points behind, which later shots reuse when no
 * finger is down.
 */
#include "game/combat/controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/combat/aim.h"
#include "game/combat/weapon.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/level/game_scene_manager.h"
#include "game/store/store_weapon_prefs.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using Modules::Saves::Saves;
using MyUtilites::EventManager;

// Share of a weapon's base damage that one damage upgrade adds once the stored damage has reached the base.
constexpr float kDamageUpgradeStep = 0.02f;

} // namespace

// ---- what others call ----

void Controller::SetBlockStateController(bool setBlockState) {
    // The scene parts are looked up again here because they may not have existed when Start ran,
    // or may have gone since.
    if (!_aim || !_camera) FindSceneParts();
    _isBlockingControll = setBlockState;
    Aim* aim = _aim.Get();
    if (setBlockState) {
        // A running burst goes on to its end; its shots are skipped while blocked.
        if (_touchHandler) StopCoroutine(_touchHandler);
        // Only the handler's handle is dropped. _runningBurst is kept, so a quick block and
        // unblock cannot start a second burst beside the first.
        _touchHandler = {};
        if (aim) aim->RenderDisable();
    } else if (aim && (!_weapon || _weapon->IdInt() != WEAPON_WITHOUT_AIM)) {
        // Weapon WEAPON_WITHOUT_AIM keeps its crosshair hidden even when unblocked. With no weapon
        // selected yet the crosshair is shown.
        aim->RenderEnable();
    }
}

// Selection runs in a fixed order: find the record, hide every model, cache the stored values,
// then show and initialise the one model. An early return before the record is stored leaves the
// previous weapon and model in place.
void Controller::SetWeapon(const std::string&) {
    // A record that changes between the enable and the start is picked up by the start's own selection.
    if (!_modelsFound) return;
    // Without a catalogue (reported at start; also while the run ends) there is nothing to select.
    const Ostrevan::DataGame* data = Ostrevan::DataGame::Instance();
    if (!data) return;
    const Modules::Store::IWeaponSettings* weapon = data->GetActualWeapon();
    if (!weapon) {
        // A stale trial or selected id must not leave the player unarmed for the level.
        const std::string& trial = Saves::SelectedTryGunItem().Value();
        // A trial weapon takes precedence over the selected one, so the log names the id that
        // failed to resolve.
        const std::string& id = trial.empty() ? Saves::SelectedStoreItem().Value() : trial;
        weapon = data->GetWeaponByIdInt(0);
        engine::Debug::LogError("Controller on '" + gameObject()->name() + "': the weapon in use \"" + id +
                                "\" is not in the catalogue; weapon number 0 is used instead");
        if (!weapon) return;
    }
    _weapon = weapon;
    const int number = weapon->IdInt();
    // All models are hidden first, whichever was shown before, so at most one is active
    // afterwards. If the number has no model, all of them stay hidden.
    for (const auto& model : _weapons)
        if (Zentrik::Weapon* m = model.Get()) m->gameObject()->SetActive(false);

    const Modules::Store::StoreWeaponPrefs stored = Saves::StoreWeapon(*weapon);
    _cashDelayFirstShot = stored.FirstDelayShot();
    const Ostrevan::GameSettings* settings = Ostrevan::GameSettings::Current();
    const float coeff = settings ? engine::Math::Clamp01(settings->CoeffUpgradeFireSpeed()) : 0.0f;
    // Each upgrade level multiplies the delay by the same factor. With a stored rate of 0.5, a
    // coefficient of 0.1 and level 2 this gives 0.5 * 0.9 * 0.9 = 0.405. The clamp keeps the
    // factor between 0 and 1, so a level can never lengthen the delay.
    _cashFireRate = stored.FireRate() *
                    static_cast<float>(std::pow(1.0 - coeff, static_cast<double>(Saves::LevelUpgradeSpeed().Value())));

    Zentrik::Weapon* model = number >= 0 && static_cast<size_t>(number) < _weapons.size()
                                 ? _weapons[static_cast<size_t>(number)].Get()
                                 : nullptr;
    // Assigned before the null test on purpose: with no model, shots and aiming must find null
    // here and not the model of the previous weapon.
    _weaponSelected = model;
    if (!model) {
        engine::Debug::LogError("Controller on '" + gameObject()->name() + "': no weapon model for weapon number " +
                                std::to_string(number) + " (" + std::to_string(_weapons.size()) + " models)");
        return;
    }
    model->gameObject()->SetActive(true);
    model->Init(weapon, stored.Damage());
}

// The step is a share of the base damage, not of the stored damage, so growth is linear. With a
// base of 50, a stored 30 becomes 50, then 51, then 52. Every call raises the values again, so
// call it once per upgrade.
void Controller::OnClickUpgradeWeapon(int) {
    const Ostrevan::DataGame* data = Ostrevan::DataGame::Instance();
    if (!data) return;
    for (int k = 0; k < data->Count(); ++k) {
        const Modules::Store::IWeaponSettings* weapon = data->GetWeaponByIdInt(k);
        if (!weapon) continue;
        Modules::Store::StoreWeaponPrefs stored = Saves::StoreWeapon(*weapon);
        if (stored.Damage() < weapon->Damage())
            stored.SetDamage(weapon->Damage());
        else
            stored.SetDamage(stored.Damage() + weapon->Damage() * kDamageUpgradeStep);
    }
}

// ---- lifecycle ----

void Controller::OnEnable() {
    EventManager::StartListening(Names::TAP_TO_PLAY, this, &Controller::OnTapToPlay);
    EventManager::StartListening(Names::UPDATE_CONSTANTS, this, &Controller::OnUpdateConstants);
    EventManager::StartListening(Names::DEFEATE, this, &Controller::OnDefeate);
    EventManager::StartListening(Names::MISSION_END, this, &Controller::OnMissionEnd);
    EventManager::StartListening(Names::KILL_HOSTAGE, this, &Controller::OnKillHostage);
    EventManager::StartListening(Names::LEVEL_RECOVER, this, &Controller::OnLevelRecover);
    // Remembers whether the record listeners were added. OnDisable goes by this flag, as
    // GameEvents may have come or gone by then, and removes exactly what was added here.
    _hearsRecords = Ostrevan::GameEvents::Instance() != nullptr;
    if (_hearsRecords) {
        Saves::SelectedStoreItem().OnChanged.Add(this, &Controller::OnSelectedStoreItemChanged);
        Saves::LevelUpgradeDamage().OnChanged.Add(this, &Controller::OnLevelUpgradeDamageChanged);
        Saves::LevelUpgradeSpeed().OnChanged.Add(this, &Controller::OnLevelUpgradeSpeedChanged);
    }
}

// Mirrors OnEnable; a listener added there needs its removal here, or it would stay registered for
// a disabled component.
void Controller::OnDisable() {
    EventManager::StopListening(Names::TAP_TO_PLAY, this, &Controller::OnTapToPlay);
    EventManager::StopListening(Names::UPDATE_CONSTANTS, this, &Controller::OnUpdateConstants);
    EventManager::StopListening(Names::DEFEATE, this, &Controller::OnDefeate);
    EventManager::StopListening(Names::MISSION_END, this, &Controller::OnMissionEnd);
    EventManager::StopListening(Names::KILL_HOSTAGE, this, &Controller::OnKillHostage);
    EventManager::StopListening(Names::LEVEL_RECOVER, this, &Controller::OnLevelRecover);
    if (_hearsRecords) {
        Saves::SelectedStoreItem().OnChanged.Remove(this, &Controller::OnSelectedStoreItemChanged);
        Saves::LevelUpgradeDamage().OnChanged.Remove(this, &Controller::OnLevelUpgradeDamageChanged);
        Saves::LevelUpgradeSpeed().OnChanged.Remove(this, &Controller::OnLevelUpgradeSpeedChanged);
    }
    _hearsRecords = false;
    // The engine keeps a disabled component's routines; the touch handler and the burst end with the component.
    StopAllCoroutines();
    _touchHandler = {};
    _runningBurst = {};
}

// The order matters: _modelsFound has to be set before SetWeapon, which returns at once without
// it. Inactive models are listed too, because leaving one out would shift the numbers of all
// models after it.
void Controller::Start() {
    FindSceneParts();
    _weapons.clear();
    for (Zentrik::Weapon* model : gameObject()->GetComponentsInChildren<Zentrik::Weapon>(true))
        _weapons.emplace_back(model);
    _modelsFound = true;
    if (!Ostrevan::DataGame::Instance())
        engine::Debug::LogError("Controller on '" + gameObject()->name() + "': there is no weapon catalogue");
    SetWeapon();
}

void Controller::Update() {
    if (_isBlockingControll) return;
    // The mouse position serves only when there is no touch. A held mouse button aims but starts
    // no burst, since the test below asks for a touch.
    if (engine::Input::GetMouseButton(0))
        ComputeAimPosition(engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                           : engine::Input::mousePosition());
    // Began is reported just as the touch starts, so a finger put down during a burst and held
    // does not fire when that burst ends. Nothing here clears _runningBurst at the end of a burst;
    // the test relies on the handle reading false once its routine is over.
    if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began &&
        !_runningBurst) {
        if (_touchHandler) StopCoroutine(_touchHandler);
        _touchHandler = StartCoroutine(TouchHandler());
    }
}

// Both references become null when there is no scene manager or main camera, and the aiming code
// checks for that. The search includes inactive objects so that a hidden crosshair is found.
void Controller::FindSceneParts() {
    GameSceneManager* scene = GameSceneManager::Instance();
    _camera = scene ? scene->MainCamera() : nullptr;
    engine::Camera* camera = _camera.Get();
    _aim = camera ? camera->gameObject()->GetComponentInChildren<Aim>(true) : nullptr;
}

// ---- listeners ----

void Controller::OnTapToPlay() { StartCoroutine(UnblockAtEndOfFrame()); }

// Waiting for the end of the frame keeps the block up through this frame's Update, so the tap that
// starts play does not also fire a burst.
engine::Routine Controller::UnblockAtEndOfFrame() {
    co_await engine::EndOfFrame();
    SetBlockStateController(false);
}

void Controller::OnDefeate() {
    SetBlockStateController(true);
    StartCoroutine(HideWeaponAfterDefeat());
}

// The model is looked up after the wait, so it is the one in use at that moment. The crosshair is
// hidden once more in case something unblocked the controller in between.
engine::Routine Controller::HideWeaponAfterDefeat() {
    co_await engine::WaitForSeconds(DELAY_DISABLE_WEAPON_FOR_DEFEAT);
    if (Zentrik::Weapon* model = ModelOfActualWeapon()) model->gameObject()->SetActive(false);
    if (Aim* aim = _aim.Get()) aim->RenderDisable();
}

// Blocking comes first because it needs the component's state and hides the crosshair; disabling
// then ends the burst and removes the listeners. From there "TAP_TO_PLAY" is not heard until the
// component is enabled again.
void Controller::OnMissionEnd() {
    SetBlockStateController(true);
    SetEnabled(false);
}

void Controller::OnKillHostage() { SetBlockStateController(true); }

// Brings back the model hidden after a defeat. It does not lift the block.
void Controller::OnLevelRecover() {
    if (Zentrik::Weapon* model = ModelOfActualWeapon()) model->gameObject()->SetActive(true);
}

void Controller::OnUpdateConstants() { SetWeapon(); }

void Controller::OnSelectedStoreItemChanged(const std::string&) { SetWeapon(); }

// Stored damage has to rise before SetWeapon, which reads it and hands it to the model's Init. In
// the other order the model would keep the old damage.
void Controller::OnLevelUpgradeDamageChanged(int) {
    OnClickUpgradeWeapon();
    SetWeapon();
}

void Controller::OnLevelUpgradeSpeedChanged(int) { SetWeapon(); }

// Asks the catalogue instead of using _weaponSelected, so it follows the record even if no
// selection has run since it changed. Before Start the list is empty and the result is null.
Zentrik::Weapon* Controller::ModelOfActualWeapon() const {
    const Ostrevan::DataGame* data = Ostrevan::DataGame::Instance();
    const Modules::Store::IWeaponSettings* weapon = data ? data->GetActualWeapon() : nullptr;
    if (!weapon || weapon->IdInt() < 0 || static_cast<size_t>(weapon->IdInt()) >= _weapons.size()) return nullptr;
    return _weapons[static_cast<size_t>(weapon->IdInt())].Get();
}

// ---- bursts ----

engine::Routine Controller::TouchHandler() {
    if (!_weapon) co_return;
    // The timings are read once per burst. A weapon change midway leaves the remaining waits as
    // they were, while the shots come from the newly selected model.
    const float betweenRounds = _weapon->FireRateBetweenRound();
    const int shots = _weapon->CountBulletInRound();
    const float interval = _weapon->FireRate();
    _runningBurst = {};
    if (shots <= 0) co_return;
    // The burst is a separate routine so that stopping this handler, as a block does, leaves it
    // running.
    _runningBurst = StartCoroutine(Burst(shots, interval, betweenRounds));
    if (_runningBurst) co_await _runningBurst;
}

engine::Routine Controller::Burst(int shots, float interval, float betweenRounds) {
    const bool random = shots > 1;
    for (int left = shots; left > 0; --left) {
        float wait = interval;
        if (random) wait += engine::Random::Range(-RANDOMISE_FIRE, RANDOMISE_FIRE);
        co_await engine::WaitForSeconds(wait);
        DoShot();
    }
    // The burst counts as running through this pause: only its end lets a new touch start one.
    const float pause = betweenRounds - interval;
    if (pause > 0.0f) co_await engine::WaitForSeconds(pause);
}

void Controller::DoShot() {
    // Tested when the shot falls due, not when the burst starts; a skipped shot still uses up its
    // place in the burst.
    if (_isBlockingControll) return;
    if (engine::Input::touchCount() > 0)
        ComputeAimPosition(engine::Input::GetTouch(0).position);
    else
        AimAtLastPoint();
    if (Zentrik::Weapon* model = _weaponSelected.Get()) model->Shot();
}

// ---- aiming ----

void Controller::ComputeAimPosition(engine::Vector2 screenPoint) {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    // A touch reported outside the screen is pulled to its edge, so the crosshair stays in view
    // and the ray inside the camera's picture.
    screenPoint.x = std::clamp(screenPoint.x, 0.0f, static_cast<float>(engine::Screen::width()));
    screenPoint.y = std::clamp(screenPoint.y, 0.0f, static_cast<float>(engine::Screen::height()));
    if (Aim* aim = _aim.Get())
        aim->transform()->SetPosition(camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, AIM_DEPTH}));

    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    Zentrik::Weapon* model = _weaponSelected.Get();
    if (engine::Transform* muzzle = model ? model->PointInstantiate() : nullptr)
        muzzle->SetRotation(engine::Math::LookRotation(ray.direction));
    // Trigger volumes (jets, beams, reach zones) never catch the aim.
    const int mask = ~engine::LayerMask::GetMask({"PLAYER", "BULLET"});
    // The inverted mask lets the ray hit every layer except the player's own and that of the
    // bullets, so neither the rig nor a shot in flight is taken for the target.
    engine::RaycastHit hit;
    const bool hasHit = engine::Physics::Raycast(camera->transform()->position(), ray.direction, hit, AIM_RAY_LENGTH,
                                                 mask, engine::QueryTriggerInteraction::Ignore);
    // The model turns to a fixed distance and the muzzle to the real hit. For a wall 40 units away
    // the model looks at the point 15 units along the ray and the muzzle at the wall; on a miss
    // both use the 15 unit point.
    _lastModelPoint = ray.GetPoint(RADIUS_RAYCAST_AIM_SPHERE);
    _lastMuzzlePoint = hasHit ? hit.point : _lastModelPoint;
    _hasAimed = true;
    AimAtLastPoint();
}

// Both points are in world space, so the turn is worked out afresh from where the model is now.
// Before the first aim there are no valid points and nothing is turned.
void Controller::AimAtLastPoint() {
    Zentrik::Weapon* model = _weaponSelected.Get();
    if (!_hasAimed || !model) return;
    // The model turns first: a muzzle attached below it would be swung along, and the LookAt that
    // follows sets it right.
    if (model->WeaponLookAtTarget()) model->transform()->LookAt(_lastModelPoint);
    if (engine::Transform* muzzle = model->PointInstantiate()) muzzle->LookAt(_lastMuzzlePoint);
}

} // namespace Zentrik
