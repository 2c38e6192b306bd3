/*
 * Binds the touch controller, the weapon models, the crosshair and the control type enum to their
 * names in the engine's registry.
 */
#include "game/combat/controller_types.h"

#include "engine/assets/registry.h"
#include "engine/render/renderer.h"
#include "game/combat/aim.h"
#include "game/combat/controller.h"
#include "game/combat/weapon.h"

namespace Zentrik {

// The member pointers are formed inside this struct, so a class with private fields has to grant
// access to it by name.
struct ControllerReflection {
    static void Register(engine::Registry& r) {
        r.Enum<TypeController>("TypeController").Value("AUTO", TypeController::AUTO).Value("TAP", TypeController::TAP);
        // No fields are bound: the controller finds its camera, crosshair and models itself while
        // running.
        r.Component<Controller>("Controller");
        r.Component<Weapon>("Weapon")
            .Field("_weaponID", &Weapon::_weaponID)
            .Field("_pointInstantiante", &Weapon::_pointInstantiante)
            .Field("_prefShot", &Weapon::_prefShot)
            .Field("_weaponLookAtTarget", &Weapon::_weaponLookAtTarget);
        r.Component<WeaponNearFight>("WeaponNearFight").Base<Weapon>();
        r.Component<Aim>("Aim").Field("_render", &Aim::_render).Field("_tutorialFinger", &Aim::_tutorialFinger);
    }
};

void RegisterControllerTypes(engine::Registry& registry) { ControllerReflection::Register(registry); }

} // namespace Zentrik
