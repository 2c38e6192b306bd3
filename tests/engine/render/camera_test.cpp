/*
 * Checks how a camera maps between screen pixels and world points, and which camera counts as the
 * main one. Hand-worked points on an unturned camera come first, then round trips on a turned one,
 * where point, ray and matrix paths must agree on the same pixel. In both, a screen point's z is
 * its distance ahead of the camera. The screen size is held by the world's InputSystem, not by the
 * camera, so it has to be right before anything is projected.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
        GameObject* go = world.CreateGameObject(name);
        go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
    World world;
};

TEST_F(CameraTest, KnownProjectionsOfAnUnturnedCamera) {
    // A 90 degree square view: the edges of the screen are at 45 degrees; +X is right, +Y up.
    InputSystem::Of(world).SetScreenSize(500, 500);
    Camera* camera = MakeCamera("Eye");
    camera->fieldOfView = 90.0f;
    // With a half angle of 45 degrees the screen edge lies where x / z = 1. For {0, 1, 2} below, y
    // / z = 0.5, so the pixel is (0.5 + 1) / 2 * 500 = 375.
    EXPECT_LT(Distance(camera->WorldToScreenPoint({1, 0, 1}), {500, 250, 1}), 1e-3f);
    EXPECT_LT(Distance(camera->WorldToScreenPoint({0, 1, 2}), {250, 375, 2}), 1e-3f);
    EXPECT_LT(Distance(camera->WorldToScreenPoint({-3, -3, 3}), {0, 0, 3}), 1e-3f);
    EXPECT_LT(Distance(camera->ScreenToWorldPoint({0, 500, 4}), {-4, 4, 4}), 1e-3f);

    Ray centre = camera->ScreenPointToRay({250, 250});
    EXPECT_LT(Distance(centre.origin, {0, 0, camera->nearClipPlane}), 1e-5f);
    EXPECT_LT(Distance(centre.direction, {0, 0, 1}), 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldRoundTripOnATurnedCamera) {
    Camera* camera = MakeCamera("Eye");
    camera->fieldOfView = 50.0f;
    camera->nearClipPlane = 0.1f;
    camera->transform()->SetPosition({1, 2, 3});
    camera->transform()->SetEulerAngles({10, 30, 5});
    // No screen size is set here: these points and the 540 by 960 used below rely on the size a
    // new world starts with.
    const Vector2 screenPoints[] = {{0, 0}, {270, 480}, {540, 960}, {100, 800}, {539, 3}};
    for (const Vector2& s : screenPoints) {
        for (float depth : {0.3001f, 5.0f, 40.0f}) {
            Vector3 world = camera->ScreenToWorldPoint({s, depth});
            Vector3 back = camera->WorldToScreenPoint(world);
            EXPECT_LT(Distance(back, {s, depth}), 2e-3f * (1.0f + depth)) << s.x << "," << s.y << " @ " << depth;

            // The ray starts on the near plane and passes through every depth of the same pixel.
            Ray ray = camera->ScreenPointToRay(s);
            EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->nearClipPlane, 1e-4f);
            Vector3 toPoint = world - ray.origin;
            // Takes away the part of toPoint along the ray, leaving its sideways distance; this
            // holds for a unit direction, checked below.
            Vector3 offRay = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
            EXPECT_LT(glm::length(offRay), 1e-3f * (1.0f + depth));
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);

            // The matrices a backend draws with put the point on the same pixel.
            Vector4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * Vector4(world, 1.0f);
            Vector2 ndc = Vector2(clip) / clip.w;
            Vector2 pixel = (ndc + 1.0f) * 0.5f * Vector2(540, 960);
            EXPECT_LT(glm::length(pixel - s), 1e-2f);
        }
    }
    // The middle of the screen looks straight ahead.
    EXPECT_LT(Distance(camera->ScreenPointToRay({270, 480}).direction, camera->transform()->forward()), 1e-4f);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Ui");
    Camera* first = MakeCamera("Gameplay", "MainCamera");
    Camera* second = MakeCamera("Spare", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // The untagged camera is counted here too, though main() passes over it.
    EXPECT_EQ(RenderSystem::Of(world).cameras().size(), 3u);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), second);  // enabled again: now the later one
    world.Destroy(second->gameObject());
    world.FlushDestructions();
    EXPECT_EQ(Camera::main(), first);
    // Switching off the object hides its camera from main() just as disabling the component does.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
