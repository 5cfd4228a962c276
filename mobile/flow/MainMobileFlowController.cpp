/*
 * Runs the phone app's main screen flow as a scene component: it claims the single
 * active-controller slot, sets up layout and buttons once, and then follows link, device status,
 * preferences and inbox events while enabled. The session and notification code asks about the
 * flow through small host objects, which look up the active controller on every call. Setup is
 * reached from Awake, OnEnable and Update but takes effect once, and OnDisable drops the
 * subscriptions, routines and loading blockers again. Between events, Update redraws the UI at a
 * pace set by the page and the scan state. When the app returns to the foreground, the link is
 * checked again and the flow goes to scanning, to revalidation or to the home page.
 */
#include "mobile/flow/MainMobileFlowController.h"

#include <cstdio>

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Log.h"
#include "platform/engine/Memory.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/rect/RectTransform.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelOnboardingFlows.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";

Ref<MainMobileFlowController> g_active;
// The bool exists only so that its initializer registers the callback during static
// initialization. The callback empties g_active, so the slot does not carry a controller across a
// static reset.
const bool g_reset = engine::StaticReset::Register([] { g_active.Reset(); });

// What the session reads of the flow while onboarding runs.
class MobileOnboardingFlow final : public session::VirelOnboardingFlow {
public:
    bool SuppressGlobalAppLoading() const override {
        return MainMobileFlowController::SuppressGlobalAppLoadingForMobileOnboarding();
    }
    bool SuppressSharedPostConnectDeviceSettings() const override {
        return MainMobileFlowController::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding();
    }
};

// What the inbox panel and the toast ask of the phone flow.
class MobileNotificationHost final : public notifications::VirelMobileNotificationHost {
public:
    bool IsNotificationToastHomeActive() const override {
        // The host keeps no pointer of its own. Looking the controller up per call means a
        // replaced controller is picked up at once, and with none active the answers are false,
        // null and false.
        auto* c = MainMobileFlowController::activeInstance();
        return c && c->IsNotificationToastHomeActive();
    }
    ui::RectTransform* NotificationToastLayoutParent() const override {
        auto* c = MainMobileFlowController::activeInstance();
        return c ? c->NotificationToastLayoutParent() : nullptr;
    }
    bool TryOpenMobileNotificationRoute(std::string_view route) override {
        auto* c = MainMobileFlowController::activeInstance();
        return c && c->TryOpenMobileNotificationRoute(route);
    }
};

void InstallFlowHosts() {
    session::VirelOnboardingFlows::InstallMobileFlow(std::make_shared<MobileOnboardingFlow>());
    notifications::VirelNotificationFlowHosts::InstallMobile(std::make_shared<MobileNotificationHost>());
}

}  // namespace

// Both entries name the same child under two possible root objects. The vector is built on the
// first call and lives until the program ends, so the returned reference stays valid.
const std::vector<std::string>& MainMobileFlowController::HomePaths() {
    static const std::vector<std::string> paths = {"Canvas/Mobile Screen Home Screen - with",
                                                   std::string(engine::DefaultObjectName) + "/Mobile Screen Home Screen - with"};
    return paths;
}
const std::vector<std::string>& MainMobileFlowController::ScentLabPaths() {
    static const std::vector<std::string> paths = {"Canvas/Mobile Screen Scent Lab - 022720",
                                                   std::string(engine::DefaultObjectName) + "/Mobile Screen Scent Lab - 022720"};
    return paths;
}
const std::vector<std::string>& MainMobileFlowController::BlePaths() {
    static const std::vector<std::string> paths = {"Canvas/Mobile BLE Scanning & Device Sel",
                                                   std::string(engine::DefaultObjectName) + "/Mobile BLE Scanning & Device Sel"};
    return paths;
}
const std::vector<std::string>& MainMobileFlowController::CanvasRootPaths() {
    static const std::vector<std::string> paths = {"Canvas", std::string(engine::DefaultObjectName)};
    return paths;
}

// Flags are copied as they stand, while each font falls back on its own: if the scene sets only
// the bold font, bold comes from the scene and the other four from the app's set. That set is a
// function static, so it is obtained once, on the first call.
MobileTypographySettings MainMobileFlowController::TypographySettings() const {
    MobileTypographySettings s;
    s.applyFigmaTypographyToRuntimeText = applyFigmaTypographyToRuntimeText;
    s.optimizeMobileTextForRuntime = optimizeMobileTextForRuntime;
    s.disableMobileTextKerning = disableMobileTextKerning;
    s.clearMobileTextFontFeatures = clearMobileTextFontFeatures;
    s.replaceLegacyMontserratFontsWithInter = replaceLegacyMontserratFontsWithInter;
    // A font the scene leaves unset is the app's own asset of that weight.
    static const MobileTypographySettings app = MobileTypographySettings::WithAppFonts();
    s.figmaInterRegularFont = figmaInterRegularFont ? figmaInterRegularFont : app.figmaInterRegularFont;
    s.figmaInterMediumFont = figmaInterMediumFont ? figmaInterMediumFont : app.figmaInterMediumFont;
    s.figmaInterSemiBoldFont = figmaInterSemiBoldFont ? figmaInterSemiBoldFont : app.figmaInterSemiBoldFont;
    s.figmaInterBoldFont = figmaInterBoldFont ? figmaInterBoldFont : app.figmaInterBoldFont;
    s.figmaMontserratSemiBoldFont = figmaMontserratSemiBoldFont ? figmaMontserratSemiBoldFont : app.figmaMontserratSemiBoldFont;
    return s;
}

MainMobileFlowController* MainMobileFlowController::activeInstance() {
    (void)g_reset;
    return g_active.Get();
}

// The scene must have finished loading as well as match by name; the name comparison ignores case.
bool MainMobileFlowController::InMobileScene() {
    auto& scene = engine::SceneManager::GetActiveScene();
    return scene.isLoaded && engine::text::EqualsIgnoreCase(scene.name, SceneName);
}

// A connected link is not enough. The status must belong to the current connection session, so
// that init data loaded for an earlier connection does not count as ready for this one. A missing
// link or status reads as not ready.
bool MainMobileFlowController::IsConnectedDeviceReady() {
    auto* link = Kyt::ConnectionManager::instance();
    auto* status = session::DeviceStatus::instance();
    return link && link->isConnected && status && status->IsBoundToCurrentConnectionSession() && status->initDataLoaded;
}

bool MainMobileFlowController::IsMobileOnboardingComplete() {
    // A key that was never written reads as 0, so a fresh install counts as not onboarded. Only
    // the exact value 1 means complete.
    return storage::Prefs::GetInt(MobileOnboardingCompletePrefKey, 0) == 1;
}

// The static forms exist for callers that hold no controller. Without an active one they answer
// false, so nothing is suppressed.
bool MainMobileFlowController::SuppressGlobalAppLoadingForMobileOnboarding() {
    auto* c = activeInstance();
    return c && c->ShouldSuppressGlobalAppLoadingForMobileOnboarding();
}
bool MainMobileFlowController::SuppressSharedAutoReconnectForMobileOnboarding() {
    auto* c = activeInstance();
    return c && c->ShouldSuppressSharedAutoReconnectForMobileOnboarding();
}
bool MainMobileFlowController::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding() {
    auto* c = activeInstance();
    return c && c->ShouldSuppressSharedPostConnectDeviceSettingsForMobileOnboarding();
}

bool MainMobileFlowController::ShouldSuppressGlobalAppLoadingForMobileOnboarding() const {
    return ComponentEnabledAndActive() && !mobileOnboardingUiReleased_ && !IsMobileOnboardingComplete() &&
           IsMobileOnboardingPage(currentPage_);
}

// Holds back shared auto-reconnect while this flow is making a connection itself. Before
// onboarding is complete, an onboarding page is reason enough even when idle; afterwards only the
// connecting cases count. For example, an idle page with the Onboarding trait gives true for a
// first-time user and false once the completion preference is 1, unless that page also has the
// Connect trait.
bool MainMobileFlowController::ShouldSuppressSharedAutoReconnectForMobileOnboarding() const {
    if (!ComponentEnabledAndActive()) return false;
    const PageRow& page = MainMobilePageTable::Row(currentPage_);
    bool connecting = page.Has(PageTrait::Connect) || deviceScan_.connectingSelected() ||
                      deviceScan_.switchingMobileDeviceBeforeConnect();
    if (mobileOnboardingUiReleased_ || IsMobileOnboardingComplete()) return connecting;
    return connecting || page.Has(PageTrait::Onboarding);
}

// True only on a page that follows connecting, with a live link, and while there is still
// something to load: the device name, the critical metadata or the init data. Once all of these
// are done it turns false without any explicit release.
bool MainMobileFlowController::ShouldSuppressSharedPostConnectDeviceSettingsForMobileOnboarding() const {
    if (!ComponentEnabledAndActive()) return false;
    if (!MainMobilePageTable::Row(currentPage_).Has(PageTrait::AfterConnect)) return false;
    auto* link = Kyt::ConnectionManager::instance();
    if (!link || !link->isConnected) return false;
    if (connectedDeviceNameFetching() || criticalMetadataWarmLoadRunning() || criticalMetadataBootstrapOpen()) return true;
    auto* status = session::DeviceStatus::instance();
    // A missing status object counts as not loaded, so suppression holds until one exists and
    // reports its data.
    return !status || !status->initDataLoaded;
}

bool MainMobileFlowController::IsNotificationToastHomeActive() const {
    // activeInHierarchy also requires the parents to be active, so a home page hidden by a
    // switched-off parent does not count.
    return ComponentEnabledAndActive() && currentPage_ == Page::Home && homeScrollContentRootRect &&
           homeScrollContentRootRect->gameObject().activeInHierarchy();
}

// Returns null whenever the home page is not showing, so callers have to accept having no parent.
ui::RectTransform* MainMobileFlowController::NotificationToastLayoutParent() const {
    return IsNotificationToastHomeActive() ? homeScrollContentRootRect.Get() : nullptr;
}

// The hooked link takes precedence over the live instance, so calls go to the same object whose
// events this controller receives. The live instance serves only while nothing is hooked.
Kyt::ConnectionManager* MainMobileFlowController::GetManager() const {
    if (auto* hooked = managerHook_.Get()) return hooked;
    return Kyt::ConnectionManager::instance();
}

bool MainMobileFlowController::IsManagerConnected() const {
    auto* link = GetManager();
    return link && link->isConnected;
}

void MainMobileFlowController::Awake() {
    if (!InMobileScene()) {
        SetEnabled(false);
        return;
    }
    ApplyMobileFullscreenPreference();
    ApplyAndroidSystemBarStyle();
    ApplyMobileFramePacing();
    // The slot is taken before setup so that static queries made during setup already reach this
    // controller. The latest controller to wake or be enabled owns it.
    g_active = this;
    InitializeIfNeeded();
}

// Safe to call repeatedly: it returns at once after a success. The flag is set as the last step,
// so code that tests initialized_ during setup still sees false.
void MainMobileFlowController::InitializeIfNeeded() {
    if (initialized_) return;
    ResolveReferences();
    if (!homeRoot || !bleRoot) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not resolve MainMobile roots.", this);
        // Without both roots there is nothing to drive, so the component switches itself off.
        // OnEnable has to test enabled() after calling this for that reason.
        SetEnabled(false);
        return;
    }
    ConfigureCanvas();
    if (overrideLayoutAtRuntime) {
        NormalizeMobileLayout();
        // Passing true forces the first layout pass; Update later passes false to the same methods
        // so that they work only as needed. Full normalization happens just this once, and only
        // when the runtime layout override is on.
        ApplyResponsiveLayoutIfNeeded(true);
    } else {
        ConfigureCameraBackground();
        if (applyRuntimeHomeLayoutAdjustments) ApplyHomeLayoutIfNeeded(true);
    }
    ApplyTopSafeAreaIfNeeded(true);
    WireButtons();
    ApplyLegacyIntensityPreference(true);
    ApplyMobileOnboardingPreferenceResetForTesting();
    InstallFlowHosts();
    ApplyDefaults();
    RefreshUi();
    initialized_ = true;
}

void MainMobileFlowController::OnEnable() {
    if (!InMobileScene()) {
        SetEnabled(false);
        return;
    }
    ApplyMobileFullscreenPreference();
    ApplyAndroidSystemBarStyle();
    ApplyMobileFramePacing();
    g_active = this;
    session::VirelConnectionAutomationCoordinator::RegisterAutoReconnectOwner(
        this, AutoReconnectOwnerName, [ref = Ref<MainMobileFlowController>(this)] {
            return ref && ref->ShouldSuppressSharedAutoReconnectForMobileOnboarding();
        });
    InitializeIfNeeded();
    // InitializeIfNeeded may have just disabled the component. Going on would hook events for a
    // controller that has no roots.
    if (!enabled()) return;
    // On the first enable this follows the wiring already done during setup, so WireButtons must
    // tolerate being run twice in a row.
    if (initialized_) WireButtons();
    HookConnectionEvents();
    HookPreferencesEvents();
    HookNotificationInboxEvents();
    using session::DeviceStatus;
    // A new link instance replaces the old one at any time while enabled, and this subscription
    // moves the event hooks over to it.
    enabledSubscriptions_.Add(
        Kyt::ConnectionManager::InstanceChanged.Subscribe(*this, [this](Kyt::ConnectionManager*) { HookConnectionEvents(); }));
    enabledSubscriptions_.Add(
        DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool success) { HandleDeviceInitComplete(success); }));
    enabledSubscriptions_.Add(
        DeviceStatus::OnBatteryLevelChanged.Subscribe(*this, [this](float level) { HandleBatteryLevelChanged(level); }));
    enabledSubscriptions_.Add(DeviceStatus::OnDeviceNameChanged.Subscribe(*this, [this](const std::string& name) {
        HandleDeviceNameChanged(name);
        RefreshUi();
    }));
    // Runs after the hooks are in place. A device that connected earlier raises no new event, so
    // its missing init data has to be noticed here.
    EnsureDeviceStateAvailable();
    RefreshUi();
}

void MainMobileFlowController::OnDisable() {
    session::VirelConnectionAutomationCoordinator::UnregisterAutoReconnectOwner(this);
    // Dropped early so that a link change during the teardown cannot hook the connection events
    // again through InstanceChanged.
    enabledSubscriptions_.Clear();
    StopStartupSequence();
    deviceScan_.StopRoutines();
    StopRoutine(mobileOnboardingCompletionRoutine_);
    StopOnboardingRoutines();
    StopCriticalMetadataWarmLoad();
    StopHomeScrollLayoutRefreshRoutine();
    StopMobilePreferencesFirmwareCheckRoutine();
    StopMobileFirmwareUpdateRoutine(true);
    StopMobileFirmwareRestartFlow(true, "controller_disabled");
    StopRoutine(mobileAppPreferencesAnchorRoutine_);
    if (auto* view = preferencesView()) view->ResetActiveFeedbackSubmitForDisable();
    StopScan();
    // The hook is released only after the routines and the scan have been stopped, so until this
    // point GetManager still returns the link that was in use.
    UnhookConnectionEvents();
    UnhookServiceEvents();
    session::AppLoadingBlocker::Hide(MobileHomeReadinessBlockerToken);
    session::AppLoadingBlocker::Hide(MobileDeviceLivenessBlockerToken);
    // Cleared so that a navigation waiting on a revalidation is not carried over into the next
    // time the controller is enabled.
    pendingScentLabNavigationAfterProtocolRevalidation_ = false;
    // Another controller may already have taken the slot. In that case its registration and the
    // installed hosts must be left alone.
    if (g_active.Get() == this) {
        g_active.Reset();
        // The flags read false while no flow is active.
        session::VirelOnboardingFlows::InstallMobileFlow(nullptr);
        notifications::VirelNotificationFlowHosts::InstallMobile(nullptr);
    }
    // Any value of zero or less makes Update schedule a fresh deadline instead of trusting an old
    // one.
    nextRefreshTime_ = -1;
}

// Takes the slot by reference and empties it, so a later call with the same slot does nothing.
void MainMobileFlowController::StopRoutine(engine::Coroutine& slot) {
    if (slot) StopCoroutine(slot);
    slot = {};
}

// The link's events follow its live instance; a link that stops being live without a successor
// stays hooked until one comes.
void MainMobileFlowController::HookConnectionEvents() {
    auto* link = Kyt::ConnectionManager::instance();
    // Hooking the same link twice would deliver each event twice, so a repeat call returns here. A
    // null instance also returns, which leaves the previous hook in place.
    if (!link || managerHook_.Get() == link) return;
    UnhookConnectionEvents();
    managerHook_ = link;
    auto& subs = managerSubscriptions_;
    subs.Add(link->OnNewDeviceFound.Subscribe(
        *this, [this](const Kyt::ConnectionManager::DevicePtr& d) { HandleNewDeviceFound(d); }));
    subs.Add(link->OnBLEConnected.Subscribe(*this, [this] { HandleBleConnected(); }));
    subs.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleBleDisconnected(); }));
    subs.Add(link->OnBLEConnectionAttemptFailed.Subscribe(
        *this, [this](const std::string& r) { HandleBleConnectionAttemptFailed(r); }));
    subs.Add(link->OnBLEInitError.Subscribe(*this, [this](const std::string& r) { HandleBleInitializationError(r); }));
    subs.Add(link->ProtocolLivenessRevalidationCompleted.Subscribe(
        *this, [this](bool ok, const std::string& trigger) { HandleProtocolLivenessRevalidationCompleted(ok, trigger); }));
    subs.Add(link->OnBLEAvailabilityUnavailable.Subscribe(
        *this, [this](const std::string& s) { HandleBleAvailabilityUnavailable(s); }));
}

void MainMobileFlowController::UnhookConnectionEvents() {
    managerSubscriptions_.Clear();
    managerHook_.Reset();
}

void MainMobileFlowController::HookPreferencesEvents() {
    auto* prefs = session::VirelPreferencesService::EnsureInstance();
    if (!prefs || preferencesHook_.Get() == prefs) return;
    preferencesSubscriptions_.Clear();
    preferencesHook_ = prefs;
    preferencesSubscriptions_.Add(prefs->PreferencesChanged.Subscribe(*this, [this] { HandleSharedPreferencesChanged(); }));
    // Both signals lead to the same handler, which redraws from current values and needs no detail
    // about what changed.
    preferencesSubscriptions_.Add(prefs->DeviceSettingsChanged.Subscribe(*this, [this] { HandleSharedPreferencesChanged(); }));
}

void MainMobileFlowController::HandleSharedPreferencesChanged() {
    RefreshMobileNotificationUnreadIndicators();
    // An open preferences panel is refreshed right away; a closed one is skipped.
    if (auto* view = preferencesView(); view && view->root() && view->root()->gameObject().activeSelf()) view->Refresh();
}

void MainMobileFlowController::HandleNotificationInboxChanged() { RefreshMobileNotificationUnreadIndicators(); }

void MainMobileFlowController::HookNotificationInboxEvents() {
    auto* inbox = notifications::VirelNotificationInboxService::EnsureInstance();
    if (inbox && notificationInboxHook_.Get() != inbox) {
        notificationInboxSubscriptions_.Clear();
        notificationInboxHook_ = inbox;
        notificationInboxSubscriptions_.Add(inbox->InboxChanged.Subscribe(*this, [this] { HandleNotificationInboxChanged(); }));
    }
    // Runs even when the inbox was already hooked or is missing, so the indicators are brought up
    // to date on every enable.
    RefreshMobileNotificationUnreadIndicators();
}

void MainMobileFlowController::UnhookServiceEvents() {
    preferencesSubscriptions_.Clear();
    preferencesHook_.Reset();
    notificationInboxSubscriptions_.Clear();
    notificationInboxHook_.Reset();
}

void MainMobileFlowController::Update() {
    // Setup that has not succeeded yet is retried on each frame while the component stays enabled.
    if (!initialized_) InitializeIfNeeded();
    if (!initialized_) return;
    ApplyMobileFullscreenPreference();
    ApplyAndroidSystemBarStyle();
    if (overrideLayoutAtRuntime)
        ApplyResponsiveLayoutIfNeeded(false);
    else if (applyRuntimeHomeLayoutAdjustments)
        ApplyHomeLayoutIfNeeded(false);
    ApplyTopSafeAreaIfNeeded(false);
    double interval = ResolveUiRefreshInterval();
    double now = engine::Time::Realtime();
    // Sets a deadline when there is none and pulls in one that is too far away after the interval
    // has shrunk. With an idle interval of 1 s and an active one of 0.2 s, a refresh due at 10.9
    // is moved to 10.2 if scanning starts at 10.0.
    if (nextRefreshTime_ <= 0 || nextRefreshTime_ > now + interval) nextRefreshTime_ = now + interval;
    if (now >= nextRefreshTime_) RefreshUi();
    ProcessScanningErrorStateIfNeeded();
    ProcessConnectTimeoutIfNeeded();
    RebuildMobilePreferencesForCurrentWidthIfNeeded();
    // The level cards dim while the device is busy and recover when it reports ready.
    if (currentPage_ == Page::CalibrationIntensity) UpdateCalibrationIntensitySelectionVisuals();
}

// The lower bounds keep a zero or negative setting from causing a refresh on every frame: an
// active interval of 0 becomes 0.05 s, and an idle one of 0 becomes 0.1 s. Scanning and connecting
// use the active rate on whatever page is showing.
float MainMobileFlowController::ResolveUiRefreshInterval() const {
    float active = std::max(0.05f, activeUiRefreshIntervalSeconds);
    float idle = std::max(0.1f, idleUiRefreshIntervalSeconds);
    if (deviceScan_.scanning() || deviceScan_.connectingSelected()) return active;
    return MainMobilePageTable::Row(currentPage_).Has(PageTrait::FastRefresh) ? active : idle;
}

void MainMobileFlowController::RefreshUi() {
    // A refused start of the device's session is tried again while the readiness gate is open.
    if (deviceScan_.waitingForBleDeviceReadiness() && !deviceScan_.requestedInit()) {
        RequestDeviceInit(false);
        TryAdvanceAfterConnectedDeviceReady();
    }
    RefreshBatteryAndConnection();
    RefreshConnectedLabels();
    EnsureHomeScrollRuntimeLayout();
    RefreshScanningBackButtonState();
    RefreshRows(false);
    RefreshMobileNotificationUnreadIndicators();
    if (auto* view = preferencesView(); view && view->root() && view->root()->gameObject().activeSelf()) view->Refresh();
    // The next deadline counts from the end of this refresh, and the interval is read afterwards
    // because the steps above may have changed the page. Refreshes triggered by events push the
    // periodic one back too.
    nextRefreshTime_ = engine::Time::Realtime() + ResolveUiRefreshInterval();
}

void MainMobileFlowController::EnsureDeviceStateAvailable() {
    auto* status = session::DeviceStatus::instance();
    // The home blocker is for a connected device whose init data is still missing. Onboarding
    // pages are left out because they suppress the global loading display.
    if (IsManagerConnected() && status && !status->initDataLoaded && !ShouldSuppressGlobalAppLoadingForMobileOnboarding())
        RefreshHomeReadinessBlocker();
}

// Regaining focus and resuming can both occur on one return to the app, so the shared steps must
// cope with running twice. The trigger text tells them apart in the log.
void MainMobileFlowController::OnApplicationFocus(bool focused) {
    if (!focused) return;
    ContinueAfterPhoneSettingReturnIfNeeded();
    ReconcileConnectionAfterForeground("focus");
    firmware_.HandleApplicationFocus();
}

void MainMobileFlowController::OnApplicationPause(bool paused) {
    if (paused) {
        firmware_.HandleApplicationPause(true);
        return;
    }
    ContinueAfterPhoneSettingReturnIfNeeded();
    ReconcileConnectionAfterForeground("resume");
    // The firmware part hears of the resume last, so the wake-lock test inside the reconciliation
    // sees the state from before the resume was handled.
    firmware_.HandleApplicationPause(false);
}

void MainMobileFlowController::ReconcileConnectionAfterForeground(std::string_view trigger) {
    // Only an onboarded user on a connected page is reconciled. While the firmware wake lock is
    // held the link is left alone, so this check does not interfere with an update in progress.
    if (!initialized_ || !IsMobileOnboardingComplete() || !IsConnectedAppShellPage(currentPage_) ||
        firmware_.mobileFirmwareWakeLockHeld())
        return;
    auto* link = GetManager();
    if (link) link->ReconcileNativeBleConnectionAfterForeground(trigger);
    // The reconcile call may have raised link events that moved the flow to another page, so the
    // page is tested again before anything navigates.
    if (!IsConnectedAppShellPage(currentPage_)) return;
    if (!link || !link->isConnected) {
        engine::Debug::LogWarning(
            std::string(kLog) + "Foreground reconciliation found no active device session. trigger=" + std::string(trigger),
            this);
        // The Bluetooth-off page joins with the phone-settings pages; until then the saved-device scan.
        EnterScanningFlow(Page::Home, true, true);
        return;
    }
    if (IsConnectedDeviceReady()) {
        // The blocker is shown only when a revalidation really begins, and its timeout limits the
        // wait for an answer. If none begins, a plain refresh is enough.
        if (link->TryBeginProtocolLivenessRevalidation(trigger))
            session::AppLoadingBlocker::Show(MobileDeviceLivenessBlockerToken, "Waking Virel…",
                                             MobileDeviceLivenessTimeoutSeconds);
        else
            RefreshUi();
        return;
    }
    engine::Debug::LogWarning(
        std::string(kLog) + "Foreground reconciliation found an uninitialized device session. trigger=" + std::string(trigger),
        this);
    // The link is up but the device data is not ready for this session, so the flow goes back to
    // the home page instead of staying on a page that relies on that data.
    SetPage(Page::Home, true);
}

void MainMobileFlowController::HandleLowMemory() {
    engine::Debug::LogWarning(std::string(kLog) + "OS low-memory warning received.", this);
    // Logged before the release below, so the figures show memory use at the moment of the
    // warning.
    LogMobileMemoryCheckpoint("OS low-memory warning");
    // The onboarding UI may be given up only once onboarding is complete; until then the user
    // still needs it.
    if (IsMobileOnboardingComplete()) ReleaseCompletedMobileOnboardingUiIfNeeded();
}

void MainMobileFlowController::LogMobileMemoryCheckpoint(std::string_view label) {
    auto stats = engine::Memory::Read();
    char text[256];
    // snprintf is bounded by the buffer size, so an unusually long result would be cut off instead
    // of overrunning the 256 bytes.
    std::snprintf(text, sizeof text, "allocated=%.1fMB, reserved=%.1fMB, unusedReserved=%.1fMB, managed=%.1fMB",
                  BytesToMegabytes(stats.totalAllocated), BytesToMegabytes(stats.totalReserved),
                  BytesToMegabytes(stats.totalUnusedReserved), BytesToMegabytes(stats.managedHeapInUse));
    engine::Debug::Log(std::string(kLog) + "Memory " + std::string(label) + ": " + text);
}

}  // namespace virel::mobile
