/*
 * Writes development text onto engine labels in two independent ways. DebugText's static functions
 * share one process-wide state, a weak reference to the label plus a line count, and Awake points
 * that reference at the newest component's label. FPS keeps its own label and refreshes it from a
 * coroutine begun in Start.
 */
#include "game/core/debug_text.h"

#include <cmath>
#include <limits>

#include "engine/assets/registry.h"
#include "engine/runtime/world.h"
#include "engine/ui/ui.h"

namespace {

struct DebugTextState {
    int currentLenght = 0;
    engine::Ref<engine::Text> fieldText;
};

DebugTextState& State() {
    static DebugTextState state;
    return state;
}

} // namespace

void DebugText::Awake() {
    DebugTextState& s = State();
    s.fieldText = GetComponent<engine::Text>();
    if (engine::Text* label = s.fieldText.Get()) label->text = "Init";
}

void DebugText::RedrawText(const std::string& line) {
    DebugTextState& s = State();
    engine::Text* label = s.fieldText.Get();
    if (!label) return;
    label->text += "\n" + line;
    // The count is tested before it grows: calls 1 to 41 find 0 to 40 and keep their line, while
    // call 42 finds 41 and clears the text, its own line included.
    if (s.currentLenght > maxLenghtString) {
        label->text.clear();
        s.currentLenght = 0;
    }
    ++s.currentLenght;
}

void DebugText::SetText(const std::string& text) {
    if (engine::Text* label = State().fieldText.Get()) label->text = text;
}

std::string DebugText::Text() {
    engine::Text* label = State().fieldText.Get();
    return label ? label->text : std::string();
}

int DebugText::CurrentLenght() { return State().currentLenght; }

void DebugText::ResetForTests() { State() = DebugTextState{}; }

void FPS::Start() {
    _tmp = GetComponent<engine::Text>();
    _fps = 0;
    StartCoroutine(Refresh());
}

engine::Routine FPS::Refresh() {
    while (true) {
        co_await engine::WaitForSeconds(timeUpdate);
        const float dt = engine::Time::unscaledDeltaTime();
        // A frame of no time has no rate, and an infinite one has no whole number.
        if (!(dt > 0.0f)) continue;
        const float rate = 1.0f / dt;
        // Converting a float beyond int's range is undefined, hence the cap. The cast drops the
        // fraction: a frame of 0.016 s gives 62.5 and shows 62.
        _fps = rate < static_cast<float>(std::numeric_limits<int>::max()) ? static_cast<int>(rate)
                                                                          : std::numeric_limits<int>::max();
        if (engine::Text* label = _tmp.Get()) label->text = std::to_string(_fps);
    }
}

// Must stay outside the anonymous namespace: FPS befriends the global struct of this name, and its
// fields are private.
struct DebugTextReflection {
    static void Register(engine::Registry& r) {
        r.Component<DebugText>("DebugText");
        r.Component<FPS>("FPS").Field("timeUpdate", &FPS::timeUpdate).Field("_tmp", &FPS::_tmp);
    }
};

namespace MyUtilites {
void RegisterDebugTextTypes(engine::Registry& registry) { DebugTextReflection::Register(registry); }
} // namespace MyUtilites
