#pragma once
// After an image was transferred the device resets into it. The verifier remembers which device
// and version must come back, waits on the restart page for the reset's drop, scans for the same
// device, reconnects it and checks that it reports the installed version; it also replays the
// debug simulation of that restart. Both setup flows own one and are its Host: the host says which
// page is showing, moves pages and decides where each end of the wait leads.
#include <optional>
#include <string>
#include <string_view>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/firmware/VirelFirmwareRestartRecoverySession.h"

namespace virel::firmware {

// What the verifier knows between the reset's announcement and the end of the wait.
struct FirmwareRestartState {
    bool expected = false;            // a reset is expected and must be verified
    bool simulation = false;          // the completed install was the debug simulation
    bool disconnectObserved = false;  // the link dropped after the expectation began
    bool connectionObserved = false;  // and came back after that drop
    bool scanActive = false;          // a same-device scan is running
    bool scanDeferred = false;        // scanning is held back until a drop settles
    bool connectAttemptActive = false;
    double connectAttemptStartedAt = -1;
    std::string expectedDeviceId, expectedDeviceName, expectedVersion;
    session::VirelFirmwareRestartRecoverySession recovery;
};

// The host's tuning fields, read when a wait or an auto-advance begins.
struct FirmwareRestartTuning {
    float updateCompleteDisplaySeconds = 2;
    float minimumVisibleSeconds = 0.5f;
    float reconnectTimeoutSeconds = 75;
    float connectAttemptTimeoutSeconds = 12;
    float metadataTimeoutSeconds = 15;
};

struct FirmwareRestartOptions {
    std::string logPrefix;          // "[Owner] "
    std::string metadataHoldName;   // the critical-metadata phase held while the restart is expected
    std::string metadataSource;     // the source named to the metadata resolver
    std::string timeoutReturnPath;  // where the time-out log says the flow goes back to
    // The name a rediscovered device without one is matched by.
    std::string unnamedDeviceName;
    // A verified device keeps the expectation until the host hands it over, so a late connected
    // event is ignored and a drop before the hand-over starts the wait again.
    bool holdVerifiedDeviceUntilHandoff = false;
};

class FirmwareRestartVerifier {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool CanStartRestartRoutines() const = 0;
        virtual bool IsOnUpdateCompletePage() const = 0;
        virtual bool IsOnRestartingPage() const = 0;
        virtual void ShowRestartingPage() = 0;
        virtual void StopRestartingProgress() = 0;
        virtual FirmwareRestartTuning RestartTuning() const = 0;
        virtual std::string RestartSurface() const = 0;
        virtual std::string SimulationRecordOwner() const = 0;
        // The link to scan with, made ready when the host can.
        virtual Kyt::ConnectionManager* LinkForRestartScan() = 0;
        // False (having said why) when a scan cannot start now.
        virtual bool CanScanForRestart() { return true; }
        virtual void OnRestartScanStarting(Kyt::ConnectionManager&) {}
        virtual void ResetDeviceStatusForReconnect() = 0;
        virtual void OnRestartReconnected() {}
        // The ends of the wait; the expectation is already cleared (or held, see the options).
        virtual void OnRestartNotRequired() = 0;
        virtual void OnRestartVerified(const std::string& version, bool simulated) = 0;
        virtual void OnRestartVersionMismatch(const std::string& reason) = 0;
        virtual void OnRestartTimedOut() = 0;
        virtual void OnSimulatedRestartComplete() = 0;
    };

    FirmwareRestartVerifier(Host& host, engine::Component& owner, FirmwareRestartOptions options);

    const FirmwareRestartState& state() const { return state_; }
    bool expected() const { return state_.expected; }
    bool simulation() const { return state_.simulation; }
    bool waiting() const { return static_cast<bool>(routine_); }

    // The uploader announced the reset: remember the linked device and the version it must report.
    void NotifyExpected(std::string_view expectedVersion);
    void SetExpectedVersion(std::string_view version);
    void SetSimulation(bool simulation) { state_.simulation = simulation; }

    // From the completion page: after its display time, begin the (simulated) wait.
    void ScheduleAutoAdvance();
    void StopAutoAdvance();

    void BeginWait();
    void BeginSimulatedWait();
    // The debug simulation that really drops the link: capture the device while it is linked.
    void CaptureSimulatedExpectation();
    bool TryBeginSimulatedDisconnectWait();
    static bool UsesActualSimulatedDisconnect();

    void StartScan();
    void StopScan();
    bool IsExpectedDevice(const Kyt::CrossPlatformDevice& device) const;
    // True when the device was the expected one and a connect to it began.
    bool HandleDeviceFound(const Kyt::ConnectionManager::DevicePtr& device);
    // The link's events; false when no restart is expected.
    bool HandleConnected();
    bool HandleDisconnected();

    void Stop(bool clearExpectation, std::string_view reason);
    // Holds off other claims on the device's metadata while the restart is expected.
    void BeginMetadataHold();
    void EndMetadataHold() { metadataHold_.reset(); }

    // The routines behind the operations above, for the hosts' own routine entry points.
    engine::Routine WaitRoutine();
    engine::Routine AutoAdvanceRoutine(double delay, bool simulation);
    engine::Routine SimulatedDisconnectRoutine();
    engine::Routine SimulatedCycleRoutine();

private:
    void BeginRecord(std::string_view owner);
    void Complete(const std::string& version);
    void FailValidation(const std::string& actual);
    void TimeOut(const std::string& reason);
    void StartRoutine(engine::Coroutine& slot, engine::Routine routine);
    void StopRoutine(engine::Coroutine& slot);
    void Log(const std::string& message) const;
    void Warn(const std::string& message) const;

    Host& host_;
    engine::Component& owner_;
    FirmwareRestartOptions options_;
    FirmwareRestartState state_;
    std::optional<session::VirelDeviceBootstrapCoordinator::CriticalMetadataScope> metadataHold_;
    engine::Coroutine routine_, autoAdvanceRoutine_;
};

}  // namespace virel::firmware
