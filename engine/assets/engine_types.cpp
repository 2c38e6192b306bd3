/*
 * Enters the engine's interface components and the enums they use into a Registry, then passes the
 * same registry to the animation, physics, puppet, path and render modules for theirs. Each call
 * ties a name to a C++ type or member, and the readers look these entries up when a file is
 * loaded. Nothing is kept here: the results live in the registry passed in. The names are the file
 * format, so renaming one makes files with the old name fail as unknown.
 */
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
    // ReadEnum accepts these names as strings; without an entry for the enum, a field of that type
    // would take integers only. The lookup happens when a value is read, so "Filled" in a file
    // becomes ImageType::Filled at that point.
    registry.Enum<ImageType>("ImageType").Value("Simple", ImageType::Simple).Value("Filled", ImageType::Filled);
    registry.Enum<FillMethod>("FillMethod")
        .Value("Horizontal", FillMethod::Horizontal)
        .Value("Vertical", FillMethod::Vertical)
        .Value("Radial360", FillMethod::Radial360);
    registry.Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    // A member not listed with Field cannot be set from a file: ReadField refuses its key as
    // unknown. A listed one may be left out of a record, since ReadFields visits just the keys
    // present.
    registry.Component<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
    registry.Component<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    registry.Component<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount);
    registry.Enum<AspectMode>("AspectMode")
        .Value("None", AspectMode::None)
        .Value("WidthControlsHeight", AspectMode::WidthControlsHeight)
        .Value("HeightControlsWidth", AspectMode::HeightControlsWidth);
    registry.Component<AspectRatioFitter>("AspectRatioFitter")
        .Field("aspectMode", &AspectRatioFitter::aspectMode)
        .Field("aspectRatio", &AspectRatioFitter::aspectRatio);
    registry.Component<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("raycastTarget", &Text::raycastTarget);
    registry.Component<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("sortingOrder", &TextMesh::sortingOrder);
    registry.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
    // These add to the same name tables, so a component name used above and again in one of them
    // makes AddComponent throw std::logic_error.
    RegisterAnimationTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterPuppetTypes(registry);
    RegisterPathTypes(registry);
    RegisterRenderTypes(registry);
}

} // namespace engine
