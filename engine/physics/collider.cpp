/*
 * Connects collider components to Bullet. Enabling a collider registers it with the PhysicsWorld
 * of its world, and setters store a value, then call ShapeChanged, which marks the built shape
 * stale and notifies that PhysicsWorld if the collider is registered. EnsureShape asks the
 * subclass's BuildShape for a Bullet shape at a given scale and keeps it until the scale or a
 * setting changes. Shapes are built around their own origin, and ShapeWorldPose adds the centre
 * offset, so a change of scale affects both.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace engine {

using namespace physics_detail;

Collider::Collider() = default;

Collider::~Collider() {
    // _physics is a raw pointer that may outlive what it points to, so the lifetime token is
    // tested before it is dereferenced. A negative _entry means there is no slot to give back.
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveCollider(this);
}

void Collider::OnEnable() {
    _physics = PhysicsWorld::Of(*world());
    _physicsLife = _physics->life();
    _physics->AddCollider(this);
}

void Collider::OnDisable() {
    if (_entry >= 0 && !_physicsLife.expired()) _physics->RemoveCollider(this);
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::ShapeChanged() {
    // Marks the shape stale: EnsureShape compares this with the scale it is asked for, so without
    // the reset a new size at an unchanged scale would keep the old shape.
    _builtScale = Vector3(-1.0f);
    if (_entry >= 0 && !_physicsLife.expired()) _physics->ColliderChanged(this);
}

void Collider::SetIsTrigger(bool value) {
    if (_isTrigger == value) return;
    _isTrigger = value;
    ShapeChanged();
}

void Collider::SetFriction(float value) {
    _friction = std::max(value, 0.0f);
    ShapeChanged();
}

void Collider::SetBounciness(float value) {
    _bounciness = std::clamp(value, 0.0f, 1.0f);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // While in the world the stored body is the answer; the walk up the parents is only for a
    // collider that has none recorded yet.
    if (_inWorld) return _body;
    // Not in the world yet (or any more): the body it would move with.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* body = t->gameObject()->GetComponent<Rigidbody>()) return body;
    return nullptr;
}

void Collider::EnsureShape(const Vector3& lossyScale) {
    // The adjusted scale is both compared and stored, so a raw scale that SafeScale alters does
    // not force a rebuild on each call.
    Vector3 scale = SafeScale(lossyScale);
    if (_shape && scale == _builtScale) return;
    _shape = BuildShape(scale);
    // BuildShape may return null, as a mesh without vertices does; the empty shape keeps _shape
    // valid for the tagging below.
    if (!_shape) _shape = std::make_unique<btEmptyShape>();
    _shape->setUserPointer(this);
    _shape->setUserIndex(kColliderShape);
    _builtScale = scale;
}

Pose Collider::ShapeWorldPose() const {
    const Transform* t = transform();
    Quaternion r = t->rotation();
    // The centre is scaled before it is rotated: centre (1, 0, 0) at scale 2, turned 90 degrees
    // about y, lands at (0, 0, -2) from the position.
    return Pose{t->position() + r * (LocalCenter() * t->lossyScale()), r};
}

Bounds Collider::bounds() const {
    Bounds b;
    // Outside the world the extents stay zero, so the result is a single point.
    if (!_inWorld || !_shape) {
        b.center = transform()->position();
        return b;
    }
    btVector3 lo, hi;
    _shape->getAabb(ToBt(ShapeWorldPose()), lo, hi);
    b.center = FromBt((lo + hi) * 0.5f);
    b.extents = FromBt((hi - lo) * 0.5f);
    return b;
}

// ---- shapes ----

void BoxCollider::SetCenter(const Vector3& c) {
    _center = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    _size = s;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
    // The absolute value accepts negative sizes and the lower bound keeps flat boxes solid: size
    // (2, -1, 0) at scale 1 gives half extents (1, 0.5, kMinScale).
    Vector3 half = glm::max(glm::abs(_size) * scale * 0.5f, Vector3(kMinScale));
    // Bullet keeps a box's margin inside it and shrinks the margin for thin boxes.
    return std::make_unique<btBoxShape>(ToBt(half));
}

void SphereCollider::SetCenter(const Vector3& c) {
    _center = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) becomes
    // 1.5.
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(std::fabs(_radius) * s, kMinScale));
}

void CapsuleCollider::SetCenter(const Vector3& c) {
    _center = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    _height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Debug::LogError("CapsuleCollider on \"" + gameObject()->name() + "\": direction must be 0, 1 or 2");
        return;
    }
    _direction = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    // An axis outside 0 to 2 would index past the scale below, so it falls back to y.
    int axis = (_direction >= 0 && _direction <= 2) ? _direction : 1;
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    // The wider of the two cross axes sets the radius. Radius 0.5 and height 2 along y at scale
    // (1, 2, 1) give radius 0.5, height 4 and a straight part of 3; at scale (3, 1, 1) the radius
    // is 1.5 and the straight part clamps to 0, leaving a sphere.
    float radius = std::max(std::fabs(_radius) * across, kMinScale);
    float height = std::fabs(_height) * scale[axis];
    // Bullet takes the straight part only: the tip-to-tip height less the two caps.
    float cylinder = std::max(height - 2.0f * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetConvex(bool value) {
    _convex = value;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) const {
    if (_vertices.empty()) return nullptr;
    bool hull = _convex;
    Rigidbody* body = attachedRigidbody();
    if (!hull && body && !body->isKinematic()) {
        Debug::LogWarning("MeshCollider on \"" + gameObject()->name() +
                          "\": a moving body needs a convex mesh; its convex hull is used");
        hull = true;
    }
    // With 4 vertices, 6 indices between 0 and 3 pass, while 7 indices or an index of 4 fail.
    bool trianglesOk = _triangles.size() >= 3 && _triangles.size() % 3 == 0 &&
                       std::all_of(_triangles.begin(), _triangles.end(),
                                   [this](int i) { return i >= 0 && static_cast<size_t>(i) < _vertices.size(); });
    if (!hull && !trianglesOk) {
        Debug::LogError("MeshCollider on \"" + gameObject()->name() +
                        "\": triangles must be index triples into the vertices; its convex hull is used");
        hull = true;
    }
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false postpones the bounds update for each point, so recalcLocalAabb must follow
        // the loop.
        for (const Vector3& v : _vertices) shape->addPoint(ToBt(v * scale), false);
        shape->recalcLocalAabb();
        return shape;
    }
    // Bullet's indexed mesh stores pointers, not copies, so the scaled floats and the indices live
    // in members that must stay unchanged while the triangle shape is in use.
    _scaledVertices.clear();
    _scaledVertices.reserve(_vertices.size() * 3);
    for (const Vector3& v : _vertices) {
        Vector3 s = v * scale;
        _scaledVertices.insert(_scaledVertices.end(), {s.x, s.y, s.z});
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(_triangles.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_triangles.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(_vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(_scaledVertices.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    // The triangle shape refers to this array without owning it, hence the member.
    _meshData = std::make_unique<btTriangleIndexVertexArray>();
    _meshData->addIndexedMesh(mesh, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(_meshData.get(), true);
}

} // namespace engine
