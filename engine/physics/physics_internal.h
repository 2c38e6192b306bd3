// Shared by the physics sources only: conversions to Bullet's types.
//
// Not for game code. Bullet works in the same axes and units as the engine (y up, metres, radians); only the
// handedness of the world's naming differs, which does not change any formula.
#pragma once

#include <vector>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/math.h"
#include "engine/physics/transform_track.h"
#include "engine/runtime/game_object.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& r) { return btTransform(ToBt(r), ToBt(p)); }

inline btTransform ToBt(const Pose& p) { return ToBt(p.position, p.rotation); }
inline Pose FromBt(const btTransform& t) { return Pose{FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

// The smallest scale factor a shape is built with; a zero scale would make degenerate shapes.
inline constexpr float kMinScale = 1e-4f;
Vector3 SafeScale(const Vector3& scale);

} // namespace engine::physics_detail
