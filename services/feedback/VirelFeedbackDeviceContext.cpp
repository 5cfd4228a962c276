#include "services/feedback/VirelFeedbackDeviceContext.h"

#include "platform/engine/StaticReset.h"

namespace virel::services {
namespace {

std::shared_ptr<VirelFeedbackDeviceContext>& Installed() {
    static std::shared_ptr<VirelFeedbackDeviceContext> context;
    return context;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Installed().reset(); });

}  // namespace

void VirelFeedbackDeviceContext::Install(std::shared_ptr<VirelFeedbackDeviceContext> context) {
    Installed() = std::move(context);
}

VirelFeedbackDeviceContext* VirelFeedbackDeviceContext::Current() { return Installed().get(); }

}  // namespace virel::services
