// The page machine: the one state change, the start-up decision, the hand-over to Home, the
// readiness check, the reconnect run, the static flags and the life cycle.
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelOnboardingFlows.h"

namespace virel::desktop {

using engine::Debug;
using Kyt::ConnectionManager;
using session::DeviceStatus;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;

namespace {

engine::Ref<DesktopSetupFlowController> g_instance;

// The pages fall in at most one of these groups.
enum class PageGroup { None, FirmwareFlow, AssemblyGuide, Calibration };

// Every page, in the order of its number: its name (logs, analytics, scene values), its step on the
// progress bar, its group, and whether it is one of the first run's pages from connecting to the
// end of the update, where the session holds back its own post-connect device settings.
struct PageTraits {
    State state;
    const char* name;
    int progressStep;
    PageGroup group;
    bool holdsSharedDeviceSettings;
};

constexpr PageTraits kPages[] = {
    {State::Base, "Base", 1, PageGroup::None, false},
    {State::Connecting, "Connecting", 1, PageGroup::None, true},
    {State::Connected, "Connected", 1, PageGroup::None, true},
    {State::Personalize, "Personalize", 2, PageGroup::None, true},
    {State::Permissions, "Permissions", 3, PageGroup::None, true},
    {State::CheckingForUpdates, "CheckingForUpdates", 4, PageGroup::FirmwareFlow, true},
    {State::NoNetwork, "NoNetwork", 4, PageGroup::FirmwareFlow, true},
    {State::FirmwareUpdateAvailable, "FirmwareUpdateAvailable", 4, PageGroup::FirmwareFlow, true},
    {State::FirmwareDownloading, "FirmwareDownloading", 4, PageGroup::FirmwareFlow, true},
    {State::FirmwareUpdating, "FirmwareUpdating", 4, PageGroup::FirmwareFlow, true},
    {State::FirmwareUpdateFailed, "FirmwareUpdateFailed", 4, PageGroup::FirmwareFlow, true},
    {State::FirmwareUpdateComplete, "FirmwareUpdateComplete", 4, PageGroup::FirmwareFlow, true},
    {State::VirelConnected, "VirelConnected", 4, PageGroup::None, true},
    {State::Failure, "Failure", 1, PageGroup::None, false},
    {State::AssemblyVideoTutorial, "AssemblyVideoTutorial", 1, PageGroup::AssemblyGuide, false},
    {State::AssemblyVideoPressPlay, "AssemblyVideoPressPlay", 1, PageGroup::AssemblyGuide, false},
    {State::AssemblyVideoPlaying, "AssemblyVideoPlaying", 1, PageGroup::AssemblyGuide, false},
    {State::AssemblyRecommendations, "AssemblyRecommendations", 1, PageGroup::AssemblyGuide, false},
    {State::CalibrationPositioning, "CalibrationPositioning", 5, PageGroup::Calibration, false},
    {State::CalibrationIntensity, "CalibrationIntensity", 5, PageGroup::Calibration, false},
    {State::FirmwareRestarting, "FirmwareRestarting", 4, PageGroup::FirmwareFlow, true},
};

constexpr bool PagesInNumberOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i)
        if (static_cast<int>(kPages[i].state) != i) return false;
    return true;
}
static_assert(PagesInNumberOrder(), "kPages is looked up by page number");

const PageTraits* FindPage(State state) {
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(std::size(kPages)) ? &kPages[i] : nullptr;
}

bool InGroup(State state, PageGroup group) {
    const PageTraits* page = FindPage(state);
    return page && page->group == group;
}

// The session reads the desktop flags through this provider.
class DesktopFlowFlags final : public session::VirelOnboardingFlow {
public:
    bool SuppressGlobalAppLoading() const override {
        return DesktopSetupFlowController::SuppressGlobalAppLoadingForDesktopOnboarding();
    }
    bool SuppressSharedPostConnectDeviceSettings() const override {
        return DesktopSetupFlowController::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding();
    }
};

const bool g_reset = engine::StaticReset::Register([] { g_instance = nullptr; });


}  // namespace

const char* DesktopSetupFlowController::StateName(State state) {
    const PageTraits* page = FindPage(state);
    return page ? page->name : "Unknown";
}

bool DesktopSetupFlowController::TryParseState(std::string_view name, State& state) {
    for (const PageTraits& page : kPages)
        if (name == page.name) {
            state = page.state;
            return true;
        }
    return false;
}

DesktopSetupFlowController* DesktopSetupFlowController::Instance() { return g_instance.Get(); }

DesktopSetupFlowController* DesktopSetupFlowController::TryGetInstance() {
    if (g_instance) return g_instance.Get();
    for (auto* found : engine::FindObjectsOfType<DesktopSetupFlowController>(true)) {
        g_instance = found;
        return found;
    }
    return nullptr;
}

bool DesktopSetupFlowController::SuppressGlobalAppLoadingForDesktopOnboarding() {
    const DesktopSetupFlowController* flow = g_instance.Get();
    return flow && flow->isActiveAndEnabled();
}

bool DesktopSetupFlowController::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding() {
    const DesktopSetupFlowController* flow = g_instance.Get();
    if (!flow || !flow->isActiveAndEnabled()) return false;
    if (flow->runtimeMode != Mode::FirstRun || flow->IsDesktopOnboardingComplete()) return false;
    const PageTraits* page = FindPage(flow->currentPageState);
    return page && page->holdsSharedDeviceSettings;
}

bool DesktopSetupFlowController::IsConnectedDeviceReady() {
    const ConnectionManager* link = ConnectionManager::instance();
    const DeviceStatus* status = DeviceStatus::instance();
    return link && link->isConnected && status && status->IsBoundToCurrentConnectionSession() && status->initDataLoaded;
}

bool DesktopSetupFlowController::IsFirmwareUpdateFlowState(State state) {
    return InGroup(state, PageGroup::FirmwareFlow);
}

bool DesktopSetupFlowController::IsAssemblyGuideState(State state) { return InGroup(state, PageGroup::AssemblyGuide); }

bool DesktopSetupFlowController::IsCalibrationState(State state) { return InGroup(state, PageGroup::Calibration); }

int DesktopSetupFlowController::GetProgressStepForState(State state) {
    const PageTraits* page = FindPage(state);
    return page ? page->progressStep : 1;
}

bool DesktopSetupFlowController::IsManagerConnected() {
    const ConnectionManager* link = ConnectionManager::instance();
    return link && (link->isConnected || link->IsBleConnected() || link->IsSerialConnected());
}

// --- The state change ---

void DesktopSetupFlowController::SetPageState(State newState, bool force) {
    const State old = currentPageState;
    if (!force && newState == old) return;
    currentPageState = newState;
    Debug::Log(std::string("[DesktopSetupFlowController] State change: ") + StateName(old) + " -> " +
                   StateName(newState) + " (force=" + (force ? "True" : "False") + ")",
               this);
    services::VirelAnalyticsService::RecordOnboardingStepViewed("desktop", StateName(newState));

    if (newState == State::Base) usbFallbackModeActive = false;
    if (old == State::FirmwareRestarting && newState != State::FirmwareRestarting)
        StopFirmwareRestartFlow(true, "restart_state_exited");
    else if (old == State::FirmwareUpdateComplete && newState != State::FirmwareUpdateComplete)
        StopFirmwareRestartAutoAdvance();

    OnDesktopCalibrationPageChanged(old, newState);
    ApplyVisibility();
    ApplyCopyForState(currentPageState);
    if (currentPageState == State::Personalize)
        BeginDeviceNameFetch();
    else
        StopDeviceNameFetch();
    UpdateProgressBarForState(currentPageState);

    if (newState != State::Connecting && old == State::Connecting) LeaveConnecting();
    if (newState == State::Failure) {
        StopConnectTimeout();
        StopConnectionAttempts();
        ScheduleDemoModeRetryIfNeeded("Failure");
    }
    if (newState == State::Connecting && (old != State::Connecting || force)) {
        StopDemoModeRetry();
        bleConnectionFailureActive = false;
        bleConnectionFailureReason.clear();
        manualBleListVisible = ShouldUseManualBleSelectionForCurrentFlow();
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        ApplyVisibility();
        StartDeferredConnectFlow();
        if (!ShouldUseManualBleSelectionForCurrentFlow()) StartConnectTimeout();
    }
}

void DesktopSetupFlowController::LeaveConnecting() {
    StopDeferredConnectStart();
    StopConnectTimeout();
    StopDesktopDeviceSwitchRoutine();
    StopDetectedDeviceScan(true, true);
    manualBleListVisible = false;
    manualBleConnectInProgress = false;
    manualBlePairingSucceeded = false;
}

void DesktopSetupFlowController::SetModalState(Modal newModal, bool force) {
    if (!force && newModal == currentModalState) return;
    currentModalState = newModal;
    ApplyVisibility();
}

void DesktopSetupFlowController::ShowBluetoothPrompt() {
    if (currentModalState == Modal::BluetoothPrompt) return;
    currentModalState = Modal::BluetoothPrompt;
    ApplyVisibility();
}

void DesktopSetupFlowController::ShowNotificationsPrompt() {
    if (currentModalState == Modal::NotificationsPrompt) return;
    currentModalState = Modal::NotificationsPrompt;
    ApplyVisibility();
}

engine::Routine DesktopSetupFlowController::DelayPrompt(Modal nextModal) {
    co_await engine::WaitForSeconds{promptDelaySeconds};
    SetModalState(nextModal, true);
    delayedPromptRoutine_ = {};
}

void DesktopSetupFlowController::StopRoutine(engine::Coroutine& handle) {
    if (handle) StopCoroutine(handle);
    handle = {};
}

// --- Runs and hand-overs ---

bool DesktopSetupFlowController::IsDesktopOnboardingComplete() const {
    if (storage::Prefs::GetInt(DesktopOnboardingCompletePrefKey, 0) == 1) return true;
    const session::VirelPreferencesService* preferences = session::VirelPreferencesService::Instance();
    return preferences && preferences->OnboardingComplete();
}

bool DesktopSetupFlowController::ShouldSkipCompletedDesktopOnboarding() const {
    return skipDesktopOnboardingWhenComplete && !replayDesktopOnboardingOnStartForTesting &&
           IsDesktopOnboardingComplete();
}

bool DesktopSetupFlowController::IsHandlingReconnectOrSwitchFlow() const {
    return isActiveAndEnabled() && runtimeMode == Mode::ReconnectFallback && currentPageState == State::Connecting;
}

bool DesktopSetupFlowController::ShouldSuppressSharedAutoReconnectForDesktopFlow() const {
    return isActiveAndEnabled();
}

void DesktopSetupFlowController::RunStartupDecision() {
    if (!skipDesktopOnboardingWhenComplete || replayDesktopOnboardingOnStartForTesting ||
        !IsDesktopOnboardingComplete()) {
        TryBeginDemoModeLaunchConnect();
        return;
    }
    if (IsConnectedDeviceReady()) {
        Debug::Log("[DesktopSetupFlowController] Desktop onboarding is complete and the connected device is ready; "
                   "opening Home.",
                   this);
        GoToHomeScreen();
    } else if (ConnectionManager* link = ConnectionManager::instance(); link && link->isConnected) {
        Debug::Log("[DesktopSetupFlowController] Desktop onboarding is complete, but the existing connection has not "
                   "completed protocol initialization; validating it before Home.",
                   this);
        BeginReadinessCheckForConnectedDevice();
    } else {
        Debug::Log("[DesktopSetupFlowController] Desktop onboarding is complete; opening the connection page.", this);
        StartReconnectFlow(true);
    }
}

void DesktopSetupFlowController::GoToHomeScreen() {
    if (!IsConnectedDeviceReady()) {
        Debug::LogWarning("[DesktopSetupFlowController] Blocked Home navigation because the active device session is "
                          "not initialized.",
                          this);
        if (IsManagerConnected())
            BeginReadinessCheckForConnectedDevice();
        else
            StartReconnectFlow(false);
        return;
    }
    CompleteDesktopOnboardingIfNeeded();
    runtimeMode = Mode::FirstRun;
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    HideDesktopCalibrationRuntimeUi(true);
    currentModalState = Modal::None;
    ApplyVisibility();
    screenParts_.ShowBeside(true, false);
    gameObject().SetActive(false);
}

void DesktopSetupFlowController::BeginReadinessCheckForConnectedDevice() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) {
        StartReconnectFlow(false);
        return;
    }
    reconnectFlowUsesSavedPreferences = false;
    runtimeMode = Mode::ReconnectFallback;
    CacheReferences();
    screenParts_.ShowBeside(false, false);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    currentModalState = Modal::None;
    ApplyVisibility();
    SetPageState(State::Connecting, true);
    StopDeferredConnectStart();
    StopDetectedDeviceScan(false, false);
    manualBleListVisible = ShouldUseManualBleSelectionForCurrentFlow();
    manualBleConnectInProgress = true;
    manualBlePairingSucceeded = false;
    waitingForDeviceInit = true;
    ResetDeviceStatusForNewDesktopConnection();
    RefreshDetectedDeviceRows(false);
    ApplyVisibility();
    ApplyCopyForState(currentPageState);
    StartInitWithDelay(true, false);
}

void DesktopSetupFlowController::StartReconnectFlow(bool useSavedPreferences) {
    runtimeMode = Mode::ReconnectFallback;
    savedDeviceNotFound = false;
    demoModeRetrySuppressed = false;
    session::VirelPreferencesService* preferences = session::VirelPreferencesService::EnsureInstance();
    reconnectFlowUsesSavedPreferences = useSavedPreferences && preferences && preferences->HasAutoReconnectTarget();
    usbFallbackModeActive = false;
    CacheReferences();
    EnsureConnectionManagerReady();
    StopDesktopDeviceSwitchRoutine();
    screenParts_.ShowBeside(false, false);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    currentModalState = Modal::None;
    ApplyVisibility();
    SetPageState(State::Connecting, true);
}

void DesktopSetupFlowController::HandleRetryClicked() {
    if (usbFallbackModeActive && !serialOnlyForZento) {
        usbFallbackModeActive = false;
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        serialOnlyFailureKind = SerialOnlyFailureKind::None;
        selectedDetectedDeviceIndex = -1;
    }
    currentModalState = Modal::None;
    ApplyVisibility();
    SetPageState(State::Connecting, true);
}

void DesktopSetupFlowController::EnsureConnectionManagerReady() {
    if (ConnectionManager::instance()) return;
    for (ConnectionManager* found : engine::FindObjectsOfType<ConnectionManager>(true)) {
        engine::GameObject& object = found->gameObject();
        if (!object.activeInHierarchy()) {
            object.transform().SetParent(nullptr);
            object.SetActive(true);
            Debug::LogWarning("[DesktopSetupFlowController] Activated detached manager object '" + object.name() +
                                  "' to restore ConnectionManager startup.",
                              this);
        }
        if (!ConnectionManager::instance() && object.activeInHierarchy())
            Debug::LogWarning("[DesktopSetupFlowController] Recovered ConnectionManager instance from existing scene "
                              "object.",
                              this);
        return;
    }
}

// --- Life cycle ---

void DesktopSetupFlowController::Awake() {
    if (!g_instance || g_instance.Get() == this) g_instance = this;
    session::VirelOnboardingFlows::InstallDesktopFlow(std::make_shared<DesktopFlowFlags>());
    runtimeMode = startInReconnectFallbackMode ? Mode::ReconnectFallback : Mode::FirstRun;
    onboardingCompleteAtStart = IsDesktopOnboardingComplete();
    CacheReferences();
    ApplyDeviceNameInputConstraints();
    WireButtons();
    SetPageState(initialState, true);
}

void DesktopSetupFlowController::OnEnable() {
    CacheReferences();
    ApplyDeviceNameInputConstraints();
    WireButtons();
    EnsureConnectionManagerReady();
    session::VirelConnectionAutomationCoordinator::RegisterAutoReconnectOwner(
        this, AutoReconnectOwnerName, [this] { return ShouldSuppressSharedAutoReconnectForDesktopFlow(); });
    HookEvents();
    startupDecisionPending_ = true;
}

void DesktopSetupFlowController::Start() {
    // The start-up decision runs once, at the first frame after the first enable.
    if (!startupDecisionPending_) return;
    startupDecisionPending_ = false;
    RunStartupDecision();
}

void DesktopSetupFlowController::Update() {
    startupDecisionPending_ = false;
    PollAssemblyGuideKeys();
    if (currentPageState == State::CalibrationIntensity)
        UpdateDesktopCalibrationIntensitySelectionVisuals();
    else if (currentPageState == State::CalibrationPositioning)
        UpdateDesktopCalibrationPositioningVisualState();
}

void DesktopSetupFlowController::OnDisable() {
    session::VirelConnectionAutomationCoordinator::UnregisterAutoReconnectOwner(this);
    UnhookEvents();
    StopDeferredConnectStart();
    StopDeviceNameFetch();
    StopCriticalMetadataWarmLoad();
    StopDemoModeRetry();
    StopDesktopDeviceSwitchRoutine();
    StopRoutine(delayedPromptRoutine_);
    StopFirmwareCheckRoutine();
    StopFirmwareRestartFlow(false, "setup_disabled");
}

void DesktopSetupFlowController::OnDestroy() {
    session::VirelConnectionAutomationCoordinator::UnregisterAutoReconnectOwner(this);
    if (g_instance.Get() == this) {
        g_instance = nullptr;
        session::VirelOnboardingFlows::InstallDesktopFlow(nullptr);
    }
}

void DesktopSetupFlowController::HookEvents() {
    UnhookEvents();
    // The link comes and goes with its scene: follow the live one as it changes.
    eventSubscriptions_.Add(ConnectionManager::InstanceChanged.Subscribe(
        *this, [this](ConnectionManager* live) { HookLinkEvents(live); }));
    eventSubscriptions_.Add(
        DeviceStatus::OnDeviceNameChanged.Subscribe(*this, [this](const std::string& n) { HandleDeviceNameChanged(n); }));
    eventSubscriptions_.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool ok) { HandleDeviceInitComplete(ok); }));
    HookLinkEvents(ConnectionManager::instance());
}

void DesktopSetupFlowController::HookLinkEvents(ConnectionManager* link) {
    linkSubscriptions_.Clear();
    if (!link) return;
    linkSubscriptions_.Add(link->OnNewDeviceFound.Subscribe(*this, [this](const ConnectionManager::DevicePtr& d) {
        if (FirmwareRestart().state().scanActive && currentPageState == State::FirmwareRestarting)
            HandleFirmwareRestartDeviceFound(d);
        else
            HandleDetectedDeviceFound(d);
    }));
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { HandleBleConnected(); }));
    linkSubscriptions_.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleBleDisconnected(); }));
    linkSubscriptions_.Add(link->OnBLEConnectionAttemptFailed.Subscribe(
        *this, [this](const std::string& r) { HandleBleConnectionAttemptFailed(r); }));
    linkSubscriptions_.Add(link->OnBLEAvailabilityUnavailable.Subscribe(
        *this, [this](const std::string& s) { HandleBleAvailabilityUnavailable(s); }));
    linkSubscriptions_.Add(link->OnSerialAutoConnectFailed.Subscribe(
        *this, [this](const std::string& r) { HandleSerialAutoConnectFailed(r); }));
    linkSubscriptions_.Add(link->HandleBLEOnGlobalConnect.Subscribe(*this, [this] { HandleBleFallbackRequested(); }));
}

void DesktopSetupFlowController::UnhookEvents() {
    eventSubscriptions_.Clear();
    linkSubscriptions_.Clear();
}

}  // namespace virel::desktop
