/*
 * Shows or hides a configured set of interface parts at a button press and remembers the choice in
 * the preferences. Start restores _state, records the image colours, applies the state and only
 * then listens for clicks. Each click runs Toggle, which flips and stores _state, and Apply, which
 * updates the parts and emits TOGGLE_SHOW_UI.
 */
#include "game/core/toggle_show_ui.h"

#include "engine/assets/registry.h"
#include "game/core/event_manager.h"
#include "platform/prefs/preference_store.h"

namespace MyUtilites {

void ToggleShowUI::Start() {
    BaseButton::Start();
    _state = 1;
    if (platform::PreferenceStore* prefs = platform::Prefs()) {
        if (prefs->HasKey(KEY))
            _state = prefs->GetInt(KEY);
        else
            prefs->SetInt(KEY, 1);
    }
    // Colours must be recorded before Apply, which may make the images transparent. A missing
    // image still adds an entry, so both lists share their indexes.
    _colorsImage.clear();
    for (const auto& image : _images) _colorsImage.push_back(image.Get() ? image.Get()->color : engine::Color{});
    Apply();
    if (engine::Button* target = button()) {
        target->onClick.Add(this, &ToggleShowUI::Toggle);
        _bound = target;
    }
}

void ToggleShowUI::OnDestroy() {
    if (engine::Button* target = _bound.Get()) target->onClick.RemoveAll(this, &ToggleShowUI::Toggle);
}

void ToggleShowUI::Toggle() {
    // Any value other than 1 counts as hidden, so a stored 5 becomes 1 at the next click.
    _state = _state == 1 ? 0 : 1;
    if (platform::PreferenceStore* prefs = platform::Prefs()) prefs->SetInt(KEY, _state);
    Apply();
}

void ToggleShowUI::Apply() {
    const bool shown = _state == 1;
    for (size_t i = 0; i < _images.size(); ++i)
        if (engine::Image* image = _images[i].Get()) image->color = shown ? _colorsImage[i] : engine::Color{0, 0, 0, 0};
    for (const auto& text : _texts)
        if (engine::Text* label = text.Get()) label->SetEnabled(shown);
    for (const auto& object : _objects)
        if (engine::GameObject* target = object.Get()) target->SetActive(shown);
    // Also emitted from Start, so existing listeners receive the restored state without a click.
    EventManager::EmitEvent(TOGGLE_SHOW_UI, EventData(shown));
}

struct ToggleShowUIReflection {
    static void Register(engine::Registry& r) {
        r.Component<ToggleShowUI>("ToggleShowUI")
            .Field("_images", &ToggleShowUI::_images)
            .Field("_texts", &ToggleShowUI::_texts)
            .Field("_objects", &ToggleShowUI::_objects);
    }
};

void RegisterToggleShowUITypes(engine::Registry& registry) { ToggleShowUIReflection::Register(registry); }

} // namespace MyUtilites
