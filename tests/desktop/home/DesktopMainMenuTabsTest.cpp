// The left main menu: tab looks, content roots, the Preferences root, the entry points and the
// notification routes, on the designed Home and on small hand-made menus.
#include <gtest/gtest.h>

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "session/errors/VirelDeviceErrorCatalog.h"
#include "platform/ui/rect/RectTransform.h"
#include "tests/desktop/home/DesktopHomeFixture.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop::testing {
namespace {

using engine::GameObject;
using PrefTab = DesktopPreferencesController::PreferencesTab;

// One tab's painted state, kept in Color32 so that comparisons run on 8-bit channels and small
// float differences in the UI colours don't matter.
struct Look {
    engine::Color32 background, icon, label;
    bool decoration;
};

// Accepts null for any part: a missing graphic reads as a default Color32 and a missing decoration
// as false. The decoration is judged by its own active flag, whatever its parents are set to.
Look LookOf(ui::Image* background, ui::Graphic* icon, ui::Label* label, GameObject* decoration) {
    return {background ? C32(background->color) : engine::Color32(), icon ? C32(icon->color) : engine::Color32(),
            label ? C32(label->color) : engine::Color32(), decoration && decoration->activeSelf()};
}

class DesktopTabsOnHomeTest : public DesktopHomeTest {
protected:
    // Preferences leaves the switch and is read by the return below it, which also gives every
    // path through the function a value.
    Look TabLook(TabId id) const {
        switch (id) {
        case TabId::MyDevice:
            return LookOf(tabs->myDeviceBackground.Get(), tabs->myDeviceIcon.Get(), tabs->myDeviceLabel.Get(),
                          tabs->myDeviceSelectedDecoration.Get());
        case TabId::ScentLab:
            return LookOf(tabs->scentLabBackground.Get(), tabs->scentLabIcon.Get(), tabs->scentLabLabel.Get(),
                          tabs->scentLabSelectedDecoration.Get());
        case TabId::BrowseGames:
            return LookOf(tabs->browseGamesBackground.Get(), tabs->browseGamesIcon.Get(), tabs->browseGamesLabel.Get(),
                          tabs->browseGamesSelectedDecoration.Get());
        case TabId::Preferences: break;
        }
        return LookOf(tabs->preferencesBackground.Get(), tabs->preferencesIcon.Get(), tabs->preferencesLabel.Get(),
                      tabs->preferencesSelectedDecoration.Get());
    }
    // Which content roots are active, in the order preferences, home, lab. The defaulted
    // comparison lets one EXPECT_EQ check all three, so a root left showing by mistake fails just
    // like one that stayed hidden: {false, true, false} means home and nothing else.
    struct Roots {
        bool preferences, home, lab;
        bool operator==(const Roots&) const = default;
    };
    Roots Shown() const {
        return {Active(tabs->preferencesRoot.Get()), Active(tabs->homeScreenMenuRoot.Get()),
                Active(tabs->scentLabScreenCardsRoot.Get())};
    }
};

// Chooses each of the four tabs in turn and reads all four after each choice. The tab painted as
// selected in one round has to return to the plain look in the next, so a menu that only paints
// the new choice fails.
TEST_F(DesktopTabsOnHomeTest, TheTabsBindTheDesignedMenuAndPaintTheChosenTab) {
    OpenHome();
    ASSERT_TRUE(tabs->myDeviceButton && tabs->scentLabButton && tabs->browseGamesButton && tabs->preferencesButton);
    EXPECT_EQ(tabs->myDeviceIcon->gameObject().name(), "img - Icon Home");
    EXPECT_EQ(tabs->browseGamesIcon->gameObject().name(), "sports_esports");
    EXPECT_EQ(tabs->preferencesIcon->gameObject().name(), "settings");
    EXPECT_EQ(tabs->scentLabLabel->text, "Scent Lab");
    ASSERT_TRUE(tabs->myDeviceSelectedDecoration && tabs->preferencesSelectedDecoration);
    EXPECT_FALSE(tabs->scentLabSelectedDecoration);  // only the scene gives Scent Lab and Browse Games one
    // The My Device background doubles as the template whenever that tab is present; the
    // hand-built menu further down shows which image takes over when it isn't.
    EXPECT_EQ(tabs->backgroundTemplate.Get(), tabs->myDeviceBackground.Get());

    const engine::Color32 ink = Rgb(0x1E, 0x20, 0x30), white = Rgb(255, 255, 255), body = Rgb(0x3F, 0x43, 0x54);
    for (TabId chosen : {TabId::MyDevice, TabId::ScentLab, TabId::BrowseGames, TabId::Preferences}) {
        tabs->SelectTab(chosen);
        for (TabId id : {TabId::MyDevice, TabId::ScentLab, TabId::BrowseGames, TabId::Preferences}) {
            const Look look = TabLook(id);
            const bool selected = id == chosen;
            // Puts both enum values into one number for the failure output: tens for the chosen
            // tab, units for the tab being read. A trace of 12 means value 1 was chosen and value
            // 2 looked wrong.
            SCOPED_TRACE(static_cast<int>(chosen) * 10 + static_cast<int>(id));
            EXPECT_EQ(look.background, selected ? ink : white);
            EXPECT_EQ(look.icon, selected ? white : body);
            EXPECT_EQ(look.label, selected ? white : body);
            // The other two tabs are left out because LookOf reports false for a missing
            // decoration, which would not match when such a tab is the chosen one.
            if (id == TabId::MyDevice || id == TabId::Preferences) {
                EXPECT_EQ(look.decoration, selected);
            }
        }
    }
}

// Starts from the menu's opening state and carries on from step to step, so each expectation also
// depends on the roots the previous tab left behind.
TEST_F(DesktopTabsOnHomeTest, EachTabShowsItsContentRoot) {
    OpenHome();
    ASSERT_TRUE(tabs->homeScreenMenuRoot && tabs->scentLabScreenCardsRoot && tabs->preferencesRoot);
    EXPECT_EQ(Shown(), (Roots{false, true, false}));  // My Device when the menu wakes

    Press(tabs->scentLabButton.Get());
    EXPECT_EQ(tabs->SelectedTab(), TabId::ScentLab);
    EXPECT_EQ(Shown(), (Roots{false, false, true}));
    Press(tabs->preferencesButton.Get());
    EXPECT_EQ(Shown(), (Roots{true, false, false}));
    // Browse Games shares the home root with My Device by default. The roots alone can't tell
    // these two tabs apart, and the press on My Device that follows leaves them unchanged.
    tabs->SelectTab(TabId::BrowseGames);
    EXPECT_EQ(Shown(), (Roots{false, true, false}));
    Press(tabs->myDeviceButton.Get());
    EXPECT_EQ(Shown(), (Roots{false, true, false}));

    // Without the home menu for Browse Games, only the Preferences root goes.
    tabs->browseGamesUsesHomeMenu = false;
    // With the flag off, Browse Games leaves the home and lab roots as it finds them. Coming from
    // Scent Lab the lab cards therefore stay, giving {false, false, true}; coming from
    // Preferences, which had hidden both, nothing is left to show.
    tabs->SelectTab(TabId::ScentLab);
    tabs->SelectTab(TabId::BrowseGames);
    EXPECT_EQ(Shown(), (Roots{false, false, true}));
    tabs->SelectTab(TabId::Preferences);
    tabs->SelectTab(TabId::BrowseGames);
    EXPECT_EQ(Shown(), (Roots{false, false, false}));
}

// Keeps the root found after start-up and asks for it repeatedly, to prove that later calls reuse
// that object and its single controller while putting its layout back.
TEST_F(DesktopTabsOnHomeTest, ThePreferencesRootIsMadeOnceUnderTheMainContent) {
    OpenHome();
    GameObject* root = tabs->preferencesRoot.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Desktop Preferences Screen Runtime");
    EXPECT_EQ(root->transform().parent()->gameObject().name(), "Content Home Screen Main UI");
    ASSERT_NE(root->GetComponent<DesktopPreferencesController>(), nullptr);
    ui::RectTransform* rect = ui::RectTransform::Of(*root);
    // Each round first moves the page to (5, 5). Without that, the position check after the loop
    // would pass even if the calls never touched the layout again.
    for (int i = 0; i < 3; ++i) {
        rect->anchoredPosition = {5, 5};
        tabs->EnsurePreferencesRoot();
        tabs->ShowPreferencesDeviceSettings();
    }
    EXPECT_EQ(CountNamed(home->gameObject(), "Desktop Preferences Screen Runtime"), 1);
    EXPECT_EQ(root->GetComponents<DesktopPreferencesController>().size(), 1u);
    // Both anchors and the pivot are the parent's top left corner. The size is therefore absolute,
    // 1176 by 828, and a y of -72 puts the page's top edge 72 units below the parent's top.
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0, 1));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(0, 1));
    EXPECT_EQ(rect->pivot, engine::Vector2(0, 1));
    EXPECT_EQ(rect->anchoredPosition, engine::Vector2(0, -72));
    EXPECT_EQ(rect->sizeDelta, engine::Vector2(1176, 828));
    EXPECT_FALSE(Logged("Unable to create Preferences root"));
}

// Runs a table of routes through one menu without resetting it, then the feedback prefill, then
// the calls that return from the setup flow. The order of the steps matters throughout, since each
// starts from the state the last one left.
TEST_F(DesktopTabsOnHomeTest, RoutesOpenTheirTabOrSection) {
    OpenHome();
    DesktopPreferencesController* page = tabs->Preferences();
    ASSERT_NE(page, nullptr);
    // The last two columns give the state after the route, not just its target. A bare
    // "preferences" keeps the page tab that was open before, and "home" leaves it alone, hence
    // DeviceSettings in both of those later rows. Refused routes repeat the row above them,
    // because they must change nothing. Case, outer spaces and backslashes are forgiven, but a
    // trailing slash as in "home/" is not.
    const struct {
        const char* route;
        bool opened;
        TabId tab;
        PrefTab pageTab;
    } cases[] = {
        {" Preferences\\Feedback ", true, TabId::Preferences, PrefTab::AppPreferences},
        {"home", true, TabId::MyDevice, PrefTab::AppPreferences},
        {"scent_lab", true, TabId::ScentLab, PrefTab::AppPreferences},
        {"preferences/device_settings/firmware", true, TabId::Preferences, PrefTab::DeviceSettings},
        {"PREFERENCES/APP_PREFERENCES", true, TabId::Preferences, PrefTab::AppPreferences},
        {"preferences/device_settings", true, TabId::Preferences, PrefTab::DeviceSettings},
        {"home", true, TabId::MyDevice, PrefTab::DeviceSettings},
        {"preferences", true, TabId::Preferences, PrefTab::DeviceSettings},
        {"home/", false, TabId::Preferences, PrefTab::DeviceSettings},
        {"preferences/firmware", false, TabId::Preferences, PrefTab::DeviceSettings},
        {"   ", false, TabId::Preferences, PrefTab::DeviceSettings},
        {"", false, TabId::Preferences, PrefTab::DeviceSettings},
    };
    // The page's own tab is checked even while another menu tab is selected, which shows that
    // leaving Preferences doesn't reset it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        EXPECT_EQ(tabs->TryOpenDesktopNotificationRoute(c.route), c.opened);
        EXPECT_EQ(tabs->SelectedTab(), c.tab);
        EXPECT_EQ(page->tabShell().SelectedTab(), c.pageTab);
    }

    // Only the feedback route takes the prefill a device-error notification left.
    notifications::VirelNotificationInboxItem error;
    // The suffix is hexadecimal: 0x71 is 7 * 16 + 1 = 113, the number the drafted texts quote
    // further down.
    error.Id = std::string(session::VirelDeviceErrorCatalog::NotificationEventIdPrefix) + "71";  // error 113
    error.DeepLink = "preferences/feedback";
    ASSERT_TRUE(notifications::VirelNotificationFeedbackContext::PrepareFromNotification(&error));
    // Toggling a selected topic clears it, so this empties the selection. The loop walks a copy
    // because each toggle changes the section's own set, which must not happen under a running
    // iteration.
    for (const std::string& topic : std::set<std::string>(page->feedbackSection().Topics()))
        page->ToggleFeedbackTopic(topic);
    // Two known topics are set so that the prefill's effect can be seen: after the feedback route
    // "Crashes / Freezes" is still there, "Device Experience" is gone and "Bluetooth" has come in.
    page->ToggleFeedbackTopic("Device Experience");
    page->ToggleFeedbackTopic("Crashes / Freezes");
    // This route ends on the same page tab as the feedback route, so only the still empty draft
    // shows that it left the waiting prefill alone.
    ASSERT_TRUE(tabs->TryOpenDesktopNotificationRoute("preferences/app_preferences"));
    // Held by reference, so the checks after the next route read the updated drafts from the same
    // form.
    const services::VirelFeedbackForm& form = page->feedbackSection().Form();
    EXPECT_TRUE(form.Draft(services::VirelFeedbackText::WhatHappened).empty());
    // The notification layer reaches the same handler through its desktop host.
    notifications::VirelDesktopNotificationHost* host = notifications::VirelNotificationFlowHosts::Desktop();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsActiveAndEnabledInHierarchy());
    EXPECT_TRUE(host->TryOpenDesktopNotificationRoute("preferences/feedback"));
    EXPECT_EQ(page->tabShell().SelectedTab(), PrefTab::AppPreferences);
    // Only the opening is compared, because the text continues after the error number.
    EXPECT_TRUE(form.Draft(services::VirelFeedbackText::WhatHappened).starts_with("Virel reported Error 113: "));
    EXPECT_EQ(form.Draft(services::VirelFeedbackText::Expected),
              "Virel should continue operating without reporting Error 113.");
    EXPECT_EQ(page->feedbackSection().Topics(), (std::set<std::string>{"Bluetooth", "Crashes / Freezes"}));

    // The setup flow's returns: the firmware outcome reaches the banner's override.
    tabs->ShowPreferencesFirmwareSection("", false, "3.5.0");
    EXPECT_EQ(page->tabShell().SelectedTab(), PrefTab::DeviceSettings);
    EXPECT_EQ(page->firmwareSection().StatusOverride(), "You're up to date");
    EXPECT_EQ(page->firmwareSection().DetailsOverride(), "Firmware 3.5.0 was installed and verified.");
    tabs->ShowPreferencesFirmwareSection("Install failed.", true, "");
    EXPECT_EQ(page->firmwareSection().StatusOverride(), "Firmware update needs attention");
    EXPECT_EQ(page->firmwareSection().DetailsOverride(), "Install failed.");
    // Goes back to App Preferences first. The page was already on DeviceSettings, so without this
    // step the last check could not show that the calibration call switches the tab.
    tabs->ShowPreferencesAppPreferences();
    tabs->ShowPreferencesCalibrationSection("Calibration skipped.", true);
    EXPECT_EQ(page->tabShell().SelectedTab(), PrefTab::DeviceSettings);
}

// Covers both outcomes of a route taken from the inbox: a refused one leaves the overlay open for
// the user, an accepted one closes it and lands in the tabs.
TEST_F(DesktopTabsOnHomeTest, TheInboxOpenedFromHomeRoutesIntoTheTabsAndCloses) {
    OpenHome();
    Press(home->NotificationButtons().NotificationsButton());
    auto* inbox = notifications::VirelNotificationInboxOverlay::Current();
    ASSERT_NE(inbox, nullptr);
    EXPECT_FALSE(inbox->TryRouteDesktopDeepLink("home/"));
    EXPECT_TRUE(notifications::VirelNotificationInboxOverlay::IsOpen());
    EXPECT_TRUE(inbox->TryRouteDesktopDeepLink(" Preferences\\Feedback "));
    // The overlay is checked two frames after the route, so closing is not required to finish
    // within the call itself.
    Step(2);
    EXPECT_FALSE(notifications::VirelNotificationInboxOverlay::IsOpen());
    EXPECT_EQ(tabs->SelectedTab(), TabId::Preferences);
    EXPECT_EQ(tabs->Preferences()->tabShell().SelectedTab(), PrefTab::AppPreferences);
}

TEST_F(DesktopTabsOnHomeTest, TheHomeOpensPreferencesAtConnectivityFromTheConnectionStatus) {
    OpenHome();
    // The path is one string split over two literals, which the compiler joins without adding
    // anything; the space at the end of the first half belongs to the object's name.
    engine::Transform* status = home->gameObject().transform().Find(
        "Container Home Screen UI/Content Home Screen UI/Content Home Screen Main UI/Top Navigation Menu Items/Virel "
        "Device Action Items/Virel Connection Status");
    ASSERT_NE(status, nullptr);
    Press(status->gameObject().GetComponent<ui::Button>());
    EXPECT_EQ(tabs->SelectedTab(), TabId::Preferences);
    EXPECT_EQ(tabs->Preferences()->tabShell().SelectedTab(), PrefTab::DeviceSettings);
}

// Menus built by hand, to show what the scene-wide search and the missing parts do.
class DesktopTabsBuiltTest : public virel::testing::EngineTest {
protected:
    bool Logged(const std::string& text) { return log->Contains(text); }
    // A fixture member, so capturing begins before a test body builds its menu and covers messages
    // logged while the menu starts up.
    engine::ScopedLogCapture log;
    static ui::RectTransform* Make(std::string name, ui::RectTransform* parent) {
        return ui::RectTransform::Create(std::move(name), parent);
    }
    // An empty caption adds no text child at all, leaving a button that can be recognised by its
    // object name only.
    static ui::Button* MakeButton(std::string name, ui::RectTransform* parent, std::string caption = "") {
        ui::RectTransform* rect = Make(std::move(name), parent);
        auto* button = rect->gameObject().AddComponent<ui::Button>();
        if (!caption.empty()) Make("Text", rect)->gameObject().AddComponent<ui::RichTextLabel>()->text = caption;
        return button;
    }
};

// Offers several possible Preferences buttons, with the right one placed last in the tree. A
// search that stops at the first match would take the header's.
TEST_F(DesktopTabsBuiltTest, APreferencesButtonInTheLeftNavigationWinsOverAnEarlierOneElsewhere) {
    ui::RectTransform* root = Make("Canvas", nullptr);
    // Kept inactive while the tree is built and switched on at the end, so the menu starts up with
    // every candidate already in place.
    root->gameObject().SetActive(false);
    ui::RectTransform* page = Make("Desktop Preferences Screen Runtime", root);
    MakeButton("btn - Button Preferences", Make("Section", page));  // inside the page itself: never
    ui::Button* header = MakeButton("Preferences", Make("Header", root));
    MakeButton("btn - App Preferences", Make("Other", root), "Preferences");
    ui::RectTransform* nav = Make("Content Left Side Home Screen Me", root);
    ui::RectTransform* menu = Make("Home Screen Menu Navigation", nav);
    ui::Button* scent = MakeButton("btn - Button Scent Lab", menu, "Scent Lab");
    // Its object name doesn't mention Preferences, so it can be matched by caption only, ignoring
    // case and outer spaces. It also sits beside the menu object rather than under it: the whole
    // left navigation counts as preferred ground.
    ui::Button* labelled = MakeButton("btn - Settings", Make("Below Divider", nav), "  preferences ");
    auto* tabs = menu->gameObject().AddComponent<Tabs>();
    root->gameObject().SetActive(true);
    EXPECT_EQ(tabs->preferencesButton.Get(), labelled);
    EXPECT_EQ(tabs->scentLabButton.Get(), scent);
    // With My Device missing, Scent Lab's image is the template; a missing root is made later.
    EXPECT_EQ(tabs->backgroundTemplate.Get(), scent->gameObject().GetComponent<ui::Image>());
    EXPECT_FALSE(tabs->myDeviceButton);
    EXPECT_TRUE(Logged("Unable to create Preferences root because the desktop main content root was not found."));
    // With no main content root there is no page to open, so both calls report false. The menu
    // still moves to the Preferences tab, which means a false result does not promise an unchanged
    // selection.
    EXPECT_FALSE(tabs->ShowPreferencesFeedbackSection());
    EXPECT_FALSE(tabs->TryOpenDesktopNotificationRoute("preferences/feedback"));
    EXPECT_EQ(tabs->SelectedTab(), TabId::Preferences);
    EXPECT_NE(tabs->preferencesButton.Get(), header);
}

// There is no left navigation here, so tree order decides between a button known by its name and a
// later one known by its caption.
TEST_F(DesktopTabsBuiltTest, WithoutACandidateInTheNavigationTheFirstCandidateIsTaken) {
    ui::RectTransform* root = Make("Canvas", nullptr);
    root->gameObject().SetActive(false);
    ui::Button* first = MakeButton("Button Preferences", Make("Header", root));
    MakeButton("btn - Other", Make("Footer", root), "Preferences");
    auto* tabs = Make("Tabs", root)->gameObject().AddComponent<Tabs>();
    root->gameObject().SetActive(true);
    EXPECT_EQ(tabs->preferencesButton.Get(), first);
}


// Follows one host pointer while two menus are hidden, shown, destroyed and disabled, to pin down
// which menu the host answers for at each moment.
TEST_F(DesktopTabsBuiltTest, TheNotificationHostFollowsTheFirstTabsOfTheSceneAsTheyComeAndGo) {
    auto* first = Make("First Tabs", Make("Canvas", nullptr))->gameObject().AddComponent<Tabs>();
    notifications::VirelDesktopNotificationHost* host = notifications::VirelNotificationFlowHosts::Desktop();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsActiveAndEnabledInHierarchy());

    auto* second = Make("Second Tabs", Make("Canvas", nullptr))->gameObject().AddComponent<Tabs>();
    // The second menu is hidden before the first, and shown again later while the first stays
    // hidden. The host still reports inactive then, so the choice goes by position in the scene
    // and not by which menu is visible.
    second->gameObject().SetActive(false);
    first->gameObject().SetActive(false);
    EXPECT_FALSE(host->IsActiveAndEnabledInHierarchy());  // the first one, now hidden, still answers
    second->gameObject().SetActive(true);
    EXPECT_FALSE(host->IsActiveAndEnabledInHierarchy());

    // Queried both before and after the frame step, because the host has to skip a menu already
    // marked for destruction as well as one that is gone.
    engine::Destroy(&first->gameObject());
    EXPECT_TRUE(host->IsActiveAndEnabledInHierarchy());  // the first is on its way out: the second answers
    engine::Engine::Step();
    // The host object outlives the menu it was first answering for, so the pointer taken at the
    // start still holds.
    EXPECT_EQ(notifications::VirelNotificationFlowHosts::Desktop(), host);
    EXPECT_TRUE(host->IsActiveAndEnabledInHierarchy());
    // Only the component is disabled while its object stays active; that alone is enough for the
    // host to report inactive.
    second->SetEnabled(false);
    EXPECT_FALSE(host->IsActiveAndEnabledInHierarchy());
}

}  // namespace
}  // namespace virel::desktop::testing
