/*
 * Hands each log line to the installed sinks, or to stderr when there is none. Sinks sit in one
 * process-wide list under growing ids, which removal matches. LogCapture is itself a sink: it
 * joins the list in its constructor, stores the lines it receives for its queries, and leaves in
 * its destructor.
 */
#include "engine/runtime/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Debug::Sink sink;
};

// Built at first use, so logging works even from the initializer of another static.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

int& NextSinkId() {
    static int next = 1;
    return next;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
    }
}

} // namespace

void Debug::Log(const std::string& message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, const std::string& message) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        std::fprintf(stderr, "%s%s\n", Prefix(level), message.c_str());
        return;
    }
    // A sink may remove itself while it runs.
    auto snapshot = sinks;
    // A sink added during this loop first sees the next line; one removed during it may still get
    // this one.
    for (auto& entry : snapshot) entry.sink(level, message);
}

int Debug::AddSink(Sink sink) {
    int id = NextSinkId()++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Debug::RemoveSink(int id) {
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

LogCapture::LogCapture(bool echo) : _echo(echo) {
    _sink = Debug::AddSink([this](LogLevel level, const std::string& text) {
        _lines.push_back({level, text});
        // The capture counts as a sink, which turns off Write's stderr fallback; echo restores
        // that output.
        if (_echo) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    });
}

LogCapture::~LogCapture() { Debug::RemoveSink(_sink); }

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    for (auto& line : _lines)
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (auto& line : _lines) n += line.level == level;
    return n;
}

} // namespace engine
