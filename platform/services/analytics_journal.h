// AnalyticsJournal: the analytics and attribution services of desktop runs; it keeps every event as one JSON line in
// a file.
//
// Lines go to <data dir>/analytics.jsonl, appended, one per event and one per flush:
//   {"frame":12,"time":0.2,"name":"technical","params":{"step_name":"01_initialize","first_start":1}}
//   {"frame":12,"time":0.2,"name":"AppOpen"}            (an event without parameters)
//   {"frame":12,"time":0.2,"flush":true}
//   {"frame":900,"time":15.0,"attribution":"af_purchase","values":{"af_quantity":"1",...}}   (values, or none)
// Parameters keep their order. Frame and time come from the clock given at construction (the game passes the
// frame count and the scaled game time), so the platform layer needs no engine. Event lines are buffered and
// reach the disk on Flush(), as a real service sends its buffer; an attribution event goes at once (the
// attribution service's start is not journaled). A file that cannot be opened is one error line; the events are
// then dropped. Main thread only; one journal per file.
#pragma once

#include <fstream>
#include <functional>
#include <string>

#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace platform {

// Where in the run an event happened.
struct AnalyticsStamp {
    long long frame = 0;
    double time = 0.0; // scaled game seconds
};

class AnalyticsJournal final : public AnalyticsService, public AttributionService {
public:
    // Opens (or creates) <dataDirectory>/analytics.jsonl for appending.
    AnalyticsJournal(const std::string& dataDirectory, std::function<AnalyticsStamp()> clock);
    ~AnalyticsJournal() override;

    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const AnalyticsParams& params) override;
    void Flush() override;

    // AttributionService.
    void Start() override {}
    void SendEvent(const std::string& name, const AttributionValues& values) override;
    void SendEvent(const std::string& name) override;

    // The journal file.
    const std::string& Path() const { return _path; }
    // False when the file could not be opened.
    bool IsOpen() const { return _out.is_open(); }

private:
    void Write(const std::string& line);

    std::string _path;
    std::function<AnalyticsStamp()> _clock;
    std::ofstream _out;
};

} // namespace platform
