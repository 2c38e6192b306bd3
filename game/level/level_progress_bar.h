// The level's kill progress bar, and the empty base every progress bar shares (the boss health bar's too).
//
// LevelProgressBar sits in the in-level panel. While enabled it is the scene manager's LevelProgressBar and
// hears "ON_KILL_ENEMY" (one more killed) and "ON_RELOAD_ENEMY" (n dead enemies taken back by a revival). The
// path driver clears it and calls Init with the level's enemy count when the walk starts. Every frame the fill
// creeps up by _speedFill towards killed / enemies; it never drops (only CleareData empties it), and with no
// enemies it stays empty. Its labels show the level being played and the next one (LevelComplete + 1, + 2).
// When it starts it emits "STARTED_PROGRESS_LEVEL" with itself. Main thread only.
#pragma once

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/ui.h"

namespace MyUtilites {
class EventData;
}

namespace Zentrik {

// The base of the progress bars; nothing of its own.
class BaseProgressBar : public engine::Behaviour {};

class LevelProgressBar : public BaseProgressBar {
public:
    // Fill added per frame while the bar lags behind the kills.
    static constexpr float kSpeedFill = 0.01f;

    // Empties the bar, takes the level's enemy count, shows the bar's first child and the level labels.
    void Init(int countEnemyOnLevel);
    // Empties the bar and forgets the kills.
    void CleareData();

    // The fill, 0..1.
    float Fill() const;
    int MaxEnemyCount() const { return _maxEnemyCount; }
    int LastCount() const { return _lastCount; }

    void SetParts(engine::Image* image, engine::Text* prevLevel, engine::Text* nextLevel) {
        _imageProgressbar = image;
        _prevLevel = prevLevel;
        _nextLevel = nextLevel;
    }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    friend struct LevelReflection;

    void OnKillEnemy();
    void OnReloadEnemy(const MyUtilites::EventData& data);
    void SetFill(float fill);

    engine::Ref<engine::Image> _imageProgressbar;
    engine::Ref<engine::Text> _prevLevel;
    engine::Ref<engine::Text> _nextLevel;
    int _maxEnemyCount = 0;
    int _lastCount = 0;
    float _speedFill = kSpeedFill;
    float _fill = 0.0f; // kept here too, so the bar works without an image
};

} // namespace Zentrik
