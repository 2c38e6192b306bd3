/*
 * Tells the engine's registry how level files describe the path: its components, the step types
 * registered under IChane and the enemy templates a station names. RegisterPathTypes binds names
 * to members through PathReflection, while FieldCodec<EnemyTemplate> turns an asset path into a
 * checked, shared template. The codec looks in a cache guarded by one mutex and, on a miss, loads
 * the file, checks it and only then stores it. It has to stand ahead of the registration, which
 * registers a field made of such templates.
 */
#include "game/path/path_types.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "game/enemies/enemy_template_check.h"
#include "game/enemies/hostage.h"
#include "game/path/chain_steps.h"
#include "game/path/do_chaine.h"
#include "game/path/path_manager.h"
#include "game/path/patrul_points.h"
#include "game/path/spawn_point.h"

namespace engine {

// An enemy template as a station's file gives it: {"asset": "enemies/<name>.json"} or null. The template is read
// and checked while the level is instantiated, so a station spawns at once and a bad enemy file fails the level
// that names it.
template <>
struct FieldCodec<Zentrik::EnemyTemplate> {
    static bool Read(const nlohmann::json& value, Zentrik::EnemyTemplate& out, ReadContext& ctx) {
        std::string path;
        if (!codec::ReadAssetPath(value, path, ctx)) return false;
        // A pass that does not apply values only takes the path, so the file is not opened here.
        // An empty path ends here as well and leaves def null, the state SpawnEnemy reports as not
        // set.
        if (!ctx.applying() || path.empty()) {
            out = {path, nullptr};
            return true;
        }
        const std::string root = ctx.assetsRoot().empty() ? Application::assetsPath() : ctx.assetsRoot();
        // The mutex is held inside Shared and Remember but not during the load between them. Two
        // threads may thus both load one file; the later entry replaces the earlier, and each
        // caller keeps its template alive through its own shared_ptr.
        auto def = Shared(ctx.registry(), root, path);
        if (!def) {
            std::string error;
            def = LoadTemplateFile(root, path, ctx.registry(), TreeKind::Template, error);
            if (!def) return ctx.Fail(error);
            if (std::string fault = Zentrik::CheckEnemyTemplate(*def); !fault.empty()) return ctx.Fail(fault);
            // Reached only once the check has passed, so a file that fails is not cached and is
            // read again for the next station that names it.
            Remember(ctx.registry(), root, path, def);
        }
        out = {path, std::move(def)};
        return true;
    }

private:
    // The stations of a level name a few enemy files many times: each file is read once while any station holds
    // it. Entries are weak, so a template dies with the last station, and with it any tie to its registry.
    using Key = std::tuple<const Registry*, std::string, std::string>;
    static std::map<Key, std::weak_ptr<const TemplateDef>>& Cache() {
        static std::map<Key, std::weak_ptr<const TemplateDef>> cache;
        return cache;
    }
    static std::mutex& CacheMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::shared_ptr<const TemplateDef> Shared(const Registry& registry, const std::string& root,
                                                     const std::string& path) {
        std::lock_guard lock(CacheMutex());
        auto it = Cache().find(Key{&registry, root, path});
        // lock() gives null once the last holder is gone, so an expired entry counts as a miss,
        // like an absent one.
        return it == Cache().end() ? nullptr : it->second.lock();
    }
    static void Remember(const Registry& registry, const std::string& root, const std::string& path,
                         const std::shared_ptr<const TemplateDef>& def) {
        std::lock_guard lock(CacheMutex());
        // Sweeping on insertion keeps dead entries of earlier levels from piling up.
        std::erase_if(Cache(), [](const auto& entry) { return entry.second.expired(); });
        Cache()[Key{&registry, root, path}] = def;
    }
};

} // namespace engine

namespace Zentrik {

// PatrulPoints and SpawnPoint name this struct as a friend, which lets it take the addresses of
// their private fields. For that it must keep its name and stay directly in namespace Zentrik.
struct PathReflection {
    static void Register(engine::Registry& r) {
        r.Component<PathManager>("PathManager").Field("timeDelayWin", &PathManager::timeDelayWin);
        r.Component<SpawnPoint>("SpawnPoint")
            .Field("_offsetRespawn", &SpawnPoint::_offsetRespawn)
            .Field("_prefEnemyForSpawn", &SpawnPoint::_prefEnemyForSpawn)
            .Field("_delayActivatedEnemy", &SpawnPoint::_delayActivatedEnemy)
            .Field("_delayEventDeadallEnemy", &SpawnPoint::_delayEventDeadallEnemy)
            .Field("_hostage", &SpawnPoint::_hostage)
            .Field("_hostageOnSpawn", &SpawnPoint::_hostageOnSpawn);
        r.Component<PatrulPoints>("PatrulPoints").Field("_pathManager", &PatrulPoints::_pathManager);
        r.Component<PatrulLoop>("PatrulLoop").Field("loop", &PatrulLoop::loop).Field("aggre", &PatrulLoop::aggre);

        r.Component<DoChaine>("DoChaine").Field("_sequences", &DoChaine::_sequences);
        r.Polymorphic<IChane, SlowMo>("SlowMo")
            .Field("_timeScale", &SlowMo::_timeScale)
            .Field("_enableOnlySpawnHasAliveEnemy", &SlowMo::_enableOnlySpawnHasAliveEnemy);
        r.Polymorphic<IChane, Wait>("Wait").Field("_time", &Wait::_time);
        r.Polymorphic<IChane, SetLookTarget>("SetLookTarget").Field("_target", &SetLookTarget::_target);
        r.Polymorphic<IChane, TryFindEnemy>("TryFindEnemy");
        r.Enum<TypeCamera>("TypeCamera").Value("CLAMP", TypeCamera::CLAMP).Value("NORMAL", TypeCamera::NORMAL);
        r.Polymorphic<IChane, CameraType>("CameraType").Field("_typeCamera", &CameraType::_typeCamera);
        r.Polymorphic<IChane, CoeffPlayerSpeed>("CoeffPlayerSpeed")
            .Field("_newCoeff", &CoeffPlayerSpeed::_newCoeff)
            .Field("_enableOnlySpawnHasAliveEnemy", &CoeffPlayerSpeed::_enableOnlySpawnHasAliveEnemy)
            .Field("_newCoeffEnemyIsDead", &CoeffPlayerSpeed::_newCoeffEnemyIsDead);
        r.Polymorphic<IChane, CoeffPlayerSpeedCamera>("CoeffPlayerSpeedCamera")
            .Field("_newCoeff", &CoeffPlayerSpeedCamera::_newCoeff);
    }
};

void RegisterPathTypes(engine::Registry& registry) { PathReflection::Register(registry); }

} // namespace Zentrik
