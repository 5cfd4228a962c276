#pragma once
// The app's model of the connected device: identity, battery, the inserted cartridge and one
// record per scent channel. It belongs to one connection session of the link; a new session throws
// away everything known about the previous device. Its start-up sequence is a paced list of
// requests through the request queue closed by an end-of-batch marker of its own; replies fill the
// fields whoever asked for them. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/engine/WallClock.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {

struct TubeData {
    std::string name;  // "" when not learned
    int tube = 0;
    int burstCount = 0;  // 24-bit
    bool isLow = false;
    int sMaxT = 0;
    int tMaxT = 0;
    int frequency = 0;
    engine::Color color{0, 0, 0, 0};  // alpha 0 = not learned
};

class DeviceStatus final : public engine::Component {
    VIREL_COMPONENT("Virel.DeviceStatus")
public:
    enum class FirstUseDateWriteOrigin { None = 0, AppInitialization = 1, Temporary2026Correction = 2 };

    static constexpr float MAX_BURST_COUNT = 40000.0f;
    static constexpr int MAX_DEVICE_NAME_LENGTH = 6;
    static constexpr int BURST_COUNT_WARNING = 80000;
    static constexpr float BATTERY_LEVEL_WARNING = 0.25f;
    static constexpr double MESSAGE_DELAY = 0.04;
    static constexpr int NUM_TUBES = 16;
    static constexpr std::string_view ERROR_MSG = "ERROR";
    static constexpr std::string_view InitBlockerToken = "device_status_init";
    static constexpr std::string_view InitBlockerText = "Loading Data";
    static constexpr float InitBlockerTimeoutSeconds = 45;
    static constexpr double FirstUseReadbackDelaySeconds = 0.25;
    static constexpr double FirstUseReadbackTimeoutSeconds = 10;

    static DeviceStatus* instance();

    // --- Fields read by the rest of the app ---
    bool isFirmwareUpdating = false;
    bool internalApp = true;
    // Tint of the internal-only entries of the older screens.
    engine::Color pinkInternalColor{1, 0.41f, 0.71f, 1};
    // Off by default so that a connection does not change the device's mode by itself.
    bool sendAppTypeOnInit = false;
    bool initDataLoaded = false;
    std::optional<std::vector<TubeData>> tubeData;  // sized when the sequence reaches its requests
    std::vector<TubeData> channelData;              // grown up to the highest channel seen
    std::string scentPackName;
    float batteryLevel = 0;
    bool batteryLevelKnown = false;
    std::string cartridgeSerial;
    std::string cartridgeFillDate;
    std::string cartridgeFirstUseDate;
    std::string deviceSerial;
    std::string deviceName;
    std::string deviceVersion;
    std::string firmwareVersion;
    bool isWarning = false;
    bool burstCountGood = true;
    bool batteryLevelGood = true;
    bool scentPackNameGood = true;
    engine::Ref<engine::GameObject> warningsOverlay;
    engine::Ref<engine::GameObject> warningIcon;
    std::string gameScentPackName = "Miniscapes_01";

    // --- Scene settings ---
    bool useLearnedCartridgeCache = true;
    float cachedDynamicDataFreshnessSeconds = 300;
    float cartridgeIdentityWaitTimeoutSeconds = 1.25f;
    // The bounded one-off rewrite of first-use dates of cartridges filled and first used inside
    // the 2026 window; on unless the scene turns it off.
    bool applyTemporary2026FirstUseCorrection = true;

    bool CartridgeFillDateVerified() const { return cartridgeFillDateVerified_; }
    bool CartridgeFirstUseDateVerified() const { return cartridgeFirstUseDateVerified_; }

    // --- Static state ---
    static int ActiveChannelCount();
    static std::string ActiveDeviceModel();

    static inline engine::Callback<DeviceStatus, bool> OnInitComplete;
    static inline engine::Callback<DeviceStatus, float> OnBatteryLevelChanged;
    static inline engine::Callback<DeviceStatus, const std::string&> OnDeviceNameChanged;
    static inline engine::Callback<DeviceStatus, const std::string&> OnDeviceSerialObserved;
    static inline engine::Callback<DeviceStatus, const std::string&> OnCartridgeSerialObserved;
    static inline engine::Callback<DeviceStatus, const std::string&, int, int> OnCartridgeBurstCountObserved;
    static inline engine::Callback<DeviceStatus, int, engine::Color> OnChannelColorChanged;

    // --- Session ---
    // No link given: the installed one.
    bool BeginConnectionSession(DeviceStatusLink* manager = nullptr);
    bool IsBoundToCurrentConnectionSession() const;
    std::uint32_t BoundConnectionSessionId() const { return boundConnectionSessionId_; }
    bool IsInitializationInProgressForCurrentConnection() const;
    bool EnsureInitializedForCurrentConnection(bool showLoadingBlocker);
    void Init();
    void InitForOnboarding(bool showLoadingBlocker);
    void InvalidateConnectionSession();
    void ClearAllData(bool preserveIdentityMetadata);
    void ClearCurrentCartridgeData();

    // --- Battery ---
    void SetBatteryLevel01(float level);
    void SetBatteryPercent(int percent);
    void SetBatteryLevel(int level);
    void GetBatteryLevel();

    // --- Replies and the cartridge (DeviceStatusReplies.cpp) ---
    void OnHandleResponse(const Kyt::Frame& packet);
    void SetChannelColor(int channel, engine::Color color);
    bool TryApplyLearnedCartridgeCache(bool includeBurstCounts);
    void ApplyCachedCartridgeDates(std::string_view cachedFillDate, std::string_view cachedFirstUseDate);
    bool HasCachedChannelLayout() const;
    bool HasFreshCachedBurstCounts() const;
    bool TryGetVerifiedCartridgeBestByDate(engine::DateTime& bestByDate) const;
    void SetCartridgeFirstUseDate();
    void CancelPendingFirstUseDateReadback();

    // --- Requests and manufacturing (DeviceStatusOperations.cpp) ---
    void GetFirmwareVersion();
    void GetDeviceName();
    void GetDeviceSerial();
    void GetDeviceVersion();
    void GetDeviceState();
    void GetDeviceUpdate();
    void GetBurstCount(int tube);
    void GetSMaxT(int tube);
    void GetChannelColor(int tube);
    void GetChannelData(int tube);
    void GetCartridgeFillDate();
    void GetCartridgeSerial();
    void GetCartridgeName();
    void GetScentPackName();
    void GetTMaxT(int tube);
    void GetFreq(int tube);
    void GetCartridgeFirstUseDate();
    void SetSMaxT(int tube, int value);
    void SetBurstCount(int tube, int bursts);
    void SetFreq(int tube, int value);
    void SetTMaxT(int tube, int value);
    void SetDeviceName(std::string_view name);
    void SetDeviceVersion(std::string_view text);
    void SetCartridgeFillDate(std::string_view text);
    void SetCartridgeSerial(std::string_view text);
    void SetDeviceSerial(std::string_view text);
    void SaveLocalBurstCount(int tube, int bursts);
    void SaveLocalSMaxT(int tube, int value);
    void SaveLocalTMaxT(int tube, int value);
    void SaveLocalFreq(int tube, int value);
    void SaveLocalDeviceSerial(std::string_view text) { deviceSerial = std::string(text); }
    void SaveLocalCartridgeSerial(std::string_view text) { cartridgeSerial = std::string(text); }
    void SaveLocalCartridgeFillDate(std::string_view text) { cartridgeFillDate = std::string(text); }
    void SaveLocalDeviceVersion(std::string_view text) { deviceVersion = std::string(text); }
    void SaveLocalFirmwareVersion(std::string_view text) { firmwareVersion = std::string(text); }
    void SetScentPackName(std::string_view text) { scentPackName = std::string(text); }
    void SetTubeName(int tube, std::string_view name);

    // --- Older screens ---
    void InitWarnings();
    void HideWarnings();
    void FadeAwayConnected();

    // Neither blank nor "ERROR" (ignoring case).
    static bool IsValidValue(std::string_view value);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    DeviceStatusLink* BoundLink() const;
    void BindTo(DeviceStatusLink* link);
    void StopInitRoutine();
    // The shared start of Init and InitForOnboarding; onboarding hides the init UI and keeps the identity metadata.
    void BeginInit(bool onboarding);
    void StartInitRoutine();
    void ShowInitBlocker();
    void ShowStatusText(std::string_view text) const;
    engine::Routine InitRoutine();
    engine::Routine RunFastInitRequests();
    engine::Routine RunLegacyInitRequests();
    engine::Routine RequestMissingIdentity();
    engine::Routine Delay(double seconds);
    void AddEndMarker();
    void OnEndMarkerReached(const Kyt::Frame& marker);
    void OnQueueTimeOut();
    void FinishRefresh();
    void FinishRefreshError();
    engine::Routine FadeAwayRefreshLater();
    engine::Routine FadeConnectedRoutine();
    void ResetConnect();
    void ApplyLinkBatteryPercent(DeviceStatusLink* link);
    void EnsureBatteryTelemetry();
    void DropBatteryTelemetry();
    bool IsTubeIndexInArray(int tube) const;
    TubeData& ChannelRecord(int channel);

    // Replies and the first-use date.
    void HandleBurstCount(const Kyt::Frame& packet);
    void HandleScentName(const Kyt::Frame& packet, int length);
    void HandleColor(const Kyt::Frame& packet);
    void HandleFillDate(const std::string& text);
    void HandleCartridgeSerial(const std::string& text);
    void HandleScentPackName(const std::string& text);
    void HandleFirstUseDate(const std::string& text);
    void ResetFirstUseBookkeeping();
    std::string CurrentCartridgeKey() const;
    bool IsFirstUseWritePermitted() const;
    bool IsFirstUseWritePendingForCurrentCartridge() const;
    void RekeyPendingFirstUseWrite();
    bool TryBeginFirstUseDateWrite(std::string& provisional, FirstUseDateWriteOrigin origin);
    engine::Routine FirstUseReadbackRoutine(std::string expectedDate);
    bool TryBeginTemporary2026FirstUseDateCorrection();
    void ClearPendingFirstUseWrite();

    bool cartridgeFillDateVerified_ = false;
    bool cartridgeFirstUseDateVerified_ = false;

    engine::Coroutine initRoutine_;
    bool suppressInitUI_ = false;
    bool initInProgress_ = false;
    DeviceStatusLink* boundConnectionManager_ = nullptr;
    std::uint32_t boundConnectionSessionId_ = 0;
    bool cartridgeSerialResponseReceived_ = false;
    bool scentPackNameResponseReceived_ = false;
    DeviceStatusLink* batteryTelemetryConnection_ = nullptr;
    engine::ListenerId batteryTelemetryListener_ = 0;
    bool awaitingBleBatteryPollResponse_ = false;
    bool queueListenersAdded_ = false;
    bool isInstance_ = false;
    // The marker this model queued last; other components' markers never complete the sequence.
    Kyt::Frame endMarker_;

    std::string pendingFirstUseDateWriteCartridgeKey_;
    std::string pendingFirstUseDateWriteDate_;
    engine::Coroutine firstUseDateReadbackRoutine_;
    bool preexistingFirstUseDiagnosticRecorded_ = false;
    bool firstUseWriteAttemptedForCurrentCartridge_ = false;
    bool cachedFirstUseDiagnosticRecorded_ = false;
    bool blankFirstUseDiagnosticRecorded_ = false;
    bool verifiedFirstUseDiagnosticRecorded_ = false;
    int firstUseWriteAttemptCount_ = 0;
    FirstUseDateWriteOrigin firstUseDateWriteOriginForCurrentCartridge_ = FirstUseDateWriteOrigin::None;
    bool temporary2026CorrectionAttemptedForCurrentCartridge_ = false;
};

}  // namespace virel::session
