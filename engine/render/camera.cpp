/*
 * Maps between screen pixels and world space and builds the view and projection matrices, working
 * from the transform's position and rotation and the screen size that InputSystem reports. The two
 * point mappings share TanHalfExtents, so each undoes the other away from the eye's plane.
 * Enabling a camera enters it in its world's RenderSystem, and disabling takes it out.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/runtime/world.h"

namespace engine {

Camera* Camera::main() {
    auto* system = RenderSystem::Current();
    return system ? system->mainCamera() : nullptr;
}

void Camera::OnEnable() { RenderSystem::Of(*world()).AddCamera(this); }
void Camera::OnDisable() { RenderSystem::Of(*world()).RemoveCamera(this); }

int Camera::pixelWidth() const { return InputSystem::Of(*world()).screenWidth(); }
int Camera::pixelHeight() const { return InputSystem::Of(*world()).screenHeight(); }

// The floor of 1 on the height keeps a screen of height 0 from dividing by zero.
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Vector2 Camera::TanHalfExtents() const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    return {tanHalf * aspect(), tanHalf};
}

Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(Vector3(screenPoint, nearClipPlane));
    // A second point one unit deeper gives the direction, which works even with the near plane at
    // 0, where the origin is the eye itself.
    Vector3 far = ScreenToWorldPoint(Vector3(screenPoint, nearClipPlane + 1.0f));
    ray.direction = Math::Normalize(far - ray.origin);
    return ray;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    Vector2 half = TanHalfExtents();
    float ndcX = 2.0f * screenPoint.x / static_cast<float>(pixelWidth()) - 1.0f;
    float ndcY = 2.0f * screenPoint.y / static_cast<float>(pixelHeight()) - 1.0f;
    float depth = screenPoint.z;
    // At 60 degrees half.y is about 0.577, so the top edge at depth 10 lies about 5.77 units above
    // the axis.
    Vector3 local(ndcX * half.x * depth, ndcY * half.y * depth, depth);
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    Vector3 local = glm::inverse(transform()->rotation()) * (worldPoint - transform()->position());
    // A point in the eye's own plane has no projection; keep the result finite.
    float depth = std::abs(local.z) < Math::kEpsilon ? std::copysign(Math::kEpsilon, local.z) : local.z;
    Vector2 half = TanHalfExtents();
    float ndcX = local.x / (depth * half.x);
    float ndcY = local.y / (depth * half.y);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.0f), transform()->position()) *
                              glm::mat4_cast(transform()->rotation());
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, since equal planes would make the projection divide by zero.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

} // namespace engine
