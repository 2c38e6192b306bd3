#include "game/core/sequences.h"

#include <exception>
#include <string>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"

namespace Ostrevan {
namespace {

std::string Where(const engine::Behaviour& player, size_t index, const char* kind) {
    return player.TypeName() + " on '" + (player.gameObject() ? player.gameObject()->name() : std::string()) +
           "': step " + std::to_string(index) + " (" + kind + ")";
}

// Lives in the run's frame while one step plays. A failed step ends the run without resuming it, so the run's
// frame is destroyed right there: that is the one place to say which step ended it.
struct StepWatch {
    std::shared_ptr<engine::RoutineState> step;
    std::string where;
    ~StepWatch() {
        if (step && step->failed) engine::Debug::LogError(where + " failed; the remaining steps are not played");
    }
};

} // namespace

engine::RoutineHandle SequencePlayer::PlayList() { return StartCoroutine(PlaySteps(*this, _sequences)); }

engine::Routine PlaySteps(engine::Behaviour& runner, const std::vector<std::unique_ptr<ISequence>>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        ISequence* step = steps[i].get();
        if (!step) {
            engine::Debug::LogError(Where(runner, i, "none") + " is empty; the remaining steps are not played");
            co_return;
        }
        try {
            step->Init();
        } catch (const std::exception& e) {
            engine::Debug::LogError(Where(runner, i, step->Kind()) + " failed in Init: " + e.what() +
                                    "; the remaining steps are not played");
            co_return;
        }
        engine::RoutineHandle handle = runner.StartCoroutine(step->Do(runner));
        StepWatch watch{handle.State(), Where(runner, i, step->Kind())};
        if (!handle.State()) {
            engine::Debug::LogError(watch.where + " could not start; the remaining steps are not played");
            co_return;
        }
        co_await handle;
    }
}

void LoadingSequence::Start() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    PlayList();
}

void BaseSequence::OnEnable() { PlayList(); }

} // namespace Ostrevan
