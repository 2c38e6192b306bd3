// Attribution: the install-attribution service. It is started once, a little after launch, and receives one kind
// of event, the purchase ("af_purchase"), as a map of texts in order or without values.
//
// Install a service with SetAttribution (the owner keeps it alive and clears it before it dies); with none
// installed Attribution() is a stand-in that drops everything. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

using AttributionValues = std::vector<std::pair<std::string, std::string>>;

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void Start() = 0;
    virtual void SendEvent(const std::string& name, const AttributionValues& values) = 0;
    virtual void SendEvent(const std::string& name) = 0;
};

AttributionService& Attribution();
void SetAttribution(AttributionService* service);

// Remembers every call in order (tests): "Start", and the events with their values.
class RecordingAttribution final : public AttributionService {
public:
    struct Entry {
        std::string name; // "Start" for a start
        bool hasValues = false;
        AttributionValues values;
    };
    void Start() override { _entries.push_back({"Start", false, {}}); }
    void SendEvent(const std::string& name, const AttributionValues& values) override {
        _entries.push_back({name, true, values});
    }
    void SendEvent(const std::string& name) override { _entries.push_back({name, false, {}}); }
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

} // namespace platform
