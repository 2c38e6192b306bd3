// PoolManager: two process-wide stacks of switched-off objects to take instead of making new copies, one of
// scene objects and one of particle systems; one stack per kind serves every template.
//
// A take pops the top entry (skipping any that a scene change has destroyed meanwhile) or, when the stack has
// none, makes a copy of the template; either way the object ends at the position and rotation under the parent,
// and active. A pooled object may be a copy of another template than the one asked for: callers that mix
// templates must not pool. Nothing in the game returns objects to the pools yet, so every take makes a copy.
// Main thread only; tests call ResetForTests.
#pragma once

#include "engine/math/math.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
struct TemplateDef;
} // namespace engine

namespace MyUtilites {

class PoolManager {
public:
    // An object of the object stack, or a new copy of the template; null (logged) when no copy can be made.
    static engine::GameObject* GetGO(const engine::TemplateDef& prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, engine::Transform* parent);
    // A particle system of the particle stack, or the system on the root of a new copy of the template (null,
    // logged, when the copy has none or cannot be made).
    static engine::ParticleSystem* GetPS(const engine::TemplateDef& prefab, const engine::Vector3& position,
                                         const engine::Quaternion& rotation, engine::Transform* parent);
    // Switches the object off and pushes it on the object stack.
    static void SetGO(engine::GameObject* object);
    // Switches the system's object off, stops it and pushes it on the particle stack.
    static void SetGO(engine::ParticleSystem* system);

    // Live entries of each stack.
    static int PooledObjects();
    static int PooledParticleSystems();
    static void ResetForTests();
};

} // namespace MyUtilites
