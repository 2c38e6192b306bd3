/*
 * Picks one of two cooldowns for this installation and keeps it current from a cache and a
 * download. Enabling settles the group, applies the stored or built-in configuration, then starts
 * a coroutine that repeats a GET until an answer parses. Cached text and downloaded body go
 * through the same parser, and both end in Apply, which writes the cache back and hands one
 * cooldown to the installed target. The in-flight future and its cancel flag are members, so a
 * later enable or the destruction can deal with a GET whose coroutine has stopped.
 */
#include "game/core/game_config.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/application.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "game/core/console.h"
#include "game/core/json_fields.h"
#include "game/core/saves.h"

namespace Ostrevan {
namespace {

constexpr const char* kMemberA = "InterstitialCooldownA";
constexpr const char* kMemberB = "InterstitialCooldownB";

// Both values belong to the namespace, not to a component, so one setting serves every GameConfig.
GameConfig::CooldownTarget g_cooldownTarget = nullptr;
std::optional<std::string> g_urlOverride;

// A zero wait only polls, so the frame goes on at once. The future must be valid: waiting on one
// without shared state is undefined.
bool Ready(const std::future<platform::HttpResponse>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The cooldown of one member, when present: a whole JSON number of 0..kMaxCooldownSeconds.
bool ReadCooldown(const nlohmann::json& object, const char* member, int& out, std::string& error) {
    const auto it = object.find(member);
    if (it == object.end()) return true;
    if (!it->is_number_integer()) {
        error = std::string("\"") + member + "\" must be a whole number";
        return false;
    }
    // The parser keeps a number of 0 or more as unsigned, so a signed one is below 0.
    if (!it->is_number_unsigned() ||
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(ConfigJson::kMaxCooldownSeconds)) {
        error = std::string("\"") + member + "\" must be 0 to " + std::to_string(ConfigJson::kMaxCooldownSeconds);
        return false;
    }
    out = it->get<int>();
    return true;
}

} // namespace

std::optional<ConfigData> ConfigData::LoadFromFile(const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error) *error = path + ": cannot be opened";
        return std::nullopt;
    }
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (error) *error = path + ": not a JSON object";
        return std::nullopt;
    }
    ConfigData data;
    std::string fieldError;
    if (!MyUtilites::ReadJsonString(json, "_android", data._android, &fieldError) ||
        !MyUtilites::ReadJsonString(json, "_ios", data._ios, &fieldError)) {
        if (error) *error = path + ": " + fieldError;
        return std::nullopt;
    }
    return data;
}

ConfigJson::Parse ConfigJson::FromJson(const std::string& text, ConfigJson& out, std::string& error) {
    // The parser keeps the last of two equal keys; a document that names a cooldown twice is refused instead.
    int countA = 0, countB = 0;
    // Depth 1 is the root object's own keys, so the same name inside a nested object is not
    // counted. Returning true keeps each parsed element in the result.
    auto countKeys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key && parsed.is_string()) {
            const auto& key = parsed.get_ref<const std::string&>();
            countA += key == kMemberA;
            countB += key == kMemberB;
        }
        return true;
    };
    const nlohmann::json json = nlohmann::json::parse(text, countKeys, false);
    if (json.is_discarded()) {
        error = "not JSON";
        return Parse::Bad;
    }
    // Null needs its own test ahead of the object test, which would otherwise report it as Bad;
    // Initial tells the two apart.
    if (json.is_null()) {
        error = "null";
        return Parse::Null;
    }
    if (!json.is_object()) {
        error = "not a JSON object";
        return Parse::Bad;
    }
    if (countA > 1 || countB > 1) {
        error = "a cooldown is named twice";
        return Parse::Bad;
    }
    // The members are read into a local and copied out at the end, so a failure on the second one
    // leaves the caller's configuration untouched.
    ConfigJson config;
    if (!ReadCooldown(json, kMemberA, config.InterstitialCooldownA, error) ||
        !ReadCooldown(json, kMemberB, config.InterstitialCooldownB, error))
        return Parse::Bad;
    out = config;
    return Parse::Ok;
}

// Uses the same member constants as FromJson, so text written here reads back as an equal
// configuration while both cooldowns are within 0..kMaxCooldownSeconds.
std::string ConfigJson::ToJson() const {
    return std::string("{\"") + kMemberA + "\":" + std::to_string(InterstitialCooldownA) + ",\"" + kMemberB +
           "\":" + std::to_string(InterstitialCooldownB) + "}";
}

void GameConfig::SetCooldownTarget(CooldownTarget target) { g_cooldownTarget = target; }

void GameConfig::SetUrlOverride(std::optional<std::string> url) { g_urlOverride = std::move(url); }

// The group comes first because Apply reads it to choose the cooldown. The running-chain test must
// come before DropAbandoned, which would otherwise cancel the live GET and take away the future
// that chain is waiting on.
void GameConfig::OnEnable() {
    AssignGroup();
    Apply(Initial());
    if (ChainRunning()) return;
    DropAbandoned(false);
    const std::string url = Address();
    if (url.empty()) return;
    _chain = StartCoroutine(FetchChain(url));
}

void GameConfig::OnDestroy() {
    // The flag is raised before the futures are destroyed below, so that the wait for the transfer
    // is short. Futures already in the list had their flag raised when they were moved there.
    if (_pending.valid()) {
        _abandoned.push_back(std::move(_pending));
        if (_cancel) _cancel->store(true);
    }
    // The cancelled transfers end within moments; their futures wait for that as they go.
    DropAbandoned(true);
}

void GameConfig::AssignGroup() {
    // Whether the key exists decides, not its value, so a stored group 0 counts as assigned.
    if (Modules::Saves::Saves::IsPlayerConfigIdExist()) return;
    const int group = engine::Random::Range(0, 2);
    Modules::Saves::PrefsInt& record = Modules::Saves::Saves::PlayerConfigId();
    if (group != record.Value()) {
        record.SetValue(group);
        return;
    }
    // The record already holds this value, so setting it would write nothing and the group would be drawn again
    // at the next start: the key is written directly (the record's cache already matches it).
    platform::PreferenceStore& store = Modules::Saves::PrefsStore();
    store.SetInt(record.Key(), group);
    store.Save();
}

ConfigJson GameConfig::Initial() {
    if (!Modules::Saves::Saves::IsCachedConfigExist()) return kDefaults;
    ConfigJson cached;
    std::string error;
    // Ok returns the cached values; Null and Bad both end in a configuration of zeros, not
    // kDefaults, and differ in the message printed.
    switch (ConfigJson::FromJson(Modules::Saves::Saves::CachedConfig().Value(), cached, error)) {
        case ConfigJson::Parse::Ok:
            return cached;
        case ConfigJson::Parse::Null:
            Console::Print("Config is null", LogType::Error);
            return ConfigJson{};
        case ConfigJson::Parse::Bad:
            break;
    }
    Console::Print("Cannot parse cached config, exception: " + error, LogType::Error);
    return ConfigJson{};
}

// The cache is written before the target is called, so a configuration stays stored even when no
// wrapper takes it. With 30 for A and 60 for B, group 0 passes 30 and group 1 passes 60.
void GameConfig::Apply(const ConfigJson& config) {
    Modules::Saves::Saves::CachedConfig().SetValue(config.ToJson());
    const int group = Modules::Saves::Saves::PlayerConfigId().Value();
    const int cooldown = group != 0 ? config.InterstitialCooldownB : config.InterstitialCooldownA;
    if (!g_cooldownTarget || !g_cooldownTarget(cooldown)) {
        engine::Debug::LogError("GameConfig on '" + gameObject()->name() +
                                "': there is no ad wrapper to take the interstitial cooldown of " +
                                std::to_string(cooldown) + " s");
        return;
    }
    Console::Print("ApplyConfig:");
    Console::Print("UserId: " + std::to_string(group));
    Console::Print("Interstitial timer: " + std::to_string(cooldown));
}

// The override is looked up at each call and never stored in _address, so clearing it brings the
// configured address back. The file is read at most once per component: a failed load is
// remembered as an empty address, which reports the error once and makes OnEnable start no chain.
std::string GameConfig::Address() {
    if (g_urlOverride) return *g_urlOverride;
    if (!_address) {
        std::string error;
        std::optional<ConfigData> data =
            _configData.empty()
                ? std::nullopt
                : ConfigData::LoadFromFile(engine::Application::assetsPath() + "/" + _configData.path, &error);
        if (!data)
            engine::Debug::LogError("GameConfig on '" + gameObject()->name() +
                                    "': _configData: " + (_configData.empty() ? "not set" : error) +
                                    "; the remote configuration is not fetched");
        _address = data ? data->Android() : "";
    }
    return *_address;
}

// The handle has no state until a first chain is started, which counts as not running.
bool GameConfig::ChainRunning() const { return _chain.State() && !_chain.State()->Finished(); }

// The address is taken by value because the coroutine outlives the local string in OnEnable; a
// reference would dangle after the first suspension.
engine::Routine GameConfig::FetchChain(std::string url) {
    for (;;) {
        // Each GET gets a flag of its own, shared with its request. Cancelling an abandoned
        // transfer therefore cannot stop a later one.
        _cancel = std::make_shared<std::atomic<bool>>(false);
        platform::HttpRequest request;
        request.url = url;
        request.timeoutSeconds = _requestTimeoutSeconds;
        request.maxBodyBytes = kMaxBodyBytes;
        request.cancel = _cancel;
        ++_fetchAttempts;
        _pending = platform::HttpGetAsync(std::move(request));
        co_await engine::WaitUntil([this] { return Ready(_pending); });
        // Taking the result leaves _pending invalid, so FetchInFlight is false during the retry
        // wait and DropAbandoned finds nothing to move.
        const platform::HttpResponse response = _pending.get();
        ConfigJson config;
        std::string error;
        const bool answered = response.transferred && response.error.empty() && !response.truncated;
        // The body is parsed only after the transfer and status checks pass, so an error page or a
        // cut body never reaches FromJson.
        if (answered && response.status >= 200 && response.status <= 299 &&
            ConfigJson::FromJson(response.body, config, error) == ConfigJson::Parse::Ok) {
            Apply(config);
            co_return;
        }
        co_await engine::WaitForSeconds(_retryTime);
        // The step is added after the wait, so the first failure waits 10 s, the second 20 s and
        // the third 30 s.
        _retryTime += 10.0f;
    }
}

void GameConfig::DropAbandoned(bool cancelAll) {
    if (cancelAll) {
        _abandoned.clear();
        return;
    }
    // A chain stopped with its object: its GET was cancelled when the next one began, so the answer is dropped
    // once the worker has ended; a frame never waits for it.
    if (_pending.valid()) {
        // _cancel still belongs to this GET here, because OnEnable calls this before it starts the
        // chain that replaces the flag.
        if (_cancel) _cancel->store(true);
        _abandoned.push_back(std::move(_pending));
    }
    std::erase_if(_abandoned, [](const std::future<platform::HttpResponse>& f) { return Ready(f); });
}

} // namespace Ostrevan
