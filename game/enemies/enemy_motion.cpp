// EnemyPuppet's motion: activation, the patrol, the walk to the target, the contact wiring, the ground check with
// the airborne limp and the stand-up, and the freeze after a defeat. Every movement is a fixed distance per physics
// step, whatever the time scale.
#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/puppet.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"
#include "game/core/saves.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/enemy_puppet.h"

namespace Zentrik {

namespace {

// Two positions closer than this are the same way point.
constexpr float kWayPointReached = 0.00001f;
// The patrol turns toward the next way point by this much per physics step, until within it.
constexpr float kPatrolTurnDegrees = 2.0f;
// Seconds between two ground checks.
constexpr float kGroundCheckPeriod = 0.1f;
// No ground within this depth below the pelvis: the enemy has fallen out of the level.
constexpr float kFallDepth = 10.0f;
// Height of the skeleton root while the limp body looks for ground, and above the ground while it stands up.
constexpr float kDummyHeightInAir = 0.03f;
constexpr float kDummyLiftOnGround = 0.03f;
// Pin weight of a body that holds the skeleton's pose at the target.
constexpr float kPinStatic = 0.6f;
// A nailed enemy: its pin weight, and the hit points it keeps (still alive, killed by any hit).
constexpr float kPinNailed = 0.8f;
constexpr float kNailedHitPoints = 0.00001f;

const engine::Vector3 kDown(0.0f, -1.0f, 0.0f);

// Every layer but "ENEMY": the ground an enemy can stand on (its own parts are not ground).
int GroundMask() { return engine::Physics::kAllLayers & ~engine::LayerMask::GetMask({"ENEMY"}); }

// The skeleton root turns about the vertical only: a figure pinned to a skeleton that looked down at a way point
// just below it (a level's way points lie on the floor, its spawns 0.03 above) would be pulled onto its face.
engine::Vector3 Horizontal(const engine::Vector3& direction) { return {direction.x, 0.0f, direction.z}; }

// Turns t to look along the horizontal part of direction; without one it keeps the rotation it has.
void LookAlong(engine::Transform& t, const engine::Vector3& direction) {
    const engine::Vector3 level = Horizontal(direction);
    if (glm::length(level) > 0.0f) t.SetRotation(engine::Math::LookRotation(level));
}

} // namespace

void EnemyPuppet::InitMotion() {
    _anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
    _moveTowardPlayer = Modules::Saves::Saves::EnemyMoveTowardPlayer().Value();
    InitCallBackHit();
}

void EnemyPuppet::InitCallBackHit() {
    auto* contact = gameObject()->GetComponentInChildren<EnemyColliderHit>(true);
    if (!contact) return;
    const engine::Ref<EnemyPuppet> self(this);
    contact->AddCallBackHit([self] {
        if (EnemyPuppet* enemy = self.Get()) enemy->StopMove();
    });
    contact->AddCallBackHit([self] {
        if (EnemyPuppet* enemy = self.Get()) enemy->SetRagdollStatic();
    });
}

bool EnemyPuppet::ActivateAndArm(engine::Transform* targetMove) {
    _isActivated = true;
    if (_hitPoints <= 0.0f) return false;
    TakeTarget(targetMove);
    return true;
}

void EnemyPuppet::TakeTarget(engine::Transform* targetMove) {
    if (targetMove) {
        _target = targetMove;
    } else if (engine::Transform* rig = DefaultTarget()) {
        _target = rig;
    }
    ech = gameObject()->GetComponentInChildren<EnemyColliderHit>();
    if (EnemyColliderHit* contact = ech.Get()) contact->Activate(_target.Get());
}

void EnemyPuppet::ActivatedEnemy(engine::Transform* targetMove) {
    if (!ActivateAndArm(targetMove)) return;
    if (selfAggre) {
        StopMove();
        StopPatrul();
        _corMove = StartCoroutine(Move());
    }
}

engine::Routine EnemyPuppet::Move() {
    if (!_isActivated) co_return;
    if (auto* anim = _anim.Get()) anim->SetBool("walk", true);
    const bool towardTarget = _moveTowardPlayer;
    while (true) {
        engine::Puppet* puppet = _puppet.Get();
        // Without a ragdoll the enemy walks while it is alive.
        const bool alive = puppet ? puppet->state() == engine::PuppetState::Alive : _hitPoints > 0.0f;
        engine::Transform* root = AnimationTransform();
        const engine::Transform* target = _target.Get();
        if (alive && root && towardTarget && target) {
            const engine::Vector3 at = root->position();
            const engine::Vector3 goal(target->position().x, at.y, target->position().z);
            root->SetPosition(engine::Math::MoveTowards(at, goal, _speedMove));
            LookAlong(*root, target->position() - root->position());
        } else if (alive && root && !towardTarget) {
            root->SetPosition(
                engine::Math::MoveTowards(root->position(), root->position() + root->forward(), _speedMove));
            LookAlong(*root, transform()->forward());
        }
        co_await engine::WaitForFixedUpdate();
    }
}

void EnemyPuppet::StopMove() {
    if (auto* anim = _anim.Get()) anim->SetBool("walk", false);
    if (_corMove) StopCoroutine(_corMove);
    _corMove = {};
}

void EnemyPuppet::PatrulToMove() {
    if (IsWalking()) return;
    StopPatrul();
    _corMove = StartCoroutine(Move());
}

void EnemyPuppet::SetRagdollStatic() {
    if (auto* puppet = _puppet.Get()) puppet->SetPinWeight(kPinStatic);
}

void EnemyPuppet::StartPatrul() {
    // A route of one way point has nowhere to go (the back-and-forth rule has no index before it).
    if (patrulPoints.size() < 2 || !gameObject()->activeInHierarchy()) return;
    StopPatrul();
    if (auto* anim = _anim.Get()) anim->SetBool("walk", true);
    _corPatrul = StartCoroutine(Patrule());
}

void EnemyPuppet::StopPatrul() {
    if (_corPatrul) StopCoroutine(_corPatrul);
    _corPatrul = {};
}

engine::Routine EnemyPuppet::Patrule() {
    // The route is fixed when the patrol starts; a later write to patrulPoints needs a new StartPatrul.
    const std::vector<engine::Ref<engine::Transform>> route = patrulPoints;
    const int last = static_cast<int>(route.size()) - 1;
    int index = 0;
    bool forward = true;
    while (true) {
        engine::Transform* root = AnimationTransform();
        engine::Transform* wayPoint = route[static_cast<size_t>(index)].Get();
        if (root && wayPoint && glm::distance(root->position(), wayPoint->position()) > kWayPointReached) {
            const engine::Vector3 toPoint = wayPoint->position() - root->position();
            root->SetPosition(engine::Math::MoveTowards(root->position(), wayPoint->position(), _speedMove));
            LookAlong(*root, toPoint);
            co_await engine::WaitForFixedUpdate();
            continue;
        }
        if (forward) {
            if (++index > last) {
                index = isLoopPatrul ? 0 : std::max(last - 1, 0);
                forward = isLoopPatrul;
            }
        } else if (--index < 0) {
            index = isLoopPatrul ? last : 0;
            forward = true;
        }
        if (engine::Transform* next = route[static_cast<size_t>(index)].Get()) co_await TurnToward(next->position());
        // One more step after the turn; it also keeps a route of coincident points from spinning inside one step.
        co_await engine::WaitForFixedUpdate();
    }
}

engine::Routine EnemyPuppet::TurnToward(engine::Vector3 point) {
    // The turn aims from the enemy's own object, which stays where it was spawned while the skeleton walks.
    const engine::Vector3 direction = Horizontal(point - transform()->position());
    if (glm::length(direction) <= 0.0f) co_return;
    const engine::Quaternion goal = engine::Math::LookRotation(direction);
    while (true) {
        engine::Transform* root = AnimationTransform();
        if (!root || engine::Math::Angle(root->rotation(), goal) <= kPatrolTurnDegrees) co_return;
        root->SetRotation(engine::Math::RotateTowards(root->rotation(), goal, kPatrolTurnDegrees));
        co_await engine::WaitForFixedUpdate();
    }
}

int EnemyPuppet::FallMask() const { return GroundMask(); }

std::string EnemyPuppet::TimeCheckGroundName() const {
    return "TimeCheckGround" + std::to_string(gameObject()->GetInstanceID());
}

std::string EnemyPuppet::GroundUpName() const { return "GroundUp" + std::to_string(gameObject()->GetInstanceID()); }

engine::Routine EnemyPuppet::CheckOnGround() {
    // A figure without a pelvis has no body to fall.
    while (_pelvis && _hitPoints > 0.0f) {
        co_await engine::WaitForSeconds(kGroundCheckPeriod);
        if (_hitPoints <= 0.0f || !_pelvis) break;
        CheckGroundOnce();
    }
}

void EnemyPuppet::CheckGroundOnce() {
    const engine::Vector3 pelvis = _pelvis->position();
    engine::Timers& timers = world()->timers();
    // Both tests run in the same tick: a fall kill may still start the airborne check, which then ends like any.
    if (!engine::Physics::Raycast(pelvis, kDown, kFallDepth, FallMask(), engine::QueryTriggerInteraction::Ignore)) {
        _hitPoints = 0.0f;
        Kill();
        timers.Stop(TimeCheckGroundName());
        timers.Stop(GroundUpName());
    }
    // The enemy's own parts count here, so an upright body is airborne only once it tips over.
    if (_isChechGround ||
        engine::Physics::Raycast(pelvis, kDown, AirborneDepth(), engine::Physics::kDefaultRaycastLayers,
                                 engine::QueryTriggerInteraction::Ignore))
        return;
    _isChechGround = true;
    engine::Puppet* puppet = _puppet.Get();
    _lastPinWeight = puppet ? puppet->pinWeight() : 0.0f;
    _lastTimeCheckGround = world()->time().time;
    if (puppet) puppet->SetPinWeight(0.0f);
    timers.Updater(this, TimeCheckGroundName(), [this] { return LookForGround(); });
}

bool EnemyPuppet::LookForGround() {
    if (world()->time().time - _lastTimeCheckGround > _durationTimeCheckGround) {
        Kill();
        return true;
    }
    engine::Transform* pelvisTransform = _pelvis.Get();
    if (!pelvisTransform) return true;
    const engine::Vector3 pelvis = pelvisTransform->position();
    engine::Transform* dummy = _dummy.Get();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(pelvis, kDown, hit, AirborneDepth(), GroundMask(),
                                  engine::QueryTriggerInteraction::Ignore)) {
        if (dummy) dummy->SetPosition(engine::Vector3(pelvis.x, kDummyHeightInAir, pelvis.z));
        return false;
    }
    if (auto* puppet = _puppet.Get()) puppet->SetPinWeight(_lastPinWeight);
    if (dummy) dummy->SetPosition(engine::Vector3(pelvis.x, hit.point.y, pelvis.z));
    if (auto* anim = _anim.Get()) anim->SetTrigger("gettingUp");
    _isChechGround = false;
    _lastTimeGroundUp = world()->time().time;
    StartCoroutine(EquateAnimationsGround(hit.point));
    return true;
}

engine::Routine EnemyPuppet::EquateAnimationsGround(engine::Vector3 point) {
    co_await engine::WaitForFixedUpdate();
    _lastTimeGroundUp = world()->time().time;
    world()->timers().Updater(this, GroundUpName(), [this, y = point.y + kDummyLiftOnGround] {
        if (world()->time().time - _lastTimeGroundUp >= _durationTimeCheckGroundUP) return true;
        if (engine::Transform* dummy = _dummy.Get()) {
            const engine::Vector3 at = dummy->position();
            dummy->SetPosition(engine::Vector3(at.x, y, at.z));
        }
        return false;
    });
}

void EnemyPuppet::OnDestroy() {
    if (engine::World* w = world()) {
        w->timers().Stop(TimeCheckGroundName());
        w->timers().Stop(GroundUpName());
    }
}

void EnemyPuppet::SetNailed() {
    _isNailed = true;
    StopPatrul();
    StopMove();
    _speedMove = 0.0f;
    if (engine::Transform* pelvis = _pelvis.Get()) _heightPelvis = pelvis->position();
    if (auto* puppet = _puppet.Get()) puppet->SetPinWeight(kPinNailed);
    if (_hitPoints > 0.0f) _hitPoints = kNailedHitPoints;
}

void EnemyPuppet::EqualDummy() {
    engine::Transform* pelvis = _pelvis.Get();
    engine::Transform* dummy = _dummy.Get();
    if (!pelvis || !dummy) return;
    const engine::Vector3 p = pelvis->position();
    dummy->SetPosition(engine::Vector3(p.x, p.y - _heightPelvis.y + dummy->position().y, p.z));
}

void EnemyPuppet::SetFrosenState() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(Frosen());
}

engine::Routine EnemyPuppet::Frosen() {
    co_await engine::WaitForSeconds(DELAY_FROSEN);
    gameObject()->VisitSubtree([](engine::GameObject* go) {
        for (auto* body : go->GetComponents<engine::Rigidbody>()) body->SetIsKinematic(true);
        for (auto* animator : go->GetComponents<engine::Animator>()) animator->SetEnabled(false);
    });
}

void EnemyPuppet::SetUnFrosenState() {
    gameObject()->VisitSubtree([](engine::GameObject* go) {
        for (auto* body : go->GetComponents<engine::Rigidbody>()) body->SetIsKinematic(false);
        for (auto* animator : go->GetComponents<engine::Animator>()) animator->SetEnabled(true);
    });
}

} // namespace Zentrik
