// Layout groups and fitters against hand-computed placements.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

class LayoutTest : public UiTest {
protected:
    // A 300 x 200 panel centred on the canvas.
    RectTransform* Panel() {
        RectTransform* p = Node("panel");
        p->sizeDelta = {300, 200};
        return p;
    }
    // Each call adds another LayoutElement, even if the object has one. A value of -1 leaves that
    // size unset, so it is taken from elsewhere or counts as nothing.
    static LayoutElement* Sizes(RectTransform* r, float minW, float prefW, float flexW, float minH = -1,
                                float prefH = -1, float flexH = -1) {
        auto* e = r->gameObject().AddComponent<LayoutElement>();
        e->minWidthValue = minW;
        e->preferredWidthValue = prefW;
        e->flexibleWidthValue = flexW;
        e->minHeightValue = minH;
        e->preferredHeightValue = prefH;
        e->flexibleHeightValue = flexH;
        return e;
    }
    // x from the parent's left edge and y from its top, as a layout group sets them.
    static Vector2 TopLeftIn(RectTransform* child) {
        // Rects are in local space with y pointing up, so the distance from the top is yMax minus
        // the corner's y: a corner at 95 in a parent whose top is at 100 gives 5.
        const Rect pr = child->parentRect()->rect();
        Vector3 c[4];
        child->GetLocalCorners(c);
        // Corner 1 is the top left. It starts in the child's own space and must be converted
        // before it can be compared with the parent's rect.
        const Vector2 p = RectUtility::ConvertPoint(*child, *child->parentRect(), {c[1].x, c[1].y});
        return {p.x - pr.xMin(), pr.yMax() - p.y};
    }
};

TEST_F(LayoutTest, HorizontalGroupDistributesMinThenPreferredThenFlexible) {
    struct Case {
        const char* name;
        float width;
        bool forceExpand;
        float expected[3];
    } cases[] = {
        // Below the min total (10 + 20 + 30 + 2 x 5 spacing + 2 x 10 padding = 90): min sizes.
        {"at min", 90, false, {10, 20, 30}},
        // Halfway between min (90) and preferred (150 + 30 = 180): half of each child's range.
        {"between", 135, false, {20, 35, 50}},
        // Preferred (30, 50, 70 = 180 total) plus 120 surplus shared by flexible 1 and 3.
        {"surplus", 300, false, {60, 50, 160}},
        // Force expand makes every child at least flexible 1: surplus 120 over 1 + 1 + 3.
        {"force expand", 300, true, {54, 74, 142}},
    };
    // The numbers come from the three steps in turn. At 135 wide, (135 - 90) / (180 - 90) = 0.5,
    // so the first child gets 10 + 0.5 x 20 = 20. At 300, the shares are 120 / 4 = 30 per flexible
    // unit, giving 30 + 30 = 60 and 70 + 90 = 160. With force expand they are 120 / 5 = 24, giving
    // 54, 74 and 70 + 72 = 142.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* panel = Panel();
        panel->sizeDelta.x = c.width;
        auto* group = panel->gameObject().AddComponent<HorizontalLayoutGroup>();
        // The order is left, right, top, bottom: x starts at 10 and y at 5 in the checks below.
        group->padding = {10, 10, 5, 5};
        group->spacing = 5;
        group->childForceExpandWidth = c.forceExpand;
        // Without this the children would be stretched over the inner height of 190 instead of
        // keeping their preferred 40.
        group->childForceExpandHeight = false;
        RectTransform* kids[3] = {Node("a", panel), Node("b", panel), Node("c", panel)};
        Sizes(kids[0], 10, 30, 1, -1, 40);
        Sizes(kids[1], 20, 50, 0, -1, 40);
        Sizes(kids[2], 30, 70, 3, -1, 40);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
        // Walks along the row: left padding first, then each width plus the spacing of 5, so a
        // wrong width also shows up in the places after it.
        float x = 10;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(kids[i]->rect().width, c.expected[i], 1e-3) << i;
            EXPECT_NEAR(kids[i]->rect().height, 40, 1e-3) << i;
            EXPECT_NEAR(TopLeftIn(kids[i]).x, x, 1e-3) << i;
            EXPECT_NEAR(TopLeftIn(kids[i]).y, 5, 1e-3) << i;
            x += c.expected[i] + 5;
        }
        // Takes the children along, so the next case starts from a clean canvas.
        engine::DestroyImmediate(&panel->gameObject());
    }
}

TEST_F(LayoutTest, VerticalGroupAlignsWithoutFlexibleAndAcceptsNegativeSpacing) {
    RectTransform* panel = Panel();
    auto* group = panel->gameObject().AddComponent<VerticalLayoutGroup>();
    group->padding = {4, 6, 10, 0};
    // Negative spacing lets rows overlap: "b" starts 2 before "a" ends, and the total shrinks by
    // the same 2.
    group->spacing = -2;
    group->childAlignment = TextAnchor::LowerCenter;
    // Both expansions are off so that no child is flexible. Surplus is then left for the alignment
    // to place, where a flexible child would have taken it up.
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    RectTransform* a = Node("a", panel);
    RectTransform* b = Node("b", panel);
    Sizes(a, -1, 100, -1, -1, 30);
    Sizes(b, -1, 50, -1, -1, 20);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // Total preferred height 10 + 30 - 2 + 20 = 58; surplus 142 goes above (lower alignment).
    EXPECT_NEAR(TopLeftIn(a).y, 10 + 142, 1e-3);
    // "b" runs from 180 to 200, exactly the bottom of the panel, since the bottom padding is 0.
    EXPECT_NEAR(TopLeftIn(b).y, 10 + 142 + 30 - 2, 1e-3);
    // Widths are preferred; centred in the 290 inner width after 4 left padding.
    EXPECT_NEAR(a->rect().width, 100, 1e-3);
    EXPECT_NEAR(TopLeftIn(a).x, 4 + (290 - 100) / 2.0f, 1e-3);
    EXPECT_NEAR(TopLeftIn(b).x, 4 + (290 - 50) / 2.0f, 1e-3);
    // The group reports its children: preferred height 58, width max(100, 50) + 10.
    EXPECT_NEAR(LayoutUtility::GetPreferredHeight(*panel), 58, 1e-3);
    // Across its axis a group takes the widest child, not the sum, and adds the left and right
    // padding of 4 and 6.
    EXPECT_NEAR(LayoutUtility::GetPreferredWidth(*panel), 110, 1e-3);
}

TEST_F(LayoutTest, ChildrenNotControlledKeepTheirSizeAndIgnoredOrInactiveOnesAreSkipped) {
    RectTransform* panel = Panel();
    auto* group = panel->gameObject().AddComponent<VerticalLayoutGroup>();
    // With control off the group reads each child's size from its rect and sets just its position,
    // so sizeDelta below is what counts.
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->spacing = 10;
    RectTransform* a = Node("a", panel);
    a->sizeDelta = {40, 25};
    RectTransform* ignored = Node("ignored", panel);
    // An ignored child stays active and keeps its rect, but takes no row and no spacing.
    ignored->gameObject().AddComponent<LayoutElement>()->ignore = true;
    ignored->sizeDelta = {7, 7};
    RectTransform* hidden = Node("hidden", panel);
    hidden->gameObject().SetActive(false);
    RectTransform* b = Node("b", panel);
    b->sizeDelta = {60, 15};
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // Only "a" and "b" are left, so "b" follows "a" directly with a single gap of 10. A place kept
    // for either skipped child would push it further down.
    EXPECT_EQ(group->rectChildren().size(), 2u);
    EXPECT_NEAR(TopLeftIn(b).y, 25 + 10, 1e-3);
    EXPECT_NEAR(b->rect().width, 60, 1e-3);
    EXPECT_NEAR(ignored->anchorMin.y, 0.5f, 1e-6);  // left where it was
}

TEST_F(LayoutTest, HigherPriorityLayoutElementWins) {
    RectTransform* r = Node("r");
    // The smaller value gets the higher priority, so picking the largest preferred width would
    // give 500 and fail.
    Sizes(r, 5, 50, -1)->priority = 1;
    auto* low = r->gameObject().AddComponent<LayoutElement>();
    low->preferredWidthValue = 500;
    low->priority = 0;
    EXPECT_NEAR(LayoutUtility::GetPreferredWidth(*r), 50, 1e-3);
    EXPECT_NEAR(LayoutUtility::GetMinWidth(*r), 5, 1e-3);
    // Preferred is never below min.
    auto* high = r->gameObject().AddComponent<LayoutElement>();
    // Sets a minimum and nothing else. Each size is looked up on its own, so the preferred width
    // still comes from the priority 1 element, 50, and is then raised to the minimum of 80.
    high->minWidthValue = 80;
    high->priority = 2;
    EXPECT_NEAR(LayoutUtility::GetPreferredWidth(*r), 80, 1e-3);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    RectTransform* panel = Panel();
    auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {80, 40};
    grid->spacing = {10, 5};
    grid->padding = {5, 5, 5, 5};
    RectTransform* kids[5];
    // The children have no sizes of their own; the grid gives each one cellSize.
    for (int i = 0; i < 5; ++i) kids[i] = Node("cell", panel);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // (300 - 10 + 10) / 90 = 3 columns; two rows; the block is 260 x 85 at the upper left.
    const Vector2 expected[5] = {{5, 5}, {95, 5}, {185, 5}, {5, 50}, {95, 50}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TopLeftIn(kids[i]), expected[i]) << i;
        EXPECT_NEAR(kids[i]->rect().width, 80, 1e-3);
    }
    // Two rows follow from the three columns that fit the current width, so the preferred height
    // depends on how the width was settled.
    EXPECT_NEAR(LayoutUtility::GetPreferredHeight(*panel), 5 + 40 + 5 + 40 + 5, 1e-3);

    // Filling now starts at the bottom right and goes left, then up. The fifth child opens the
    // third row, which is the top one, in the right column, hence the same x as the first child
    // and a y 90 less.
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Three columns would still fit; the constraint overrides that and makes three rows out of
    // five children.
    grid->constraintCount = 2;
    grid->childAlignment = TextAnchor::MiddleCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // 2 x 3 cells (170 x 130) centred: start (65, 35); the first child sits bottom right.
    EXPECT_EQ(TopLeftIn(kids[0]), Vector2(65 + 90, 35 + 90));
    EXPECT_EQ(TopLeftIn(kids[4]), Vector2(65 + 90, 35));
}

TEST_F(LayoutTest, ContentSizeFitterTakesTheGroupsPreferredSize) {
    RectTransform* list = Node("list");
    // Anchored and pivoted at the top, the list keeps its top edge while the fitter changes its
    // height.
    list->anchorMin = list->anchorMax = {0.5f, 1};
    list->pivot = {0.5f, 1};
    list->sizeDelta = {200, 0};
    auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
    group->padding = {0, 0, 8, 8};
    group->spacing = 4;
    group->childForceExpandHeight = false;
    // The group works out the height and the fitter writes it to the rect. Without the fitter the
    // list would stay at its starting height of 0.
    list->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Minimum and preferred heights differ, so the two fit modes give different results: with four
    // rows 148 for preferred and 68 for minimum.
    for (int i = 0; i < 3; ++i) Sizes(Node("row", list), -1, -1, -1, 10, 30);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(list->rect().height, 8 + 3 * 30 + 2 * 4 + 8, 1e-3);
    // A row added later is picked up by the next canvas update.
    Sizes(Node("row", list), -1, -1, -1, 10, 30);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(list->rect().height, 8 + 4 * 30 + 3 * 4 + 8, 1e-3);
    list->gameObject().GetComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::MinSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(list->rect().height, 8 + 4 * 10 + 3 * 4 + 8, 1e-3);
}

// The canvas update leaves roots alone while nothing they depend on changed; each change below
// must still reach the layout at the next update, as a full rebuild places it.
TEST_F(LayoutTest, SettledLayoutFollowsEveryKindOfChangeAtTheNextCanvasUpdate) {
    // Plain pointers into the tree under frame; they are dead once frame is destroyed at the end
    // of a run.
    struct Fixture {
        RectTransform *frame, *list, *row, *hidden, *text, *nested;
        LayoutElement* rowSizes;
        VerticalLayoutGroup* group;
        RichTextLabel* label;
    };
    // frame (300 wide) > list: a vertical group sized to its rows; one row holds a nested layout
    // root of its own, hidden until shown. Scrolled, the frame is a scroll view over the list.
    auto build = [this](bool scrolled) {
        Fixture f{};
        f.frame = Node("frame");
        f.frame->sizeDelta = {300, 600};
        if (scrolled) f.frame->gameObject().AddComponent<ScrollRect>();
        f.list = Node("list", f.frame);
        // Anchored across the full width with no extra size, the list follows the frame. Resizing
        // the frame therefore changes the layout without touching a value on the list itself.
        f.list->anchorMin = {0, 1};
        f.list->anchorMax = {1, 1};
        f.list->pivot = {0.5f, 1};
        f.list->sizeDelta = {0, 0};
        f.group = f.list->gameObject().AddComponent<VerticalLayoutGroup>();
        f.group->childForceExpandHeight = false;
        f.list->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        f.row = Node("row", f.list);
        f.rowSizes = Sizes(f.row, -1, -1, -1, -1, 30);
        f.text = Node("text", f.list);
        f.label = f.text->gameObject().AddComponent<RichTextLabel>();
        f.label->text = "one";
        f.label->fontSize = 20;
        f.hidden = Node("hidden", f.list);
        Sizes(f.hidden, -1, -1, -1, -1, 40);
        f.nested = Node("nested", f.hidden);
        // The parent, "hidden", has sizes but no group, so the list's layout ends there and
        // "nested" has to be laid out as a root in its own right.
        f.nested->gameObject().AddComponent<HorizontalLayoutGroup>();
        f.nested->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit =
            ContentSizeFitter::FitMode::PreferredSize;
        Sizes(Node("cell", f.nested), -1, 70, -1);
        // Switched off after its contents are complete, so showing it later must bring in both a
        // new row and a root that was inactive while the rest settled.
        f.hidden->gameObject().SetActive(false);
        if (scrolled) f.frame->gameObject().GetComponent<ScrollRect>()->content = f.list;
        return f;
    };
    // Sizes and top-left corners of the list, its rows and the nested root.
    auto placement = [](const Fixture& f) {
        std::vector<float> out;
        // The inactive row and the nested root are read too, so each result has the same 20
        // numbers and two results can be compared one to one. Corners are relative to the current
        // parent, also after a move.
        for (RectTransform* r : {f.list, f.row, f.text, f.hidden, f.nested}) {
            const Vector2 at = TopLeftIn(r);
            out.insert(out.end(), {r->rect().width, r->rect().height, at.x, at.y});
        }
        return out;
    };
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    } cases[] = {
        {"parent resized", [](Fixture& f) { f.frame->sizeDelta.x = 200; }},
        {"element size", [](Fixture& f) { f.rowSizes->preferredHeightValue = 50; }},
        {"element disabled", [](Fixture& f) { f.rowSizes->SetEnabled(false); }},
        {"group setting", [](Fixture& f) { f.group->spacing = 10; }},
        {"text", [](Fixture& f) { f.label->text = "one\ntwo"; }},
        {"font size", [](Fixture& f) { f.label->fontSize = 30; }},
        {"row shown", [](Fixture& f) { f.hidden->gameObject().SetActive(true); }},
        {"row hidden", [](Fixture& f) { f.row->gameObject().SetActive(false); }},
        {"row added", [this](Fixture& f) { Sizes(Node("added", f.list), -1, -1, -1, -1, 25); }},
        {"rows reordered", [](Fixture& f) { f.row->transform().SetSiblingIndex(1); }},
        {"root moved out", [](Fixture& f) { f.nested->transform().SetParent(&f.frame->transform()); }},
        {"root made", [](Fixture& f) {
             // A fitter on the frame itself. The frame is not among the rects compared; its new
             // width shows through the list, which stretches with it.
             f.frame->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit =
                 ContentSizeFitter::FitMode::PreferredSize;
         }},
    };
    // Each of the twelve changes runs twice, because under a scroll view the list is reached
    // through its frame's layout as well.
    for (const bool scrolled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scrolled ? " (scrolled)" : ""));
            Fixture f = build(scrolled);
            // Repeated so that "before" is a settled state. The change then gets a single update,
            // which must be enough.
            for (int i = 0; i < 3; ++i) Canvas::ForceUpdateCanvases();  // laid out and settled
            const std::vector<float> before = placement(f);
            c.change(f);
            Canvas::ForceUpdateCanvases();
            const std::vector<float> after = placement(f);
            // Proves that the change moves or resizes something; if it did not, an update that
            // skipped the layout would pass the check below.
            EXPECT_NE(after, before);
            // The full rebuild is the reference. If the update had missed anything, rebuilding
            // would move it and the results would differ; they are compared exactly, without a
            // tolerance.
            LayoutRebuilder::ForceRebuildLayoutImmediate(*f.list);
            // Rebuilding the list does not reach this root, so it gets its own call. It is active
            // only in the cases that show its row or move it out of it.
            if (f.nested->gameObject().activeInHierarchy()) LayoutRebuilder::ForceRebuildLayoutImmediate(*f.nested);
            EXPECT_EQ(placement(f), after);
            engine::DestroyImmediate(&f.frame->gameObject());
        }
    }
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    RectTransform* host = Node("host");
    host->sizeDelta = {300, 100};
    RectTransform* r = Node("r", host);
    r->sizeDelta = {50, 40};
    auto* fitter = r->gameObject().AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 2;
    struct Case {
        AspectRatioFitter::AspectMode mode;
        Vector2 size;
    } cases[] = {
        {AspectRatioFitter::AspectMode::WidthControlsHeight, {50, 25}},
        {AspectRatioFitter::AspectMode::HeightControlsWidth, {50, 25}},
        {AspectRatioFitter::AspectMode::FitInParent, {200, 100}},
        {AspectRatioFitter::AspectMode::EnvelopeParent, {300, 150}},
    };
    // The cases share one rect, so order matters. The first turns 50 x 40 into 50 x 25, and the
    // second starts from that height: 25 x 2 = 50, where the original 40 would give 80. The host
    // is 3 to 1, wider than the ratio of 2, so fitting inside is limited by its height (100 x 2 =
    // 200) and covering it by its width (300 / 2 = 150).
    for (const Case& c : cases) {
        fitter->aspectMode = c.mode;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*r);
        EXPECT_EQ(r->rect().size(), c.size) << static_cast<int>(c.mode);
    }
}

}  // namespace
}  // namespace virel::ui::testing
