/*
 * Walks the components of a parsed template and returns the first broken rule as text, or an empty
 * string when none is broken. The component's type name selects the checks, and the checking
 * helpers share the same convention of empty for good, so they can be chained until one reports a
 * fault. Objects are handled as indexes into def.objects, and def.ids turns a written id into such
 * an index. The template is only read, never changed.
 */
#include "game/enemies/enemy_template_check.h"

#include <algorithm>
#include <vector>

#include "engine/assets/template.h"

namespace Zentrik {

namespace {

using nlohmann::json;

// The JSON pointer a field of the record was written at (the variant's place when a variant set it).
std::string FieldPath(const engine::ComponentDef& component, const std::string& field) {
    // An entry in fieldPaths replaces the whole prefix, not just its end. Without one, a component
    // at "/a/0" and the field "_speedMove" give "/a/0/fields/_speedMove". The path is built even
    // for a field that is absent, so a message about a missing field still shows where it belongs.
    auto it = component.fieldPaths.find(field);
    return (it != component.fieldPaths.end() ? it->second : component.path + "/fields") + "/" + field;
}

std::string Fault(const engine::TemplateDef& def, const engine::ComponentDef& component, const std::string& field,
                  const std::string& message) {
    return def.source + ": " + FieldPath(component, field) + ": " + message;
}

// A duration or speed the kind divides by or waits on: absent keeps the kind's default (above 0).
std::string CheckPositive(const engine::TemplateDef& def, const engine::ComponentDef& component,
                          const std::string& field, const char* why) {
    auto it = component.fields.find(field);
    // A value that is not a number passes as well, since only the sign is judged here: 0 and -1
    // are refused, 0.01 is accepted.
    if (it == component.fields.end() || !it->is_number() || it->get<double>() > 0.0) return {};
    return Fault(def, component, field, it->dump() + " must be above 0 (" + why + ")");
}

// A container field must name an object of the template with at least one child.
std::string CheckWayPoints(const engine::TemplateDef& def, const engine::ComponentDef& component,
                           const std::string& field) {
    auto it = component.fields.find(field);
    // An explicit null counts as missing, and gets a different message from a reference that leads
    // nowhere.
    if (it == component.fields.end() || it->is_null())
        return Fault(def, component, field, "missing: a drone needs its way points on both sides");
    // The tests run from left to right: ref is null unless the value is an object, and the string
    // is read only once it is known to be one, because get would throw on another type.
    const json* ref = it->is_object() ? &*it : nullptr;
    auto target = ref && ref->contains("ref") && (*ref)["ref"].is_string()
                      ? def.ids.find((*ref)["ref"].get<std::string>())
                      : def.ids.end();
    // Both a malformed reference and an unknown id end up here, as each leaves target at the end
    // of the map.
    if (target == def.ids.end())
        return Fault(def, component, field, "must name an object of the template holding the way points");
    const int container = target->second.object;
    // Only direct children count, and the first one found settles it.
    for (const engine::ObjectDef& object : def.objects)
        if (object.parent == container) return {};
    return Fault(def, component, field,
                 "the container has no way point: give it at least one child (the drone draws one on each side)");
}

// The object a {"ref": id} field names (the object of a named component too), or -1.
int RefObject(const engine::TemplateDef& def, const json& value) {
    // Callers must test for -1 before using the result as an index or as a parent.
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) return -1;
    auto target = def.ids.find(value["ref"].get<std::string>());
    return target == def.ids.end() ? -1 : target->second.object;
}

// Gives the direct children as indexes into def.objects, in the order of that list; deeper
// descendants are left out.
std::vector<int> Children(const engine::TemplateDef& def, int parent) {
    std::vector<int> children;
    for (size_t i = 0; i < def.objects.size(); ++i)
        if (def.objects[i].parent == parent) children.push_back(static_cast<int>(i));
    return children;
}

bool HasComponent(const engine::ObjectDef& object, const std::string& type) {
    // A component may have no type, so the pointer is tested before its name is read.
    return std::any_of(object.components.begin(), object.components.end(),
                       [&](const engine::ComponentDef& c) { return c.type && c.type->name == type; });
}

// The flying boss: routes each with a way point, two pylons, and an explosion with a burst to play.
std::string CheckFlyingBoss(const engine::TemplateDef& def, const engine::ComponentDef& component) {
    // The checks run in a fixed order and the first fault ends them, so later ones can rely on
    // what earlier ones proved, such as a valid container index.
    if (std::string fault = CheckPositive(def, component, "_speedMove", "the legs' smoothing times divide by it");
        !fault.empty())
        return fault;
    const auto field = [&](const char* name) -> const json& {
        static const json none;
        auto it = component.fields.find(name);
        return it == component.fields.end() ? none : *it;
    };
    const int container = RefObject(def, field("_containerPath"));
    if (container < 0)
        return Fault(def, component, "_containerPath", "must name an object of the template holding the routes");
    const std::vector<int> routes = Children(def, container);
    if (routes.empty())
        return Fault(def, component, "_containerPath", "no route: give the container a child per route");
    // Every route must have a way point of its own; one empty route fails the template even when
    // the others are filled.
    for (int route : routes)
        if (Children(def, route).empty())
            return Fault(def, component, "_containerPath",
                         "the route '" + def.objects[static_cast<size_t>(route)].name + "' has no way point");
    const json& pilons = field("_pilonsRocket");
    if (!pilons.is_array() || pilons.size() < 2)
        return Fault(def, component, "_pilonsRocket", "needs two pylons: the attacks launch from both");
    const int fx = RefObject(def, field("_bossExplosionFX"));
    const engine::ComponentDef* explosion = nullptr;
    // An unresolved reference skips the search and leaves explosion null, so it shares one message
    // with an object that lacks the component. The pointer refers into def, which outlives this
    // call.
    if (fx >= 0)
        for (const engine::ComponentDef& c : def.objects[static_cast<size_t>(fx)].components)
            if (c.type && c.type->name == "BossExplosion") explosion = &c;
    if (!explosion)
        return Fault(def, component, "_bossExplosionFX", "must name an object of the template with a BossExplosion");
    auto root = explosion->fields.find("ExplosionRoot");
    const int bursts = root == explosion->fields.end() ? -1 : RefObject(def, *root);
    bool anyBurst = false;
    // One child with the component is enough; once it is found the remaining children are no
    // longer examined.
    if (bursts >= 0)
        for (int child : Children(def, bursts))
            anyBurst = anyBurst || HasComponent(def.objects[static_cast<size_t>(child)], "ParticleSystem");
    // The fault is reported against the explosion component, not the boss, so the path leads to
    // the place where ExplosionRoot is written.
    if (!anyBurst)
        return Fault(def, *explosion, "ExplosionRoot",
                     "no burst system: give it a child with a ParticleSystem for the explosion to play");
    return {};
}

} // namespace

std::string CheckEnemyTemplate(const engine::TemplateDef& def) {
    for (const engine::ObjectDef& object : def.objects)
        for (const engine::ComponentDef& component : object.components) {
            // Without a type there is no name to choose checks by, so such a component is passed
            // over.
            if (!component.type) continue;
            std::string fault;
            if (component.type->name == "EnemyFly") {
                fault = CheckPositive(def, component, "_speedMove", "the flight's smoothing times divide by it");
                // Each further check runs only while fault is empty, so a later result cannot
                // overwrite an earlier fault.
                if (fault.empty()) fault = CheckWayPoints(def, component, "_rightContainer");
                if (fault.empty()) fault = CheckWayPoints(def, component, "_leftContainer");
            } else if (component.type->name == "BossFightFly") {
                fault = CheckFlyingBoss(def, component);
            } else if (component.type->name == "EnemyBallonPuppet") {
                fault = CheckPositive(def, component, "_durationDeath",
                                      "the rider would explode at once, before its flight");
            }
            // Objects and components are visited in template order and the first fault ends the
            // walk. A file with three faults therefore shows them one at a time, as each is
            // corrected.
            if (!fault.empty()) return fault;
        }
    return {};
}

} // namespace Zentrik
