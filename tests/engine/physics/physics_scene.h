// A small scene builder for the physics tests: a World with the project's layers, and one-line bodies,
// static boxes, triggers and a contact recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/world.h"

namespace physics_test {

using namespace engine;

// Every contact and trigger callback a component gets, as "<object>.<Call>:<other object>".
class ContactLog : public Behaviour {
public:
    // The log writes straight into the caller's vector, so the vector must outlive the component.
    // Several components may share one vector, which then shows the order of calls across objects.
    explicit ContactLog(std::vector<std::string>* out) : _out(out) {}
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.collider);
        // Only Enter and Stay update the stored collision; after a separation it still holds the
        // last touching one.
        last = c;
    }
    void OnCollisionStay(const Collision& c) override {
        Add("CollisionStay", c.collider);
        last = c;
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }
    void OnTriggerEnter(Collider* other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider* other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider* other) override { Add("TriggerExit", other); }
    Collision last;

private:
    void Add(const char* what, Collider* other) {
        _out->push_back(gameObject()->name() + "." + what + ":" + other->gameObject()->name());
    }
    std::vector<std::string>* _out;
};

class PhysicsScene : public ::testing::Test {
protected:
    // The layer table is reached through static calls and so is shared between tests. It is reset
    // before loading and again in TearDown, so one test's layers do not leak into the next.
    void SetUp() override {
        PhysicsLayers::ResetForTests();
        PhysicsLayers::Load(std::string(ZENTRIK_ASSETS_DIR) + "/project/layers.json");
        World::SetCurrent(&world);
        physics = PhysicsWorld::Of(world);
    }
    void TearDown() override { PhysicsLayers::ResetForTests(); }

    // Runs whole physics steps of the current step length (one frame each).
    void Steps(int n) {
        // The step length is read again on each pass, so a test can change fixedDeltaTime and keep
        // using this helper.
        for (int i = 0; i < n; ++i) world.Step(world.time().fixedDeltaTime);
    }

    // Position and layer are set before the object is handed back, so components added by the
    // other helpers start out on an object that is already in place.
    GameObject* Object(const std::string& name, const Vector3& position, const std::string& layer = "Default") {
        GameObject* go = world.CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->SetLayer(LayerMask::NameToLayer(layer));
        return go;
    }
    BoxCollider* StaticBox(const std::string& name, const Vector3& position, const Vector3& size,
                           const std::string& layer = "Default") {
        // Without a Rigidbody the box stays static; Box and Ball add one to get a moving object.
        auto* box = Object(name, position, layer)->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    Rigidbody* Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3(1.0f),
                   float mass = 1.0f, const std::string& layer = "Default") {
        GameObject* go = Object(name, position, layer);
        go->AddComponent<BoxCollider>()->SetSize(size);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(mass);
        return body;
    }
    Rigidbody* Ball(const std::string& name, const Vector3& position, float radius = 0.5f, float mass = 1.0f,
                    const std::string& layer = "Default") {
        GameObject* go = Object(name, position, layer);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(mass);
        return body;
    }
    // A static floor whose top face is at y = 0.
    BoxCollider* Floor(const std::string& layer = "FLOOR") {
        // The box is 1 high and centred at y = -0.5, so it spans -1 to 0. It reaches 20 from the
        // origin along x and z, and bodies beyond that have nothing to land on.
        return StaticBox("floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40), layer);
    }
    static int Layer(const char* name) { return LayerMask::NameToLayer(name); }

    World world;
    PhysicsWorld* physics = nullptr;
};

} // namespace physics_test
