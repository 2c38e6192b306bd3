// Shared by the animation tests: a world whose animation files come from a temporary folder, an animated object
// with one bone, and a recorder of animation events by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "../content_fixture.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace anim_test {

using namespace engine;

// Receives events on the animator's object, as game components do.
class EventRecorder : public Behaviour {
public:
    struct Entry {
        std::string name;
        long long frame;
        std::string stringParameter;
        float floatParameter;
        int intParameter;
    };
    std::vector<Entry> entries;

    void Listen(Animator* animator, const std::string& functionName) {
        animator->RegisterEvent(this, functionName, [this, functionName](const AnimationEvent& e) {
            entries.push_back({functionName, world()->time().frameCount, e.stringParameter, e.floatParameter,
                               e.intParameter});
        });
    }
    // "name@frame" for each entry, in order.
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) out.push_back(e.name + "@" + std::to_string(e.frame));
        return out;
    }
};

class AnimFixture : public ::testing::Test {
protected:
    void SetUp() override { AnimationSystem::Of(world)->SetAssetsRoot(assets.root()); }

    // Writes a clip file "<name>.clip.json" of the given duration animating "bone" localPosition x linearly from
    // `from` to `to`, with the events given as a JSON array text.
    void WriteClip(const std::string& name, float durationSeconds, bool loop, float from, float to,
                   const std::string& events = "[]") {
        assets.Write(name + ".clip.json",
                     "{\"duration\": " + std::to_string(durationSeconds) + ", \"loop\": " + (loop ? "true" : "false") +
                         ", \"curves\": [{\"path\": \"bone\", \"property\": \"localPosition\", \"keys\": ["
                         "{\"time\": 0, \"value\": [" + std::to_string(from) + ", 0, 0]}, {\"time\": " +
                         std::to_string(durationSeconds) + ", \"value\": [" + std::to_string(to) +
                         ", 0, 0]}]}], \"events\": " + events + "}");
    }

    // An object "figure" with a child "bone", an Animator using the controller text, and an event recorder.
    // Each call writes its own controller file: the system keeps what it loaded by path.
    Animator* MakeAnimator(const std::string& controllerJson) {
        const std::string path = "test" + std::to_string(_controllers++) + ".controller.json";
        assets.Write(path, controllerJson);
        figure = world.CreateGameObject("figure");
        bone = world.CreateGameObject("bone", figure->transform());
        animator = figure->AddComponent<Animator>();
        animator->controller = AssetRef{path};
        recorder = figure->AddComponent<EventRecorder>();
        return animator;
    }

    void Frame(float dt = 0.125f) { world.Step(dt); }
    void Frames(int count, float dt = 0.125f) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
    float BoneX() const { return bone->transform()->localPosition().x; }
    long long frame() { return world.time().frameCount; }

    content_test::TempAssets assets;
    World world;
    GameObject* figure = nullptr;
    GameObject* bone = nullptr;
    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;

private:
    int _controllers = 0;
};

} // namespace anim_test
