#include <gtest/gtest.h>

#include <vector>

#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

class RenderParticleTest : public ::testing::Test {
protected:
    // A one-shot burst straight along +Z, in world space, with nothing else going on.
    ParticleSystem* MakeBurst(GameObject* parent = nullptr, int count = 5) {
        GameObject* go = world.CreateGameObject("Sparks", parent ? parent->transform() : nullptr);
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = 0.5f;
        ps->rateOverTime = 0.0f;
        ps->bursts = {{0.0f, count}};
        ps->startSpeed = 2.0f;
        ps->startLifetime = 1.0f;
        ps->shapeAngle = 0.0f;
        ps->simulationSpace = ParticleSystemSimulationSpace::World;
        go->SetActive(true);
        return ps;
    }
    void Frame() { world.Step(0.1f); }
    World world;
};

TEST_F(RenderParticleTest, ParticlesCanBeReadChangedAndWrittenBack) {
    ParticleSystem* ps = MakeBurst();
    EXPECT_TRUE(ps->isPlaying());
    Frame();
    std::vector<Particle> particles;
    ASSERT_EQ(ps->GetParticles(particles), 5);
    for (const Particle& p : particles) {
        EXPECT_LT(Distance(p.position, {0, 0, 0}), 1e-6f);
        EXPECT_LT(Distance(p.velocity, {0, 0, 2}), 1e-5f);
        EXPECT_FLOAT_EQ(p.remainingLifetime, 1.0f);
    }

    // Steer one, kill another: the next step uses what was written.
    particles[0].velocity = {1, 0, 0};
    particles[1].remainingLifetime = 0.0f;
    ps->SetParticles(particles);
    Frame();
    ASSERT_EQ(ps->GetParticles(particles), 4);
    EXPECT_LT(Distance(particles[0].position, {0.1f, 0, 0}), 1e-5f);
    EXPECT_LT(Distance(particles[1].position, {0, 0, 0.2f}), 1e-5f);
    EXPECT_NEAR(particles[1].remainingLifetime, 0.9f, 1e-5f);

    // A one-shot system stops emitting after its duration and ends with its last particle.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 4);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderParticleTest, GravityRateAndLocalSpace) {
    GameObject* holder = world.CreateGameObject("Holder");
    auto* ps = holder->AddComponent<ParticleSystem>();
    ps->rateOverTime = 10.0f;
    ps->startSpeed = 0.0f;
    ps->gravityModifier = 1.0f;
    // Emits one particle per 0.1 s frame; each falls under gravity and moves with the holder.
    for (int i = 0; i < 4; ++i) world.Step(0.1f);
    std::vector<Particle> particles;
    ASSERT_EQ(ps->GetParticles(particles), 4);
    // The oldest was emitted three steps ago: v = 3 g dt, fallen g dt^2 (1 + 2 + 3).
    EXPECT_NEAR(particles[0].velocity.y, -3 * 9.81f * 0.1f, 1e-4f);
    EXPECT_NEAR(particles[0].position.y, -6 * 9.81f * 0.01f, 1e-4f);
    EXPECT_EQ(particles[3].position, Vector3(0.0f));
}

TEST_F(RenderParticleTest, PlayStopAndClearReachTheChildren) {
    GameObject* root = world.CreateGameObject("Effect");
    ParticleSystem* parent = MakeBurst(root);
    ParticleSystem* child = MakeBurst(parent->gameObject(), 3);
    Frame();
    ASSERT_EQ(parent->particleCount(), 5);
    ASSERT_EQ(child->particleCount(), 3);

    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_TRUE(child->isStopped());
    EXPECT_FALSE(parent->IsAlive());

    // Playing again starts a new cycle: the burst comes again.
    parent->Play(false);
    Frame();
    EXPECT_EQ(parent->particleCount(), 5);
    EXPECT_EQ(child->particleCount(), 0);

    // Paused, nothing moves or ages; switched off, nothing is simulated either.
    parent->Pause();
    std::vector<Particle> before, after;
    parent->GetParticles(before);
    Frame();
    parent->GetParticles(after);
    EXPECT_EQ(before[0].position, after[0].position);
    parent->Play();
    EXPECT_FALSE(parent->isPaused());
    parent->gameObject()->SetActive(false);
    Frame();
    parent->GetParticles(after);
    EXPECT_EQ(before[0].position, after[0].position);

    // With playOnAwake, showing the object again restarts it.
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_TRUE(parent->isPlaying());
}

// A burst that has ended is no longer advanced each frame, but every way of giving it work again brings it back:
// particles emitted or written by hand age and die, and playing again fires the burst again.
TEST_F(RenderParticleTest, AnEndedBurstRunsAgainWhenGivenParticlesOrPlayed) {
    ParticleSystem* ps = MakeBurst();
    auto runOut = [&] {
        for (int i = 0; i < 30 && ps->IsAlive(); ++i) Frame();
        ASSERT_FALSE(ps->IsAlive());
        Frame(); // a frame with nothing to do
    };
    runOut();

    ps->Emit(2);
    Frame();
    std::vector<Particle> particles;
    ASSERT_EQ(ps->GetParticles(particles), 2);
    EXPECT_NEAR(particles[0].remainingLifetime, 0.9f, 1e-5f) << "emitted by hand, it ages";
    EXPECT_LT(Distance(particles[0].position, {0, 0, 0.2f}), 1e-5f) << "and moves";
    runOut();

    Particle written;
    written.remainingLifetime = 0.15f;
    ps->SetParticles({written});
    Frame();
    Frame();
    EXPECT_EQ(ps->particleCount(), 0) << "a written particle dies when its lifetime is up";
    runOut();

    ps->Play();
    Frame();
    EXPECT_EQ(ps->particleCount(), 5) << "played again, the burst comes again";
}

} // namespace
