#include "game/enemies/enemy_template_check.h"

#include "engine/assets/template.h"

namespace Zentrik {

namespace {

using nlohmann::json;

// The JSON pointer a field of the record was written at (the variant's place when a variant set it).
std::string FieldPath(const engine::ComponentDef& component, const std::string& field) {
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
    if (it == component.fields.end() || !it->is_number() || it->get<double>() > 0.0) return {};
    return Fault(def, component, field, it->dump() + " must be above 0 (" + why + ")");
}

// A container field must name an object of the template with at least one child.
std::string CheckWayPoints(const engine::TemplateDef& def, const engine::ComponentDef& component,
                           const std::string& field) {
    auto it = component.fields.find(field);
    if (it == component.fields.end() || it->is_null())
        return Fault(def, component, field, "missing: a drone needs its way points on both sides");
    const json* ref = it->is_object() ? &*it : nullptr;
    auto target = ref && ref->contains("ref") && (*ref)["ref"].is_string()
                      ? def.ids.find((*ref)["ref"].get<std::string>())
                      : def.ids.end();
    if (target == def.ids.end())
        return Fault(def, component, field, "must name an object of the template holding the way points");
    const int container = target->second.object;
    for (const engine::ObjectDef& object : def.objects)
        if (object.parent == container) return {};
    return Fault(def, component, field,
                 "the container has no way point: give it at least one child (the drone draws one on each side)");
}

} // namespace

std::string CheckEnemyTemplate(const engine::TemplateDef& def) {
    for (const engine::ObjectDef& object : def.objects)
        for (const engine::ComponentDef& component : object.components) {
            if (!component.type) continue;
            std::string fault;
            if (component.type->name == "EnemyFly") {
                fault = CheckPositive(def, component, "_speedMove", "the flight's smoothing times divide by it");
                if (fault.empty()) fault = CheckWayPoints(def, component, "_rightContainer");
                if (fault.empty()) fault = CheckWayPoints(def, component, "_leftContainer");
            } else if (component.type->name == "EnemyBallonPuppet") {
                fault = CheckPositive(def, component, "_durationDeath",
                                      "the rider would explode at once, before its flight");
            }
            if (!fault.empty()) return fault;
        }
    return {};
}

} // namespace Zentrik
