// Tweens on the virtual clock: every Step advances them by its frame time.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/tween/Tween.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

using engine::Engine;

// Checks easing curves by value, then drives tweens on real components frame by frame and compares
// the target's fields after the steps. A tween starts with a static Tweens call and chained
// setters, and Engine::Step or RunFor moves it on. ActiveCount and Kill look across the running
// tweens, which shows whether ended ones are gone.
class TweenTest : public UiTest {};

TEST(EaseTest, CurvesStartAndEndInPlace) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << static_cast<int>(e);
    }
    // Half way, OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);  // overshoots
}

TEST_F(TweenTest, MoveWaitsForItsDelayThenFollowsTheEase) {
    RectTransform* r = Node("r");
    r->anchoredPosition = {10, 0};
    int completed = 0;
    Tweens::Move(*r, {110, 40}, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Engine::Step(0.25);
    EXPECT_EQ(r->anchoredPosition, Vector2(10, 0));
    // The start is taken when the delay is over: a change during the delay counts.
    r->anchoredPosition = {0, 0};
    // Uses up the 0.5 s delay exactly, so the tween has run for 0 s and sits at its new start. The
    // next step takes it a quarter of the way: 110 * 0.25 = 27.5 and 40 * 0.25 = 10.
    Engine::Step(0.25);
    EXPECT_EQ(r->anchoredPosition, Vector2(0, 0));
    Engine::Step(0.25);
    EXPECT_EQ(r->anchoredPosition, Vector2(27.5f, 10));
    Engine::Step(0.5);
    EXPECT_EQ(r->anchoredPosition, Vector2(82.5f, 30));
    Engine::Step(0.5);
    EXPECT_EQ(r->anchoredPosition, Vector2(110, 40));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, YoyoLoopsFadesAndKillByTarget) {
    Image* img = Node("img")->gameObject().AddComponent<Image>();
    img->color.a = 0;
    Tweens::Fade(*img, 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Engine::Step(0.5);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-5);
    // At 1.25 s the second leg is a quarter done, so alpha has come down from 1 to 0.75.
    Engine::Step(0.75);
    EXPECT_NEAR(img->color.a, 0.75f, 1e-5);  // on the way back
    Engine::Step(1);
    EXPECT_NEAR(img->color.a, 0, 1e-5);  // an even number of yoyo legs ends at the start
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    auto* group = Node("g")->gameObject().AddComponent<CanvasGroup>();
    Tween endless = Tweens::Fade(*group, 0, 1).SetLoops(-1);
    Tweens::Value(0, 1, 1, [](float) {}, group).SetLoops(-1);
    Engine::RunFor(5, 0.1);
    EXPECT_TRUE(endless.IsActive());
    // The group is the fade's target and the last argument of Value, so both tweens count as its
    // own. Passing true leaves alpha at the fade's end value, 0.
    EXPECT_EQ(Tweens::Kill(*group, true), 2);
    EXPECT_NEAR(group->alpha, 0, 1e-6);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, ValueColourAndScaleTweensAndDestroyedTargets) {
    std::vector<float> values;
    Tweens::Value(0, 10, 0.5f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
    Engine::RunFor(0.5, 0.125);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 10, 1e-5);
    // The setter is not called at creation: the first value comes from the first step, 0.125 / 0.5
    // of the way to 10.
    EXPECT_NEAR(values.front(), 2.5f, 1e-5);

    Image* img = Node("img")->gameObject().AddComponent<Image>();
    Tweens::ColorTo(*img, {0, 0, 0, 1}, 1).SetEase(Ease::Linear);
    RectTransform* r = Node("r");
    Tweens::Scale(r->transform(), {2, 2, 1}, 1).SetEase(Ease::Linear);
    Engine::Step(0.5);
    EXPECT_NEAR(img->color.r, 0.5f, 1e-5);
    EXPECT_NEAR(r->transform().localScale.x, 1.5f, 1e-5);
    // A destroyed target ends its tween without calling back.
    bool called = false;
    Tweens::Move(*r, {5, 5}, 1).OnComplete([&] { called = true; });
    // The scale tween on this object is only half done, so it has to end here along with the move.
    // The colour tween has another target and runs out within the 2 s.
    engine::Destroy(&r->gameObject());
    Engine::RunFor(2, 0.1);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleAppliesUnlessIgnored) {
    RectTransform* a = Node("a");
    RectTransform* b = Node("b");
    a->anchoredPosition = b->anchoredPosition = {};
    Tweens::Move(*a, {100, 0}, 1).SetEase(Ease::Linear);
    Tweens::Move(*b, {100, 0}, 1).SetEase(Ease::Linear).SetIgnoreTimeScale(true);
    engine::Time::SetScale(0);
    // Half a second of real frame time is no scaled time at all: a stays put while b covers half
    // of its 100 units.
    Engine::Step(0.5);
    EXPECT_NEAR(a->anchoredPosition.x, 0, 1e-5);
    EXPECT_NEAR(b->anchoredPosition.x, 50, 1e-5);
    engine::Time::SetScale(1);
}

}  // namespace
}  // namespace virel::ui::testing
