#include "game/core/sequence_steps.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/runtime/world.h"
#include "game/core/panel_manager.h"

namespace Ostrevan {
namespace {

engine::SceneManager& Scenes() {
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes) throw std::runtime_error("there is no scene manager");
    return *scenes;
}

template <class T>
T& Require(const engine::Ref<T>& ref, const char* field) {
    T* target = ref.Get();
    if (!target) throw std::runtime_error(std::string(field) + " is missing or destroyed");
    return *target;
}

// The loop shared by the three fades; apply throws when the target is gone.
engine::Routine RunFade(engine::World* world, float start, float end, float time, std::function<void(float)> apply) {
    float timer = 0.0f;
    while (timer <= time) {
        timer += world->time().deltaTime;
        apply(FadeAlphaAt(start, end, time, timer));
        co_await engine::EndOfFrame();
    }
    apply(end);
    co_await engine::NextFrame();
}

} // namespace

engine::Routine WaitOneFrame::Do(engine::Behaviour&) { co_await engine::NextFrame(); }

engine::Routine WaitForSecond::Do(engine::Behaviour&) { co_await engine::WaitForSeconds(static_cast<float>(_time)); }

engine::Routine WaitForSecondFloat::Do(engine::Behaviour&) { co_await engine::WaitForSeconds(_time); }

engine::Routine LoadScene::Do(engine::Behaviour&) {
    _asyncOperation = Scenes().LoadSceneAsync(_scene, engine::LoadSceneMode::Single);
    co_await engine::NextFrame();
}

engine::Routine LoadSceneAsync::Do(engine::Behaviour&) {
    const std::string scene = _scene;
    std::shared_ptr<engine::SceneOperation> operation = Scenes().LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
    _asyncOperation = operation;
    while (!operation->isDone()) co_await engine::NextFrame();
    if (operation->failed()) throw std::runtime_error("scene '" + scene + "' failed to load");
}

engine::Routine UnLoadSceneAsync::Do(engine::Behaviour&) {
    std::shared_ptr<engine::SceneOperation> operation = Scenes().UnloadSceneAsync(_scene);
    if (operation->failed()) throw std::runtime_error("scene '" + _scene + "' could not be unloaded");
    co_await engine::NextFrame();
}

engine::Routine SetActiveObject::Do(engine::Behaviour&) {
    for (size_t i = 0; i < _objects.size(); ++i) {
        engine::GameObject* object = _objects[i].Get();
        if (!object) throw std::runtime_error("_objects[" + std::to_string(i) + "] is missing or destroyed");
        object->SetActive(_setActive);
    }
    co_await engine::NextFrame();
}

engine::Routine DestroyObject::Do(engine::Behaviour& runner) {
    if (engine::GameObject* target = _targetObject.Get()) runner.world()->Destroy(target);
    co_await engine::NextFrame();
}

engine::Routine OpenPanel::Do(engine::Behaviour&) {
    Modules::UI::UI* ui = Modules::UI::UI::Instance();
    if (!ui) throw std::runtime_error("there is no panel manager");
    ui->Open(_panelId);
    co_await engine::NextFrame();
}

float FadeAlphaAt(float start, float end, float time, float timer) {
    if (!(time > 0.0f)) return end;
    const float t = std::clamp(timer / time, 0.0f, 1.0f);
    return start + (end - start) * t;
}

engine::Routine FadeAlphaCanvasGroup::Do(engine::Behaviour& runner) {
    auto apply = [group = _canvasGroups](float alpha) { Require(group, "_canvasGroups").alpha = alpha; };
    apply(_start);
    co_await RunFade(runner.world(), _start, _end, _time, apply);
}

engine::Routine FadeAlphaUiImage::Do(engine::Behaviour& runner) {
    auto apply = [image = _image](float alpha) { Require(image, "_image").color.a = alpha; };
    apply(_start);
    co_await RunFade(runner.world(), _start, _end, _time, apply);
}

engine::Routine FadeTextColor::Do(engine::Behaviour& runner) {
    auto apply = [text = _text](float alpha) { Require(text, "_text").color.a = alpha; };
    co_await RunFade(runner.world(), _start, _end, _time, apply);
}

void SkeletalAnimationSequence::Init() { _animationState = _skeletonAnimation; }

engine::Routine SkeletalAnimationSequence::Do(engine::Behaviour&) {
    engine::SkeletonAnimation& skeleton = Require(_animationState, "_skeletonAnimation");
    if (!skeleton.SetAnimation(0, _animationName, _loop))
        throw std::runtime_error("the skeleton has no animation '" + _animationName + "'");
    if (_waitUntilFinished)
        co_await engine::WaitForSeconds(skeleton.CurrentDurationSeconds(0));
    else
        co_await engine::NextFrame();
}

} // namespace Ostrevan
