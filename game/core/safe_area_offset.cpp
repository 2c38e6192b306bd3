/*
 * Shifts a rectangle away from the screen's unsafe strips in a coroutine begun by Start. The strip
 * heights are shared statics: the first element to resume after its one-frame wait fills them
 * through MeasureUnsafeHeights, and elements started later skip the wait. The shift is added to
 * the current position, so each run of Offset moves the element again.
 */
#include "game/core/safe_area_offset.h"

#include "engine/assets/registry.h"
#include "engine/input/input.h"
#include "engine/runtime/world.h"
#include "game/core/panel_manager.h"

bool SafeAreaOffset::InitializedSize = false;
float SafeAreaOffset::TopUnsafeHeight = 0.0f;
float SafeAreaOffset::BottomUnsafeHeight = 0.0f;

bool SafeAreaOffset::MeasureUnsafeHeights() {
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    Modules::UI::UI* ui = Modules::UI::UI::Instance();
    // Without a screen there is no ratio to canvas units, and without the manager no canvas to measure in.
    if (!ui || screenHeight <= 0 || screenWidth <= 0) return false;
    float scale = 1.0f;
    if (auto* scaler = ui->GetComponent<engine::CanvasScaler>()) scale = scaler->ScaleFactor(screenWidth, screenHeight);
    if (!(scale > 0.0f)) return false;
    const float canvasHeight = static_cast<float>(screenHeight) / scale;
    const float ratio = canvasHeight / static_cast<float>(screenHeight);
    const engine::ScreenRect area = engine::Screen::safeArea();
    // Screen y grows upward, so area.y is the bottom strip. With 2400 pixels, scale 2 and a safe
    // area at y 60 of height 2220, the ratio is 0.5, the top 60 and the bottom 30.
    TopUnsafeHeight = ratio * (static_cast<float>(screenHeight) - area.height - area.y);
    BottomUnsafeHeight = ratio * area.y;
    InitializedSize = true;
    return true;
}

void SafeAreaOffset::ResetForTests() {
    InitializedSize = false;
    TopUnsafeHeight = 0.0f;
    BottomUnsafeHeight = 0.0f;
}

void SafeAreaOffset::Start() {
    if (!rt.Get()) rt = GetComponent<engine::RectTransform>();
    StartCoroutine(Offset());
}

engine::Routine SafeAreaOffset::Offset() {
    if (!InitializedSize) {
        co_await engine::NextFrame();
        // Checked again because several elements may wait through the same frame; the first to
        // resume measures for the rest.
        if (!InitializedSize && !MeasureUnsafeHeights()) co_return;
    }
    engine::RectTransform* rect = rt.Get();
    if (!rect) co_return;
    const float b = BottomUnsafeHeight;
    const float t = TopUnsafeHeight;
    // With strips t 60 and b 30, compensate 10 gives c 10: Top moves by -50, Bottom by +20.
    // Compensate 30 or more gives c 0, so the shifts are -60 and +30.
    const float c = b > compensate ? compensate : 0.0f;
    rect->anchoredPosition.y += side == ScreenSide::Top ? c - t : b - c;
}

namespace MyUtilites {
void RegisterSafeAreaOffsetTypes(engine::Registry& registry) {
    if (!registry.FindEnum(typeid(ScreenSide)))
        registry.Enum<ScreenSide>("ScreenSide").Value("Top", ScreenSide::Top).Value("Bottom", ScreenSide::Bottom);
    registry.Component<SafeAreaOffset>("SafeAreaOffset")
        .Field("rt", &SafeAreaOffset::rt)
        .Field("side", &SafeAreaOffset::side)
        .Field("compensate", &SafeAreaOffset::compensate);
}
} // namespace MyUtilites
