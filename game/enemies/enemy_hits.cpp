// EnemyPuppet's hits: the reaction of the weapon in use, a hit on a body part, the kill and the other deaths.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/physics.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/combat/damage_popup.h"
#include "game/combat/surfaces.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/game_settings.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/equipment.h"
#include "game/enemies/rig_compinent.h"
#include "game/level/data_game.h"
#include "game/level/game_events.h"
#include "game/services/game_system.h"
#include "game/store/weapon_settings.h"

namespace Zentrik {

namespace {

namespace Names = MyUtilites::EventNames;
using Modules::Saves::Saves;

// Weapon numbers the reactions know; the shotgun ones among them.
constexpr int kLastWeaponId = 12;
constexpr int kShotgunIds[] = {3, 7};

// How far above the head part a head-shot kill's popup shows.
constexpr float kPopupAboveHead = 0.8f;

// How far below a pelvis the floor for the oil puddle is looked for.
constexpr float kOilRayLength = 3.0f;

// Steps the skeleton is kept under the pelvis of a dead body.
constexpr int kEquateSteps = 1000;

// The player values can be read (scenes built without the game's settings hold enemies too).
bool SavesReady() { return Ostrevan::GameSettings::Current() != nullptr; }

// A zero vector stays zero instead of being divided by its length, so a push without a direction
// moves nothing.
engine::Vector3 Normalised(const engine::Vector3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : engine::Vector3(0.0f);
}

} // namespace

void EnemyPuppet::InitHits() {
    _anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
    // Called directly once so that the enemy has its reaction before the first UPDATE_CONSTANTS
    // event.
    OnUpdateConstans({});
    const int enemyLayer = engine::LayerMask::NameToLayer("ENEMY");
    for (const auto& part : _rigs)
        if (RigCompinent* rig = part.Get(); rig && enemyLayer >= 0) rig->gameObject()->SetLayer(enemyLayer);
    MyUtilites::EventManager::EmitEvent(Names::DID_INIT_ENEMY, this);
}

void EnemyPuppet::StartHits() {
    engine::Puppet* puppet = _puppet.Get();
    if (!puppet || _constaceForce.empty()) return;
    _startPinWeight = puppet->pinWeight();
    _defaultConstantForce.clear();
    for (const auto& force : _constaceForce)
        _defaultConstantForce.push_back(force ? force->force() : engine::Vector3(0.0f));
}

void EnemyPuppet::EnableHits() {
    if (_listening) return;
    _listening = true;
    MyUtilites::EventManager::StartListening(Names::UPDATE_CONSTANTS, this, &EnemyPuppet::OnUpdateConstans);
    _hearsSelection = Ostrevan::GameEvents::Instance() != nullptr && SavesReady();
    if (_hearsSelection) Saves::SelectedStoreItem().OnChanged.Add(this, &EnemyPuppet::UpdateHitHandler);
}

void EnemyPuppet::DisableHits() {
    if (!_listening) return;
    _listening = false;
    MyUtilites::EventManager::StopListening(Names::UPDATE_CONSTANTS, this, &EnemyPuppet::OnUpdateConstans);
    if (_hearsSelection && SavesReady())
        Saves::SelectedStoreItem().OnChanged.Remove(this, &EnemyPuppet::UpdateHitHandler);
    _hearsSelection = false;
}

void EnemyPuppet::OnUpdateConstans(const MyUtilites::EventData&) {
    _onHitHandler = nullptr;
    if (SavesReady()) _moveTowardPlayer = Saves::EnemyMoveTowardPlayer().Value();
    UpdateHitHandler();
}

// Everything is cleared first, so a weapon with no known reaction leaves both handlers empty. Ids
// 3 and 7 give the shotgun, the other ids from 0 to 12 the near fight, and -1 or 13 none. A run
// that finds a reaction also arms _onLastHit anew, which BeatifullKill empties after use.
void EnemyPuppet::UpdateHitHandler(const std::string&) {
    _onHitHandler = nullptr;
    _onLastHit = nullptr;
    _reaction = Reaction::None;
    const Ostrevan::DataGame* data = SavesReady() ? Ostrevan::DataGame::Instance() : nullptr;
    const Modules::Store::IWeaponSettings* weapon = data ? data->GetActualWeapon() : nullptr;
    // No weapon in use counts as an unknown one: no reaction.
    const int id = weapon ? weapon->IdInt() : -1;
    if (id < 0 || id > kLastWeaponId) return;
    const bool shotgun = std::find(std::begin(kShotgunIds), std::end(kShotgunIds), id) != std::end(kShotgunIds);
    if (shotgun) {
        _reaction = Reaction::Shotgun;
        _coeffPushBack = COEFF_SHOTGUN_PUSHBACK;
        _onHitHandler = [this](float d, const engine::Vector3& i, RigCompinent* p) { OnHitHandlerShotgun(d, i, p); };
    } else {
        _reaction = Reaction::NearFight;
        _coeffPushBack = COEFF_SIZE_PUSHBACK;
        _onHitHandler = [this](float d, const engine::Vector3& i, RigCompinent* p) { OnHitHandlerNearFight(d, i, p); };
    }
    _onLastHit = [this](float d, const engine::Vector3& i, RigCompinent* p) { BeatifullKill(d, i, p); };
}

void EnemyPuppet::OnHitCallBack(float damage, const engine::Vector3& impulse, RigCompinent* part) {
    // A patrolling enemy that is hit leaves its route and walks.
    PatrulToMove();
    if (part) {
        // Armour takes the hit in the body's place: it is sent a hit of 1 whatever the damage, and
        // the body's hit points and head count stay as they were.
        if (Equipment* armour = part->Armor()) {
            engine::Collider* covered = armour->ParentCollider();
            RigCompinent* under = covered ? covered->gameObject()->GetComponentInParent<RigCompinent>() : nullptr;
            if (under) {
                if (engine::Rigidbody* rb = under->Rb())
                    rb->AddForce(Normalised(impulse) * COEFF_EQUIPMENT_PUSHBACK, engine::ForceMode::Impulse);
                armour->OnHit(1, impulse);
            }
            return;
        }
    }
    if (CountBodyHit(damage, part)) {
        // The handler is copied before the call because BeatifullKill empties _onLastHit while it
        // runs, which would destroy the function being executed.
        if (HitHandler lastHit = _onLastHit) lastHit(damage, impulse, part);
        if (part && part->isHead) {
            ShowHeadShot(*part);
            TryPourOutParticleOil();
        }
    }
    // Every hit, the killing one too, draws the first body part toward the target.
    PushFirstBody(impulse, -1.0f);
    // A nailed enemy takes the damage and the shift above but no reaction, so nothing here lifts
    // it or restarts its walk.
    if (_isNailed) return;
    if (HitHandler handler = _onHitHandler) handler(damage, impulse, part);
}

// Hit points and head count are two separate ways to die, and a head hit uses up both. With 100
// hit points, a head count of 2 and a damage of 10, the first head hit leaves 90 and 1, and the
// second leaves 80 and 0, which kills.
bool EnemyPuppet::CountBodyHit(float damage, const RigCompinent* part) {
    _hitPoints -= damage;
    if (part && part->isHead) _countShotOnHeadForDead -= 1.0f;
    if (_hitPoints > 0.0f && _countShotOnHeadForDead > 0.0f) return false;
    Kill();
    return true;
}

void EnemyPuppet::ShowHeadShot(const RigCompinent& head) {
    DamagePopup::Create(head.transform()->position() + engine::Vector3(0.0f, kPopupAboveHead, 0.0f), TEXT_HEAD_HOT,
                        true, _damagePopup);
}

// Shifts the position directly, along the line between target and figure; of the impulse just the
// length counts, not its direction. With a length of 10 and a _coeffPushBack of 0.02, a factor of
// -1 moves the part 0.2 toward the target and +1 the same distance away.
void EnemyPuppet::PushFirstBody(const engine::Vector3& impulse, float awayFromTarget) {
    engine::Rigidbody* first = FirstBody();
    engine::Transform* root = AnimationTransform();
    engine::Transform* target = _target.Get();
    if (!first || !root || !target) return;
    const engine::Vector3 away = Normalised(root->position() - target->position());
    first->SetPosition(first->position() + away * (awayFromTarget * glm::length(impulse) * _coeffPushBack));
}

void EnemyPuppet::TryPourOutParticleOil() {
    if (_particlesOil.empty()) return;
    const int floor = engine::LayerMask::GetMask({"FLOOR"});
    // Each pelvis part looks straight down for a floor within 3 units, so a body higher up leaves
    // no puddle.
    for (const auto& ref : _rigs) {
        RigCompinent* part = ref.Get();
        if (!part || !part->isPelvis) continue;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(part->transform()->position(), {0, -1, 0}, hit, kOilRayLength, floor)) continue;
        engine::GameObject* puddle = _particlesOil.Spawn(EffectParent(*world()), hit.point);
        if (!puddle || !hit.collider) continue;
        // The puddle stays with what it lies on.
        engine::Transform* ground = hit.collider->transform()->parent();
        puddle->transform()->SetParent(ground, true);
    }
}

void EnemyPuppet::OnHitHandlerNearFight(float, const engine::Vector3&, RigCompinent* part) {
    const bool hand = part && part->isHands;
    // The handle tells a first hit from one during a running reaction: the lift and the upward
    // force are given once, and later hits restart the timing without raising the body again. A
    // hand hit gives half of both and leaves the constant forces on, so a _movePositionUpOnHit of
    // 0.2 lifts each part by 0.1.
    if (!_corPinWheight) {
        if (!hand) SetConstantForces(false);
        const float share = hand ? 0.5f : 1.0f;
        for (const auto& rig : _rigs) {
            engine::Rigidbody* rb = rig ? rig->Rb() : nullptr;
            if (!rb) continue;
            rb->SetPosition(rb->position() + engine::Vector3(0.0f, _movePositionUpOnHit * share, 0.0f));
            rb->AddForce(engine::Vector3(0.0f, _forceUpOnHit * share, 0.0f), _forceModeUpOnHit);
        }
    }
    if (_corPinWheight) StopCoroutine(_corPinWheight);
    _corPinWheight = StartCoroutine(NearFightReaction());
}

void EnemyPuppet::OnHitHandlerShotgun(float, const engine::Vector3&, RigCompinent* part) {
    if (!_corPinWheight)
        if (engine::Rigidbody* first = FirstBody()) first->AddForce(PUSH_UP_ON_HIT * 0.5f);
    if (_corPinWheight) StopCoroutine(_corPinWheight);
    _corPinWheight = StartCoroutine(ShotgunReaction(part && part->isHands));
}

engine::Routine EnemyPuppet::NearFightReaction() {
    StopMove();
    SetPinWeight(0.0f);
    co_await engine::WaitForSeconds(0.3f);
    // The reaction also runs on the killing hit; a corpse keeps its constant forces off.
    if (!_didKill) SetConstantForces(true);
    co_await engine::WaitForSeconds(1.2f);
    // The skeleton is brought under the pelvis before the pin weight grows, so the body stiffens
    // where it lies and is not drawn back to where it was hit.
    SkeletonUnderPelvis();
    for (float t = 0.0f; t < 1.0f; t += _deltaGrowingTimeAfterHit) {
        SetPinWeight(glm::mix(PinWeight(), _startPinWeight, _curvePin.Evaluate(t)));
        // Back on its feet, it walks on.
        if (!_corMove && t > 0.2f && _isActivated) _corMove = StartCoroutine(Move());
        co_await engine::WaitForFixedUpdate();
        // A step of 0 or less would never bring t to 1, so the loop ends after one pass.
        if (_deltaGrowingTimeAfterHit <= 0.0f) break;
    }
    SkeletonUnderPelvis();
    _corPinWheight = {};
}

engine::Routine EnemyPuppet::ShotgunReaction(bool hand) {
    // A hand hit only staggers; any other part knocks the enemy down and it walks again after.
    if (!hand) StopMove();
    SetPinWeight(hand ? PIN_FOR_HANDS : 0.0f);
    co_await engine::WaitForSeconds(hand ? 0.2f : 1.0f);
    SkeletonUnderPelvis();
    const float step = hand ? 0.1f : 0.05f;
    for (float t = 0.0f; t < 1.0f; t += step) {
        // Each step mixes from the weight reached so far, so the rise is faster than t: from 0 to
        // a start weight of 1 with steps of 0.05, the weights are 0, 0.05, 0.145 and about 0.273.
        SetPinWeight(glm::mix(PinWeight(), _startPinWeight, t));
        co_await engine::WaitForFixedUpdate();
    }
    if (!hand) {
        StopMove();
        _corMove = StartCoroutine(Move());
    }
    _corPinWheight = {};
}

void EnemyPuppet::BeatifullKill(float, const engine::Vector3& impulse, RigCompinent* part) {
    if (gameObject()->activeInHierarchy()) StartCoroutine(LastHitPush(impulse, engine::Ref<RigCompinent>(part)));
    // Once per choice of reaction.
    _onLastHit = nullptr;
}

// The part is held as a Ref because it may be destroyed during the two waits. These let the rest
// of the hit, which follows Kill in the same call, finish before the forces are added.
engine::Routine EnemyPuppet::LastHitPush(engine::Vector3 impulse, engine::Ref<RigCompinent> part) {
    co_await engine::EndOfFrame();
    co_await engine::WaitForFixedUpdate();
    if (RigCompinent* hit = part.Get())
        if (engine::Rigidbody* rb = hit->Rb()) rb->AddForce(impulse * 2.0f);
    if (engine::Rigidbody* first = FirstBody()) first->AddForce(PUSH_UP_ON_HIT);
}

void EnemyPuppet::Kill() {
    if (_didKill) return;
    // Set before the events go out, so a listener that calls Kill again returns at once and the
    // award is paid once.
    _didKill = true;
    const auto* settings = Ostrevan::GameSystem::Instance().GameSettings();
    const float coeff = settings ? settings->CoeffUpgradeIncam() : 0.0f;
    const int level = SavesReady() ? Saves::LevelUpgradeIncome().Value() : 0;
    // With an award of 100, a coefficient of 0.1 and level 2 this is 100 * 1.1 * 1.1 = 121;
    // without settings or saves the factor is 1.
    const float award = static_cast<float>(_award) * std::pow(1.0f + coeff, static_cast<float>(level));
    MyUtilites::EventManager::EmitEvent(Names::CASH_ADD, award);
    StopMove();
    StopPatrul();
    if (_corPinWheight) StopCoroutine(_corPinWheight);
    _corPinWheight = {};
    if (engine::Animator* second = _animSuw.Get()) second->SetEnabled(false);
    for (const auto& part : _rigs)
        if (RigCompinent* rig = part.Get()) rig->SetStateKill();
    SetConstantForces(false);
    if (engine::Animator* anim = _anim.Get(); anim && anim->HasParameter("walk")) anim->SetBool("walk", false);
    // A kill by head count can leave hit points over; at 0 the loops that test them end as well.
    _hitPoints = 0.0f;
    if (auto* puppet = _puppet.Get()) {
        puppet->SetState(engine::PuppetState::Dead);
        puppet->SetMode(engine::PuppetMode::Disabled);
        if (gameObject()->activeInHierarchy()) StartCoroutine(EquateAnimations());
    }
    ChangeMaterial();
    MyUtilites::EventManager::EmitEvent(Names::ON_KILL_ENEMY, this);
}

// Follows the body for 1000 physics steps, which is 20 seconds at a step of 0.02; if the body is
// moved later, the skeleton stays behind.
engine::Routine EnemyPuppet::EquateAnimations() {
    for (int step = 0; step < kEquateSteps; ++step) {
        SkeletonUnderPelvis();
        co_await engine::WaitForFixedUpdate();
    }
}

void EnemyPuppet::ChangeMaterial() {
    if (!_materialsForDead) return;
    for (auto* renderer : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
        if (renderer->gameObject()->tag() == "Water") continue;
        const size_t slots = static_cast<size_t>(std::max(renderer->materialCount(), 1));
        renderer->SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>>(slots, _materialsForDead));
    }
}

// A body already dead is not killed again but still gets the force, one frame later, so that
// Kill's changes to the parts come first.
void EnemyPuppet::Explosive(const engine::Vector3& impulse) {
    if (_hitPoints > 0.0f) Kill();
    if (gameObject()->activeInHierarchy()) StartCoroutine(DelayForce(impulse));
}

engine::Routine EnemyPuppet::DelayForce(engine::Vector3 impulse) {
    co_await engine::NextFrame();
    for (const auto& part : _rigs)
        if (engine::Rigidbody* rb = part ? part->Rb() : nullptr) rb->AddForce(impulse);
}

// A death outside Kill: no award is paid, _didKill stays as it was and no routine is stopped here,
// so loops must watch _hitPoints. The kill event goes out while the hit points are still above 0,
// and a second call sends none. The material taken from the enemy's own skin is what a later
// ChangeMaterial would apply.
void EnemyPuppet::KillFlyEnemy() {
    if (auto* skin = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
        _materialsForDead = skin->sharedMaterial();
    if (_hitPoints > 0.0f) MyUtilites::EventManager::EmitEvent(Names::ON_KILL_ENEMY, this);
    _hitPoints = 0.0f;
    if (auto* puppet = _puppet.Get()) puppet->SetState(engine::PuppetState::Dead);
}

void EnemyPuppet::SkeletonUnderPelvis() {
    engine::Transform* dummy = _dummy.Get();
    engine::Transform* pelvis = _pelvis.Get();
    if (!dummy || !pelvis) return;
    const engine::Vector3 at = pelvis->position();
    // The height stays the skeleton's own: a pelvis at (4, 0.3, 7) and a skeleton at height 0 give
    // (4, 0, 7).
    dummy->SetPosition({at.x, dummy->position().y, at.z});
}

engine::Rigidbody* EnemyPuppet::FirstBody() const {
    if (_rigs.empty()) return nullptr;
    const RigCompinent* first = _rigs.front().Get();
    return first ? first->Rb() : nullptr;
}

void EnemyPuppet::SetPinWeight(float weight) {
    if (auto* puppet = _puppet.Get()) puppet->SetPinWeight(weight);
}

float EnemyPuppet::PinWeight() const {
    const auto* puppet = _puppet.Get();
    return puppet ? puppet->pinWeight() : 0.0f;
}

void EnemyPuppet::SetConstantForces(bool toDefault) {
    for (size_t i = 0; i < _constaceForce.size(); ++i) {
        engine::ConstantForce* force = _constaceForce[i].Get();
        if (!force) continue;
        // An index without a recorded default gets zero, as with toDefault false, so a restore
        // before StartHits has recorded them switches the forces off.
        const bool known = toDefault && i < _defaultConstantForce.size();
        force->SetForce(known ? _defaultConstantForce[i] : engine::Vector3(0.0f));
    }
}

} // namespace Zentrik
