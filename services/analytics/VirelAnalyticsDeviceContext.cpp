/*
 * Holds the one installed context for the whole program. Current hands out a raw pointer without
 * ownership, so callers should fetch it anew rather than keep it across an Install or a static
 * reset.
 */
#include "services/analytics/VirelAnalyticsDeviceContext.h"

#include "platform/engine/StaticReset.h"

namespace virel::services {
namespace {

std::shared_ptr<VirelAnalyticsDeviceContext>& Installed() {
    static std::shared_ptr<VirelAnalyticsDeviceContext> context;
    return context;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void VirelAnalyticsDeviceContext::Install(std::shared_ptr<VirelAnalyticsDeviceContext> context) {
    Installed() = std::move(context);
}

VirelAnalyticsDeviceContext* VirelAnalyticsDeviceContext::Current() { return Installed().get(); }

}  // namespace virel::services
