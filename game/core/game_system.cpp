#include "game/core/game_system.h"

namespace Ostrevan {
namespace {
std::unique_ptr<GameSystem>& Holder() {
    static std::unique_ptr<GameSystem> holder;
    return holder;
}
} // namespace

GameSystem::GameSystem() {
    // The service facades are created here, in this order: the analytics adapter first, then the advertising
    // adapter, whose InitAds() starts the ad service (its start-up reports go through analytics).
}

GameSystem::~GameSystem() = default;

GameSystem& GameSystem::Instance() {
    std::unique_ptr<GameSystem>& holder = Holder();
    if (!holder) holder.reset(new GameSystem());
    return *holder;
}

void GameSystem::ResetForTests() { Holder().reset(); }

} // namespace Ostrevan
