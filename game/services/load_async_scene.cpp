#include "game/services/load_async_scene.h"

#include "game/core/saves.h"
#include "game/services/analytics_adapter.h"
#include "game/services/game_system.h"

void LoadAsyncScene::OpenPrivacy() {
    if (Modules::Saves::Saves::PrivacyPolicyApplovin().Value() == 1) return;
    Ostrevan::GameSystem::Instance().AnalyticsAdapter().TechnicalEvent("02_1_GDPR", true);
    if (engine::GameObject* popup = _privacyPolicy.Get()) popup->SetActive(true);
}
