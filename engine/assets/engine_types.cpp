#include "engine/assets/engine_types.h"

#include "engine/anim/animation_types.h"
#include "engine/assets/registry.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/puppet.h"
#include "engine/path/bezier_path.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui.h"

namespace engine {

void RegisterEngineTypes(Registry& registry) {
    registry.Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
    registry.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    registry.Component<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount);
    registry.Component<Text>("Text").Field("text", &Text::text).Field("color", &Text::color);
    registry.Component<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("sortingOrder", &TextMesh::sortingOrder);
    registry.Component<Button>("Button").Field("interactable", &Button::interactable);
    RegisterAnimationTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterPuppetTypes(registry);
    RegisterPathTypes(registry);
    RegisterRenderTypes(registry);
}

} // namespace engine
