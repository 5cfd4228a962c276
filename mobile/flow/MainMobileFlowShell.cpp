// The connected shell: battery and connection labels, the Home readiness blocker, the guarded Scent
// Lab tab, the intensity level, the notification bell with its unread dot, and notification routes.
#include <algorithm>
#include <cmath>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "session/supervisor/VirelAppManager.h"
#include "views/cassette/CassetteGaugePanelController.h"
#include "platform/ui/controls/ScrollRect.h"
#include "mobile/pages/MobileUiKit.h"
#include "notifications/flows/VirelNotificationFlowHosts.h"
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
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";

// Round half to even, as the labels show percentages.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void MainMobileFlowController::RefreshBatteryAndConnection() {
    auto* link = managerHook_.Get();
    bool connected = link && link->isConnected;
    auto* status = session::DeviceStatus::instance();
    const bool known = connected && status && status->initDataLoaded && status->batteryLevelKnown;
    if (batteryLabel) {
        std::string text = "--%";
        if (known) text = std::to_string(std::clamp(RoundHalfEven(status->batteryLevel * 100.0), 0, 100)) + "%";
        if (batteryLabel->text != text) batteryLabel->text = text;
    }
    RefreshBatteryIcon(known ? std::optional<float>(status->batteryLevel) : std::nullopt);
    if (connectionIcon) {
        Color want = connected ? connectedIconColor : disconnectedIconColor;
        Color have = connectionIcon->color;
        float d = (want.r - have.r) * (want.r - have.r) + (want.g - have.g) * (want.g - have.g) +
                  (want.b - have.b) * (want.b - have.b) + (want.a - have.a) * (want.a - have.a);
        if (d >= 1e-10f) connectionIcon->color = want;
    }
}

// The pill's icon shows the charge: red and nearly empty at the level the low-battery alert uses,
// grey while the level is not known.
void MainMobileFlowController::RefreshBatteryIcon(std::optional<float> level) {
    if (!batteryIcon) return;
    const bool low = level && *level <= notifications::VirelLocalNotificationManager::LowBatteryThreshold;
    const char* sprite = !level ? "sprites/Mobile/Icon_battery"
                         : low  ? "sprites/Mobile/Icon_battery_low"
                         : *level <= 0.6f ? "sprites/Mobile/Icon_battery_half"
                                          : "sprites/Mobile/Icon_battery_full";
    if (auto loaded = ui::Sprite::Load(sprite); loaded && batteryIcon->sprite != loaded) batteryIcon->sprite = loaded;
    const Color colour = !level ? disconnectedIconColor : low ? ErrorActionColor : connectedIconColor;
    if (batteryIcon->color != colour) batteryIcon->color = colour;
}

bool MainMobileFlowController::ShouldBlockMobileHomeForDeviceReadiness() {
    auto* status = session::DeviceStatus::instance();
    if (status && !status->initDataLoaded) return !mobileHomeReadinessReleasedForCurrentConnection_;
    mobileHomeReadinessReleasedForCurrentConnection_ = true;
    return false;
}

void MainMobileFlowController::RefreshHomeReadinessBlocker() {
    auto* link = Kyt::ConnectionManager::instance();
    bool shell = currentPage_ == Page::Home || currentPage_ == Page::ScentLab;
    if (shell && link && link->isConnected && session::DeviceStatus::instance() &&
        ShouldBlockMobileHomeForDeviceReadiness()) {
        StartSilentHomeDeviceWarmLoad(false);
        session::AppLoadingBlocker::Show(MobileHomeReadinessBlockerToken, "Loading cassette data…",
                                         MobileHomeReadinessTimeoutSeconds);
        return;
    }
    session::AppLoadingBlocker::Hide(MobileHomeReadinessBlockerToken);
}

void MainMobileFlowController::ReleaseMobileHomeReadinessBlocker(std::string_view reason) {
    mobileHomeReadinessReleasedForCurrentConnection_ = true;
    session::AppLoadingBlocker::Hide(MobileHomeReadinessBlockerToken);
    engine::Debug::Log(std::string(kLog) + "Released mobile home readiness blocker. reason=" + std::string(reason));
}

void MainMobileFlowController::HandleHomeScentLabPressed() {
    ResetScentLabTransientLayers();
    auto* link = GetManager();
    if (link && link->ReconcileNativeBleConnectionAfterForeground("scent_lab_navigation")) {
        if (IsConnectedAppShellPage(currentPage_)) SetPage(Page::Home, true);
        return;
    }
    if (IsConnectedDeviceReady()) {
        pendingScentLabNavigationAfterProtocolRevalidation_ = true;
        if (link && link->TryBeginProtocolLivenessRevalidation("scent_lab_navigation")) {
            session::AppLoadingBlocker::Show(MobileDeviceLivenessBlockerToken, "Waking Virel…",
                                             MobileDeviceLivenessTimeoutSeconds);
            return;
        }
        pendingScentLabNavigationAfterProtocolRevalidation_ = false;
        SetPage(Page::ScentLab, true);
        return;
    }
    engine::Debug::LogWarning(
        std::string(kLog) + "Blocked Scent Lab navigation because the active device session is not ready.", this);
    SetPage(Page::Home, true);
}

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
    if (IsConnectedDeviceReady()) {
        SetPage(Page::ScentLab, true);
    } else {
        engine::Debug::LogWarning(std::string(kLog) + "Device session lost readiness after protocol liveness revalidation.",
                                  this);
        SetPage(Page::Home, true);
    }
}

void MainMobileFlowController::HandlePlayDemoPressed() {
    StopStartupSequence();
    StopScan();
    if (engine::SceneManager::IsRegistered(MinigamesSceneName)) {
        engine::SceneManager::LoadScene(MinigamesSceneName);
        return;
    }
    engine::Debug::LogError(std::string(kLog) + "Scene 'Minigames' is not available in Build Settings.", this);
}

void MainMobileFlowController::HandleHomeIntensityPressed(int level) {
    selectedIntensity_ = std::clamp(level, 1, 4);
    ApplyLegacyIntensityPreference(false);
}

void MainMobileFlowController::ApplyLegacyIntensityPreference(bool initialLoad) {
    if (initialLoad) {
        int shared = std::min(storage::Prefs::GetInt(SharedIntensityPrefKey, DefaultIntensityLevel), 4);
        int mobile = storage::Prefs::GetInt(IntensityPrefKey, std::max(1, shared));
        selectedIntensity_ = std::clamp(mobile, 1, 4);
    } else {
        storage::Prefs::SetInt(IntensityPrefKey, selectedIntensity_);
        storage::Prefs::SetInt(SharedIntensityPrefKey, selectedIntensity_);
        storage::Prefs::Save();
    }
    for (auto& button : homeIntensityButtons) {
        if (!button) continue;
        int level = ParseIntensityLevel(button->gameObject().name());
        auto* image = button->image();
        if (level <= 0 || !image) continue;
        auto sprite = level == selectedIntensity_ ? button->spriteState.selectedSprite : button->spriteState.disabledSprite;
        if (!sprite) sprite = image->sprite;
        if (sprite) image->sprite = image->overrideSprite = sprite;
        image->color.a = 1;
    }
}

// ---- the bell and routes ----

Transform* MainMobileFlowController::FindMobileTopNavigationNotificationButton(Transform* content) {
    if (!content) return nullptr;
    if (auto* found = MobileSceneLookup::FindDeepExact(content, MobileTopNavigationNotificationButtonName)) return found;
    return MobileSceneLookup::FindDeepExact(content, MobileLegacyTopNavigationSettingsButtonName);
}

void MainMobileFlowController::ConfigureMobileTopNavigationNotificationButton(ui::RectTransform* button) {
    if (!button) return;
    GameObject& node = button->gameObject();
    node.SetName(std::string(MobileTopNavigationNotificationButtonName));
    if (!node.GetComponent<ui::LayoutElement>()) node.AddComponent<ui::LayoutElement>()->ignore = false;
    for (auto* image : node.GetComponents<ui::Image>()) image->SetEnabled(false);
    auto* bell = node.GetComponent<ui::Button>();
    if (!bell) {
        bell = node.AddComponent<ui::Button>();
        bell->transition = ui::Selectable::Transition::ColorTint;
        bell->navigation = ui::Selectable::NavigationMode::None;
    }
    for (int i = button->transform().childCount() - 1; i >= 0; --i) {
        auto& child = button->transform().GetChild(i)->gameObject();
        if (child.name() == MobileNotificationUnreadIndicatorName) continue;
        child.SetActive(false);
        MobileSceneLookup::DestroySceneObject(&child);
    }
    auto* background = MobileUiKit::CreateUiRect("Notification Button Background", button);
    PositionMobileNotificationButtonChild(background, MobileTopNavigationNotificationButtonSize,
                                          MobileTopNavigationNotificationButtonSize, 0, 0);
    background->transform().SetAsFirstSibling();
    auto* fill = MobileUiKit::AddRoundedRectImage(background->gameObject(), MobileTopNavigationNotificationFillColor, 4, true);
    fill->outlineWidth = 1;
    fill->outlineColor = MobileTopNavigationNotificationOutlineColor;
    bell->targetGraphic = fill;
    auto* icon = MobileUiKit::CreateUiRect("Icon Notifications", button);
    PositionMobileTopNavigationNotificationIcon(icon);
    auto* iconImage = icon->gameObject().AddComponent<ui::Image>();
    iconImage->sprite = ui::Sprite::LoadResource(NotificationBellSprite);
    iconImage->type = ui::Image::Type::Simple;
    iconImage->preserveAspect = true;
    iconImage->color = MobileTopNavigationNotificationIconColor;
    iconImage->raycastTarget = false;
    AttachMobileNotificationUnreadIndicator(button);
    RefreshMobileTopNavigationNotificationButtonLayout(button);
}

ui::RectTransform* MainMobileFlowController::AttachMobileNotificationUnreadIndicator(ui::RectTransform* button) {
    if (!button) return nullptr;
    ui::RectTransform* dot = nullptr;
    for (int i = 0; i < button->transform().childCount(); ++i) {
        auto& child = button->transform().GetChild(i)->gameObject();
        if (child.name() == MobileNotificationUnreadIndicatorName && !child.destroyPending()) dot = ui::RectTransform::Of(child);
    }
    if (!dot) {
        dot = MobileUiKit::CreateUiRect(std::string(MobileNotificationUnreadIndicatorName), button);
        MobileUiKit::AddCircleImage(dot->gameObject(), MobileNotificationUnreadIndicatorColor, false);
    }
    PositionMobileNotificationUnreadIndicator(dot);
    dot->transform().SetAsLastSibling();
    bool known = std::any_of(mobileNotificationUnreadIndicators.begin(), mobileNotificationUnreadIndicators.end(),
                             [dot](const Ref<ui::RectTransform>& r) { return r.Get() == dot; });
    if (!known) mobileNotificationUnreadIndicators.push_back(dot);
    RefreshMobileNotificationUnreadIndicators();
    return dot;
}

void MainMobileFlowController::RefreshMobileTopNavigationNotificationButtonLayout(ui::RectTransform* button) {
    if (!button) return;
    constexpr float size = MobileTopNavigationNotificationButtonSize;
    button->sizeDelta = {size, size};
    DisableNotificationButtonInternalLayout(button);
    if (auto* element = button->gameObject().GetComponent<ui::LayoutElement>()) {
        element->minWidthValue = element->preferredWidthValue = element->minHeightValue = element->preferredHeightValue = size;
        element->flexibleWidthValue = element->flexibleHeightValue = 0;
    }
    for (int i = 0; i < button->transform().childCount(); ++i) {
        auto& child = button->transform().GetChild(i)->gameObject();
        auto* rect = ui::RectTransform::Of(child);
        if (child.name() == "Notification Button Background") PositionMobileNotificationButtonChild(rect, size, size, 0, 0);
        if (child.name() == "Icon Notifications") PositionMobileTopNavigationNotificationIcon(rect);
        if (child.name() == MobileNotificationUnreadIndicatorName) PositionMobileNotificationUnreadIndicator(rect);
    }
}

void MainMobileFlowController::DisableNotificationButtonInternalLayout(ui::RectTransform* button) {
    if (!button) return;
    for (auto* group : button->gameObject().GetComponents<ui::LayoutGroup>()) group->SetEnabled(false);
    if (auto* fitter = button->gameObject().GetComponent<ui::ContentSizeFitter>()) fitter->SetEnabled(false);
}

void MainMobileFlowController::PositionMobileNotificationButtonChild(ui::RectTransform* rect, float width, float height,
                                                                     float x, float y) {
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {x, y};
    rect->sizeDelta = {width, height};
    rect->transform().localRotation = engine::Quaternion::identity;
    rect->transform().localScale = {1, 1, 1};
}

void MainMobileFlowController::PositionMobileTopNavigationNotificationIcon(ui::RectTransform* rect) {
    PositionMobileNotificationButtonChild(rect, MobileTopNavigationNotificationIconSize,
                                          MobileTopNavigationNotificationIconSize, 0, 0);
}

void MainMobileFlowController::PositionMobileNotificationUnreadIndicator(ui::RectTransform* rect) {
    PositionMobileNotificationButtonChild(rect, MobileNotificationUnreadIndicatorSize, MobileNotificationUnreadIndicatorSize,
                                          MobileNotificationUnreadIndicatorOffset, MobileNotificationUnreadIndicatorOffset);
}

void MainMobileFlowController::CollectExistingMobileNotificationUnreadIndicators(Transform* root) {
    if (!root) return;
    MobileSceneLookup::Visit(root, [&](Transform& node) {
        if (node.gameObject().name() != MobileNotificationUnreadIndicatorName) return true;
        auto* rect = ui::RectTransform::Of(node.gameObject());
        bool known = std::any_of(mobileNotificationUnreadIndicators.begin(), mobileNotificationUnreadIndicators.end(),
                                 [rect](const Ref<ui::RectTransform>& r) { return r.Get() == rect; });
        if (rect && !known) mobileNotificationUnreadIndicators.push_back(rect);
        return true;
    });
}

bool MainMobileFlowController::IsLikelyMobileNotificationButton(ui::RectTransform* rect) {
    if (!rect) return false;
    bool likely = false;
    MobileSceneLookup::Visit(&rect->transform(), [&](Transform& node) {
        const std::string& name = node.gameObject().name();
        likely = engine::text::ContainsIgnoreCase(name, "Notification") || engine::text::ContainsIgnoreCase(name, "Bell");
        return !likely;
    });
    return likely;
}

ui::RectTransform* MainMobileFlowController::AttachMobileNotificationUnreadIndicatorIfNotificationButton(
    ui::RectTransform* rect) {
    return IsLikelyMobileNotificationButton(rect) ? AttachMobileNotificationUnreadIndicator(rect) : nullptr;
}

bool MainMobileFlowController::ShouldShowMobileNotificationUnreadIndicator() const {
    auto* inbox = dynamic_cast<notifications::VirelNotificationInboxService*>(notificationInboxHook_.Get());
    if (!inbox) inbox = notifications::VirelNotificationInboxService::Instance();
    return inbox && inbox->AttentionCount() > 0;
}

void MainMobileFlowController::RefreshMobileNotificationUnreadIndicators() {
    for (auto* root : {homeRoot.Get(), scentLabRoot.Get()})
        if (root) CollectExistingMobileNotificationUnreadIndicators(&root->transform());
    RefreshMobileTopNavigationNotificationButtonLayout(topNavigationRightButtonRect.Get());
    RefreshMobileTopNavigationNotificationButtonLayout(scentLabTopNavigationRightButtonRect.Get());
    bool show = ShouldShowMobileNotificationUnreadIndicator();
    for (int i = static_cast<int>(mobileNotificationUnreadIndicators.size()) - 1; i >= 0; --i) {
        auto* dot = mobileNotificationUnreadIndicators[i].Get();
        if (!dot) {
            mobileNotificationUnreadIndicators.erase(mobileNotificationUnreadIndicators.begin() + i);
            continue;
        }
        if (dot->gameObject().activeSelf() != show) dot->gameObject().SetActive(show);
        if (show) dot->transform().SetAsLastSibling();
    }
}

std::string MainMobileFlowController::CurrentNotificationSurface() const {
    switch (currentPage_) {
        case Page::ScentLab: return "mobile_scent_lab_top_nav";
        case Page::Preferences: return "mobile_preferences_top_nav";
        case Page::DeviceSettings: return "mobile_device_settings_top_nav";
        case Page::AppPreferences: return "mobile_app_preferences_top_nav";
        default: return "mobile_home_top_nav";
    }
}

void MainMobileFlowController::HandleMobileTopNavigationNotificationPressed() {
    OpenMobileNotificationInbox(CurrentNotificationSurface());
}

bool MainMobileFlowController::TryOpenMobileNotificationRoute(std::string_view route) {
    if (engine::text::Trim(route).empty()) return false;
    // A route never pulls the user off a running transfer.
    if (IsMobileFirmwareTransferRunning()) return false;
    std::string normalized = notifications::VirelNotificationFlowHosts::NormalizeRoute(route);
    StopScan();
    if (deviceOverlay && deviceOverlay->activeSelf()) SetDeviceOverlayOpen(false);
    if (cassetteModal && cassetteModal->activeSelf()) cassetteModal->SetActive(false);
    struct Route {
        std::string_view route;
        Page page;
        bool firmwareAutoCheck;
    };
    static constexpr Route routes[] = {
        {"home", Page::Home, false},
        {"scent_lab", Page::ScentLab, false},
        {"preferences", Page::Preferences, true},
        {"preferences/device_settings", Page::DeviceSettings, true},
        {"preferences/device_settings/firmware", Page::DeviceSettings, true},
        {"preferences/app_preferences", Page::AppPreferences, false},
        {"preferences/feedback", Page::AppPreferences, false},
    };
    for (const auto& known : routes) {
        if (known.route != normalized) continue;
        SetPage(known.page, true);
        if (known.firmwareAutoCheck) MaybeStartMobilePreferencesFirmwareAutoCheck();
        if (known.route == "preferences/feedback") {
            auto* view = preferencesView();
            if (!view) return false;
            view->ApplyPendingNotificationFeedbackPrefill();
            StartMobileAppPreferencesAnchorScroll(MobileAppPreferencesAnchor::SendFeedback);
        }
        return true;
    }
    return false;
}

void MainMobileFlowController::RefreshHomeBackdrop() {
    if (!homeBackdrop) return;
    const bool shown = cassetteModal && cassetteModal->activeSelf();
    if (homeBackdrop->activeSelf() != shown) homeBackdrop->SetActive(shown);
}

void MainMobileFlowController::HandleHomeBackdropPressed() {
    bool closed = false;
    if (cassetteModal && cassetteModal->activeSelf()) {
        cassetteModal->SetActive(false);
        closed = true;
    }
    if (deviceOverlay && deviceOverlay->activeSelf()) {
        SetDeviceOverlayOpen(false);
        closed = true;
    }
    if (closed) RefreshHomeBackdrop();
}

void MainMobileFlowController::HandleCassetteDetailPressed() {
    const auto* manager = session::VirelAppManager::Instance();
    if (manager && manager->HasKnownCartridgePresence() && !manager->HasCartridgeInserted()) {
        engine::Debug::Log("[MainMobileFlowController] Cassette details ignored because no cassette is detected.", this);
        return;
    }
    if (!cassetteModal) return;
    cassetteModal->SetActive(true);
    ConfigureCassetteDetailsScrollRect();
    if (cassetteGaugePanel) cassetteGaugePanel->OnModalOpened();
    ResetScrollRectToTop(cassetteDetailsScrollRect.Get());
    if (deviceOverlay && deviceOverlay->activeSelf()) SetDeviceOverlayOpen(false);
    RefreshHomeBackdrop();
}

void MainMobileFlowController::OpenMobileNotificationInbox(std::string_view surface) {
    notifications::VirelNotificationInboxOverlay::Show(surface, homeRoot ? &homeRoot->transform() : &transform());
}

// No control of the shell binds this; a designed scene may.
void MainMobileFlowController::HandleDeviceSettingsPressed() {
    StopScan();
    if (IsManagerConnected() || mobileOnboardingUiReleased_ || !PageObject(Page::PairingStart))
        EnterScanningFlow(Page::Home, true, false);
    else
        SetPage(Page::PairingStart, true);
}

}  // namespace virel::mobile
