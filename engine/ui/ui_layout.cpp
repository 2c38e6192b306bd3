#include "engine/ui/ui_layout.h"

namespace engine {

ScreenRect RectTransform::GetScreenRect() const { return {}; }

float CanvasScaler::ScaleFactor(int, int) const { return 1.0f; }

void CollectUiDrawItems(World&, std::vector<UiDrawItem>& out) { out.clear(); }

} // namespace engine
