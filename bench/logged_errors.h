// The engine's error lines over a benchmark program's run. A figure measured while something failed (a level
// that did not load, a start-up that stopped) measures the wrong thing, so every benchmark program keeps one of
// these for its whole run and ends with `return errors.ExitCode(status)`: non-zero when any error was logged.
// Every line still reaches stderr, as without a sink.
#pragma once

#include <cstdio>
#include <string>

#include "engine/runtime/log.h"

namespace bench {

class LoggedErrors {
public:
    LoggedErrors() {
        _sink = engine::Debug::AddSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) ++_count;
            const char* prefix = level == engine::LogLevel::Error     ? "error: "
                                 : level == engine::LogLevel::Warning ? "warning: "
                                                                      : "";
            std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
        });
    }
    ~LoggedErrors() { engine::Debug::RemoveSink(_sink); }
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    int Count() const { return _count; }
    // status when no error was logged; otherwise 1 (or status, when that already says failure), with one line.
    int ExitCode(int status) const {
        if (_count == 0) return status;
        std::fprintf(stderr, "benchmark: %d error(s) logged during the run; its figures are not valid\n", _count);
        return status != 0 ? status : 1;
    }

private:
    int _sink = 0;
    int _count = 0;
};

} // namespace bench
