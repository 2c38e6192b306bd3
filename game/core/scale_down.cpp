#include "game/core/scale_down.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "engine/runtime/world.h"

namespace MyUtilites::Transforms {

void ScaleDown::Start() { StartCoroutine(Shrink()); }

engine::Routine ScaleDown::Shrink() {
    co_await engine::WaitForSeconds(timeDelayDestroy);
    const engine::Vector3 start = transform()->localScale();
    float t = timeDestroy;
    while (t > 0.0f) {
        transform()->SetLocalScale(start * (t / timeDestroy));
        t = std::max(t - engine::Time::deltaTime(), 0.0f);
        co_await engine::EndOfFrame();
    }
    engine::Destroy(gameObject());
}

void RegisterScaleDownTypes(engine::Registry& registry) {
    registry.Component<ScaleDown>("ScaleDown")
        .Field("timeDestroy", &ScaleDown::timeDestroy)
        .Field("timeDelayDestroy", &ScaleDown::timeDelayDestroy);
}

} // namespace MyUtilites::Transforms
