#pragma once
// The post-connect side of the preference service's device settings: after every new connection
// session it waits until the connection is ready for it (the gate), reads the device's LED, sleep
// and channel settings back, adopts device values for preferences the user never chose, writes
// only what differs and reads back again. It also holds the readback cache of what the device last
// reported (the service's readback and channel state) and dispatches the settings replies. Owned
// by the service, whose routines it runs.
#include <string>

#include "link/protocol/Frame.h"
#include "platform/engine/Routine.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {

class VirelPreferencesService;

class VirelDeviceSettingsSync {
public:
    static constexpr float PostConnectCriticalMetadataTimeoutSeconds = 8;
    static constexpr double PostConnectDeviceSettingsBootstrapGraceSeconds = 0.75;
    static constexpr double PostConnectDeviceStatusInitDeferTimeoutSeconds = 45;
    static constexpr double DeviceSettingsInitialReadTimeoutSeconds = 8;
    static constexpr double DeviceSettingsPostWriteReadbackDelaySeconds = 1.5;

    explicit VirelDeviceSettingsSync(VirelPreferencesService& service) : service_(service) {}

    // Raises the service's DeviceSettingsChanged only when notify and something was known.
    void ClearDeviceSettingsCache(bool notify);
    void MarkDeviceSettingsCacheSynced(bool notify);
    bool HasAnyDeviceSettingsCache() const;

    // A new connection session, after the cache was cleared and the status model bound.
    void BeginPostConnectDeviceSettingsSync();
    // A disconnect: routines stopped, nothing deferred or settled for a connection.
    void EndConnection();
    // The reason, or "" when nothing defers.
    std::string ShouldDeferPostConnectDeviceSettingsSync();
    void DeferPostConnectDeviceSettingsSync(const std::string& reason);
    void RunPostConnectDeviceSettingsSync(const std::string& reason);
    void TryFlushDeferredPostConnectDeviceSettingsSync();
    void StartPostConnectCriticalMetadataResolve();

    void RequestDeviceSettingsFromConnectedDevice(bool forceChannelVolumeReadback);
    bool ApplyDesiredDeviceSettings(DeviceStatusLink* manager, bool sendIfConnected, bool compareAgainstObserved);
    bool HasCompleteDeviceSettingsReadback() const;
    std::string BuildDeviceSettingsReadbackSummary() const;
    void AdoptMissingPreferencesFromObservedDevice();

    void HandleDeviceSettingsResponse(const Kyt::Frame& packet);
    void HandleDeviceStatusInitComplete(bool success);
    void HandleCriticalMetadataPhaseEnded(const std::string& source);

    void StopDeviceSettingsReadbackRoutine();
    void StopPostConnectCriticalMetadataRoutine();

private:
    bool IsCriticalMetadataMissing() const;
    bool IsDeviceStatusInitStillLoading();
    engine::Routine DeviceSettingsReadbackRoutine();
    engine::Routine PostConnectCriticalMetadataRoutine();

    VirelPreferencesService& service_;

    bool deferred_ = false;
    std::string deferReason_;
    double earliestRealtime_ = -1;
    bool criticalMetadataSettled_ = false;
    bool statusInitSettled_ = false;
    bool statusInitTimeoutLogged_ = false;
    double statusInitDeadlineRealtime_ = -1;

    engine::Coroutine deviceSettingsReadbackRoutine_;
    engine::Coroutine postConnectCriticalMetadataRoutine_;
};

}  // namespace virel::session
