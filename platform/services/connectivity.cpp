/*
 * Keeps the pointer to the installed connectivity service and runs the HTTP probe's worker. The
 * worker loops: clear the refresh request, fetch, store the verdict, then sleep until the interval
 * ends, a refresh is asked for or the probe stops. _mutex guards the two flags, while the result
 * and the check count are atomics that other threads read without it.
 */
#include "platform/services/connectivity.h"

namespace platform {
namespace {

class OfflineConnectivity final : public ConnectivityService {
public:
    bool IsConnected() override { return false; }
    void Refresh() override {}
};

OfflineConnectivity g_offline;
std::atomic<ConnectivityService*> g_connectivity{nullptr};

} // namespace

ConnectivityService& Connectivity() {
    ConnectivityService* service = g_connectivity.load();
    return service ? *service : g_offline;
}

void SetConnectivity(ConnectivityService* service) { g_connectivity.store(service); }

bool ProbeAnswerConnected(const HttpResponse& response) {
    if (!response.transferred || response.status >= 400) return false;
    // A 2xx answer counts only once the start of its body has been read as well.
    if (response.status >= 200 && response.status <= 298) return response.error.empty();
    return true;
}

HttpConnectivityProbe::HttpConnectivityProbe(Settings settings) : _settings(std::move(settings)) {
    _worker = std::thread([this] { Run(); });
}

HttpConnectivityProbe::~HttpConnectivityProbe() {
    {
        // The flag is set under the lock so that the worker cannot test it, miss the notification
        // and then sleep through the stop.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _cancel->store(true);
    _wake.notify_all();
    _worker.join();
}

void HttpConnectivityProbe::Refresh() {
    {
        std::lock_guard lock(_mutex);
        _refreshAsked = true;
    }
    _wake.notify_all();
}

void HttpConnectivityProbe::Run() {
    HttpRequest request;
    request.url = _settings.url;
    request.timeoutSeconds = _settings.timeoutSeconds;
    request.maxBodyBytes = kProbeBodyBytes;
    request.cancel = _cancel;
    const auto interval = std::chrono::duration<double>(std::max(0.1, _settings.intervalSeconds));
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            // Cleared before the fetch, so a Refresh that arrives during it still ends the wait
            // below at once; several merge into one check.
            _refreshAsked = false;
        }
        const HttpResponse response = HttpGet(request);
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
        }
        _connected.store(ProbeAnswerConnected(response));
        _checksDone.fetch_add(1);
        std::unique_lock lock(_mutex);
        _wake.wait_for(lock, interval, [this] { return _stopping || _refreshAsked; });
        if (_stopping) return;
    }
}

} // namespace platform
