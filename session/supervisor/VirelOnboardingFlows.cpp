#include "session/supervisor/VirelOnboardingFlows.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

std::shared_ptr<VirelOnboardingFlow>& Mobile() {
    static std::shared_ptr<VirelOnboardingFlow> flow;
    return flow;
}

std::shared_ptr<VirelOnboardingFlow>& Desktop() {
    static std::shared_ptr<VirelOnboardingFlow> flow;
    return flow;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    Mobile().reset();
    Desktop().reset();
});

}  // namespace

void VirelOnboardingFlows::InstallMobileFlow(std::shared_ptr<VirelOnboardingFlow> flow) { Mobile() = std::move(flow); }
void VirelOnboardingFlows::InstallDesktopFlow(std::shared_ptr<VirelOnboardingFlow> flow) {
    Desktop() = std::move(flow);
}

bool VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding() {
    return Mobile() && Mobile()->SuppressGlobalAppLoading();
}
bool VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding() {
    return Mobile() && Mobile()->SuppressSharedPostConnectDeviceSettings();
}
bool VirelOnboardingFlows::SuppressGlobalAppLoadingForDesktopOnboarding() {
    return Desktop() && Desktop()->SuppressGlobalAppLoading();
}
bool VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding() {
    return Desktop() && Desktop()->SuppressSharedPostConnectDeviceSettings();
}

}  // namespace virel::session
