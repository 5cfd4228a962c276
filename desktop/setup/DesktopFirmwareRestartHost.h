#pragma once
// The setup flow's side of the restart after an update: owns the shared restart verifier and
// answers what it asks (which page shows, the tuning, the link to scan with) by reading the flow,
// and sends each end of the wait back to the flow's pages.
#include <string>

#include "firmware/restart/FirmwareRestartVerifier.h"

namespace virel::desktop {

class DesktopSetupFlowController;

class DesktopFirmwareRestartHost final : private firmware::FirmwareRestartVerifier::Host {
public:
    explicit DesktopFirmwareRestartHost(DesktopSetupFlowController& flow);
    DesktopFirmwareRestartHost(const DesktopFirmwareRestartHost&) = delete;
    DesktopFirmwareRestartHost& operator=(const DesktopFirmwareRestartHost&) = delete;

    firmware::FirmwareRestartVerifier& Verifier() { return verifier_; }
    const firmware::FirmwareRestartVerifier& Verifier() const { return verifier_; }

private:
    static firmware::FirmwareRestartOptions Options();

    bool CanStartRestartRoutines() const override;
    bool IsOnUpdateCompletePage() const override;
    bool IsOnRestartingPage() const override;
    void ShowRestartingPage() override;
    void StopRestartingProgress() override;
    firmware::FirmwareRestartTuning RestartTuning() const override;
    std::string RestartSurface() const override;
    std::string SimulationRecordOwner() const override;
    Kyt::ConnectionManager* LinkForRestartScan() override;
    bool CanScanForRestart() override;
    void OnRestartScanStarting(Kyt::ConnectionManager& link) override;
    void ResetDeviceStatusForReconnect() override;
    void OnRestartReconnected() override;
    void OnRestartNotRequired() override;
    void OnRestartVerified(const std::string& version, bool simulated) override;
    void OnRestartVersionMismatch(const std::string& reason) override;
    void OnRestartTimedOut() override;
    void OnSimulatedRestartComplete() override;

    DesktopSetupFlowController& flow_;
    firmware::FirmwareRestartVerifier verifier_;
};

}  // namespace virel::desktop
