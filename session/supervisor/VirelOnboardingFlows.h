#pragma once
// What the onboarding flows (the mobile flow and the desktop setup flow, which live above the
// session) tell the session while they run. The session only reads these flags; a flow installs
// its own provider when it exists. With none installed every flag is false: no onboarding holds
// anything back.
#include <memory>

namespace virel::session {

class VirelOnboardingFlow {
public:
    virtual ~VirelOnboardingFlow() = default;

    // Hold back the app-wide loading overlay and cartridge refreshes during onboarding.
    virtual bool SuppressGlobalAppLoading() const = 0;
    // Hold back the post-connect device-settings sync.
    virtual bool SuppressSharedPostConnectDeviceSettings() const = 0;
};

class VirelOnboardingFlows {
public:
    VirelOnboardingFlows() = delete;

    // A null pointer uninstalls.
    static void InstallMobileFlow(std::shared_ptr<VirelOnboardingFlow> flow);
    static void InstallDesktopFlow(std::shared_ptr<VirelOnboardingFlow> flow);

    static bool SuppressGlobalAppLoadingForMobileOnboarding();
    static bool SuppressSharedPostConnectDeviceSettingsForMobileOnboarding();
    static bool SuppressGlobalAppLoadingForDesktopOnboarding();
    static bool SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding();
};

}  // namespace virel::session
