// The run's event log (--event-log FILE): every bus event and every panel opening as one JSON line,
//   {"frame":F,"time":T,"event":"TAP_TO_PLAY","payload":null}
//   {"frame":F,"time":T,"panel":23}
//   {"frame":F,"time":T,"hub":"OnGameWin","args":[0]}
//   {"frame":F,"time":T,"ad":"prompt","unit":"rewarded"}      (a person's ad stand-in: shown, then chosen)
//   {"frame":F,"time":T,"ad":"choice","choice":"close"}
// with the frame number and the scaled game time of the moment. Hub callbacks are logged once AttachHub has run
// (after boot, when the hub exists), after the hub's own handlers. An object payload is written as
// {"object":"<object name>"}. Lines are written as they happen, so a crashed run keeps what it did.
#pragma once

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace Zentrik {

class RunLog {
public:
    RunLog(const std::string& path, const engine::World& world);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    bool IsOpen() const { return _out.is_open(); }
    // Starts logging the hub's level callbacks; false while there is no hub.
    bool AttachHub();

private:
    void Write(const std::string& json);
    void WriteHub(const char* name, nlohmann::ordered_json args);
    bool _hubAttached = false;
    std::ofstream _out;
    const engine::World& _world;
};

} // namespace Zentrik
