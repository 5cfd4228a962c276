#include "desktop/preferences/DesktopPreferencesController.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/text/RichText.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::desktop {

using engine::Color;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
using session::DeviceStatus;
namespace text = engine::text;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

ui::RectTransform* RectOf(ui::Label* label) { return label ? ui::RectTransform::Of(label->gameObject()) : nullptr; }

}  // namespace

// ---- lifecycle ----

void Prefs::Awake() {
    preferencesService_ = session::VirelPreferencesService::EnsureInstance();
    BuildIfNeeded();
}

void Prefs::OnEnable() {
    preferencesService_ = session::VirelPreferencesService::EnsureInstance();
    HookEvents();
    Refresh();
}

void Prefs::Update() {
    ConnectionManager* link = ConnectionManager::instance();
    const session::VirelPreferencesService* service = preferencesService_.Get();
    const int facts = (link && link->isConnected ? 1 : 0) | (link && link->IsConnectingInProgress() ? 2 : 0) |
                      (service && service->CanBeginPreferredConnection() ? 4 : 0);
    if (facts != reconnectButtonFacts_) {
        reconnectButtonFacts_ = facts;
        RefreshConnectivityValues();
    }
    firmware_.SpinSpinner(static_cast<float>(-180 * engine::Time::UnscaledDelta()));
}

void Prefs::OnDisable() {
    firmware_.ResetActiveCheckForDisable();
    feedback_.AbandonSubmit();
    CancelFeedbackStatusDismissal();
    ClearAppPreferencesStatus();
    UnhookEvents();
}

void Prefs::HookEvents() {
    UnhookEvents();
    if (session::VirelPreferencesService* service = preferencesService_.Get()) {
        eventSubscriptions_.Add(service->PreferencesChanged.Subscribe(*this, [this] { HandlePreferencesChanged(); }));
        eventSubscriptions_.Add(service->DeviceSettingsChanged.Subscribe(*this, [this] { Refresh(); }));
    }
    eventSubscriptions_.Add(
        DeviceStatus::OnDeviceNameChanged.Subscribe(*this, [this](const std::string&) { Refresh(); }));
    eventSubscriptions_.Add(DeviceStatus::OnBatteryLevelChanged.Subscribe(*this, [this](float) { Refresh(); }));
    eventSubscriptions_.Add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool) { Refresh(); }));
    triggers::VirelWebSocketBridge* bridge = engine::FindObjectOfType<triggers::VirelWebSocketBridge>(true);
    connectivity_.SetGameLinkBridge(bridge);
    if (bridge) eventSubscriptions_.Add(bridge->StatusChanged.Subscribe(*this, [this] { Refresh(); }));
    eventSubscriptions_.Add(ConnectionManager::InstanceChanged.Subscribe(
        *this, [this](ConnectionManager* live) { HookConnectionManager(live); }));
    HookConnectionManager(ConnectionManager::instance());
}

void Prefs::UnhookEvents() {
    eventSubscriptions_.Clear();
    connectivity_.SetGameLinkBridge(nullptr);
    linkSubscriptions_.Clear();
}

void Prefs::HookConnectionManager(ConnectionManager* link) {
    linkSubscriptions_.Clear();
    if (!link) return;
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { HandleBleConnected(); }));
    linkSubscriptions_.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleBleDisconnected(); }));
    linkSubscriptions_.Add(link->OnBLEConnectionAttemptFailed.Subscribe(
        *this, [this](const std::string& r) { HandleConnectionAttemptFailed(r); }));
    linkSubscriptions_.Add(link->OnSerialAutoConnectFailed.Subscribe(
        *this, [this](const std::string& r) { HandleConnectionAttemptFailed(r); }));
    linkSubscriptions_.Add(link->OnCompanionBridgeConnected.Subscribe(*this, [this] { Refresh(); }));
    linkSubscriptions_.Add(link->OnCompanionBridgeDisconnected.Subscribe(*this, [this] { Refresh(); }));
    linkSubscriptions_.Add(
        link->OnCompanionBridgeUnavailable.Subscribe(*this, [this](const std::string&) { Refresh(); }));
    linkSubscriptions_.Add(link->OnCompanionBridgeFallbackToNative.Subscribe(*this, [this] { Refresh(); }));
}

// ---- events ----

void Prefs::HandlePreferencesChanged() {
    connectivity_.ClearStatusOverride();
    calibration_.ClearPairingNotice();
    support_.ForgetStatus();
    Refresh();
}

void Prefs::HandleBleConnected() {
    ResetFirmwareCheckStateForConnectionChange();
    connectivity_.ClearStatusOverride();
    calibration_.ClearPairingNotice();
    if (connectivity_.TakeReconnectInitPending()) {
        DeviceStatus* status = DeviceStatus::instance();
        if (!status || !status->EnsureInitializedForCurrentConnection(false))
            engine::Debug::LogWarning("[DesktopPreferencesController] Reconnected, but DeviceStatus could not start "
                                      "metadata initialization for the active session.",
                                      this);
    }
    Refresh();
}

void Prefs::HandleBleDisconnected() {
    ResetFirmwareCheckStateForConnectionChange();
    if (connectivity_.StatusOverride() == "Disconnecting device.")
        connectivity_.SetStatusOverride("Device disconnected.");
    Refresh();
}

void Prefs::HandleConnectionAttemptFailed(const std::string& rawReason) {
    connectivity_.CancelReconnectInit();
    const std::string reason =
        text::IsBlank(rawReason) || text::EqualsIgnoreCase(text::Trim(rawReason), "ERROR") ? "" : text::Trim(rawReason);
    const bool pairing = calibration_.PairingAttemptInProgress();
    const std::string verb = pairing ? "Pairing failed" : "Reconnect failed";
    const std::string status = reason.empty() ? verb + ". Try again." : verb + ": " + reason;
    connectivity_.SetStatusOverride(status);
    if (pairing) calibration_.ShowPairingFailure(status);
    Refresh();
}

// ---- build ----

bool Prefs::ComputeSleepTimerExpanded() const { return ledSleep_.SleepTimerExpanded(); }

void Prefs::BuildIfNeeded() {
    if (built) return;
    switchBindings.clear();
    choiceBindings.clear();
    firmware_.ForgetBulletRows();
    ClearChildren(transform());
    ui::RectTransform* root = ui::RectTransform::Of(gameObject());
    if (!root) gameObject().AddComponent<ui::RectTransform>();
    auto* background = gameObject().GetComponent<ui::Image>();
    if (!background) background = gameObject().AddComponent<ui::Image>();
    background->color = DesktopPreferencesRootBackground;
    background->raycastTarget = false;
    renderedSleepTimerExpanded = ComputeSleepTimerExpanded();
    renderedShowDeviceModel = ShouldShowReportedDeviceModel();
    renderedFirmwareHistoryExpanded = firmware_.HistoryExpanded();
    renderedAppUpdateDetailsExpanded = appUpdates_.DetailsExpanded();
    BuildHeader();
    BuildTabs();
    BuildDeviceSettings();
    BuildAppPreferences();
    built = true;
    ++buildCount_;
    ApplySelectedTabVisuals();
}

void Prefs::BuildHeader() {
    ui::RectTransform* icon = CreateRect("Preferences Icon Container", &transform(), 40, 40, 32, 28);
    ui::RoundedImage* tile = AddRoundedRectImage(icon->gameObject(), HeaderIconSurface, 2, false);
    tile->outlineWidth = 1;
    tile->outlineColor = Rgb(154, 163, 190);
    // The shipped sprite is a white mask shared with the mobile pages: white on this tile would vanish,
    // so it takes the cog's stroke colour.
    if (!AddPreferencesIconSprite(&icon->transform(), "Preferences Header Icon", "preferences_header_icon", {24, 24},
                                  {8, 8}, HeaderIconStroke))
        CreateHeaderCogIcon(&icon->transform());
    ui::Label* title =
        CreateText("Desktop Header Preferences", &transform(), std::string(TitleText), 20, TextPrimary, ui::FontStyle::Bold,
                   Weight::Regular);
    SetTopLeft(*RectOf(title), 315, 27, 84, 27);
    ui::Label* subtitle = CreateText("Preferences Header Details", &transform(), std::string(SubtitleText), 12,
                                     TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    SetTopLeft(*RectOf(subtitle), 420, 18, 84, 56);
}

void Prefs::BuildTabs() {
    ui::RectTransform* bar = CreateRect("Preferences Tab List", &transform(), 1144, 45, 32, 97);
    deviceSettingsTabButton = CreateTabButton(&bar->transform(), "Device Settings Tab", "Device Settings", true, 0, 170,
                                              deviceSettingsTabText, deviceSettingsTabUnderline,
                                              deviceSettingsTabIconImages);
    appPreferencesTabButton = CreateTabButton(&bar->transform(), "App Preferences Tab", "App Preferences", false, 184,
                                              188, appPreferencesTabText, appPreferencesTabUnderline,
                                              appPreferencesTabIconImages);
    deviceSettingsTabButton->onClick.Add(*this, [this] { SetSelectedTab(PreferencesTab::DeviceSettings); });
    appPreferencesTabButton->onClick.Add(*this, [this] { SetSelectedTab(PreferencesTab::AppPreferences); });
}

void Prefs::BuildDeviceSettings() {
    ui::RectTransform* viewport = CreateScrollViewport("DeviceSettings Viewport", &transform(), 1144, 652, 32, 166,
                                                       deviceSettingsRoot);
    deviceSettingsScrollRect = viewport->transform().parent()->gameObject().GetComponent<ui::ScrollRect>();
    deviceSettingsScrollRect->content = deviceSettingsRoot;
    // Sections stacked 32 apart.
    engine::Transform* content = &deviceSettingsRoot->transform();
    float y = AddFirmwareSection(content, 0) + 32;
    y = AddDeviceInformationSection(content, y) + 32;
    connectivitySectionY = y;
    y = AddConnectivitySection(content, y) + 32;
    y = AddLedSection(content, y) + 32;
    y = AddSleepTimerSection(content, y) + 32;
    calibrationSectionY = y;
    y = AddCalibrationSection(content, y) + 32;
    y = AddDeviceManagementSection(content, y);
    deviceSettingsRoot->sizeDelta = {ContentWidth, y + 24};
}

void Prefs::BuildAppPreferences() {
    ui::RectTransform* viewport = CreateScrollViewport("AppPreferences Viewport", &transform(), 1144, 652, 32, 166,
                                                       appPreferencesRoot);
    appPreferencesScrollRect = viewport->transform().parent()->gameObject().GetComponent<ui::ScrollRect>();
    appPreferencesScrollRect->content = appPreferencesRoot;
    engine::Transform* content = &appPreferencesRoot->transform();
    float y = 0;
    if (AppUpdatesUiEnabled) y = AddAppUpdatesSection(content, y) + 32;
    y = AddNotificationSettingsSection(content, y) + 32;
    y = AddGeneralSettingsSection(content, y) + 32;
    appFeedbackSectionY = y;
    y = AddSendFeedbackSection(content, y);
    appPreferencesRoot->sizeDelta = {ContentWidth, y + 24};
}

// ---- rebuild or repaint ----

void Prefs::RebuildDynamicLayoutIfNeeded() {
    if (ComputeSleepTimerExpanded() != renderedSleepTimerExpanded ||
        ShouldShowReportedDeviceModel() != renderedShowDeviceModel ||
        firmware_.HistoryExpanded() != renderedFirmwareHistoryExpanded ||
        appUpdates_.DetailsExpanded() != renderedAppUpdateDetailsExpanded)
        RebuildLayoutPreservingScroll();
}

void Prefs::RebuildLayoutPreservingScroll() {
    const engine::Vector2 device = deviceSettingsRoot ? deviceSettingsRoot->anchoredPosition : engine::Vector2();
    const engine::Vector2 app = appPreferencesRoot ? appPreferencesRoot->anchoredPosition : engine::Vector2();
    built = false;
    BuildIfNeeded();
    if (deviceSettingsRoot) deviceSettingsRoot->anchoredPosition = device;
    if (appPreferencesRoot) appPreferencesRoot->anchoredPosition = app;
}

void Prefs::Refresh() {
    if (!built) return;
    RebuildDynamicLayoutIfNeeded();
    ApplySelectedTabVisuals();
    RefreshDeviceValues();
    RefreshSwitches();
    RefreshChoices();
    RefreshFeedbackControls();
    RefreshAppUpdateBanner();
    RefreshAppPreferencesStatus();
    RefreshAppColorSchemeDropdown();
}

void Prefs::ToggleFirmwareHistoryExpanded() {
    firmware_.ToggleHistoryExpanded();
    RebuildLayoutPreservingScroll();
    Refresh();
}

void Prefs::ToggleAppUpdateDetailsExpanded() {
    appUpdates_.ToggleDetailsExpanded();
    RebuildLayoutPreservingScroll();
    Refresh();
}

void Prefs::ApplySelectedTabVisuals() {
    const bool device = selectedTab == PreferencesTab::DeviceSettings;
    auto showView = [](ui::RectTransform* content, bool on) {
        if (!content || !content->transform().parent() || !content->transform().parent()->parent()) return;
        engine::GameObject& view = content->transform().parent()->parent()->gameObject();
        if (view.activeSelf() != on) view.SetActive(on);
    };
    showView(deviceSettingsRoot.Get(), device);
    showView(appPreferencesRoot.Get(), !device);
    ApplyTabVisual(deviceSettingsTabText.Get(), deviceSettingsTabUnderline.Get(), &deviceSettingsTabIconImages, device);
    ApplyTabVisual(appPreferencesTabText.Get(), appPreferencesTabUnderline.Get(), &appPreferencesTabIconImages, !device);
}

void Prefs::RefreshSwitches() {
    for (const SwitchBinding& binding : switchBindings) {
        const bool on = binding.Getter && binding.Getter();
        ui::Graphic* track = binding.Track.Get();
        if (track) track->color = on ? AccentColor : SwitchOffColor;
        float w = 40, h = 22;
        if (ui::RectTransform* rect = track ? track->rectTransform() : nullptr) {
            w = rect->sizeDelta.x;
            h = rect->sizeDelta.y;
        }
        if (ui::RectTransform* knob = binding.Knob.Get()) {
            const float k = knob->sizeDelta.x > 0 ? knob->sizeDelta.x : std::max(h - 4, 0.0f);
            const float inset = std::max((h - k) / 2, 0.0f);
            SetTopLeft(*knob, k, knob->sizeDelta.y > 0 ? knob->sizeDelta.y : k, on ? w - k - inset : inset, inset);
        }
        if (engine::GameObject* check = binding.Checkmark.Get(); check && check->activeSelf() != on) check->SetActive(on);
    }
}

void Prefs::RefreshChoices() {
    for (const ChoiceBinding& b : choiceBindings) {
        const bool selected = b.IsSelected && b.IsSelected();
        const Color border = selected ? b.SelectedBorderColor.value_or(AccentColor) : b.UnselectedBorderColor.value_or(BorderColor);
        if (ui::Graphic* background = b.Background.Get()) {
            background->color = selected ? b.SelectedBackgroundColor.value_or(Rgb(242, 238, 255))
                                         : b.UnselectedBackgroundColor.value_or(MutedSurface);
            if (auto* rounded = dynamic_cast<ui::RoundedImage*>(background); rounded && rounded->outlineWidth > 0)
                rounded->outlineColor = border;
        }
        if (ui::Outline* outline = b.Border.Get()) outline->effectColor = border;
        if (ui::Label* label = b.Label.Get()) {
            label->color = selected ? b.SelectedLabelColor.value_or(AccentColor) : b.UnselectedLabelColor.value_or(TextPrimary);
            label->fontStyle = ui::FontStyle::Normal;
            const Weight weight = selected ? (b.UseRegularSelectedLabel ? Weight::Regular : Weight::SemiBold)
                                           : (b.UseRegularUnselectedLabel ? Weight::Regular : Weight::Medium);
            ApplyRuntimeTypography(label, ui::FontStyle::Normal, weight);
        }
        SetImageColors(&b.IconImages, selected ? b.SelectedIconColor.value_or(AccentColor)
                                               : b.UnselectedIconColor.value_or(TextSecondary));
    }
}

// ---- navigation ----

void Prefs::SetSelectedTab(PreferencesTab tab) {
    selectedTab = tab;
    ApplySelectedTabVisuals();
}

void Prefs::ScrollTo(ui::ScrollRect* view, ui::RectTransform* content, float sectionY) {
    if (!view || !content || !view->viewport) return;
    ui::Canvas::ForceUpdateCanvases();
    const float range = std::max(content->rect().height - view->viewport->rect().height, 1.0f);
    const float t = std::clamp(sectionY - 12, 0.0f, range) / range;
    view->SetVerticalNormalizedPosition(1 - std::min(t, 1.0f));
}

void Prefs::ScrollDeviceSettingsTo(float sectionY) {
    ScrollTo(deviceSettingsScrollRect.Get(), deviceSettingsRoot.Get(), sectionY);
}
void Prefs::ScrollAppPreferencesTo(float sectionY) {
    ScrollTo(appPreferencesScrollRect.Get(), appPreferencesRoot.Get(), sectionY);
}
void Prefs::ScrollAppPreferencesToTop() {
    ui::ScrollRect* view = appPreferencesScrollRect.Get();
    if (!view || !appPreferencesRoot || !view->viewport) return;
    ui::Canvas::ForceUpdateCanvases();
    view->SetVerticalNormalizedPosition(1);
}

void Prefs::ShowDeviceSettingsTop() {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(0);
}

void Prefs::ShowConnectivitySection() {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(connectivitySectionY);
}

void Prefs::ShowCalibrationSection(const std::string& statusMessage, bool isWarning) {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(calibrationSectionY);
    if (!text::IsBlank(statusMessage)) SetCalibrationWarning(statusMessage, isWarning);
}

void Prefs::ShowFirmwareSectionAfterUpdate(const std::string& statusMessage, bool isWarning,
                                           const std::string& verifiedFirmwareVersion) {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(0);
    firmware_.ShowUpdateOutcome(statusMessage, isWarning, verifiedFirmwareVersion);
    Refresh();
}

void Prefs::ShowAppPreferencesTop() {
    SetSelectedTab(PreferencesTab::AppPreferences);
    ScrollAppPreferencesToTop();
}

void Prefs::ShowFeedbackSection() {
    ApplyPendingNotificationFeedbackPrefill();
    SetSelectedTab(PreferencesTab::AppPreferences);
    ScrollAppPreferencesTo(appFeedbackSectionY);
}

void Prefs::ApplyPendingNotificationFeedbackPrefill() {
    std::optional<notifications::VirelNotificationFeedbackPrefill> prefill;
    if (!notifications::VirelNotificationFeedbackContext::TryConsume(prefill) || !prefill) return;
    feedback_.ApplyDeviceErrorPrefill(prefill->ErrorCode, prefill->Prompt);
    RebuildLayoutPreservingScroll();
    RefreshFeedbackControls();
}

}  // namespace virel::desktop
