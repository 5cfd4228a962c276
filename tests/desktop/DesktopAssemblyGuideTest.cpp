// The setup screen's assembly guide driven as a user would: taps on the link and the run-time
// buttons, the arrow keys, the slide copy and clips, and Exit back to the opening page.
#include <gtest/gtest.h>

#include <functional>

#include "platform/input/Input.h"
#include "platform/media/VideoClip.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "tests/desktop/DesktopSetupFixture.h"
#include "views/widgets/AssemblyGuideVideoPlayer.h"

namespace virel::desktop::testing {
namespace {

// Drives the setup flow's assembly guide through taps, injected arrow keys and direct state
// changes, then reads the page state, slide index, widgets and log to see what came of it. Slides
// 0 to 13 belong to the AssemblyVideoTutorial state and slide 14 to AssemblyRecommendations, so
// one step forward or back across that border also changes the page. OpenGuideFromBase brings a
// test to slide 0; tests that must alter the scene before the guide opens call OpenScene and tap
// the link themselves. The widgets reached through Guide() are read after the scene has run, and
// stay in use across slides and pages.
class DesktopAssemblyGuideTest : public DesktopSetupTest {
protected:
    // The ASSERT macros need a function returning void, and a failed one leaves this helper rather
    // than the test that called it.
    void OpenGuideFromBase() {
        OpenScene();
        Run(0.5);
        ASSERT_EQ(flow->currentPageState, State::Base);
        // Tested before the tap because the next line goes through this pointer.
        ASSERT_NE(flow->ScreenParts().assemblyGuideButton.Get(), nullptr);
        Tap(flow->ScreenParts().assemblyGuideButton->gameObject());
        ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    }
    // A null widget counts as not shown, and so does an active one under an inactive parent.
    // EXPECT_FALSE(Shown(...)) therefore accepts a widget that does not exist; where existence
    // matters, test the pointer as well.
    static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    // Holds the key for one step and then runs a second step with it released, so that the next
    // call starts from a key that is up and counts as a new press.
    void PressKey(input::KeyCode key) {
        input::InputInjection::KeyDown(key);
        Step();
        input::InputInjection::KeyUp(key);
        Step();
    }
    std::string Title() const { return flow->ScreenParts().mainTitleText->text; }
    // Reads the label's stored text whether or not the label is visible. On the recommendations
    // page the description is hidden, which is why visibility is tested separately there.
    std::string Description() const { return flow->ScreenParts().mainDescriptionText->text; }
};

TEST_F(DesktopAssemblyGuideTest, TheLinkOpensSlideZeroWithItsCopyClipAndOnlyAForwardButton) {
    OpenGuideFromBase();
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 0);
    EXPECT_EQ(Title(), "Let\u2019s put stuff together");
    EXPECT_EQ(Description(), "<b>Desktop Stand Assembly</b>\n\nLet\u2019s get your Virel set up. First we\u2019ll "
                             "assemble the Desktop Stand, included in your Virel order.");
    EXPECT_TRUE(Shown(Guide().assemblyExitButton.Get()));
    // Slide 0 has nothing before it, so Back is hidden and the button root is only as wide as the
    // single Forward button needs.
    EXPECT_FALSE(Shown(Guide().assemblyPaginationBackButton.Get()));
    ASSERT_TRUE(Shown(Guide().assemblyPaginationForwardButton.Get()));
    EXPECT_EQ(Guide().assemblyPaginationButtonsRoot->sizeDelta.x, 40);
    // Connect gives way while the guide is open; the Exit test checks that it comes back.
    EXPECT_FALSE(Shown(flow->ScreenParts().connectButton.Get()));
    // Both pointers are asserted because the lines below read through them.
    ASSERT_NE(Guide().assemblyVideoPlayer.Get(), nullptr);
    ASSERT_NE(Guide().assemblyVideoPlayer->videoClip, nullptr);
    EXPECT_EQ(Guide().assemblyVideoPlayer->videoClip->name(), "MobileAssemblyGuideVideos/stand");
    EXPECT_TRUE(Guide().assemblyVideoPlayer->loop);
    EXPECT_TRUE(Guide().assemblyVideoPlayer->muted);
    // The scene's own play icon, not the player's built-in sign.
    ASSERT_NE(flow->assemblyPlayIconSprite, nullptr);
    EXPECT_EQ(Guide().assemblyVideoPlayer->playIconSprite, flow->assemblyPlayIconSprite);
    // A clip lookup that fails writes this warning, so its absence confirms that the name was
    // resolved.
    EXPECT_FALSE(log->Contains("Missing Assembly Guide video resource"));
}

// Walks 0, 1, 0, then 13, 14 and back to 13, so both ends of the range and the page change between
// 13 and 14 are crossed in one run.
TEST_F(DesktopAssemblyGuideTest, ButtonsAndArrowKeysWalkTheSlidesToTheRecommendationsAndBack) {
    OpenGuideFromBase();
    Tap(Guide().assemblyPaginationForwardButton->gameObject());
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 1);
    EXPECT_TRUE(Shown(Guide().assemblyPaginationBackButton.Get()));
    EXPECT_TRUE(Shown(Guide().assemblyPaginationForwardButton.Get()));
    // With Back beside Forward the root grows from 40 to 88. The extra 48 equals the distance
    // between the two buttons, measured next.
    EXPECT_EQ(Guide().assemblyPaginationButtonsRoot->sizeDelta.x, 88);
    // Comparing the difference of the two x positions keeps this check independent of where the
    // pair sits inside its root.
    EXPECT_EQ(Guide().assemblyPaginationForwardButton->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x -
                  Guide().assemblyPaginationBackButton->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x,
              48);
    EXPECT_EQ(Description(), "<b>Desktop Stand Assembly</b>\n\n<b>Step 1.</b> Open the Stand Legs to your preference.");

    Tap(Guide().assemblyPaginationBackButton->gameObject());
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 0);
    PressKey(input::KeyCode::LeftArrow);  // nothing before the first slide
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 0);

    // Thirteen presses from slide 0 end on slide 13, the last one still in the tutorial state. The
    // press after the loop is the one that changes the page.
    for (int i = 0; i < 13; ++i) PressKey(input::KeyCode::RightArrow);
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 13);
    EXPECT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    EXPECT_EQ(Guide().assemblyVideoPlayer->videoClip->name(), "MobileAssemblyGuideVideos/distance");

    PressKey(input::KeyCode::RightArrow);
    EXPECT_EQ(flow->currentPageState, State::AssemblyRecommendations);
    EXPECT_EQ(Title(), "Whew!");
    // The built block replaces the plain description.
    EXPECT_FALSE(Shown(flow->ScreenParts().mainDescriptionText.Get()));
    ASSERT_TRUE(Shown(Guide().assemblyRecommendationsTextRoot.Get()));
    // The unchanged item list gives four rows; the next test blanks one item and gets three.
    EXPECT_EQ(Guide().assemblyRecommendationBodyTexts.size(), 4u);
    EXPECT_TRUE(Shown(Guide().assemblyPaginationBackButton.Get()));
    EXPECT_FALSE(Shown(Guide().assemblyPaginationForwardButton.Get()));
    PressKey(input::KeyCode::RightArrow);  // nothing past the last slide
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 14);

    // Both arrows in one frame: Left wins.
    input::InputInjection::KeyDown(input::KeyCode::LeftArrow);
    // Both keys go down before the one Step, so the flow sees them in the same frame. From slide
    // 14, Left gives 13; had Right won, the index would have stayed at 14.
    input::InputInjection::KeyDown(input::KeyCode::RightArrow);
    Step();
    // Both keys are released before the next step, so neither is left held for a later press.
    input::InputInjection::KeyUp(input::KeyCode::LeftArrow);
    input::InputInjection::KeyUp(input::KeyCode::RightArrow);
    Step();
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 13);
    EXPECT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    EXPECT_EQ(Title(), "Let\u2019s put stuff together");
    // A prefix test: with start position 0, rfind can match only at index 0 and otherwise returns
    // npos. The rest of the step's text is left open.
    EXPECT_EQ(Description().rfind("<b>Virel Set Up</b>\n\n<b>Step 8.</b>", 0), 0u);
    EXPECT_TRUE(Shown(flow->ScreenParts().mainDescriptionText.Get()));
    EXPECT_FALSE(Shown(Guide().assemblyRecommendationsTextRoot.Get()));
    // The same clip as before slide 14, so stepping back from the recommendations brings the
    // slide's video back too.
    EXPECT_EQ(Guide().assemblyVideoPlayer->videoClip->name(), "MobileAssemblyGuideVideos/distance");
}

TEST_F(DesktopAssemblyGuideTest, TheLastSlideShowsTheRecommendationsBlockWithExitInTheConnectButtonsPlace) {
    // The scene is opened by hand instead of through OpenGuideFromBase, so that the blank item is
    // in place before the guide is built and shown.
    OpenScene();
    flow->assemblyRecommendationItems[1] = "  ";  // a blank item gives no row; the others keep their numbers
    Run(0.5);
    Tap(flow->ScreenParts().assemblyGuideButton->gameObject());
    // The same rectangle is read on slide 0, on the last slide and after going back. These first
    // values are the normal place that the end of the test compares with; 46 is half of the width
    // 92.
    auto* exit = ui::RectTransform::Of(Guide().assemblyExitButton->gameObject());
    EXPECT_EQ(exit->sizeDelta.x, 92);
    EXPECT_EQ(exit->anchoredPosition.x, 46);
    // Fourteen taps lead from slide 0 to slide 14. The Forward button has to take the step onto
    // the recommendations page just as the arrow key does.
    for (int i = 0; i < 14; ++i) Tap(Guide().assemblyPaginationForwardButton->gameObject());
    ASSERT_EQ(flow->currentPageState, State::AssemblyRecommendations);
    Step();  // the rows of earlier passes are gone at the end of the frame

    // Connect is hidden here, but its rectangle can still be read. Comparing with it instead of
    // fixed numbers lets the Connect button move without breaking this test.
    auto* connect = ui::RectTransform::Of(flow->ScreenParts().connectButton->gameObject());
    EXPECT_EQ(exit->anchoredPosition.x, connect->anchoredPosition.x);
    EXPECT_EQ(exit->anchoredPosition.y, connect->anchoredPosition.y);
    EXPECT_EQ(exit->sizeDelta.x, connect->sizeDelta.x);
    EXPECT_EQ(exit->sizeDelta.y, connect->sizeDelta.y);
    // The two buttons now share one place, so exactly one of them may be visible.
    EXPECT_TRUE(Shown(Guide().assemblyExitButton.Get()));
    EXPECT_FALSE(Shown(flow->ScreenParts().connectButton.Get()));
    // There it is the way on, in the Connect button's look.
    const ui::Label* caption = Guide().assemblyExitButton->gameObject().GetComponentInChildren<ui::Label>(true);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Done");
    EXPECT_EQ(Guide().assemblyExitButton->colors.normalColor, flow->ScreenParts().connectButton->colors.normalColor);

    ASSERT_NE(Guide().assemblyRecommendationsSubtitleText.Get(), nullptr);
    EXPECT_EQ(Guide().assemblyRecommendationsSubtitleText->text, "You got everything assembled, but before you go...");
    EXPECT_EQ(Guide().assemblyRecommendationsHeadingText->text, "Recommendations:");
    // The block follows the title in the texts group.
    EXPECT_EQ(Guide().assemblyRecommendationsTextRoot->transform().GetSiblingIndex(),
              flow->ScreenParts().mainTitleText->transform().GetSiblingIndex() + 1);
    // The rows come from the object hierarchy and the texts from the guide's own list of labels.
    // Checking both shows that the blank item is left out of each.
    std::vector<std::string> rows, items;
    engine::Transform& list = Guide().assemblyRecommendationsListRoot->transform();
    for (int i = 0; i < list.childCount(); ++i) {
        rows.push_back(list.GetChild(i)->gameObject().name());
        EXPECT_EQ(list.GetChild(i)->Find("Bullet")->gameObject().GetComponent<ui::TextLabel>()->text, "\u2022");
    }
    for (const auto& label : Guide().assemblyRecommendationBodyTexts) items.push_back(label->text);
    // Row names use the item's index plus one, not the row's position: the blank item has index 1
    // and would be number 2, so the second row is called Item 3.
    EXPECT_EQ(rows, (std::vector<std::string>{"Recommendation Item 1", "Recommendation Item 3", "Recommendation Item 4"}));
    EXPECT_EQ(items, (std::vector<std::string>{
                         "When adjusting the stand, loosen only one knob at a time to make final adjustments.",
                         "The Virel can be rotated side to side on the Magnetic Bracket.",
                         "Included wire management clips snap on to stand arms and go over USB C cable."}));
    // Laid out: the rows stack downwards inside the 472 wide texts frame.
    ASSERT_EQ(Guide().assemblyRecommendationBodyTexts.size(), 3u);
    // World y grows upwards, so a later row must have the smaller value.
    const float first = ui::RectTransform::Of(Guide().assemblyRecommendationBodyTexts[0]->gameObject())->transform().position().y;
    const float second = ui::RectTransform::Of(Guide().assemblyRecommendationBodyTexts[1]->gameObject())->transform().position().y;
    EXPECT_LT(second, first);
    // The back button stays clear of the Exit that took the corner.
    ASSERT_EQ(exit->anchorMin.y, 0);
    // The right side is the top edge of Exit: its position plus the part of its height above the
    // pivot. With y 20, height 40 and a pivot of 0.5 that would be 40. The assertion above on the
    // bottom anchor is what lets y be read as a distance from the bottom edge.
    EXPECT_GE(Guide().assemblyPaginationButtonsRoot->anchoredPosition.y,
              exit->anchoredPosition.y + exit->sizeDelta.y * (1 - exit->pivot.y));

    // Going back must undo the move, the size and the caption. The caption pointer taken on the
    // last slide is read again, so the label has to be changed in place and not replaced.
    Tap(Guide().assemblyPaginationBackButton->gameObject());
    EXPECT_EQ(exit->sizeDelta.x, 92);
    EXPECT_EQ(exit->anchoredPosition.y, -20);
    EXPECT_EQ(caption->text, "Exit");
}

TEST_F(DesktopAssemblyGuideTest, RunTimeButtonsCarryTheirChromeAndAnOldBackButtonIsRemoved) {
    OpenScene();
    // An old scene's back button somewhere under the primary content.
    engine::GameObject::Create("Assembly Guide Back", flow->ScreenParts().contentPrimaryRect->transform().GetChild(0));
    // The old button is planted before this run and before the tap, so the guide meets it when it
    // sets up its own controls.
    Run(0.5);
    Tap(flow->ScreenParts().assemblyGuideButton->gameObject());
    EXPECT_EQ(flow->ScreenParts().contentPrimaryRect->transform().Find("Assembly Guide Back"), nullptr);
    bool found = false;
    // The planted button sits one level below the primary content, so the whole subtree is
    // searched. A std::function is used because the lambda has to call itself, and the |= keeps a
    // hit from being cleared by a later object.
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
        found |= t.gameObject().name() == "Assembly Guide Back";
        for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
    };
    walk(flow->ScreenParts().contentPrimaryRect->transform());
    EXPECT_FALSE(found);

    // The expected look of one round button; Back and Forward go through the same checks with
    // different values.
    struct Case {
        ui::Button* button;
        float outline;
        engine::Color fill;
    };
    // The button pointers are read here, after the guide has been opened. Back is checked although
    // slide 0 hides it, since its components can be read all the same.
    for (const Case& c : {Case{Guide().assemblyPaginationBackButton.Get(), 1, Flow::AssemblyGuidePaginationSecondaryFillColor},
                          Case{Guide().assemblyPaginationForwardButton.Get(), 0, Flow::AssemblyGuidePaginationPrimaryFillColor}}) {
        auto* image = c.button->gameObject().GetComponent<ui::RoundedImage>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->shape, ui::RoundedImage::Shape::Circle);
        EXPECT_EQ(image->outlineWidth, c.outline);
        EXPECT_EQ(c.button->targetGraphic.Get(), image);
        // The fill is taken from the button's colour block, not from the image, so the pressed
        // colour must differ from it for a press to be visible.
        EXPECT_EQ(c.button->colors.normalColor, c.fill);
        EXPECT_NE(c.button->colors.pressedColor, c.fill);
        EXPECT_LT(c.button->colors.fadeDuration, 0.081f);
    }
    // Only Back has an outline, so the outline colour is checked outside the shared loop.
    EXPECT_EQ(Guide().assemblyPaginationBackButton->gameObject().GetComponent<ui::RoundedImage>()->outlineColor,
              Flow::AssemblyGuidePaginationSecondaryBorderColor);
    const ui::Selectable::ColorBlock& link = flow->ScreenParts().assemblyGuideButton->colors;
    EXPECT_EQ(link.normalColor, Flow::AssemblyGuideEntryButtonNormalFillColor);
    EXPECT_EQ(link.highlightedColor, Flow::AssemblyGuideEntryButtonHighlightedFillColor);
    EXPECT_EQ(link.pressedColor, Flow::AssemblyGuideEntryButtonPressedFillColor);
}

// Works from the slide table and does not open the guide, so a slide added to that table is
// covered without a change here. The resource name in a failure message tells which slide is
// meant.
TEST_F(DesktopAssemblyGuideTest, EveryClipHasAPosterFrameThePlayerPaints) {
    OpenScene();
    for (const auto& slide : Flow::DesktopAssemblyGuideSlides) {
        // The table holds bare names; the lookup puts the folder MobileAssemblyGuideVideos/ in
        // front of them.
        auto clip = flow->ResolveAssemblyGuideVideoClip(slide.videoResource);
        ASSERT_NE(clip, nullptr) << slide.videoResource;
        EXPECT_NE(ui::Texture2D::Load(clip->poster()), nullptr) << slide.videoResource;
    }
    EXPECT_FALSE(log->Contains("Missing Assembly Guide video resource"));
}

TEST_F(DesktopAssemblyGuideTest, WithoutAPlayerTheScenesOwnPlayOverlayShowsOnlyOnPressPlay) {
    OpenScene();
    Run(0.5);
    // Placed under the primary content because the secondary content is about to be destroyed and
    // would take the overlay with it.
    auto* overlay =
        engine::GameObject::Create("Scene Play Overlay", &flow->ScreenParts().contentPrimaryRect->transform());
    // A scene without the secondary content area, where the player lives and would be built again.
    engine::Destroy(&flow->ScreenParts().contentSecondaryRect->gameObject());
    // Lets the destruction go through before the player handle is tested. With a player still
    // there, the test would not reach the case it is about.
    Step();
    ASSERT_FALSE(Guide().assemblyVideoPlayer);
    flow->AssemblyGuide().UseScenePlayOverlay(overlay);
    // The states are set directly, as this scene has no player left to tap. The overlay must come
    // on in the first state and go off in the second.
    flow->SetPageState(State::AssemblyVideoPressPlay, true);
    EXPECT_TRUE(overlay->activeSelf());
    flow->SetPageState(State::AssemblyVideoTutorial, true);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(DesktopAssemblyGuideTest, ExitReturnsToBaseAndKeysDoNothingOutsideTheGuide) {
    OpenScene();
    Run(0.5);
    ui::RectTransform* texts = flow->ScreenParts().mainTextsGroupRect.Get();
    ASSERT_NE(texts, nullptr);
    // Copied by value before the guide opens, because opening it moves and resizes this same
    // rectangle. Exit has to bring back these numbers.
    const engine::Vector2 basePosition = texts->anchoredPosition, baseSize = texts->sizeDelta;
    Tap(flow->ScreenParts().assemblyGuideButton->gameObject());
    ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    EXPECT_EQ(texts->anchoredPosition.y, -88);  // below the Exit button
    EXPECT_EQ(texts->sizeDelta.x, 472);
    auto* group = texts->gameObject().GetComponent<ui::VerticalLayoutGroup>();
    auto* fitter = texts->gameObject().GetComponent<ui::ContentSizeFitter>();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(fitter, nullptr);
    // The guide gives the texts a fixed width of 472. A running fitter would be free to overwrite
    // that size, so it is off here and must be on again after Exit.
    EXPECT_FALSE(fitter->enabled());
    EXPECT_EQ(group->spacing, 8);
    // Moves to slide 1 before leaving, so that the restart on slide 0 further down proves a reset
    // and not just an index that never changed.
    PressKey(input::KeyCode::RightArrow);
    Tap(Guide().assemblyExitButton->gameObject());
    EXPECT_EQ(flow->currentPageState, State::Base);
    EXPECT_TRUE(fitter->enabled());
    EXPECT_EQ(group->spacing, 16);
    const auto* titleLayout = flow->ScreenParts().mainTitleText->gameObject().GetComponent<ui::LayoutElement>();
    // In a layout element -1 means that no preferred width is set, so the guide leaves no width
    // behind on the title.
    EXPECT_EQ(titleLayout->preferredWidthValue, -1);
    EXPECT_EQ(texts->anchoredPosition.x, basePosition.x);
    EXPECT_EQ(texts->anchoredPosition.y, basePosition.y);
    EXPECT_EQ(texts->sizeDelta.x, baseSize.x);
    EXPECT_EQ(texts->sizeDelta.y, baseSize.y);
    EXPECT_FALSE(Shown(Guide().assemblyExitButton.Get()));
    EXPECT_FALSE(Shown(Guide().assemblyPaginationButtonsRoot.Get()));
    EXPECT_TRUE(Shown(flow->ScreenParts().connectButton.Get()));
    EXPECT_FALSE(Guide().assemblyVideoPlayer->IsSurfaceVisible());
    EXPECT_EQ(flow->ScreenParts().assemblyGuideLinkText->text, "Assembly Guide");
    // The same key that moved a slide a moment ago must leave the Base page alone.
    PressKey(input::KeyCode::RightArrow);
    EXPECT_EQ(flow->currentPageState, State::Base);

    // A second run starts on slide 0 again and builds no second set of widgets.
    Tap(flow->ScreenParts().assemblyGuideButton->gameObject());
    EXPECT_EQ(flow->AssemblyGuide().SlideIndex(), 0);
    // Counts children by name, each comparison adding 0 or 1. A total of 2 would mean that the
    // second run built its controls again.
    int exits = 0;
    for (int i = 0; i < Guide().assemblyRuntimeControlsRoot->transform().childCount(); ++i)
        exits += Guide().assemblyRuntimeControlsRoot->transform().GetChild(i)->gameObject().name() == "Assembly Guide Exit";
    EXPECT_EQ(exits, 1);
}

TEST_F(DesktopAssemblyGuideTest, FromCalibrationExitReturnsToPositioning) {
    OpenScene();
    Run(0.5);
    flow->SetPageState(State::CalibrationPositioning, true);
    // The handler is called directly, standing for a press on the calibration page's guide link.
    flow->HandleDesktopCalibrationAssemblyGuideClicked();
    ASSERT_EQ(flow->currentPageState, State::AssemblyVideoTutorial);
    Tap(Guide().assemblyExitButton->gameObject());
    EXPECT_EQ(flow->currentPageState, State::CalibrationPositioning);
    // The return state goes back to Base once it has been used, so a later guide opened from the
    // opening page does not exit into calibration.
    EXPECT_EQ(flow->assemblyGuideReturnState, State::Base);
}

TEST_F(DesktopAssemblyGuideTest, AMissingClipWarnsOnceAndIsNotLoadedAgain) {
    OpenScene();
    EXPECT_EQ(flow->ResolveAssemblyGuideVideoClip("no_such_clip"), nullptr);
    // The second lookup also gives null, but the count below stays at 1: the failure is remembered
    // for this name.
    EXPECT_EQ(flow->ResolveAssemblyGuideVideoClip("no_such_clip"), nullptr);
    EXPECT_EQ(log->CountContaining("[DesktopSetupFlowController] Missing Assembly Guide video resource: "
                                   "MobileAssemblyGuideVideos/no_such_clip"),
              1u);
    // A blank name gives null without a warning, so the total is still 1.
    EXPECT_EQ(flow->ResolveAssemblyGuideVideoClip("  "), nullptr);
    EXPECT_EQ(log->CountContaining("Missing Assembly Guide video resource"), 1u);
}

}  // namespace
}  // namespace virel::desktop::testing
