#include "engine/physics/puppet.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/assets/registry.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// A target that jumps further than this in one step was teleported (a figure placed anew, the skeleton put
// under the pelvis): its jump is not a motion to match.
constexpr float kTeleportDistance = 0.25f;

// The rotation vector (axis times angle, radians) of q, taking the shorter way round.
Vector3 RotationVector(Quaternion q) {
    if (q.w < 0.0f) q = -q;
    const Vector3 v(q.x, q.y, q.z);
    const float len = glm::length(v);
    if (len < 1e-9f) return Vector3(0.0f);
    return v * (2.0f * std::atan2(len, q.w) / len);
}

btVector3 RotationVector(btQuaternion q) {
    if (q.getW() < 0.0f) q = -q;
    const btVector3 v(q.getX(), q.getY(), q.getZ());
    const float len = v.length();
    if (len < 1e-9f) return btVector3(0, 0, 0);
    return v * (2.0f * std::atan2(len, q.getW()) / len);
}

} // namespace

// World poses of the Transforms one pass of the driver touches, each computed once from its parent's: the
// bones and parts of a figure hang off a few common ancestors, so walking up every time would repeat the
// same work. Scale is carried as the lossy scale is, factor by factor.
class PuppetPoseCache {
public:
    using Pose = Puppet::CachedPose;

    explicit PuppetPoseCache(std::vector<Pose>& storage) : _poses(storage) { _poses.clear(); }

    Pose Of(const Transform* t) {
        if (_last < _poses.size() && _poses[_last].transform == t) return _poses[_last];
        // Newest first: a bone's parent is usually the bone just before it.
        for (size_t i = _poses.size(); i-- > 0;)
            if (_poses[i].transform == t) {
                _last = i;
                return _poses[i];
            }
        return Fresh(t);
    }

    // The pose of a Transform the cache has not seen yet (or has seen where it still is).
    Pose Fresh(const Transform* t) {
        Pose pose;
        pose.transform = t;
        if (const Transform* parent = t->parent()) {
            const Pose up = Of(parent);
            pose.position = up.position + up.rotation * (up.scale * t->localPosition());
            pose.rotation = up.rotation * t->localRotation();
            pose.scale = up.scale * t->localScale();
        } else {
            pose.position = t->localPosition();
            pose.rotation = t->localRotation();
            pose.scale = t->localScale();
        }
        _poses.push_back(pose);
        return pose;
    }

    // Places t at a world pose through its local pose, and remembers where it now is.
    void Set(Transform* t, const Vector3& position, const Quaternion& rotation) {
        Pose up;
        if (const Transform* parent = t->parent()) up = Of(parent);
        const Quaternion inverse = glm::conjugate(up.rotation);
        const Vector3 local = inverse * (position - up.position);
        t->SetLocalPosition(
            Vector3(Divide(local.x, up.scale.x), Divide(local.y, up.scale.y), Divide(local.z, up.scale.z)));
        t->SetLocalRotation(inverse * rotation);
        const Pose now{t, position, rotation, up.scale * t->localScale()};
        bool known = false;
        for (Pose& pose : _poses)
            if (pose.transform == t) {
                pose = now;
                known = true;
            }
        if (!known) _poses.push_back(now);
    }

private:
    static float Divide(float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; }
    std::vector<Pose>& _poses;
    size_t _last = 0;
};

Puppet::~Puppet() = default;

void Puppet::SetPinWeight(float weight) {
    if (_state == PuppetState::Dead) return;
    _pinWeight = Math::Clamp01(weight);
}

void Puppet::SetMappingWeight(float weight) { _mappingWeight = Math::Clamp01(weight); }

void Puppet::SetState(PuppetState state) {
    _state = state;
    if (state == PuppetState::Dead) _pinWeight = 0.0f;
}

void Puppet::SetMode(PuppetMode mode) { _mode = mode; }

Rigidbody* Puppet::GetPart(const std::string& name) const {
    for (const PuppetMuscle& m : _muscles) {
        Rigidbody* part = m.part.Get();
        if (!part) continue;
        if (part->gameObject()->name() == name || (m.bone && m.bone->name() == name)) return part;
    }
    return nullptr;
}

void Puppet::Awake() {
    _pinWeight = Math::Clamp01(_pinWeight);
    _mappingWeight = Math::Clamp01(_mappingWeight);
    if (_state == PuppetState::Dead) _pinWeight = 0.0f;
    // The figure wakes in its rest pose: each part's pose in its bone's frame is what the pull restores.
    _drives.assign(_muscles.size(), Drive{});
    for (size_t i = 0; i < _muscles.size(); ++i) {
        Rigidbody* part = _muscles[i].part.Get();
        GameObject* bone = _muscles[i].bone.Get();
        if (!part || !bone) continue;
        const Quaternion boneInverse = glm::conjugate(bone->transform()->rotation());
        _drives[i].offsetPosition = boneInverse * (part->transform()->position() - bone->transform()->position());
        _drives[i].offsetRotation = boneInverse * part->transform()->rotation();
    }
    _measured = true;
}

void Puppet::OnEnable() {
    if (!_measured) Awake();
    _physics = PhysicsWorld::Of(*world());
    _preSimulate = _physics->AddPreSimulate([this] { PreSimulate(); });
    for (Drive& d : _drives) d.hasLast = false;
}

void Puppet::OnDisable() {
    // The body stays a ragdoll; parts the Kinematic mode held turn dynamic with the motion they had.
    if (_appliedMode == PuppetMode::Kinematic) {
        std::vector<Vector3> v, w;
        for (const PuppetMuscle& m : _muscles) {
            Rigidbody* part = m.part.Get();
            v.push_back(part ? part->velocity() : Vector3(0.0f));
            w.push_back(part ? part->angularVelocity() : Vector3(0.0f));
        }
        LeaveKinematic(v, w);
    }
    _appliedMode = PuppetMode::Active;
    if (_physics && PhysicsWorld::Find(*world()) == _physics) _physics->RemovePreSimulate(_preSimulate);
    _physics = nullptr;
    _preSimulate = -1;
}

void Puppet::EnterKinematic() {
    for (size_t i = 0; i < _muscles.size(); ++i) {
        Rigidbody* part = _muscles[i].part.Get();
        if (!part || part->isKinematic()) continue;
        part->SetIsKinematic(true);
        _drives[i].madeKinematic = true;
    }
}

void Puppet::LeaveKinematic(const std::vector<Vector3>& velocities, const std::vector<Vector3>& angularVelocities) {
    for (size_t i = 0; i < _muscles.size(); ++i) {
        if (!_drives[i].madeKinematic) continue;
        _drives[i].madeKinematic = false;
        Rigidbody* part = _muscles[i].part.Get();
        if (!part) continue;
        part->SetIsKinematic(false);
        part->SetVelocity(velocities[i]);
        part->SetAngularVelocity(angularVelocities[i]);
    }
}

void Puppet::PreSimulate() {
    // A callback list snapshotted before this driver was switched off may still call it once.
    if (!_physics) return;
    if (_drives.size() != _muscles.size()) Awake();
    const float dt = world()->time().deltaTime > 0.0f ? world()->time().deltaTime : world()->time().fixedDeltaTime;
    const PuppetMode mode = _mode;
    const float weight = _state == PuppetState::Dead ? 0.0f : _pinWeight;
    const bool pulling = mode == PuppetMode::Active && weight > 0.0f;
    const bool kinematic = mode == PuppetMode::Kinematic;
    const bool modeChanges = mode != _appliedMode;
    // Without a pull and without a change there is nothing to do: the bodies are left alone to sleep.
    if (!pulling && !kinematic && !modeChanges) {
        for (Drive& d : _drives) d.hasLast = false;
        return;
    }

    const size_t count = _muscles.size();
    std::vector<Vector3>& targetPosition = _targetPosition;
    std::vector<Vector3>& targetVelocity = _targetVelocity;
    std::vector<Vector3>& targetSpin = _targetSpin;
    std::vector<Quaternion>& targetRotation = _targetRotation;
    targetPosition.assign(count, Vector3(0.0f));
    targetVelocity.assign(count, Vector3(0.0f));
    targetSpin.assign(count, Vector3(0.0f));
    targetRotation.assign(count, Math::Identity());
    PuppetPoseCache poses(_poseScratch);
    for (size_t i = 0; i < count; ++i) {
        GameObject* bone = _muscles[i].bone.Get();
        Drive& d = _drives[i];
        if (!bone) continue;
        const PuppetPoseCache::Pose bonePose = poses.Fresh(bone->transform());
        const Vector3 bonePosition = bonePose.position;
        const Quaternion boneRotation = bonePose.rotation;
        targetPosition[i] = bonePosition + boneRotation * d.offsetPosition;
        targetRotation[i] = boneRotation * d.offsetRotation;
        if (d.hasLast && glm::length(targetPosition[i] - d.lastTarget) <= kTeleportDistance) {
            targetVelocity[i] = (targetPosition[i] - d.lastTarget) / dt;
            targetSpin[i] = RotationVector(targetRotation[i] * glm::conjugate(d.lastTargetRotation)) / dt;
        }
        d.lastTarget = targetPosition[i];
        d.lastTargetRotation = targetRotation[i];
        d.hasLast = true;
    }

    if (modeChanges) {
        if (_appliedMode == PuppetMode::Kinematic) LeaveKinematic(targetVelocity, targetSpin);
        if (mode == PuppetMode::Kinematic) EnterKinematic();
        _appliedMode = mode;
    }

    if (kinematic) {
        for (size_t i = 0; i < count; ++i) {
            Rigidbody* part = _muscles[i].part.Get();
            if (!part || !_muscles[i].bone) continue;
            part->MovePosition(targetPosition[i]);
            part->MoveRotation(targetRotation[i]);
        }
        return;
    }
    if (!pulling) return;

    const btVector3 gravity = ToBt(_physics->gravity());
    const float kp = _positionSpring, kd = _positionDamper, kr = _rotationSpring, kw = _rotationDamper;
    for (size_t i = 0; i < count; ++i) {
        Rigidbody* part = _muscles[i].part.Get();
        btRigidBody* body = part ? part->native() : nullptr;
        // Parts that code holds kinematic, and parts not in the world, are not ours to move.
        if (!body || !body->isInWorld() || !_muscles[i].bone || part->isKinematic() || body->getInvMass() == 0.0f)
            continue;
        body->activate();
        const float mass = 1.0f / body->getInvMass();
        // The Bullet body sits at the centre of mass; its pose relative to the Transform moves with the target.
        const btTransform& frame = body->getWorldTransform();
        const PuppetPoseCache::Pose partPose = poses.Fresh(part->transform());
        const Quaternion partInverse = glm::conjugate(partPose.rotation);
        const Vector3 comPosition = partInverse * (FromBt(frame.getOrigin()) - partPose.position);
        const Quaternion comRotation = partInverse * FromBt(frame.getRotation());
        const btVector3 target = ToBt(targetPosition[i] + targetRotation[i] * comPosition);
        const btQuaternion targetFrame = ToBt(targetRotation[i] * comRotation);
        btVector3 force = (weight * mass) * (kp * (target - frame.getOrigin()) +
                                             kd * (ToBt(targetVelocity[i]) - body->getLinearVelocity()));
        if (_gravityCompensation != 0.0f) force -= (weight * _gravityCompensation * mass) * gravity;
        body->applyCentralForce(force);

        const btMatrix3x3& basis = frame.getBasis();
        const btVector3 error = RotationVector(targetFrame * frame.getRotation().inverse());
        const btVector3 wanted = kr * error - kw * (body->getAngularVelocity() - ToBt(targetSpin[i]));
        // I_world x = R (I_local (R^T x)).
        const btVector3 local = (wanted * basis) * body->getLocalInertia();
        body->applyTorque(weight * (basis * local));
    }
}

void Puppet::LateUpdate() {
    const bool physical = _state == PuppetState::Dead || _mode == PuppetMode::Disabled;
    const float m = physical ? 1.0f : _mappingWeight;
    // A body asleep since the last frame has not moved, and a corpse shows nothing but its body.
    bool asleep = physical;
    for (size_t i = 0; asleep && i < _muscles.size(); ++i) {
        Rigidbody* part = _muscles[i].part.Get();
        btRigidBody* body = part ? part->native() : nullptr;
        asleep = !body || body->getActivationState() == ISLAND_SLEEPING;
    }
    if (asleep && _shownAsleep) return;
    _shownAsleep = asleep;

    PuppetPoseCache poses(_poseScratch);
    for (size_t i = 0; i < _muscles.size() && i < _drives.size(); ++i) {
        const PuppetMuscle& muscle = _muscles[i];
        GameObject* shown = muscle.shownBone.Get();
        if (!shown) continue;
        GameObject* bone = muscle.bone.Get();
        Rigidbody* part = muscle.part.Get();
        if (!bone && !part) continue;
        const bool useAnimated = bone && (!part || m < 1.0f);
        const bool usePhysical = part && (!bone || m > 0.0f);
        Vector3 position(0.0f), physicalPosition(0.0f);
        Quaternion rotation = Math::Identity(), physicalRotation = Math::Identity();
        if (useAnimated) {
            const PuppetPoseCache::Pose animated = poses.Fresh(bone->transform());
            position = animated.position;
            rotation = animated.rotation;
        }
        if (usePhysical) {
            // The bone pose the part stands for: the part's pose with its rest offset undone.
            const PuppetPoseCache::Pose body = poses.Fresh(part->transform());
            physicalRotation = body.rotation * glm::conjugate(_drives[i].offsetRotation);
            physicalPosition = body.position - physicalRotation * _drives[i].offsetPosition;
        }
        if (useAnimated && usePhysical) {
            position = glm::mix(position, physicalPosition, m);
            rotation = glm::slerp(rotation, physicalRotation, m);
        } else if (usePhysical) {
            position = physicalPosition;
            rotation = physicalRotation;
        }
        poses.Set(shown->transform(), position, rotation);
    }
}

void RegisterPuppetTypes(Registry& registry) {
    if (registry.FindComponent("Puppet")) return;
    registry.Enum<PuppetState>("PuppetState")
        .Value("Alive", PuppetState::Alive)
        .Value("Dead", PuppetState::Dead)
        .Value("Frozen", PuppetState::Frozen);
    registry.Enum<PuppetMode>("PuppetMode")
        .Value("Active", PuppetMode::Active)
        .Value("Kinematic", PuppetMode::Kinematic)
        .Value("Disabled", PuppetMode::Disabled);
    registry.Struct<PuppetMuscle>("PuppetMuscle")
        .Field("part", &PuppetMuscle::part)
        .Field("bone", &PuppetMuscle::bone)
        .Field("shownBone", &PuppetMuscle::shownBone);
    registry.Component<Puppet>("Puppet")
        .Field("pinWeight", &Puppet::_pinWeight)
        .Field("mappingWeight", &Puppet::_mappingWeight)
        .Field("state", &Puppet::_state)
        .Field("mode", &Puppet::_mode)
        .Field("positionSpring", &Puppet::_positionSpring)
        .Field("positionDamper", &Puppet::_positionDamper)
        .Field("rotationSpring", &Puppet::_rotationSpring)
        .Field("rotationDamper", &Puppet::_rotationDamper)
        .Field("gravityCompensation", &Puppet::_gravityCompensation)
        .Field("muscles", &Puppet::_muscles);
}

} // namespace engine
