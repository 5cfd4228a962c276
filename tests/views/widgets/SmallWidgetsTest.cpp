// The looping progress bar on a real track, the external link through clicks, the wheel relay.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"
#include "views/widgets/LoopingProgressBar.h"
#include "views/widgets/OpenExternalUrlOnClick.h"
#include "views/widgets/ScrollRectWheelRelay.h"

namespace virel::views {
namespace {

using engine::Engine;
using Phase = LoopingProgressBar::Phase;

// Runs three small widgets on real UI nodes. The progress bar is stepped through its cycle of
// moving, shrinking and growing, with positions checked in pixels; the link gets taps through the
// event system and is judged by the addresses the application was asked to open; the wheel relay
// is judged by how far a scroll view moves. Tap and scroll points count up from the bottom of a
// screen 800 high, while nodes are placed from the top. Layout is therefore forced before pointer
// input, so that the rectangles are current.
class SmallWidgetsTest : public ui::testing::UiTest {
protected:
    // A track of trackWidth with a fill of fillWidth at its left end; the bar sits on the track.
    LoopingProgressBar* Bar(float trackWidth, float fillWidth) {
        ui::RectTransform* track = Node("Loading Track");
        SetTopLeft(track, 0, 0, trackWidth, 8);
        // Inactive while it is put together, so the bar wakes with its fill already in place and
        // sized.
        track->gameObject().SetActive(false);
        fill = Node("Loading Fill", track);
        // Anchors and pivot at the left make anchoredPosition.x the fill's left edge in track
        // pixels, and a smaller x scale pulls in its right edge.
        fill->anchorMin = fill->anchorMax = {0, 0.5f};
        fill->pivot = {0, 0.5f};
        fill->sizeDelta = {fillWidth, 8};
        auto* bar = track->gameObject().AddComponent<LoopingProgressBar>();
        track->gameObject().SetActive(true);
        return bar;
    }
    // Steps of 10 ms until the bar leaves the phase; the time that took.
    static double SecondsUntilPhaseLeaves(LoopingProgressBar* bar, Phase phase) {
        double elapsed = 0;
        // The 10 s limit ends the loop for a bar that never leaves the phase; the caller's time
        // check then fails instead of hanging.
        while (bar->phase() == phase && elapsed < 10) {
            Engine::Step(0.01);
            elapsed += 0.01;
        }
        return elapsed;
    }
    ui::RectTransform* fill = nullptr;
};

TEST_F(SmallWidgetsTest, TheBarSlidesShrinksIntoTheRightEndAndGrowsInAtTheLeft) {
    LoopingProgressBar* bar = Bar(300, 100);
    ASSERT_EQ(bar->bar.Get(), fill);
    EXPECT_TRUE(bar->running());
    // The fill can travel 300 - 100 = 200 pixels, which at 100 pixels a second takes 2 s.
    EXPECT_FLOAT_EQ(bar->moveDuration(), 2);
    EXPECT_FLOAT_EQ(bar->shrinkDuration(), 0.3f);
    EXPECT_FLOAT_EQ(bar->growDuration(), 0.3f);

    Engine::RunFor(1, 0.1);
    EXPECT_NEAR(fill->anchoredPosition.x, 100, 1e-3);
    // One second of the two is used up; steps of 10 ms are the reason for the tolerance of 0.02.
    EXPECT_NEAR(SecondsUntilPhaseLeaves(bar, Phase::Moving), 1, 0.02);
    EXPECT_EQ(bar->phase(), Phase::Shrinking);
    EXPECT_NEAR(bar->currentLeftEdge(), 200, 1e-3);
    Engine::Step(0.1);  // a third shrunk, the right edge kept at the end
    EXPECT_NEAR(bar->currentScale(), 2.0f / 3, 0.05);
    // Left edge plus scaled width stays at 300: at two thirds the fill is about 67 wide and starts
    // at about 233.
    EXPECT_NEAR(fill->anchoredPosition.x + 100 * fill->transform().localScale.x, 300, 1e-3);
    EXPECT_FLOAT_EQ(fill->transform().localScale.y, 1);  // not uniform
    EXPECT_NEAR(SecondsUntilPhaseLeaves(bar, Phase::Shrinking), 0.2, 0.02);
    EXPECT_EQ(bar->phase(), Phase::Growing);
    EXPECT_NEAR(fill->anchoredPosition.x, 300, 1e-3);  // gone into the right end
    EXPECT_NEAR(SecondsUntilPhaseLeaves(bar, Phase::Growing), 0.3, 0.02);
    EXPECT_NEAR(fill->anchoredPosition.x, 0, 1e-3);  // grown in at the left end
    EXPECT_EQ(bar->phase(), Phase::Moving);

    // Unscaled time by default: a paused game still sweeps.
    engine::Time::SetScale(0);
    // The sweep has already begun again, so the distance is measured from here: 0.5 s at 100
    // pixels a second is 50.
    const float left = bar->currentLeftEdge();
    Engine::RunFor(0.5, 0.1);
    EXPECT_NEAR(bar->currentLeftEdge() - left, 50, 1e-3);
}

TEST_F(SmallWidgetsTest, FixedFractionsSpeedAndTheEndCheck) {
    LoopingProgressBar* bar = Bar(300, 100);
    // The loop has to stop first, or its next step would move the fill away from the fraction set
    // by hand.
    bar->StopLoop();
    // Fractions are held between 0 and 1: 1.5 gives the far end, 200, and -1 below gives 0.
    bar->SetNormalized(1.5f);
    EXPECT_NEAR(fill->anchoredPosition.x, 200, 1e-3);
    EXPECT_TRUE(bar->IsNearEnd(0.99f));
    bar->SetNormalized(-1);
    EXPECT_NEAR(fill->anchoredPosition.x, 0, 1e-3);
    bar->SetNormalized(0.5f);
    EXPECT_FALSE(bar->IsNearEnd(0.6f));
    // The limit counts as reached: a fraction of 0.5 is near the end for 0.5 but not for 0.6.
    EXPECT_TRUE(bar->IsNearEnd(0.5f));
    Engine::RunFor(1, 0.1);
    EXPECT_NEAR(fill->anchoredPosition.x, 100, 1e-3);  // stopped: stays
    bar->StartLoop();
    Engine::RunFor(0.5, 0.1);
    EXPECT_NEAR(fill->anchoredPosition.x, 150, 1e-3);  // resumes from there

    bar->SetSpeed(0);
    // A speed of 0 is raised to 1, which keeps the travel time finite.
    EXPECT_FLOAT_EQ(bar->speed, 1);
    bar->SetSpeed(250);
    EXPECT_FLOAT_EQ(bar->speed, 250);
}

TEST_F(SmallWidgetsTest, ABarWithoutTrackWidthOrFillNeverMoves) {
    LoopingProgressBar* flat = Bar(0, 100);
    Engine::RunFor(1, 0.1);
    EXPECT_NEAR(fill->anchoredPosition.x, 0, 1e-3);
    flat->SetNormalized(1);
    EXPECT_NEAR(fill->anchoredPosition.x, 0, 1e-3);
    // Any fraction would satisfy a limit of 0, so false here means that a bar without a track
    // width is never near its end.
    EXPECT_FALSE(flat->IsNearEnd(0));

    // There is no child to serve as the fill, so the reference stays null and each later call has
    // to cope with that.
    auto* empty = Node("Empty Track")->gameObject().AddComponent<LoopingProgressBar>();
    EXPECT_EQ(empty->bar.Get(), nullptr);
    EXPECT_FALSE(empty->IsNearEnd(0));
    Engine::RunFor(0.2, 0.1);  // nothing to move, nothing to fail
}

TEST_F(SmallWidgetsTest, AFillAsWideAsTheTrackOnlyShrinksAndGrows) {
    LoopingProgressBar* bar = Bar(300, 300);
    // There is no room to slide, so the cycle starts with shrinking.
    EXPECT_EQ(bar->phase(), Phase::Shrinking);
    EXPECT_FLOAT_EQ(bar->moveDuration(), 0.01f);  // one pixel of travel at 100 px/s
    EXPECT_FLOAT_EQ(bar->shrinkDuration(), 0.01f);
    // Longer than the 0.01 s shrink, so a single step goes past it.
    Engine::Step(0.02);
    EXPECT_EQ(bar->phase(), Phase::Growing);
}

TEST_F(SmallWidgetsTest, TheLinkOpensItsAddressThroughItsButtonOrAPlainClick) {
    ui::RectTransform* node = Node("Read more about scent science");
    // The link covers x 20 to 220 and 100 to 130 from the top, so 115 from the top is its middle.
    SetTopLeft(node, 20, 100, 200, 30);
    node->gameObject().AddComponent<ui::Image>()->color = engine::Color{1, 1, 1, 0};
    Node("Text", node)->gameObject().AddComponent<ui::TextLabel>()->text = "Read more about scent science";
    auto* link = node->gameObject().AddComponent<OpenExternalUrlOnClick>();
    // The spaces are trimmed and the missing scheme is added; true asks for a button, and 10 is
    // the hit padding in pixels.
    link->Configure("  example.org  ", true, 10);
    ASSERT_NE(link->boundButton(), nullptr);
    ui::Canvas::ForceUpdateCanvases();

    events->Tap({25, 800 - 115});  // inside the link
    events->Tap({15, 800 - 115});  // 5 px left of it: inside the hit padding
    events->Tap({5, 800 - 115});   // 15 px left: outside
    // Three taps but two openings: the padding lets the second through and the third falls
    // outside.
    ASSERT_EQ(engine::Application::OpenedUrls().size(), 2u);
    EXPECT_EQ(engine::Application::OpenedUrls()[0], "https://example.org");

    // Without a button a click opens it; an address with "://" opens as it is.
    ui::RectTransform* plain = Node("Plain Link");
    SetTopLeft(plain, 20, 300, 200, 30);
    auto* plainLink = plain->gameObject().AddComponent<OpenExternalUrlOnClick>();
    plainLink->Configure("mailto://help@virel.example", false, 0);
    EXPECT_EQ(plainLink->boundButton(), nullptr);
    // The node was made without an image, so the link added this one; without it there would be
    // nothing for a ray to hit.
    ui::Image* surface = plain->gameObject().GetComponent<ui::Image>();
    ASSERT_NE(surface, nullptr);  // the invisible ray surface
    EXPECT_FLOAT_EQ(surface->color.a, 0.001f);
    ui::Canvas::ForceUpdateCanvases();
    events->Tap({30, 800 - 315});
    ASSERT_EQ(engine::Application::OpenedUrls().size(), 3u);
    EXPECT_EQ(engine::Application::OpenedUrls()[2], "mailto://help@virel.example");

    engine::ScopedLogCapture log;
    // Only spaces are left, which counts as no address. Each click warns again and opens nothing,
    // so the total stays at 3.
    plainLink->Configure("   ", false, 0);
    events->Tap({30, 800 - 315});
    events->Tap({30, 800 - 315});
    EXPECT_EQ(log->CountContaining("OpenExternalUrlOnClick: URL is not configured."), 2u);
    EXPECT_EQ(engine::Application::OpenedUrls().size(), 3u);
    EXPECT_EQ(OpenExternalUrlOnClick().url, "https://www.virel.example/about");
}

TEST_F(SmallWidgetsTest, TheWheelRelayReachesAScrollViewOutsideItsParentChain) {
    // The page's scroll view on the left; the text area a separate node on the right.
    ui::RectTransform* page = Node("Scroll View Page");
    SetTopLeft(page, 0, 0, 200, 400);
    page->gameObject().AddComponent<ui::Image>();
    ui::RectTransform* content = Node("Content", page);
    SetTopLeft(content, 0, 0, 200, 2000);
    auto* scroll = page->gameObject().AddComponent<ui::ScrollRect>();
    // 2000 of content in a view of 400 leaves room to scroll; Clamped stops it at the ends without
    // a bounce.
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 50;
    ui::RectTransform* area = Node("Feedback Text Area");
    SetTopLeft(area, 220, 0, 160, 200);
    area->gameObject().AddComponent<ui::Image>();
    auto* relay = area->gameObject().AddComponent<ScrollRectWheelRelay>();
    relay->Configure(scroll);
    ui::Canvas::ForceUpdateCanvases();
    Engine::Step();
    ASSERT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

    // The point lies in the text area (x 220 to 380, y 600 to 800) and outside the page, so only
    // the relay can carry the wheel over. Position 1 is the top, and scrolling down lowers it.
    events->Scroll({300, 700}, {0, -1});
    Engine::Step();
    const float moved = scroll->verticalNormalizedPosition();
    EXPECT_LT(moved, 1);

    // The relay drops the wheel in two cases: without a target, and with a target that is
    // disabled.
    relay->target = nullptr;
    events->Scroll({300, 700}, {0, -1});
    scroll->SetEnabled(false);
    relay->target = scroll;
    events->Scroll({300, 700}, {0, -1});
    // Enabled again before the step, so that any movement wrongly passed on would show in the
    // position below.
    scroll->SetEnabled(true);
    Engine::Step();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), moved);
}

}  // namespace
}  // namespace virel::views
