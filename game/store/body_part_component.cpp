/*
 * Turns the prop paths of an entity record into live objects under a figure's transforms, and
 * takes them away again. Init fills _props and Reset empties it, reaching just the objects still
 * listed there. Reset therefore has to run before a repeated Init if the earlier props are to go.
 */
#include "game/store/body_part_component.h"

#include "engine/assets/template.h"
#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"
#include "game/store/prop_component.h"

namespace Modules::Store {

void BodyPartComponent::Init(const IEntitySettings& settings) {
    _props.clear();
    const std::string where = "BodyPartComponent on '" + gameObject()->name() + "': ";
    for (const auto& [part, path] : settings.Props()) {
        const BodyPartTransform* entry = nullptr;
        for (const BodyPartTransform& candidate : _bodyParts)
            if (candidate.part == part) {
                entry = &candidate;
                break;
            }
        if (!entry) {
            engine::Debug::LogWarning(where + "no body part " + BodyPartName(part) + " for the prop " + path);
            continue;
        }
        engine::Transform* parent = entry->transform.Get();
        if (!parent) continue;
        // Looked up after the body part and transform checks, so a record with nothing to place
        // needs no registry.
        const engine::Registry* registry = engine::Registry::Current();
        if (!registry) {
            engine::Debug::LogError(where + "no type registry to read the prop " + path);
            continue;
        }
        std::string error;
        // The file is loaded afresh for each prop on every Init; this class keeps no templates
        // between calls.
        auto def = engine::LoadTemplateFile(engine::Application::assetsPath(), path, *registry,
                                            engine::TreeKind::Template, error);
        if (!def) {
            engine::Debug::LogError(where + error);
            continue;
        }
        engine::InstantiateDef under;
        under.parent = parent;
        if (engine::GameObject* prop = engine::Instantiate(*def, *world(), under)) _props.emplace_back(prop);
    }
}

void BodyPartComponent::Reset() {
    // Goes through the references before they are cleared, since they are the only record of what
    // was placed. A prop that is already gone gives null and is skipped.
    for (const engine::Ref<engine::GameObject>& prop : _props)
        if (engine::GameObject* object = prop.Get())
            if (auto* marker = object->GetComponent<Ostrevan::PropComponent>()) marker->Destroy();
    _props.clear();
}

} // namespace Modules::Store
