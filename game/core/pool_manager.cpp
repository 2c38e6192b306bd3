/*
 * Hands out scene objects and particle systems, taking from a stack of returned ones before
 * copying a template. Both stacks sit in one static record for the whole process, while the
 * objects belong to a world and may die with it, so entries are weak references and dead ones are
 * dropped when a take meets them. The template is used only when a copy is made.
 */
#include "game/core/pool_manager.h"

#include <vector>

#include "engine/assets/template.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/log.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/world.h"

namespace MyUtilites {
namespace {

struct Pools {
    std::vector<engine::Ref<engine::GameObject>> _listGO;
    std::vector<engine::Ref<engine::ParticleSystem>> _listPS;
};

// Built on first use and kept until the process ends.
Pools& Get() {
    static Pools pools;
    return pools;
}

// The top live entry, taken off the stack; null when none is left.
template <class T>
T* PopLive(std::vector<engine::Ref<T>>& stack) {
    // Dead entries are discarded on the way. With A, a destroyed entry and B on top, the first
    // take gives B and the second gives A.
    while (!stack.empty()) {
        T* top = stack.back().Get();
        stack.pop_back();
        if (top) return top;
    }
    return nullptr;
}

template <class T>
int CountLive(const std::vector<engine::Ref<T>>& stack) {
    // Dead entries are passed over but left in place, so the count can be lower than the stack's
    // size.
    int live = 0;
    for (const auto& entry : stack)
        if (entry.Get()) ++live;
    return live;
}

void Place(engine::GameObject* object, const engine::Vector3& position, const engine::Quaternion& rotation,
           engine::Transform* parent) {
    object->SetActive(true);
    object->transform()->SetPositionAndRotation(position, rotation);
    object->transform()->SetParent(parent, true);
}

engine::GameObject* Copy(const engine::TemplateDef& prefab, const engine::Vector3& position,
                         const engine::Quaternion& rotation, engine::Transform* parent) {
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::Debug::LogError("PoolManager: no world to make a copy in");
        return nullptr;
    }
    engine::InstantiateDef where;
    where.parent = parent;
    where.position = position;
    where.rotation = rotation;
    return engine::Instantiate(prefab, *world, where);
}

} // namespace

engine::GameObject* PoolManager::GetGO(const engine::TemplateDef& prefab, const engine::Vector3& position,
                                       const engine::Quaternion& rotation, engine::Transform* parent) {
    if (engine::GameObject* pooled = PopLive(Get()._listGO)) {
        Place(pooled, position, rotation, parent);
        return pooled;
    }
    return Copy(prefab, position, rotation, parent);
}

engine::ParticleSystem* PoolManager::GetPS(const engine::TemplateDef& prefab, const engine::Vector3& position,
                                           const engine::Quaternion& rotation, engine::Transform* parent) {
    if (engine::ParticleSystem* pooled = PopLive(Get()._listPS)) {
        Place(pooled->gameObject(), position, rotation, parent);
        return pooled;
    }
    engine::GameObject* copy = Copy(prefab, position, rotation, parent);
    if (!copy) return nullptr;
    auto* system = copy->GetComponent<engine::ParticleSystem>();
    if (!system) engine::Debug::LogError("PoolManager: the template '" + copy->name() + "' has no particle system");
    return system;
}

void PoolManager::SetGO(engine::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    // Nothing checks for duplicates, so return an object once per take: pushed twice, it would be
    // handed to two callers.
    Get()._listGO.emplace_back(object);
}

void PoolManager::SetGO(engine::ParticleSystem* system) {
    if (!system) return;
    // The particle stack holds the component, and its object is reached through it, so a later
    // take switches the same object on again.
    system->gameObject()->SetActive(false);
    system->Stop();
    Get()._listPS.emplace_back(system);
}

int PoolManager::PooledObjects() { return CountLive(Get()._listGO); }

int PoolManager::PooledParticleSystems() { return CountLive(Get()._listPS); }

void PoolManager::ResetForTests() {
    Get()._listGO.clear();
    Get()._listPS.clear();
}

} // namespace MyUtilites
