#include "game/combat/stage_props.h"

#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/random.h"
#include "engine/runtime/world.h"
#include "game/core/console.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"

namespace Zentrik {

namespace Names = MyUtilites::EventNames;
using MyUtilites::EventManager;

void HelicopterPlace::OnEnable() {
    EventManager::StartListening(Names::ALL_ENEMY_DESTROY, this, &HelicopterPlace::OnAllEnemyDestroy);
}

void HelicopterPlace::OnDisable() {
    EventManager::StopListening(Names::ALL_ENEMY_DESTROY, this, &HelicopterPlace::OnAllEnemyDestroy);
}

void HelicopterPlace::OnAllEnemyDestroy(const MyUtilites::EventData&) {
    for (const auto& effect : _enebleForAllEnemyDestroy)
        if (engine::ParticleSystem* system = effect.Get()) system->Play();
    for (const auto& beacon : _beacon)
        if (engine::Animator* animator = beacon.Get()) animator->SetTrigger("Play");
    _effectsOn = true;
    if (!gameObject()->activeInHierarchy()) return;
    if (_corDisable) StopCoroutine(_corDisable);
    _corDisable = StartCoroutine(DisableLater());
}

engine::Routine HelicopterPlace::DisableLater() {
    co_await engine::WaitForSeconds(_delayDisable);
    for (const auto& effect : _enebleForAllEnemyDestroy)
        if (engine::ParticleSystem* system = effect.Get()) system->Stop();
    _effectsOn = false;
    _corDisable = {};
}

void TVScreen::OnEnable() {
    if (!rend) rend = GetComponent<engine::MeshRenderer>();
    if (!_corChange) _corChange = StartCoroutine(ChangeGoal());
}

void TVScreen::OnDisable() {
    if (_corChange) StopCoroutine(_corChange);
    _corChange = {};
}

engine::Routine TVScreen::ChangeGoal() {
    while (true) {
        co_await engine::WaitForSeconds(CHANGE_PERIOD);
        if (engine::MeshRenderer* renderer = rend.Get())
            if (auto material = renderer->sharedMaterial()) Ostrevan::Console::Print(material->name());
        t += 1.0f;
        posNew = engine::Vector2(engine::Random::Range(0.0f, 1.0f), engine::Random::Range(0.0f, 1.0f));
    }
}

void TVScreen::Update() {
    pos = engine::Math::SmoothDamp(pos, posNew, vel, SMOOTH_TIME, world()->time().deltaTime);
    if (engine::MeshRenderer* renderer = rend.Get())
        if (auto material = renderer->material()) material->SetMainTextureOffset(pos);
}

} // namespace Zentrik
