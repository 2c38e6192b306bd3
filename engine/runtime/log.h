// The engine log: plain, warning and error lines.
//
// Every line goes to the installed sinks, in installation order; with no sink installed, lines go to stderr.
// Tests install a LogCapture to assert that a failure path logged what it should. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects log lines while it lives (and still forwards them to stderr when echo is true).
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    // True when some line of the level contains the text.
    bool Contains(LogLevel level, const std::string& text) const;
    size_t Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    int _sink = 0;
    bool _echo = false;
};

} // namespace engine
