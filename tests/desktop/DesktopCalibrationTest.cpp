// The setup flow's calibration pages on the simulated device over the real link: the full-strength
// test scent, the level previews, saving the default level, the exits, the entry from Preferences
// and the closing screen's button layout.
#include <gtest/gtest.h>

#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/rect/Canvas.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/desktop/DesktopSetupFixture.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop::testing {
namespace {

using services::testing::Sent;
using storage::Prefs;

// Takes the setup flow through calibration against a simulated device and checks three results
// side by side: the scent packets the device received, the stored preferences and the state of the
// pages. The path is the closing screen, the positioning page, where the Floral test scent unlocks
// Proceed, and then the intensity page, where a card previews Sweet and Proceed saves the level.
// OnClosingScreen must come first, then one of the ways into calibration, and then
// OnIntensityPage. The device records are cleared at each of these stages, so packet lists can be
// compared exactly.
const char* const kSharedKey = "virel_scent_intensity_level";
// Saving writes the same level under both keys, and leaving without saving writes neither.
const char* const kMobileKey = "virel_mobile_scent_intensity_level";

using Kyt::testing::OdorPacket;

// OnClosingScreen and OnIntensityPage do not enter calibration themselves; between them a test
// calls HandleFinalCalibrate or OpenCalibrationFromPreferences.
class DesktopCalibrationTest : public DesktopSetupTest {
protected:
    // Paired, named, past the permission page and on the closing screen, with the catalogue loaded.
    void OnClosingScreen(sim::DeviceDescription description = sim::DefaultDeviceDescription()) {
        // The description is taken by value and moved on, so a test can change its timing before
        // pairing without touching the default one.
        StartSession(std::move(description));
        LoadDesktop();
        auto* catalog = engine::GameObject::Create("Odor Catalog");
        catalog->AddComponent<session::OdorCatalogDatabase>();
        PairFirstRow();
        // The name request has to finish before the onward press. The 10 is an upper limit; the
        // wait ends as soon as the condition holds.
        ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
        flow->skipFirmwareCheck = true;
        flow->HandleOnwardClicked();
        flow->HandleSkipPermissionsClicked();
        ASSERT_TRUE(RunUntil([&] { return flow->ScreenParts().nextScreenRoot->activeSelf(); }, 5));
        // The closing screen can be visible before the device is ready to take commands, so this
        // is a separate wait with a longer limit.
        ASSERT_TRUE(RunUntil([] { return Flow::IsConnectedDeviceReady(); }, 30));
        Run(1);
        // Pairing leaves records and log lines of its own. Clearing them last means that whatever
        // a test finds afterwards comes from its own steps.
        device->ClearRecords();
        log->Clear();
    }
    // Raises the click event without any pointer input, so the check for an interactable button
    // has to be made here. Tests that want to see a press refused call the flow's handler directly
    // instead.
    void Click(ui::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->interactable()) << button->gameObject().name();
        button->onClick.Raise();
        Step();
    }
    std::vector<OdorPacket> OdorPackets() const { return Kyt::testing::ReceivedOdorPackets(*device); }
    static std::vector<std::string> Previews() {
        std::vector<std::string> out;
        // A missing field reads as an empty string, so a preview event without a reason becomes
        // "desktop_calibration/".
        for (const auto& p : Sent("vad_scent_previewed"))
            out.push_back(p.value("surface", std::string()) + "/" + p.value("reason", std::string()));
        return out;
    }
    const Flow::DesktopCalibrationIntensityCard& Card(int level) const {
        // Levels count from 1 and cards from 0, so level 4 is index 3. Level 0 would turn into a
        // huge unsigned index, and at() throws for that rather than reading outside the list.
        return flow->CalibrationPages().Refs().intensityCards.at(static_cast<std::size_t>(level - 1));
    }
    static float Alpha(const Flow::DesktopCalibrationIntensityCard& card) {
        // A card without a canvas group is drawn undimmed, which is the same as an alpha of 1.
        auto* group = card.button->gameObject().GetComponent<ui::CanvasGroup>();
        return group ? group->alpha : 1;
    }
    // On the positioning page after the test scent, Proceed pressed.
    void OnIntensityPage() {
        // Proceed stays locked until the test scent has completed, so the helper has to play it
        // first.
        Click(flow->CalibrationPages().Refs().flowerPlayButton.Get());
        ASSERT_TRUE(RunUntil([&] { return flow->CalibrationPages().PreviewComplete(); }, 5));
        Click(flow->CalibrationPages().Refs().positioningProceedButton.Get());
        ASSERT_EQ(flow->currentPageState, State::CalibrationIntensity);
        // Right after the test scent the level cards are still blocked and would ignore a click,
        // so the helper waits for the block to lift.
        ASSERT_TRUE(RunUntil([&] { return !flow->IsDesktopCalibrationIntensityPreviewBlocked(); }, 5));
        // Drops the Floral packet, so tests of the levels see only what the cards send.
        device->ClearRecords();
    }
};

TEST_F(DesktopCalibrationTest, TheTestScentPlaysFloralAtFullStrengthAndUnlocksProceed) {
    OnClosingScreen();
    Click(flow->ScreenParts().finalCalibrateButton.Get());
    ASSERT_EQ(flow->currentPageState, State::CalibrationPositioning);
    EXPECT_TRUE(flow->CalibrationPages().Refs().root->activeSelf());
    EXPECT_TRUE(flow->CalibrationPages().Refs().positioningRoot->activeSelf());
    EXPECT_FALSE(flow->CalibrationPages().Refs().intensityRoot->activeSelf());
    EXPECT_FALSE(flow->ScreenParts().nextScreenRoot->activeSelf());
    // Locked before the scent has played; the same button is checked again after it.
    EXPECT_FALSE(flow->CalibrationPages().Refs().positioningProceedButton->interactable());
    EXPECT_TRUE(flow->CalibrationPages().Refs().flowerPlayOverlay->activeSelf());
    // Both positioning clips play, muted and looping, once their first frame is there.
    Run(0.5);
    // Each pair joins a player with the clip it should show. The clip name is also added to the
    // failure messages, to tell the two players apart.
    for (auto [video, clip] : {std::pair{flow->CalibrationPages().Refs().distanceVideoPlayer.Get(), "distance"},
                               std::pair{flow->CalibrationPages().Refs().heightVideoPlayer.Get(), "stand_adjustment"}}) {
        ASSERT_NE(video, nullptr) << clip;
        ASSERT_NE(video->videoClip, nullptr) << clip;
        EXPECT_EQ(video->videoClip->name(), std::string("MobileAssemblyGuideVideos/") + clip);
        EXPECT_TRUE(video->Player()->isPlaying()) << clip;
        EXPECT_TRUE(video->IsSurfaceVisible()) << clip;
        EXPECT_TRUE(video->muted && video->loop) << clip;
    }

    // Read before the press as well, so that the true value below is known to come from the press.
    EXPECT_FALSE(views::ScentLabScentCardController::IsGlobalPlaybackBlocked());
    Click(flow->CalibrationPages().Refs().flowerPlayButton.Get());
    EXPECT_TRUE(flow->CalibrationPages().PreviewActive());
    // The scent-lab cards start their shared cooldown.
    EXPECT_TRUE(views::ScentLabScentCardController::IsGlobalPlaybackBlocked());
    EXPECT_FALSE(flow->CalibrationPages().Refs().flowerPlayOverlay->activeSelf());
    // A second press while the scent plays is ignored.
    flow->HandleDesktopCalibrationFlowerPlayClicked();
    ASSERT_TRUE(RunUntil([&] { return flow->CalibrationPages().PreviewComplete(); }, 5));
    // 0xFF is the full strength, 255. The list holds exactly one packet, which also proves that
    // the second press sent nothing.
    EXPECT_EQ(OdorPackets(), (std::vector<OdorPacket>{{0xFF, "Floral"}}));
    EXPECT_EQ(Previews(), (std::vector<std::string>{"desktop_calibration/"}));
    EXPECT_TRUE(flow->CalibrationPages().Refs().positioningProceedButton->interactable());
    // The overlay is back, so the scent can be played again.
    EXPECT_TRUE(flow->CalibrationPages().Refs().flowerPlayOverlay->activeSelf());
    // The preview ended because the device reported ready, not through the timeout that the next
    // test is about.
    EXPECT_FALSE(Logged("readiness timed out"));

    Click(flow->CalibrationPages().Refs().positioningProceedButton.Get());
    ASSERT_EQ(flow->currentPageState, State::CalibrationIntensity);
    // Leaving the positioning page has to stop both clips, not just hide them.
    EXPECT_FALSE(flow->CalibrationPages().Refs().distanceVideoPlayer->Player()->isPlaying());
    EXPECT_FALSE(flow->CalibrationPages().Refs().heightVideoPlayer->Player()->isPlaying());
}

TEST_F(DesktopCalibrationTest, ADeviceThatStaysBusyStillUnlocksProceedAfterTheWaitWhileConnected) {
    // The device takes the scent and then never reports that it can take the next one.
    sim::DeviceDescription busy = sim::DefaultDeviceDescription();
    // Makes one burst last far longer than the flow is willing to wait, so the timeout is what
    // ends the preview.
    busy.timing.burstDuration = 1000;
    OnClosingScreen(busy);
    flow->HandleFinalCalibrate();
    flow->HandleDesktopCalibrationFlowerPlayClicked();
    ASSERT_TRUE(flow->CalibrationPages().PreviewActive());
    // The limit is 2.5 s. At 2.4 s Proceed must still be locked, and the further 0.2 s brings the
    // time to 2.6 s, just past the limit.
    Run(2.4);
    EXPECT_EQ(OdorPackets(), (std::vector<OdorPacket>{{0xFF, "Floral"}}));
    EXPECT_FALSE(flow->CalibrationPages().PreviewComplete());
    EXPECT_FALSE(flow->CalibrationPages().Refs().positioningProceedButton->interactable());
    Run(0.2);
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Calibration scent preview readiness timed out after 2.5s. "
                       "Restoring replay controls."));
    EXPECT_TRUE(flow->CalibrationPages().Refs().positioningProceedButton->interactable());
    // Busy, so the flower stays off.
    EXPECT_FALSE(flow->CalibrationPages().Refs().flowerPlayButton->interactable());
}

TEST_F(DesktopCalibrationTest, LevelsPreviewSweetScaledAndSaveStoresTheChosenLevelThenGoesHome) {
    OnClosingScreen();
    flow->HandleFinalCalibrate();
    OnIntensityPage();
    EXPECT_EQ(flow->CalibrationPages().SelectedLevel(), 4);  // nothing stored yet
    EXPECT_TRUE(Card(4).selectionBorderRoot->activeSelf());

    Click(Card(2).button.Get());
    EXPECT_EQ(flow->CalibrationPages().SelectedLevel(), 2);
    ASSERT_TRUE(RunUntil([&] { return !OdorPackets().empty(); }, 5));
    // Level 2 of 4 is half strength: half of 255 is 127.5, sent as 127.
    EXPECT_EQ(OdorPackets(), (std::vector<OdorPacket>{{127, "Sweet"}}));
    ASSERT_TRUE(RunUntil([&] { return !flow->IsDesktopCalibrationIntensityPreviewBlocked(); }, 5));
    EXPECT_TRUE(Card(2).selectionBorderRoot->activeSelf());
    EXPECT_FALSE(Card(4).selectionBorderRoot->activeSelf());
    EXPECT_EQ(Card(2).labelText->fontStyle, ui::FontStyle::Bold);
    // Pips of level 2: two filled, two empty.
    EXPECT_EQ(Card(2).pipGraphics[1]->color, Flow::DesktopCalibrationPrimary700Color);
    EXPECT_EQ(Card(2).pipGraphics[2]->color, Flow::DesktopCalibrationNeutral300Color);
    // A device still releasing: the cards are dimmed and a click changes nothing.
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    // Sets the ready flag on the connection itself, which stands for a busy device without needing
    // to time a real burst. The Step lets the page pick the change up.
    link->bIsDeviceReadyLocal = false;
    Step();
    EXPECT_FLOAT_EQ(Alpha(Card(3)), 0.55f);
    EXPECT_FALSE(Card(3).button->interactable());
    // Click would fail on a disabled button, so the handler is called directly: it has to refuse
    // the level by itself and not rely on the button being off.
    flow->HandleDesktopCalibrationIntensityLevelClicked(3);
    EXPECT_EQ(flow->CalibrationPages().SelectedLevel(), 2);
    // Gives a wrongly sent scent time to arrive before the packets are counted. The one packet is
    // still that of level 2.
    Run(0.5);
    EXPECT_EQ(OdorPackets().size(), 1u);
    // Put back so that the cards return to full opacity and the rest of the test runs with a ready
    // device.
    link->bIsDeviceReadyLocal = true;
    Step();
    EXPECT_FLOAT_EQ(Alpha(Card(3)), 1);

    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    // Kept from before the save; the strict comparison below then shows that saving wrote a new
    // calibration time.
    const auto before = preferences->LastCalibrationUtcTicks();
    Click(flow->CalibrationPages().Refs().intensityProceedButton.Get());
    // The level must arrive in three places: under both keys and in the preferences service.
    EXPECT_EQ(Prefs::GetInt(kSharedKey), 2);
    EXPECT_EQ(Prefs::GetInt(kMobileKey), 2);
    EXPECT_EQ(preferences->CalibrationIntensityLevel(), 2);
    EXPECT_GT(preferences->LastCalibrationUtcTicks(), before);
    EXPECT_FALSE(flow->CalibrationPages().Refs().root->activeSelf());
    EXPECT_TRUE(flow->ScreenParts().homeScreenRoot->activeSelf());
    // Going home switches the flow's own object off and sets its state back to Base.
    EXPECT_FALSE(flow->gameObject().activeSelf());
    EXPECT_EQ(flow->currentPageState, State::Base);
}

TEST_F(DesktopCalibrationTest, ExitFromTheLevelsSavesNothingAndShowsTheClosingScreenAgain) {
    OnClosingScreen();
    flow->HandleFinalCalibrate();
    OnIntensityPage();
    // Picks level 1, which differs from the preselected 4, so there is an unsaved change for Exit
    // to throw away.
    Click(Card(1).button.Get());
    Click(flow->CalibrationPages().Refs().intensityExitButton.Get());
    // Asks whether the key exists instead of reading a number, since a default value could hide
    // the difference between nothing stored and something stored.
    EXPECT_FALSE(Prefs::HasKey(kSharedKey));
    EXPECT_FALSE(Prefs::HasKey(kMobileKey));
    EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
    EXPECT_FALSE(flow->CalibrationPages().Refs().root->activeSelf());
    EXPECT_FALSE(flow->gameObject().activeSelf());
}

// One stored value and the level the page should make of it, with levels running from 1 to 4.
struct StoredLevelCase {
    int stored;
    int shown;
};

// Joins the calibration fixture with the parameter interface, so each case gets its own fixture
// and runs through the whole setup.
class DesktopCalibrationStoredLevelTest : public DesktopCalibrationTest,
                                          public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(DesktopCalibrationStoredLevelTest, TheStoredLevelIsShownClampedAndSavedClamped) {
    OnClosingScreen();
    // Written after the setup but before calibration is entered, so the page finds it when it
    // opens.
    Prefs::SetInt(kSharedKey, GetParam().stored);
    flow->HandleFinalCalibrate();
    OnIntensityPage();
    EXPECT_EQ(flow->CalibrationPages().SelectedLevel(), GetParam().shown);
    EXPECT_TRUE(Card(GetParam().shown).selectionBorderRoot->activeSelf());
    // Saves without choosing a card, so what is written is the level the page started with.
    flow->HandleDesktopCalibrationIntensityProceedClicked();
    // The clamped level replaces the stored one: a stored 9 is shown as 4 and saved as 4 under
    // both keys.
    EXPECT_EQ(Prefs::GetInt(kSharedKey), GetParam().shown);
    EXPECT_EQ(Prefs::GetInt(kMobileKey), GetParam().shown);
}

// One value below the range, one inside it and one above: 0 rises to 1, 3 stays and 9 falls to 4.
INSTANTIATE_TEST_SUITE_P(Levels, DesktopCalibrationStoredLevelTest,
                         ::testing::Values(StoredLevelCase{0, 1}, StoredLevelCase{3, 3}, StoredLevelCase{9, 4}));

TEST_F(DesktopCalibrationTest, FromPreferencesTheLevelStartsFromTheServiceAndSaveReturnsToItsSection) {
    OnClosingScreen();
    // The level is set through the service instead of the key, and differs from the 4 used when
    // nothing is stored, so a 3 on the page must have come from here.
    session::VirelPreferencesService::EnsureInstance()->SetCalibrationIntensityLevel(3);
    ASSERT_TRUE(flow->OpenCalibrationFromPreferences());
    // This flag sends the end of calibration back to Preferences. It must be cleared on the way
    // out, or a later calibration from the closing screen would return there too.
    EXPECT_TRUE(flow->returnToPreferencesAfterCalibration);
    OnIntensityPage();
    EXPECT_EQ(flow->CalibrationPages().SelectedLevel(), 3);
    flow->HandleDesktopCalibrationIntensityProceedClicked();
    EXPECT_FALSE(flow->returnToPreferencesAfterCalibration);
    EXPECT_EQ(Prefs::GetInt(kSharedKey), 3);
    EXPECT_TRUE(flow->ScreenParts().homeScreenRoot->activeSelf());
    EXPECT_FALSE(flow->gameObject().activeSelf());
    // Looked up after the return to home; the assertions guard the pointers, because the lines
    // below go through the tabs to the section's text.
    auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->SelectedTab(), DesktopMainMenuTabsController::TabId::Preferences);
    ASSERT_NE(tabs->Preferences(), nullptr);
    EXPECT_EQ(tabs->Preferences()->calibrationSection().WarningText()->text, "Calibration settings saved.");
}

TEST_F(DesktopCalibrationTest, FromPreferencesAnUnreadyDeviceRoutesThroughReconnect) {
    OnClosingScreen();
    ASSERT_TRUE(flow->OpenCalibrationFromPreferences());
    // The link stays up, but the status data is no longer loaded.
    session::DeviceStatus::instance()->initDataLoaded = false;
    Click(flow->CalibrationPages().Refs().positioningExitButton.Get());
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Calibration could not return to Preferences because the device "
                       "session is no longer ready; routing through reconnect."));
    // The check for a ready session comes before the search for the tabs, so that search's warning
    // must not appear.
    EXPECT_FALSE(Logged("DesktopMainMenuTabsController was not found"));
    EXPECT_FALSE(Prefs::HasKey(kSharedKey));
    EXPECT_FALSE(flow->CalibrationPages().Refs().root->activeSelf());
    EXPECT_EQ(flow->currentPageState, State::Connecting);
    // Unlike the way home, this route keeps the flow's object active, because the Connecting page
    // belongs to the flow.
    EXPECT_TRUE(flow->gameObject().activeSelf());
}

TEST_F(DesktopCalibrationTest, DisabledCalibrationRefusesPreferencesAndCalibrateGoesHome) {
    OnClosingScreen();
    flow->desktopCalibrationEnabled = false;
    // With calibration switched off the two entries behave differently: Preferences gets false and
    // a log line, while Calibrate on the closing screen goes straight home without showing a
    // calibration page.
    EXPECT_FALSE(flow->OpenCalibrationFromPreferences());
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Desktop calibration is disabled; Preferences cannot open the "
                       "calibration flow."));
    flow->HandleFinalCalibrate();
    EXPECT_TRUE(flow->ScreenParts().homeScreenRoot->activeSelf());
    EXPECT_FALSE(flow->CalibrationPages().Refs().root->activeSelf());
}

TEST_F(DesktopCalibrationTest, TheClosingButtonsAre122And139Wide8ApartOnOneTopEdge) {
    // A pure layout check: the scene alone is enough, with no device or pairing.
    OpenScene();
    ui::RectTransform* calibrate = ui::RectTransform::Of(flow->ScreenParts().finalCalibrateButton->gameObject());
    ui::RectTransform* skip = ui::RectTransform::Of(flow->ScreenParts().finalSkipButton->gameObject());
    EXPECT_EQ(calibrate->sizeDelta, (engine::Vector2{122, 40}));
    EXPECT_EQ(skip->sizeDelta, (engine::Vector2{139, 40}));
    // The left edge is the position minus the part of the width left of the pivot. With a pivot of
    // 0.5, an x of 61 would give 61 - 61 = 0.
    const float calibrateLeft = calibrate->anchoredPosition.x - 122 * calibrate->pivot.x;
    const float skipLeft = skip->anchoredPosition.x - 139 * skip->pivot.x;
    // With Calibrate starting at 0, Skip's left edge is at 0 + 122 + 8 = 130.
    EXPECT_FLOAT_EQ(skipLeft, calibrateLeft + 122 + 8);
    // The top edge is the position plus the part of the height above the pivot, so the buttons may
    // have different pivots and still line up.
    EXPECT_FLOAT_EQ(calibrate->anchoredPosition.y + 40 * (1 - calibrate->pivot.y),
                    skip->anchoredPosition.y + 40 * (1 - skip->pivot.y));
    // The scene placed Calibrate's top-left corner; the layout keeps it.
    EXPECT_FLOAT_EQ(calibrateLeft, 0);
    // A top edge at 56 with a height of 40 puts the bottom edge at 16.
    EXPECT_FLOAT_EQ(calibrate->anchoredPosition.y + 40 * (1 - calibrate->pivot.y), 56);
}

}  // namespace
}  // namespace virel::desktop::testing
