/*
 * Plays the boss's death as timed bursts and, on request, a string of flying hammers. Awake
 * gathers both lists, and OnEnable hides the hammers and starts one coroutine for the bursts and
 * one for the hammers. Showing a hammer runs its own OnEnable, which looks up the emitter through
 * its grandparent; from then on its Update and LateUpdate place its children.
 */
#include "game/enemies/boss_explosion.h"

#include "engine/render/particle_system.h"
#include "engine/runtime/random.h"

namespace Zentrik {

void BossExplosion::Awake() {
    _explosions.clear();
    _hammers.clear();
    if (engine::Transform* root = ExplosionRoot.Get())
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* system = root->GetChild(i)->gameObject()->GetComponent<engine::ParticleSystem>())
                _explosions.emplace_back(system);
    if (engine::Transform* root = HammerRoot.Get())
        for (int i = 0; i < root->childCount(); ++i) _hammers.emplace_back(root->GetChild(i));
}

void BossExplosion::OnEnable() {
    for (const auto& hammer : _hammers)
        if (hammer) hammer->gameObject()->SetActive(false);
    StartCoroutine(Timer1());
    // Read once here, so revealHammers must be set before the object is switched on; Timer2 reads
    // DelayHammer after the end of the frame.
    if (revealHammers) StartCoroutine(Timer2());
}

void BossExplosion::Update() {
    engine::Transform* root = ExplosionRoot.Get();
    const engine::Transform* hips = RobotHips.Get();
    if (root && hips) root->SetPosition(hips->position());
}

engine::Routine BossExplosion::Timer1() {
    co_await engine::EndOfFrame();
    // A load check keeps at least one burst; an effect built without one plays nothing.
    if (_explosions.empty()) co_return;
    for (int i = 0; i < COUNT_BURSTS; ++i) {
        if (engine::ParticleSystem* system = _explosions[static_cast<size_t>(i) % _explosions.size()].Get()) {
            // With three systems the first comes round again after 0.6 s; Clear drops what is left
            // of its previous burst.
            system->Clear();
            system->Play();
        }
        co_await engine::WaitForSeconds(DELAY_BURST);
    }
    co_await engine::WaitForSeconds(DELAY_AFTER_BURSTS);
}

engine::Routine BossExplosion::Timer2() {
    co_await engine::EndOfFrame();
    co_await engine::WaitForSeconds(DelayHammer);
    // Hammer i comes out DelayHammer + 0.1 * i seconds after that frame's end; a destroyed one
    // still takes its 0.1 s slot.
    for (const auto& hammer : _hammers) {
        if (hammer) hammer->gameObject()->SetActive(true);
        co_await engine::WaitForSeconds(DELAY_HAMMER);
    }
}

void Hammer::OnEnable() {
    _rnd = engine::Random::Range(1.0f, 2.0f);
    const engine::Transform* parent = transform()->parent();
    const engine::Transform* grand = parent ? parent->parent() : nullptr;
    const auto* explosion = grand ? grand->gameObject()->GetComponent<BossExplosion>() : nullptr;
    // The emitter's position is taken once per switch-on, so a hammer already in flight does not
    // follow a moving emitter. Without an emitter the flight starts at the hammer's own place.
    if (const engine::Transform* emitter = explosion ? explosion->HummerEmiter.Get() : nullptr)
        _pos = emitter->position();
    else
        _pos = transform()->position();
}

void Hammer::Start() {
    if (transform()->childCount() > 0 && transform()->GetChild(0)->childCount() > 0)
        _child = transform()->GetChild(0)->GetChild(0);
    if (const engine::Transform* child = _child.Get()) _baseHeight = _written = child->localPosition().y;
}

void Hammer::Update() {
    if (transform()->childCount() == 0) return;
    // With the emitter at height 4 and the hammer at 0, a blend of 0.25 puts the child at height
    // 3.
    transform()->GetChild(0)->SetPosition(glm::mix(_pos, transform()->position(), blend));
}

void Hammer::LateUpdate() {
    engine::Transform* child = _child.Get();
    if (!child) return;
    engine::Vector3 local = child->localPosition();
    // The animation writes the height each frame it plays; without it the last lifted height stays, and is not
    // lifted again.
    if (local.y != _written) _baseHeight = local.y;
    // With _rnd at 1.5 an animated height of 2 becomes 3; if the next frame still reads 3, the
    // base stays 2 and the result 3 instead of 4.5.
    local.y = _baseHeight * _rnd;
    _written = local.y;
    child->SetLocalPosition(local);
}

} // namespace Zentrik
