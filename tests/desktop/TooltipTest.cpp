// The hover tooltip: where it goes near the canvas edges, and how icons share it.
#include <gtest/gtest.h>

#include "desktop/window/IconInfoTooltipHover.h"
#include "platform/engine/Engine.h"
#include "platform/ui/rect/Canvas.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop {
namespace {

using engine::Vector2;

// Checks where PlaceTooltip puts the box, then drives icons through Show and OnPointerExit to
// check the one tooltip they share. The placement test is plain arithmetic and needs no scene. The
// TooltipTest cases build icons under a 1440x900 overlay canvas and read the result through the
// static accessors of IconInfoTooltipHover. Because that state is shared between icons, the order
// of the Show and exit calls decides what a check sees.
TEST(TooltipPlacementTest, FlipsAtTheRightAndBottomEdgesAndShiftsInsideTheMargins) {
    struct Case {
        const char* what;
        Vector2 pointer, size;
        // The position is where the pivot point of the box lands, so pivot (0, 1) hangs the box to
        // the right of it and below. With the pointer at x 450 the box would reach 450 + 16 + 200
        // = 666, past the limit of 490, so the pivot turns to 1 and the offset changes sign: 450 -
        // 16 = 434.
        Vector2 pivot, position;
    };
    // Canvas from (-500, -300) to (500, 300), margins 10, offset (16, -16).
    const Case cases[] = {
        {"room everywhere", {0, 0}, {200, 40}, {0, 1}, {16, -16}},
        {"50 from the right edge", {450, 0}, {200, 40}, {1, 1}, {434, -16}},
        {"near the bottom", {0, -280}, {200, 40}, {0, 0}, {16, -264}},
        {"bottom-right corner", {450, -280}, {200, 40}, {1, 0}, {434, -264}},
        // Wider than the space: shifted once, to the left margin.
        {"too wide", {0, 0}, {1200, 40}, {1, 1}, {-490 + 1200, -16}},
    };
    for (const Case& c : cases) {
        TooltipPlacementInput in;
        in.pointer = c.pointer;
        in.size = c.size;
        in.canvas = {-500, -300, 1000, 600};
        const TooltipPlacement out = PlaceTooltip(in);
        EXPECT_EQ(out.pivot.x, c.pivot.x) << c.what;
        EXPECT_EQ(out.pivot.y, c.pivot.y) << c.what;
        EXPECT_FLOAT_EQ(out.position.x, c.position.x) << c.what;
        EXPECT_FLOAT_EQ(out.position.y, c.position.y) << c.what;
    }
    TooltipPlacementInput off;
    off.pointer = {450, -280};
    off.size = {200, 40};
    off.canvas = {-500, -300, 1000, 600};
    // With keepOnScreen off the same corner pointer flips nothing: x is 450 + 16 = 466 and the box
    // runs over the edge.
    off.keepOnScreen = false;
    const TooltipPlacement out = PlaceTooltip(off);
    EXPECT_EQ(out.pivot, (Vector2{0, 1}));
    EXPECT_FLOAT_EQ(out.position.x, 466);
}

class TooltipTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = ui::Canvas::CreateOverlay("Canvas", 0, {1440, 900}, 0.5f, false);
    }
    IconInfoTooltipHover* Icon(const char* name, std::string text) {
        auto* go = engine::GameObject::Create(name, &canvas->transform());
        go->AddComponent<ui::RectTransform>();
        auto* icon = go->AddComponent<IconInfoTooltipHover>();
        icon->tooltipText = std::move(text);
        return icon;
    }
    static void Exit(IconInfoTooltipHover* icon) {
        ui::PointerEventData data;
        icon->OnPointerExit(data);
    }
    static bool Shown() {
        // The root is tested first because it is null until a tooltip has been built.
        return IconInfoTooltipHover::SharedTooltipRoot() &&
               IconInfoTooltipHover::SharedTooltipRoot()->gameObject().activeSelf();
    }
    ui::Canvas* canvas = nullptr;
};

TEST_F(TooltipTest, TheLastEnteredIconOwnsTheTooltipAndAnotherIconsExitLeavesIt) {
    IconInfoTooltipHover* a = Icon("A", "First");
    IconInfoTooltipHover* b = Icon("B", "   ");
    a->Show({100, 100});
    ASSERT_TRUE(Shown());
    EXPECT_EQ(IconInfoTooltipHover::SharedTooltipLabel()->text, "First");
    b->Show({200, 100});
    EXPECT_EQ(IconInfoTooltipHover::ActiveOwner(), b);
    EXPECT_EQ(IconInfoTooltipHover::SharedTooltipLabel()->text, "...");
    // The tooltip belongs to b by now, so the late exit of a must not hide it.
    Exit(a);
    EXPECT_TRUE(Shown());
    Exit(b);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(IconInfoTooltipHover::ActiveOwner(), nullptr);
}

TEST_F(TooltipTest, OneTooltipIsBuiltPerCanvasAndAnIconOutsideAnyCanvasShowsNone) {
    IconInfoTooltipHover* a = Icon("A", "First");
    // A maximum of 80 does not narrow the label that far: it comes out 120 wide.
    a->maxTooltipWidth = 80;
    a->Show({100, 100});
    ui::RectTransform* first = IconInfoTooltipHover::SharedTooltipRoot();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ui::RectTransform::Of(IconInfoTooltipHover::SharedTooltipLabel()->gameObject())->sizeDelta.x, 120);
    Icon("B", "Second")->Show({100, 100});
    EXPECT_EQ(IconInfoTooltipHover::SharedTooltipRoot(), first);

    // B owns the tooltip here. Its exit clears the owner first, so the checks after loose->Show
    // see only what that call did.
    Exit(IconInfoTooltipHover::ActiveOwner());
    auto* loose = engine::GameObject::Create("Loose")->AddComponent<IconInfoTooltipHover>();
    loose->Show({100, 100});
    EXPECT_EQ(IconInfoTooltipHover::ActiveOwner(), nullptr);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace virel::desktop
