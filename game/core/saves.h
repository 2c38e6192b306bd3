// Saves: the registry of the game's 85 persistent player values, one preference record per value.
//
// Every value is read and changed only through its record (Value, SetValue, Add, OnChanged), so each change is
// written, flushed and announced in one place. All 85 records are created together, in a fixed order, the first
// time any member is used; four defaults (GiftTimeClose and the three gold prices) come from the tuning asset,
// so GameSystem::Instance().SetGameSettings must have run first. Used earlier, every member logs an error and
// throws std::logic_error, and the registry stays uncreated so a later use, once the settings are set, works.
// Each accessor returns the same record for the whole run; keep references, never copies. Clearing the
// preference store does not reset the records in memory. Main thread only.
// Keys are exact and case-sensitive ("SelectedTruGUnItem", "Level"); never rename one, stored data uses them.
#pragma once

#include <string>
#include <vector>

#include "game/core/prefs_records.h"

namespace Modules::Store {
class StoreWeaponPrefs;
}

namespace Modules::Saves {

class Saves {
public:
    // "ATTView", default 0: the tracking-authorisation prompt is available while it is not 1; nothing writes it.
    static PrefsInt& ATTView();
    // "PrivacyPolicyApplovin", default 0: 1 once the privacy consent was accepted.
    static PrefsInt& PrivacyPolicyApplovin();
    // "CountPeriodPoolKey", default 1: kept in the store; nothing reads it.
    static PrefsInt& CountPeriodPool();
    // "FirstSceneLoadedKey", default 0: 1 after the first level load (that load sends a one-time analytics event).
    static PrefsInt& FirstSceneLoaded();
    // "GameFirstStart", default 0: 1 once the loading screen has closed for the first time.
    static PrefsInt& GameFirstStart();
    // "LevelCount", default 0: level starts, one more at every game start; sent with level analytics.
    static PrefsInt& LevelCount();
    // "LocationBuildComplete", default 0: 1 once a location has been found fully built.
    static PrefsInt& LocationBuildComplete();
    // "LocationBuildOpen", default 0: 1 once the location panel has been shown.
    static PrefsInt& LocationBuildOpen();
    // "DidBuildInCurrentLevel", default 0: 1 after a build step in the current level; 0 when the level advances.
    static PrefsInt& DidBuildInCurrentLeve();
    // "LevelCompleteOther", default 0: bonus and boss levels won.
    static PrefsInt& LevelCompleteOther();
    // "SelectedTruGUnItem": id of the trial weapon for the coming level; "" when none.
    static PrefsString& SelectedTryGunItem();
    // "Location": id of the location opened last; "" stands for the first location.
    static PrefsString& Location();
    // "AdsFree", default 0: kept in the store; nothing reads it.
    static PrefsInt& AdsFree();
    // "Hammer", default 0: hammers owned.
    static PrefsInt& Hammer();
    // "RateUs", default 0: 1 once the rating panel was shown or a win chain closed with a level won.
    static PrefsInt& RateUs();
    // "TryGunStart", default 0: 1 once the first trial-weapon offer has been made.
    static PrefsInt& TryGunStart();
    // "LevelTryGun", default 0: normal levels won since the trial-weapon count was last reset.
    static PrefsInt& LevelTryGun();
    // "TryGunOpenPanel", default 0: 1 from the trial-weapon offer until the level that follows it starts.
    static PrefsInt& TryGunOpenPanel();
    // "StoreCurrencyLast", default 0: kept in the store; nothing reads it.
    static PrefsInt& StoreCurrencyLast();
    // "LastAdvertising", default 0: upgrade kind that the upgrade panel offers for a rewarded video (0 = none).
    static PrefsInt& LastAdvertisingUpdate();
    // "BoxCollected", default 0: surprise boxes collected toward the box panel.
    static PrefsInt& BoxCollected();
    // "GiftProgress", default 0: filling of the gift bar.
    static PrefsFloat& GiftProgress();
    // "GiftOneComplete", default 0: 1 once a gift weapon has been received.
    static PrefsInt& GiftOneComplete();
    // "GiftSkinId": id of the weapon that the gift bar fills toward.
    static PrefsString& GiftSkinId();
    // "GiftLastId": id of the last gift weapon.
    static PrefsString& GiftLastId();
    // "SkinsFromGift", default 0: weapons won from surprise boxes.
    static PrefsInt& SkinsFromGift();
    // "GiftTimeClose", default GameSettings GiftTimeClose: gift panel closing time in seconds (debug editor).
    static PrefsFloat& GiftTimeClose();
    // "CachedConfig": the last applied remote configuration as JSON text.
    static PrefsString& CachedConfig();
    // "PlayerConfigId", default 0: A/B group of the remote configuration, 0 or 1.
    static PrefsInt& PlayerConfigId();
    // "ForceRewardedAds", default 0: development builds: non-zero grants every rewarded request at once.
    static PrefsInt& ForceRewardedAds();
    // "DebugConsole", default 0: kept in the store; nothing reads it.
    static PrefsInt& DebugConsole();
    // "GiftItem", default 0: 1 once the reward-choice item has been opened.
    static PrefsInt& GiftItemOpened();
    // "LevelDamage", default 0: damage upgrade level.
    static PrefsInt& LevelUpgradeDamage();
    // "LevelSpeed", default 0: fire-rate upgrade level.
    static PrefsInt& LevelUpgradeSpeed();
    // "LevelIncome", default 0: income upgrade level.
    static PrefsInt& LevelUpgradeIncome();
    // "GoldDamage", default GameSettings BasedBuyDamage: coin price of the next damage upgrade.
    static PrefsInt& GoldUpgradeDamage();
    // "GoldSpeed", default GameSettings BasedBuySpeed: kept in the store; nothing reads it.
    static PrefsInt& GoldUpgradeSpeed();
    // "GoldIncome", default GameSettings BasedBuyIncome: coin price of the next income upgrade.
    static PrefsInt& GoldUpgradeIncome();
    // "ShowedTryGunKey", default 0: 1 once the first weapon has been offered as a trial.
    static PrefsInt& ShowedTryGun();
    // "PurchaseNoAds", default 0: 1 when the no-ads purchase is owned.
    static PrefsInt& PurchaseNoAds();
    // "PurchaseNoAdsRestore", default 0: 1 once the purchase has been restored.
    static PrefsInt& PurchaseNoAdsRestore();
    // "NeedShowPopupPurchaseFailed", default 0: kept in the store; nothing reads it.
    static PrefsInt& NeedShowPopupPurchaseFailed();
    // "PrivacyPolicy", default 0: kept in the store; nothing reads it.
    static PrefsInt& PrivacyPolicy();
    // "AdvertiserIDCollection", default false: advertiser-id collection allowed.
    static PrefsBool& AdvertiserIDCollectionEnabled();
    // "AdvertiserTrackingEnabled", default false: advertiser tracking allowed.
    static PrefsBool& AdvertiserTrackingEnabled();
    // "SoundSetting", default 1: sound on (1) or off (0).
    static PrefsInt& SoundSetting();
    // "VibrationSettingEnabled", default 1: vibration on (1) or off (0).
    static PrefsInt& VibrationSetting();
    // "SoftCurrency", default 0: coins.
    static PrefsInt& SoftCurrency();
    // "HardCurrency", default 0: second currency; only reported with analytics.
    static PrefsInt& HardCurrency();
    // "Level", default 0: normal levels won.
    static PrefsInt& LevelComplete();
    // "ChestKeys", default 0: keys toward the chest room.
    static PrefsInt& ChestKeys();
    // "ChestPremiumItemOpenedKeys", default 0: kept in the store; nothing reads it.
    static PrefsInt& ChestPremiumItemOpened();
    // "CurrentApplicationVersion": application version of the last start.
    static PrefsString& ApplicationVersion();
    // "SelectedStoreItem": id of the selected (equipped) weapon.
    static PrefsString& SelectedStoreItem();
    // "SPEED_BULLET_FLY", default 1650: bullet flight speed.
    static PrefsFloat& SpeedBulletFly();
    // "FORCE_BULLET", default 10000: push force of a bullet.
    static PrefsFloat& ForceBullet();
    // "MOUSE_SENSE", default 1.5: aiming sensitivity, edited on the debug options page; no behaviour depends on it.
    static PrefsFloat& MouseSense();
    // "LOOK_SENSE", default 0.06: look sensitivity of the player rig.
    static PrefsFloat& LookSense();
    // "DURATION_SPAWN", default 1: ground-boss timing, seconds.
    static PrefsFloat& DurationSpawn();
    // "DURATION_DEFENCE", default 3.5: ground-boss timing, seconds.
    static PrefsFloat& DurationDefence();
    // "DURATION_SPAWN_START", default 1: ground-boss timing, seconds.
    static PrefsFloat& DurationSpawnStart();
    // "DURATION_DEFENCE_KILL", default 0.5: ground-boss timing, seconds.
    static PrefsFloat& DurationDefenceKill();
    // "DURATION_DEFENCE_ATTACK", default 2.5: ground-boss timing, seconds.
    static PrefsFloat& DurationDefenceAttack();
    // "SPEED_ENEMY_SPAWN", default 4: speed of the ground boss's small robots.
    static PrefsFloat& SpeedEnemySpawn();
    // "TIME_AFTER_SHOOT", default 1.5: shooting enemy: seconds after a shot.
    static PrefsFloat& TimeAfterShoot();
    // "TIME_BEFORE_SHOOT", default 1.3: shooting enemy: seconds before a shot.
    static PrefsFloat& TimeBeforeShoot();
    // "TIME_IS_SIT", default 1.8: shooting enemy: seconds spent crouching.
    static PrefsFloat& TimeIsSit();
    // "TIME_HIDE_HIT", default 0.3: shooting enemy: seconds hidden after a hit.
    static PrefsFloat& TimeHideHit();
    // "TYPE_CONTROLLER", default false: shooting control type.
    static PrefsBool& MainControllPlayer();
    // "INIFINITY_BULLET_SLOWMO", default true: ammunition is not used up while the game is slowed.
    static PrefsBool& InifinityBulletForSlowMo();
    // "TYPE_WEAPON", default 10: weapon chosen on the debug options page.
    static PrefsInt& TypeWeapon();
    // "TYPE_ENVIRONMENT", default 0: environment variant.
    static PrefsInt& TypeEnvironment();
    // "ENABLE_AIM", default 5: crosshair setting.
    static PrefsInt& EnableAim();
    // "AIM_ROCKET_ONLY_TOUCH", default false: trajectory aim shown only while touching.
    static PrefsBool& AimRocketOnlyTouch();
    // "FIRST_MANUAL_IS_SHOW", default false: kept in the store; nothing reads it.
    static PrefsBool& FirstManualIsShow();
    // "SIZE_AIM", default 0.008: crosshair size.
    static PrefsFloat& SizeAim();
    // "FLOOR_STRIPES", default true: floor stripes shown.
    static PrefsBool& FloorStripes();
    // "ENEMY_COLLISION", default true: enemies collide with each other.
    static PrefsBool& EnemyCollision();
    // "ENEMY_MOVE_TOWARD_PLAYER", default true: enemies walk toward the player.
    static PrefsBool& EnemyMoveTowardPlayer();
    // "IS_COMPLETELY_BUILD", default false: build spots finish in one tap.
    static PrefsBool& IsCompletelyBuild();
    // "GUNS_RECEIVED", default false: true once no store weapon is left locked.
    static PrefsBool& GunsReceived();
    // "STACK_USUAL_LEVEL_COMPLETED", default 0: ordinary levels played since the last boss level.
    static PrefsInt& StackUsualLevelCompleted();
    // "LEVEL_BOSS_COMPLETED", default 0: kept in the store; nothing reads it.
    static PrefsInt& LevelBossComplete();
    // "WAS_FULL_LEVEL_CICLE", default 0: 1 once the fixed first list of levels has been played through.
    static PrefsInt& WasFullLevelCicle();
    // "TUTORIAL_START_GAME", default false: true once the aiming tutorial has been shown.
    static PrefsBool& TutorialStartGame();
    // A new view of one store item's stored state; its creation runs the item's first sight.
    static StoreItemPrefs StoreItem(const Modules::Store::IItemSettings& settings);
    // A new view of one weapon's stored state (first sight if needed); the item must be a weapon record, else
    // std::invalid_argument. The weapon view belongs to the store, which defines this member: include
    // game/store/store_weapon_prefs.h to call it.
    static Modules::Store::StoreWeaponPrefs StoreWeapon(const Modules::Store::IItemSettings& settings);
    // True once per installation: when "FirstApplicationStart" is absent, writes 1 under it (no flush).
    static bool IsFirstApplicationStart();
    // Whether the store has "PlayerConfigId" (the A/B group has been drawn).
    static bool IsPlayerConfigIdExist();
    // Whether the cached CachedConfig value is neither null nor "".
    static bool IsCachedConfigExist();

    // Whether the records exist. Does not create them.
    static bool IsCreated();
    // Creates the records now when they do not exist yet, as the first use of any member does.
    static void Create();
    // Every record key, in creation order. Does not create the records.
    static std::vector<std::string> RecordKeys();
    // Drops every record, so the next use creates the registry afresh over the current store. Tests only;
    // references to the old records dangle afterwards.
    static void ResetForTests();

    Saves() = delete;
};

} // namespace Modules::Saves
