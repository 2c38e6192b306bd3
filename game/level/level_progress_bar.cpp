/*
 * Shows the share of a level's enemies that are dead as a bar that catches up step by step. The
 * kill and revival events change only _lastCount; Update compares it with _maxEnemyCount and moves
 * _fill, and SetFill is the one place that stores the fill and copies it to the image. The bar
 * does not move until Init has given it a positive enemy count.
 */
#include "game/level/level_progress_bar.h"

#include <algorithm>
#include <string>

#include "game/core/event_manager.h"
#include "game/core/event_names.h"
#include "game/core/saves.h"
#include "game/level/game_scene_manager.h"

namespace Zentrik {
namespace {

using Modules::Saves::Saves;
using MyUtilites::EventManager;
namespace EventNames = MyUtilites::EventNames;

} // namespace

void LevelProgressBar::Init(int countEnemyOnLevel) {
    // Clearing first keeps kills of the previous level out of the new count.
    CleareData();
    _maxEnemyCount = countEnemyOnLevel;
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    // With 4 levels complete the labels read 5 and 6.
    const int levelComplete = Saves::LevelComplete().Value();
    if (engine::Text* prev = _prevLevel.Get()) prev->text = std::to_string(levelComplete + 1);
    if (engine::Text* next = _nextLevel.Get()) next->text = std::to_string(levelComplete + 2);
}

void LevelProgressBar::CleareData() {
    SetFill(0.0f);
    _lastCount = 0;
}

float LevelProgressBar::Fill() const { return _fill; }

void LevelProgressBar::OnEnable() {
    if (GameSceneManager* manager = GameSceneManager::Instance()) manager->SetLevelProgressBar(this);
    EventManager::StartListening(EventNames::ON_KILL_ENEMY, this, &LevelProgressBar::OnKillEnemy);
    EventManager::StartListening(EventNames::ON_RELOAD_ENEMY, this, &LevelProgressBar::OnReloadEnemy);
}

void LevelProgressBar::OnDisable() {
    // Only the bar the manager currently holds may empty the slot; otherwise disabling an old bar
    // would remove a newer one that has registered since.
    if (GameSceneManager* manager = GameSceneManager::Instance(); manager && manager->LevelProgressBar() == this)
        manager->SetLevelProgressBar(nullptr);
    EventManager::StopListening(EventNames::ON_KILL_ENEMY, this, &LevelProgressBar::OnKillEnemy);
    EventManager::StopListening(EventNames::ON_RELOAD_ENEMY, this, &LevelProgressBar::OnReloadEnemy);
}

void LevelProgressBar::Start() { EventManager::EmitEvent(EventNames::STARTED_PROGRESS_LEVEL, this); }

void LevelProgressBar::Update() {
    // Without enemies there is nothing to show, and nothing to divide by.
    if (_maxEnemyCount <= 0) return;
    // Both counts are cast because integer division would give 0 until the last kill: 3 of 10 must
    // be 0.3.
    const float target = static_cast<float>(_lastCount) / static_cast<float>(_maxEnemyCount);
    // The step is not cut at the target, so the fill can pass it by less than one step. One kill
    // of 3 has the target 0.333, and steps of 0.01 stop at about 0.34 after 34 frames. The pace
    // follows the frame rate, since time is not used.
    if (_fill < target) SetFill(_fill + _speedFill);
}

void LevelProgressBar::OnKillEnemy() { ++_lastCount; }

void LevelProgressBar::OnReloadEnemy(const MyUtilites::EventData& data) {
    // Data that is not an integer is ignored. With 5 killed, a revival of 2 leaves 3.
    if (data.IsInt()) _lastCount -= data.AsInt();
}

void LevelProgressBar::SetFill(float fill) {
    // The clamp matters at the end of a level, where the last step may go beyond 1.
    _fill = std::clamp(fill, 0.0f, 1.0f);
    if (engine::Image* image = _imageProgressbar.Get()) image->fillAmount = _fill;
}

} // namespace Zentrik
