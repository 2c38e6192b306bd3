#include "game/core/scene_loading.h"

#include <stdexcept>

#include "engine/runtime/log.h"
#include "engine/runtime/scene_manager.h"
#include "engine/runtime/world.h"

namespace MyUtilites {

void LogoLoading::Start() {
    _texts = {"Loading   ", "Loading.  ", "Loading.. ", "Loading..."};
    StartCoroutine(Cycle());
}

engine::Routine LogoLoading::Cycle() {
    while (true) {
        engine::Text* label = _text.Get();
        if (!label) throw std::runtime_error("LogoLoading: _text is missing or destroyed");
        label->text = _texts.at(static_cast<size_t>(_index));
        _index = _index + 1 >= static_cast<int>(_texts.size()) ? 0 : _index + 1;
        co_await engine::WaitForSeconds(_delayNextState);
    }
}

void LateSceneLoader::Start() {
    engine::Ref<LateSceneLoader> self(this);
    _lateUpdate = world()->AddHook(engine::FramePhase::EndOfFrame, [self] {
        if (LateSceneLoader* loader = self.Get()) loader->LateStep();
    });
}

void LateSceneLoader::OnDestroy() { Drop(); }

void LateSceneLoader::Drop() {
    if (_lateUpdate != 0) world()->RemoveHook(_lateUpdate);
    _lateUpdate = 0;
}

void LateSceneLoader::LateStep() {
    const int index = BuildIndex();
    if (index == 0) return;
    Drop();
    if (engine::SceneManager* scenes = engine::SceneManager::Instance())
        scenes->LoadSceneAsync(index, engine::LoadSceneMode::Single);
    else
        engine::Debug::LogError(TypeName() + " on '" + gameObject()->name() + "': there is no scene manager");
}

} // namespace MyUtilites
