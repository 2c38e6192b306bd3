// GameConfig: the remote configuration, the interstitial cooldown of each A/B group, downloaded at start.
//
// Each enable of the component: makes sure the installation has its group (drawn once, 0 or 1 with equal chance,
// and stored even when it is 0, so it is never drawn again); applies the cached configuration at once (the
// built-in 30 and 60 s when nothing is cached); and starts the fetch chain unless one is already running (one
// chain per component). The chain GETs the configured address on a worker thread, so no frame waits for the
// network, and checks the answer once per frame. Only a 2xx answer whose whole body is a JSON object with integer
// cooldowns of 0..3600 s (a missing one is 0, other members are ignored) is applied and cached; anything else (no
// answer, another status, a cut body, HTML, a number out of range or not whole, a string) keeps what is applied
// and cached, and the GET is tried again after 10, 20, 30... seconds of game time, without end while the object
// lives. A cached text that is not such a configuration is reported and replaced by 0 and 0 for the run, which
// the fetch then normally replaces. Applying writes the cache, then the ad wrapper's interstitial cooldown (B
// when the group is not 0, else A) through the cooldown target game/services installs.
// The component reads Saves and the ad wrapper as soon as it is enabled: keep its object inactive until the
// wrapper and Initialize have started. Main thread only.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_file.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/routine.h"
#include "platform/net/http_get.h"

namespace Ostrevan {

// The configured addresses of the configuration document (assets/settings/config_data.json). The fetch always
// uses Android(), on every platform.
class ConfigData {
public:
    // Reads {"_android": "...", "_ios": "..."}; on failure nothing, and the error names the file and member.
    static std::optional<ConfigData> LoadFromFile(const std::string& path, std::string* error = nullptr);

    const std::string& Android() const { return _android; }
    const std::string& Ios() const { return _ios; }

private:
    std::string _android;
    std::string _ios;
};

// One configuration: the interstitial cooldown in seconds of group 0 (A) and group 1 (B).
struct ConfigJson {
    static constexpr int kMaxCooldownSeconds = 3600;

    int InterstitialCooldownA = 0;
    int InterstitialCooldownB = 0;

    enum class Parse { Ok, Null, Bad };
    // Reads a configuration from JSON text: an object whose two members, when present, are integers of
    // 0..kMaxCooldownSeconds, each at most once; a missing one is 0. Null for the text "null", Bad (with the
    // reason) for anything else that is not such an object.
    static Parse FromJson(const std::string& text, ConfigJson& out, std::string& error);
    // {"InterstitialCooldownA":30,"InterstitialCooldownB":60}: both members, in that order, no white space.
    std::string ToJson() const;

    bool operator==(const ConfigJson&) const = default;
};

class GameConfig : public engine::Behaviour {
public:
    // Writes an applied cooldown (seconds) to the ad wrapper; false when there is no wrapper to take it.
    using CooldownTarget = bool (*)(int seconds);
    // game/services installs the ad wrapper's; null leaves the cooldown nowhere (an error at each apply).
    static void SetCooldownTarget(CooldownTarget target);
    // An address used in place of the configured one (the runner's --config-url); "" fetches nothing. nullopt
    // goes back to the configured address.
    static void SetUrlOverride(std::optional<std::string> url);

    // The built-in configuration, applied when nothing is cached.
    static constexpr ConfigJson kDefaults{30, 60};
    // Bytes of body read; a longer body is cut there and is no configuration.
    static constexpr std::size_t kMaxBodyBytes = 65536;

    // The configured address file, relative to the assets folder ("settings/config_data.json").
    void SetConfigData(engine::AssetRef file) { _configData = std::move(file); }
    // Real seconds one GET may take, connection included (default 10).
    void SetRequestTimeoutSeconds(double seconds) { _requestTimeoutSeconds = seconds; }

    // Game seconds the next failed GET waits before it is tried again: 10, then 10 more after each retry.
    float RetryTime() const { return _retryTime; }
    // GETs started, and whether one is in flight now.
    int FetchAttempts() const { return _fetchAttempts; }
    bool FetchInFlight() const { return _pending.valid(); }

    void OnEnable() override;
    void OnDestroy() override;

private:
    friend struct CoreReflection;

    void AssignGroup();
    // The configuration to apply at once; nothing when none may be applied.
    ConfigJson Initial();
    void Apply(const ConfigJson& config);
    // The address to GET; "" for none.
    std::string Address();
    bool ChainRunning() const;
    engine::Routine FetchChain(std::string url);
    // Drops the answers of GETs whose chain was stopped, once they have ended.
    void DropAbandoned(bool cancelAll);

    // Configured.
    engine::AssetRef _configData;
    float _retryTime = 10.0f;
    double _requestTimeoutSeconds = 10.0;

    // Run time.
    std::optional<std::string> _address;
    engine::RoutineHandle _chain;
    std::future<platform::HttpResponse> _pending;
    std::shared_ptr<std::atomic<bool>> _cancel;
    std::vector<std::future<platform::HttpResponse>> _abandoned;
    int _fetchAttempts = 0;
};

} // namespace Ostrevan
