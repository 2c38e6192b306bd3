// Tracking authorisation: the other phone platform's prompt for advertiser tracking, and the social network
// service's two advertiser flags.
//
// Nothing in a run asks for tracking; these seams exist for the pieces that would. Install a service with
// SetTracking (the owner keeps it alive and clears it before it dies); with none installed every call does
// nothing. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The answers of the tracking prompt.
enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

class TrackingService {
public:
    virtual ~TrackingService() = default;
    // Shows the platform's tracking prompt.
    virtual void RequestAuthorization() = 0;
    // The social network service's advertiser-tracking flag.
    virtual void SetAdvertiserTrackingEnabled(bool value) = 0;
    // The social network service's advertiser-id-collection flag.
    virtual void SetAdvertiserIdCollectionEnabled(bool value) = 0;
};

TrackingService& Tracking();
void SetTracking(TrackingService* service);

// Remembers every call in order (tests): "request", "tracking true", "collection false".
class RecordingTracking final : public TrackingService {
public:
    void RequestAuthorization() override { _calls.push_back("request"); }
    void SetAdvertiserTrackingEnabled(bool value) override {
        _calls.push_back(std::string("tracking ") + (value ? "true" : "false"));
    }
    void SetAdvertiserIdCollectionEnabled(bool value) override {
        _calls.push_back(std::string("collection ") + (value ? "true" : "false"));
    }
    const std::vector<std::string>& Calls() const { return _calls; }

private:
    std::vector<std::string> _calls;
};

} // namespace platform
