// After a connection: the Personalize page's name fetch and rename, the quiet load of the
// device's data, the validated init of the reconnect run, the notification permission and the
// moment the desktop onboarding counts as complete.
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "notifications/NotificationsManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/links/VirelExternalLinks.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Debug;
using Kyt::ConnectionManager;
using session::DeviceStatus;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;
using Transport = session::VirelPreferredTransport;

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

bool DesktopSetupFlowController::IsDeviceNamePlaceholder(std::string_view value) {
    return EqualsIgnoreCase(value, DeviceNameFetchingText) || EqualsIgnoreCase(value, DeviceNameNearbyHintText);
}

bool DesktopSetupFlowController::HasValidDeviceName(std::string_view value) {
    return !Blank(value) && !EqualsIgnoreCase(value, DeviceNameErrorValue) && !IsDeviceNamePlaceholder(value);
}

bool DesktopSetupFlowController::IsValidFirmwareVersion(std::string_view value) {
    return !Blank(value) && !EqualsIgnoreCase(value, DeviceNameErrorValue);
}

// --- The name field ---

void DesktopSetupFlowController::SetDeviceNameFetchUi(bool fetching) {
    if (!nameField_.Input()) return;
    nameField_.SetFetchLook(fetching, deviceNameInputFetchingColor);
    if (ui::Button* onward = ScreenParts().onwardButton.Get(); onward && currentPageState == State::Personalize)
        onward->SetInteractable(!fetching);
}

void DesktopSetupFlowController::BeginDeviceNameFetch() {
    if (!nameField_.Input()) return;
    ApplyDeviceNameInputConstraints();
    BeginCriticalMetadataBootstrap("desktop_connected_metadata");
    const DeviceStatus* status = DeviceStatus::instance();
    const std::string name = status ? status->deviceName : std::string();
    StopRoutine(deviceNameFetchRoutine_);
    if (HasValidDeviceName(name)) {
        deviceNameFetching = false;
        SetDeviceNameFetchUi(false);
        nameField_.SetPlaceholder({});
        SyncDeviceNameInputFromDevice(true);
        StartSilentDesktopDeviceWarmLoad(true);
        return;
    }
    deviceNameFetching = true;
    nameField_.SetEdited(false);
    nameField_.Input()->SetTextWithoutNotify("");
    nameField_.SetPlaceholder(DeviceNameFetchingText);
    SetDeviceNameFetchUi(true);
    if (status && IsManagerConnected() && gameObject().activeInHierarchy()) {
        deviceNameFetchRoutine_ = StartCoroutine(DeviceNameFetchTimeoutRoutine());
        return;
    }
    CompleteDeviceNameFetch(false, true);
}

void DesktopSetupFlowController::StopDeviceNameFetch() {
    StopRoutine(deviceNameFetchRoutine_);
    if (deviceNameFetching) {
        deviceNameFetching = false;
        SetDeviceNameFetchUi(false);
    }
}

engine::Routine DesktopSetupFlowController::DeviceNameFetchTimeoutRoutine() {
    double remaining = std::max(static_cast<double>(deviceNameFetchTimeoutSeconds), 0.5);
    const double start = engine::Time::UnscaledNow();
    bool hinted = false;
    bool received = false;
    while (remaining > 0 && currentPageState == State::Personalize && DeviceStatus::instance() && deviceNameFetching) {
        if (HasValidDeviceName(DeviceStatus::instance()->deviceName)) {
            received = true;
            break;
        }
        if (!hinted && engine::Time::UnscaledNow() - start >= DeviceNameNearbyHintDelaySeconds) {
            hinted = true;
            nameField_.SetPlaceholder(DeviceNameNearbyHintText);
            nameField_.SetEdited(false);
        }
        remaining -= engine::Time::UnscaledDelta();
        co_await engine::NextFrame{};
    }
    deviceNameFetchRoutine_ = {};
    CompleteDeviceNameFetch(received, false);
}

void DesktopSetupFlowController::CompleteDeviceNameFetch(bool receivedDeviceName, bool stopRoutine) {
    if (stopRoutine) StopRoutine(deviceNameFetchRoutine_);
    deviceNameFetching = false;
    SetDeviceNameFetchUi(false);
    if (receivedDeviceName) {
        nameField_.SetPlaceholder({});
        SyncDeviceNameInputFromDevice(true);
    } else {
        SetDeviceNameTimeoutHint();
        Debug::LogWarning("[DesktopSetupFlowController] Timed out fetching device name for desktop onboarding; leaving "
                          "nearby hint until device name arrives.",
                          this);
    }
    StartSilentDesktopDeviceWarmLoad(receivedDeviceName);
}

void DesktopSetupFlowController::SetDeviceNameTimeoutHint() {
    const DeviceStatus* status = DeviceStatus::instance();
    if (status && HasValidDeviceName(status->deviceName)) {
        nameField_.SetPlaceholder({});
        SyncDeviceNameInputFromDevice(true);
        return;
    }
    nameField_.SetPlaceholder(DeviceNameNearbyHintText);
    nameField_.SetEdited(false);
}

void DesktopSetupFlowController::HandleDeviceNameChanged(const std::string& newName) {
    if (currentPageState != State::Personalize) return;
    if (deviceNameFetching) {
        CompleteDeviceNameFetch(HasValidDeviceName(newName), true);
        return;
    }
    if (HasValidDeviceName(newName)) nameField_.SetPlaceholder({});
    SyncDeviceNameInputFromDevice(false);
}

void DesktopSetupFlowController::HandleDeviceNameInputChanged(const std::string&) {
    if (!deviceNameFetching) nameField_.SetEdited(true);
}

void DesktopSetupFlowController::SyncDeviceNameInputFromDevice(bool force) {
    if (!nameField_.Input() || (!force && nameField_.Edited())) return;
    std::string value;
    const DeviceStatus* status = DeviceStatus::instance();
    if (status && HasValidDeviceName(status->deviceName)) value = engine::text::Trim(status->deviceName);
    if (value.empty()) value = engine::text::Trim(GetSelectedDetectedDeviceDisplayName());
    if (value.empty())
        if (const ConnectionManager* link = ConnectionManager::instance(); link && link->IsBleConnected())
            value = engine::text::Trim(link->GetDeviceName());
    if (value.empty()) value = std::string(DeviceNameFallbackValue);
    nameField_.SetText(value, ClampedDeviceNameLength());
}

void DesktopSetupFlowController::HandleOnwardClicked() {
    if (deviceNameFetching) return;
    // A name typed away to nothing is no name: the page stays and says what it needs.
    if (ui::InputField* input = nameField_.Input().Get();
        input && nameField_.Edited() && engine::text::IsBlank(input->text())) {
        input->SetTextWithoutNotify("");
        nameField_.SetPlaceholder(DeviceNameRequiredText);
        return;
    }
    ApplyDeviceNameFromInput();
    SetModalState(Modal::None, true);
    SetPageState(State::Permissions, true);
}

void DesktopSetupFlowController::ApplyDeviceNameFromInput() {
    ui::InputField* input = nameField_.Input().Get();
    DeviceStatus* status = DeviceStatus::instance();
    // An untouched field never renames the device.
    if (deviceNameFetching || !input || !status || !nameField_.Edited()) return;
    std::string text = engine::text::Trim(input->text());
    if (text.empty() || IsDeviceNamePlaceholder(text)) return;
    const int limit = ClampedDeviceNameLength();
    if (const std::string cut = engine::text::FirstCodePoints(text, limit); cut != text) {
        text = cut;
        input->SetTextWithoutNotify(text);
    }
    // The field shows the device's name cut to the limit: that text written back renames nothing.
    const std::string current = engine::text::Trim(status->deviceName);
    if (text != current && text != engine::text::FirstCodePoints(current, limit)) status->SetDeviceName(text);
}

// --- Quiet load and validated init ---

void DesktopSetupFlowController::BeginCriticalMetadataBootstrap(std::string_view source) {
    if (!criticalMetadataBootstrapScope_)
        criticalMetadataBootstrapScope_.emplace(session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase(source));
}

void DesktopSetupFlowController::EndCriticalMetadataBootstrap() { criticalMetadataBootstrapScope_.reset(); }

void DesktopSetupFlowController::StopCriticalMetadataWarmLoad() {
    StopRoutine(criticalMetadataWarmLoadRoutine_);
    EndCriticalMetadataBootstrap();
}

void DesktopSetupFlowController::StartSilentDesktopDeviceWarmLoad(bool requireDeviceName) {
    const DeviceStatus* status = DeviceStatus::instance();
    if (useLightweightDeviceNameFetchOnOnboarding && IsManagerConnected() && status && !status->initDataLoaded &&
        !waitingForDeviceInit) {
        if (IsValidFirmwareVersion(status->firmwareVersion) && (!requireDeviceName || HasValidDeviceName(status->deviceName))) {
            BeginSilentDesktopDeviceWarmLoad();
        } else if (!criticalMetadataWarmLoadRoutine_ && gameObject().activeInHierarchy()) {
            BeginCriticalMetadataBootstrap("desktop_onboarding_warm_load");
            criticalMetadataWarmLoadRoutine_ = StartCoroutine(ResolveCriticalMetadataThenStartSilentWarmLoad(requireDeviceName));
        }
        return;
    }
    EndCriticalMetadataBootstrap();
}

engine::Routine DesktopSetupFlowController::ResolveCriticalMetadataThenStartSilentWarmLoad(bool requireDeviceName) {
    const float timeout = requireDeviceName ? std::max(firmwareVersionTimeoutSeconds, deviceNameFetchTimeoutSeconds)
                                            : firmwareVersionTimeoutSeconds;
    auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
    engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        "desktop_onboarding_warm_load", timeout, true, requireDeviceName, false, true,
        [result](const session::VirelDeviceMetadataResult& r) { *result = r; }, requireDeviceName);
    co_await std::move(resolve);
    criticalMetadataWarmLoadRoutine_ = {};
    using Status = session::VirelDeviceMetadataStatus;
    if (!*result) {
        Debug::LogWarning("[DesktopSetupFlowController] Critical metadata resolver finished without a result; skipping "
                          "silent desktop warm-load.",
                          this);
        EndCriticalMetadataBootstrap();
        co_return;
    }
    const auto& r = **result;
    if (r.Status == Status::Unavailable || r.Status == Status::Disconnected) {
        Debug::LogWarning("[DesktopSetupFlowController] Skipping silent desktop warm-load because critical metadata "
                          "failed. reason=" + engine::LogSafe(r.Reason),
                          this);
        EndCriticalMetadataBootstrap();
        co_return;
    }
    if (r.Status == Status::Timeout)
        Debug::LogWarning("[DesktopSetupFlowController] Critical metadata timed out before silent desktop warm-load. "
                          "reason=" + engine::LogSafe(r.Reason),
                          this);
    BeginSilentDesktopDeviceWarmLoad();
}

void DesktopSetupFlowController::BeginSilentDesktopDeviceWarmLoad() {
    DeviceStatus* status = DeviceStatus::instance();
    if (useLightweightDeviceNameFetchOnOnboarding && IsManagerConnected() && status && !status->initDataLoaded &&
        !waitingForDeviceInit) {
        waitingForDeviceInit = true;
        transitionToPersonalizeAfterDeviceInit = false;
        if (!status->EnsureInitializedForCurrentConnection(false)) {
            waitingForDeviceInit = false;
            Debug::LogWarning("[DesktopSetupFlowController] Silent device warm-load could not start for the active "
                              "connection session.",
                              this);
        }
    }
    EndCriticalMetadataBootstrap();
}

void DesktopSetupFlowController::StartInitWithDelay(bool showLoadingBlocker, bool transitionAfterComplete) {
    StopRoutine(initDelayRoutine_);
    transitionToPersonalizeAfterDeviceInit = transitionAfterComplete;
    double delay = initDelaySeconds;
    if (manualBlePairingSucceeded) delay = std::max(delay, static_cast<double>(manualBlePairedMinimumSeconds));
    if (delay <= 0 || !gameObject().activeInHierarchy()) {
        TryStartDeviceInit(showLoadingBlocker);
        return;
    }
    initDelayRoutine_ = StartCoroutine(DelayedInit(delay, showLoadingBlocker));
}

engine::Routine DesktopSetupFlowController::DelayedInit(double delay, bool showLoadingBlocker) {
    co_await engine::WaitForSeconds{delay};
    initDelayRoutine_ = {};
    TryStartDeviceInit(showLoadingBlocker);
}

void DesktopSetupFlowController::TryStartDeviceInit(bool showLoadingBlocker) {
    if (skipDeviceInit)
        Debug::LogWarning("[DesktopSetupFlowController] skipDeviceInit is configured, but runtime bypass is disabled so "
                          "an unvalidated device cannot reach Home.",
                          this);
    DeviceStatus* status = DeviceStatus::instance();
    if (status && status->EnsureInitializedForCurrentConnection(showLoadingBlocker)) return;
    waitingForDeviceInit = false;
    transitionToPersonalizeAfterDeviceInit = false;
    bleConnectionFailureActive = true;
    bleConnectionFailureReason = "ProtocolInitializationUnavailable";
    SetPageState(State::Failure, true);
    DisconnectUnreadyDeviceSession();
}

void DesktopSetupFlowController::DisconnectUnreadyDeviceSession() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || (!IsManagerConnected() && !link->IsConnectingInProgress())) return;
    link->QueueDisconnectReason("ProtocolInitializationFailed");
    link->Disconnect();
}

void DesktopSetupFlowController::HandleDeviceInitComplete(bool success) {
    const bool transition = transitionToPersonalizeAfterDeviceInit;
    waitingForDeviceInit = false;
    transitionToPersonalizeAfterDeviceInit = false;
    if (!success) {
        bleConnectionFailureActive = true;
        bleConnectionFailureReason = "ProtocolInitializationFailed";
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        Debug::LogWarning("[DesktopSetupFlowController] Connected transport did not complete Virel protocol "
                          "initialization; disconnecting the unusable session.",
                          this);
        SetPageState(State::Failure, true);
        DisconnectUnreadyDeviceSession();
        return;
    }
    usbFallbackModeActive = false;
    manualBleConnectInProgress = false;
    if (currentPageState == State::Connecting && selectedDetectedDeviceIndex >= 0) manualBlePairingSucceeded = true;
    RefreshDetectedDeviceRows(false);
    if (runtimeMode == Mode::ReconnectFallback) {
        GoToHomeScreen();
    } else if (transition) {
        SetPageState(State::Personalize, true);
        ShowNotificationsPromptIfNeeded();
    } else if (currentPageState == State::Personalize) {
        SyncDeviceNameInputFromDevice(false);
    }
}

// --- Permission ---

void DesktopSetupFlowController::ShowNotificationsPromptIfNeeded() {
    if (!showNotificationsPromptOnConnect) return;
    if (promptDelaySeconds > 0 && gameObject().activeInHierarchy()) {
        StopRoutine(delayedPromptRoutine_);
        delayedPromptRoutine_ = StartCoroutine(DelayPrompt(Modal::NotificationsPrompt));
        return;
    }
    SetModalState(Modal::NotificationsPrompt, true);
}

void DesktopSetupFlowController::HandleGrantPermissionsClicked() {
    const notifications::NotificationsManager* manager = notifications::NotificationsManager::instance();
    if (manager && manager->HasGrantedNotifications()) {
        DesktopNotificationPermission::Record("already_granted", {});
        SetModalState(Modal::None, true);
        SetPageState(State::CheckingForUpdates, true);
        StartFirmwareUpdateCheckFlow();
        return;
    }
    DesktopNotificationPermission::Record("requested", {});
    SetModalState(Modal::NotificationsPrompt, true);
}

void DesktopSetupFlowController::HandleSkipPermissionsClicked() {
    DesktopNotificationPermission::Record("skipped", "user_skipped");
    SetModalState(Modal::None, true);
    StartFirmwareUpdateCheckFlow();
}

void DesktopSetupFlowController::HandleNotificationsAllowed() {
    notificationPermission_.RequestFromOs([this] {
        SetModalState(Modal::None, true);
        StartFirmwareUpdateCheckFlow();
    });
}

void DesktopSetupFlowController::HandleNotificationsDenied() {
    if (auto* manager = notifications::NotificationsManager::instance()) manager->DenyNotifications();
    DesktopNotificationPermission::Record("denied", {});
    SetModalState(Modal::None, true);
    StartFirmwareUpdateCheckFlow();
}

void DesktopSetupFlowController::HandleNotificationsResolved() { SetModalState(Modal::None, true); }

void DesktopSetupFlowController::HandleContactSupportClicked() {
    if (!services::VirelExternalLinks::TryOpenUrl(services::VirelExternalLinks::SupportEmailUrl()))
        Debug::LogWarning("[DesktopSetupFlowController] Support email destination is not configured.", this);
}

// --- Onboarding completion ---

void DesktopSetupFlowController::SetPendingOnboardingConnectionPreference(Transport transport) {
    if (runtimeMode != Mode::FirstRun || IsDesktopOnboardingComplete()) return;
    pendingOnboardingConnectionPreference = transport;
    services::VirelAnalyticsService::RecordOnboardingConnectionMethodSelected(
        "desktop", transport == Transport::Serial ? "Serial" : "BLE",
        transport == Transport::Serial ? "serial_auto" : "manual_scan");
}

Transport DesktopSetupFlowController::ResolveOnboardingConnectionPreferenceFromCurrentConnection() const {
    if (const ConnectionManager* link = ConnectionManager::instance()) {
        if (link->deviceState == Kyt::API::DeviceState::SERIAL_STATE) return Transport::Serial;
        if (link->deviceState == Kyt::API::DeviceState::BLE_STATE) return Transport::BLE;
    }
    if (pendingOnboardingConnectionPreference == Transport::BLE ||
        pendingOnboardingConnectionPreference == Transport::Serial)
        return pendingOnboardingConnectionPreference;
    return Transport::BLE;
}

void DesktopSetupFlowController::RecordOnboardingConnectionPreferenceIfNeeded() {
    if (runtimeMode != Mode::FirstRun || IsDesktopOnboardingComplete()) return;
    if (auto* preferences = session::VirelPreferencesService::EnsureInstance())
        preferences->RecordOnboardingConnectionPreference(ResolveOnboardingConnectionPreferenceFromCurrentConnection());
    MarkDesktopOnboardingCompleteLocal();
}

void DesktopSetupFlowController::MarkDesktopOnboardingCompleteLocal() {
    storage::Prefs::SetInt(DesktopOnboardingCompletePrefKey, 1);
    storage::Prefs::Save();
}

void DesktopSetupFlowController::CompleteDesktopOnboardingIfNeeded() {
    if (runtimeMode != Mode::FirstRun || IsDesktopOnboardingComplete()) return;
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    if (IsManagerConnected()) {
        if (preferences)
            preferences->RecordOnboardingConnectionPreference(ResolveOnboardingConnectionPreferenceFromCurrentConnection());
    } else if (preferences) {
        preferences->MarkOnboardingComplete();
    }
    MarkDesktopOnboardingCompleteLocal();
}

}  // namespace virel::desktop
