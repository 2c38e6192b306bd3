// The run's event log (--event-log FILE): every bus event and every panel opening as one JSON line,
//   {"frame":F,"time":T,"event":"TAP_TO_PLAY","payload":null}
//   {"frame":F,"time":T,"panel":23}
// with the frame number and the scaled game time of the moment. An object payload is written as
// {"object":"<object name>"}. Lines are written as they happen, so a crashed run keeps what it did.
#pragma once

#include <fstream>
#include <string>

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

private:
    void Write(const std::string& json);
    std::ofstream _out;
    const engine::World& _world;
};

} // namespace Zentrik
