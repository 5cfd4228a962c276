// The setup screen's assembly guide driven as a user would: taps on the link and the run-time
// buttons, the arrow keys, the slide copy and clips, and Exit back to the opening page.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/controls/Selectable.h"
#include "tests/desktop/DesktopSetupFixture.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop::testing {
namespace {

class DesktopAssemblyGuideTest : public DesktopSetupTest {
protected:
    void OpenGuideFromBase() {
        OpenScene();
        Run(0.5);
        ASSERT_EQ(flow->currentPageState, State::Base);
        ASSERT_NE(flow->assemblyGuideButton.Get(), nullptr);
        Tap(flow->assemblyGuideButton->gameObject());
        ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    }
    static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    void PressKey(input::KeyCode key) {
        input::InputInjection::KeyDown(key);
        Step();
        input::InputInjection::KeyUp(key);
        Step();
    }
    std::string Title() const { return flow->mainTitleText->text; }
    std::string Description() const { return flow->mainDescriptionText->text; }
};

TEST_F(DesktopAssemblyGuideTest, TheLinkOpensSlideZeroWithItsCopyClipAndOnlyAForwardButton) {
    OpenGuideFromBase();
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 0);
    EXPECT_EQ(Title(), "Let\u2019s put stuff together");
    EXPECT_EQ(Description(), "<b>Desktop Stand Assembly</b>\n\nLet\u2019s get your Virel set up. First we\u2019ll "
                             "assemble the Desktop Stand, included in your Virel order.");
    EXPECT_TRUE(Shown(flow->assemblyExitButton.Get()));
    EXPECT_FALSE(Shown(flow->assemblyPaginationBackButton.Get()));
    ASSERT_TRUE(Shown(flow->assemblyPaginationForwardButton.Get()));
    EXPECT_EQ(flow->assemblyPaginationButtonsRoot->sizeDelta.x, 40);
    EXPECT_FALSE(Shown(flow->connectButton.Get()));
    ASSERT_NE(flow->assemblyVideoPlayer.Get(), nullptr);
    ASSERT_NE(flow->assemblyVideoPlayer->videoClip, nullptr);
    EXPECT_EQ(flow->assemblyVideoPlayer->videoClip->name(), "MobileAssemblyGuideVideos/stand");
    EXPECT_TRUE(flow->assemblyVideoPlayer->loop);
    EXPECT_TRUE(flow->assemblyVideoPlayer->muted);
    EXPECT_FALSE(log->Contains("Missing Assembly Guide video resource"));
}

TEST_F(DesktopAssemblyGuideTest, ButtonsAndArrowKeysWalkTheSlidesToTheRecommendationsAndBack) {
    OpenGuideFromBase();
    Tap(flow->assemblyPaginationForwardButton->gameObject());
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 1);
    EXPECT_TRUE(Shown(flow->assemblyPaginationBackButton.Get()));
    EXPECT_TRUE(Shown(flow->assemblyPaginationForwardButton.Get()));
    EXPECT_EQ(flow->assemblyPaginationButtonsRoot->sizeDelta.x, 88);
    EXPECT_EQ(flow->assemblyPaginationForwardButton->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x -
                  flow->assemblyPaginationBackButton->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x,
              48);
    EXPECT_EQ(Description(), "<b>Desktop Stand Assembly</b>\n\n<b>Step 1.</b> Open the Stand Legs to your preference.");

    Tap(flow->assemblyPaginationBackButton->gameObject());
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 0);
    PressKey(input::KeyCode::LeftArrow);  // nothing before the first slide
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 0);

    for (int i = 0; i < 13; ++i) PressKey(input::KeyCode::RightArrow);
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 13);
    EXPECT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    EXPECT_EQ(flow->assemblyVideoPlayer->videoClip->name(), "MobileAssemblyGuideVideos/distance");

    PressKey(input::KeyCode::RightArrow);
    EXPECT_EQ(flow->currentPageState, State::AssemblyRecommendations);
    EXPECT_EQ(Title(), "Whew!");
    EXPECT_NE(Description().find("Recommendations:"), std::string::npos);
    EXPECT_NE(Description().find("\u2022 Aim the Virel toward your nose area"), std::string::npos);
    EXPECT_TRUE(Shown(flow->assemblyPaginationBackButton.Get()));
    EXPECT_FALSE(Shown(flow->assemblyPaginationForwardButton.Get()));
    PressKey(input::KeyCode::RightArrow);  // nothing past the last slide
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 14);

    // Both arrows in one frame: Left wins.
    input::InputInjection::KeyDown(input::KeyCode::LeftArrow);
    input::InputInjection::KeyDown(input::KeyCode::RightArrow);
    Step();
    input::InputInjection::KeyUp(input::KeyCode::LeftArrow);
    input::InputInjection::KeyUp(input::KeyCode::RightArrow);
    Step();
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 13);
    EXPECT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    EXPECT_EQ(Title(), "Let\u2019s put stuff together");
    EXPECT_EQ(Description().rfind("<b>Virel Set Up</b>\n\n<b>Step 8.</b>", 0), 0u);
}

TEST_F(DesktopAssemblyGuideTest, ExitReturnsToBaseAndKeysDoNothingOutsideTheGuide) {
    OpenScene();
    Run(0.5);
    ui::RectTransform* texts = flow->mainTextsGroupRect.Get();
    ASSERT_NE(texts, nullptr);
    const engine::Vector2 basePosition = texts->anchoredPosition, baseSize = texts->sizeDelta;
    Tap(flow->assemblyGuideButton->gameObject());
    ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    EXPECT_EQ(texts->anchoredPosition.y, -88);  // below the Exit button
    EXPECT_EQ(texts->sizeDelta.x, 472);
    PressKey(input::KeyCode::RightArrow);
    Tap(flow->assemblyExitButton->gameObject());
    EXPECT_EQ(flow->currentPageState, State::Base);
    EXPECT_EQ(texts->anchoredPosition.x, basePosition.x);
    EXPECT_EQ(texts->anchoredPosition.y, basePosition.y);
    EXPECT_EQ(texts->sizeDelta.x, baseSize.x);
    EXPECT_EQ(texts->sizeDelta.y, baseSize.y);
    EXPECT_FALSE(Shown(flow->assemblyExitButton.Get()));
    EXPECT_FALSE(Shown(flow->assemblyPaginationButtonsRoot.Get()));
    EXPECT_TRUE(Shown(flow->connectButton.Get()));
    EXPECT_FALSE(flow->assemblyVideoPlayer->IsSurfaceVisible());
    EXPECT_EQ(flow->assemblyGuideLinkText->text, "Assembly Guide");
    PressKey(input::KeyCode::RightArrow);
    EXPECT_EQ(flow->currentPageState, State::Base);

    // A second run starts on slide 0 again and builds no second set of widgets.
    Tap(flow->assemblyGuideButton->gameObject());
    EXPECT_EQ(flow->assemblyGuideSlideIndex, 0);
    int exits = 0;
    for (int i = 0; i < flow->assemblyRuntimeControlsRoot->transform().childCount(); ++i)
        exits += flow->assemblyRuntimeControlsRoot->transform().GetChild(i)->gameObject().name() == "Assembly Guide Exit";
    EXPECT_EQ(exits, 1);
}

TEST_F(DesktopAssemblyGuideTest, FromCalibrationExitReturnsToPositioning) {
    OpenScene();
    Run(0.5);
    flow->SetPageState(State::CalibrationPositioning, true);
    flow->HandleDesktopCalibrationAssemblyGuideClicked();
    ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    Tap(flow->assemblyExitButton->gameObject());
    EXPECT_EQ(flow->currentPageState, State::CalibrationPositioning);
    EXPECT_EQ(flow->assemblyGuideReturnState, State::Base);
}

TEST_F(DesktopAssemblyGuideTest, AMissingClipWarnsOnceAndIsNotLoadedAgain) {
    OpenScene();
    EXPECT_EQ(flow->ResolveAssemblyGuideVideoClip("no_such_clip"), nullptr);
    EXPECT_EQ(flow->ResolveAssemblyGuideVideoClip("no_such_clip"), nullptr);
    EXPECT_EQ(log->CountContaining("[DesktopSetupFlowController] Missing Assembly Guide video resource: "
                                   "MobileAssemblyGuideVideos/no_such_clip"),
              1u);
    EXPECT_EQ(flow->ResolveAssemblyGuideVideoClip("  "), nullptr);
    EXPECT_EQ(log->CountContaining("Missing Assembly Guide video resource"), 1u);
}

}  // namespace
}  // namespace virel::desktop::testing
