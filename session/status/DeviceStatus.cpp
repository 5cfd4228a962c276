/*
 * Keeps the data of one device for one connection session at a time. BeginConnectionSession binds
 * the model to a link and its session id and clears what an earlier session left. BeginInit then
 * starts InitRoutine, which sends the requests a short delay apart and queues an end marker, while
 * replies come in through the queue listeners added in Awake. The marker leads to FinishRefresh, a
 * queue timeout or a failed start to FinishRefreshError, and both raise OnInitComplete. Battery
 * readings also come from a listener on the installed link, which Update moves when the link
 * changes.
 */
#include "session/status/DeviceStatus.h"

#include <algorithm>

#include "link/helper/GradientColor.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/cache/CartridgeDataCache.h"
#include "session/legacy/OlderScreenHooks.h"
#include "platform/ui/rect/Canvas.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/ConnectionManagerStatusLink.h"

namespace virel::session {
namespace {
using engine::Debug;
using Kyt::API::MessageTypes;
using Kyt::API::ToInt;
using State = DeviceStatusLink::DeviceState;

constexpr double kModelReadWaitSeconds = 6;
constexpr double kCompletionDelaySeconds = 0.12;
constexpr double kFadeAwayRefreshDelaySeconds = 0.5;
constexpr double kConnectedFadeSeconds = 0.25;

// After a failed start-up the text fields hold ERROR_MSG. Counting that as missing makes
// RequestMissingIdentity ask again, even where an onboarding start kept the fields.
bool IsMissing(std::string_view value) {
    return value.empty() || engine::text::EqualsIgnoreCase(value, DeviceStatus::ERROR_MSG);
}

using virel::engine::text::IsBlank;

// The events are static and outlive the instance, so their listeners have to be dropped at a
// static reset.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    DeviceStatus::OnInitComplete.RemoveAll();
    DeviceStatus::OnBatteryLevelChanged.RemoveAll();
    DeviceStatus::OnDeviceNameChanged.RemoveAll();
    DeviceStatus::OnDeviceSerialObserved.RemoveAll();
    DeviceStatus::OnCartridgeSerialObserved.RemoveAll();
    DeviceStatus::OnCartridgeBurstCountObserved.RemoveAll();
    DeviceStatus::OnChannelColorChanged.RemoveAll();
});

}  // namespace

DeviceStatus* DeviceStatus::instance() { return engine::SingleInstance<DeviceStatus>::Instance(); }

bool DeviceStatus::IsValidValue(std::string_view value) {
    return !IsBlank(value) && !engine::text::EqualsIgnoreCase(engine::text::Trim(value), ERROR_MSG);
}

// Without a connected link the count falls back to NUM_TUBES, so callers that loop over channels
// still get a number.
int DeviceStatus::ActiveChannelCount() {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    return link && link->IsConnected() ? link->ActiveScentChannelCount() : NUM_TUBES;
}

std::string DeviceStatus::ActiveDeviceModel() {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    return link && link->IsConnected() ? link->ConnectedDeviceModel() : std::string();
}

// --- Lifecycle ---

void DeviceStatus::Awake() {
    DeviceStatus* current = instance();
    // A duplicate leaves before isInstance_ is set. OnEnable, Start, Update and OnDestroy test
    // that flag, so it neither subscribes to the battery nor releases the claim of the first
    // instance.
    if (current && current != this) {
        Debug::LogWarning(
            "[DeviceStatus] Duplicate instance detected. Destroying duplicate component to preserve cached device "
            "state.");
        engine::Destroy(this);
        return;
    }
    engine::SingleInstance<DeviceStatus>::Claim(this);
    isInstance_ = true;
    Kyt::GradientColor::Init();
    // Must come before the first battery subscription, which looks for the link in
    // DeviceStatusLink::Current().
    ConnectionManagerStatusLink::EnsureInstalled();
    // Here rather than in Start, so that views waking in the same scene (which listen from their
    // OnEnable) see each reply only after the model applied it.
    if (!queueListenersAdded_) {
        // With the listeners added twice, each reply would be handled twice.
        queueListenersAdded_ = true;
        Kyt::MessageQueueManager::OnTimeOut.Add(*this, [this] { OnQueueTimeOut(); });
        Kyt::MessageQueueManager::OnEndMarkerReached.Add(*this,
                                                         [this](const Kyt::Frame& f) { OnEndMarkerReached(f); });
        Kyt::MessageQueueManager::OnHandleResponse.Add(*this, [this](const Kyt::Frame& f) { OnHandleResponse(f); });
    }
}

// OnDisable drops the battery subscription, so enabling restores it. The repeated call in Start
// does nothing when the link is already subscribed.
void DeviceStatus::OnEnable() {
    if (isInstance_) EnsureBatteryTelemetry();
}

void DeviceStatus::Start() {
    if (!isInstance_) return;
    EnsureBatteryTelemetry();
}

void DeviceStatus::Update() {
    if (!isInstance_) return;
    // A link created after the model woke, or one that replaced another.
    ConnectionManagerStatusLink::EnsureInstalled();
    DeviceStatusLink* link = DeviceStatusLink::Current();
    if (!batteryTelemetryConnection_ || batteryTelemetryConnection_ != link) EnsureBatteryTelemetry();
}

void DeviceStatus::OnDisable() { DropBatteryTelemetry(); }

void DeviceStatus::OnDestroy() {
    if (!isInstance_) return;
    CancelPendingFirstUseDateReadback();
    DropBatteryTelemetry();
    engine::SingleInstance<DeviceStatus>::Release(this);
}

// --- Session ---

DeviceStatusLink* DeviceStatus::BoundLink() const {
    // The stored pointer is compared but not dereferenced, so a replaced link simply gives null.
    // The session id is not looked at here; IsBoundToCurrentConnectionSession does that.
    DeviceStatusLink* link = DeviceStatusLink::Current();
    return link && link == boundConnectionManager_ ? link : nullptr;
}

// Link and id must both match: the same link under a new session id no longer counts as bound. Id
// 0 stands for no session.
bool DeviceStatus::IsBoundToCurrentConnectionSession() const {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    return link && link->IsConnected() && link->ConnectionSessionId() != 0 && link == boundConnectionManager_ &&
           link->ConnectionSessionId() == boundConnectionSessionId_;
}

bool DeviceStatus::IsInitializationInProgressForCurrentConnection() const {
    return initInProgress_ && IsBoundToCurrentConnectionSession();
}

// Can be called repeatedly: within one session it returns true and leaves the data alone, and a
// different link or id goes on to BindTo, which clears it. False means there is no usable session,
// and the present binding stays as it was.
bool DeviceStatus::BeginConnectionSession(DeviceStatusLink* manager) {
    DeviceStatusLink* link = manager ? manager : DeviceStatusLink::Current();
    if (!link || !link->IsConnected() || link->ConnectionSessionId() == 0) return false;
    if (link == boundConnectionManager_ && link->ConnectionSessionId() == boundConnectionSessionId_) return true;
    BindTo(link);
    return true;
}

void DeviceStatus::BindTo(DeviceStatusLink* link) {
    // Stopped before the binding changes, or the old sequence would go on sending its requests
    // under the new session.
    StopInitRoutine();
    initInProgress_ = false;
    boundConnectionManager_ = link;
    boundConnectionSessionId_ = link->ConnectionSessionId();
    ClearAllData(false);
    // Has to follow ClearAllData, which would wipe the percent again.
    ApplyLinkBatteryPercent(link);
    Debug::Log("[DeviceStatus] Bound fresh device state to connection session " +
               std::to_string(boundConnectionSessionId_) + ". deviceId='" + engine::LogSafe(link->GetActiveDeviceId()) +
               "'.");
}

// Starts the sequence unless the data is loaded or a sequence is already running for this session.
// True means loaded or under way, not necessarily complete; callers wait for OnInitComplete.
bool DeviceStatus::EnsureInitializedForCurrentConnection(bool showLoadingBlocker) {
    if (!BeginConnectionSession()) return false;
    if (initDataLoaded) return true;
    if (!initInProgress_) {
        if (showLoadingBlocker)
            Init();
        else
            InitForOnboarding(false);
        // The start can fail within the call, and FinishRefreshError has then already lowered
        // initInProgress_, so the result is false.
        return initInProgress_ || initDataLoaded;
    }
    // A quiet sequence is running and this caller wants the blocker: the same sequence carries on
    // with its display switched on, without a restart.
    if (showLoadingBlocker && suppressInitUI_) {
        suppressInitUI_ = false;
        ShowInitBlocker();
    }
    return true;
}

void DeviceStatus::ShowInitBlocker() {
    AppLoadingBlocker::Show(InitBlockerToken, InitBlockerText, InitBlockerTimeoutSeconds);
}

void DeviceStatus::Init() {
    ShowInitBlocker();
    BeginInit(false);
}

void DeviceStatus::InitForOnboarding(bool showLoadingBlocker) {
    if (showLoadingBlocker) ShowInitBlocker();
    BeginInit(true);
}

void DeviceStatus::BeginInit(bool onboarding) {
    // Set first, because the clearing that BeginConnectionSession and ClearAllData do already
    // consults it before touching the older screens.
    suppressInitUI_ = onboarding;
    if (!BeginConnectionSession()) {
        // FinishRefreshError returns at once when no sequence is in progress. Raising the flag
        // lets it hide the blocker and tell the listeners about the failure.
        initInProgress_ = true;
        FinishRefreshError();
        return;
    }
    // An onboarding start on a session that is already bound keeps the serial, name and versions,
    // so that RequestMissingIdentity can skip what is known. If the call above has just bound a
    // new session, these are empty anyway.
    ClearAllData(onboarding);
    // A value that is never judged must not cause a warning, so all three start as good;
    // FinishRefresh sets isWarning if one has turned false by then.
    burstCountGood = batteryLevelGood = scentPackNameGood = true;
    StartInitRoutine();
}

void DeviceStatus::StartInitRoutine() {
    StopInitRoutine();
    initInProgress_ = true;
    const engine::Coroutine routine = StartCoroutine(InitRoutine());
    // The routine may already have ended (an unexpected transport state fails at once).
    if (initInProgress_) initRoutine_ = routine;
    // Without a routine no end marker would ever be queued, so the failure is reported here.
    if (!routine && initInProgress_) FinishRefreshError();
}

void DeviceStatus::StopInitRoutine() {
    if (!initRoutine_) return;
    const engine::Coroutine routine = initRoutine_;
    initRoutine_ = {};
    StopCoroutine(routine);
}

// Ends a running sequence without raising OnInitComplete. With the stored link null, BoundLink
// gives null and the session tests fail until the next BeginConnectionSession.
void DeviceStatus::InvalidateConnectionSession() {
    StopInitRoutine();
    initInProgress_ = false;
    boundConnectionManager_ = nullptr;
    boundConnectionSessionId_ = 0;
    ClearAllData(false);
}

void DeviceStatus::ClearAllData(bool preserveIdentityMetadata) {
    ClearCurrentCartridgeData();
    batteryLevel = 0;
    batteryLevelKnown = false;
    // If this stayed set, GetBatteryLevel would hold back its next BLE request for the sake of a
    // reply that belonged to the earlier data.
    awaitingBleBatteryPollResponse_ = false;
    if (!preserveIdentityMetadata) {
        deviceSerial.clear();
        deviceName.clear();
        deviceVersion.clear();
        firmwareVersion.clear();
    }
    initDataLoaded = false;
    if (!suppressInitUI_)
        if (OlderScreenHooks* screens = OlderScreenHooks::Current()) screens->ClearDeviceStatus();
}

void DeviceStatus::ClearCurrentCartridgeData() {
    CancelPendingFirstUseDateReadback();
    scentPackName.clear();
    cartridgeSerial.clear();
    cartridgeFillDate.clear();
    cartridgeFirstUseDate.clear();
    cartridgeFillDateVerified_ = false;
    cartridgeFirstUseDateVerified_ = false;
    // RunFastInitRequests waits for this flag and the next. Left over from an earlier cartridge,
    // they would end that wait before the new replies arrive.
    cartridgeSerialResponseReceived_ = false;
    scentPackNameResponseReceived_ = false;
    ResetFirstUseBookkeeping();
    channelData.clear();
    // Resets the entries but keeps their number; InitRoutine sizes the vector anew for the
    // connected device.
    if (tubeData) std::fill(tubeData->begin(), tubeData->end(), TubeData{});
}

// --- The start-up sequence ---

void DeviceStatus::ShowStatusText(std::string_view text) const {
    if (suppressInitUI_) return;
    if (OlderScreenHooks* screens = OlderScreenHooks::Current()) screens->UpdateBusyText(text);
}

engine::Routine DeviceStatus::Delay(double seconds) { co_await engine::WaitForSeconds{seconds}; }

// Over BLE a pending model read gets up to 6 seconds before the channel count is taken for
// tubeData and the request loops; a serial link goes straight on. Running out of that time is not
// a failure: the sequence continues with whatever count the link then reports.
engine::Routine DeviceStatus::InitRoutine() {
    DeviceStatusLink* link = BoundLink();
    const State state = link ? link->GetDeviceState() : State::NO_STATE;
    if (state == State::BLE_STATE) {
        co_await engine::NextFrame{};
        const double deadline = engine::Time::UnscaledNow() + kModelReadWaitSeconds;
        // The session test must stay first: it guarantees that BoundLink() is not null when the
        // next operand dereferences it.
        while (IsBoundToCurrentConnectionSession() && BoundLink()->IsConnectedDeviceModelReadPending() &&
               engine::Time::UnscaledNow() + engine::kTimeEpsilon < deadline)
            co_await engine::NextFrame{};
        // Unbound meanwhile: the next binding stops this sequence.
        if (!IsBoundToCurrentConnectionSession()) co_return;
    } else if (state != State::SERIAL_STATE) {
        // A sequence that cannot run must still end, so that its listeners hear the failure.
        Debug::LogWarning("[DeviceStatus] Start-up sequence cannot run in this transport state. device_state=" +
                          std::to_string(static_cast<int>(state)) + ".");
        FinishRefreshError();
        co_return;
    }
    // Asks for the link again instead of using the one from the start, since frames may have
    // passed in the wait above.
    if (BoundLink() && BoundLink()->GetDeviceState() == State::SERIAL_STATE) {
        ShowStatusText("Setting Device State");
        const std::uint8_t value = BoundLink()->GetDeviceSetStateValue(State::SERIAL_STATE);
        BoundLink()->SendData(ToInt(MessageTypes::DEVICE_SET_STATE), -1, std::span<const std::uint8_t>(&value, 1));
        co_await Delay(MESSAGE_DELAY);
    }
    // The lower bound keeps a negative count from becoming a huge size_t.
    tubeData = std::vector<TubeData>(static_cast<size_t>(std::max(0, ActiveChannelCount())));

    const OlderScreenHooks* screens = OlderScreenHooks::Current();
    // The legacy path needs an older screen that shows its busy overlay, and is still passed over
    // when a quiet start may use the learned cache.
    const bool fast = (useLearnedCartridgeCache && suppressInitUI_) || !screens || !screens->BusyOverlayShown();
    if (fast)
        co_await RunFastInitRequests();
    else
        co_await RunLegacyInitRequests();

    // The app-type command waits for the device-settings messages.
    ShowStatusText("Completing Initialization...");
    co_await Delay(kCompletionDelaySeconds);
    // The coroutine ends here but the sequence does not: initInProgress_ stays true until the
    // marker comes back in OnEndMarkerReached or the queue times out.
    AddEndMarker();
}

// Asks for the cartridge's identity first, because a known cartridge can save the requests per
// channel. With 16 channels, an unknown layout costs 16 GetChannelData calls, a cached layout with
// stale burst counts 16 GetBurstCount calls, and one with fresh counts none.
engine::Routine DeviceStatus::RunFastInitRequests() {
    const int n = ActiveChannelCount();
    ShowStatusText("Identify Cartridge");
    GetScentPackName();
    co_await Delay(MESSAGE_DELAY);
    GetCartridgeSerial();
    co_await Delay(MESSAGE_DELAY);
    // Name and serial are answered separately, so the wait needs both flags. At the deadline it
    // goes on with what has arrived; a timeout of 0 or less skips the wait altogether.
    if (cartridgeIdentityWaitTimeoutSeconds > 0) {
        const double deadline = engine::Time::UnscaledNow() + cartridgeIdentityWaitTimeoutSeconds;
        while (!(cartridgeSerialResponseReceived_ && scentPackNameResponseReceived_) &&
               engine::Time::UnscaledNow() + engine::kTimeEpsilon < deadline)
            co_await engine::NextFrame{};
    }
    TryApplyLearnedCartridgeCache(true);
    if (!HasCachedChannelLayout()) {
        ShowStatusText("Learn Cartridge Layout");
        for (int i = 0; i < n; ++i) {
            GetChannelData(i);
            co_await Delay(MESSAGE_DELAY);
        }
    } else if (!HasFreshCachedBurstCounts()) {
        ShowStatusText("Get Burst Count");
        for (int i = 0; i < n; ++i) {
            GetBurstCount(i);
            co_await Delay(MESSAGE_DELAY);
        }
    }
    ShowStatusText("Get Cartridge Fill Date");
    GetCartridgeFillDate();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Cartridge First Use Date");
    GetCartridgeFirstUseDate();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Battery Level");
    GetBatteryLevel();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Device Serial Number");
    GetDeviceSerial();
    co_await Delay(MESSAGE_DELAY);
    co_await RequestMissingIdentity();
}

// Does without the learned cache and also asks for each channel's threshold, which the fast path
// leaves out: 16 channels take 32 messages before the cartridge and device requests begin.
engine::Routine DeviceStatus::RunLegacyInitRequests() {
    const int n = ActiveChannelCount();
    ShowStatusText("Get Tube Data");
    for (int i = 0; i < n; ++i) {
        GetChannelData(i);
        co_await Delay(MESSAGE_DELAY);
    }
    ShowStatusText("Get Max Threshold");
    for (int i = 0; i < n; ++i) {
        GetSMaxT(i);
        co_await Delay(MESSAGE_DELAY);
    }
    ShowStatusText("Get Scent Pack Name");
    GetScentPackName();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Cartridge Fill Date");
    GetCartridgeFillDate();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Cartridge First Use Date");
    GetCartridgeFirstUseDate();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Cartridge Serial Number");
    GetCartridgeSerial();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Battery Level");
    GetBatteryLevel();
    co_await Delay(MESSAGE_DELAY);
    ShowStatusText("Get Device Serial Number");
    GetDeviceSerial();
    co_await Delay(MESSAGE_DELAY);
    co_await RequestMissingIdentity();
}

// Values kept by the onboarding start or filled by the metadata phase are not asked again.
engine::Routine DeviceStatus::RequestMissingIdentity() {
    if (IsMissing(firmwareVersion)) {
        ShowStatusText("Get Firmware Version");
        GetFirmwareVersion();
        co_await Delay(MESSAGE_DELAY);
    }
    // Each field is tested just before its own request, so a value that arrived during the
    // preceding delay is not asked for.
    if (IsMissing(deviceVersion)) {
        ShowStatusText("Get Device Version");
        GetDeviceVersion();
        co_await Delay(MESSAGE_DELAY);
    }
    if (IsMissing(deviceName)) {
        ShowStatusText("Get Device Name");
        GetDeviceName();
        co_await Delay(MESSAGE_DELAY);
    }
}

void DeviceStatus::AddEndMarker() {
    // A copy stays in endMarker_ for OnEndMarkerReached to compare with; a frame that differs from
    // it is ignored there.
    endMarker_ = Kyt::Frame(Kyt::Bytes{Kyt::MessageQueueManager::kEndMarkerByte, 0});
    Kyt::MessageQueueManager::Add(endMarker_);
}

void DeviceStatus::OnEndMarkerReached(const Kyt::Frame& marker) {
    if (!endMarker_ || !(marker == endMarker_)) return;
    // Used up before the tests below, so a marker that arrives after its session has ended
    // finishes nothing and is no longer awaited.
    endMarker_ = Kyt::Frame();
    if (!initInProgress_ || !IsBoundToCurrentConnectionSession() || marker.size() < 2 || marker[1] != 0) return;
    FinishRefresh();
}

void DeviceStatus::OnQueueTimeOut() {
    if (!initInProgress_ || !IsBoundToCurrentConnectionSession()) return;
    // Must come before FinishRefreshError, which forgets the handle without stopping the routine.
    // In the other order the routine would go on sending requests and queue its marker after the
    // failure.
    StopInitRoutine();
    FinishRefreshError();
}

void DeviceStatus::FinishRefresh() {
    initInProgress_ = false;
    initRoutine_ = {};
    AppLoadingBlocker::Hide(InitBlockerToken);
    CartridgeDataCache::Flush();
    if (!suppressInitUI_)
        if (OlderScreenHooks* screens = OlderScreenHooks::Current()) screens->UpdateBusyText("Refresh Complete");
    isWarning = !(burstCountGood && batteryLevelGood && scentPackNameGood);
    // Set before the event, together with isWarning, so that listeners who read the model see its
    // finished state.
    initDataLoaded = true;
    OnInitComplete.Raise(true);
    const OlderScreenHooks* screens = OlderScreenHooks::Current();
    if (!suppressInitUI_ && screens && screens->HasDeviceStatusScreen() && gameObject().activeInHierarchy())
        StartCoroutine(FadeAwayRefreshLater());
}

engine::Routine DeviceStatus::FadeAwayRefreshLater() {
    co_await engine::WaitForSecondsRealtime{kFadeAwayRefreshDelaySeconds};
    // The hooks are looked up after the wait, since the screens may have gone in the meantime.
    if (OlderScreenHooks* screens = OlderScreenHooks::Current()) screens->FadeAwayDeviceStatusRefresh();
}

void DeviceStatus::FinishRefreshError() {
    // Lets one failed sequence raise OnInitComplete(false) once, however many paths report it.
    if (!initInProgress_) return;
    initInProgress_ = false;
    initRoutine_ = {};
    endMarker_ = Kyt::Frame();
    CancelPendingFirstUseDateReadback();
    AppLoadingBlocker::Hide(InitBlockerToken);
    const std::string error(ERROR_MSG);
    // Fields that were already answered are overwritten too, so a failed start leaves no partial
    // result that could pass for a complete one; IsValidValue rejects this text.
    for (std::string* field : {&scentPackName, &cartridgeSerial, &cartridgeFirstUseDate, &deviceSerial, &deviceName,
                               &deviceVersion, &cartridgeFillDate, &firmwareVersion})
        *field = error;
    cartridgeFirstUseDateVerified_ = false;
    batteryLevel = 0;
    batteryLevelKnown = false;
    awaitingBleBatteryPollResponse_ = false;
    initDataLoaded = false;
    if (!suppressInitUI_) {
        if (OlderScreenHooks* screens = OlderScreenHooks::Current()) {
            screens->UpdateBusyText("Error Loading Data");
            screens->UpdateDeviceStatus();
        }
    }
    OnInitComplete.Raise(false);
}

// --- Battery ---

void DeviceStatus::SetBatteryLevel01(float level) {
    // The percent and raw-level setters below both end here, with a level from 0 to 1.
    // batteryLevelKnown tells an empty battery from no reading: a first reading of 0 raises the
    // event although the stored level is 0 already. Later readings raise it when the level has
    // noticeably changed.
    level = engine::Mathf::Clamp01(level);
    const bool hadReading = batteryLevelKnown;
    const float previous = batteryLevel;
    batteryLevel = level;
    batteryLevelKnown = true;
    batteryLevelGood = level >= BATTERY_LEVEL_WARNING;
    if (!hadReading || !engine::Mathf::Approximately(previous, level)) OnBatteryLevelChanged.Raise(level);
}

void DeviceStatus::SetBatteryPercent(int percent) { SetBatteryLevel01(std::clamp(percent, 0, 100) / 100.0f); }

// Takes a level on a scale of 0 to 255: 51 becomes 0.2, and 300 is held at 255 and becomes 1.
void DeviceStatus::SetBatteryLevel(int level) { SetBatteryLevel01(std::clamp(level, 0, 255) / 255.0f); }

void DeviceStatus::ApplyLinkBatteryPercent(DeviceStatusLink* link) {
    if (link && link->HasBatteryPercent()) SetBatteryPercent(link->LastBatteryPercent());
}

void DeviceStatus::GetBatteryLevel() {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    if (!link) return;
    // Over BLE the percent the link already holds is applied at once, and one request at a time is
    // outstanding: while the flag is set, further calls send nothing. On another transport each
    // call sends a request.
    if (link->IsBleConnected()) {
        ApplyLinkBatteryPercent(link);
        if (awaitingBleBatteryPollResponse_) return;
        awaitingBleBatteryPollResponse_ = true;
    }
    link->SendData(ToInt(MessageTypes::DEVICE_BATTERY_LEVEL_REQUEST));
}

void DeviceStatus::EnsureBatteryTelemetry() {
    if (!isInstance_) return;
    DeviceStatusLink* link = DeviceStatusLink::Current();
    // Returning for the link already subscribed keeps repeated calls from stacking up listeners.
    if (!link || link == batteryTelemetryConnection_) return;
    DropBatteryTelemetry();
    batteryTelemetryConnection_ = link;
    // A link that was replaced may still raise; only the subscribed one counts.
    batteryTelemetryListener_ = link->BatteryPercentChanged().Add(*this, [this, link](int percent) {
        if (link == batteryTelemetryConnection_) SetBatteryPercent(percent);
    });
    // A percent that the link received before this subscription raised nothing here, so it is
    // fetched once.
    ApplyLinkBatteryPercent(link);
}

void DeviceStatus::DropBatteryTelemetry() {
    // Only a link that is still installed can be reached; an old one's listener stays inert.
    if (batteryTelemetryConnection_ && batteryTelemetryConnection_ == DeviceStatusLink::Current())
        batteryTelemetryConnection_->BatteryPercentChanged().Remove(batteryTelemetryListener_);
    // Clearing the pointer is what makes an unreachable listener inert: its captured link no
    // longer equals this field.
    batteryTelemetryConnection_ = nullptr;
    batteryTelemetryListener_ = 0;
}

// --- Older screens ---

void DeviceStatus::InitWarnings() {
    if (engine::GameObject* overlay = warningsOverlay.Get()) {
        // The overlay is activated before the older screens are asked to fill it. Overlay and icon
        // are each optional and handled separately.
        overlay->SetActive(true);
        if (OlderScreenHooks* screens = OlderScreenHooks::Current()) screens->ShowWarnings(*overlay);
    }
    if (engine::GameObject* icon = warningIcon.Get()) icon->SetActive(true);
}

void DeviceStatus::HideWarnings() {
    if (engine::GameObject* overlay = warningsOverlay.Get()) overlay->SetActive(false);
    if (engine::GameObject* icon = warningIcon.Get()) icon->SetActive(false);
}

namespace {
engine::GameObject* ConnectedOverlay() {
    const OlderScreenHooks* screens = OlderScreenHooks::Current();
    return screens ? screens->ConnectedOverlay() : nullptr;
}
}  // namespace

void DeviceStatus::FadeAwayConnected() {
    const auto& queue = Kyt::MessageQueueManager::messageQueue();
    Debug::Log("MessageQueueManager.messageQueue.Count:" + std::to_string(queue ? queue->size() : 0));
    if (ConnectedOverlay() && gameObject().activeInHierarchy()) StartCoroutine(FadeConnectedRoutine());
}

// Fades from the present alpha to 0 over 0.25 seconds of unscaled time. Starting from 0.8, after
// 0.1 seconds t is 0.4 and alpha 0.48. An overlay without a CanvasGroup stays as it is for that
// time and is then switched off.
engine::Routine DeviceStatus::FadeConnectedRoutine() {
    const double start = engine::Time::UnscaledNow();
    engine::GameObject* first = ConnectedOverlay();
    ui::CanvasGroup* firstGroup = first ? first->GetComponent<ui::CanvasGroup>() : nullptr;
    const float from = firstGroup ? firstGroup->alpha : 1;
    for (;;) {
        // Looked up anew in each round, because the overlay can disappear between frames; the fade
        // then ends without a reset.
        engine::GameObject* connected = ConnectedOverlay();
        if (!connected) co_return;
        const double t = (engine::Time::UnscaledNow() - start) / kConnectedFadeSeconds;
        if (t >= 1) break;
        if (auto* group = connected->GetComponent<ui::CanvasGroup>())
            group->alpha = engine::Mathf::Lerp(from, 0, static_cast<float>(t));
        co_await engine::NextFrame{};
    }
    ResetConnect();
}

void DeviceStatus::ResetConnect() {
    engine::GameObject* connected = ConnectedOverlay();
    if (!connected) return;
    // The fade leaves alpha near 0. Restoring it makes the overlay visible again the next time it
    // is activated.
    if (auto* group = connected->GetComponent<ui::CanvasGroup>()) group->alpha = 1;
    connected->SetActive(false);
}

}  // namespace virel::session
