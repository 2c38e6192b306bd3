// Physics queries and settings of the current World (World::Current()), and the named layers.
//
// Layers: 32 of them, numbered 0..31, named in assets/project/layers.json (0 is "Default"); a layer mask has
// bit n set for layer n. Queries see the world as it is now: colliders added, enabled or disabled, bodies
// moved and objects re-layered since the last step are seen; a static collider moved since the last step is
// seen after the next step or SyncTransforms. Trigger colliders take part in a query per its
// QueryTriggerInteraction; UseGlobal follows queriesHitTriggers, which is on unless set off, so by default
// ray casts, all-hits casts, overlaps and checks all include triggers. Hits hold raw pointers: use them
// within the call that got them. Without a current World every query finds nothing.
#pragma once

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // out of the surface hit
    float distance = 0.0f; // from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider moves with, or null
    Transform* transform = nullptr; // the body's Transform, else the collider's
};

// A contact point between this object's collider and the other's.
struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};    // out of the other collider's surface
    float separation = 0.0f; // negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit tell one side about the other.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its body, or null
    GameObject* gameObject = nullptr; // the body's object, else the collider's
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts; // empty on Exit
    Vector3 relativeVelocity{0.0f};     // other's velocity minus ours at the first contact
    Vector3 impulse{0.0f};              // total impulse of the step on this side
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

struct LayerMask {
    int value = 0;

    // Layer number of a name, -1 when unknown.
    static int NameToLayer(const std::string& name);
    // Name of a layer, "" when it has none or is out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers (unknown names add nothing).
    static int GetMask(std::initializer_list<std::string> names);
    static int GetMask(const std::vector<std::string>& names);
};

namespace Physics {

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = ~0;
// Every layer but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Closest hit along the ray (direction need not be unit; zero finds nothing). A ray starting inside a
// collider does not hit that collider.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
             int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every collider the ray passes into, once each, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere, in a stable order (creation order).
std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const Vector3& position, float radius, int layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Whether the two colliders, placed at the given poses (their own scale kept), overlap; if so, the direction
// and distance to move a by so that they just touch.
bool ComputePenetration(const Collider* a, const Vector3& positionA, const Quaternion& rotationA, const Collider* b,
                        const Vector3& positionB, const Quaternion& rotationB, Vector3& direction, float& distance);

// Contacts between two colliders, from the next step on.
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
bool GetIgnoreCollision(const Collider* a, const Collider* b);
// Changes the layer collision matrix for a pair of layers, from the next step on.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);

Vector3 gravity();
void SetGravity(const Vector3& g);
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool value);
// Brings Bullet up to date with every Transform, enabled flag and layer now.
void SyncTransforms();

} // namespace Physics
} // namespace engine
