/*
 * Declares the tabs component with its scene references, colours and entry points. The public
 * references may be set beforehand; AutoAssignReferences fills those left empty. A selection,
 * whether from a click, a route or a ShowPreferences call, goes through SelectTab, which updates
 * selectedTab_, the tab colours and the active content root. The private Tab view lets one loop
 * treat the four sets of fields alike.
 */
#pragma once
// The left main menu of the desktop Home: four tabs that switch the content of the main area
// between the home menu, the scent-lab cards and the Preferences page, the single entry into a
// Preferences section, and the handler of the desktop notification routes.
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopMainMenuTabsController final : public engine::Component {
    VIREL_COMPONENT("DesktopMainMenuTabsController")
public:
    // The values run from 0 to 3 because the implementation loops over them by number and indexes
    // the button names with them; a new tab needs those loops, the names and TabOf changed
    // together.
    enum class TabId : int { MyDevice = 0, ScentLab = 1, BrowseGames = 2, Preferences = 3 };

    static constexpr std::string_view PreferencesRootName = "Desktop Preferences Screen Runtime";
    static constexpr std::string_view HomeScreenName = "Desktop Screen Home Screen - Ple";
    // Below the home screen object.
    static constexpr std::string_view MainContentPath =
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI";
    // The trailing space is part of the name used in the path lookup, so trimming it would change
    // what is looked up.
    static constexpr std::string_view HomeMenuName = "Container Home Screen Menu Item ";
    static constexpr std::string_view ScentLabCardsName = "Container Scent Lab Screen Cards";

    engine::Ref<ui::Button> myDeviceButton, scentLabButton, browseGamesButton, preferencesButton;
    engine::Ref<ui::Graphic> myDeviceIcon, scentLabIcon, browseGamesIcon, preferencesIcon;
    engine::Ref<ui::Label> myDeviceLabel, scentLabLabel, browseGamesLabel, preferencesLabel;
    engine::Ref<engine::GameObject> myDeviceSelectedDecoration, scentLabSelectedDecoration,
        browseGamesSelectedDecoration, preferencesSelectedDecoration;
    engine::Ref<engine::GameObject> homeScreenMenuRoot;
    engine::Ref<engine::GameObject> scentLabScreenCardsRoot;
    engine::Ref<engine::GameObject> preferencesRoot;
    // When false, choosing Browse Games hides the Preferences page but leaves the home menu and
    // the cards untouched.
    bool browseGamesUsesHomeMenu = true;
    // Channels are scaled from 0-255 to 0-1: 0x1E is 30, and 30 / 255 is about 0.118.
    engine::Color selectedBackgroundColor{0x1E / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1};
    engine::Color unselectedBackgroundColor = engine::Color::white;
    engine::Color selectedForegroundColor = engine::Color::white;
    engine::Color unselectedForegroundColor{0x3F / 255.0f, 0x43 / 255.0f, 0x54 / 255.0f, 1};
    // Rewritten by ApplyTabBackgrounds for each tab with a button, so a value set beforehand does
    // not last.
    engine::Ref<ui::Image> myDeviceBackground, scentLabBackground, browseGamesBackground, preferencesBackground;
    engine::Ref<ui::Image> backgroundTemplate;
    // True once Awake has subscribed the clicks; OnDestroy clears it together with the
    // subscriptions.
    bool listenersBound = false;

    void SelectTab(TabId tab);
    void OnMyDeviceClicked() { SelectTab(TabId::MyDevice); }
    void OnScentLabClicked() { SelectTab(TabId::ScentLab); }
    void OnPreferencesClicked() { SelectTab(TabId::Preferences); }
    void ApplyInitialState() { SelectTab(TabId::MyDevice); }
    void AutoAssignReferences();
    void EnsurePreferencesRoot();

    void ShowPreferencesDeviceSettings();
    void ShowPreferencesConnectivitySection();
    void ShowPreferencesFirmwareSection(const std::string& statusMessage, bool isWarning,
                                        const std::string& verifiedFirmwareVersion);
    void ShowPreferencesCalibrationSection(const std::string& statusMessage, bool isWarning);
    void ShowPreferencesAppPreferences();
    bool ShowPreferencesFeedbackSection();

    bool TryOpenDesktopNotificationRoute(std::string_view route);

    TabId SelectedTab() const { return selectedTab_; }
    DesktopPreferencesController* Preferences() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Pointers to the fields of one tab, not copies, so assigning through them changes the
    // component.
    struct Tab {
        engine::Ref<ui::Button>* button;
        engine::Ref<ui::Graphic>* icon;
        engine::Ref<ui::Label>* label;
        engine::Ref<engine::GameObject>* decoration;
        engine::Ref<ui::Image>* background;
    };
    Tab TabOf(TabId id);
    engine::GameObject* HomeScreen() const;
    engine::GameObject* ActiveBelowHome(std::string_view path) const;
    ui::Button* FindPreferencesButtonInScene() const;
    void ApplyTabBackgrounds();
    void ApplyTabVisuals(TabId tab);
    void ApplyContentRoots(TabId tab);
    DesktopPreferencesController* PreparePreferences();

    // Written by SelectTab alone, which keeps it in step with what is shown.
    TabId selectedTab_ = TabId::MyDevice;
    engine::SubscriptionGroup tabClicks_;
};

}  // namespace virel::desktop
