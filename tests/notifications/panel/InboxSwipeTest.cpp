// Swiping a read row of the phone's inbox panel, driven by a finger through the input module on
// a 1080-pixel-wide screen (dismiss threshold 108 pixels).
#include <gtest/gtest.h>

#include "notifications/panel/MobileNotificationSwipeDismissController.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/notifications/panel/PanelTestSupport.h"

namespace virel::notifications::testing {
namespace {

using Swipe = MobileNotificationSwipeDismissController;

class InboxSwipeTest : public PanelTest {
protected:
    // Seven unread items (the inbox keeps at most seven once one is read); the newest is then
    // read, so it keeps the top row and can be swiped, and the list is longer than its view.
    Overlay* OpenWithReadTopRow(const std::string& prefix = "item") {
        // Stored first, because TopRow() and Controller() find the row again by this id.
        top = prefix + "6";
        PhoneCanvas();
        // Post's last number is an age, and it falls from 600 to 540 as i grows, so item 6 is the
        // newest and takes the top row.
        for (int i = 0; i < 7; ++i) Publish(Post(prefix + std::to_string(i), "Item", "Body", 600 - i * 10.0));
        panel = Open();
        Read(top);
        // Reading the item after opening makes the list render again, and only then does the row
        // carry the swipe controller.
        Frames(2);
        return panel;
    }
    ui::RectTransform* TopRow() const { return Row(*panel, top); }
    // Null when the row is gone or carries no controller, so a test must check it before use.
    Swipe* Controller() const { return TopRow() ? TopRow()->gameObject().GetComponent<Swipe>() : nullptr; }
    engine::Vector2 RowPoint() const { return ScreenCenter(*TopRow()) + engine::Vector2{-200, 0}; }

    // Returns once the finger's events have been played, with one second to spare as a limit. The
    // slide-out or snap-back may still be running, so callers wait more frames before checking the
    // result.
    void SwipeBy(engine::Vector2 delta, double seconds) {
        const engine::Vector2 from = RowPoint();
        input::InputInjection::Swipe(from, from + delta, seconds);
        engine::Engine::RunUntil([] { return !input::InputInjection::Pending(); }, seconds + 1);
    }
    Overlay* panel = nullptr;
    std::string top;
};

TEST_F(InboxSwipeTest, OnlyReadPhoneRowsCarryTheSwipeAndTheThresholdFollowsTheScreen) {
    OpenWithReadTopRow();
    EXPECT_NE(Controller(), nullptr);
    EXPECT_EQ(Row(*panel, "item5")->gameObject().GetComponent<Swipe>(), nullptr) << "unread";
    EXPECT_FLOAT_EQ(Swipe::DismissThresholdPixels(), 108);
    // In proportion to the width the threshold would be 108 * 480 / 1080 = 48, but it does not
    // drop below 64 here.
    engine::Screen::SetSize(480, 800);
    EXPECT_FLOAT_EQ(Swipe::DismissThresholdPixels(), 64);
}

TEST_F(InboxSwipeTest, LongOrFastSwipesDismissAndOthersSnapBack) {
    struct Case {
        float pixels;
        double seconds;
        bool dismissed;
    };
    int run = 0;
    // The first two stay under the 108-pixel threshold, so speed decides: 70 px in 0.05 s is 1400
    // px/s and dismisses, 70 px in 0.2 s is 350 px/s and does not. The third moves at only about
    // 183 px/s but covers 110 px, and shows that swiping left counts too.
    for (const Case& c : {Case{70, 0.05, true}, Case{70, 0.2, false}, Case{-110, 0.6, true}}) {
        SCOPED_TRACE(::testing::Message() << c.pixels << " px in " << c.seconds << " s");
        // Each run has its own ids, so a dismissal from an earlier run cannot decide this one.
        OpenWithReadTopRow("run" + std::to_string(++run) + "_");
        SwipeBy({c.pixels, 0}, c.seconds);
        Frames(20);  // the slide-out or snap-back, then the re-render
        EXPECT_EQ(inbox_->IsDismissed(top), c.dismissed);
        if (c.dismissed) {
            EXPECT_EQ(TopRow(), nullptr);
        } else {
            ASSERT_NE(Controller(), nullptr);
            EXPECT_FLOAT_EQ(Controller()->offset(), 0);
            EXPECT_FLOAT_EQ(TopRow()->gameObject().GetComponent<ui::CanvasGroup>()->alpha, 1);
            EXPECT_FALSE(panel->detailItem().has_value()) << "a swipe is no tap";
        }
        panel->Close();
        Frames(1);
        // The run's items are cleared before the next run publishes its own seven, since the inbox
        // keeps only a limited number.
        for (int i = 0; i < 7; ++i) inbox_->ClearLocalEvent("run" + std::to_string(run) + "_" + std::to_string(i));
    }
}

TEST_F(InboxSwipeTest, ASteepDragScrollsTheList) {
    OpenWithReadTopRow();
    const float contentY = panel->listContent()->anchoredPosition.y;
    engine::Vector2 finger;
    finger = RowPoint();
    input::InputInjection::TouchDown(0, finger);
    Frames(1);
    for (int step = 1; step <= 5; ++step) {
        // Each move is measured from the starting point and not from the last position. A frame
        // after each one lets the input module see the drag grow step by step.
        input::InputInjection::TouchMove(0, finger + engine::Vector2{20.0f * step, 12.0f * step});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(Controller()->offset(), 0) << "|dy| = 0.6 |dx| is a scroll";
    // The zero offset alone could also mean that the drag was lost; the moved content shows that
    // the list received it.
    EXPECT_GT(panel->listContent()->anchoredPosition.y, contentY + 10);
    input::InputInjection::TouchUp(0, finger + engine::Vector2{100, 60});
    Frames(30);
    EXPECT_FALSE(inbox_->IsDismissed(top));
}

TEST_F(InboxSwipeTest, AFlatDragSwipesTheRow) {
    OpenWithReadTopRow();
    const engine::Vector2 finger = RowPoint();
    input::InputInjection::TouchDown(0, finger);
    Frames(1);
    for (int step = 1; step <= 5; ++step) {
        // The drag ends at 50 px across and 20 px up, flat enough to swipe but well under the
        // 108-pixel threshold.
        input::InputInjection::TouchMove(0, finger + engine::Vector2{10.0f * step, 4.0f * step});
        Frames(1);

    }
    // Read while the finger is still down, because releasing it lets the row slide back to zero.
    EXPECT_GT(Controller()->offset(), 0) << "|dy| = 0.4 |dx| swipes";
    input::InputInjection::TouchUp(0, finger + engine::Vector2{50, 20});
    Frames(20);
    EXPECT_FALSE(inbox_->IsDismissed(top));
}

TEST_F(InboxSwipeTest, ASmallDragIsATapAndATapRightAfterASwipeIsIgnored) {
    OpenWithReadTopRow();
    // The distance is the square root of 36 + 25, about 7.8 px, so it stays just inside the
    // 8-pixel limit.
    SwipeBy({6, 5}, 0.1);
    Frames(2);
    ASSERT_TRUE(panel->detailItem().has_value()) << "within 8 px the row's tap opens the details";
    EXPECT_EQ(panel->detailItem()->Id, top);
    panel->HideDetails();
    Frames(2);

    SwipeBy({70, 0}, 0.2);  // recognised, then snaps back
    // The tap comes straight after the release. Without the short block, the end of a swipe could
    // open the details of the row.
    Tap(RowPoint());
    EXPECT_FALSE(panel->detailItem().has_value()) << "within 0.25 s of the swipe";
    Frames(20);
    // The same tap works once the block has run out, so the row itself still takes taps.
    Tap(RowPoint());
    EXPECT_TRUE(panel->detailItem().has_value());
}

TEST_F(InboxSwipeTest, AFarDragHoldsTheRowAtMostOfItsWidthAndFaded) {
    OpenWithReadTopRow();
    const float width = Controller()->RowWidth();
    engine::Vector2 finger;
    EXPECT_FLOAT_EQ(width, Overlay::MobileSheetContentWidth);
    finger = RowPoint();
    input::InputInjection::TouchDown(0, finger);
    Frames(1);
    for (int step = 1; step <= 6; ++step) {
        // The finger travels 900 px in the end, further than the row is allowed to follow.
        input::InputInjection::TouchMove(0, finger + engine::Vector2{150.0f * step, 0});
        Frames(1);
    }
    // The offset stops at 0.86 of the width and the row's alpha at 0.32, so a piece of the row
    // stays visible however far the finger goes.
    EXPECT_NEAR(Controller()->offset(), 0.86f * width, 1e-3);
    EXPECT_NEAR(TopRow()->gameObject().GetComponent<ui::CanvasGroup>()->alpha, 0.32f, 1e-4);
    // The row is drawn there, not put back by the list's layout.
    ui::Canvas::ForceUpdateCanvases();
    // At rest the row's anchored position is half its width, so the held offset is added to that.
    EXPECT_NEAR(TopRow()->anchoredPosition.x, width / 2 + 0.86f * width, 1e-3);
    input::InputInjection::TouchUp(0, finger + engine::Vector2{900, 0});
    Frames(20);
    // The cap limits only how far the row is drawn from its place; letting go out here still
    // dismisses it.
    EXPECT_TRUE(inbox_->IsDismissed(top));
}

}  // namespace
}  // namespace virel::notifications::testing
