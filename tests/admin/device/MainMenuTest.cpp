// The main menu and the device status screen's own rules.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"

namespace virel::admin::testing {
namespace {

TEST(MainMenuButtonTest, LabelIsTheObjectNameInUpperCaseSplitAtUnderscores) {
    EXPECT_EQ(MainMenuButton::LabelFor("Device_Status"), "DEVICE STATUS");
    EXPECT_EQ(MainMenuButton::LabelFor("Scent_Calibration"), "SCENT CALIBRATION");
    EXPECT_EQ(MainMenuButton::LabelFor("MFG"), "MFG");
}

// The parameter says whether the build is internal, so each test of this suite runs once for
// either kind.
class MenuTest : public DeviceScreensTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuTest, InternalEntriesAreTintedOnAnInternalBuildAndHiddenOnAPublicOne) {
    const bool internalBuild = GetParam();
    BuildStack();
    CreateStatusModel();
    // Set before the launch and before the menu is first shown, so the entries take their look
    // from the right kind of build.
    status->internalApp = internalBuild;
    Launch();
    stack->LoadScreen(menuScreen, "");
    Step(2);
    MainMenuButton* mfg = menuButtons["MFG"];
    EXPECT_EQ(mfg->gameObject().activeSelf(), internalBuild);
    // Compares the outcome with the flag, which checks both directions: tinted on an internal
    // build, and not tinted on a public one.
    EXPECT_EQ(mfg->gameObject().GetComponent<ui::Image>()->color == mfg->internalColor, internalBuild);
    MainMenuButton* privacy = menuButtons["Privacy_Policy"];
    EXPECT_TRUE(privacy->gameObject().activeSelf());
    EXPECT_EQ(privacy->gameObject().GetComponent<ui::Image>()->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(menuButtons["Device_Status"]->text->text, "DEVICE STATUS");
    // The first frame without a link switches to the disconnected look.
    EXPECT_EQ(menuButtons["Connect"]->text->text, "CONNECT");
    // Without a link the entry stays visible but cannot be pressed.
    EXPECT_FALSE(menuButtons["Device_Status"]->gameObject().GetComponent<ui::Button>()->interactable());
}

// The lambda supplies the last part of each test's name, so a failure reads "Internal" or "Public"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Builds, MenuTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Internal" : "Public"; });

TEST_F(DeviceScreensTest, MenuFollowsTheLinkAndItsButtonsLoadTheirScreens) {
    AddDevice("Virel VD", "AA:01");
    BuildStack();
    auto* images = menuScreen->AddComponent<OnOffAlpha>();
    images->onImage = UiObject("Connection On", menuScreen)->AddComponent<ui::Image>();
    images->offImage = UiObject("Connection Off", menuScreen)->AddComponent<ui::Image>();
    menu->connectionImages = images;
    CreateStatusModel();
    Launch();
    stack->LoadScreen(menuScreen, "");
    Step(2);
    // The image for the state that does not apply is dimmed to a quarter, not hidden; the pair
    // swaps when the link comes up.
    EXPECT_FLOAT_EQ(images->onImage->color.a, 0.25f);
    EXPECT_FLOAT_EQ(images->offImage->color.a, 1);
    ConnectReady();
    // The menu takes up the link's state in a frame, so one has to pass before the label and
    // images are compared.
    Step();
    EXPECT_EQ(menuButtons["Connect"]->text->text, "DISCONNECT");
    EXPECT_FLOAT_EQ(images->onImage->color.a, 1);
    EXPECT_FLOAT_EQ(images->offImage->color.a, 0.25f);
    EXPECT_TRUE(menuButtons["Device_Status"]->gameObject().GetComponent<ui::Button>()->interactable());
    menuButtons["Device_Status"]->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    // The press loads the screen at once, with no frame needed.
    EXPECT_EQ(stack->activeScreen.Get(), &statusPage->gameObject());
    stack->Back();
    // The same button serves both ways: with a link it disconnects, and further down, without one,
    // it opens the connect screen.
    menuButtons["Connect"]->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 5));
    Step();
    EXPECT_EQ(menuButtons["Connect"]->text->text, "CONNECT");
    EXPECT_FLOAT_EQ(images->onImage->color.a, 0.25f);
    EXPECT_FLOAT_EQ(images->offImage->color.a, 1);
    menuButtons["Connect"]->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_EQ(stack->activeScreen->name(), "Screen_Connect");
}

TEST_F(DeviceScreensTest, BatteryGaugeIsClampedAndWarningsOpenOncePerChange) {
    BuildStack();
    CreateStatusModel();
    Launch();
    statusPage->ShowBattery(1.4f);
    // Lets the gauge settle before its fill is read. 1.4 has to end at 1, and -0.5 below at 0.
    Run(2.1);
    EXPECT_FLOAT_EQ(statusPage->batteryFill->fillAmount, 1);
    EXPECT_EQ(statusPage->batteryText->text, "BATTERY");
    statusPage->ShowBattery(-0.5f);
    Run(2.1);
    EXPECT_FLOAT_EQ(statusPage->batteryFill->fillAmount, 0);

    engine::ScopedLogCapture capture;
    const auto shows = [&] {
        int n = 0;
        // Adds 1 for each matching entry. Counting log lines shows repeated openings, which the
        // overlay's active flag alone could not.
        for (const auto& e : capture->Entries()) n += e.message == "Warnings: Show()";
        return n;
    };
    status->isWarning = true;
    status->batteryLevelGood = false;
    status->batteryLevel = 0.2f;
    statusPage->UpdateData();
    // The second update finds the warning unchanged and must not open the overlay again.
    statusPage->UpdateData();
    EXPECT_EQ(shows(), 1);
    EXPECT_TRUE(warningsOverlay->activeSelf());
    EXPECT_EQ(warningsOverlay->GetComponent<Warnings>()->Messages(),
              std::vector<std::string>{"The battery is low, it is at: 20%"});
    status->isWarning = false;
    statusPage->UpdateData();
    EXPECT_FALSE(warningsOverlay->activeSelf());
    // The warning was cleared in between, so this counts as a new change and opens the overlay a
    // second time.
    status->isWarning = true;
    statusPage->UpdateData();
    EXPECT_EQ(shows(), 2);
    // Still one message, not two: the list is filled anew for each opening and does not grow.
    EXPECT_EQ(warningsOverlay->GetComponent<Warnings>()->Messages().size(), 1u);
}

}  // namespace
}  // namespace virel::admin::testing
