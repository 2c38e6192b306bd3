// Cameras: the eye a backend draws from, and the mapping between screen pixels and the world.
//
// A camera looks along its object's +Z with +Y up (left-handed, like the world); its transform's scale is
// ignored. The picture fills the whole screen (Screen::width() x Screen::height() pixels, bottom-left
// origin); fieldOfView is the vertical angle in degrees and the aspect follows the screen. A screen point's
// z is a depth: world units in front of the camera, along its forward axis. The main camera is the first
// enabled camera whose object carries the tag "MainCamera". effectMaterial, when set, is the full-screen
// effect the backend applies to this camera's picture. clearFlags says what the camera's picture starts from:
// Skybox (the default) clears to backgroundColor and lays the scene's sky picture (RenderSettings::skybox's
// "_MainTex", by view direction, its alpha letting the background through) over it; SolidColor clears to
// backgroundColor; Depth keeps what earlier cameras drew and clears only depth; Nothing clears nothing.
// Depths at or behind the eye have no screen point: WorldToScreenPoint then reports a negative or tiny z
// and coordinates that must not be used. Never cache Camera::main() across frames: keep a Ref<Camera>.
#pragma once

#include <memory>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/ui/ui.h"

namespace engine {

class Material;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A half-line: origin and unit direction.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60.0f;     // vertical, degrees; used clamped to [0.01, 179]
    float nearClipPlane = 0.3f;    // world units
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    std::shared_ptr<Material> effectMaterial;  // full-screen effect; none by default

    // The current world's main camera, or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // The ray from the near plane through a screen point (pixels).
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    // The world point seen at screen point (x, y) at depth z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    // Screen pixels of a world point, with z its depth in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;

    // From world space into the camera's own space (+Z forward, left-handed).
    Matrix4x4 worldToCameraMatrix() const;
    // From the camera's space to clip space (left-handed, depth -1..1 from near to far).
    Matrix4x4 projectionMatrix() const;

private:
    // Half extents of the view at depth 1.
    Vector2 TanHalfExtents() const;
};

} // namespace engine
