// Analytics: the service that receives the game's events, and the second service that is only started.
//
// An event is a name and, optionally, an ordered parameter map whose values are integers, booleans, texts,
// decimals or nested maps; the order of the parameters is kept to the wire. The service buffers events and
// sends them on Flush(). The second analytics service is initialised once at start-up and receives nothing
// else. Install services with SetAnalytics / SetSecondAnalytics (the owner keeps them alive and clears them
// before they die); with none installed the accessors hand out stand-ins that drop everything. Main thread only.
// Never send a value type outside the five kinds: there is no conversion for it, on purpose.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class AnalyticsValue;

// An ordered parameter map: the pairs in the order they are sent. Keys are not checked for repeats.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

// One parameter value: int, bool, text, double or a nested map.
class AnalyticsValue {
public:
    AnalyticsValue(int value) : _value(value) {}
    AnalyticsValue(bool value) : _value(value) {}
    AnalyticsValue(double value) : _value(value) {}
    AnalyticsValue(std::string value) : _value(std::move(value)) {}
    AnalyticsValue(const char* value) : _value(std::string(value)) {}
    AnalyticsValue(AnalyticsParams value) : _value(std::move(value)) {}
    // Any other type (float, long, a pointer) would convert silently to one of the above; it is refused.
    template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, AnalyticsValue>)
    AnalyticsValue(T) = delete;

    bool IsInt() const { return std::holds_alternative<int>(_value); }
    bool IsBool() const { return std::holds_alternative<bool>(_value); }
    bool IsDouble() const { return std::holds_alternative<double>(_value); }
    bool IsString() const { return std::holds_alternative<std::string>(_value); }
    bool IsMap() const { return std::holds_alternative<AnalyticsParams>(_value); }

    // The value as its kind; std::bad_variant_access for another kind.
    int AsInt() const { return std::get<int>(_value); }
    bool AsBool() const { return std::get<bool>(_value); }
    double AsDouble() const { return std::get<double>(_value); }
    const std::string& AsString() const { return std::get<std::string>(_value); }
    const AnalyticsParams& AsMap() const { return std::get<AnalyticsParams>(_value); }

    // Text for debug lines: integers and decimals as numbers, booleans "True"/"False", maps {key: value, ...}.
    std::string ToDisplayString() const;

    bool operator==(const AnalyticsValue& other) const { return _value == other._value; }

private:
    std::variant<int, bool, double, std::string, AnalyticsParams> _value;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Reports an event without parameters.
    virtual void LogEvent(const std::string& name) = 0;
    // Reports an event with its parameters, in their order.
    virtual void LogEvent(const std::string& name, const AnalyticsParams& params) = 0;
    // Sends the buffered events.
    virtual void Flush() = 0;
};

class SecondAnalyticsService {
public:
    virtual ~SecondAnalyticsService() = default;
    // Starts the service; nothing else is ever sent to it.
    virtual void Initialize() = 0;
};

// The installed service, or the stand-in that drops everything.
AnalyticsService& Analytics();
// Installs a service (null: back to the stand-in).
void SetAnalytics(AnalyticsService* service);
SecondAnalyticsService& SecondAnalytics();
void SetSecondAnalytics(SecondAnalyticsService* service);

// Remembers every call in order (tests): events with their parameters and flushes.
class RecordingAnalytics final : public AnalyticsService {
public:
    struct Entry {
        std::string name;         // "" for a flush
        bool hasParams = false;
        AnalyticsParams params;
        bool flush = false;
    };
    void LogEvent(const std::string& name) override { _entries.push_back({name, false, {}, false}); }
    void LogEvent(const std::string& name, const AnalyticsParams& params) override {
        _entries.push_back({name, true, params, false});
    }
    void Flush() override { _entries.push_back({"", false, {}, true}); }

    const std::vector<Entry>& Entries() const { return _entries; }
    // Every entry as a line: the name, or "flush" ("technical", "flush", ...).
    std::vector<std::string> Names() const;
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

// Counts its initialisations (tests).
class RecordingSecondAnalytics final : public SecondAnalyticsService {
public:
    void Initialize() override { ++_initializeCount; }
    int InitializeCount() const { return _initializeCount; }

private:
    int _initializeCount = 0;
};

} // namespace platform
