/*
 * Keeps a pointer to the installed attribution service and hands out an object that ignores its
 * calls while the pointer is null, so callers can send without a null test.
 */
#include "platform/services/attribution.h"

namespace platform {
namespace {

class DroppingAttribution final : public AttributionService {
public:
    void Start() override {}
    void SendEvent(const std::string&, const AttributionValues&) override {}
    void SendEvent(const std::string&) override {}
};

DroppingAttribution g_dropping;
AttributionService* g_attribution = nullptr;

} // namespace

AttributionService& Attribution() { return g_attribution ? *g_attribution : g_dropping; }

void SetAttribution(AttributionService* service) { g_attribution = service; }

} // namespace platform
