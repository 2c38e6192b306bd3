/*
 * Registers the enemy components with the engine's type registry, pairing each name used in data
 * with a pointer to the member that holds its value. One static function does the work as a chain
 * of calls per type, and the free function at the end exposes it to the rest of the program.
 * Derived types name their base and list just the fields they add, so the lists of EnemyPuppet and
 * Equipment also serve the types built on them. Nothing is kept here: all results go into the
 * registry passed in.
 */
#include "game/enemies/enemies_types.h"

#include "engine/anim/animator.h"
#include "engine/assets/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/puppet.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/particle_system.h"
#include "game/enemies/boss_explosion.h"
#include "game/enemies/boss_fight_fly.h"
#include "game/enemies/enemy_ballon_puppet.h"
#include "game/enemies/enemy_collider_hit.h"
#include "game/enemies/enemy_fly.h"
#include "game/enemies/enemy_puppet.h"
#include "game/enemies/enemy_rocket.h"
#include "game/enemies/enemy_shooting_puppet.h"
#include "game/enemies/equipment.h"
#include "game/enemies/hit_multi_particles.h"
#include "game/enemies/hostage.h"
#include "game/enemies/rig_call_back.h"
#include "game/enemies/rig_compinent.h"

namespace Zentrik {

// Classes such as BossFightFly befriend this struct by name, which is what lets it take pointers
// to their protected members. It has to stay in namespace Zentrik under this name: inside an
// unnamed namespace it would be a different type, and &BossFightFly::_prefForSpawn would no longer
// compile.
struct EnemiesReflection {
    // The string is the name files use, the pointer is the C++ member behind it. Renaming a member
    // needs just its pointer changed here, while changing a string makes data written under the
    // old one miss the field. Spellings such as "patrulPoints" or "_impulceHand" are therefore
    // part of the data format.
    static void Register(engine::Registry& r) {
        // These fields also belong to the types below that name EnemyPuppet as Base: EnemyFly,
        // EnemyBallonPuppet, EnemyShootingPuppet, BossFightFly and EnemyRocket. A field added here
        // reaches all five, so don't repeat it in their lists. For example,
        // BossFightFly::GetHitPoint answers _hitPoints, which is registered here and not in the
        // boss's own chain.
        r.Component<EnemyPuppet>("EnemyPuppet")
            .Field("_hitPoints", &EnemyPuppet::_hitPoints)
            .Field("_speedMove", &EnemyPuppet::_speedMove)
            .Field("_award", &EnemyPuppet::_award)
            .Field("_puppet", &EnemyPuppet::_puppet)
            .Field("_dummy", &EnemyPuppet::_dummy)
            .Field("selfAggre", &EnemyPuppet::selfAggre)
            .Field("isLoopPatrul", &EnemyPuppet::isLoopPatrul)
            .Field("patrulPoints", &EnemyPuppet::patrulPoints)
            .Field("_materialsForDead", &EnemyPuppet::_materialsForDead)
            .Field("_enableNailed", &EnemyPuppet::_enableNailed)
            .Field("_countShotOnHeadForDead", &EnemyPuppet::_countShotOnHeadForDead)
            .Field("_curvePin", &EnemyPuppet::_curvePin)
            .Field("_deltaGrowingTimeAfterHit", &EnemyPuppet::_deltaGrowingTimeAfterHit)
            .Field("_forceUpOnHit", &EnemyPuppet::_forceUpOnHit)
            .Field("_forceModeUpOnHit", &EnemyPuppet::_forceModeUpOnHit)
            .Field("_movePositionUpOnHit", &EnemyPuppet::_movePositionUpOnHit)
            .Field("_particlesOil", &EnemyPuppet::_particlesOil)
            .Field("_damagePopup", &EnemyPuppet::_damagePopup)
            .Field("_animSuw", &EnemyPuppet::_animSuw)
            .Field("_constaceForce", &EnemyPuppet::_constaceForce)
            // motion and contact
            .Field("_pelvis", &EnemyPuppet::_pelvis)
            .Field("_durationTimeCheckGround", &EnemyPuppet::_durationTimeCheckGround)
            .Field("_durationTimeCheckGroundUP", &EnemyPuppet::_durationTimeCheckGroundUP);
        r.Component<EnemyColliderHit>("EnemyColliderHit")
            .Field("_distanceOnTrigger", &EnemyColliderHit::_distanceOnTrigger)
            .Field("isNotAnimationCallback", &EnemyColliderHit::isNotAnimationCallback)
            .Field("_anchorTransform", &EnemyColliderHit::_anchorTransform);
        // The kind of body part is held in separate bools, not one enum, so nothing in this list
        // makes them exclusive. EnemyBallonPuppet::OnHitCallBack reads isHead to decide whether a
        // counted hit shows as a head shot.
        r.Component<RigCompinent>("RigCompinent")
            .Field("isHead", &RigCompinent::isHead)
            .Field("isPelvis", &RigCompinent::isPelvis)
            .Field("isChest", &RigCompinent::isChest)
            .Field("isHands", &RigCompinent::isHands)
            .Field("isUpHands", &RigCompinent::isUpHands)
            .Field("isUpLeg", &RigCompinent::isUpLeg)
            .Field("isLegsR", &RigCompinent::isLegsR)
            .Field("isLegsL", &RigCompinent::isLegsL)
            .Field("isFoot", &RigCompinent::isFoot)
            .Field("_isParent", &RigCompinent::_isParent)
            .Field("_coeffdamag", &RigCompinent::_coeffdamag)
            .Field("_prefParticles", &RigCompinent::_prefParticles)
            .Field("_equals", &RigCompinent::_equals)
            .Field("_collidersForDisableAfterHit", &RigCompinent::_collidersForDisableAfterHit)
            .Field("_impulceHand", &RigCompinent::_impulceHand)
            .Field("_impulcePelvis", &RigCompinent::_impulcePelvis)
            .Field("_impulceLegs", &RigCompinent::_impulceLegs)
            .Field("_impulceHead", &RigCompinent::_impulceHead)
            .Field("_impulceArmor", &RigCompinent::_impulceArmor)
            .Field("_waterStayEnemy", &RigCompinent::_waterStayEnemy);
        // Entered with Struct, unlike the components around it, and used here as the shared base
        // of Helmet and Ballon. Its three fields reach both through Base<Equipment>().
        r.Struct<Equipment>("Equipment")
            .Field("_maxHealth", &Equipment::_maxHealth)
            .Field("_impulceArmorBreak", &Equipment::_impulceArmorBreak)
            .Field("_parentCollider", &Equipment::_parentCollider);
        r.Component<Helmet>("Helmet")
            .Base<Equipment>()
            .Field("_timerDestoy", &Helmet::_timerDestoy)
            .Field("_timerStartScale", &Helmet::_timerStartScale)
            .Field("_speedScale", &Helmet::_speedScale)
            .Field("_childrenCollider", &Helmet::_childrenCollider)
            .Field("isRandomRotationHit", &Helmet::isRandomRotationHit);
        r.Component<HitMultiParticles>("HitMultiParticles")
            .Field("_particleOil", &HitMultiParticles::_particleOil)
            .Field("_particleSparks", &HitMultiParticles::_particleSparks)
            .Field("_particleDeath", &HitMultiParticles::_particleDeath)
            .Field("_decale", &HitMultiParticles::_decale)
            .Field("_colliderTrigger", &HitMultiParticles::_colliderTrigger)
            .Field("_boneAnimation", &HitMultiParticles::_boneAnimation);
        // Has no EnemyPuppet base, so it brings its own _hp and _anim. Names such as _hitPoints or
        // _award mean nothing in a hostage's data.
        r.Component<Hostage>("Hostage")
            .Field("_anim", &Hostage::_anim)
            .Field("_tableHelp", &Hostage::_tableHelp)
            .Field("_hp", &Hostage::_hp)
            .Field("_rcb", &Hostage::_rcb)
            .Field("_render", &Hostage::_render)
            .Field("_materialForDead", &Hostage::_materialForDead);
        r.Component<RigCallBack>("RigCallBack").Field("_particlesForHit", &RigCallBack::_particlesForHit);
        // _speedMoveFinal stands beside the inherited _speedMove, and both can be set.
        // DelayMoveSector has no leading underscore, unlike its neighbours, and must be written
        // that way in data.
        r.Component<EnemyFly>("EnemyFly")
            .Base<EnemyPuppet>()
            .Field("_speedMoveFinal", &EnemyFly::_speedMoveFinal)
            .Field("_droneExplosion", &EnemyFly::_droneExplosion)
            .Field("_graphycTransform", &EnemyFly::_graphycTransform)
            .Field("_delayAgree", &EnemyFly::_delayAgree)
            .Field("_heightFly", &EnemyFly::_heightFly)
            .Field("DelayMoveSector", &EnemyFly::DelayMoveSector)
            .Field("_countSectors", &EnemyFly::_countSectors)
            .Field("_lenghtSectorsPercent", &EnemyFly::_lenghtSectorsPercent)
            .Field("_sectorsMoveForward", &EnemyFly::_sectorsMoveForward)
            .Field("_rightContainer", &EnemyFly::_rightContainer)
            .Field("_leftContainer", &EnemyFly::_leftContainer);
        // _rotationFly is just a starting value: Fly eases the same member toward 0 once the
        // straight climb is over, so it no longer holds the configured spin afterwards.
        // _durationDeath is the length of the flight, and _durationExplosion the pause between the
        // last flown frame and the explosion.
        r.Component<EnemyBallonPuppet>("EnemyBallonPuppet")
            .Base<EnemyPuppet>()
            .Field("_durationDeath", &EnemyBallonPuppet::_durationDeath)
            .Field("_durationExplosion", &EnemyBallonPuppet::_durationExplosion)
            .Field("_speedFly", &EnemyBallonPuppet::_speedFly)
            .Field("_rotationFly", &EnemyBallonPuppet::_rotationFly)
            .Field("_balloon", &EnemyBallonPuppet::_balloon)
            .Field("_Jet_FX", &EnemyBallonPuppet::_Jet_FX)
            .Field("_Explosion_FX", &EnemyBallonPuppet::_Explosion_FX);
        // Adds no fields of its own, yet needs its entry so that data can name the type. What can
        // be set on it comes from Equipment.
        r.Component<Ballon>("Ballon").Base<Equipment>();
        // Required() marks the Field just before it in the chain, so the two must be moved
        // together. Here it covers the first three fields and leaves _damage unmarked.
        r.Component<EnemyShootingPuppet>("EnemyShootingPuppet")
            .Base<EnemyPuppet>()
            .Field("_pointInstantianteGunEnd", &EnemyShootingPuppet::_pointInstantianteGunEnd)
            .Required()
            .Field("_templateBullet", &EnemyShootingPuppet::_templateBullet)
            .Required()
            .Field("_gunObject", &EnemyShootingPuppet::_gunObject)
            .Required()
            .Field("_damage", &EnemyShootingPuppet::_damage);
        // Lists the configured members only; running state such as _paths, _rockets, _lastRocket
        // and _velocity stays out, since the fight builds it. With the header's initial values an
        // attack launches its first rocket after 2 s and its second at 2 + 0.5 = 2.5 s.
        // _bossHealthCounter is not marked Required because the boss can look for a bar in the
        // scene and fights on without one.
        r.Component<BossFightFly>("BossFightFly")
            .Base<EnemyPuppet>()
            .Field("_prefForSpawn", &BossFightFly::_prefForSpawn)
            .Required()
            .Field("_moveUpHeight", &BossFightFly::_moveUpHeight)
            .Field("_timeDelayAttack", &BossFightFly::_timeDelayAttack)
            .Field("_timeDelayAfterKillAllRocket", &BossFightFly::_timeDelayAfterKillAllRocket)
            .Field("_delayBetweenMultyAttack", &BossFightFly::_delayBetweenMultyAttack)
            .Field("_pointLook", &BossFightFly::_pointLook)
            .Field("_mr", &BossFightFly::_mr)
            .Field("_curveHit", &BossFightFly::_curveHit)
            .Field("_containerPath", &BossFightFly::_containerPath)
            .Required()
            .Field("_spareParts", &BossFightFly::_spareParts)
            .Field("_pilonsRocket", &BossFightFly::_pilonsRocket)
            .Required()
            .Field("_bossExplosionFX", &BossFightFly::_bossExplosionFX)
            .Required()
            .Field("_bossHealthCounter", &BossFightFly::_bossHealthCounter)
            .Field("_typeFireSingle", &BossFightFly::_typeFireSingle);
        // A rocket is an EnemyPuppet too, so its hit points, speed and award are set through the
        // base names.
        r.Component<EnemyRocket>("EnemyRocket")
            .Base<EnemyPuppet>()
            .Field("_timeFall", &EnemyRocket::_timeFall)
            .Field("_timeDelayBeforeStart", &EnemyRocket::_timeDelayBeforeStart)
            .Field("_selfCollider", &EnemyRocket::_selfCollider)
            .Field("_particlesDeatch", &EnemyRocket::_particlesDeatch)
            .Field("_curveFall", &EnemyRocket::_curveFall);
        r.Component<BossExplosion>("BossExplosion")
            .Field("ExplosionRoot", &BossExplosion::ExplosionRoot)
            .Required()
            .Field("HammerRoot", &BossExplosion::HammerRoot)
            .Field("RobotHips", &BossExplosion::RobotHips)
            .Field("HummerEmiter", &BossExplosion::HummerEmiter)
            .Field("DelayHammer", &BossExplosion::DelayHammer)
            .Field("revealHammers", &BossExplosion::revealHammers);
        r.Component<Hammer>("Hammer").Field("blend", &Hammer::blend);
    }
};

// Keeps EnemiesReflection private to this source file: callers need just the header, which
// forward-declares Registry and pulls in none of the enemy classes.
void RegisterEnemiesTypes(engine::Registry& registry) { EnemiesReflection::Register(registry); }

} // namespace Zentrik
