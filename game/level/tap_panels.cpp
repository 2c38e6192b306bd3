/*
 * Turns taps on full-screen prompts into game events. TapPanelButton holds the flow shared by
 * TapToPlay and TapToContinue, which supply just the event that shows the button and the event a
 * tap sends. TapToRestart runs its own: a defeat starts a fade to black, the button and text
 * appear at its end, and a tap sends the restart and clears the picture. When the scene has a
 * panel manager, these objects switch themselves off during set-up.
 */
#include "game/level/tap_panels.h"

#include "engine/runtime/world.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/panel_manager.h"

namespace Zentrik {
namespace {

using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

bool SceneHasPanelManager() { return Modules::UI::UI::Instance() != nullptr; }

template <class P>
void Bind(P& panel, engine::Button* button) {
    if (button) button->onClick.Add(&panel, &P::OnClick);
}

void SetShown(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

} // namespace

// ---- TapToPlay, TapToContinue ----

void TapPanelButton::SetUp() {
    FindButton();
    Bind(*this, button());
    if (SceneHasPanelManager()) gameObject()->SetActive(false);
}

void TapPanelButton::OnEnable() { EventManager::StartListening(ShownOn(), this, &TapPanelButton::Show); }

void TapPanelButton::OnDisable() { EventManager::StopListening(ShownOn(), this, &TapPanelButton::Show); }

void TapPanelButton::Show() { SetShown(button(), true); }

void TapPanelButton::OnClick() {
    // Hidden before the event goes out, so a listener that shows the button again in answer is not
    // undone.
    SetShown(button(), false);
    EventManager::EmitEvent(Emits());
}

const char* TapToPlay::ShownOn() const { return EventNames::LEVEL_DID_LOAD; }
const char* TapToPlay::Emits() const { return EventNames::TAP_TO_PLAY; }
const char* TapToContinue::ShownOn() const { return EventNames::MISSION_END; }
const char* TapToContinue::Emits() const { return EventNames::WIN; }

// ---- TapToRestart ----

void TapToRestart::Start() {
    if (SceneHasPanelManager()) gameObject()->SetActive(false);
    FindButton();
    Bind(*this, button());
    SetBack(0.0f);
    if (engine::GameObject* text = _textTheEnd.Get()) text->SetActive(false);
}

void TapToRestart::OnEnable() { EventManager::StartListening(EventNames::DEFEATE, this, &TapToRestart::OnDefeate); }

void TapToRestart::OnDisable() { EventManager::StopListening(EventNames::DEFEATE, this, &TapToRestart::OnDefeate); }

void TapToRestart::OnDefeate() {
    // A second defeat during the fade is ignored; two routines would otherwise write the alpha in
    // turn.
    if (_corHide.IsRunning()) return;
    _corHide = StartCoroutine(Fade());
}

engine::Routine TapToRestart::Fade() {
    co_await engine::WaitForSeconds(_delayHadeGame);
    // After the delay the fade takes about one second. Frames of 0.4 s draw alpha 0, 0.4 and 0.8;
    // the next sum, 1.2, ends the loop, so the full black is set separately below.
    for (float a = 0.0f; a < 1.0f;) {
        SetBack(a);
        a += world()->time().deltaTime;
        co_await engine::EndOfFrame();
    }
    SetBack(1.0f);
    ShowEnd(true);
}

void TapToRestart::OnClick() {
    // Listeners get the restart event before this object hides its button and text and clears the
    // black.
    EventManager::EmitEvent(EventNames::LEVEL_RESTART);
    ShowEnd(false);
    SetBack(0.0f);
    _corHide = {};
}

void TapToRestart::SetBack(float alpha) {
    if (engine::Image* back = _back.Get()) back->color = engine::Color{0.0f, 0.0f, 0.0f, alpha};
}

void TapToRestart::ShowEnd(bool show) {
    SetShown(button(), show);
    if (engine::GameObject* text = _textTheEnd.Get()) text->SetActive(show);
}

} // namespace Zentrik
