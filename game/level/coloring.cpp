/*
 * Applies looks to level objects: materials and meshes are pushed in from outside, while the
 * environment variant and the floor stripes are read from saved player values. A Coloring
 * announces itself on the bus with its own pointer as it is enabled and disabled. Environment and
 * FloorPalitra run Apply at start and again on each UPDATE_CONSTANTS. Environment checks its lists
 * in Awake, and Apply relies on that check when it indexes them.
 */
#include "game/level/coloring.h"

#include <string>
#include <utility>

#include "engine/render/render_system.h"
#include "engine/runtime/log.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"

namespace Zentrik {

namespace Names = MyUtilites::EventNames;
using Modules::Saves::Saves;
using MyUtilites::EventManager;

// Without a bus there is no manager to tell (a scene torn down after the bus went).
void Coloring::OnEnable() {
    if (EventManager::Exists()) EventManager::EmitEvent(Names::COLORING_OBJ_ONENABLE, this);
}

void Coloring::OnDisable() {
    if (EventManager::Exists()) EventManager::EmitEvent(Names::COLORING_OBJ_DISABLE, this);
}

void Coloring::SetColoring(const MaterialList& materials) {
    if (!_renderer) _renderer = GetComponent<engine::Renderer>();
    engine::Renderer* renderer = _renderer.Get();
    // A partial list is refused whole: 2 materials for 3 slots change nothing.
    if (!renderer || static_cast<int>(materials.size()) != renderer->materialCount()) return;
    renderer->SetSharedMaterials(materials);
}

void ColoringMesh::SetColoringMesh(std::shared_ptr<const engine::SkinnedMesh> mesh) {
    if (!_skinnedMesh) _skinnedMesh = GetComponent<engine::SkinnedMeshRenderer>();
    engine::SkinnedMeshRenderer* renderer = _skinnedMesh.Get();
    if (!renderer || !mesh) return;
    renderer->sharedMesh = std::move(mesh);
}

void Environment::Awake() {
    const size_t variants = _environment.size();
    auto check = [&](const std::vector<float>& list, const char* field) {
        // The first bad list sets _broken and silences the second check, so one object logs at
        // most one error. With 3 variants and 2 distances in both lists, only _fogStart is
        // reported.
        if (_broken || list.size() == variants) return;
        _broken = true;
        engine::Debug::LogError("Environment on '" + gameObject()->name() + "': " + field + ": " +
                                std::to_string(list.size()) + " distances for " + std::to_string(variants) +
                                " variants; the environment is left as it is");
    };
    check(_fogStart, "_fogStart");
    check(_fogEnd, "_fogEnd");
}

void Environment::Start() { Apply(); }

void Environment::OnEnable() { EventManager::StartListening(Names::UPDATE_CONSTANTS, this, &Environment::Apply); }

void Environment::OnDisable() { EventManager::StopListening(Names::UPDATE_CONSTANTS, this, &Environment::Apply); }

void Environment::Apply() {
    if (_broken) return;
    const int n = Saves::TypeEnvironment().Value();
    // The loop runs ahead of the range check, so a value without a variant matches no index and
    // hides them all: with 3 variants, 3 or -1 does so.
    for (size_t i = 0; i < _environment.size(); ++i)
        if (engine::GameObject* variant = _environment[i].Get()) variant->SetActive(static_cast<int>(i) == n);
    if (n < 0 || n >= static_cast<int>(_environment.size())) {
        // A stored value from outside the debug page's range: nothing to show, and no distances to take.
        if (_warnedFor != n)
            engine::Debug::LogWarning("Environment on '" + gameObject()->name() + "': TYPE_ENVIRONMENT " +
                                      std::to_string(n) + " has no variant (there are " +
                                      std::to_string(_environment.size()) +
                                      "); every variant is hidden and the fog is kept");
        // A valid value does not clear this, so 5, then 1, then 5 again warns once, while 5 and
        // then 6 warns twice.
        _warnedFor = n;
        return;
    }
    // Here n is a valid index into both fog lists, because Awake has matched their lengths to the
    // variants.
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    settings.fogStartDistance = _fogStart[static_cast<size_t>(n)];
    settings.fogEndDistance = _fogEnd[static_cast<size_t>(n)];
}

void FloorPalitra::Start() { Apply(); }

void FloorPalitra::OnEnable() { EventManager::StartListening(Names::UPDATE_CONSTANTS, this, &FloorPalitra::Apply); }

void FloorPalitra::OnDisable() { EventManager::StopListening(Names::UPDATE_CONSTANTS, this, &FloorPalitra::Apply); }

void FloorPalitra::Apply() {
    if (transform()->childCount() == 0) return;
    transform()->GetChild(0)->gameObject()->SetActive(Saves::FloorStripes().Value());
}

} // namespace Zentrik
