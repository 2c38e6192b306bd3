// DamagePopup: a floating text over a hit ("HEADSHOT" over the head of an enemy a head shot killed).
//
// Create makes the template at a point, unrotated and without a parent, and sets it up: the text, font size 45 for
// a critical hit and 36 otherwise, white, and a sorting order one above every popup made before (a later popup draws
// over an earlier one). Every frame the popup turns as the main camera does; after DISAPPEAR_TIMER_MAX seconds it
// fades out at 3 alpha a second and is destroyed once invisible, so it lives about 1.33 s (scaled time). The
// template carries the TextMesh the popup writes (on its object or below it) and, optionally, an animator whose
// trigger "play" starts its look. Main thread only.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"
#include "game/combat/prefab.h"

namespace engine {
class Animator;
}

namespace Zentrik {

class DamagePopup : public engine::Behaviour {
public:
    // Seconds a popup stays whole before it fades.
    static constexpr float DISAPPEAR_TIMER_MAX = 1.0f;
    // Font sizes of a critical and of an ordinary hit.
    static constexpr int CRITICAL_FONT_SIZE = 45;
    static constexpr int NORMAL_FONT_SIZE = 36;

    // Makes pref at position and sets it up; null (logged) when the template cannot be made or has no DamagePopup.
    static DamagePopup* Create(const engine::Vector3& position, const std::string& msg, bool isCriticalHit,
                               const Prefab& pref);
    // The sorting order of the popup set up last (0 before any).
    static int SortingOrder() { return sortingOrder; }

    void Setup(const std::string& msg, bool isCriticalHit);
    // The text the popup writes, or null.
    engine::TextMesh* Text() const { return _text.Get(); }
    float DisappearTimer() const { return disappearTimer; }
    const engine::Color& TextColor() const { return textColor; }

    void Update() override;

private:
    friend struct CombatReflection;

    static inline int sortingOrder = 0;

    float _speedMove = 8.0f;
    engine::Vector3 _moveVector{0.0f};
    engine::Vector3 moveVector{0.0f};
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::TextMesh> _text;
    float disappearTimer = 0.0f;
    engine::Color textColor;
};

} // namespace Zentrik
