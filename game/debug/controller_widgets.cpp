/*
 * Both widgets write a stored setting into a text label. The button reads its type from the
 * preference store at start and after a click, emits it, then shows it, so listeners hear of the
 * value before the label changes. The label widget redraws at start and on UPDATE_CONSTANTS while
 * it is enabled.
 */
#include "game/debug/controller_widgets.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/prefs_records.h"
#include "game/core/saves.h"

namespace Zentrik {
namespace {

using MyUtilites::EventManager;
namespace Names = MyUtilites::EventNames;

engine::ListenerKey ClickKey(const ChangeTypeController* button) { return engine::ListenerKey::Tagged(button); }

} // namespace

int ChangeTypeController::GetSaveTypeControll() {
    platform::PreferenceStore& store = Modules::Saves::PrefsStore();
    if (!store.HasKey(IS_SHHOTING_CONTROLL)) store.SetInt(IS_SHHOTING_CONTROLL, 0);
    return store.GetInt(IS_SHHOTING_CONTROLL, 0);
}

void ChangeTypeController::Start() {
    BaseButton::Start();
    if (engine::Button* own = button()) {
        own->onClick.AddKeyed(ClickKey(this), [this] { OnClick(); });
        _bound = own;
    }
    _text = gameObject()->GetComponentInChildren<engine::Text>(true);
    Init();
}

void ChangeTypeController::OnDestroy() {
    // Uses the button remembered in Start; the key is tagged with this object, so other listeners
    // on the button stay.
    if (engine::Button* own = _bound.Get()) own->onClick.RemoveAll(ClickKey(this));
}

void ChangeTypeController::Init() {
    const int type = GetSaveTypeControll();
    EventManager::EmitEvent(Names::SET_CONTROLL_PLAYER, type);
    Show(type);
}

void ChangeTypeController::OnClick() {
    platform::PreferenceStore& store = Modules::Saves::PrefsStore();
    // Any stored value other than 0 goes back to 0, and a missing key counts as 0, so the first
    // click stores 1.
    store.SetInt(IS_SHHOTING_CONTROLL, GetSaveTypeControll() == 0 ? 1 : 0);
    const int type = store.GetInt(IS_SHHOTING_CONTROLL, 0);
    EventManager::EmitEvent(Names::SET_CONTROLL_PLAYER, type);
    Show(type);
}

void ChangeTypeController::Show(int type) {
    if (engine::Text* text = _text.Get()) text->text = std::string(CONTROLLER_) + std::to_string(type);
}

void TypeGamePlay::Start() {
    _text = GetComponent<engine::Text>();
    // A text on the widget's own object wins over one found among its children.
    if (!_text) _text = gameObject()->GetComponentInChildren<engine::Text>(true);
    Refresh();
}

void TypeGamePlay::OnEnable() { EventManager::StartListening(Names::UPDATE_CONSTANTS, this, &TypeGamePlay::Refresh); }

void TypeGamePlay::OnDisable() { EventManager::StopListening(Names::UPDATE_CONSTANTS, this, &TypeGamePlay::Refresh); }

void TypeGamePlay::Refresh() {
    // An event that comes before Start has found the label changes nothing; Start refreshes by
    // itself.
    if (engine::Text* text = _text.Get())
        text->text = TYPE_GAMEPLAY[Modules::Saves::Saves::MainControllPlayer().Value() ? 0 : 1];
}

} // namespace Zentrik
