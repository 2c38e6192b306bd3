// Prefab: a template a component creates while it plays (a bullet hole, a pellet, a hit effect), as its field holds
// it: the file and its checked tree, read when the holder is created (null when the field is empty).
//
// A field is written {"asset": "templates/projectiles/hole.json"} or null. The tree of a file is read once and
// shared while anything holds it, so a bullet made per shot does not read its hole's file again. Spawn creates the
// tree at a world pose under a parent; an empty prefab creates nothing. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/math/math.h"

namespace engine {
class GameObject;
class Transform;
struct TemplateDef;
} // namespace engine

namespace Zentrik {

struct Prefab {
    std::string path;
    std::shared_ptr<const engine::TemplateDef> def;

    bool empty() const { return !def; }
    // Creates the tree with its root at position and rotation (world), under parent (a root when null); null when
    // empty or when the tree cannot be made (logged).
    engine::GameObject* Spawn(engine::Transform* parent, const engine::Vector3& position,
                              const engine::Quaternion& rotation = engine::Math::Identity()) const;
};

} // namespace Zentrik

namespace engine {

template <>
struct FieldCodec<Zentrik::Prefab> {
    static bool Read(const nlohmann::json& value, Zentrik::Prefab& out, ReadContext& ctx);
};

} // namespace engine
