/*
 * Makes a single banner request without checking the result: the step ends a frame later whether
 * or not a banner appeared.
 */
#include "game/services/load_banner.h"

#include "game/core/panel_id.h"
#include "game/services/advertising_adapter.h"
#include "game/services/game_system.h"

namespace Ostrevan {

engine::Routine LoadBanner::Do(engine::Behaviour&) {
    GameSystem::Instance().AdvertisingAdapter().ShowBanner(PanelId::GameStart);
    co_await engine::NextFrame();
}

} // namespace Ostrevan
