/*
 * Drives the home screen by turning clicks, device status and link events into calls on its units.
 * Awake finds and wires the parts, OnEnable subscribes to events and then refreshes the displays,
 * and OnDisable drops those subscriptions again. HookConnectionEvents keeps the link subscriptions
 * on the current ConnectionManager, whose disconnect event passes a row of checks that end either
 * in staying on Home or in the setup flow's reconnect run. Handlers that lead elsewhere close the
 * modals and the device overlay first.
 */
#include "desktop/home/DesktopHomeScreenController.h"

#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "link/connection/ConnectionManager.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Log.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::Debug;
using Home = DesktopHomeScreenController;
using Kyt::ConnectionManager;
using session::DeviceStatus;
using views::SetActiveIfDifferent;

namespace {

constexpr std::string_view kLogPrefix = "[DesktopHomeScreenController] ";

std::string Log(std::string_view message) { return std::string(kLogPrefix) + std::string(message); }
const char* Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---- lifecycle ----

void Home::Awake() {
    // The steps after this one work on the references filled here, so it has to come first.
    ResolveReferences();
    deviceSelection_.ApplyCurrentDeviceBorder();
    notificationButtons_.Convert();
    WireButtons();
    notificationButtons_.Convert();
    SetActiveIfDifferent(homeScentIntensitySelector_.Get(), showHomeScentIntensitySelector);
    // The scene may have been saved with the overlay or a modal open, so the screen starts with
    // them closed.
    HideDeviceSelectionOverlay();
    HideModals();
    SetCassetteStatus(CassetteStatus::Green);
}

void Home::OnEnable() {
    Debug::Log(Log("OnEnable."), this);
    // A first arrival is welcomed, a returning owner welcomed back.
    if (const DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance())
        deviceDisplays_.ShowGreeting(flow->onboardingCompleteAtStart);
    deviceSelection_.ApplyCurrentDeviceBorder();
    notificationButtons_.Convert();
    SetActiveIfDifferent(homeScentIntensitySelector_.Get(), showHomeScentIntensitySelector);

    // Without a preferences service there is nothing to subscribe to, and the next enable tries
    // again.
    if (session::VirelPreferencesService* preferences = deviceDisplays_.Preferences())
        preferencesChanged_ = preferences->PreferencesChanged.Subscribe(*this, [this] {
            deviceDisplays_.RefreshDeviceNames();
            RefreshStatus();
            notificationButtons_.RefreshUnreadIndicator();
        });
    notificationButtons_.ListenToInbox(notifications::VirelNotificationInboxService::EnsureInstance());

    // These handlers ignore the value the event carries and ask the display unit to refresh
    // itself.
    enabledSubscriptions_.Add(DeviceStatus::OnDeviceNameChanged.Subscribe(
        *this, [this](const std::string&) { deviceDisplays_.RefreshDeviceNames(); }));
    enabledSubscriptions_.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool) {
        deviceDisplays_.RefreshDeviceNames();
        deviceDisplays_.RefreshBattery();
        RefreshStatus();
    }));
    enabledSubscriptions_.Add(
        DeviceStatus::OnBatteryLevelChanged.Subscribe(*this, [this](float) { deviceDisplays_.RefreshBattery(); }));
    // A link that appears, is replaced or goes is picked up as it happens.
    enabledSubscriptions_.Add(
        ConnectionManager::InstanceChanged.Subscribe(*this, [this](ConnectionManager*) { HookConnectionEvents(); }));
    // InstanceChanged reports later changes; a manager that already exists is hooked here.
    HookConnectionEvents();
    // The Scent Lab's modal opens and closes outside this class, so its event is needed to keep
    // the dimming layer in step.
    enabledSubscriptions_.Add(views::ScentLabScentInfoModalController::ModalVisibilityChanged.Subscribe(
        *this, [this] { modals_.RefreshDimmingLayer(); }));

    // Refreshing after subscribing catches up on whatever changed while the screen was disabled
    // and leaves no gap in which a change could be missed.
    deviceDisplays_.RefreshDeviceNames();
    deviceDisplays_.RefreshBattery();
    deviceDisplays_.RequestDeviceNameIfMissing();
    deviceDisplays_.RefreshTransportIcons();
    RefreshStatus();
    modals_.RefreshDimmingLayer();
}

void Home::OnDisable() {
    Debug::Log(Log("OnDisable."), this);
    // Cleared before the link is unhooked: this group holds the InstanceChanged listener, which
    // could otherwise hook a manager again while the screen is disabled.
    enabledSubscriptions_.Clear();
    notificationButtons_.StopListeningToInbox();
    preferencesChanged_.Reset();
    UnhookConnectionEvents();
    // Lets the next enable warn again if there is still no manager.
    hasLoggedMissingConnectionManager_ = false;
}

// Can be called at any time: it subscribes to the current manager, moves over from an old one, or
// does nothing if already hooked.
void Home::HookConnectionEvents() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        // Warns once per absence. With no manager at the start the first call logs and later ones
        // are silent; once a manager has been seen and goes away, the flag is reset and the new
        // absence is logged once more.
        if (linkSeen_) hasLoggedMissingConnectionManager_ = false;
        linkSeen_ = false;
        if (!hasLoggedMissingConnectionManager_) {
            Debug::LogWarning(Log("HookConnectionEvents waiting: ConnectionManager.instance is null."), this);
            hasLoggedMissingConnectionManager_ = true;
        }
        return;
    }
    linkSeen_ = true;
    // Already hooked, so there is no need to subscribe, refresh and log again.
    if (link == hookedConnectionManager_.Get()) return;
    if (ConnectionManager* old = hookedConnectionManager_.Get()) {
        Debug::Log(Log("HookConnectionEvents rebinding from manager '" + old->gameObject().name() + "' id=" +
                       std::to_string(old->GetInstanceID()) + " to '" + link->gameObject().name() + "' id=" +
                       std::to_string(link->GetInstanceID())),
                   this);
        UnhookConnectionEvents();
    }
    Debug::Log(Log("HookConnectionEvents binding to manager '" + link->gameObject().name() + "' id=" +
                   std::to_string(link->GetInstanceID()) + " activeInHierarchy=" +
                   Bool(link->gameObject().activeInHierarchy()) + " isConnected=" + Bool(link->isConnected)),
               this);
    // Also covers an old manager whose reference is already empty: the branch above is skipped
    // then, and its subscriptions would remain in the group.
    linkSubscriptions_.Clear();
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { HandleBleConnected(); }));
    linkSubscriptions_.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleBleDisconnected(); }));
    hookedConnectionManager_ = link;
    // A link that was up before this subscription sends no connect event here. Without this note
    // its later loss would look like a disconnect with no session before it, and the reconnect
    // fallback would be refused.
    if (link->isConnected) hasObservedConnectedSession_ = true;
    deviceDisplays_.RefreshTransportIcons();
    RefreshStatus();
    Debug::Log(Log(std::string("HookConnectionEvents complete. useOnboardingAsReconnectFallback=") +
                   Bool(useOnboardingAsReconnectFallback) + ", requireConnectedSessionBeforeFallback=" +
                   Bool(requireConnectedSessionBeforeFallback) +
                   ", hasObservedConnectedSession=" + Bool(hasObservedConnectedSession_)),
               this);
}

// The manager may already be gone; then just the log line is left out, and the subscriptions and
// reference are cleared all the same.
void Home::UnhookConnectionEvents() {
    ConnectionManager* link = hookedConnectionManager_.Get();
    if (link) {
        Debug::Log(Log("UnhookConnectionEvents from manager '" + link->gameObject().name() + "' id=" +
                       std::to_string(link->GetInstanceID())),
                   this);
    }
    linkSubscriptions_.Clear();
    hookedConnectionManager_.Reset();
}

// ---- link events ----

void Home::HandleBleConnected() {
    // Recorded first, since it is what later allows a disconnect to start the reconnect flow.
    hasObservedConnectedSession_ = true;
    Debug::Log(Log("HandleBleConnected invoked."), this);
    deviceDisplays_.RequestDeviceNameIfMissing();
    deviceDisplays_.RefreshDeviceNames();
    deviceDisplays_.RefreshTransportIcons();
    RefreshStatus();
}

// Refreshes the displays whatever the cause, then decides whether to hand over to the setup flow.
// The first check that applies ends the method: manual disconnect, device sleep, fallback switched
// off, no earlier session, no flow, flow busy. With the default settings, a link lost unexpectedly
// after a connected session passes them and starts the reconnect run.
void Home::HandleBleDisconnected() {
    Debug::Log(Log(std::string("HandleBleDisconnected invoked. useOnboardingAsReconnectFallback=") +
                   Bool(useOnboardingAsReconnectFallback) + ", requireConnectedSessionBeforeFallback=" +
                   Bool(requireConnectedSessionBeforeFallback) + ", hasObservedConnectedSession=" +
                   Bool(hasObservedConnectedSession_) + ", isActiveAndEnabled=" + Bool(isActiveAndEnabled()) +
                   ", activeInHierarchy=" + Bool(gameObject().activeInHierarchy())),
               this);
    deviceDisplays_.RefreshDeviceNames();
    deviceDisplays_.RefreshTransportIcons();
    RefreshStatus();
    ConnectionManager* link = hookedConnectionManager_.Get();
    // If neither lookup gives a manager, the cause is unknown: the manual and sleep checks are
    // skipped and the loss is treated as unexpected.
    if (!link) link = ConnectionManager::instance();
    if (link && link->LastDisconnectSuppressesAutoReconnect()) {
        Debug::Log(Log("Manual disconnect stays on Home; reconnect requires explicit user action."), this);
        return;
    }
    // Either answer is enough: the device is asleep now, or sleep was the reason for the last
    // disconnect.
    if (link && (link->IsDeviceSleeping() || link->LastDisconnectWasDeviceSleep())) {
        Debug::Log(Log("Device sleep disconnect stays on Home; the shared saved-device reconnect path will recover "
                       "when Virel is available."),
                   this);
        return;
    }
    if (!useOnboardingAsReconnectFallback) {
        Debug::Log(Log("HandleBleDisconnected exiting: onboarding reconnect fallback disabled."), this);
        return;
    }
    // A disconnect with no connection before it, such as a first attempt that fails, does not pull
    // the user away from Home.
    if (requireConnectedSessionBeforeFallback && !hasObservedConnectedSession_) {
        Debug::Log(Log("HandleBleDisconnected exiting: no observed connected session."), this);
        return;
    }
    DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance();
    if (!flow) {
        Debug::LogWarning(Log("Could not find DesktopSetupFlowController for reconnect fallback."), this);
        return;
    }
    // A disconnect can arrive while the flow is switching devices; starting again would put a
    // second run on top of the first.
    if (flow->IsHandlingReconnectOrSwitchFlow()) {
        Debug::Log(Log("Reconnect fallback ignored because desktop setup flow is already handling reconnect/switch."),
                   this);
        return;
    }
    // Closed before the hand-over so that no panel stays open while the setup flow runs.
    HideModals();
    HideDeviceSelectionOverlay();
    Debug::Log(Log("HandleBleDisconnected triggering StartReconnectFlow()."), this);
    flow->StartReconnectFlow();
}

// ---- displays, overlay and modals ----

void Home::RefreshStatus() { deviceDisplays_.RefreshStatus(); }

void Home::ToggleDeviceSelectionOverlay() { deviceSelection_.Toggle(); }

void Home::HideDeviceSelectionOverlay() { deviceSelection_.Hide(); }

void Home::HideModals() { modals_.HideAll(); }

void Home::ShowCassetteModal() {
    // Refuses only when the absence is certain. With no app manager, or while cartridge presence
    // is still unknown, the modal opens; with presence known and no cartridge inserted, the click
    // is ignored.
    if (session::VirelAppManager* app = session::VirelAppManager::Instance();
        app && app->HasKnownCartridgePresence() && !app->HasCartridgeInserted()) {
        Debug::Log(Log("Cassette details ignored because no cassette is detected."), this);
        return;
    }
    // The device overlay and a modal are not meant to be open together, so the overlay goes first.
    HideDeviceSelectionOverlay();
    modals_.ShowCassette();
}

void Home::ShowScentModal() {
    HideDeviceSelectionOverlay();
    modals_.ShowScent();
}

void Home::HandleDesktopOverlayPressed() { modals_.HandleDimmingLayerPressed(); }

// Compares the status with each card in turn, so one card is on and two are off: Red gives yellow
// false, red true, green false.
void Home::SetCassetteStatus(CassetteStatus status) {
    SetActiveIfDifferent(cassetteStatusYellow_.Get(), status == CassetteStatus::Yellow);
    SetActiveIfDifferent(cassetteStatusRed_.Get(), status == CassetteStatus::Red);
    SetActiveIfDifferent(cassetteStatusGreen_.Get(), status == CassetteStatus::Green);
}

// ---- handlers ----

void Home::HandleAddNewDeviceClicked() {
    // The panels close even if the flow turns out to be missing or busy.
    HideModals();
    HideDeviceSelectionOverlay();
    DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance();
    if (!flow) {
        Debug::LogWarning(Log("Could not find DesktopSetupFlowController for Add New Device flow."), this);
        return;
    }
    if (flow->IsHandlingReconnectOrSwitchFlow()) {
        Debug::Log(Log("Add New Device ignored because the desktop setup flow is already active."), this);
        return;
    }
    flow->StartAddDeviceFromHomeFlow();
}

void Home::HandleNotificationsClicked() {
    HideModals();
    HideDeviceSelectionOverlay();
    notifications::VirelNotificationInboxOverlay::Show("desktop_home", &transform());
}

void Home::HandleConnectionStatusClicked() {
    HideModals();
    HideDeviceSelectionOverlay();
    // FindTabs searches again when its cached reference is empty, so tabs added after Awake are
    // still reached.
    if (DesktopMainMenuTabsController* tabs = FindTabs())
        tabs->ShowPreferencesConnectivitySection();
    else
        Debug::LogWarning(Log("Could not find DesktopMainMenuTabsController for Connection Status preferences route."), this);
}

// Takes the same route as the connection status click but ends at the device settings.
void Home::HandleDeviceSettingsClicked() {
    HideModals();
    HideDeviceSelectionOverlay();
    if (DesktopMainMenuTabsController* tabs = FindTabs())
        tabs->ShowPreferencesDeviceSettings();
    else
        Debug::LogWarning(Log("Could not find DesktopMainMenuTabsController for Device Settings preferences route."), this);
}

// These three keep destinations and failure warnings in outsideLinks_, so the controller knows no
// URLs.
void Home::HandleScentScienceLearnMoreClicked() { outsideLinks_.OpenScentScienceNews(); }
void Home::HandleOdorframeFooterClicked() { outsideLinks_.OpenFooterPage(); }
void Home::HandleContactSupportClicked() { outsideLinks_.OpenSupportMail(); }

}  // namespace virel::desktop
