#include "game/combat/prefab.h"

#include <map>
#include <tuple>

#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/world.h"

namespace Zentrik {

engine::GameObject* Prefab::Spawn(engine::Transform* parent, const engine::Vector3& position,
                                  const engine::Quaternion& rotation) const {
    engine::World* world = engine::World::Current();
    if (!def || !world) return nullptr;
    engine::InstantiateDef where;
    where.parent = parent;
    where.position = position;
    where.rotation = rotation;
    return engine::Instantiate(*def, *world, where);
}

} // namespace Zentrik

namespace engine {

namespace {

// Trees by registry, assets root and path; weak, so a tree dies with the last holder.
using PrefabKey = std::tuple<const Registry*, std::string, std::string>;
std::map<PrefabKey, std::weak_ptr<const TemplateDef>>& PrefabCache() {
    static std::map<PrefabKey, std::weak_ptr<const TemplateDef>> cache;
    return cache;
}

} // namespace

bool FieldCodec<Zentrik::Prefab>::Read(const nlohmann::json& value, Zentrik::Prefab& out, ReadContext& ctx) {
    std::string path;
    if (!codec::ReadAssetPath(value, path, ctx)) return false;
    out = {path, nullptr};
    if (!ctx.applying() || path.empty()) return true;
    const std::string root = ctx.assetsRoot().empty() ? Application::assetsPath() : ctx.assetsRoot();
    // Only the main thread creates objects, so only it reaches here with applying set.
    auto& cache = PrefabCache();
    const PrefabKey key{&ctx.registry(), root, path};
    if (auto it = cache.find(key); it != cache.end()) out.def = it->second.lock();
    if (!out.def) {
        std::string error;
        out.def = LoadTemplateFile(root, path, ctx.registry(), TreeKind::Template, error);
        if (!out.def) return ctx.Fail(error);
        std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
        cache[key] = out.def;
    }
    return true;
}

} // namespace engine
