/*
 * Turns events, flushes and attribution events into JSON lines in a file. Each call takes a stamp
 * from the clock, builds an ordered object so that the fields keep their order, and passes its
 * text to Write. Flush and both SendEvent forms then push the stream out; LogEvent leaves its line
 * in the buffer.
 */
#include "platform/services/analytics_journal.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"

namespace platform {
namespace {

// Declared ahead because the two overloads call each other for nested maps.
nlohmann::ordered_json ToJson(const AnalyticsParams& params);

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    if (value.IsInt()) return value.AsInt();
    if (value.IsBool()) return value.AsBool();
    if (value.IsDouble()) return value.AsDouble();
    if (value.IsString()) return value.AsString();
    return ToJson(value.AsMap());
}

nlohmann::ordered_json ToJson(const AnalyticsParams& params) {
    // Starting from an explicit object makes an empty map come out as {} rather than null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // Assigning by key means a repeated key keeps its first place and takes the last value: a=1,
    // b=2, a=3 gives a=3, b=2.
    for (const auto& [key, value] : params) object[key] = ToJson(value);
    return object;
}

} // namespace

// With an empty directory the file name is relative, so the journal lands in the working
// directory.
AnalyticsJournal::AnalyticsJournal(const std::string& dataDirectory, std::function<AnalyticsStamp()> clock)
    : _path(dataDirectory.empty() ? std::string("analytics.jsonl") : dataDirectory + "/analytics.jsonl"),
      _clock(std::move(clock)) {
    _out.open(_path, std::ios::out | std::ios::app);
    if (!_out.is_open()) engine::Debug::LogError("Analytics journal: cannot open '" + _path + "'; events are dropped");
}

AnalyticsJournal::~AnalyticsJournal() {
    if (_out.is_open()) _out.flush();
}

void AnalyticsJournal::LogEvent(const std::string& name) {
    // Without a clock the stamp is frame 0, time 0.
    AnalyticsStamp stamp = _clock ? _clock() : AnalyticsStamp{};
    nlohmann::ordered_json line;
    line["frame"] = stamp.frame;
    line["time"] = stamp.time;
    line["name"] = name;
    // Dumping without indentation yields a single line, and line breaks inside texts are escaped,
    // so each record stays on one line.
    Write(line.dump());
}

void AnalyticsJournal::LogEvent(const std::string& name, const AnalyticsParams& params) {
    AnalyticsStamp stamp = _clock ? _clock() : AnalyticsStamp{};
    nlohmann::ordered_json line;
    line["frame"] = stamp.frame;
    line["time"] = stamp.time;
    line["name"] = name;
    // Written even for an empty map, which tells this form apart from an event logged without
    // parameters.
    line["params"] = ToJson(params);
    Write(line.dump());
}

void AnalyticsJournal::Flush() {
    AnalyticsStamp stamp = _clock ? _clock() : AnalyticsStamp{};
    nlohmann::ordered_json line;
    line["frame"] = stamp.frame;
    line["time"] = stamp.time;
    line["flush"] = true;
    // The flush line goes in before the stream is flushed, so it reaches the file together with
    // the events it covers.
    Write(line.dump());
    if (_out.is_open()) _out.flush();
}

void AnalyticsJournal::SendEvent(const std::string& name, const AttributionValues& values) {
    AnalyticsStamp stamp = _clock ? _clock() : AnalyticsStamp{};
    nlohmann::ordered_json line;
    line["frame"] = stamp.frame;
    line["time"] = stamp.time;
    line["attribution"] = name;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) object[key] = value;
    line["values"] = object;
    Write(line.dump());
    if (_out.is_open()) _out.flush();
}

void AnalyticsJournal::SendEvent(const std::string& name) {
    AnalyticsStamp stamp = _clock ? _clock() : AnalyticsStamp{};
    nlohmann::ordered_json line;
    line["frame"] = stamp.frame;
    line["time"] = stamp.time;
    line["attribution"] = name;
    Write(line.dump());
    if (_out.is_open()) _out.flush();
}

void AnalyticsJournal::Write(const std::string& line) {
    // After a failed open this does nothing, so the callers need no check of their own.
    if (_out.is_open()) _out << line << '\n';
}

} // namespace platform
