// Browser: opens a web address in the system's browser (or store), for the house banner and the privacy page.
//
// Only http and https addresses are opened; anything else (file:, javascript:, a bare path, an empty text) opens
// nothing and logs one warning naming the address's scheme. The desktop opener starts xdg-open with the address
// as its one argument, without a shell, and does not wait for it. Install a service with SetBrowser (the owner
// keeps it alive and clears it before it dies); with none installed Browser() is the desktop opener. Main thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

class BrowserService {
public:
    virtual ~BrowserService() = default;
    // Opens an address that OpenUrl has already checked.
    virtual void Open(const std::string& url) = 0;
};

BrowserService& Browser();
void SetBrowser(BrowserService* service);

// Opens the address through Browser() when it is http or https; false (with the warning) otherwise.
bool OpenUrl(const std::string& url);

// Remembers the addresses it was asked to open (tests).
class RecordingBrowser final : public BrowserService {
public:
    void Open(const std::string& url) override { _opened.push_back(url); }
    const std::vector<std::string>& Opened() const { return _opened; }

private:
    std::vector<std::string> _opened;
};

} // namespace platform
