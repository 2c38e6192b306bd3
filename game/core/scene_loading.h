// Small scene-loading components of the loading scene: the "Loading..." label and the automatic load of the next
// scene (the consent switch of the old loading screen, LoadAsyncScene, reports to analytics: game/services).
//
// LogoLoading cycles its label through "Loading   ", "Loading.  ", "Loading.. ", "Loading..." every
// _delayNextState seconds of game time while its object is active. AutoLoadingScene (and InitScene, fixed to
// build index 1) registers an end-of-frame step when it starts; at the end of a frame it starts loading the
// scene with build index _loadNExtScene in single mode and drops the step; with index 0 it does nothing, every
// frame, for as long as it lives. Main thread only. A single-mode load replaces the loading scene: use these only
// where nothing of the loading scene must survive.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"

namespace MyUtilites {

class LogoLoading : public engine::Behaviour {
public:
    void SetDelayNextState(float seconds) { _delayNextState = seconds; }
    void SetText(engine::Ref<engine::Text> text) { _text = std::move(text); }
    // The entries shown, filled when the component starts.
    const std::vector<std::string>& Texts() const { return _texts; }

    void Start() override;

private:
    friend struct CoreReflection;
    engine::Routine Cycle();

    float _delayNextState = 0.0f;
    engine::Ref<engine::Text> _text;
    std::vector<std::string> _texts;
    int _index = 0;
};

// Registers the end-of-frame step that loads the scene buildIndex() gives, once, when it is not 0.
class LateSceneLoader : public engine::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;
    // Whether the end-of-frame step is still registered.
    bool IsWaiting() const { return _lateUpdate != 0; }

protected:
    virtual int BuildIndex() const = 0;

private:
    void LateStep();
    void Drop();

    int _lateUpdate = 0;
};

class AutoLoadingScene : public LateSceneLoader {
public:
    void SetLoadNextScene(int buildIndex) { _loadNExtScene = buildIndex; }

protected:
    int BuildIndex() const override { return _loadNExtScene; }

private:
    friend struct CoreReflection;
    int _loadNExtScene = 0;
};

} // namespace MyUtilites

namespace Tamblo3D {

class InitScene : public MyUtilites::LateSceneLoader {
protected:
    int BuildIndex() const override { return 1; }
};

} // namespace Tamblo3D
