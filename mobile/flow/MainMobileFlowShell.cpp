// The connected shell: battery and connection labels, the Home readiness blocker, the guarded Scent
// Lab tab, the intensity level, the inbox that lights the bell's unread dot, and the Home backdrop
// and cassette drawer.
#include <algorithm>
#include <cmath>

#include "mobile/flow/MainMobileFlowController.h"
#include "session/supervisor/VirelAppManager.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "platform/ui/controls/ScrollRect.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/local/VirelLocalNotificationManager.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

// Callers wrap this in std::string before joining it, because a string_view has no operator+ with
// a literal.
constexpr std::string_view kLog = "[MainMobileFlowController] ";

// Round half to even, as the labels show percentages.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// Works from the current state on each call and writes a label or icon only where the value
// differs, so repeated calls leave unchanged controls alone. The label and the icon share one idea
// of known, so they can't disagree about whether there is a reading.
void MainMobileFlowController::RefreshBatteryAndConnection() {
    auto* link = managerHook_.Get();
    bool connected = link && link->isConnected;
    auto* status = session::DeviceStatus::instance();
    // A reading counts only while the link is up, the initial data has loaded and the level itself
    // has been reported. Otherwise the label shows "--%" and the icon is told there is no level,
    // so an old charge does not linger after a disconnect.
    const bool known = connected && status && status->initDataLoaded && status->batteryLevelKnown;
    if (batteryLabel) {
        std::string text = "--%";
        // The level is a fraction, scaled to percent, rounded and then clamped. For example 0.125
        // gives 12.5 and shows "12%", 0.375 gives 37.5 and shows "38%", and 1.02 shows "100%".
        if (known) text = std::to_string(std::clamp(RoundHalfEven(status->batteryLevel * 100.0), 0, 100)) + "%";
        if (batteryLabel->text != text) batteryLabel->text = text;
    }
    RefreshBatteryIcon(known ? std::optional<float>(status->batteryLevel) : std::nullopt);
    if (connectionIcon) {
        Color want = connected ? connectedIconColor : disconnectedIconColor;
        Color have = connectionIcon->color;
        // Squared distance over the four colour channels. Below 1e-10, a distance under 0.00001,
        // the colours count as equal and the icon is not written again.
        float d = (want.r - have.r) * (want.r - have.r) + (want.g - have.g) * (want.g - have.g) +
                  (want.b - have.b) * (want.b - have.b) + (want.a - have.a) * (want.a - have.a);
        if (d >= 1e-10f) connectionIcon->color = want;
    }
}

// The pill's icon shows the charge: red and nearly empty at the level the low-battery alert uses,
// grey while the level is not known.
void MainMobileFlowController::RefreshBatteryIcon(std::optional<float> level) {
    if (!batteryIcon) return;
    // An empty level is never low; the test short-circuits before the dereference. The threshold
    // itself counts as low, and low is tested before the 0.6 step below, so a level at or under
    // the threshold can't pick the half-full sprite.
    const bool low = level && *level <= notifications::VirelLocalNotificationManager::LowBatteryThreshold;
    const char* sprite = !level ? "sprites/Mobile/Icon_battery"
                         : low  ? "sprites/Mobile/Icon_battery_low"
                         : *level <= 0.6f ? "sprites/Mobile/Icon_battery_half"
                                          : "sprites/Mobile/Icon_battery_full";
    // A sprite that fails to load leaves the present one in place, while the colour below is still
    // updated.
    if (auto loaded = ui::Sprite::Load(sprite); loaded && batteryIcon->sprite != loaded) batteryIcon->sprite = loaded;
    const Color colour = !level ? disconnectedIconColor : low ? ErrorActionColor : connectedIconColor;
    if (batteryIcon->color != colour) batteryIcon->color = colour;
}

// Asking also records. Once the initial data is in, or there is no status object, the connection
// is marked as released, and a later call that finds the data missing blocks only if deviceScan_
// no longer reports that release.
bool MainMobileFlowController::ShouldBlockMobileHomeForDeviceReadiness() {
    auto* status = session::DeviceStatus::instance();
    if (status && !status->initDataLoaded) return !deviceScan_.mobileHomeReadinessReleasedForCurrentConnection();
    deviceScan_.MarkHomeReadinessReleasedForCurrentConnection();
    return false;
}

// Meant to be called again whenever page, link or data may have changed: it either shows the
// blocker or hides it, and keeps no state of its own about which came last.
void MainMobileFlowController::RefreshHomeReadinessBlocker() {
    auto* link = Kyt::ConnectionManager::instance();
    // Narrower than IsConnectedAppShellPage: the preferences pages are shell pages too but are not
    // held back for cassette data.
    bool shell = currentPage_ == Page::Home || currentPage_ == Page::ScentLab;
    if (shell && link && link->isConnected && session::DeviceStatus::instance() &&
        ShouldBlockMobileHomeForDeviceReadiness()) {
        StartSilentHomeDeviceWarmLoad(false);
        session::AppLoadingBlocker::Show(MobileHomeReadinessBlockerToken, "Loading cassette data…",
                                         MobileHomeReadinessTimeoutSeconds);
        // Leaving here keeps the Hide below for all other cases, such as another page, a lost link
        // or loaded data.
        return;
    }
    session::AppLoadingBlocker::Hide(MobileHomeReadinessBlockerToken);
}

// The mark comes before hiding. Without it the next RefreshHomeReadinessBlocker could find the
// data still missing and put the blocker straight back.
void MainMobileFlowController::ReleaseMobileHomeReadinessBlocker(std::string_view reason) {
    deviceScan_.MarkHomeReadinessReleasedForCurrentConnection();
    session::AppLoadingBlocker::Hide(MobileHomeReadinessBlockerToken);
    engine::Debug::Log(std::string(kLog) + "Released mobile home readiness blocker. reason=" + std::string(reason));
}

// A press ends in one of four ways: Home while the link is being reconciled, a wait for the
// liveness check, Scent Lab at once when no check starts, or Home with a warning when the session
// is not ready.
void MainMobileFlowController::HandleHomeScentLabPressed() {
    ResetScentLabTransientLayers();
    auto* link = GetManager();
    // A true result ends the press here, so no liveness check is started on top of the
    // reconciliation. The page changes to Home only from within the shell; an onboarding page
    // stays as it is.
    if (link && link->ReconcileNativeBleConnectionAfterForeground("scent_lab_navigation")) {
        if (IsConnectedAppShellPage(currentPage_)) SetPage(Page::Home, true);
        return;
    }
    if (IsConnectedDeviceReady()) {
        // Tells HandleProtocolLivenessRevalidationCompleted that a press is waiting for the
        // result. A check started elsewhere leaves this false and does not navigate.
        pendingScentLabNavigationAfterProtocolRevalidation_ = true;
        if (link && link->TryBeginProtocolLivenessRevalidation("scent_lab_navigation")) {
            session::AppLoadingBlocker::Show(MobileDeviceLivenessBlockerToken, "Waking Virel…",
                                             MobileDeviceLivenessTimeoutSeconds);
            return;
        }
        // No check began, so the flag must come down again. Left up, the completion of some later
        // check would open Scent Lab without a press.
        pendingScentLabNavigationAfterProtocolRevalidation_ = false;
        SetPage(Page::ScentLab, true);
        return;
    }
    engine::Debug::LogWarning(
        std::string(kLog) + "Blocked Scent Lab navigation because the active device session is not ready.", this);
    SetPage(Page::Home, true);
}

// The pending press is read and cleared before any branch, so it is used up by one completion
// whether that succeeds or fails, and the blocker is hidden in both cases.
void MainMobileFlowController::HandleProtocolLivenessRevalidationCompleted(bool success, const std::string& trigger) {
    bool pending = pendingScentLabNavigationAfterProtocolRevalidation_;
    pendingScentLabNavigationAfterProtocolRevalidation_ = false;
    session::AppLoadingBlocker::Hide(MobileDeviceLivenessBlockerToken);
    if (!success) {
        engine::Debug::LogWarning(std::string(kLog) + "Device protocol liveness revalidation failed. trigger=" + trigger,
                                  this);
        RefreshUi();
        return;
    }
    engine::Debug::Log(std::string(kLog) + "Device protocol liveness revalidation succeeded. trigger=" + trigger);
    if (!pending) {
        RefreshUi();
        return;
    }
    // Readiness is tested again because the session may have changed while the check ran; success
    // of the check alone does not open the page.
    if (IsConnectedDeviceReady()) {
        SetPage(Page::ScentLab, true);
    } else {
        engine::Debug::LogWarning(std::string(kLog) + "Device session lost readiness after protocol liveness revalidation.",
                                  this);
        SetPage(Page::Home, true);
    }
}

// The startup sequence and the scan are stopped before the scene is looked up, so they stay
// stopped even when the scene is not registered and only an error is logged.
void MainMobileFlowController::HandlePlayDemoPressed() {
    StopStartupSequence();
    StopScan();
    if (engine::SceneManager::IsRegistered(MinigamesSceneName)) {
        engine::SceneManager::LoadScene(MinigamesSceneName);
        return;
    }
    engine::Debug::LogError(std::string(kLog) + "Scene 'Minigames' is not available in Build Settings.", this);
}

// Levels run from 1 to 4, so 0 becomes 1 and 9 becomes 4. Passing false stores the choice rather
// than reading the old one back over it.
void MainMobileFlowController::HandleHomeIntensityPressed(int level) {
    selectedIntensity_ = std::clamp(level, 1, 4);
    ApplyLegacyIntensityPreference(false);
}

// Works in two directions: an initial load reads the stored level into selectedIntensity_, any
// other call writes selectedIntensity_ out under both keys. Both then repaint the buttons.
void MainMobileFlowController::ApplyLegacyIntensityPreference(bool initialLoad) {
    if (initialLoad) {
        int shared = std::min(storage::Prefs::GetInt(SharedIntensityPrefKey, DefaultIntensityLevel), 4);
        // The mobile key wins where it exists; the shared level only serves as its default, raised
        // to at least 1. With no mobile value, a shared 7 is cut to 4 and gives 4, and a shared 0
        // gives 1. A stored mobile 6 is clamped to 4 on the next line.
        int mobile = storage::Prefs::GetInt(IntensityPrefKey, std::max(1, shared));
        selectedIntensity_ = std::clamp(mobile, 1, 4);
    } else {
        storage::Prefs::SetInt(IntensityPrefKey, selectedIntensity_);
        storage::Prefs::SetInt(SharedIntensityPrefKey, selectedIntensity_);
        storage::Prefs::Save();
    }
    for (auto& button : homeIntensityButtons) {
        if (!button) continue;
        // The level comes from the button's object name, so renaming a button in the scene changes
        // which level it stands for. A name that gives no positive level leaves the button
        // unpainted.
        int level = ParseIntensityLevel(button->gameObject().name());
        auto* image = button->image();
        if (level <= 0 || !image) continue;
        // The unselected look is taken from the disabled sprite, though the buttons are not
        // disabled here. A missing sprite falls back to the one already on the image.
        auto sprite = level == selectedIntensity_ ? button->spriteState.selectedSprite : button->spriteState.disabledSprite;
        if (!sprite) sprite = image->sprite;
        if (sprite) image->sprite = image->overrideSprite = sprite;
        image->color.a = 1;
    }
}

// ---- the bell and routes ----

bool MainMobileFlowController::ShouldShowMobileNotificationUnreadIndicator() const {
    // The cast yields null for an empty hook and for an object of another type, and both fall back
    // to the shared instance. With no service at all the dot stays off.
    auto* inbox = dynamic_cast<notifications::VirelNotificationInboxService*>(notificationInboxHook_.Get());
    if (!inbox) inbox = notifications::VirelNotificationInboxService::Instance();
    return inbox && inbox->AttentionCount() > 0;
}

void MainMobileFlowController::HandleMobileTopNavigationNotificationPressed() {
    OpenMobileNotificationInbox(bell_.CurrentNotificationSurface());
}

// The backdrop follows the cassette drawer alone; an open device overlay does not bring it up.
void MainMobileFlowController::RefreshHomeBackdrop() {
    if (!homeBackdrop) return;
    const bool shown = cassetteModal && cassetteModal->activeSelf();
    if (homeBackdrop->activeSelf() != shown) homeBackdrop->SetActive(shown);
}

// Closes whichever of the drawer and the device overlay is open, both if need be. The backdrop is
// refreshed last because it reads the drawer's active state.
void MainMobileFlowController::HandleHomeBackdropPressed() {
    bool closed = false;
    if (cassetteModal && cassetteModal->activeSelf()) {
        cassetteModal->SetActive(false);
        closed = true;
    }
    if (deviceOverlay_.IsOpen()) {
        SetDeviceOverlayOpen(false);
        closed = true;
    }
    if (closed) RefreshHomeBackdrop();
}

void MainMobileFlowController::HandleCassetteDetailPressed() {
    const auto* manager = session::VirelAppManager::Instance();
    // Only a cassette known to be absent stops the drawer. While presence is still unknown, or
    // there is no manager, the details open.
    if (manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted()) {
        engine::Debug::Log("[MainMobileFlowController] Cassette details ignored because no cassette is detected.", this);
        return;
    }
    if (!cassetteModal) return;
    // The drawer is activated before its scroll area is configured and its gauge panel told, and
    // the scroll position is reset after both so that it applies to the content they leave behind.
    cassetteModal->SetActive(true);
    ConfigureCassetteDetailsScrollRect();
    if (cassetteGaugePanel) cassetteGaugePanel->OnModalOpened();
    ResetScrollRectToTop(cassetteDetailsScrollRect.Get());
    if (deviceOverlay_.IsOpen()) SetDeviceOverlayOpen(false);
    RefreshHomeBackdrop();
}

void MainMobileFlowController::OpenMobileNotificationInbox(std::string_view surface) {
    // The inbox is attached under the Home root, or under the controller's own transform when
    // there is none.
    notifications::VirelNotificationInboxOverlay::Show(surface, homeRoot ? &homeRoot->transform() : &transform());
}

// No control of the shell binds this; a designed scene may.
void MainMobileFlowController::HandleDeviceSettingsPressed() {
    StopScan();
    // The pairing start page is used only when nothing is connected, onboarding is not yet
    // released and that page's object exists; in every other case the scanning flow starts with
    // Home as its page argument.
    if (IsManagerConnected() || mobileOnboardingUiReleased_ || !PageObject(Page::PairingStart))
        EnterScanningFlow(Page::Home, true, false);
    else
        SetPage(Page::PairingStart, true);
}

}  // namespace virel::mobile
