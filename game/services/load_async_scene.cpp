/*
 * The null and stored-consent checks happen inside AskPrivacyConsent, not here.
 */
#include "game/services/load_async_scene.h"

#include "game/services/privacy_policy.h"

void LoadAsyncScene::OpenPrivacy() { Ostrevan::AskPrivacyConsent(_privacyPolicy.Get()); }
