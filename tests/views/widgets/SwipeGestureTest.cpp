// Swipes judged from injected touches through the input layer, over a scroll view and a button.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "tests/platform/ui/UiTest.h"
#include "views/widgets/MobileSwipeGestureController.h"

namespace virel::views {
namespace {

using engine::Engine;
using input::InputInjection;

class SwipeGestureTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Screen::SetSize(1080, 2340);
        events->gameObject().AddComponent<input::StandaloneInputModule>();
        // The guide page: a scroll view over the left half, a button at the lower right.
        ui::RectTransform* scroll = Node("Scroll View Guide");
        SetTopLeft(scroll, 0, 0, 540, 1200);
        scroll->gameObject().AddComponent<ui::Image>();
        scroll->gameObject().AddComponent<ui::ScrollRect>();
        ui::RectTransform* button = Node("btn - Button Next");
        SetTopLeft(button, 600, 1800, 400, 200);
        button->gameObject().AddComponent<ui::Image>();
        button->gameObject().AddComponent<ui::Button>();
        swipe = engine::GameObject::Create("Assembly Guide Swipe Surface")->AddComponent<MobileSwipeGestureController>();
        swipe->Configure(true, true, true, true, true, true, true, 60, 0.08f, 220, 1, 0.65f, 48, 0.08f, 96, true);
        swipe->SwipeDetected.Add([this](const SwipeEvent& e) { seen.push_back(e); });
        ui::Canvas::ForceUpdateCanvases();
        Engine::Step();
    }

    // Screen points from the top-left, as the layout above is given.
    static engine::Vector2 At(float x, float yFromTop) { return {x, 2340 - yFromTop}; }

    void Drag(engine::Vector2 from, engine::Vector2 to, double seconds) {
        InputInjection::Swipe(from, to, seconds);
        Engine::RunUntil([] { return !InputInjection::Pending(); }, seconds + 1);
        Engine::Step();
    }

    MobileSwipeGestureController* swipe = nullptr;
    std::vector<SwipeEvent> seen;
};

TEST_F(SwipeGestureTest, DistanceAndEdgeZoneFollowTheScreenWidth) {
    struct Case {
        int width;
        float minDistance, edgeZone;
    };
    for (const Case& c : {Case{1080, 86.4f, 86.4f}, Case{1440, 115.2f, 96}, Case{500, 60, 48}, Case{600, 60, 48}}) {
        engine::Screen::SetSize(c.width, 2340);
        EXPECT_NEAR(swipe->MinimumDistancePixels(), c.minDistance, 1e-3) << c.width;
        EXPECT_NEAR(swipe->LeftEdgeZonePixels(), c.edgeZone, 1e-3) << c.width;
    }
}

TEST_F(SwipeGestureTest, JudgesStraightnessDistanceAndSpeed) {
    struct Case {
        float dx, dy, seconds;
        bool accepted;
    };
    for (const Case& c : {Case{-200, 120, 0.3f, true}, Case{-200, 140, 0.3f, false}, Case{150, 0, 0.6f, true},
                          Case{150, 0, 1.2f, false}, Case{300, 0, 1.2f, true}, Case{80, 0, 0.2f, false},
                          Case{90, 0, 0.2f, true}, Case{-100, -101, 0.2f, false}}) {
        seen.clear();
        EXPECT_EQ(swipe->TryProcessSwipe({c.dx, c.dy}, c.seconds), c.accepted) << c.dx << "," << c.dy << " in " << c.seconds;
        EXPECT_EQ(seen.size(), c.accepted ? 1u : 0u);
    }
    seen.clear();
    swipe->TryProcessSwipe({-200, 120}, 0.3f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Direction(), SwipeDirection::Left);
    EXPECT_FLOAT_EQ(seen[0].Delta().y, 120);
    EXPECT_NEAR(seen[0].VelocityPixelsPerSecond(), 200 / 0.3f, 1e-2);
}

TEST_F(SwipeGestureTest, TouchSwipesTimedFromDownToLift) {
    Drag(At(700, 1400), At(550, 1400), 0.6);  // open area, 150 px leftward
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Direction(), SwipeDirection::Left);
    EXPECT_NEAR(seen[0].DurationSeconds(), 0.6, 0.02);
    EXPECT_FALSE(seen[0].StartedOnLeftEdge());
    Drag(At(700, 1400), At(550, 1400), 1.2);
    EXPECT_EQ(seen.size(), 1u);
    Drag(At(800, 1400), At(500, 1400), 1.2);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SwipeGestureTest, OverAScrollViewOnlyTheEdgeBackSwipeCounts) {
    Drag(At(40, 600), At(240, 600), 0.3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Direction(), SwipeDirection::Right);
    EXPECT_TRUE(seen[0].StartedOnLeftEdge());
    EXPECT_TRUE(seen[0].StartedOverScrollRect());
    EXPECT_FALSE(seen[0].StartedOverSelectable());
    Drag(At(400, 600), At(600, 600), 0.3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SwipeGestureTest, AStartOnAButtonIsRejected) {
    Drag(At(900, 1900), At(650, 1900), 0.3);
    EXPECT_TRUE(seen.empty());
    Drag(At(900, 1600), At(650, 1600), 0.3);  // just above it
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SwipeGestureTest, OnlyTheTrackedFingerEndsTheSwipe) {
    InputInjection::TouchDown(3, At(800, 1400));
    Engine::Step();
    InputInjection::TouchDown(5, At(300, 1500));
    Engine::Step();
    InputInjection::TouchUp(5, At(100, 1500));  // a leftward lift of the other finger
    Engine::Step();
    Engine::Step();
    EXPECT_TRUE(seen.empty());
    InputInjection::TouchMove(3, At(650, 1400));
    Engine::Step();
    InputInjection::TouchUp(3, At(600, 1400));
    Engine::Step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].StartPosition().x, 800);
    EXPECT_FLOAT_EQ(seen[0].EndPosition().x, 600);
}

TEST_F(SwipeGestureTest, ACancelledTouchRaisesNothing) {
    InputInjection::TouchDown(0, At(800, 1400));
    Engine::Step();
    InputInjection::TouchMove(0, At(500, 1400));
    Engine::Step();
    InputInjection::TouchCancel(0);
    Engine::Step();
    Engine::Step();
    EXPECT_TRUE(seen.empty());
    // The next touch starts afresh.
    Drag(At(800, 1400), At(500, 1400), 0.3);
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace virel::views
