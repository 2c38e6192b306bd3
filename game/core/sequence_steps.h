// The step kinds of the step lists (ISequence): waits, scene loads, objects, panels, fades and skeletal animation.
//
// Each step is a plain configured object; the fields carry the names the step lists use. Waits count scaled
// game time, so at time scale 0 no wait and no fade ends. "Next frame" resumes after the next frame's update;
// the fade loop resumes at the end of each frame. A step that cannot do its work (no scene manager, no panel
// manager, a missing or destroyed target, an unknown animation, a failed additive load) throws: its routine
// fails and ends the run, with a log line naming the step. LoadScene and UnLoadSceneAsync do not wait for their
// operation; a later step that needs the scene must wait itself. The banner step is LoadBanner
// (game/services/load_banner.h). Do not share one step object between two lists played at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/core/panel_id.h"
#include "game/core/sequences.h"

namespace Ostrevan {

// Waits one frame.
class WaitOneFrame final : public ISequence {
public:
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "WaitOneFrame"; }
};

// Waits _time whole seconds of game time.
class WaitForSecond final : public ISequence {
public:
    WaitForSecond() = default;
    explicit WaitForSecond(int seconds) : _time(seconds) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "WaitForSecond"; }

private:
    friend struct CoreReflection;
    int _time = 0;
};

// Waits _time seconds of game time.
class WaitForSecondFloat final : public ISequence {
public:
    WaitForSecondFloat() = default;
    explicit WaitForSecondFloat(float seconds) : _time(seconds) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "WaitForSecondFloat"; }

private:
    friend struct CoreReflection;
    float _time = 0.0f;
};

// Starts loading _scene in single mode (it replaces the loaded scenes), waits one frame, does not wait for it.
class LoadScene final : public ISequence {
public:
    LoadScene() = default;
    explicit LoadScene(std::string scene) : _scene(std::move(scene)) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "LoadScene"; }
    // The operation of the last run, or null.
    const std::shared_ptr<engine::SceneOperation>& Operation() const { return _asyncOperation; }

private:
    friend struct CoreReflection;
    std::string _scene;
    std::shared_ptr<engine::SceneOperation> _asyncOperation;
};

// Loads _scene additively and ends once the load is done (tested once per frame); a failed load fails the step.
class LoadSceneAsync final : public ISequence {
public:
    LoadSceneAsync() = default;
    explicit LoadSceneAsync(std::string scene) : _scene(std::move(scene)) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "LoadSceneAsync"; }
    const std::shared_ptr<engine::SceneOperation>& Operation() const { return _asyncOperation; }

private:
    friend struct CoreReflection;
    std::string _scene;
    std::shared_ptr<engine::SceneOperation> _asyncOperation;
};

// Starts unloading _scene with every object in it, waits one frame, does not wait for the unload.
class UnLoadSceneAsync final : public ISequence {
public:
    UnLoadSceneAsync() = default;
    explicit UnLoadSceneAsync(std::string scene) : _scene(std::move(scene)) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "UnLoadSceneAsync"; }

private:
    friend struct CoreReflection;
    std::string _scene;
};

// Sets every object of _objects, in order, active or inactive; then waits one frame.
class SetActiveObject final : public ISequence {
public:
    SetActiveObject() = default;
    SetActiveObject(std::vector<engine::Ref<engine::GameObject>> objects, bool setActive)
        : _objects(std::move(objects)), _setActive(setActive) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "SetActiveObject"; }

private:
    friend struct CoreReflection;
    std::vector<engine::Ref<engine::GameObject>> _objects;
    bool _setActive = false;
};

// Destroys _targetObject (at the end of the frame), then waits one frame. Nothing to destroy is not a failure.
class DestroyObject final : public ISequence {
public:
    DestroyObject() = default;
    explicit DestroyObject(engine::Ref<engine::GameObject> target) : _targetObject(std::move(target)) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "DestroyObject"; }

private:
    friend struct CoreReflection;
    engine::Ref<engine::GameObject> _targetObject;
};

// Opens the panel through the panel manager with no data, then waits one frame.
class OpenPanel final : public ISequence {
public:
    OpenPanel() = default;
    explicit OpenPanel(PanelId panelId) : _panelId(panelId) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "OpenPanel"; }

private:
    friend struct CoreReflection;
    PanelId _panelId = PanelId::MainScreen;
};

// The alpha of the fade steps for a timer value: start + (end - start) * clamp01(timer / time). The timer is
// advanced by the frame's game time while it is at most time, one value per frame end; then end and one frame.
// A time of 0 or less gives end (no division by zero, so no NaN even when the timer never moves).
float FadeAlphaAt(float start, float end, float time, float timer);

// Fades a canvas group's alpha; applies _start at once.
class FadeAlphaCanvasGroup final : public ISequence {
public:
    FadeAlphaCanvasGroup() = default;
    FadeAlphaCanvasGroup(engine::Ref<engine::CanvasGroup> group, float start, float end, float time)
        : _canvasGroups(std::move(group)), _start(start), _end(end), _time(time) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "FadeAlphaCanvasGroup"; }

private:
    friend struct CoreReflection;
    engine::Ref<engine::CanvasGroup> _canvasGroups;
    float _start = 0.0f;
    float _end = 0.0f;
    float _time = 0.0f;
};

// Fades the alpha of an interface image's colour (red, green and blue stay); applies _start at once.
class FadeAlphaUiImage final : public ISequence {
public:
    FadeAlphaUiImage() = default;
    FadeAlphaUiImage(engine::Ref<engine::Image> image, float start, float end, float time)
        : _image(std::move(image)), _start(start), _end(end), _time(time) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "FadeAlphaUiImage"; }

private:
    friend struct CoreReflection;
    engine::Ref<engine::Image> _image;
    float _start = 0.0f;
    float _end = 0.0f;
    float _time = 0.0f;
};

// Fades the alpha of a 3D text label's colour; unlike the other fades it does not apply _start at once.
class FadeTextColor final : public ISequence {
public:
    FadeTextColor() = default;
    FadeTextColor(engine::Ref<engine::TextMesh> text, float start, float end, float time)
        : _text(std::move(text)), _start(start), _end(end), _time(time) {}
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "FadeTextColor"; }

private:
    friend struct CoreReflection;
    engine::Ref<engine::TextMesh> _text;
    float _start = 0.0f;
    float _end = 0.0f;
    float _time = 0.0f;
};

// Plays _animationName on track 0 of the skeleton; waits for its duration, or one frame when
// _waitUntilFinished is false. Init remembers the skeleton's animation state (the component as it is then).
class SkeletalAnimationSequence final : public ISequence {
public:
    SkeletalAnimationSequence() = default;
    SkeletalAnimationSequence(engine::Ref<engine::SkeletonAnimation> skeleton, std::string animationName, bool loop,
                              bool waitUntilFinished = true)
        : _animationName(std::move(animationName)), _skeletonAnimation(std::move(skeleton)), _loop(loop),
          _waitUntilFinished(waitUntilFinished) {}
    void Init() override;
    engine::Routine Do(engine::Behaviour& runner) override;
    const char* Kind() const override { return "SkeletalAnimationSequence"; }

private:
    friend struct CoreReflection;
    std::string _animationName;
    engine::Ref<engine::SkeletonAnimation> _skeletonAnimation;
    bool _loop = false;
    bool _waitUntilFinished = true;
    engine::Ref<engine::SkeletonAnimation> _animationState;
};

} // namespace Ostrevan
