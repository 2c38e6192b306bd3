#include "game/services/game_system.h"

#include "game/services/advertising_adapter.h"
#include "game/services/analytics_adapter.h"

namespace Ostrevan {
namespace {
std::unique_ptr<GameSystem>& Holder() {
    static std::unique_ptr<GameSystem> holder;
    return holder;
}
} // namespace

GameSystem::GameSystem()
    : _analyticsAdapter(std::make_unique<Ostrevan::AnalyticsAdapter>()),
      _advertisingAdapter(std::make_unique<Ostrevan::AdvertisingAdapter>()) {}

GameSystem::~GameSystem() = default;

GameSystem& GameSystem::Instance() {
    std::unique_ptr<GameSystem>& holder = Holder();
    if (!holder) {
        holder.reset(new GameSystem());
        // Started once the holder is registered, so that the ad service may already reach Instance().
        holder->_advertisingAdapter->InitAds();
    }
    return *holder;
}

void GameSystem::ResetForTests() {
    Holder().reset();
    Ostrevan::GameSettings::SetCurrent(nullptr);
}

} // namespace Ostrevan
