/*
 * Shows a short text at a point in the world and removes it again. Create spawns the template and
 * fills it through Setup, then Update turns it to the camera, lets the timer run out, fades the
 * text and destroys the object. Callers need not clean up, and a pointer kept from Create is valid
 * only until the fade ends.
 */
#include "game/combat/damage_popup.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

namespace Zentrik {

namespace {

// Alpha a fading popup loses per second.
constexpr float kFadePerSecond = 3.0f;

} // namespace

// Returns null when nothing was spawned or the template's root lacks the component; in the second
// case the spawned object is destroyed so that it does not stay in the scene.
DamagePopup* DamagePopup::Create(const engine::Vector3& position, const std::string& msg, bool isCriticalHit,
                                 const Prefab& pref) {
    engine::GameObject* made = pref.Spawn(nullptr, position);
    if (!made) return nullptr;
    DamagePopup* popup = made->GetComponent<DamagePopup>();
    if (!popup) {
        engine::Debug::LogError("DamagePopup: template " + pref.path + " has no DamagePopup on its root");
        made->world()->Destroy(made);
        return nullptr;
    }
    popup->Setup(msg, isCriticalHit);
    return popup;
}

void DamagePopup::Setup(const std::string& msg, bool isCriticalHit) {
    if (!_text) _text = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    textColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    disappearTimer = DISAPPEAR_TIMER_MAX;
    ++sortingOrder;
    if (engine::TextMesh* text = _text.Get()) {
        text->text = msg;
        text->fontSize = isCriticalHit ? CRITICAL_FONT_SIZE : NORMAL_FONT_SIZE;
        text->color = textColor;
        text->sortingOrder = sortingOrder;
    }
    moveVector = _moveVector;
    // The trigger is set only if the animator has that parameter, so templates without the
    // animation work too.
    if (engine::Animator* animator = _animator.Get(); animator && animator->HasParameter("play"))
        animator->SetTrigger("play");
}

void DamagePopup::Update() {
    if (const engine::Camera* camera = engine::Camera::main())
        transform()->SetRotation(camera->transform()->rotation());
    const float dt = world()->time().deltaTime;
    disappearTimer -= dt;
    if (disappearTimer >= 0.0f) return;
    // Fading starts once the timer is below zero and takes about a third of a second. At 0.05
    // seconds a frame alpha drops by 0.15, so the seventh fading frame takes it below zero and
    // destroys the object.
    textColor.a -= kFadePerSecond * dt;
    if (engine::TextMesh* text = _text.Get()) text->color = textColor;
    if (textColor.a < 0.0f) world()->Destroy(gameObject());
}

} // namespace Zentrik
