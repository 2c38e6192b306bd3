// Colliders: the shapes that collide, are hit by queries and raise contact and trigger callbacks.
//
// A collider belongs to the nearest Rigidbody on its object or a parent object and moves with it; without one
// it is static (moving its Transform moves it, at a cost). It is a Behaviour: SetEnabled switches it. Sizes
// are in the object's local space and scaled by the Transform's lossy scale (a zero scale is taken as a tiny
// one). A trigger collider has no physical response and reports OnTriggerEnter/Stay/Exit instead of
// collisions. Enabling, disabling and shape changes take effect at once, so the next query sees them. Never
// delete a collider directly: destroy the component.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/transform_track.h"
#include "engine/runtime/game_object.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;
class btStridingMeshInterface;

namespace engine {

class Registry;
class Rigidbody;
class PhysicsWorld;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f}; // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool value);
    // Surface friction (0..) and bounciness (0..1) of contacts with this collider.
    float friction() const { return _friction; }
    void SetFriction(float value);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float value);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape as placed now (empty at the position when not in the world).
    Bounds bounds() const;

    // The shape built for the current scale (null while not in the world).
    btCollisionShape* shape() const { return _shape.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    // Builds the shape at the given lossy scale, centred on its own origin (LocalCenter places it).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
    // The shape's offset from the Transform, unscaled local space.
    virtual Vector3 LocalCenter() const { return Vector3(0.0f); }
    // Rebuilds the shape after a size change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend void RegisterPhysicsTypes(Registry& registry);

    // Builds (or rebuilds at a new scale) the shape; tags it with this collider.
    void EnsureShape(const Vector3& lossyScale);
    // World pose of the shape's own frame.
    physics_detail::Pose ShapeWorldPose() const;

    bool _isTrigger = false;
    float _friction = 0.5f;
    float _bounciness = 0.0f;

    PhysicsWorld* _physics = nullptr;
    std::weak_ptr<void> _physicsLife;
    int _entry = -1;          // slot in the physics world's collider list
    bool _inWorld = false;    // part of a body's shape, or its own object added
    unsigned _generation = 0; // counts removals, so old contact pairs are told apart
    std::unique_ptr<btCollisionShape> _shape;
    Vector3 _builtScale{0.0f};
    Rigidbody* _body = nullptr;                 // the body it moves with, while in the world
    std::unique_ptr<btCollisionObject> _object; // own collision object: static colliders and triggers
    int _layer = 0;                             // layer the Bullet filter was given
    physics_detail::Pose _offset;               // shape frame in the body's Transform rigid frame
    physics_detail::TransformTrack _track;      // chain up to the body's Transform, or to the root
};

class BoxCollider : public Collider {
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& s);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return _center; }

private:
    friend void RegisterPhysicsTypes(Registry& registry);
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
};

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);
    float radius() const { return _radius; }
    void SetRadius(float r);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return _center; }

private:
    friend void RegisterPhysicsTypes(Registry& registry);
    Vector3 _center{0.0f};
    float _radius = 0.5f;
};

// A capsule along a local axis: direction 0 = x, 1 = y, 2 = z; height is tip to tip (at least 2 x radius).
class CapsuleCollider : public Collider {
public:
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& c);
    float radius() const { return _radius; }
    void SetRadius(float r);
    float height() const { return _height; }
    void SetHeight(float h);
    int direction() const { return _direction; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return _center; }

private:
    friend void RegisterPhysicsTypes(Registry& registry);
    Vector3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

// A triangle mesh (static or kinematic bodies only) or, with convex set, its convex hull (any body). A
// non-convex mesh on a dynamic body is used as its convex hull, with a warning.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    bool convex() const { return _convex; }
    void SetConvex(bool value);
    // Vertices in local space and triangles as index triples.
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<int>& triangles() const { return _triangles; }
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

private:
    friend void RegisterPhysicsTypes(Registry& registry);
    bool _convex = false;
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
    mutable std::unique_ptr<btTriangleIndexVertexArray> _meshData; // kept alive for the triangle shape
    mutable std::vector<float> _scaledVertices;
};

} // namespace engine
