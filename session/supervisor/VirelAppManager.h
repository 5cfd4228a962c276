#pragma once
// The session supervisor: watches the device link and turns what it sees into session decisions.
// On a connection it starts the device status model for that connection; it tracks whether a
// cartridge is inserted from the device's error status, the link's readiness and the cartridge
// identity the model learns; and when the cartridge view must be rebuilt it clears the model's
// cartridge data, shows the loading overlay while the cartridge loads and raises
// CartridgeRefreshEvent. While the critical-metadata phase or an onboarding flow runs, refreshes
// wait and run afterwards. A scene component with one instance; main thread only.
#include <set>
#include <string>
#include <string_view>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::session {

class VirelAppManager final : public engine::Component {
    VIREL_COMPONENT("Virel.VirelAppManager")
public:
    static constexpr std::string_view CartridgeLoadingBlockerToken = "virel_app_cartridge_load";
    static constexpr float CartridgeLoadingTimeoutSeconds = 45;
    static constexpr double DeferredCartridgeRefreshPostMetadataDelaySeconds = 0.75;
    static constexpr std::uint8_t NO_CARTRIDGE_ERROR_CODE = 1;
    static constexpr std::string_view FirmwareMissingCartridgePackName = "DEFAULT";
    static constexpr std::string_view FirmwareMissingCartridgeSerial = "12345678";

    static VirelAppManager* Instance();
    // Raised when an instance registers and when the registered one goes (with nullptr), so holders
    // of its events re-subscribe then rather than polling Instance() every frame.
    static inline engine::Callback<VirelAppManager, VirelAppManager*> InstanceChanged;

    engine::Event<> CartridgeRefreshEvent;

    // Undetermined (false, true), inserted (true, true) or missing (true, false).
    bool HasKnownCartridgePresence() const { return hasKnownCartridgePresence_; }
    bool HasCartridgeInserted() const { return hasCartridgeInserted_; }

    // Whether a refresh was announced since the last call; clears it.
    bool ConsumePendingCartridgeRefresh();
    // The status model reports each cartridge serial and scent pack name reply with both values.
    void ObserveCartridgeIdentity(std::string_view scentPackName, std::string_view cartridgeSerial);
    void TriggerCartridgeRefresh(std::string_view logMessage, bool allowLoadedDataShortcut,
                                 bool suppressRefreshEventWhenLoaded);

    // Link and phase handlers.
    void UpdateErrors(const Kyt::Bytes& data);
    void HandleBleConnected();
    void HandleBleDisconnected();
    void HandleDeviceReadyStateChanged(bool isReady);
    void HandleScentNameReceived(const std::string& scentName, int channelIndex);
    void HandleCriticalMetadataPhaseEnded(const std::string& source);

    static bool ShouldDeferCartridgeRefreshForBootstrap();
    // "none" when nothing defers.
    static std::string ResolveCartridgeRefreshDeferReason();
    static bool IsKnownCartridgeMissing();
    static bool CanRequestCartridgeIdentity();
    static bool HasLoadedCartridgeIdentityData();
    static bool IsValidLoadedValue(std::string_view value);
    static bool IsConnectedDeviceInitStillLoading();
    static bool IsConnectedDeviceCriticalMetadataMissing();
    static bool IsConnectedDeviceCriticalMetadataMissingBeforeGateFinished();
    static bool IsFirmwareMissingCartridgePackName(std::string_view value);
    static bool IsFirmwareMissingCartridgeSerial(std::string_view value);
    static bool IsFirmwareMissingCartridgePlaceholder(std::string_view scentPackName, std::string_view cartridgeSerial);
    static bool ContainsByte(const Kyt::Bytes& bytes, std::uint8_t value);

    bool ShouldRefreshFromReadyFallback() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BindConnectionManager();
    void UnbindConnectionManager();
    void PollConnectionManager();
    void ResetCartridgePresenceState();
    void TryFlushDeferredCartridgeRefresh();
    void BeginCartridgeLoading();
    void EndCartridgeLoading(bool hideBlocker);
    void CheckCartridgeLoading();
    void StopIdentityRequestRoutine();
    engine::Routine CartridgeIdentityRequestRoutine();
    void SetPresence(bool known, bool inserted);

    engine::Ref<Kyt::ConnectionManager> boundConnectionManager_;
    engine::ListenerId errorListener_ = 0, connectedListener_ = 0, disconnectedListener_ = 0, readyListener_ = 0;
    engine::ListenerId phaseEndedListener_ = 0, scentNameListener_ = 0;

    bool hasKnownCartridgePresence_ = false;
    bool hasCartridgeInserted_ = true;
    Kyt::Bytes lastErrorData_, errorData_;
    int observedErrorStatusVersion_ = -1;
    bool hasObservedConnectionState_ = false, lastObservedConnectionState_ = false;
    bool hasObservedDeviceReadyState_ = false, lastObservedDeviceReadyState_ = true;
    bool hasObservedCartridgeStatus_ = false;
    bool allowReadyStateCartridgeRefresh_ = true;
    bool firmwareMissingCartridgePlaceholderObserved_ = false;
    bool pendingCartridgeRefresh_ = false;

    bool deferredCartridgeRefreshPending_ = false;
    double deferredCartridgeRefreshEarliestRealtime_ = -1;
    std::string deferredCartridgeRefreshLogMessage_;
    bool deferredCartridgeRefreshCanUseLoadedData_ = false;
    bool deferredCartridgeRefreshSuppressEventWhenLoaded_ = false;
    bool flushingDeferredCartridgeRefresh_ = false;
    bool criticalMetadataGateCompletedForCurrentConnection_ = false;

    bool cartridgeLoadingInProgress_ = false;
    std::set<int> cartridgeLoadingScentResponses_;
    engine::Coroutine cartridgeIdentityRequestRoutine_;
};

}  // namespace virel::session
