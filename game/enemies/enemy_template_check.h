// What an enemy template must hold beyond the types of its fields, checked when a station's template is read, so
// a bad file is the load error of the level that names it rather than a drone that cannot fly.
#pragma once

#include <string>

namespace engine {
struct TemplateDef;
}

namespace Zentrik {

// "" when the template is good, else "<file>: <JSON path of the field>: <what is wrong>": a drone (EnemyFly) needs
// _speedMove above 0 and at least one way point under each of _rightContainer and _leftContainer; a balloon rider
// (EnemyBallonPuppet) needs _durationDeath above 0; the flying boss (BossFightFly) needs _speedMove above 0, at least
// one route under _containerPath with a way point on every route, two pylons, and an explosion whose ExplosionRoot
// holds a particle system.
std::string CheckEnemyTemplate(const engine::TemplateDef& def);

} // namespace Zentrik
