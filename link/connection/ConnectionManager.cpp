// Life cycle, state queries, transport selection and the device model.
#include "link/connection/ConnectionManager.h"

#include <algorithm>

#include "link/connection/ConnectionInternal.h"
#include "link/helper/MainThreadDispatcher.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"

namespace Kyt {
namespace {
using virel::engine::Debug;
using virel::engine::Ref;
using Category = API::KytLogCategory;
namespace text = virel::engine::text;

// Built on first use, so it is ready even when another file's static initialisation asks for it.
Ref<ConnectionManager>& Instance() {
    static Ref<ConnectionManager> live;
    return live;
}

// Registered during static initialisation, so the reset can forget the live link without any
// object having woken first.
const bool g_reset = virel::engine::StaticReset::Register([] { ConnectionManager::ResetRuntimeState(); });

}  // namespace

// Lowers both sides, so "6E40" and "6e40" are equivalent and share one map entry.
bool IgnoreCaseLess::operator()(const std::string& a, const std::string& b) const {
    return text::ToLowerInvariant(a) < text::ToLowerInvariant(b);
}

namespace API {

std::string_view DeviceStateName(DeviceState state) {
    switch (state) {
        case DeviceState::NO_STATE: return "NO_STATE";
        case DeviceState::SERIAL_STATE: return "SERIAL_STATE";
        case DeviceState::BLE_STATE: return "BLE_STATE";
        case DeviceState::BT_STATE: return "BT_STATE";
        case DeviceState::OTG_State: return "OTG_State";
    }
    // Reached only by a value outside the enum, such as one from a bad cast.
    return "Unknown";
}

std::string_view BLEConnectionStyleName(BLEConnectionStyle style) {
    switch (style) {
        case BLEConnectionStyle::SCAN: return "SCAN";
        case BLEConnectionStyle::OS: return "OS";
        case BLEConnectionStyle::InApp: return "InApp";
    }
    return "Unknown";
}

std::string_view TransportModeName(KytConnectionTransportMode mode) {
    switch (mode) {
        case KytConnectionTransportMode::None: return "None";
        case KytConnectionTransportMode::NativeBle: return "NativeBle";
        case KytConnectionTransportMode::Serial: return "Serial";
        case KytConnectionTransportMode::CompanionWebSocket: return "CompanionWebSocket";
    }
    return "Unknown";
}

}  // namespace API

const std::vector<std::string>& ConnectionManager::SupportedBleNameTokens() {
    static const std::vector<std::string> tokens = {"Qim", "Kyt", "Virel"};
    return tokens;
}

ConnectionManager* ConnectionManager::instance() { return Instance().Get(); }

void ConnectionManager::ResetRuntimeState() { SetLiveInstance(nullptr); }

// Setting the same object again raises nothing. The reference is stored before the event, so a
// listener that calls instance() gets the new value.
void ConnectionManager::SetLiveInstance(ConnectionManager* live) {
    if (Instance().Get() == live) return;
    if (live)
        Instance() = live;
    else
        Instance().Reset();
    InstanceChanged.Raise(live);
}

// --- Life cycle ---

void ConnectionManager::Awake() {
    (void)g_reset;
    // Passing true keeps this first set-up quiet; the applied copies stop Update() from
    // configuring the same values again.
    ApplyPluginLoggingSettings(true);
    appliedLogLevel_ = PluginLogLevel;
    appliedLogCategories_ = PluginLogCategories;

    // A second object marks itself and leaves before it adds listeners, components or the
    // DeviceLink binding. The mark makes its OnDisable() and OnDestroy() return early, so
    // destroying it can't tear down the live link.
    if (ConnectionManager* live = instance(); live && live != this) {
        isDuplicate_ = true;
        KytLog::Warning(Category::Connection,
                        "Duplicate ConnectionManager instance detected. Destroying duplicate to preserve singleton "
                        "lifecycle.",
                        this);
        virel::engine::Destroy(&gameObject());
        return;
    }
    SetLiveInstance(this);
    Helper::MainThreadDispatcher::Init();
    csvListener_ = KytMessage::OnCSVCanUpload.Add(*this, [this] { bcanUploadCSV = true; });

    if (KeepAcrossScenes) {
        auto& t = transform();
        if (t.parent()) {
            // The world pose is read before the parent goes, then written back. Without a parent
            // the local rotation equals the world one.
            const auto position = t.position();
            const auto rotation = t.rotation();
            t.SetParent(nullptr);
            t.SetPosition(position);
            t.localRotation = rotation;
        }
        virel::engine::DontDestroyOnLoad(&gameObject());
    }

    odorant_ = gameObject().AddComponent<OdorantManager>();
    messageQueue_ = gameObject().AddComponent<MessageQueueManager>();
    AddAndroidAdapterComponent();
    AddWindowsTransportComponent();

    _preferredTransport = DeviceState::BLE_STATE;
    deviceState = DeviceState::BLE_STATE;

    // The returned ids are kept so OnDestroy() can remove these listeners, whose lambdas hold this
    // object.
    listeners_.push_back(OnErrorUpdateResponse.Add(*this, [this](const Bytes& data) { OnOwnErrorUpdate(data); }));
    listeners_.push_back(
        MessageQueueManager::OnHandleResponse.Add(*this, [this](const Frame& reply) { OnQueueResponse(reply); }));
    // An answer to the tracked probe shows that the device still responds; other requests pass by.
    // A time-out, below, ends the probe as failed and asks for a disconnect.
    listeners_.push_back(MessageQueueManager::OnRequestCompleted.Add(*this, [this](const Frame& request, const Frame&) {
        if (IsTrackedProtocolLivenessProbe(request)) CompleteProtocolLivenessRevalidation(true, false);
    }));
    listeners_.push_back(MessageQueueManager::OnRequestTimedOut.Add(*this, [this](const Frame& request) {
        if (IsTrackedProtocolLivenessProbe(request)) CompleteProtocolLivenessRevalidation(false, true);
    }));
    DeviceLink::Bind(this, this);
}

void ConnectionManager::OnEnable() {
    if (!instance()) SetLiveInstance(this);
    if (isDuplicate_) {
        KytLog::Warning(Category::Connection, "Ignoring duplicate ConnectionManager lifecycle callbacks.", this);
        return;
    }
    // Undoes the flag set by OnDisable(); while it is up, IsLinkActive() is false and an owed
    // disconnect notice stays unsent.
    _isLifecycleShuttingDown = false;
}

void ConnectionManager::Update() {
    if (isDuplicate_) return;
    // The settings are public fields with no setter, so a change is noticed by comparing with the
    // last applied values.
    if (PluginLogLevel != appliedLogLevel_ || PluginLogCategories != appliedLogCategories_) {
        ApplyPluginLoggingSettings(false);
        appliedLogLevel_ = PluginLogLevel;
        appliedLogCategories_ = PluginLogCategories;
    }
    FlushDeferredDisconnectNotification();
    // A one-shot flag: InitConnected() runs in this step, and lowering the flag keeps the next
    // frame from repeating it.
    if (ReadyToInitConnect) {
        InitConnected();
        ReadyToInitConnect = false;
    }
    // Queued devices are drained before the name fallback and the discovery time-out are checked,
    // so one that arrived just in time is taken in first.
    DrainPendingDevices();
    TryCompleteBleAutoConnectNameFallback();
    CheckBleAutoConnectDiscoveryTimeout();
}

void ConnectionManager::OnDisable() {
    if (isDuplicate_) return;
    // Raised before Disconnect(), so Disconnected() leaves the notice owed instead of calling
    // listeners during shutdown. OnEnable() lowers it, and Update() can then deliver.
    _isLifecycleShuttingDown = true;
    QueueDisconnectReason("LifecycleDisable");
    Disconnect();
    isConnected = false;
    connectionType.clear();
}

void ConnectionManager::OnApplicationQuit() {
    if (isDuplicate_) return;
    _isLifecycleShuttingDown = true;
    QueueDisconnectReason("ApplicationQuit");
    Disconnect();
}

void ConnectionManager::OnDestroy() {
    if (isDuplicate_) return;
    // Cleared only if this object is still the live one, so a successor isn't forgotten.
    if (instance() == this) SetLiveInstance(nullptr);
    StopScan();
    // The list doesn't record which event gave an id, so each is offered to all four.
    for (auto id : listeners_) {
        OnErrorUpdateResponse.Remove(id);
        MessageQueueManager::OnHandleResponse.Remove(id);
        MessageQueueManager::OnRequestCompleted.Remove(id);
        MessageQueueManager::OnRequestTimedOut.Remove(id);
    }
    listeners_.clear();
    KytMessage::OnCSVCanUpload.Remove(csvListener_);
    csvListener_ = 0;
    ClearProtocolLivenessProbe();
    UnbindAndroidBleDeviceCallbacks();
    DeviceLink::Unbind(this);
}

void ConnectionManager::OnApplicationFocus(bool focused) {
    if (focused && !isDuplicate_) TryBeginProtocolLivenessRevalidation("focus");
}

void ConnectionManager::OnApplicationPause(bool paused) {
    if (!paused && !isDuplicate_) TryBeginProtocolLivenessRevalidation("resume");
}

bool ConnectionManager::IsLinkActive() const {
    return !_isLifecycleShuttingDown && detail::IsAppPlaying() && isActiveAndEnabled();
}

void ConnectionManager::ApplyPluginLoggingSettings(bool initializing) {
    KytLog::Configure(PluginLogLevel, PluginLogCategories);
    if (initializing) return;
    KytLog::Info(Category::General,
                 "Logging configured. level=" + std::string(detail::KytLogLevelName(PluginLogLevel)) +
                     ", categories=" + KytLog::CategoryName(PluginLogCategories) + ".",
                 this);
}

// --- State queries ---

bool ConnectionManager::IsBleConnected() const { return isConnected && deviceState == DeviceState::BLE_STATE; }

// A Windows disconnect still being torn down keeps the link busy: no new attempt may start yet.
bool ConnectionManager::IsConnectingInProgress() const { return _isConnecting || windowsDisconnectPending_; }

bool ConnectionManager::CanAcceptNextOdorCommand() const {
    return isConnected && bIsDeviceReady && bIsDeviceReadyLocal;
}

// -1 means unknown, so 0 percent is a real reading.
bool ConnectionManager::HasBatteryPercent() const { return lastBatteryPercent_ >= 0; }

int ConnectionManager::ActiveScentChannelCount() const { return GetScentChannelCountForModel(connectedDeviceModel_); }

// Trimmed and compared without case: " virel core " gives 10, while an empty or unfamiliar name
// gives 16.
int ConnectionManager::GetScentChannelCountForModel(std::string_view model) {
    return text::EqualsIgnoreCase(text::Trim(model), "Virel Core") ? VirelCoreScentChannelCount : ScentChannelCount;
}

std::uint8_t ConnectionManager::GetDeviceSetStateValue(DeviceState state) {
    return static_cast<std::uint8_t>(static_cast<int>(state));
}

// Skipping 0 leaves it free as the cleared value of the probe's session id.
std::uint32_t ConnectionManager::NextConnectionSessionId(std::uint32_t current) {
    return current == UINT32_MAX ? 1 : current + 1;
}

bool ConnectionManager::ShouldUseProtocolBatteryFallback() const {
    return !(isConnected && deviceState == DeviceState::BLE_STATE);
}

// --- Transport selection ---

ConnectionManager::DeviceState ConnectionManager::ResolvePreferredTransport(DeviceState requested) {
    // Serial is turned into BLE here; other states pass unchanged.
    return requested == DeviceState::SERIAL_STATE ? DeviceState::BLE_STATE : requested;
}

void ConnectionManager::SetPreferredTransport(DeviceState preferred, bool /*autoConnectSerial*/) {
    _preferredTransport = ResolvePreferredTransport(preferred);
    // Takes effect at once, so IsBleConnected() and the BLE steps of Disconnect() follow the new
    // value from the next call.
    deviceState = _preferredTransport;
}

void ConnectionManager::ApplyPreferredTransport(DeviceState requested, std::string_view, bool) {
    SetPreferredTransport(requested);
}

void ConnectionManager::SetActiveTransportMode(TransportMode nextMode) {
    // Listeners hear real changes only; a second disconnect sets None again without an event.
    if (nextMode == activeTransportMode) return;
    activeTransportMode = nextMode;
    OnActiveTransportChanged.Raise(nextMode);
}

// --- Device model ---

bool ConnectionManager::AcceptsModelReport(std::uint32_t sessionId, std::string_view deviceId) const {
    // A model read can finish late. It must belong to the current native BLE link, or an old
    // device's model would be stored for the new one.
    if (!isConnected || deviceState != DeviceState::BLE_STATE || activeTransportMode != TransportMode::NativeBle)
        return false;
    if (sessionId != connectionSessionId_) return false;
    // GetActiveDeviceId() is empty when there is no device, so an empty id would otherwise match
    // it.
    if (text::Trim(deviceId).empty()) return false;
    return text::EqualsIgnoreCase(deviceId, GetActiveDeviceId());
}

bool ConnectionManager::TrySetConnectedDeviceModelReadPending(bool pending, std::uint32_t sessionId,
                                                              std::string_view deviceId) {
    if (!AcceptsModelReport(sessionId, deviceId)) return false;
    isConnectedDeviceModelReadPending_ = pending;
    return true;
}

// True means the report was accepted, even when the model is unchanged; only a change raises the
// event.
bool ConnectionManager::TrySetConnectedDeviceModel(std::string_view model, std::uint32_t sessionId,
                                                   std::string_view deviceId) {
    if (!AcceptsModelReport(sessionId, deviceId)) return false;
    std::string trimmed = text::Trim(model);
    while (!trimmed.empty() && trimmed.back() == '\0') trimmed.pop_back();
    // The second trim removes spaces that trailing NULs were hiding: "Virel Core", a space and two
    // NULs becomes "Virel Core". A report with nothing left is refused and the pending mark stays.
    trimmed = text::Trim(trimmed);
    if (trimmed.empty()) return false;
    isConnectedDeviceModelReadPending_ = false;
    if (trimmed == connectedDeviceModel_) return true;
    connectedDeviceModel_ = trimmed;
    Debug::Log("[Kyt BLE] Device model '" + virel::engine::LogSafe(trimmed) + "' identified for connection session " +
               std::to_string(connectionSessionId_) + ".");
    ConnectedDeviceModelChanged.Raise(connectedDeviceModel_);
    return true;
}

void ConnectionManager::ExpectDeviceModelReadOnNextConnection() { expectDeviceModelReadOnNextConnection = true; }

void ConnectionManager::ClearConnectedDeviceModel() {
    // Nothing stored, nothing raised: a disconnect before the model was read stays silent.
    if (connectedDeviceModel_.empty()) return;
    connectedDeviceModel_.clear();
    ConnectedDeviceModelChanged.Raise(std::string());
}

// --- Log formatters ---

std::string ConnectionManager::FormatBytesHex(std::span<const std::uint8_t> data) {
    if (data.empty()) return "(empty)";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Two digits and a dash for each byte; one byte has no dash, so one character stays spare.
    out.reserve(data.size() * 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i) out += '-';
        // The high four bits come first: bytes 10 and 255 give "0A-FF".
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0F];
    }
    return out;
}

std::string ConnectionManager::TruncateForLog(std::string_view value, int maxLength) {
    // A negative length counts as 0 and gives an empty string. std::max runs before the cast,
    // which would turn -1 into a huge limit.
    const auto limit = static_cast<std::size_t>(std::max(maxLength, 0));
    if (value.size() <= limit) return std::string(value);
    // Below three characters there is no room for the marker.
    if (limit < 3) return std::string(value.substr(0, limit));
    // The marker counts toward the limit: "abcdefgh" with a limit of 6 becomes "abc...".
    return std::string(value.substr(0, limit - 3)) + "...";
}

}  // namespace Kyt
