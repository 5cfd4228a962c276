/*
 * Drives the desktop Preferences page from waking to disabling: the widget tree is built once,
 * then events from the preferences service, the device status, the Game Link bridge and the live
 * connection lead to a repaint. Refresh is the common path. It does nothing until the page is
 * built, rebuilds first when a shape input differs from its snapshot, and then paints the widgets
 * that exist. Update covers link facts by polling. Subscriptions live in two groups, one for the
 * whole enabled period and one for the current link, so the link can be swapped without disturbing
 * the rest. The Show methods select a tab and scroll to offsets recorded during the last build.
 */
#include "desktop/preferences/DesktopPreferencesController.h"

#include "link/connection/ConnectionManager.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/style/TypeScale.h"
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

// Takes channels from 0 to 255 and gives an opaque colour, so 154 becomes about 0.604.
constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

ui::RectTransform* RectOf(ui::Label* label) { return label ? ui::RectTransform::Of(label->gameObject()) : nullptr; }

}  // namespace

// ---- lifecycle ----

void Prefs::Awake() {
    // Only the widgets are made here; values are painted by the Refresh in OnEnable, which also
    // fetches the service again so that a later enable works with the current instance.
    preferencesService_ = session::VirelPreferencesService::EnsureInstance();
    BuildIfNeeded();
}

void Prefs::OnEnable() {
    preferencesService_ = session::VirelPreferencesService::EnsureInstance();
    // Hooking comes before Refresh because it also hands the Game Link bridge to the Connectivity
    // section, and disabling the page had set that bridge to null.
    HookEvents();
    Refresh();
}

void Prefs::Update() {
    ConnectionManager* link = ConnectionManager::instance();
    const session::VirelPreferencesService* service = preferencesService_.Get();
    // Packs three facts into bits: connected is 1, connecting is 2, a startable preferred
    // connection is 4. A connected link with a startable preferred connection gives 5; losing the
    // link turns that into 4, and the difference triggers the repaint. The field starts at -1,
    // which no combination yields, so the first Update paints too.
    const int facts = (link && link->isConnected ? 1 : 0) | (link && link->IsConnectingInProgress() ? 2 : 0) |
                      (service && service->CanBeginPreferredConnection() ? 4 : 0);
    if (facts != reconnectButtonFacts_) {
        reconnectButtonFacts_ = facts;
        RefreshConnectivityValues();
    }
    // The step is -180 per second of unscaled time, so a frame of 1/60 s turns the spinner by -3.
    // Unscaled time keeps the speed independent of the engine's time scale.
    firmware_.SpinSpinner(static_cast<float>(-180 * engine::Time::UnscaledDelta()));
}

void Prefs::OnDisable() {
    // Work in progress is dropped before the events are unhooked. The notice's pending dismissal
    // is cancelled before the notice itself is cleared.
    firmware_.ResetActiveCheckForDisable();
    feedback_.AbandonSubmit();
    CancelFeedbackStatusDismissal();
    ClearAppPreferencesStatus();
    UnhookEvents();
}

void Prefs::HookEvents() {
    // Clearing first makes repeated calls harmless: without it a second call would subscribe twice
    // and each event would run its handler twice.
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
    // Passed on even when null, so the section never keeps a bridge from an earlier enable; only
    // the subscription needs a real object.
    connectivity_.SetGameLinkBridge(bridge);
    if (bridge) eventSubscriptions_.Add(bridge->StatusChanged.Subscribe(*this, [this] { Refresh(); }));
    eventSubscriptions_.Add(ConnectionManager::InstanceChanged.Subscribe(
        *this, [this](ConnectionManager* live) { HookConnectionManager(live); }));
    // InstanceChanged tells only of later changes, so a link that already exists has to be hooked
    // directly.
    HookConnectionManager(ConnectionManager::instance());
}

void Prefs::UnhookEvents() {
    eventSubscriptions_.Clear();
    // The section's bridge is set together with the bridge subscription and dropped together with
    // it.
    connectivity_.SetGameLinkBridge(nullptr);
    linkSubscriptions_.Clear();
}

void Prefs::HookConnectionManager(ConnectionManager* link) {
    // Drops the previous link's handlers before anything else, so a replaced link can no longer
    // repaint the page. A null link therefore leaves the group empty. InstanceChanged sits in the
    // other group, so this clear does not remove the subscription that is calling it.
    linkSubscriptions_.Clear();
    if (!link) return;
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { HandleBleConnected(); }));
    linkSubscriptions_.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleBleDisconnected(); }));
    linkSubscriptions_.Add(link->OnBLEConnectionAttemptFailed.Subscribe(
        *this, [this](const std::string& r) { HandleConnectionAttemptFailed(r); }));
    // A failed serial auto-connect takes the same route as a failed BLE attempt and is worded the
    // same way.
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
    // The one-off messages go first, since the repaint would otherwise still show text about the
    // state before the change.
    connectivity_.ClearStatusOverride();
    calibration_.ClearPairingNotice();
    support_.ForgetStatus();
    Refresh();
}

void Prefs::HandleBleConnected() {
    // Done on connect and on disconnect alike, because the result of a firmware check belongs to
    // the device that was linked when it ran.
    ResetFirmwareCheckStateForConnectionChange();
    connectivity_.ClearStatusOverride();
    calibration_.ClearPairingNotice();
    // Taking the flag also clears it, so the metadata reads start once, and only for a reconnect
    // the Connectivity section began. Other connections skip this block.
    if (connectivity_.TakeReconnectInitPending()) {
        DeviceStatus* status = DeviceStatus::instance();
        // A missing DeviceStatus and a refused start both end in the warning; the page is
        // repainted either way.
        if (!status || !status->EnsureInitializedForCurrentConnection(false))
            engine::Debug::LogWarning("[DesktopPreferencesController] Reconnected, but DeviceStatus could not start "
                                      "metadata initialization for the active session.",
                                      this);
    }
    Refresh();
}

void Prefs::HandleBleDisconnected() {
    ResetFirmwareCheckStateForConnectionChange();
    // Compares the whole displayed text, so whoever sets the progress message must use exactly
    // this wording, full stop included. Any other status, such as a reconnect failure, stays as it
    // is.
    if (connectivity_.StatusOverride() == "Disconnecting device.")
        connectivity_.SetStatusOverride("Device disconnected.");
    Refresh();
}

void Prefs::HandleConnectionAttemptFailed(const std::string& rawReason) {
    // The flag must not outlive the failed attempt, or a later unrelated connection would take it
    // and start the reads.
    connectivity_.CancelReconnectInit();
    // A blank reason or "ERROR" in any letter case counts as no reason. For example, " timeout "
    // gives "Reconnect failed: timeout", while "error" gives "Reconnect failed. Try again."
    const std::string reason =
        text::IsBlank(rawReason) || text::EqualsIgnoreCase(text::Trim(rawReason), "ERROR") ? "" : text::Trim(rawReason);
    // Read once, so the wording and the choice to notify Calibration below rest on the same
    // answer.
    const bool pairing = calibration_.PairingAttemptInProgress();
    const std::string verb = pairing ? "Pairing failed" : "Reconnect failed";
    const std::string status = reason.empty() ? verb + ". Try again." : verb + ": " + reason;
    connectivity_.SetStatusOverride(status);
    if (pairing) calibration_.ShowPairingFailure(status);
    Refresh();
}

// ---- build ----

void Prefs::BuildIfNeeded() {
    if (built_) return;
    // Bindings and bullet rows refer to widgets of the previous build, so they are forgotten
    // before those widgets are removed.
    bindings_.Clear();
    firmware_.ForgetBulletRows();
    ClearChildren(transform());
    ui::RectTransform* root = ui::RectTransform::Of(gameObject());
    if (!root) gameObject().AddComponent<ui::RectTransform>();
    auto* background = gameObject().GetComponent<ui::Image>();
    if (!background) background = gameObject().AddComponent<ui::Image>();
    background->color = DesktopPreferencesRootBackground;
    background->raycastTarget = false;
    // Snapshot of the four inputs that decide the page's shape; RebuildDynamicLayoutIfNeeded
    // compares the live values with it.
    renderedSleepTimerExpanded_ = ledSleep_.SleepTimerExpanded();
    renderedShowDeviceModel_ = ShouldShowReportedDeviceModel();
    renderedFirmwareHistoryExpanded_ = firmware_.HistoryExpanded();
    renderedAppUpdateDetailsExpanded_ = appUpdates_.DetailsExpanded();
    BuildHeader();
    BuildTabs();
    BuildDeviceSettings();
    BuildAppPreferences();
    // Set only after both tabs stand, so a Refresh during the build returns at once instead of
    // painting half a page.
    built_ = true;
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
    ui::Label* title = CreateText("Desktop Header Preferences", &transform(), std::string(TitleText), ui::type::Heading,
                                  TextPrimary, ui::FontStyle::Bold, Weight::Regular);
    SetTopLeft(*RectOf(title), 315, 27, 84, 27);
    ui::Label* subtitle = CreateText("Preferences Header Details", &transform(), std::string(SubtitleText),
                                     ui::type::Detail, TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    SetTopLeft(*RectOf(subtitle), 420, 18, 84, 56);
}

void Prefs::BuildTabs() { tabShell_.BuildBar(&transform()); }

void Prefs::BuildDeviceSettings() {
    // Sections stacked 32 apart.
    engine::Transform* content = tabShell_.BuildView(PreferencesTab::DeviceSettings, &transform());
    // Each call returns its bottom edge and the next section starts 32 below it: a section ending
    // at 300 puts the next at 332.
    float y = AddFirmwareSection(content, 0) + 32;
    y = AddDeviceInformationSection(content, y) + 32;
    connectivitySectionY_ = y;
    y = AddConnectivitySection(content, y) + 32;
    y = AddLedSection(content, y) + 32;
    y = AddSleepTimerSection(content, y) + 32;
    calibrationSectionY_ = y;
    y = AddCalibrationSection(content, y) + 32;
    y = AddDeviceManagementSection(content, y);
    // The last section adds no gap of 32; the content ends 24 below its bottom edge instead.
    tabShell_.DeviceSettingsRoot()->sizeDelta = {ContentWidth, y + 24};
}

void Prefs::BuildAppPreferences() {
    engine::Transform* content = tabShell_.BuildView(PreferencesTab::AppPreferences, &transform());
    float y = 0;
    // With the flag off y stays 0, so Notification Settings moves up to the top of the tab.
    if (AppUpdatesUiEnabled) y = AddAppUpdatesSection(content, y) + 32;
    y = AddNotificationSettingsSection(content, y) + 32;
    y = AddGeneralSettingsSection(content, y) + 32;
    appFeedbackSectionY_ = y;
    y = AddSendFeedbackSection(content, y);
    tabShell_.AppPreferencesRoot()->sizeDelta = {ContentWidth, y + 24};
}

// ---- rebuild or repaint ----

void Prefs::RebuildDynamicLayoutIfNeeded() {
    if (ledSleep_.SleepTimerExpanded() != renderedSleepTimerExpanded_ ||
        ShouldShowReportedDeviceModel() != renderedShowDeviceModel_ ||
        firmware_.HistoryExpanded() != renderedFirmwareHistoryExpanded_ ||
        appUpdates_.DetailsExpanded() != renderedAppUpdateDetailsExpanded_)
        RebuildLayoutPreservingScroll();
}

void Prefs::RebuildLayoutPreservingScroll() {
    // The offsets must be read before the rebuild, because the scroll views that hold them are
    // replaced by it.
    const DesktopPreferencesTabShell::ScrollOffsets offsets = tabShell_.Offsets();
    // Lets BuildIfNeeded pass its guard even when no shape input changed.
    built_ = false;
    BuildIfNeeded();
    tabShell_.Restore(offsets);
}

void Prefs::Refresh() {
    if (!built_) return;
    // Has to come first: a rebuild replaces the widgets, and the repaints below must reach the new
    // ones.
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
    // The rebuild also renews the snapshot, so the Refresh that follows finds no difference and
    // only paints.
    RebuildLayoutPreservingScroll();
    Refresh();
}

void Prefs::ToggleAppUpdateDetailsExpanded() {
    appUpdates_.ToggleDetailsExpanded();
    RebuildLayoutPreservingScroll();
    Refresh();
}

void Prefs::ApplySelectedTabVisuals() { tabShell_.ApplyVisuals(); }
void Prefs::RefreshSwitches() { bindings_.RefreshSwitches(); }
void Prefs::RefreshChoices() { bindings_.RefreshChoices(); }

// ---- navigation ----

void Prefs::SetSelectedTab(PreferencesTab tab) {
    tabShell_.SetSelected(tab);
    ApplySelectedTabVisuals();
}

void Prefs::ScrollDeviceSettingsTo(float sectionY) { tabShell_.ScrollTo(PreferencesTab::DeviceSettings, sectionY); }
void Prefs::ScrollAppPreferencesTo(float sectionY) { tabShell_.ScrollTo(PreferencesTab::AppPreferences, sectionY); }
void Prefs::ScrollAppPreferencesToTop() { tabShell_.ScrollAppPreferencesToTop(); }

void Prefs::ShowDeviceSettingsTop() {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(0);
}

void Prefs::ShowConnectivitySection() {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(connectivitySectionY_);
}

void Prefs::ShowCalibrationSection(const std::string& statusMessage, bool isWarning) {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    ScrollDeviceSettingsTo(calibrationSectionY_);
    // A blank message leaves the calibration notice as it was, so the section can be shown without
    // touching it.
    if (!text::IsBlank(statusMessage)) SetCalibrationWarning(statusMessage, isWarning);
}

void Prefs::ShowFirmwareSectionAfterUpdate(const std::string& statusMessage, bool isWarning,
                                           const std::string& verifiedFirmwareVersion) {
    SetSelectedTab(PreferencesTab::DeviceSettings);
    // Firmware is the first section of the tab, so its offset is 0.
    ScrollDeviceSettingsTo(0);
    firmware_.ShowUpdateOutcome(statusMessage, isWarning, verifiedFirmwareVersion);
    Refresh();
}

void Prefs::ShowAppPreferencesTop() {
    SetSelectedTab(PreferencesTab::AppPreferences);
    ScrollAppPreferencesToTop();
}

void Prefs::ShowFeedbackSection() {
    // Must precede the scroll: applying a prefill rebuilds the page, which records
    // appFeedbackSectionY_ anew.
    ApplyPendingNotificationFeedbackPrefill();
    SetSelectedTab(PreferencesTab::AppPreferences);
    ScrollAppPreferencesTo(appFeedbackSectionY_);
}

void Prefs::ApplyPendingNotificationFeedbackPrefill() {
    std::optional<notifications::VirelNotificationFeedbackPrefill> prefill;
    if (!notifications::VirelNotificationFeedbackContext::TryConsume(prefill) || !prefill) return;
    feedback_.ApplyDeviceErrorPrefill(prefill->ErrorCode, prefill->Prompt);
    // Asked for outright, because the feedback draft is not among the shape inputs and Refresh
    // would not rebuild for it.
    RebuildLayoutPreservingScroll();
    RefreshFeedbackControls();
}

}  // namespace virel::desktop
