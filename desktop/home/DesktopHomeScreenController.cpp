#include "desktop/home/DesktopHomeScreenController.h"

#include <algorithm>
#include <cmath>

#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "link/connection/ConnectionManager.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/RichText.h"
#include "services/links/VirelExternalLinks.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::Debug;
using engine::GameObject;
using Home = DesktopHomeScreenController;
using Kyt::ConnectionManager;
using session::DeviceStatus;
namespace text = engine::text;

namespace {

constexpr std::string_view kLogPrefix = "[DesktopHomeScreenController] ";

std::string Log(std::string_view message) { return std::string(kLogPrefix) + std::string(message); }
const char* Bool(bool value) { return value ? "True" : "False"; }

void SetActive(GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

std::string Home::FormatBatteryPercent(float level) {
    const double percent = std::nearbyint(static_cast<double>(level) * 100.0);  // halves to even
    return std::to_string(static_cast<int>(std::clamp(percent, 0.0, 100.0))) + "%";
}

// ---- lifecycle ----

void Home::Awake() {
    ResolveReferences();
    EnsureTopNavigationBorder(currentDeviceButton_.Get(), CurrentDeviceButtonBorderName);
    ConvertTopRightButton();
    WireButtons();
    ConvertTopRightButton();
    SetActive(homeScentIntensitySelector_.Get(), showHomeScentIntensitySelector);
    HideDeviceSelectionOverlay();
    HideModals();
    SetCassetteStatus(CassetteStatus::Green);
}

void Home::OnEnable() {
    Debug::Log(Log("OnEnable."), this);
    // A first arrival is welcomed, a returning owner welcomed back.
    if (const DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance())
        for (ui::Label* label : gameObject().GetComponentsInChildren<ui::Label>(true))
            if (label->gameObject().name() == GreetingLabelName)
                label->text = flow->onboardingCompleteAtStart ? "Welcome back" : "Welcome to Virel";
    EnsureTopNavigationBorder(currentDeviceButton_.Get(), CurrentDeviceButtonBorderName);
    ConvertTopRightButton();
    SetActive(homeScentIntensitySelector_.Get(), showHomeScentIntensitySelector);

    if (!preferences_) preferences_ = session::VirelPreferencesService::EnsureInstance();
    if (session::VirelPreferencesService* preferences = preferences_.Get())
        preferencesChanged_ = preferences->PreferencesChanged.Subscribe(*this, [this] {
            RefreshDeviceNameLabels();
            RefreshStatus();
            RefreshUnreadIndicator();
        });
    notifications::VirelNotificationInboxService* inbox = notifications::VirelNotificationInboxService::EnsureInstance();
    if (inbox != inbox_.Get()) {
        inbox_ = inbox;
        inboxChanged_ = inbox ? inbox->InboxChanged.Subscribe(*this, [this] { RefreshUnreadIndicator(); })
                              : engine::Subscription{};
    }
    RefreshUnreadIndicator();

    enabledSubscriptions_.Add(
        DeviceStatus::OnDeviceNameChanged.Subscribe(*this, [this](const std::string&) { RefreshDeviceNameLabels(); }));
    enabledSubscriptions_.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool) {
        RefreshDeviceNameLabels();
        RefreshBatteryLabels();
        RefreshStatus();
    }));
    enabledSubscriptions_.Add(
        DeviceStatus::OnBatteryLevelChanged.Subscribe(*this, [this](float) { RefreshBatteryLabels(); }));
    // A link that appears, is replaced or goes is picked up as it happens.
    enabledSubscriptions_.Add(
        ConnectionManager::InstanceChanged.Subscribe(*this, [this](ConnectionManager*) { HookConnectionEvents(); }));
    HookConnectionEvents();
    enabledSubscriptions_.Add(views::ScentLabScentInfoModalController::ModalVisibilityChanged.Subscribe(
        *this, [this] { RefreshDesktopOverlay(); }));

    RefreshDeviceNameLabels();
    RefreshBatteryLabels();
    RequestDeviceNameIfNeeded();
    RefreshTransportIcons();
    RefreshStatus();
    RefreshDesktopOverlay();
}

void Home::OnDisable() {
    Debug::Log(Log("OnDisable."), this);
    enabledSubscriptions_.Clear();
    inboxChanged_.Reset();
    inbox_.Reset();
    preferencesChanged_.Reset();
    UnhookConnectionEvents();
    hasLoggedMissingConnectionManager_ = false;
}

void Home::HookConnectionEvents() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        if (linkSeen_) hasLoggedMissingConnectionManager_ = false;
        linkSeen_ = false;
        if (!hasLoggedMissingConnectionManager_) {
            Debug::LogWarning(Log("HookConnectionEvents waiting: ConnectionManager.instance is null."), this);
            hasLoggedMissingConnectionManager_ = true;
        }
        return;
    }
    linkSeen_ = true;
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
    linkSubscriptions_.Clear();
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { HandleBleConnected(); }));
    linkSubscriptions_.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleBleDisconnected(); }));
    hookedConnectionManager_ = link;
    if (link->isConnected) hasObservedConnectedSession_ = true;
    RefreshTransportIcons();
    RefreshStatus();
    Debug::Log(Log(std::string("HookConnectionEvents complete. useOnboardingAsReconnectFallback=") +
                   Bool(useOnboardingAsReconnectFallback) + ", requireConnectedSessionBeforeFallback=" +
                   Bool(requireConnectedSessionBeforeFallback) +
                   ", hasObservedConnectedSession=" + Bool(hasObservedConnectedSession_)),
               this);
}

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
    hasObservedConnectedSession_ = true;
    Debug::Log(Log("HandleBleConnected invoked."), this);
    RequestDeviceNameIfNeeded();
    RefreshDeviceNameLabels();
    RefreshTransportIcons();
    RefreshStatus();
}

void Home::HandleBleDisconnected() {
    Debug::Log(Log(std::string("HandleBleDisconnected invoked. useOnboardingAsReconnectFallback=") +
                   Bool(useOnboardingAsReconnectFallback) + ", requireConnectedSessionBeforeFallback=" +
                   Bool(requireConnectedSessionBeforeFallback) + ", hasObservedConnectedSession=" +
                   Bool(hasObservedConnectedSession_) + ", isActiveAndEnabled=" + Bool(isActiveAndEnabled()) +
                   ", activeInHierarchy=" + Bool(gameObject().activeInHierarchy())),
               this);
    RefreshDeviceNameLabels();
    RefreshTransportIcons();
    RefreshStatus();
    ConnectionManager* link = hookedConnectionManager_.Get();
    if (!link) link = ConnectionManager::instance();
    if (link && link->LastDisconnectSuppressesAutoReconnect()) {
        Debug::Log(Log("Manual disconnect stays on Home; reconnect requires explicit user action."), this);
        return;
    }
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
    if (requireConnectedSessionBeforeFallback && !hasObservedConnectedSession_) {
        Debug::Log(Log("HandleBleDisconnected exiting: no observed connected session."), this);
        return;
    }
    DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance();
    if (!flow) {
        Debug::LogWarning(Log("Could not find DesktopSetupFlowController for reconnect fallback."), this);
        return;
    }
    if (flow->IsHandlingReconnectOrSwitchFlow()) {
        Debug::Log(Log("Reconnect fallback ignored because desktop setup flow is already handling reconnect/switch."),
                   this);
        return;
    }
    HideModals();
    HideDeviceSelectionOverlay();
    Debug::Log(Log("HandleBleDisconnected triggering StartReconnectFlow()."), this);
    flow->StartReconnectFlow();
}

// ---- displays ----

bool Home::IsLinkConnected() const {
    ConnectionManager* link = ConnectionManager::instance();
    return link && link->isConnected;
}

bool Home::IsStatusConnected() const {
    DeviceStatus* status = DeviceStatus::instance();
    return IsLinkConnected() && status && status->IsBoundToCurrentConnectionSession() && status->initDataLoaded;
}

void Home::RefreshDeviceNameLabels() {
    if (deviceNameLabels_.empty()) ResolveDisplayLists();
    std::string name;
    if (DeviceStatus* status = DeviceStatus::instance()) name = text::Trim(status->deviceName);
    if (text::IsBlank(name) && IsLinkConnected()) name = text::Trim(ConnectionManager::instance()->GetDeviceName());
    if (text::IsBlank(name)) {
        if (!preferences_) preferences_ = session::VirelPreferencesService::EnsureInstance();
        if (preferences_) name = text::Trim(preferences_->BuildSavedConnectionDisplayName());
    }
    if (text::IsBlank(name)) name = emptyDeviceNameFallback;
    const std::string shown = ui::EscapeRichText(name);
    ui::Button* current = currentDeviceButton_.Get();
    bool underButton = false;
    for (auto& ref : deviceNameLabels_) {
        ui::Label* label = ref.Get();
        if (!label) continue;
        label->text = shown;
        if (!current || !label->transform().IsChildOf(current->transform())) continue;
        underButton = true;
        label->wordWrapping = false;
        label->enableAutoSizing = false;
        label->overflowMode = ui::TextOverflow::Ellipsis;
        label->alignment = ui::TextAlignment::MidlineLeft;
        if (auto* fitter = label->gameObject().GetComponent<ui::ContentSizeFitter>()) {
            fitter->horizontalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
            fitter->verticalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
        }
        if (ui::RectTransform* rect = ui::RectTransform::Of(label->gameObject())) {
            const float width = std::min(std::ceil(label->GetPreferredValues(0).x), CurrentDeviceNameMaxWidth);
            rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, width);
            rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, CurrentDeviceNameHeight);
        }
    }
    if (underButton)
        if (ui::RectTransform* rect = ui::RectTransform::Of(current->gameObject()))
            ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void Home::RefreshBatteryLabels() {
    if (batteryLabels_.empty()) ResolveDisplayLists();
    DeviceStatus* status = DeviceStatus::instance();
    const bool known = IsLinkConnected() && status && status->initDataLoaded && status->batteryLevelKnown;
    const std::string value = known ? FormatBatteryPercent(status->batteryLevel) : "--%";
    for (auto& ref : batteryLabels_)
        if (ui::Label* label = ref.Get(); label && label->text != value) label->text = value;
}

void Home::RefreshStatus() {
    if (statusLabels_.empty() || transportIcons_.empty()) ResolveDisplayLists();
    const bool connected = IsStatusConnected();
    const engine::Color color = connected ? connectedStatusColor : disconnectedStatusColor;
    for (auto& ref : statusLabels_)
        if (ui::Label* label = ref.Get()) {
            label->text = connected ? "Connected" : "Offline";
            label->color = color;
        }
    for (auto& ref : transportIcons_)
        if (ui::Image* icon = ref.Get()) icon->color = color;
    // The menu's line under the greeting claims readiness only while the device is there.
    const std::string_view readiness = connected ? ReadyText : NotConnectedText;
    for (auto& ref : readinessLabels_)
        if (ui::Label* label = ref.Get(); label && label->text != readiness) label->text = std::string(readiness);
    // No device, no scents: the Scent Lab says so instead of drawing placeholder cards.
    SetActive(views::FindDescendantNamed(gameObject(), "Scent Lab Card List"), connected);
    SetActive(views::FindDescendantNamed(gameObject(), "Text Scent Lab Not Connected"), !connected);
    RefreshBatteryLabels();
}

void Home::RefreshTransportIcons() {
    if (transportIcons_.empty()) ResolveDisplayLists();
    ConnectionManager* link = ConnectionManager::instance();
    std::shared_ptr<ui::Sprite> sprite =
        link && link->IsSerialConnected() && serialConnectedSprite ? serialConnectedSprite : bleConnectedSprite;
    if (!sprite) return;
    for (auto& ref : transportIcons_)
        if (ui::Image* icon = ref.Get(); icon && icon->sprite != sprite) icon->sprite = sprite;
}

void Home::RefreshUnreadIndicator() {
    GameObject* dot = unreadIndicator_.Get();
    if (!dot) return;
    notifications::VirelNotificationInboxService* inbox =
        inbox_ ? inbox_.Get() : notifications::VirelNotificationInboxService::Instance();
    const bool on = inbox && inbox->AttentionCount() > 0;
    SetActive(dot, on);
    if (on) dot->transform().SetAsLastSibling();
}

void Home::RefreshDesktopOverlay() {
    const bool on = (cassetteModal_ && cassetteModal_->activeSelf()) || (scentModal_ && scentModal_->activeSelf()) ||
                    (scentInfoModal_ && scentInfoModal_->IsAnyModalVisible());
    SetActive(desktopOverlay_.Get(), on);
}

void Home::RequestDeviceNameIfNeeded() {
    if (!requestDeviceNameOnEnable || session::VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress()) return;
    if (session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding() ||
        session::VirelOnboardingFlows::SuppressGlobalAppLoadingForMobileOnboarding())
        return;
    DeviceStatus* status = DeviceStatus::instance();
    if (!status || !IsLinkConnected()) return;
    if (text::IsBlank(status->deviceName) || text::EqualsIgnoreCase(status->deviceName, DeviceStatus::ERROR_MSG))
        status->GetDeviceName();
}

// ---- overlay and modals ----

void Home::ApplyChevron(bool open) {
    GameObject* chevron = Chevron();
    if (!chevron) return;
    const std::string& name = chevron->name();
    const bool pointsUp = text::ContainsIgnoreCase(name, "up") && !text::ContainsIgnoreCase(name, "down");
    const float angle = (open != pointsUp) ? 180.0f : 0.0f;
    chevron->transform().localRotation = engine::Quaternion::Euler(0, 0, angle);
}

void Home::ToggleDeviceSelectionOverlay() {
    GameObject* overlay = deviceSelectionOverlay_.Get();
    if (!overlay) return;
    if (overlay->activeSelf()) {
        HideDeviceSelectionOverlay();
        return;
    }
    EnsureDismissLayer();
    SetActive(dismissLayer_.Get(), true);
    overlay->SetActive(true);
    overlay->transform().SetAsLastSibling();
    ApplyChevron(true);
}

void Home::HideDeviceSelectionOverlay() {
    SetActive(deviceSelectionOverlay_.Get(), false);
    SetActive(dismissLayer_.Get(), false);
    ApplyChevron(false);
}

void Home::HideModals() {
    SetActive(cassetteModal_.Get(), false);
    SetActive(scentModal_.Get(), false);
    if (auto* modal = scentInfoModal_.Get(); modal && modal->IsAnyModalVisible()) modal->Close();
    RefreshDesktopOverlay();
}

void Home::ShowCassetteModal() {
    if (session::VirelAppManager* app = session::VirelAppManager::Instance();
        app && app->HasKnownCartridgePresence() && !app->HasCartridgeInserted()) {
        Debug::Log(Log("Cassette details ignored because no cassette is detected."), this);
        return;
    }
    HideDeviceSelectionOverlay();
    SetActive(cassetteModal_.Get(), true);
    if (auto* panel = cassetteGaugePanel_.Get()) panel->OnModalOpened();
    SetActive(scentModal_.Get(), false);
    RefreshDesktopOverlay();
}

void Home::ShowScentModal() {
    HideDeviceSelectionOverlay();
    SetActive(scentModal_.Get(), true);
    SetActive(cassetteModal_.Get(), false);
    RefreshDesktopOverlay();
}

void Home::HandleDesktopOverlayPressed() {
    views::ScentLabScentInfoModalController* modal = scentInfoModal_.Get();
    if (!modal || !modal->TryHandleOverlayClose()) HideModals();
    RefreshDesktopOverlay();
}

void Home::SetCassetteStatus(CassetteStatus status) {
    SetActive(cassetteStatusYellow_.Get(), status == CassetteStatus::Yellow);
    SetActive(cassetteStatusRed_.Get(), status == CassetteStatus::Red);
    SetActive(cassetteStatusGreen_.Get(), status == CassetteStatus::Green);
}

// ---- handlers ----

void Home::HandleAddNewDeviceClicked() {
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
    if (DesktopMainMenuTabsController* tabs = FindTabs())
        tabs->ShowPreferencesConnectivitySection();
    else
        Debug::LogWarning(Log("Could not find DesktopMainMenuTabsController for Connection Status preferences route."), this);
}

void Home::HandleDeviceSettingsClicked() {
    HideModals();
    HideDeviceSelectionOverlay();
    if (DesktopMainMenuTabsController* tabs = FindTabs())
        tabs->ShowPreferencesDeviceSettings();
    else
        Debug::LogWarning(Log("Could not find DesktopMainMenuTabsController for Device Settings preferences route."), this);
}

void Home::OpenLink(const std::string& url, std::string_view warning) {
    if (!services::VirelExternalLinks::TryOpenUrl(url)) Debug::LogWarning(Log(warning), this);
}

void Home::HandleScentScienceLearnMoreClicked() {
    OpenLink(services::VirelExternalLinks::ScentScienceNewsUrl(), "Scent Science news destination is not configured.");
}
void Home::HandleOdorframeFooterClicked() {
    OpenLink(services::VirelExternalLinks::OdorframeUrl(), "Odorframe destination is not configured.");
}
void Home::HandleContactSupportClicked() {
    OpenLink(services::VirelExternalLinks::SupportEmailUrl(), "Support email destination is not configured.");
}

}  // namespace virel::desktop
