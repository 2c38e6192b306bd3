// Connectivity: whether the device reached the internet at its latest check, for the "connection" parameter of the
// advertisement analytics.
//
// IsConnected() answers at once with the latest result and never touches the network; the check itself runs in the
// background. The HTTP probe GETs one fixed public page: an error (no answer, a status of 400 or more, the time
// limit) is false; an answer is true, except that a status from 200 to 298 must also give the first 80 characters
// of its body (fewer when the body is shorter), and a failure there is false. A failed check is not retried; the
// next check comes at the next refresh. Install a service with SetConnectivity (the owner keeps it alive and clears
// it before it dies); with none installed the stand-in answers false. IsConnected and Refresh are safe from any
// thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/http_get.h"

namespace platform {

class ConnectivityService {
public:
    virtual ~ConnectivityService() = default;
    // The result of the latest check; false before the first one has ended.
    virtual bool IsConnected() = 0;
    // Asks for a new check soon, in the background; returns at once.
    virtual void Refresh() = 0;
};

// The installed service, or the stand-in that answers false.
ConnectivityService& Connectivity();
// Installs a service (null: back to the stand-in).
void SetConnectivity(ConnectivityService* service);

// The probe's verdict on one answer, by the rules above.
bool ProbeAnswerConnected(const HttpResponse& response);

// Bytes of body a probe reads from a 2xx answer.
inline constexpr std::size_t kProbeBodyBytes = 80;

// The real probe: a worker thread that checks the page at start, on every Refresh and every interval.
class HttpConnectivityProbe final : public ConnectivityService {
public:
    struct Settings {
        std::string url;
        double timeoutSeconds = 3.0;
        double intervalSeconds = 30.0; // between two checks without a Refresh
    };
    explicit HttpConnectivityProbe(Settings settings);
    // Stops the worker; a check in flight is cancelled, so this returns promptly.
    ~HttpConnectivityProbe() override;
    HttpConnectivityProbe(const HttpConnectivityProbe&) = delete;
    HttpConnectivityProbe& operator=(const HttpConnectivityProbe&) = delete;

    bool IsConnected() override { return _connected.load(); }
    void Refresh() override;
    // Checks that have ended (tests and benchmarks wait on it).
    int ChecksDone() const { return _checksDone.load(); }

private:
    void Run();

    Settings _settings;
    std::atomic<bool> _connected{false};
    std::atomic<int> _checksDone{0};
    std::shared_ptr<std::atomic<bool>> _cancel = std::make_shared<std::atomic<bool>>(false);
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _refreshAsked = false;
    bool _stopping = false;
    std::thread _worker;
};

// The test stand-in: a scripted answer, every question counted, an optional delay inside IsConnected to show
// what a blocking check would cost a frame.
class FakeConnectivity final : public ConnectivityService {
public:
    bool IsConnected() override {
        _asked.fetch_add(1);
        if (_delay.count() > 0) std::this_thread::sleep_for(_delay);
        return _connected.load();
    }
    void Refresh() override { _refreshes.fetch_add(1); }

    void SetConnected(bool connected) { _connected.store(connected); }
    void SetDelay(std::chrono::milliseconds delay) { _delay = delay; }
    int Asked() const { return _asked.load(); }
    int Refreshes() const { return _refreshes.load(); }

private:
    std::atomic<bool> _connected{true};
    std::atomic<int> _asked{0};
    std::atomic<int> _refreshes{0};
    std::chrono::milliseconds _delay{0};
};

} // namespace platform
