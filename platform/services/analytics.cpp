/*
 * Holds the installed analytics services and turns parameter values into debug text. Each accessor
 * returns the installed service, or a static object whose methods do nothing while the pointer is
 * null, so callers need no null test.
 */
#include "platform/services/analytics.h"

#include <sstream>

namespace platform {
namespace {

class DroppingAnalytics final : public AnalyticsService {
public:
    void LogEvent(const std::string&) override {}
    void LogEvent(const std::string&, const AnalyticsParams&) override {}
    void Flush() override {}
};

class DroppingSecondAnalytics final : public SecondAnalyticsService {
public:
    void Initialize() override {}
};

DroppingAnalytics g_droppingAnalytics;
DroppingSecondAnalytics g_droppingSecond;
AnalyticsService* g_analytics = nullptr;
SecondAnalyticsService* g_second = nullptr;

} // namespace

std::string AnalyticsValue::ToDisplayString() const {
    if (IsInt()) return std::to_string(AsInt());
    if (IsBool()) return AsBool() ? "True" : "False";
    if (IsString()) return AsString();
    if (IsDouble()) {
        std::ostringstream out;
        // The stream's default precision applies: 0.1234567 becomes 0.123457, and 2.0 becomes 2.
        out << AsDouble();
        return out.str();
    }
    std::string text = "{";
    bool first = true;
    // What is left is a map, and nested maps recurse. The pairs a=1 and b=true give {a: 1, b:
    // True}; an empty map gives {}.
    for (const auto& [key, value] : AsMap()) {
        if (!first) text += ", ";
        first = false;
        text += key + ": " + value.ToDisplayString();
    }
    return text + "}";
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> names;
    names.reserve(_entries.size());
    // The flag decides, not the empty name, so an event logged with an empty name stays an empty
    // line.
    for (const Entry& e : _entries) names.push_back(e.flush ? "flush" : e.name);
    return names;
}

AnalyticsService& Analytics() { return g_analytics ? *g_analytics : g_droppingAnalytics; }
void SetAnalytics(AnalyticsService* service) { g_analytics = service; }
SecondAnalyticsService& SecondAnalytics() { return g_second ? *g_second : g_droppingSecond; }
void SetSecondAnalytics(SecondAnalyticsService* service) { g_second = service; }

} // namespace platform
