// Two on-screen development labels.
//
// DebugText: a static text log on the label of its object. At creation the label shows "Init"; RedrawText adds a
// line, and after more than 40 lines the whole text (the new line too) is cleared and the count starts again.
// Without a DebugText in the scene both calls do nothing. The label belongs to the latest DebugText created.
//
// FPS: the label of its object shows, every timeUpdate seconds of game time, 1 / the unscaled frame time as a
// whole number; a frame that took no time shows nothing new (there is no rate to show).
// Main thread only.
#pragma once

#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace engine {
class Registry;
class Text;
} // namespace engine

class DebugText : public engine::Behaviour {
public:
    static constexpr int maxLenghtString = 40;

    void Awake() override;

    // Appends "\n" and the line; past 40 lines clears everything.
    static void RedrawText(const std::string& line);
    // Replaces the text.
    static void SetText(const std::string& text);

    // The label's text ("" without one); the lines added since the last clear.
    static std::string Text();
    static int CurrentLenght();
    static void ResetForTests();
};

class FPS : public engine::Behaviour {
public:
    void Start() override;

    int fps() const { return _fps; }

private:
    friend struct DebugTextReflection;
    engine::Routine Refresh();

    float timeUpdate = 0.25f;
    engine::Ref<engine::Text> _tmp;
    int _fps = 0;
};

namespace MyUtilites {
void RegisterDebugTextTypes(engine::Registry& registry);
}
