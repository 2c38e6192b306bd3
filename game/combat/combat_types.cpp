/*
 * Binds the names of combat components and of their fields to C++ types and member pointers in the
 * engine's registry. The bindings sit in one struct's static function, and the free function at
 * the end is the way in from outside. That function also passes the registry on to the
 * controller's types, so a single call covers both groups. Each string is the name that files use,
 * so a member can be renamed freely in C++ while its string has to stay the same.
 */
#include "game/combat/combat_types.h"

#include "game/combat/controller_types.h"

#include "engine/anim/animator.h"
#include "engine/assets/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/combat/bullet.h"
#include "game/combat/damage_popup.h"
#include "game/combat/rocket.h"
#include "game/combat/shootgun_suplay_bullet.h"
#include "game/combat/stage_props.h"
#include "game/combat/surfaces.h"
#include "game/combat/tybe_controller.h"

namespace Zentrik {

// Bullet and BulletNearFight name this struct as a friend, which is what lets it take pointers to
// their protected and private members. A function outside the struct could not form them.
struct CombatReflection {
    static void Register(engine::Registry& r) {
        // Just the values set up on the object are bound. State such as _damage, _force or
        // _colliderBullet is filled in by the shot itself and stays out of the registry.
        r.Component<Bullet>("Bullet")
            .Field("_rb", &Bullet::_rb)
            .Field("_trail", &Bullet::_trail)
            .Field("_FXFly", &Bullet::_FXFly)
            .Field("_rangeSpray", &Bullet::_rangeSpray)
            .Field("_decals", &Bullet::_decals);
        // Base<Bullet>() ties the blade to the bullet's bindings, so only the fields the blade
        // adds are listed here. A field added to Bullet belongs in the entry above.
        r.Component<BulletNearFight>("BulletNearFight")
            .Base<Bullet>()
            .Field("_speedRotateAnim", &BulletNearFight::_speedRotateAnim)
            .Field("_transformRenderer", &BulletNearFight::_transformRenderer)
            .Field("_finalRotate", &BulletNearFight::_finalRotate)
            .Field("_startRotateFly", &BulletNearFight::_startRotateFly)
            .Field("_renderer", &BulletNearFight::_renderer)
            .Field("_maxDistanceNailed", &BulletNearFight::_maxDistanceNailed);
        r.Component<ShootgunSuplayBullet>("ShootgunSuplayBullet")
            .Field("_prefBullet", &ShootgunSuplayBullet::_prefBullet)
            .Field("_countSupplayBullet", &ShootgunSuplayBullet::_countSupplayBullet)
            .Field("isHorizontal", &ShootgunSuplayBullet::isHorizontal);
        r.Component<Rocket>("Rocket")
            .Field("_rb", &Rocket::_rb)
            .Field("_particlesExplosive", &Rocket::_particlesExplosive);
        r.Component<Floor>("Floor").Field("_prefParticles", &Floor::_prefParticles);
        // A component without bound fields still needs its entry, since the entry is what gives
        // the type its name.
        r.Component<NailedWall>("NailedWall");
        r.Component<SphereDestroyed>("SphereDestroyed");
        r.Component<DamagePopup>("DamagePopup")
            .Field("_speedMove", &DamagePopup::_speedMove)
            .Field("_moveVector", &DamagePopup::_moveVector)
            .Field("_animator", &DamagePopup::_animator)
            .Field("_text", &DamagePopup::_text);
        r.Component<TybeController>("TybeController")
            .Field("_meshCollider", &TybeController::_meshCollider)
            .Field("_impulse", &TybeController::_impulse)
            .Field("_sprayHit", &TybeController::_sprayHit)
            .Field("_prefSprayHit", &TybeController::_prefSprayHit);
        r.Component<HelicopterPlace>("HelicopterPlace")
            .Field("_enebleForAllEnemyDestroy", &HelicopterPlace::_enebleForAllEnemyDestroy)
            .Field("_delayDisable", &HelicopterPlace::_delayDisable)
            .Field("_beacon", &HelicopterPlace::_beacon);
        r.Component<TVScreen>("TVScreen").Field("rend", &TVScreen::rend);
    }
};

// Call this once per registry. Calling RegisterControllerTypes separately as well would register
// those types twice.
void RegisterCombatTypes(engine::Registry& registry) {
    CombatReflection::Register(registry);
    RegisterControllerTypes(registry);
}

} // namespace Zentrik
