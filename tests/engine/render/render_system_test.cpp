/*
 * Checks the order of work within a frame and who owns the render settings. World::Step advances
 * effects such as trails and then calls the backend, which is seen by swapping in a backend that
 * notes the trail's length at each draw. The second test loads settings from a scene template and
 * reads them through RenderSettings::Current(), which has to fall back to the defaults once that
 * world is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

// Records how many trail points existed each time it was asked to draw.
class RecordingBackend : public RenderBackend {
public:
    // Keeps a plain pointer and does not own the trail, so the trail must live as long as this
    // backend is asked to draw.
    explicit RecordingBackend(TrailRenderer* trail) : _trail(trail) {}
    void Render(World&) override { seen.push_back(_trail->positionCount()); }
    std::vector<int> seen;

private:
    TrailRenderer* _trail;
};

TEST(RenderSystemTest, NullBackendByDefaultEffectsBeforeDrawing) {
    World world;
    RenderSystem& render = RenderSystem::Of(world);
    auto* null = dynamic_cast<NullRenderBackend*>(&render.backend());
    ASSERT_TRUE(null);
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(null->frames(), 3);

    // The frame's effects have advanced by the time the backend draws.
    GameObject* comet = world.CreateGameObject("Comet");
    auto* trail = comet->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    auto backend = std::make_unique<RecordingBackend>(trail);
    // Ownership moves to the render system below; this pointer is for reading the record while
    // that backend is installed.
    RecordingBackend* recorder = backend.get();
    render.SetBackend(std::move(backend));
    for (int i = 0; i < 5; ++i) {
        comet->transform()->Translate({1, 0, 0});
        world.Step(0.1f);
    }
    // A point per frame, each living 0.25 s of 0.1 s frames: never more than three.
    EXPECT_EQ(recorder->seen, (std::vector<int>{1, 2, 3, 3, 3}));
    // Points run from oldest to newest. After five moves the trail holds x = 3, 4 and 5 with ages
    // 0.2, 0.1 and 0.
    EXPECT_EQ(trail->GetPosition(2), Vector3(5, 0, 0));
    EXPECT_NEAR(trail->GetAge(0), 0.2f, 1e-5f);

    // A point closer than minVertexDistance is not added; not emitting adds nothing; Clear drops all.
    comet->transform()->Translate({0.05f, 0, 0});
    // A long lifetime keeps the three old points from expiring, so an unchanged count means that
    // nothing was added.
    trail->time = 10.0f;
    world.Step(0.1f);
    EXPECT_EQ(trail->positionCount(), 3);
    trail->emitting = false;
    comet->transform()->Translate({5, 0, 0});
    world.Step(0.1f);
    EXPECT_EQ(trail->positionCount(), 3);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);

    // Passing null puts a NullRenderBackend back, so backend() still has an object to refer to.
    render.SetBackend(nullptr);
    EXPECT_TRUE(dynamic_cast<NullRenderBackend*>(&render.backend()));
}

TEST(RenderSystemTest, SettingsBelongToTheWorldAndComeFromTheScene) {
    Registry registry;
    RegisterEngineTypes(registry);
    {
        World world;
        EXPECT_FALSE(RenderSettings::Current().fog);
        std::string error;
        auto def = ParseTemplate(nlohmann::json::parse(R"({"objects": [{"name": "Scene", "components": [
            {"type": "SceneRenderSettings", "fields": {"settings": {"fog": true, "fogMode": "Linear",
                "fogColor": [0.1, 0.2, 0.3], "fogStartDistance": 5, "fogEndDistance": 50}}},
            {"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [1, 2, 3]], "useWorldSpace": false}}]}]})"),
                                 "scene.json", registry, TreeKind::Template, error);
        ASSERT_TRUE(def) << error;
        InstantiateDef where;
        where.position = Vector3(0, 10, 0);
        GameObject* scene = Instantiate(*def, world, where);
        ASSERT_TRUE(scene);
        RenderSettings& settings = RenderSettings::Current();
        EXPECT_TRUE(settings.fog);
        EXPECT_EQ(settings.fogMode, FogMode::Linear);
        // The file gives three numbers; alpha is filled in as 1.
        EXPECT_EQ(settings.fogColor, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
        EXPECT_FLOAT_EQ(settings.fogEndDistance, 50.0f);
        EXPECT_EQ(settings.skybox, nullptr);

        auto* line = scene->GetComponent<LineRenderer>();
        EXPECT_EQ(line->positionCount(), 2);
        // With useWorldSpace off, points are relative to the object, which was placed at y = 10:
        // (1, 2, 3) becomes (1, 12, 3).
        EXPECT_EQ(line->GetWorldPosition(1), Vector3(1, 12, 3));
        line->SetPositionCount(3);
        line->SetPosition(2, {4, 4, 4});
        EXPECT_EQ(line->GetPosition(2), Vector3(4, 4, 4));
    }
    // Nothing carries over into the next world, nor to code that runs without one.
    EXPECT_FALSE(RenderSettings::Current().fog);
    World next;
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_EQ(RenderSystem::Of(next).cameras().size(), 0u);
}

} // namespace
