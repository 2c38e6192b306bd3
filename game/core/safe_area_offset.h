// SafeAreaOffset: moves an interface element clear of the screen's unsafe strips (a notch at the top, a gesture
// bar at the bottom). The first one to start in a process waits a frame, then measures both strips in canvas
// units of the panel manager's canvas, and every element of the process uses those heights from then on (they
// are not measured again, so a turned screen keeps the first ones). A Top element moves down by the top strip, a
// Bottom element up by the bottom strip, each less compensate when the bottom strip is taller than compensate.
// Without a panel manager or a screen of some height nothing is measured and the elements stay where they are.
// Main thread only; tests call ResetForTests.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"
#include "engine/ui/ui.h"

namespace engine {
class Registry;
}

enum class ScreenSide { Top = 0, Bottom = 1 };

class SafeAreaOffset : public engine::Behaviour {
public:
    void Start() override;

    // Measured once per process, canvas units.
    static bool InitializedSize;
    static float TopUnsafeHeight;
    static float BottomUnsafeHeight;
    // Measures the strips now (what the first start does after its frame); false when nothing could be measured.
    static bool MeasureUnsafeHeights();
    static void ResetForTests();

    engine::Ref<engine::RectTransform> rt; // the element's rectangle; its own when not configured
    ScreenSide side = ScreenSide::Top;
    float compensate = 0.0f;

private:
    engine::Routine Offset();
};

namespace MyUtilites {
void RegisterSafeAreaOffsetTypes(engine::Registry& registry);
}
