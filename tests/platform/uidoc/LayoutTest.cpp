// The flex layout pass: sizes, growth, wrapping, alignment, absolute and relative offsets, caps,
// text measuring, scroll views and the after-layout scheduler.
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/ui/text/TextEngine.h"
#include "tests/platform/uidoc/UiDocTest.h"

namespace virel::uidoc::testing {
namespace {

using engine::Engine;

// Builds small element trees under a root that fills a 400 x 800 panel, runs the layout pass and
// compares the resulting boxes with values worked out by hand. A pass runs either directly through
// UpdateLayout or in the render phase of Engine::Step; the scheduler, text shaping and change
// detection tests use whole frames because they depend on that phase. Expected boxes are relative
// to the parent element, while worldBound gives the place in the panel with transforms applied.
// Style changes show up in the boxes only after the next pass.
class LayoutTest : public UiDocTest {
protected:
    void SetUp() override {
        UiDocTest::SetUp();
        // Lets the root take the panel's full height instead of shrinking to its children.
        root->style.flexGrow = 1;
    }
};

TEST_F(LayoutTest, SizesAreNaNUntilTheFirstPassThenTheRootFillsThePanel) {
    auto box = Add(root, "box", Size(100, 50));
    // NaN marks a size that has never been laid out, which 0 could not, since 0 is a valid result
    // for a hidden element.
    EXPECT_TRUE(std::isnan(box->resolvedStyle().width));
    EXPECT_TRUE(std::isnan(box->resolvedStyle().height));
    Engine::Step();  // the render phase lays documents out
    EXPECT_LAYOUT(*root, 0, 0, 400, 800);
    EXPECT_LAYOUT(*box, 0, 0, 100, 50);
    EXPECT_FLOAT_EQ(box->resolvedStyle().width, 100);
}

TEST_F(LayoutTest, AColumnStacksChildrenWithMarginsPaddingAndBordersAndGrowsTheFlexibleOne) {
    root->style.SetPadding(10);
    root->style.SetBorderWidth(2);
    StyleValues header;
    header.height = Length::Px(50);
    header.marginBottom = 4;
    auto h = Add(root, "header", header);
    StyleValues grow;
    grow.flexGrow = 1;
    grow.marginLeft = 6;
    auto body = Add(root, "body", grow);
    StyleValues footer;
    footer.height = Length::Px(30);
    // The percentage is taken of the parent's content width, after padding and border: half of 376
    // is 188, not half of 400.
    footer.width = Length::Percent(50);
    auto f = Add(root, "footer", footer);
    document->UpdateLayout();
    // Content box: x 12..388, y 12..788 (776 tall).
    EXPECT_LAYOUT(*h, 12, 12, 376, 50);
    // The left margin moves the body to x 12 + 6 and takes 6 from its stretched width. The header
    // uses 50 + 4 = 54 of the height and the footer 30, and the body grows into the remaining 692.
    EXPECT_LAYOUT(*body, 18, 66, 370, 776 - 54 - 30);
    EXPECT_LAYOUT(*f, 12, 788 - 30, 188, 30);
}

TEST_F(LayoutTest, GrowthIsSharedByFlexGrowAndJustifyPlacesWhatIsLeft) {
    auto row = Add(root, "row", Size(400, 100));
    row->style.flexDirection = FlexDirection::Row;
    StyleValues one = Size(50, 20), two = Size(50, 20);
    one.flexGrow = 1;
    two.flexGrow = 3;
    auto a = Add(row.get(), "a", one);
    auto b = Add(row.get(), "b", two);
    document->UpdateLayout();
    // 300 of free space: 75 and 225.
    EXPECT_LAYOUT(*a, 0, 0, 125, 20);
    EXPECT_LAYOUT(*b, 125, 0, 275, 20);

    struct Case {
        Justify justify;
        Align align;
        float x, y;
    } cases[] = {{Justify::FlexStart, Align::FlexStart, 0, 0},
                 {Justify::Center, Align::Center, 150, 40},
                 {Justify::FlexEnd, Align::FlexEnd, 300, 80}};
    // A growing child would use up the free space and leave justifyContent nothing to place. With
    // growth off, 300 is free along the row and 80 across it, hence the centre at (150, 40) and
    // the end at (300, 80).
    a->style.flexGrow = 0, b->style.flexGrow = 0;
    for (const Case& c : cases) {
        row->style.justifyContent = c.justify;
        row->style.alignItems = c.align;
        document->UpdateLayout();
        SCOPED_TRACE(static_cast<int>(c.justify));
        EXPECT_LAYOUT(*a, c.x, c.y, 50, 20);
        EXPECT_LAYOUT(*b, c.x + 50, c.y, 50, 20);
    }
}

TEST_F(LayoutTest, AnOverflowComesOffTheChildrenThatShrinkAndShrunkTextWrapsTaller) {
    auto row = Add(root, "row", Size(300, 100));
    row->style.flexDirection = FlexDirection::Row;
    row->style.alignItems = Align::FlexStart;
    auto a = Add(row.get(), "a", Size(150, 20));
    auto b = Add(row.get(), "b", Size(150, 20));
    auto fixed = Add(row.get(), "fixed", Size(100, 20));
    // The children need 400 in a row of 300. With this one excluded, a and b share the overflow of
    // 100 equally, since they are equally wide, and go from 150 to 100 each. Neither sets
    // flexShrink, so shrinking is the default.
    fixed->style.flexShrink = 0;
    document->UpdateLayout();
    EXPECT_LAYOUT(*a, 0, 0, 100, 20);
    EXPECT_LAYOUT(*b, 100, 0, 100, 20);
    EXPECT_LAYOUT(*fixed, 200, 0, 100, 20);

    // A header: the text block gives up width to the chip beside it and wraps.
    row->Clear();
    // Clears the fixed height of 100 so that the row takes its height from the text, which the
    // last check of this test relies on.
    row->style.height.reset();
    auto text = Add<Label>(row.get(), "subtitle");
    text->text = "Turn the cards, smell each scent and find the pairs.";
    text->style.fontSize = 14;
    auto chip = Add(row.get(), "chip", Size(120, 24));
    chip->style.flexShrink = 0;
    document->UpdateLayout();
    // The chip keeps its 120 of the 300, which leaves 180 for the text. Its height has to be
    // measured again at that width, after the shrinking, or the row would be one line high.
    EXPECT_FLOAT_EQ(text->layout().width, 180);
    EXPECT_FLOAT_EQ(chip->layout().x, 180);
    EXPECT_GT(text->layout().height, 30);  // two lines or more
    EXPECT_FLOAT_EQ(row->layout().height, text->layout().height);
}

TEST_F(LayoutTest, StretchFillsTheCrossAxisUnlessASizeIsSet) {
    auto row = Add(root, "row", Size(300, 120));
    row->style.flexDirection = FlexDirection::Row;
    StyleValues w;
    w.width = Length::Px(40);
    auto stretched = Add(row.get(), "stretched", w);
    auto sized = Add(row.get(), "sized", Size(40, 30));
    StyleValues marg = w;
    marg.marginTop = 10;
    marg.marginBottom = 5;
    auto margined = Add(row.get(), "margined", marg);
    document->UpdateLayout();
    EXPECT_LAYOUT(*stretched, 0, 0, 40, 120);
    EXPECT_LAYOUT(*sized, 40, 0, 40, 30);
    // Margins come off the stretched height: 120 - 10 - 5 = 105, starting at y 10.
    EXPECT_LAYOUT(*margined, 80, 10, 40, 105);
}

// The card grid: a wrapping row centred on both axes, cards sized in percentages with margins.
TEST_F(LayoutTest, AWrappingGridBreaksIntoCentredRowsOfPercentageCards) {
    auto grid = Add(root, "card-grid", Size(1000, 600));
    // The grid is 1000 wide, more than the 400 of the unscaled panel. At 0.4 the panel measures
    // 400 / 0.4 by 800 / 0.4 units.
    document->scale = 0.4f;  // a 1000 x 2000 panel
    grid->style.flexDirection = FlexDirection::Row;
    grid->style.flexWrap = Wrap::Wrap;
    grid->style.justifyContent = Justify::Center;
    grid->style.alignContent = Align::Center;
    std::vector<std::shared_ptr<Element>> cards;
    const int count = 10;
    // Rounds up to whole rows of four: (10 + 3) / 4 = 3.
    const int rows = (count + 3) / 4;
    for (int i = 0; i < count; ++i) {
        StyleValues s;
        // 24% of 1000 is 240, or 246 with both margins. Four cards take 984 and fit in a line; a
        // fifth would need 1230 and goes to the next one. Without the 1% taken off, four cards
        // would be 1024 wide and the grid would break after three.
        s.width = Length::Percent(100.0f / 4 - 1);
        s.height = Length::Percent(100.0f / rows - 2);
        s.SetMargin(3);
        cards.push_back(Add(grid.get(), "", s));
    }
    document->UpdateLayout();
    const float w = 240, h = 600 * (100.0f / 3 - 2) / 100;  // 188
    EXPECT_NEAR(h / 600 * 100, 31.333f, 1e-3);
    // Lines of 4, 4 and 2 cards; each line's free space split on both sides.
    const float lineHeight = h + 6;
    // A line is 188 + 6 = 194 high, so three lines take 582 and the 18 left over is split into 9
    // above and 9 below.
    const float top = (600 - 3 * lineHeight) / 2;
    // The free width is 1000 - 984 = 16, so a full line starts at 8 and its first card, after the
    // margin, at 11.
    EXPECT_LAYOUT(*cards[0], (1000 - 4 * 246) / 2.0f + 3, top + 3, w, h);
    EXPECT_LAYOUT(*cards[3], (1000 - 4 * 246) / 2.0f + 3 * 246 + 3, top + 3, w, h);
    EXPECT_LAYOUT(*cards[4], (1000 - 4 * 246) / 2.0f + 3, top + lineHeight + 3, w, h);
    // The last line is centred by itself: two cards take 492, so it starts at 254 and does not
    // line up with the columns above.
    EXPECT_LAYOUT(*cards[8], (1000 - 2 * 246) / 2.0f + 3, top + 2 * lineHeight + 3, w, h);
    EXPECT_LAYOUT(*cards[9], (1000 - 2 * 246) / 2.0f + 246 + 3, top + 2 * lineHeight + 3, w, h);
}

TEST_F(LayoutTest, AbsoluteChildrenArePlacedByOffsetsInThePaddingBoxAndCappedByMaxHeight) {
    // The padding is here to show that offsets ignore it: they count from the padding box, while
    // children in the flow start 20 further in.
    root->style.SetPadding(20);
    // The log panel in the lower right corner: right 8, bottom 8, 260 wide, at most 200 high.
    StyleValues panel;
    panel.position = Position::Absolute;
    panel.right = Length::Px(8);
    panel.bottom = Length::Px(8);
    panel.width = Length::Px(260);
    panel.maxHeight = Length::Px(200);
    auto p = Add(root, "debug-overlay", panel);
    // Five rows of 60 would make the panel 300 high, so the cap of 200 applies. The bottom offset
    // is then measured with the capped height, which puts the top at 800 - 8 - 200 = 592.
    for (int i = 0; i < 5; ++i) Add(p.get(), "row", Size(100, 60));
    StyleValues fill;
    fill.position = Position::Absolute;
    // With no width or height set, opposite offsets give the size: 400 - 40 - 40 = 320 wide and
    // 800 - 400 = 400 high.
    fill.left = Length::Percent(10);
    fill.right = Length::Percent(10);
    fill.top = Length::Px(0);
    fill.bottom = Length::Percent(50);
    auto safe = Add(root, "safe-area", fill);
    StyleValues corner = Size(30, 30);
    corner.position = Position::Absolute;
    auto c = Add(root, "corner", corner);
    StyleValues flow = Size(50, 50);
    auto inFlow = Add(root, "flow", flow);
    document->UpdateLayout();
    EXPECT_LAYOUT(*p, 400 - 8 - 260, 800 - 8 - 200, 260, 200);
    EXPECT_LAYOUT(*safe, 40, 0, 320, 400);
    // No offsets: where the content starts; absolute children take no room from the flow.
    EXPECT_LAYOUT(*c, 20, 20, 30, 30);
    EXPECT_LAYOUT(*inFlow, 20, 20, 50, 50);
}

TEST_F(LayoutTest, RelativeOffsetsMoveAnElementAndHiddenOnesTakeNoRoom) {
    auto a = Add(root, "a", Size(50, 50));
    auto hidden = Add(root, "hidden", Size(50, 50));
    auto b = Add(root, "b", Size(50, 50));
    auto inside = Add(hidden.get(), "inside", Size(10, 10));
    // The first pass gives the soon hidden elements real sizes, so the zeros checked later show
    // that hiding resets the boxes of the whole subtree.
    document->UpdateLayout();
    hidden->style.display = Display::None;
    b->style.left = Length::Px(5);
    b->style.top = Length::Percent(10);  // of the root's 800
    document->UpdateLayout();
    // With the hidden box out of the flow, b follows a at y 50, and the offsets of 5 and 80 are
    // added on top of that place.
    EXPECT_LAYOUT(*b, 5, 50 + 80, 50, 50);
    EXPECT_LAYOUT(*hidden, 0, 0, 0, 0);
    EXPECT_LAYOUT(*inside, 0, 0, 0, 0);
    hidden->style.display = Display::Flex;
    document->UpdateLayout();
    EXPECT_LAYOUT(*hidden, 0, 50, 50, 50);
    // The box shown again takes its 50 back, so b's place in the flow is 100 while its offset
    // stays 80.
    EXPECT_LAYOUT(*b, 5, 100 + 80, 50, 50);
}

TEST_F(LayoutTest, AContainerWithoutSizesTakesItsChildrenAndTextItsMeasuredSize) {
    root->style.alignItems = Align::FlexStart;
    StyleValues start;
    // Both levels need FlexStart. On the root it stops the column from stretching to the panel's
    // width, and on the column it stops the label from stretching to the widest child, so
    // text.width is the measured width.
    start.alignItems = Align::FlexStart;
    auto column = Add(root, "column", start);
    column->style.SetPadding(5);
    Add(column.get(), "a", Size(80, 20));
    Add(column.get(), "b", Size(120, 30));
    auto label = Add<Label>(column.get(), "label");
    label->text = "Breathe in the scent";
    label->style.fontSize = 20;
    document->UpdateLayout();
    const Rect text = label->layout();
    EXPECT_GT(text.width, 100);
    EXPECT_GT(text.height, 15);
    // The width is that of the widest child and the height the sum of the children, 20 + 30 +
    // text, each plus 5 of padding on both sides.
    EXPECT_LAYOUT(*column, 0, 0, std::max(120.0f, text.width) + 10, 50 + text.height + 10);

    // Narrowed, the text wraps onto more lines and grows taller.
    label->style.width = Length::Px(60);
    document->UpdateLayout();
    EXPECT_FLOAT_EQ(label->layout().width, 60);
    EXPECT_GT(label->layout().height, text.height * 1.5f);
}

TEST_F(LayoutTest, ScaleAndRotationTurnAboutTheCentreWithoutChangingTheLayout) {
    auto box = Add(root, "box", Size(100, 50));
    box->style.left = Length::Px(100);
    box->style.top = Length::Px(100);
    box->style.scale = Vector2(0.5f, 0.5f);
    document->UpdateLayout();
    EXPECT_LAYOUT(*box, 100, 100, 100, 50);
    // The box is centred on (150, 125). Halved to 50 x 25 about that point, it starts at (125,
    // 112.5).
    const Rect bound = box->worldBound();
    EXPECT_NEAR(bound.x, 125, 1e-3);
    EXPECT_NEAR(bound.y, 112.5f, 1e-3);
    EXPECT_NEAR(bound.width, 50, 1e-3);
    box->style.scale = Vector2(1, 1);
    // A quarter turn swaps the sides to 50 x 100 about the same centre, so the bound starts at
    // (150 - 25, 125 - 50).
    box->style.rotate = 90;
    document->UpdateLayout();
    const Rect turned = box->worldBound();
    EXPECT_NEAR(turned.x, 125, 1e-3);
    EXPECT_NEAR(turned.y, 75, 1e-3);
    EXPECT_NEAR(turned.width, 50, 1e-3);
    EXPECT_NEAR(turned.height, 100, 1e-3);
}

TEST_F(LayoutTest, AScrollViewClampsItsScrollerToTheOverflowAndTheLargestFloatMeansTheEnd) {
    auto view = std::make_shared<ScrollView>("list");
    view->style.maxHeight = Length::Px(160);
    root->Add(view);
    for (int i = 0; i < 10; ++i) Add(view.get(), "row" + std::to_string(i), Size(100, 30));
    // Counts the rows in the content container, not the view's own inner parts.
    EXPECT_EQ(view->childCount(), 10);
    EXPECT_EQ(view->contentContainer()->parent(), view->contentViewport());
    document->UpdateLayout();
    EXPECT_LAYOUT(*view, 0, 0, 400, 160);
    EXPECT_FLOAT_EQ(view->contentContainer()->layout().height, 300);
    Scroller& scroller = view->verticalScroller();
    // The overflow is what the content has beyond the viewport: 10 * 30 - 160 = 140.
    EXPECT_FLOAT_EQ(scroller.highValue(), 140);
    // The value is clamped at once against the range of the last pass, but the content moves only
    // in the next pass.
    scroller.SetValue(FLT_MAX);
    EXPECT_FLOAT_EQ(scroller.value(), 140);
    document->UpdateLayout();
    EXPECT_FLOAT_EQ(view->contentContainer()->layout().y, -140);
    EXPECT_NEAR(view->ElementAt(9)->worldBound().y, 270 - 140, 1e-3);

    // Fewer rows: the value follows the smaller overflow.
    for (int i = 0; i < 6; ++i) view->RemoveAt(0);
    // Four rows of 30 need 120, below the cap of 160. The overflow is gone, so the pass pulls the
    // value back from 140 to 0 and the view shrinks to its content.
    document->UpdateLayout();
    EXPECT_FLOAT_EQ(scroller.highValue(), 0);
    EXPECT_FLOAT_EQ(scroller.value(), 0);
    EXPECT_FLOAT_EQ(view->layout().height, 120);
}

TEST_F(LayoutTest, ScheduledActionsRunAfterTheNextPassInOrderAndWaitForADocument) {
    auto box = Add(root, "box", Size(70, 20));
    std::vector<std::string> ran;
    // The width is read when the action runs, not when it is scheduled: it would be NaN now and is
    // 70 after the pass. std::to_string prints six decimals, hence "70.000000" below.
    box->ScheduleAfterLayout([&] { ran.push_back("first " + std::to_string(box->resolvedStyle().width)); });
    box->ScheduleAfterLayout([&] { ran.push_back("second"); });
    auto loose = std::make_shared<Element>("loose");
    // Without a document there is no pass to wait for, so the action stays with the element until
    // it is added to the tree and that document is laid out.
    loose->ScheduleAfterLayout([&] { ran.push_back("loose"); });
    EXPECT_TRUE(ran.empty());
    Engine::Step();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], "first 70.000000");
    EXPECT_EQ(ran[1], "second");
    Engine::Step();
    EXPECT_EQ(ran.size(), 2u);  // once
    root->Add(loose);
    Engine::Step();
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[2], "loose");
}

// The log list: each new row scrolls the list to its end once it has been laid out.
TEST_F(LayoutTest, AScrollScheduledAfterLayoutReachesTheEndOfNewContent) {
    auto view = std::make_shared<ScrollView>("list");
    view->style.height = Length::Px(100);
    root->Add(view);
    for (int i = 0; i < 8; ++i) {
        Add(view.get(), "row", Size(50, 20));
        // A direct call would clamp to the overflow from before the new row and stop one row
        // short. An action runs once, so it is scheduled again for each row. The raw pointer holds
        // because the test owns the view until the end.
        view->ScheduleAfterLayout([v = view.get()] { v->verticalScroller().SetValue(FLT_MAX); });
        Engine::Step();
        // Five rows of 20 fill the viewport, so the value stays 0 up to i = 4, then goes to 20, 40
        // and 60.
        EXPECT_FLOAT_EQ(view->verticalScroller().value(), std::max(0, (i + 1) * 20 - 100)) << i;
    }
}

// The texts here are shown by no other test, so what the process shaped before does not count.
TEST_F(LayoutTest, TextIsShapedOnlyWhenWhatItShowsChanges) {
    auto label = Add<Label>(root, "label");
    label->text = "Shaped once, then idle";
    Engine::Step();
    // The count covers the whole process, so the checks compare it with an earlier reading and not
    // with a fixed number.
    const size_t shaped = ui::TextLayoutsBuilt();
    Engine::RunFrames(5);
    label->style.backgroundColor = Color::red;  // a pass that measures the same text again
    Engine::Step();
    EXPECT_EQ(ui::TextLayoutsBuilt(), shaped);

    label->text = "Shaped again, once changed";
    Engine::Step();
    const size_t reshaped = ui::TextLayoutsBuilt();
    EXPECT_GT(reshaped, shaped);
    // Another element showing the same text in the same style and width takes the shaped one.
    auto twin = Add<Label>(root, "twin");
    // Both labels are stretched to the root's width, so the twin asks for the same text at the
    // same width.
    twin->text = label->text;
    Engine::RunFrames(3);
    EXPECT_EQ(ui::TextLayoutsBuilt(), reshaped);
    EXPECT_FLOAT_EQ(twin->layout().height, label->layout().height);
}

// A document keeps its last layout while nothing the pass reads changes: each input, changed
// between frames, is laid out on the next one.
TEST_F(LayoutTest, EachChangeThePassReadsIsLaidOutOnTheNextFrame) {
    // One rule matches by class and one by name, so the class and name cases below change the
    // layout only if the selectors are matched again.
    document->AddStyleSheet(StyleSheet::FromJson(nlohmann::json::parse(R"({"rules": [
        {"selector": ".moved", "style": {"marginLeft": 30}},
        {"selector": "#lowered", "style": {"marginTop": 15}}]})"), "test"));
    // Keeps the label as wide as its text; stretched to the root, its width would not show a
    // change of text.
    root->style.alignItems = Align::FlexStart;
    auto box = Add(root, "box", Size(100, 20));
    auto label = Add<Label>(root, "label");
    label->text = "Short";
    auto view = std::make_shared<ScrollView>("list");
    view->style.height = Length::Px(50);
    root->Add(view);
    for (int i = 0; i < 5; ++i) Add(view.get(), "row", Size(50, 20));
    Engine::Step();
    const float shortText = label->layout().width;

    // The cases share one tree and build on each other, so their order matters. The scroll case
    // needs the removed row: four rows of 20 in a view of 50 overflow by 30, which leaves room for
    // the value of 20.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    } cases[] = {
        {"inline style", [&] { box->style.width = Length::Px(150); }, [&] { EXPECT_FLOAT_EQ(box->layout().width, 150); }},
        {"class", [&] { box->AddToClassList("moved"); }, [&] { EXPECT_FLOAT_EQ(box->layout().x, 30); }},
        {"name", [&] { box->name = "lowered"; }, [&] { EXPECT_FLOAT_EQ(box->layout().y, 15); }},
        {"text", [&] { label->text = "A much longer text than before"; },
         [&] { EXPECT_GT(label->layout().width, shortText * 2); }},
        {"child added", [&] { Add(box.get(), "inner", Size(10, 10)); },
         [&] { EXPECT_LAYOUT(*box->ElementAt(0), 0, 0, 10, 10); }},
        {"child removed", [&] { view->RemoveAt(0); },
         [&] { EXPECT_FLOAT_EQ(view->contentContainer()->layout().height, 80); }},
        {"scroll", [&] { view->verticalScroller().SetValue(20); },
         [&] { EXPECT_FLOAT_EQ(view->contentContainer()->layout().y, -20); }},
        {"panel size", [&] { engine::Screen::SetSize(320, 800); }, [&] { EXPECT_LAYOUT(*root, 0, 0, 320, 800); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Engine::Step();
        c.check();
        // Two frames without a change: the kept layout must still give the same boxes.
        Engine::RunFrames(2);
        c.check();
    }
}

}  // namespace
}  // namespace virel::uidoc::testing
