// The loading overlay's tokens, texts, watchdogs and minimum visible time on the virtual clock.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "tests/support/EngineTest.h"

namespace virel::session {
namespace {

using engine::Engine;

class AppLoadingBlockerTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = engine::GameObject::Create("Overlay");
        blocker = object->AddComponent<AppLoadingBlocker>();
    }
    static constexpr double kFrame = 0.01;
    // Steps of 0.01 s are fine enough to test on either side of the quarter-second minimum and of
    // the watchdog times with small margins.
    static void Run(double seconds) { Engine::RunFor(seconds, kFrame); }

    // Show, Hide and HideAll are static and find the overlay themselves. These pointers are for
    // reading its state and for changing the object under it.
    engine::GameObject* object = nullptr;
    AppLoadingBlocker* blocker = nullptr;
};

TEST_F(AppLoadingBlockerTest, StaysWhileAnyTokenIsHeldAndAtLeastAQuarterSecond) {
    // A timeout of 0 means no watchdog: such a token stays held until it is hidden or all tokens
    // are released.
    AppLoadingBlocker::Show("a", "A", 0);
    AppLoadingBlocker::Show("b", "B", 0);
    AppLoadingBlocker::Hide("a");
    EXPECT_TRUE(blocker->IsVisible());
    // The text is the latest show's.
    EXPECT_EQ(blocker->Text(), "B");
    Run(0.1);
    AppLoadingBlocker::Hide("b");
    EXPECT_TRUE(blocker->IsVisible());
    // Both shows were at time 0, so this ends at 0.24 s, just inside the minimum of 0.25 s. The
    // next 0.02 s reach 0.26 s and the pending hide takes effect.
    Run(0.14);
    EXPECT_TRUE(blocker->IsVisible());
    Run(0.02);
    EXPECT_FALSE(blocker->IsVisible());

    // Long after the last show, a hide is immediate.
    AppLoadingBlocker::Show("c", "", 0);
    Run(0.3);
    AppLoadingBlocker::Hide("c");
    EXPECT_FALSE(blocker->IsVisible());
}

TEST_F(AppLoadingBlockerTest, AShowDuringTheDelayedHideKeepsItVisible) {
    AppLoadingBlocker::Show("a", "A", 0);
    AppLoadingBlocker::Hide("a");
    Run(0.1);
    AppLoadingBlocker::Show("b", "B", 0);
    // Reaches 0.6 s in all, past the moment the hide of "a" was due at 0.25 s and past the minimum
    // for "b". If the new show left the old hide pending, the overlay would vanish while "b" is
    // held.
    Run(0.5);
    EXPECT_TRUE(blocker->IsVisible());
}

TEST_F(AppLoadingBlockerTest, WatchdogReleasesAForgottenTokenWithItsTimeOutInTheWarning) {
    engine::ScopedLogCapture log;
    // The two timeouts also pin the number format of the warning: 7.5 keeps its fraction, while 45
    // is written without one.
    AppLoadingBlocker::Show("slow", "Working", 7.5f);
    AppLoadingBlocker::Show("slower", "Working", 45);
    Run(7.4);
    EXPECT_TRUE(blocker->IsHeld("slow"));
    Run(0.2);
    EXPECT_FALSE(blocker->IsHeld("slow"));
    EXPECT_TRUE(log->Contains("[AppLoadingBlocker] Timeout reached (7.5s) for token 'slow'. Releasing blocker."));
    // One watchdog releases only its own token. The overlay stays for "slower", which runs out at
    // 45 s, within the 45.6 s reached below.
    EXPECT_TRUE(blocker->IsVisible());
    Run(38);
    EXPECT_TRUE(log->Contains("[AppLoadingBlocker] Timeout reached (45s) for token 'slower'. Releasing blocker."));
    EXPECT_FALSE(blocker->IsVisible());
}

TEST_F(AppLoadingBlockerTest, ReshowingATokenReplacesItsWatchdog) {
    AppLoadingBlocker::Show("a", "A", 10);
    // The second show asks for no watchdog, so the first one's ten seconds must no longer count.
    // Eleven seconds later a leftover timer would have released the token.
    AppLoadingBlocker::Show("a", "A", 0);
    Run(11);
    EXPECT_TRUE(blocker->IsHeld("a"));
    EXPECT_TRUE(blocker->IsVisible());
}

TEST_F(AppLoadingBlockerTest, BlankTokenIsDefaultAndBlankTextIsLoadingData) {
    AppLoadingBlocker::Show("", " ", 0);
    EXPECT_TRUE(blocker->IsHeld("default"));
    EXPECT_EQ(blocker->Text(), "Loading Data");
    Run(0.3);
    // Spaces and the empty string both stand for the same "default" token, so this hide releases
    // what the empty show took. The 0.3 s before it are past the minimum, which makes the hide
    // immediate.
    AppLoadingBlocker::Hide("  ");
    EXPECT_FALSE(blocker->IsVisible());
}

TEST_F(AppLoadingBlockerTest, DisablingAndEnablingReleasesEveryToken) {
    AppLoadingBlocker::Show("a", "A", 0);
    AppLoadingBlocker::Show("b", "B", 0);
    // No time runs in this test, so the reset does not wait for the minimum visible time, and
    // enabling again must not bring the old tokens back.
    blocker->SetEnabled(false);
    blocker->SetEnabled(true);
    EXPECT_FALSE(blocker->HasHeldTokens());
    EXPECT_FALSE(blocker->IsVisible());
}

TEST_F(AppLoadingBlockerTest, OnItsOwnObjectTheCanvasGroupFadesAndTheTextShowsTheMessage) {
    // The first text element under the root, an inactive one included.
    auto* textObject = engine::GameObject::Create("Message", &object->transform());
    auto* label = textObject->AddComponent<ui::TextLabel>();
    // The label is switched off to prove that the search for a text element also covers inactive
    // objects.
    textObject->SetActive(false);
    AppLoadingBlocker::Show("a", "", 0);
    auto* group = object->GetComponent<ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
    EXPECT_EQ(label->text, "Loading Data");
    AppLoadingBlocker::Show("b", "Waking Virel", 0);
    // Token "a" is still held, but its text does not come back: hiding a token leaves the latest
    // shown message in place.
    AppLoadingBlocker::Hide("b");
    EXPECT_EQ(label->text, "Waking Virel");

    // Drops the held "a" and hides at once, without the minimum visible time. Here the overlay has
    // no visual child, so it hides through its canvas group and its object stays active.
    AppLoadingBlocker::HideAll();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(object->activeSelf());
}

TEST_F(AppLoadingBlockerTest, AVisualChildIsShownAndHiddenAndAnInactiveOverlayIsActivated) {
    auto* visual = engine::GameObject::Create("Blocker Visual", &object->transform());
    auto* label = engine::GameObject::Create("Message", &visual->transform())->AddComponent<ui::TextLabel>();
    // A sibling with a label of its own, placed beside the visual. The message must go to the
    // label inside the visual and leave this one empty.
    auto* other = engine::GameObject::Create("Other");
    other->transform().SetParent(&object->transform());
    auto* outside = other->AddComponent<ui::TextLabel>();
    object->SetActive(false);
    AppLoadingBlocker::Show("a", "A", 0);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(visual->activeSelf());
    // The visual was created first, at index 0, so index 1 shows that Show moved it behind its
    // sibling.
    EXPECT_EQ(visual->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(label->text, "A");
    EXPECT_EQ(outside->text, "");
    // The visual came after the overlay woke (and faded its own object out): it still shows.
    EXPECT_FLOAT_EQ(ui::CanvasGroup::AlphaFor(*visual), 1);
    EXPECT_TRUE(ui::CanvasGroup::BlocksRaycastsFor(*visual));
    AppLoadingBlocker::HideAll();
    EXPECT_FALSE(visual->activeSelf());
}

TEST_F(AppLoadingBlockerTest, ADuplicateDisablesItself) {
    engine::ScopedLogCapture log;
    auto* second = engine::GameObject::Create("Second")->AddComponent<AppLoadingBlocker>();
    // The first overlay stays in charge and the newcomer switches itself off, so the static calls
    // go on reaching the first one, as the held token shows.
    EXPECT_FALSE(second->enabled());
    EXPECT_TRUE(log->Contains("[AppLoadingBlocker] Multiple instances found. Disabling duplicate."));
    AppLoadingBlocker::Show("a", "A", 0);
    EXPECT_TRUE(blocker->IsHeld("a"));
    EXPECT_FALSE(second->IsHeld("a"));
}

TEST(AppLoadingBlockerWithoutOverlayTest, WarnsOnceAndFindsAnOverlayAddedLater) {
    Engine::Boot();
    engine::ScopedLogCapture log;
    AppLoadingBlocker::Show("a", "A", 0);
    AppLoadingBlocker::Show("b", "B", 0);
    AppLoadingBlocker::Hide("a");
    // Three calls without an overlay give one warning in total. The failed search must not be
    // remembered as final, since the overlay added next is found by the following Show.
    EXPECT_EQ(log->CountContaining("[AppLoadingBlocker] No scene instance found."), 1u);
    auto* blocker = engine::GameObject::Create("Overlay")->AddComponent<AppLoadingBlocker>();
    AppLoadingBlocker::Show("c", "C", 0);
    EXPECT_TRUE(blocker->IsVisible());
    // This test has no fixture, so it has to pair its own Boot with a Shutdown.
    Engine::Shutdown();
}

}  // namespace
}  // namespace virel::session
