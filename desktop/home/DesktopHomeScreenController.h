/*
 * Holds the home screen's settings, its units and the state they share. Settings are plain public
 * members with defaults that a scene can override, and the units receive the controller itself, so
 * paths and names are kept in one place. References are found and buttons wired in Awake; event
 * subscriptions last from OnEnable to OnDisable. Public operations serve as click targets and go
 * to a unit, the setup flow, the notification inbox or the tabs, while finding parts and following
 * the link stay private.
 */
#pragma once
// The desktop Home screen "Desktop Screen Home Screen - Ple", bound by name and path to its design:
// the device name, battery and Connected/Offline status kept current, the top-right button turned
// into the Notifications button with its bell and unread dot, the device-selection overlay, the
// cassette and scent modals, the hand-over of an unexpected disconnect to the setup flow's
// reconnect run, add-device and three outside links.
// Units it owns: the device-selection overlay (DesktopHomeDeviceSelection), the Notifications and
// bell buttons with the unread dot (DesktopHomeNotificationButtons), the device's name, battery and
// status displays (DesktopHomeDeviceDisplays), the modals over the dimming layer
// (DesktopHomeModals) and the outside links (DesktopHomeOutsideLinks).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/home/DesktopHomeDeviceDisplays.h"
#include "desktop/home/DesktopHomeDeviceSelection.h"
#include "desktop/home/DesktopHomeModals.h"
#include "desktop/home/DesktopHomeNotificationButtons.h"
#include "desktop/home/DesktopHomeOutsideLinks.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/Sprite.h"

namespace Kyt {
class ConnectionManager;
}
namespace virel::desktop {

class DesktopMainMenuTabsController;

// Belongs on the home object itself, because the path settings are resolved below the object that
// carries this component.
class DesktopHomeScreenController final : public engine::Component {
    VIREL_COMPONENT("DesktopHomeScreenController")
public:
    // Names the one status card to show; SetCassetteStatus hides the other two.
    enum class CassetteStatus : int { Yellow = 0, Red = 1, Green = 2 };

    // The bell drawn as stroked polylines, for when its sprite is missing.
    class BellIconGraphic final : public ui::Graphic {
        VIREL_COMPONENT("DesktopHomeScreenController.BellIconGraphic")
    public:
        // Hands the drawing to the shared mobile bell, so a change there alters this icon as well.
        void OnPopulateMesh(ui::VertexHelper& vh) override;
        static void AddPolyline(ui::VertexHelper& vh, const std::vector<engine::Vector2>& points, float thickness,
                                engine::Color32 color);
        static void AddLine(ui::VertexHelper& vh, engine::Vector2 start, engine::Vector2 end, float thickness,
                            engine::Color32 color);
    };

    static constexpr std::string_view TopRightNotificationsLabel = "Notifications";
    static constexpr std::string_view CurrentDeviceButtonBorderName = "Current Device Button Border Runtime";
    static constexpr std::string_view NotificationButtonBorderName = "Notification Button Border Runtime";
    static constexpr std::string_view NotificationIconButtonBorderName = "Notification Icon Button Border Runtime";
    static constexpr std::string_view NotificationUnreadIndicatorName = "Unread Notification Indicator";
    // Compared with the whole object name, so a button with a suffix such as a copy number is not
    // picked up.
    static constexpr std::string_view ContactSupportButtonName = "btn - Button Contact Support";
    static constexpr std::string_view NotificationBellSpriteResourcePath =
        "DesktopPreferencesIcons/notification_bell_smooth_raster";
    static constexpr std::string_view CurrentDeviceChevronNameFragment = "keyboard_arrow";
    static constexpr float NotificationUnreadIndicatorSize = 8;
    static constexpr std::string_view ConnectedDeviceLabelNameDevi = "Button Text Devi";
    static constexpr std::string_view ConnectedDeviceLabelNameVire = "Button Text Vire";
    static constexpr std::string_view ConnectedTransportIconName = "Icon bluetooth_connected";
    static constexpr float CurrentDeviceNameMaxWidth = 99;
    static constexpr float CurrentDeviceNameHeight = 20;

    static const engine::Color TopRightButtonTextColor;
    static const engine::Color NotificationButtonBorderColor;
    static const engine::Color NotificationIconTileColor;
    static const engine::Color NotificationIconButtonBorderColor;
    static const engine::Color NotificationIconColor;
    static const engine::Color NotificationUnreadIndicatorColor;
    static constexpr engine::Vector2 NotificationUnreadIndicatorOffset{-3, -3};

    // --- Settings (scene values) ---
    std::string deviceSelectionOverlayPath = "Container Home Screen UI/Overlay Device Selection and Add";
    // Names and paths repeat the scene's object names exactly, including endings that break off
    // mid-word. Correcting the spelling here without renaming the object makes the lookup fail.
    std::string desktopOverlayPath = "Desktop Overlay";
    std::string cassetteModalPath = "Modal Actions Cassette Gauge Inf";
    std::string scentModalPath = "Modal Actions Scent Category Inf";
    std::string currentDeviceButtonPath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Top Navigation Menu Items/Virel "
        "Device Action Items/btn - Button Current Device";
    std::string deviceSettingsButtonPath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Top Navigation Menu Items/btn - "
        "Button Device Settings";
    std::string deviceSettingsIconButtonName = "btn - Icon_Button";
    // The space before the slash is part of the object's name and has to stay. The cassette status
    // cards are looked up as direct children of this object.
    std::string rightColumnRootPath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Container Home Screen Menu Item "
        "/Content Right Side Home Screen M";
    // Searched for the Scent Lab's copy of the link when the path to the home menu's own link
    // finds nothing.
    std::string scentLabRightColumnRootPath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Container Scent Lab Screen "
        "Cards/Content Right Side Scent Lab Men";
    std::string homeScentIntensitySelectorPath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Container Home Screen Menu Item "
        "/Content Middle Home Screen Menu /Container Hero Virel Graphic + S/Container Scent Intensity Select";
    std::string scentScienceLearnMorePath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Container Home Screen Menu Item "
        "/Content Left Side Home Screen Me/Scent Science Text and Link/Link Learn More about Scent Scie";
    // Starts equal to the built-in fallback, so the second lookup matters once a scene has set
    // another path.
    std::string odorframeFooterPath = std::string(DesktopHomeOutsideLinks::DefaultFooterPath);
    std::string cassetteGaugePanelPath =
        "Modal Actions Cassette Gauge Inf/Container Casette Gauge Info/Container Scent Category Gauge I";
    std::string deviceSelectionAddButtonName = "btn - Button Add new Virel devic";
    // Applied in Awake and again at each enable, so a change made while the screen is showing
    // takes effect the next time it is enabled.
    bool showHomeScentIntensitySelector = false;
    // The three card names are matched among the right column's direct children; a card nested
    // deeper is not found.
    std::string cassetteStatusYellowName = "Card Cassette Action Status Yell";
    std::string cassetteStatusRedName = "Card Cassette Action Status Red";
    std::string cassetteStatusGreenName = "Card Cassette Status Green";
    // When false, a lost link refreshes the displays and the user stays on Home.
    bool useOnboardingAsReconnectFallback = true;
    // When true, the fallback also needs a connection seen earlier by this controller; when false,
    // the disconnect event alone is enough.
    bool requireConnectedSessionBeforeFallback = true;
    bool requestDeviceNameOnEnable = true;
    std::string emptyDeviceNameFallback = "Virel";
    std::shared_ptr<ui::Sprite> bleConnectedSprite;
    std::shared_ptr<ui::Sprite> serialConnectedSprite;
    std::string batteryPercentLabelName = "Text Battery Per";
    // Objects with this name or the next one become clickable throughout the scene and lead to the
    // connectivity preferences. Keep the two names different, or a click would be handled twice.
    std::string connectionStatusName = "Virel Connection Status";
    std::string gameLinkStatusName = "Game Link Status";
    std::string connectionStatusLabelName = "Text Connection ";
    engine::Color connectedStatusColor{0x2F / 255.0f, 0xA3 / 255.0f, 0x6B / 255.0f, 1};
    engine::Color disconnectedStatusColor{0x63 / 255.0f, 0x6A / 255.0f, 0x80 / 255.0f, 1};

    // --- Operations ---
    void ToggleDeviceSelectionOverlay();
    void HideDeviceSelectionOverlay();
    void HideModals();
    // Opens the modal unless the app knows that no cassette is inserted.
    void ShowCassetteModal();
    void ShowScentModal();
    void HandleDesktopOverlayPressed();
    void HandleAddNewDeviceClicked();
    void HandleNotificationsClicked();
    // Needs the tabs controller; without one the panels still close and a warning is logged.
    void HandleConnectionStatusClicked();
    void HandleDeviceSettingsClicked();
    void HandleScentScienceLearnMoreClicked();
    void HandleOdorframeFooterClicked();
    void HandleContactSupportClicked();
    void SetCassetteStatus(CassetteStatus status);

    // --- What was found (read by tests and the scene) ---
    const DesktopHomeDeviceSelection& DeviceSelection() const { return deviceSelection_; }
    const DesktopHomeNotificationButtons& NotificationButtons() const { return notificationButtons_; }
    const DesktopHomeDeviceDisplays& DeviceDisplays() const { return deviceDisplays_; }
    const DesktopHomeModals& Modals() const { return modals_; }
    bool HasObservedConnectedSession() const { return hasObservedConnectedSession_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Binding (DesktopHomeScreenBinding.cpp).
    void ResolveReferences();
    // Replaces the connection status listeners on a second call; call it after ResolveReferences.
    void WireButtons();
    // May return null, so callers have to test the result.
    DesktopMainMenuTabsController* FindTabs();

    // Displays and events.
    void RefreshStatus();
    // Runs at each enable and whenever the manager instance changes.
    void HookConnectionEvents();
    void UnhookConnectionEvents();
    void HandleBleConnected();
    void HandleBleDisconnected();

    // The units receive a controller that is still being constructed: the settings above are
    // initialised by now, the members below are not. A unit's constructor may therefore keep the
    // reference but must not use those later members.
    DesktopHomeDeviceSelection deviceSelection_{*this};
    DesktopHomeNotificationButtons notificationButtons_{*this};
    DesktopHomeDeviceDisplays deviceDisplays_{*this};
    DesktopHomeOutsideLinks outsideLinks_{*this};
    DesktopHomeModals modals_{*this};

    // Empty until ResolveReferences finds the object, and still empty afterwards if its path leads
    // nowhere.
    engine::Ref<engine::GameObject> homeScentIntensitySelector_;
    engine::Ref<engine::GameObject> cassetteStatusYellow_, cassetteStatusRed_, cassetteStatusGreen_;
    std::vector<engine::Ref<ui::Button>> connectionStatusButtons_;

    // The manager that linkSubscriptions_ belongs to. Hooking sets both and unhooking clears both,
    // so change them together.
    engine::Ref<Kyt::ConnectionManager> hookedConnectionManager_;
    engine::SubscriptionGroup linkSubscriptions_;
    // Cache for FindTabs.
    engine::Ref<DesktopMainMenuTabsController> tabs_;
    // Kept apart from enabledSubscriptions_, so OnDisable has to reset it separately.
    engine::Subscription preferencesChanged_;
    // The device status, link-change and modal events, held while enabled.
    engine::SubscriptionGroup enabledSubscriptions_;
    // A second wiring removes the first.
    engine::SubscriptionGroup connectionStatusClicks_;
    // Once true it stays true through later disconnects and through disabling the screen, so one
    // session is enough to allow the fallback from then on.
    bool hasObservedConnectedSession_ = false;
    bool hasLoggedMissingConnectionManager_ = false;
    // True if the last hook attempt found a manager. The change from true to false is what lets
    // the missing-manager warning be logged again.
    bool linkSeen_ = false;
};

}  // namespace virel::desktop
