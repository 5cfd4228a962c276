// Calibration on the phone with the simulated device through the real link, on the virtual clock:
// the flower and level previews, the busy device's dimmed cards, Proceed's save and the exits, and
// the assembly guide's slides, swipes and clip preload.
#include <gtest/gtest.h>

#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneLookup.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/media/VideoClip.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/services/analytics/RecorderTestSupport.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"
#include "views/widgets/MobileSwipeGestureController.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using services::testing::Sent;
using storage::Prefs;
using Kyt::testing::OdorPacket;

// Fixture for the tests below. SetUp brings the flow to the Welcome page. A test that needs the
// device calls OnAlmostThere to connect it, then drives the pages through their buttons or
// handlers and compares what the device received, what the analytics recorded and what was stored.
class MobileCalibrationOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    // Set in the constructor because the base SetUp runs before anything in this class's SetUp.
    // The scene has to be loaded before the link exists, so SetUp calls CreateLink itself after
    // LoadScene.
    MobileCalibrationOnDeviceTest() { createLink = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        test::LoadScene();
        CreateLink();
        // These shared session objects go into the scene before the flow is attached, so the flow
        // finds them from its first frame.
        GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
        GameObject::Create("Global Loading Blocker")->AddComponent<session::AppLoadingBlocker>();
        GameObject::Create("Odor Catalog")->AddComponent<session::OdorCatalogDatabase>();
        flow = test::AttachFlow();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // flow or on a page other than Welcome.
        ASSERT_TRUE(flow);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Welcome; }));
    }

    // Connected and ready, on the Almost There page.
    void OnAlmostThere() {
        // The assertion two lines down returns from this helper only, so after a failed wait the
        // calling test still runs on and its later failures follow from this one.
        ConnectReady();
        ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 5));
        flow->SetPage(Page::AlmostThere, true);
        // Drops what the device received while connecting, so that OdorPackets afterwards holds
        // only what the test itself caused.
        device->ClearRecords();
    }

    // Raises the button's event directly instead of playing a touch, then runs a frame. Tests that
    // care about a disabled button check interactable() themselves. It returns void because
    // ASSERT_NE needs that.
    void Click(ui::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Raise();
        Step();
    }

    // Levels count from 1 while the buttons count from 0, so Level(1) reads index 0 and Level(4)
    // index 3. For n = 0 the cast wraps to a huge index, which at() rejects instead of reading
    // outside the list.
    ui::Button* Level(int n) const { return flow->calibration().calibrationIntensityButtons().at(static_cast<size_t>(n - 1)).Get(); }

    // Covers everything since the last ClearRecords. Tests compare the whole list, so a second,
    // unwanted packet fails them as surely as a wrong one.
    std::vector<OdorPacket> OdorPackets() const { return Kyt::testing::ReceivedOdorPackets(*device); }

    // The cards are dimmed through a CanvasGroup. A button without one counts as fully opaque, so
    // a missing group reads the same as an undimmed card.
    static float Alpha(ui::Button* button) {
        auto* group = button->gameObject().GetComponent<ui::CanvasGroup>();
        return group ? group->alpha : 1;
    }

    const MobileAssemblyGuide& guide() const { return flow->assemblyGuide(); }

    // Filled in by SetUp and never deleted here.
    MainMobileFlowController* flow = nullptr;
};

// Walks the normal path: positioning, flower check, retry, confirm and the four levels. The flower
// plays at full strength whatever level is selected, while each level scales the other scent.
TEST_F(MobileCalibrationOnDeviceTest, FlowerPlaysFloralAtFullStrengthAndTheLevelsPlaySweetAtTheirIntensity) {
    OnAlmostThere();
    Click(flow->almostThereCalibrateBtn.Get());
    ASSERT_EQ(flow->currentPage(), Page::CalibrationPositioning);
    Click(flow->calibration().calibrationFlowerPlayBtn());
    EXPECT_EQ(flow->currentPage(), Page::CalibrationFlowerCheck);
    EXPECT_TRUE(flow->PageObject(Page::CalibrationPositioning)->activeSelf()) << "the overlay lies over positioning";
    // The command has to travel over the simulated link, so the packet is awaited for up to 2
    // virtual seconds instead of being read right after the click.
    ASSERT_TRUE(RunUntil([&] { return !OdorPackets().empty(); }, 2));
    EXPECT_EQ(OdorPackets(), (std::vector<OdorPacket>{{255, "Floral"}}));
    // Retry leads back to positioning, so the flower has to be played again before Confirm can be
    // pressed.
    Click(flow->calibration().calibrationFlowerRetryBtn());
    EXPECT_EQ(flow->currentPage(), Page::CalibrationPositioning);
    Click(flow->calibration().calibrationFlowerPlayBtn());
    Click(flow->calibration().calibrationFlowerConfirmBtn());
    ASSERT_EQ(flow->currentPage(), Page::CalibrationIntensity);
    ASSERT_EQ(flow->calibration().calibrationIntensityButtons().size(), 4u);
    // The values are n * 255 / 4 in whole numbers: level 1 gives 63 (63.75 cut), level 2 gives
    // 127, level 3 gives 191 and level 4 the full 255.
    const int expected[] = {63, 127, 191, 255};
    for (int n = 1; n <= 4; ++n) {
        // A press while the preview is blocked is ignored, so each round waits for the device to
        // finish the scent before it.
        ASSERT_TRUE(RunUntil([&] { return !flow->IsCalibrationIntensityPreviewBlocked(); }, 5));
        Run(3);  // past the scent lab's shared preview cooldown
        // Cleared after both waits and just before the click, so the flower's packet or the
        // previous level's cannot be taken for this one.
        device->ClearRecords();
        Click(Level(n));
        EXPECT_EQ(flow->selectedIntensity(), n);
        ASSERT_TRUE(RunUntil([&] { return !OdorPackets().empty(); }, 2)) << "level " << n;
        EXPECT_EQ(OdorPackets(), (std::vector<OdorPacket>{{expected[n - 1], "Sweet"}})) << "level " << n;
    }
}

// Follows a level preview from the press through the busy time to recovery. The refusal is checked
// twice, on the card's look and in the handler behind it.
TEST_F(MobileCalibrationOnDeviceTest, ABusyDeviceDimsTheCardsAndKeepsTheSelectionUntilItIsReady) {
    OnAlmostThere();
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    // Goes straight to the intensity page. StartCalibrationFlow has already set the exits, and the
    // flower check plays no part in this test.
    flow->SetPage(Page::CalibrationIntensity, true);
    ASSERT_TRUE(RunUntil([&] { return !flow->IsCalibrationIntensityPreviewBlocked(); }, 5));
    Click(Level(2));
    ASSERT_EQ(flow->selectedIntensity(), 2);
    ASSERT_TRUE(flow->IsCalibrationIntensityPreviewBlocked()) << "the device has not reported ready yet";
    EXPECT_FLOAT_EQ(Alpha(Level(3)), 0.55f);
    EXPECT_FALSE(Level(3)->interactable());
    // Calls the handler past the disabled button, which shows that the handler refuses by itself
    // and does not rely on the card being switched off.
    flow->HandleCalibrationIntensityLevelPressed(3);
    EXPECT_EQ(flow->selectedIntensity(), 2) << "a press on a busy device changes nothing";
    // Waits on the card's alpha and not on the blocked flag, because the point is that the page
    // redraws its cards without any input.
    ASSERT_TRUE(RunUntil([&] { return Alpha(Level(3)) == 1.0f; }, 5)) << "the cards recover without a press";
    EXPECT_TRUE(Level(3)->interactable());
}

TEST_F(MobileCalibrationOnDeviceTest, ProceedSavesTheLevelAndCloseLeavesWithoutSaving) {
    // Wiped first, so that the HasKey check after closing and the values read after Proceed can
    // only reflect this test's own writes.
    Prefs::DeleteAll();
    OnAlmostThere();
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    ASSERT_TRUE(preferences);
    // The first page is where Proceed ends, the second where Close returns to. Below, Close lands
    // on AlmostThere and Proceed on AllDone.
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    flow->SetPage(Page::CalibrationIntensity, true);
    ASSERT_TRUE(RunUntil([&] { return !flow->IsCalibrationIntensityPreviewBlocked(); }, 5));
    Click(Level(3));
    Click(flow->calibration().calibrationIntensityCloseBtn());
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_FALSE(Prefs::HasKey("virel_mobile_scent_intensity_level")) << "closing writes nothing";
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    flow->SetPage(Page::CalibrationIntensity, true);
    // No level is pressed on this second run, so the 3 saved below is the selection that outlived
    // the close and the restart of the flow.
    Click(flow->calibration().calibrationIntensityProceedBtn());
    EXPECT_EQ(flow->currentPage(), Page::AllDone);
    // The level is written under two keys and also shows through the service. The default of 0 is
    // no valid level, so a missing key cannot pass for a saved one.
    EXPECT_EQ(Prefs::GetInt("virel_mobile_scent_intensity_level", 0), 3);
    EXPECT_EQ(Prefs::GetInt("virel_scent_intensity_level", 0), 3);
    EXPECT_EQ(preferences->CalibrationIntensityLevel(), 3);
    EXPECT_GT(preferences->LastCalibrationUtcTicks(), 0) << "the calibration time is recorded";
}

// Covers two different refusals: a known scent with no connected device, and a scent name that
// cannot be found. Each leaves one analytics record with its own reason.
TEST_F(MobileCalibrationOnDeviceTest, PreviewsThatCannotPlayAreRecordedAndTheFlowGoesOn) {
    // Not connected: the link refuses the play; the flower check still opens.
    const size_t before = Sent("vad_scent_previewed").size();
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    Click(flow->calibration().calibrationFlowerPlayBtn());
    EXPECT_EQ(flow->currentPage(), Page::CalibrationFlowerCheck);
    // Returns false for a name it cannot resolve and still adds its record, which is the second
    // entry expected below.
    EXPECT_FALSE(flow->TryPlayCalibrationOdor("Unknown Scent", 2));
    std::vector<std::string> reasons;
    const auto sent = Sent("vad_scent_previewed");
    // Skips the records that were there before this test. The parentheses matter: they choose the
    // iterator-range constructor, while braces would make a vector of two iterators. The temporary
    // lives until the loop ends.
    for (const auto& p : std::vector(sent.begin() + static_cast<long>(before), sent.end()))
        reasons.push_back(p.value("surface", std::string()) + "/" + p.value("reason", std::string()));
    EXPECT_EQ(reasons, (std::vector<std::string>{"mobile_calibration/play_not_dispatched",
                                                 "mobile_calibration/odor_unavailable"}));
}

TEST_F(MobileCalibrationOnDeviceTest, FlowerPlayWithoutALinkIsRecordedAsMissingAndTheCheckStillOpens) {
    // Removes the whole link object. The fixture's pointer is cleared with it so nothing uses it
    // afterwards, and the step lets the destruction take effect before the instance is checked.
    engine::Destroy(&link->gameObject());
    link = nullptr;
    Step();
    ASSERT_EQ(Kyt::ConnectionManager::instance(), nullptr);
    const size_t before = Sent("vad_scent_previewed").size();
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    Click(flow->calibration().calibrationFlowerPlayBtn());
    EXPECT_EQ(flow->currentPage(), Page::CalibrationFlowerCheck);
    const auto sent = Sent("vad_scent_previewed");
    // Exactly one new record, so back() on the next line is sure to be the one this press made.
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().value("reason", std::string()), "connection_manager_missing");
    EXPECT_EQ(log->CountContaining("Calibration scent preview cannot play because ConnectionManager is not available."), 1u);
}

TEST_F(MobileCalibrationOnDeviceTest, LevelsOutsideOneToFourPlayAtTheNearestLevel) {
    OnAlmostThere();
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    flow->SetPage(Page::CalibrationIntensity, true);
    // A press goes through the card's handler; a direct play asks the preview itself.
    const struct {
        // For each row, intensity is the strength the device must receive and selected is the
        // level the flow must hold afterwards.
        int level, intensity, selected;
        bool press;
    } cases[] = {{0, 63, 1, true}, {-3, 63, 1, true}, {5, 255, 4, true}, {0, 63, 4, false}, {5, 255, 4, false}};
    // The rows share one flow and depend on their order. The press of 5 leaves level 4 selected,
    // and the two direct plays after it must keep it: asking for 0 sends 63, the strength of level
    // 1, while the selection stays at 4.
    for (const auto& c : cases) {
        ASSERT_TRUE(RunUntil([&] { return !flow->IsCalibrationIntensityPreviewBlocked(); }, 5));
        Run(3);  // past the scent lab's shared preview cooldown
        device->ClearRecords();
        if (c.press)
            flow->HandleCalibrationIntensityLevelPressed(c.level);
        else
            EXPECT_TRUE(flow->TryPlayCalibrationOdor(MainMobileFlowController::CalibrationScentIntensityKey, c.level));
        EXPECT_EQ(flow->selectedIntensity(), c.selected) << c.level;
        ASSERT_TRUE(RunUntil([&] { return !OdorPackets().empty(); }, 2)) << c.level;
        EXPECT_EQ(OdorPackets(), (std::vector<OdorPacket>{{c.intensity, "Sweet"}})) << c.level;
    }
}

// Nothing is connected or pressed here, so the saved 4 is the level the flow starts with. Proceed
// does not need a preview first.
TEST_F(MobileCalibrationOnDeviceTest, ProceedWithoutAnyPreviewSavesLevelFourAndTheTime) {
    Prefs::DeleteAll();
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    ASSERT_TRUE(preferences);
    // Shows that no calibration time is stored yet, so the positive value at the end must come
    // from Proceed.
    ASSERT_EQ(preferences->LastCalibrationUtcTicks(), 0);
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    flow->SetPage(Page::CalibrationIntensity, true);
    Click(flow->calibration().calibrationIntensityProceedBtn());
    EXPECT_EQ(flow->currentPage(), Page::AllDone);
    EXPECT_EQ(Prefs::GetInt("virel_mobile_scent_intensity_level", 0), 4);
    EXPECT_EQ(Prefs::GetInt("virel_scent_intensity_level", 0), 4);
    EXPECT_EQ(preferences->CalibrationIntensityLevel(), 4);
    EXPECT_GT(preferences->LastCalibrationUtcTicks(), 0) << "the calibration time is recorded";
}

// The switch alone does not block the button. It is refused only when the switch is on and the
// positioning page is missing, so the test takes the page away and then puts it back.
TEST_F(MobileCalibrationOnDeviceTest, AlmostThereCalibrateRefusesWithAWarningWhileSwitchedOffWithoutThePositioningPage) {
    flow->disableAlmostThereCalibrateUntilImplemented = true;
    GameObject* positioning = flow->PageObject(Page::CalibrationPositioning);
    ASSERT_TRUE(positioning);
    // Empties only the flow's reference to the page. The page object stays alive through the local
    // pointer, which is assigned back later.
    flow->pages[static_cast<int>(Page::CalibrationPositioning)].Reset();
    // The page is shown again after each change to the slot, before the button is read, so that
    // its state is worked out from the current pages.
    flow->SetPage(Page::AlmostThere, true);
    EXPECT_FALSE(flow->almostThereCalibrateBtn->interactable());
    // Called directly because the button is disabled. The handler itself must stay on the page and
    // log the warning.
    flow->HandleAlmostThereCalibratePressed();
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_EQ(log->CountContaining("Almost There Calibrate is disabled until calibration routing is implemented."), 1u);

    // With the page back the same switch lets the flow start.
    flow->pages[static_cast<int>(Page::CalibrationPositioning)] = positioning;
    flow->SetPage(Page::AlmostThere, true);
    EXPECT_TRUE(flow->almostThereCalibrateBtn->interactable());
    Click(flow->almostThereCalibrateBtn.Get());
    EXPECT_EQ(flow->currentPage(), Page::CalibrationPositioning);
    // The shorter text matches the first warning too, so a count still at 1 means the successful
    // start logged no second one.
    EXPECT_EQ(log->CountContaining("Almost There Calibrate is disabled"), 1u);
}

TEST_F(MobileCalibrationOnDeviceTest, TheIntensityContentScalesToThePageHeight) {
    struct Case {
        float height, viewport, scale;
    };
    // The viewport is the page height less 118, and the scale is the viewport over 740, capped at
    // 1. A height of 640 gives 522 and about 0.705, while 900 gives 782, which would be 1.057 and
    // so stays at 1.
    for (Case c : {Case{640, 522, 522 / 740.0f}, Case{786, 668, 668 / 740.0f}, Case{812, 694, 694 / 740.0f},
                   Case{900, 782, 1}}) {
        auto* page = ui::RectTransform::Of(*flow->PageObject(Page::CalibrationIntensity));
        page->sizeDelta = {375, c.height};
        flow->ApplyCalibrationIntensityResponsiveFit();
        auto* viewport = ui::RectTransform::Of(page->transform().Find("Responsive Content Viewport")->gameObject());
        auto* content = viewport->transform().Find("MainContent");
        EXPECT_FLOAT_EQ(viewport->sizeDelta.y, c.viewport) << c.height;
        EXPECT_NEAR(content->localScale.x, c.scale, 1e-4) << c.height;
    }
}

// First checks the pictures and the state at the top of the list, then scrolls the first card to
// just above and just below the limit, and finally leaves the page.
TEST_F(MobileCalibrationOnDeviceTest, AVideoPlaysOnlyWhileAtLeastThirtyFivePercentOfItIsInView) {
    flow->StartCalibrationFlow(Page::AllDone, Page::AlmostThere);
    Step();
    ASSERT_EQ(flow->calibration().calibrationPositioningVideoBindings().size(), 2u) << "the distance and height clips";
    // Each card's clip shows the card's own picture, not the guide step it shares a clip with.
    const char* pictures[] = {"sprites/MobileCalibrationVideoPosters/distance.png",
                              "sprites/MobileCalibrationVideoPosters/stand_adjustment.png"};
    for (size_t i = 0; i < 2; ++i) {
        const auto& clip = flow->calibration().calibrationPositioningVideoBindings()[i].player->videoClip;
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->poster(), pictures[i]);
        EXPECT_NE(ui::Texture2D::Load(clip->poster()), nullptr) << pictures[i];
    }
    // Held by reference, so that playing always shows the current state as the flow starts and
    // stops the clip.
    const auto& distance = flow->calibration().calibrationPositioningVideoBindings()[0];
    ui::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(distance.playing) << "the first card is in view at the top";
    EXPECT_FALSE(flow->calibration().calibrationPositioningVideoBindings()[1].playing) << "the second card starts below the fold";
    auto* viewport = flow->calibration().calibrationPositioningScrollRect()->viewport.Get();
    auto* content = flow->calibration().calibrationPositioningScrollRect()->content.Get();
    // The share of the host's height left inside the viewport, measured as the flow measures it.
    auto shareInView = [&] {
        engine::Vector3 corners[4];
        distance.hostRect->GetWorldCorners(corners);
        const float bottom = viewport->transform().InverseTransformPoint(corners[0]).y;
        const float top = viewport->transform().InverseTransformPoint(corners[1]).y;
        const float visible = std::min(top, viewport->rect().yMax()) - std::max(bottom, viewport->rect().yMin());
        return visible / (top - bottom);
    };
    // 0.36 and 0.34 lie on either side of the 0.35 limit, and -0.2 puts the card past the top edge
    // altogether.
    for (auto [share, plays] : {std::pair{0.36f, true}, std::pair{0.34f, false}, std::pair{-0.2f, false}}) {
        // Move the content up until only `share` of the host is left below the viewport's top edge.
        engine::Vector3 corners[4];
        distance.hostRect->GetWorldCorners(corners);
        const float bottom = viewport->transform().InverseTransformPoint(corners[0]).y;
        const float top = viewport->transform().InverseTransformPoint(corners[1]).y;
        // For a host 100 high and a share of 0.36 the top must lie 64 above the viewport's edge,
        // which leaves 36 in view.
        const float target = viewport->rect().yMax() + (top - bottom) * (1 - share);
        content->anchoredPosition = content->anchoredPosition + engine::Vector2{0, target - top};
        // The layout is brought up to date before the refresh, so that both the flow and
        // shareInView measure the moved content.
        ui::Canvas::ForceUpdateCanvases();
        flow->RefreshCalibrationPositioningVisibleVideos(false);
        EXPECT_NEAR(shareInView(), share, 0.01f) << "a negative share: the host lies above the viewport";
        EXPECT_EQ(distance.playing, plays) << share;
    }
    flow->SetPage(Page::CalibrationFlowerCheck, true);
    EXPECT_FALSE(distance.playing) << "the flower check stops the videos";
}

TEST_F(MobileCalibrationOnDeviceTest, PreferencesOpensCalibrationWithTheSavedLevelAndReturnsToDeviceSettings) {
    OnAlmostThere();
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    // Stored levels outside 1 to 4 come back as the nearest one: 7 selects 4 and 0 selects 1. Only
    // the final selection is checked, not whether the service or the flow limits it.
    for (auto [stored, selected] : {std::pair{7, 4}, std::pair{0, 1}}) {
        preferences->SetCalibrationIntensityLevel(stored);
        flow->HandleMobilePreferencesCalibrationPressed();
        EXPECT_EQ(flow->currentPage(), Page::CalibrationPositioning);
        EXPECT_EQ(flow->selectedIntensity(), selected) << stored;
        // Close goes to the device settings here and not to AlmostThere, because this entry sets
        // its own exits.
        Click(flow->calibration().calibrationPositionCloseBtn());
        EXPECT_EQ(flow->currentPage(), Page::DeviceSettings);
    }
}

// ---- the assembly guide ----

TEST_F(MobileCalibrationOnDeviceTest, TheGuideSwipesWithinItsBoundsAndLightsTheSlidesDot) {
    // Moves away from the first slide before the guide is opened. Otherwise the index of 0 below
    // would prove nothing about opening it.
    flow->MoveAssemblyGuideSlide(7);
    ASSERT_EQ(guide().assemblyGuideSlideIndex(), 7);
    Click(flow->welcomeAssemblyGuideBtn.Get());
    ASSERT_EQ(flow->currentPage(), Page::AssemblyGuide);
    EXPECT_EQ(guide().assemblyGuideSlideIndex(), 0) << "the guide always opens at its first slide";
    // Raises the detected swipe directly, so the tests cover what the guide does with a swipe and
    // not how a touch is recognised as one.
    auto swipe = [&](views::SwipeDirection d) {
        guide().assemblyGuideSwipeController()->SwipeDetected.Raise(views::SwipeEvent(d, {}, {}, 0.2f, 900, false, false, false, false));
    };
    // Gives the opening preload time to finish. Only then does a preload found running after the
    // swipe mean that the swipe started it.
    Run(0.5);
    EXPECT_FALSE(guide().assemblyGuidePreloadRunning());
    swipe(views::SwipeDirection::Right);
    EXPECT_EQ(guide().assemblyGuideSlideIndex(), 0);
    EXPECT_FALSE(guide().assemblyGuidePreloadRunning()) << "swiping past the start restarts nothing";
    // The lit dot among those shown, and how many are shown: a dot a page of the slide's section.
    auto activeDot = [&] {
        for (size_t i = 0; i < guide().assemblyGuideDotImages().size(); ++i)
            if (guide().assemblyGuideDotImages()[i]->gameObject().activeSelf() &&
                guide().assemblyGuideDotImages()[i]->color == MainMobileFlowController::PermissionAccentColor)
                return int(i);
        return -1;
    };
    auto shownDots = [&] {
        int shown = 0;
        for (const auto& dot : guide().assemblyGuideDotImages()) shown += dot->gameObject().activeSelf() ? 1 : 0;
        return shown;
    };
    // Slides 0 to 4 form a section of five dots and slides 5 to 13 one of nine. Within the second
    // the dot is the slide less 5, so slide 9 lights dot 4 and slide 13 dot 8.
    const struct {
        int slide, dot, shown;
    } dots[] = {{0, 0, 5}, {4, 4, 5}, {5, 0, 9}, {9, 4, 9}, {10, 5, 9}, {13, 8, 9}};
    // Checks before swiping, so the passes see slides 0 to 13 and the fourteenth swipe reaches
    // slide 14. The dots are compared only on slides listed in the table, the hidden Continue
    // button on every pass.
    for (int i = 0; i < 14; ++i) {
        for (const auto& want : dots)
            if (want.slide == guide().assemblyGuideSlideIndex()) {
                EXPECT_EQ(activeDot(), want.dot) << want.slide;
                EXPECT_EQ(shownDots(), want.shown) << want.slide;
            }
        EXPECT_FALSE(guide().assemblyGuideContinueBtn()->gameObject().activeSelf()) << guide().assemblyGuideSlideIndex();
        swipe(views::SwipeDirection::Left);
        Run(0.2);
    }
    ASSERT_EQ(guide().assemblyGuideSlideIndex(), 14);
    EXPECT_EQ(shownDots(), 0) << "the closing page is a section of its own, with no pager";
    EXPECT_TRUE(guide().assemblyGuideContinueBtn()->gameObject().activeSelf());
    EXPECT_FALSE(guide().assemblyGuideMediaCardRect()->gameObject().activeSelf());
    EXPECT_FALSE(guide().assemblyGuideSwipeTipRect()->gameObject().activeSelf());
    EXPECT_TRUE(guide().assemblyGuideRecommendationsBodyRoot()->gameObject().activeSelf());
    swipe(views::SwipeDirection::Left);
    EXPECT_EQ(guide().assemblyGuideSlideIndex(), 14) << "no wrap-around";
    Click(guide().assemblyGuideContinueBtn());
    EXPECT_EQ(flow->currentPage(), Page::Welcome);
    // The cache is filled while the guide is open and must be empty once Continue has returned to
    // Welcome.
    EXPECT_TRUE(flow->assemblyGuideVideoCache().empty()) << "leaving releases the clips";
}

TEST_F(MobileCalibrationOnDeviceTest, ThePreloadFetchesTwoAheadAndOneBehindAndTheMediumCoversItsFrame) {
    using C = MobileAssemblyGuide;
    // The slide's own clip comes first, then those ahead, then the one behind. Slide 0 has nothing
    // behind it. Slide 13 has no clip ahead, so only its own and the one behind remain.
    EXPECT_EQ(flow->BuildAssemblyGuideVideoPreloadOrder(0), (std::vector<std::string>{"stand", "legs", "arms"}));
    EXPECT_EQ(flow->BuildAssemblyGuideVideoPreloadOrder(13), (std::vector<std::string>{"distance", "stand_adjustment"}));
    EXPECT_EQ(flow->BuildAssemblyGuideVideoPreloadOrder(12),
              (std::vector<std::string>{"stand_adjustment", "distance", "power_on"}));
    // Cover takes the larger of the two scales. Filling 534 in height makes the video 534 * 1920 /
    // 1080 = 949.3 wide, which overflows the 727, while the tall picture fills the width and
    // becomes 1454 high.
    const auto video = C::CalculateAssemblyGuideCoverSize({727, 534}, 1920, 1080);
    EXPECT_NEAR(video.x, 949.3f, 0.05f);
    EXPECT_FLOAT_EQ(video.y, 534);
    const auto picture = C::CalculateAssemblyGuideCoverSize({727, 534}, 500, 1000);
    EXPECT_FLOAT_EQ(picture.x, 727);
    EXPECT_FLOAT_EQ(picture.y, 1454);
    // Fit takes the smaller scale, so nothing is cut off. The video is held by its width and is
    // 343 * 720 / 1280 = 192.9 high, and the tall picture is held by its height and is 188 wide.
    const auto wholeVideo = C::CalculateAssemblyGuideFitSize({343, 376}, 1280, 720);
    EXPECT_FLOAT_EQ(wholeVideo.x, 343);
    EXPECT_NEAR(wholeVideo.y, 192.9f, 0.05f);
    const auto wholePicture = C::CalculateAssemblyGuideFitSize({343, 376}, 500, 1000);
    EXPECT_FLOAT_EQ(wholePicture.x, 188);
    EXPECT_FLOAT_EQ(wholePicture.y, 376);
    Click(flow->welcomeAssemblyGuideBtn.Get());
    ASSERT_TRUE(RunUntil([&] { return !guide().assemblyGuidePreloadRunning(); }, 2));
    for (const char* name : {"stand", "legs", "arms"}) EXPECT_TRUE(flow->assemblyGuideVideoCache().count(name)) << name;
    EXPECT_FALSE(flow->assemblyGuideVideoCache().count("knobs")) << "only the neighbours are fetched";
}

// The pictures are assets looked up by name: a missing or misnamed file falls back to a plain block.
TEST_F(MobileCalibrationOnDeviceTest, TheGuideAndCalibrationFindEveryPictureTheyLookUp) {
    // Starts capturing before the guide opens, so that a missing picture on the very first slide
    // is counted as well.
    engine::ScopedLogCapture logs;
    Click(flow->welcomeAssemblyGuideBtn.Get());
    ASSERT_EQ(flow->currentPage(), Page::AssemblyGuide);
    // The table and the guide advance together, one move a pass, which holds because the guide
    // opens at slide 0. The move made from the closing slide leaves it at 14.
    for (const auto& slide : MainMobileFlowController::AssemblyGuideSlides()) {
        const int index = guide().assemblyGuideSlideIndex();
        if (slide.mediaVisible) {
            const auto* image = guide().assemblyGuideMediaImage();
            ASSERT_TRUE(image);
            ASSERT_TRUE(image->sprite) << index << " " << slide.imageResource;
            // Comparing the name as well catches a picture left over from the previous slide,
            // which a check for any sprite would let through.
            EXPECT_EQ(image->sprite->name, slide.imageResource);
            EXPECT_TRUE(image->enabled()) << index;
        }
        flow->MoveAssemblyGuideSlide(1);
        Run(0.2);
    }
    EXPECT_EQ(guide().assemblyGuideSlideIndex(), 14);
    EXPECT_EQ(logs->CountContaining("Missing Assembly Guide"), 0u) << ::testing::PrintToString(logs->Messages());

    ASSERT_EQ(flow->calibration().calibrationPositioningVideoBindings().size(), 2u);
    for (const auto& binding : flow->calibration().calibrationPositioningVideoBindings()) {
        ASSERT_TRUE(binding.hostRect);
        // Searches the whole tree below the host by exact name, so the poster may sit at any depth
        // but must keep this name.
        auto* poster = MobileSceneLookup::FindDeepExact(&binding.hostRect->transform(), "Video Poster");
        ASSERT_NE(poster, nullptr) << binding.hostRect->gameObject().name();
        auto* image = poster->gameObject().GetComponent<ui::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->sprite) << binding.hostRect->gameObject().name();
    }
    const auto tarrow = flow->ResolveTarrowSprite();
    ASSERT_TRUE(tarrow);
    EXPECT_EQ(tarrow->name, "img - tarrow");
    for (const char* name : {"calibration_position_face", "calibration_position_device", "calibration_height_person",
                             "calibration_flower_play", "calibration_flower", "calibration_sweet_play", "calibration_sweet",
                             "calibration_play_circle", "intensity_bar"})
        EXPECT_TRUE(flow->calibration().ResolveCalibrationResourceSprite(name)) << name;
}

}  // namespace
}  // namespace virel::mobile
