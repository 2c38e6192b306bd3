/*
 * Builds and hands out the game's fixed set of preference records. The constexpr table kRecords
 * drives both creation and lookup: Create turns each entry into one record at the same position of
 * a deque, and At turns a property name into that position and record type while compiling, so an
 * accessor does no search at run time. The deque is shared through Holder and filled by Records on
 * first use, which needs the GameSettings asset to be set already. The remaining members work
 * beside the table: first-start and existence checks, per-item views, key listing and the test
 * reset.
 */
#include "game/core/saves.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "engine/runtime/log.h"
#include "game/core/game_settings.h"
#include "game/core/pref_keys.h"

namespace Modules::Saves {
namespace {

// Chooses the class that Create builds and, through RecordType, the class that an accessor
// returns. A new kind needs a case in Create's switch, a RecordType specialisation and an
// alternative in Record; an entry that the switch passed over would append nothing and shift every
// later record off its table index.
enum class Kind { Int, Float, String, Bool };

// The four defaults that come from the tuning asset instead of the table.
enum class SettingsDefault { None, GiftTimeClose, BasedBuyDamage, BasedBuySpeed, BasedBuyIncome };

// One row of the table. The property is the name used for lookup in the code, the key is what the
// store sees, and the two may differ. Only the default that matches kind is read, and for Int and
// Float a fromSettings other than None takes its place. The views point at string literals, which
// live as long as the program.
struct RecordEntry {
    std::string_view property;
    std::string_view key;
    Kind kind;
    int intDefault = 0;
    float floatDefault = 0.0f;
    bool boolDefault = false;
    SettingsDefault fromSettings = SettingsDefault::None;
};

constexpr RecordEntry Int(std::string_view property, std::string_view key, int valueIfNone) {
    return {property, key, Kind::Int, valueIfNone, 0.0f, false, SettingsDefault::None};
}
// The 0 placed in intDefault is a filler: IntDefault takes the number from the settings whenever
// from names one of the three BasedBuy values.
constexpr RecordEntry IntFrom(std::string_view property, std::string_view key, SettingsDefault from) {
    return {property, key, Kind::Int, 0, 0.0f, false, from};
}
constexpr RecordEntry Float(std::string_view property, std::string_view key, float valueIfNone) {
    return {property, key, Kind::Float, 0, valueIfNone, false, SettingsDefault::None};
}
constexpr RecordEntry FloatFrom(std::string_view property, std::string_view key, SettingsDefault from) {
    return {property, key, Kind::Float, 0, 0.0f, false, from};
}
// Takes no default because PrefsString has no constructor for one; an absent key always starts as
// "".
constexpr RecordEntry String(std::string_view property, std::string_view key) {
    return {property, key, Kind::String, 0, 0.0f, false, SettingsDefault::None};
}
constexpr RecordEntry Bool(std::string_view property, std::string_view key, bool valueIfNone) {
    return {property, key, Kind::Bool, 0, 0.0f, valueIfNone, SettingsDefault::None};
}

// Creation order is this table's order; stored data depends on every key exactly as written.
constexpr std::array kRecords = {
    Int("ATTView", "ATTView", 0),
    Int("PrivacyPolicyApplovin", "PrivacyPolicyApplovin", 0),
    Int("CountPeriodPool", "CountPeriodPoolKey", 1),
    Int("FirstSceneLoaded", "FirstSceneLoadedKey", 0),
    Int("GameFirstStart", "GameFirstStart", 0),
    Int("LevelCount", "LevelCount", 0),
    Int("LocationBuildComplete", "LocationBuildComplete", 0),
    Int("LocationBuildOpen", "LocationBuildOpen", 0),
    Int("DidBuildInCurrentLeve", "DidBuildInCurrentLevel", 0),
    Int("LevelCompleteOther", "LevelCompleteOther", 0),
    String("SelectedTryGunItem", "SelectedTruGUnItem"),
    String("Location", "Location"),
    Int("AdsFree", "AdsFree", 0),
    Int("Hammer", "Hammer", 0),
    Int("RateUs", "RateUs", 0),
    Int("TryGunStart", "TryGunStart", 0),
    Int("LevelTryGun", "LevelTryGun", 0),
    Int("TryGunOpenPanel", "TryGunOpenPanel", 0),
    Int("StoreCurrencyLast", "StoreCurrencyLast", 0),
    Int("LastAdvertisingUpdate", "LastAdvertising", 0),
    Int("BoxCollected", "BoxCollected", 0),
    Float("GiftProgress", "GiftProgress", 0.0f),
    Int("GiftOneComplete", "GiftOneComplete", 0),
    String("GiftSkinId", "GiftSkinId"),
    String("GiftLastId", "GiftLastId"),
    Int("SkinsFromGift", "SkinsFromGift", 0),
    FloatFrom("GiftTimeClose", "GiftTimeClose", SettingsDefault::GiftTimeClose),
    String("CachedConfig", "CachedConfig"),
    Int("PlayerConfigId", "PlayerConfigId", 0),
    Int("ForceRewardedAds", "ForceRewardedAds", 0),
    Int("DebugConsole", "DebugConsole", 0),
    Int("GiftItemOpened", "GiftItem", 0),
    Int("LevelUpgradeDamage", "LevelDamage", 0),
    Int("LevelUpgradeSpeed", "LevelSpeed", 0),
    Int("LevelUpgradeIncome", "LevelIncome", 0),
    IntFrom("GoldUpgradeDamage", "GoldDamage", SettingsDefault::BasedBuyDamage),
    IntFrom("GoldUpgradeSpeed", "GoldSpeed", SettingsDefault::BasedBuySpeed),
    IntFrom("GoldUpgradeIncome", "GoldIncome", SettingsDefault::BasedBuyIncome),
    Int("ShowedTryGun", "ShowedTryGunKey", 0),
    Int("PurchaseNoAds", "PurchaseNoAds", 0),
    Int("PurchaseNoAdsRestore", "PurchaseNoAdsRestore", 0),
    Int("NeedShowPopupPurchaseFailed", "NeedShowPopupPurchaseFailed", 0),
    Int("PrivacyPolicy", "PrivacyPolicy", 0),
    Bool("AdvertiserIDCollectionEnabled", "AdvertiserIDCollection", false),
    Bool("AdvertiserTrackingEnabled", "AdvertiserTrackingEnabled", false),
    Int("SoundSetting", "SoundSetting", 1),
    Int("VibrationSetting", "VibrationSettingEnabled", 1),
    Int("SoftCurrency", "SoftCurrency", 0),
    Int("HardCurrency", "HardCurrency", 0),
    Int("LevelComplete", "Level", 0),
    Int("ChestKeys", "ChestKeys", 0),
    Int("ChestPremiumItemOpened", "ChestPremiumItemOpenedKeys", 0),
    String("ApplicationVersion", "CurrentApplicationVersion"),
    String("SelectedStoreItem", "SelectedStoreItem"),
    Float("SpeedBulletFly", "SPEED_BULLET_FLY", 1650.0f),
    Float("ForceBullet", "FORCE_BULLET", 10000.0f),
    Float("MouseSense", "MOUSE_SENSE", 1.5f),
    Float("LookSense", "LOOK_SENSE", 0.06f),
    Float("DurationSpawn", "DURATION_SPAWN", 1.0f),
    Float("DurationDefence", "DURATION_DEFENCE", 3.5f),
    Float("DurationSpawnStart", "DURATION_SPAWN_START", 1.0f),
    Float("DurationDefenceKill", "DURATION_DEFENCE_KILL", 0.5f),
    Float("DurationDefenceAttack", "DURATION_DEFENCE_ATTACK", 2.5f),
    Float("SpeedEnemySpawn", "SPEED_ENEMY_SPAWN", 4.0f),
    Float("TimeAfterShoot", "TIME_AFTER_SHOOT", 1.5f),
    Float("TimeBeforeShoot", "TIME_BEFORE_SHOOT", 1.3f),
    Float("TimeIsSit", "TIME_IS_SIT", 1.8f),
    Float("TimeHideHit", "TIME_HIDE_HIT", 0.3f),
    Bool("MainControllPlayer", "TYPE_CONTROLLER", false),
    Bool("InifinityBulletForSlowMo", "INIFINITY_BULLET_SLOWMO", true),
    Int("TypeWeapon", "TYPE_WEAPON", 10),
    Int("TypeEnvironment", "TYPE_ENVIRONMENT", 0),
    Int("EnableAim", "ENABLE_AIM", 5),
    Bool("AimRocketOnlyTouch", "AIM_ROCKET_ONLY_TOUCH", false),
    Bool("FirstManualIsShow", "FIRST_MANUAL_IS_SHOW", false),
    Float("SizeAim", "SIZE_AIM", 0.008f),
    Bool("FloorStripes", "FLOOR_STRIPES", true),
    Bool("EnemyCollision", "ENEMY_COLLISION", true),
    Bool("EnemyMoveTowardPlayer", "ENEMY_MOVE_TOWARD_PLAYER", true),
    Bool("IsCompletelyBuild", "IS_COMPLETELY_BUILD", false),
    Bool("GunsReceived", "GUNS_RECEIVED", false),
    Int("StackUsualLevelCompleted", "STACK_USUAL_LEVEL_COMPLETED", 0),
    Int("LevelBossComplete", "LEVEL_BOSS_COMPLETED", 0),
    Int("WasFullLevelCicle", "WAS_FULL_LEVEL_CICLE", 0),
    Bool("TutorialStartGame", "TUTORIAL_START_GAME", false),
};
// The array's size is deduced from its rows, so this count must be changed together with the
// table. It stops a row from being added or lost unnoticed.
static_assert(kRecords.size() == 85);

// Compares each pair of rows once while compiling. Two rows with the same key would give two
// records with separate caches over one stored value, each unaware of the other's writes; two rows
// with the same property would leave the second out of reach, since IndexOf stops at the first
// match.
consteval bool KeysAreUnique() {
    for (std::size_t i = 0; i < kRecords.size(); ++i)
        for (std::size_t j = i + 1; j < kRecords.size(); ++j)
            if (kRecords[i].key == kRecords[j].key || kRecords[i].property == kRecords[j].property) return false;
    return true;
}
static_assert(KeysAreUnique());

using Record = std::variant<PrefsInt, PrefsFloat, PrefsString, PrefsBool>;
using Registry = std::deque<Record>;

// The pointer is a function-local static, so it exists from the first call on, whatever the
// initialisation order of other globals. It is null until Records fills it and again after
// ResetForTests.
std::unique_ptr<Registry>& Holder() {
    static std::unique_ptr<Registry> holder;
    return holder;
}

// Read afresh at each of the four points of the creation order that need it.
const Ostrevan::GameSettings& CurrentSettings() {
    const Ostrevan::GameSettings* settings = Ostrevan::GameSettings::Current();
    // Logged as well as thrown, so the cause is still visible in the log when a caller swallows
    // the exception.
    if (!settings) {
        const char* message = "Saves used before GameSettings was set (GameSystem::SetGameSettings must come first)";
        engine::Debug::LogError(message);
        throw std::logic_error(message);
    }
    return *settings;
}

// The result matters only while the key is absent. A non-zero default is stored at creation, so it
// sticks: if BasedBuyDamage is 100 on the first run and the asset later says 150, the stored 100
// is still what the record reads. New asset values reach only players without the key.
int IntDefault(const RecordEntry& entry) {
    switch (entry.fromSettings) {
    case SettingsDefault::BasedBuyDamage: return CurrentSettings().BasedBuyDamage();
    case SettingsDefault::BasedBuySpeed: return CurrentSettings().BasedBuySpeed();
    case SettingsDefault::BasedBuyIncome: return CurrentSettings().BasedBuyIncome();
    // Covers None, the usual case, where the number comes from the table row. GiftTimeClose would
    // land here too, as it is a float default and belongs to FloatDefault.
    default: return entry.intDefault;
    }
}

float FloatDefault(const RecordEntry& entry) {
    return entry.fromSettings == SettingsDefault::GiftTimeClose ? CurrentSettings().GiftTimeClose()
                                                                : entry.floatDefault;
}

// Builds all the records into a local registry and returns it only when complete. If a constructor
// throws midway, the partial registry is destroyed, but values already written stay in the store
// and are read back by the next attempt.
std::unique_ptr<Registry> Create() {
    // Checked up front so that a missing asset fails before any record has written to the store.
    CurrentSettings();
    auto registry = std::make_unique<Registry>();
    // Exactly one record is appended per row, in row order, so record i belongs to kRecords[i]. At
    // depends on this match.
    for (const RecordEntry& entry : kRecords) {
        // The record keeps its own std::string, so the view is copied here and then moved into it.
        // The default is computed from entry, not from key, so it does not matter which
        // constructor argument is evaluated first.
        std::string key(entry.key);
        switch (entry.kind) {
        // Records can be neither copied nor moved, so in_place_type constructs each one directly
        // inside its variant. A deque suits them because appending leaves existing elements where
        // they are, which keeps the references given out by the accessors valid; a vector would
        // need to move them when it grows.
        case Kind::Int: registry->emplace_back(std::in_place_type<PrefsInt>, std::move(key), IntDefault(entry)); break;
        case Kind::Float:
            registry->emplace_back(std::in_place_type<PrefsFloat>, std::move(key), FloatDefault(entry));
            break;
        case Kind::String: registry->emplace_back(std::in_place_type<PrefsString>, std::move(key)); break;
        case Kind::Bool: registry->emplace_back(std::in_place_type<PrefsBool>, std::move(key), entry.boolDefault); break;
        }
    }
    return registry;
}

// The single way to the registry, creating it on first use. The holder is assigned only after
// Create returns, so a throw leaves it null and the next call tries again. For the same reason,
// nothing that runs during creation may call an accessor: it would find the holder still empty and
// start a second Create.
Registry& Records() {
    std::unique_ptr<Registry>& holder = Holder();
    if (!holder) holder = Create();
    return *holder;
}

// Maps a Kind to its record class. The general template has no body, so a kind without a
// specialisation below fails to compile when an accessor uses it.
template <Kind K>
struct RecordType;
template <>
struct RecordType<Kind::Int> {
    using Type = PrefsInt;
};
template <>
struct RecordType<Kind::Float> {
    using Type = PrefsFloat;
};
template <>
struct RecordType<Kind::String> {
    using Type = PrefsString;
};
template <>
struct RecordType<Kind::Bool> {
    using Type = PrefsBool;
};

// Lets a string literal serve as a template argument, as in At<"Hammer">. N counts the closing
// zero, so "Hammer" gives N 7 and View drops the zero to return 6 characters, which then compare
// equal to the table's property.
template <std::size_t N>
struct PropertyName {
    // Must stay public: C++20 accepts a class type as a template parameter only when all its data
    // members are public.
    char text[N];
    constexpr PropertyName(const char (&name)[N]) { std::copy_n(name, N, text); }
    constexpr std::string_view View() const { return {text, N - 1}; }
};

// Gives the row number of a property, for example 0 for "ATTView" and 13 for "Hammer". It searches
// by property, never by key.
consteval std::size_t IndexOf(std::string_view property) {
    for (std::size_t i = 0; i < kRecords.size(); ++i)
        if (kRecords[i].property == property) return i;
    // Never thrown at run time: reaching a throw in a consteval function makes the call
    // ill-formed, so a misspelt name stops the build.
    throw "no record with this property name";
}

// The record of a property, typed by the table; a wrong type or name fails to compile.
template <PropertyName Name>
typename RecordType<kRecords[IndexOf(Name.View())].kind>::Type& At() {
    constexpr std::size_t index = IndexOf(Name.View());
    using Type = typename RecordType<kRecords[index].kind>::Type;
    // The index and the type come from the same row, so std::get always finds the expected
    // alternative. Reordering rows is harmless to lookup, since both sides follow the table.
    return std::get<Type>(Records()[index]);
}

} // namespace

// Each accessor below passes its own property name to At. Whichever is called first creates all
// the records, with their writes and flushes, so that call costs far more than later ones.
PrefsInt& Saves::ATTView() { return At<"ATTView">(); }
PrefsInt& Saves::PrivacyPolicyApplovin() { return At<"PrivacyPolicyApplovin">(); }
PrefsInt& Saves::CountPeriodPool() { return At<"CountPeriodPool">(); }
PrefsInt& Saves::FirstSceneLoaded() { return At<"FirstSceneLoaded">(); }
PrefsInt& Saves::GameFirstStart() { return At<"GameFirstStart">(); }
PrefsInt& Saves::LevelCount() { return At<"LevelCount">(); }
PrefsInt& Saves::LocationBuildComplete() { return At<"LocationBuildComplete">(); }
PrefsInt& Saves::LocationBuildOpen() { return At<"LocationBuildOpen">(); }
PrefsInt& Saves::DidBuildInCurrentLeve() { return At<"DidBuildInCurrentLeve">(); }
PrefsInt& Saves::LevelCompleteOther() { return At<"LevelCompleteOther">(); }
// The lookup name differs from the stored key here, which is "SelectedTruGUnItem"; correcting the
// spelling in the table's key would lose the saved value.
PrefsString& Saves::SelectedTryGunItem() { return At<"SelectedTryGunItem">(); }
PrefsString& Saves::Location() { return At<"Location">(); }
PrefsInt& Saves::AdsFree() { return At<"AdsFree">(); }
PrefsInt& Saves::Hammer() { return At<"Hammer">(); }
PrefsInt& Saves::RateUs() { return At<"RateUs">(); }
PrefsInt& Saves::TryGunStart() { return At<"TryGunStart">(); }
PrefsInt& Saves::LevelTryGun() { return At<"LevelTryGun">(); }
PrefsInt& Saves::TryGunOpenPanel() { return At<"TryGunOpenPanel">(); }
PrefsInt& Saves::StoreCurrencyLast() { return At<"StoreCurrencyLast">(); }
PrefsInt& Saves::LastAdvertisingUpdate() { return At<"LastAdvertisingUpdate">(); }
PrefsInt& Saves::BoxCollected() { return At<"BoxCollected">(); }
PrefsFloat& Saves::GiftProgress() { return At<"GiftProgress">(); }
PrefsInt& Saves::GiftOneComplete() { return At<"GiftOneComplete">(); }
PrefsString& Saves::GiftSkinId() { return At<"GiftSkinId">(); }
PrefsString& Saves::GiftLastId() { return At<"GiftLastId">(); }
PrefsInt& Saves::SkinsFromGift() { return At<"SkinsFromGift">(); }
PrefsFloat& Saves::GiftTimeClose() { return At<"GiftTimeClose">(); }
PrefsString& Saves::CachedConfig() { return At<"CachedConfig">(); }
PrefsInt& Saves::PlayerConfigId() { return At<"PlayerConfigId">(); }
PrefsInt& Saves::ForceRewardedAds() { return At<"ForceRewardedAds">(); }
PrefsInt& Saves::DebugConsole() { return At<"DebugConsole">(); }
PrefsInt& Saves::GiftItemOpened() { return At<"GiftItemOpened">(); }
PrefsInt& Saves::LevelUpgradeDamage() { return At<"LevelUpgradeDamage">(); }
PrefsInt& Saves::LevelUpgradeSpeed() { return At<"LevelUpgradeSpeed">(); }
PrefsInt& Saves::LevelUpgradeIncome() { return At<"LevelUpgradeIncome">(); }
PrefsInt& Saves::GoldUpgradeDamage() { return At<"GoldUpgradeDamage">(); }
PrefsInt& Saves::GoldUpgradeSpeed() { return At<"GoldUpgradeSpeed">(); }
PrefsInt& Saves::GoldUpgradeIncome() { return At<"GoldUpgradeIncome">(); }
PrefsInt& Saves::ShowedTryGun() { return At<"ShowedTryGun">(); }
PrefsInt& Saves::PurchaseNoAds() { return At<"PurchaseNoAds">(); }
PrefsInt& Saves::PurchaseNoAdsRestore() { return At<"PurchaseNoAdsRestore">(); }
PrefsInt& Saves::NeedShowPopupPurchaseFailed() { return At<"NeedShowPopupPurchaseFailed">(); }
PrefsInt& Saves::PrivacyPolicy() { return At<"PrivacyPolicy">(); }
PrefsBool& Saves::AdvertiserIDCollectionEnabled() { return At<"AdvertiserIDCollectionEnabled">(); }
PrefsBool& Saves::AdvertiserTrackingEnabled() { return At<"AdvertiserTrackingEnabled">(); }
PrefsInt& Saves::SoundSetting() { return At<"SoundSetting">(); }
PrefsInt& Saves::VibrationSetting() { return At<"VibrationSetting">(); }
PrefsInt& Saves::SoftCurrency() { return At<"SoftCurrency">(); }
PrefsInt& Saves::HardCurrency() { return At<"HardCurrency">(); }
PrefsInt& Saves::LevelComplete() { return At<"LevelComplete">(); }
PrefsInt& Saves::ChestKeys() { return At<"ChestKeys">(); }
PrefsInt& Saves::ChestPremiumItemOpened() { return At<"ChestPremiumItemOpened">(); }
PrefsString& Saves::ApplicationVersion() { return At<"ApplicationVersion">(); }
PrefsString& Saves::SelectedStoreItem() { return At<"SelectedStoreItem">(); }
// The tuning floats from here on store their non-zero defaults at first creation, so editing a
// default in the table, say 1650 to 1800, changes nothing for a player who already has the key.
PrefsFloat& Saves::SpeedBulletFly() { return At<"SpeedBulletFly">(); }
PrefsFloat& Saves::ForceBullet() { return At<"ForceBullet">(); }
PrefsFloat& Saves::MouseSense() { return At<"MouseSense">(); }
PrefsFloat& Saves::LookSense() { return At<"LookSense">(); }
PrefsFloat& Saves::DurationSpawn() { return At<"DurationSpawn">(); }
PrefsFloat& Saves::DurationDefence() { return At<"DurationDefence">(); }
PrefsFloat& Saves::DurationSpawnStart() { return At<"DurationSpawnStart">(); }
PrefsFloat& Saves::DurationDefenceKill() { return At<"DurationDefenceKill">(); }
PrefsFloat& Saves::DurationDefenceAttack() { return At<"DurationDefenceAttack">(); }
PrefsFloat& Saves::SpeedEnemySpawn() { return At<"SpeedEnemySpawn">(); }
PrefsFloat& Saves::TimeAfterShoot() { return At<"TimeAfterShoot">(); }
PrefsFloat& Saves::TimeBeforeShoot() { return At<"TimeBeforeShoot">(); }
PrefsFloat& Saves::TimeIsSit() { return At<"TimeIsSit">(); }
PrefsFloat& Saves::TimeHideHit() { return At<"TimeHideHit">(); }
PrefsBool& Saves::MainControllPlayer() { return At<"MainControllPlayer">(); }
PrefsBool& Saves::InifinityBulletForSlowMo() { return At<"InifinityBulletForSlowMo">(); }
PrefsInt& Saves::TypeWeapon() { return At<"TypeWeapon">(); }
PrefsInt& Saves::TypeEnvironment() { return At<"TypeEnvironment">(); }
PrefsInt& Saves::EnableAim() { return At<"EnableAim">(); }
PrefsBool& Saves::AimRocketOnlyTouch() { return At<"AimRocketOnlyTouch">(); }
PrefsBool& Saves::FirstManualIsShow() { return At<"FirstManualIsShow">(); }
PrefsFloat& Saves::SizeAim() { return At<"SizeAim">(); }
PrefsBool& Saves::FloorStripes() { return At<"FloorStripes">(); }
PrefsBool& Saves::EnemyCollision() { return At<"EnemyCollision">(); }
PrefsBool& Saves::EnemyMoveTowardPlayer() { return At<"EnemyMoveTowardPlayer">(); }
PrefsBool& Saves::IsCompletelyBuild() { return At<"IsCompletelyBuild">(); }
PrefsBool& Saves::GunsReceived() { return At<"GunsReceived">(); }
PrefsInt& Saves::StackUsualLevelCompleted() { return At<"StackUsualLevelCompleted">(); }
PrefsInt& Saves::LevelBossComplete() { return At<"LevelBossComplete">(); }
PrefsInt& Saves::WasFullLevelCicle() { return At<"WasFullLevelCicle">(); }
PrefsBool& Saves::TutorialStartGame() { return At<"TutorialStartGame">(); }

StoreItemPrefs Saves::StoreItem(const Modules::Store::IItemSettings& settings) {
    // Creates the records before the item's first sight can write to the store, so an unset
    // GameSettings throws here and leaves the item's keys untouched.
    Records();
    return StoreItemPrefs(settings);
}

bool Saves::IsFirstApplicationStart() {
    Records();
    platform::PreferenceStore& store = PrefsStore();
    // The marker is its own memory: the first call finds no key, writes 1 and returns true, and
    // later calls find it and return false. A caller that needs the answer twice must keep it. The
    // key is not in kRecords, so RecordKeys does not list it.
    if (store.HasKey(PrefKeys::FirstApplicationStart)) return false;
    store.SetInt(PrefKeys::FirstApplicationStart, 1);
    return true;
}

bool Saves::IsPlayerConfigIdExist() {
    // Asks the store because a cached 0 cannot tell an absent key from a stored 0.
    // PlayerConfigId() may create the records, but its default of 0 writes nothing; a non-zero
    // default would be stored at creation and make this true for everyone.
    return PrefsStore().HasKey(PlayerConfigId().Key());
}

// Tests the content, not the key, because creating a string record writes "" under an absent key,
// so the key exists from then on. A value set with SetValueInMemory counts too.
bool Saves::IsCachedConfigExist() { return !CachedConfig().Value().empty(); }

// Looks at Holder directly, since going through Records would create what it asks about.
bool Saves::IsCreated() { return Holder() != nullptr; }

// Repeated calls do nothing. Inside this class a plain Create() would name this member and not the
// builder above, so it goes through Records.
void Saves::Create() { Records(); }

std::vector<std::string> Saves::RecordKeys() {
    std::vector<std::string> keys;
    keys.reserve(kRecords.size());
    // Reads the table, not the records, so it works before GameSettings is set.
    for (const RecordEntry& entry : kRecords) keys.emplace_back(entry.key);
    return keys;
}

// Empties the holder but leaves the store as it is, so the next Records call rebuilds from
// whatever the store then contains.
void Saves::ResetForTests() { Holder().reset(); }

} // namespace Modules::Saves
