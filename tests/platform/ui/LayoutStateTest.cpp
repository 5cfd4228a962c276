// The record a settled layout root is compared against: the same tree gives the same record, any
// value the rebuild reads makes it differ, and a record taken again after a difference matches.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/layout/LayoutState.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

class LayoutStateTest : public UiTest {};

TEST_F(LayoutStateTest, MatchesUntilAValueChangesAndAgainOnceTakenAnew) {
    RectTransform* root = Node("root");
    auto* group = root->gameObject().AddComponent<VerticalLayoutGroup>();
    RectTransform* row = Node("row", root);
    auto* sizes = row->gameObject().AddComponent<LayoutElement>();
    LayoutState state;
    state.Gather(*root);
    // Checked first because a record that is not comparable matches nothing, which would hide the
    // reason for a failure below.
    ASSERT_TRUE(state.comparable());
    EXPECT_TRUE(state.Matches(*root));
    EXPECT_TRUE(state.Matches(*root)) << "matching leaves the record as it was";

    // The change is written to a row, not to the root: the record has to cover the values of the
    // children as well.
    sizes->preferredHeightValue = 30;
    EXPECT_FALSE(state.Matches(*root));
    state.Gather(*root);
    EXPECT_TRUE(state.Matches(*root));

    group->spacing = 4;
    EXPECT_FALSE(state.Matches(*root));
    // Adds a second difference before the record is taken again, so one Gather must absorb both
    // the new spacing and the new child.
    Node("added", root)->gameObject().AddComponent<LayoutElement>();
    state.Gather(*root);
    EXPECT_TRUE(state.Matches(*root));

    // A scroll view that stretches its viewport lays out more than the record holds.
    auto* scroll = Node("scroll", root)->gameObject().AddComponent<ScrollRect>();
    // At this point the scroll view has no viewport, content or scrollbar set, so the root can
    // still be compared.
    state.Gather(*root);
    EXPECT_TRUE(state.comparable()) << "a scroll view that leaves its viewport alone";
    RectTransform* viewport = Node("viewport", RectTransform::Of(scroll->gameObject()));
    scroll->viewport = viewport;
    scroll->content = Node("content", viewport);
    scroll->verticalScrollbar = Node("bar", RectTransform::Of(scroll->gameObject()))->gameObject().AddComponent<Scrollbar>();
    // The mode that lets the view resize its viewport when the bar hides. It is set last, with
    // viewport, content and bar in place.
    scroll->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport;
    EXPECT_FALSE(state.Matches(*root));
    state.Gather(*root);
    // Gathering again does not help here. Matches stays false even straight after Gather, so such
    // a root never passes for settled.
    EXPECT_FALSE(state.comparable());
    EXPECT_FALSE(state.Matches(*root));
}

// Matching compares only values while the hierarchy reads the same: each change of shape below
// leaves every value as it was, and must still make the record differ.
TEST_F(LayoutStateTest, AChangeOfShapeWithTheSameValuesDiffers) {
    struct Case {
        const char* name;
        // Gets the root and its two rows in their starting order; a case ignores those it does not
        // need.
        std::function<void(RectTransform& root, RectTransform& first, RectTransform& second)> change;
    };
    const Case cases[] = {
        {"a child with sizes added",
         [this](RectTransform& root, RectTransform&, RectTransform&) {
             Node("added", &root)->gameObject().AddComponent<LayoutElement>();
         }},
        {"a child deactivated", [](RectTransform&, RectTransform& first, RectTransform&) { first.gameObject().SetActive(false); }},
        {"a child's sizes disabled",
         [](RectTransform&, RectTransform& first, RectTransform&) {
             // Disables the component while its object stays active, unlike the case above, where
             // the whole row drops out.
             first.gameObject().GetComponent<LayoutElement>()->SetEnabled(false);
         }},
        {"children reordered", [](RectTransform&, RectTransform& first, RectTransform&) { first.transform().SetSiblingIndex(1); }},
        {"a child moved out",
         [this](RectTransform&, RectTransform&, RectTransform& second) { second.transform().SetParent(&canvasRect->transform()); }},
        {"sizes added to the root",
         [](RectTransform& root, RectTransform&, RectTransform&) { root.gameObject().AddComponent<LayoutElement>(); }},
    };
    // A fresh tree and record for each case, so a change cannot carry over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* root = Node("root");
        root->gameObject().AddComponent<VerticalLayoutGroup>();
        RectTransform* first = Node("first", root);
        first->gameObject().AddComponent<LayoutElement>();
        RectTransform* second = Node("second", root);
        second->gameObject().AddComponent<LayoutElement>();
        LayoutState state;
        state.Gather(*root);
        // Shows that the record matches before the change, so the mismatch afterwards is due to
        // the change alone.
        ASSERT_TRUE(state.Matches(*root));
        c.change(*root, *first, *second);
        EXPECT_FALSE(state.Matches(*root));
        engine::DestroyImmediate(&second->gameObject());  // first: it may have left the root
        engine::DestroyImmediate(&root->gameObject());
    }
}

TEST_F(LayoutStateTest, AValueChangedAfterTheShapeCameBackDiffers) {
    RectTransform* root = Node("root");
    root->gameObject().AddComponent<VerticalLayoutGroup>();
    RectTransform* row = Node("row", root);
    auto* sizes = row->gameObject().AddComponent<LayoutElement>();
    LayoutState state;
    state.Gather(*root);
    // Off and on again with no Gather in between, so the record still dates from before both
    // switches.
    row->gameObject().SetActive(false);
    row->gameObject().SetActive(true);
    EXPECT_TRUE(state.Matches(*root)) << "the same shape as gathered";
    // The detour through another shape must not stop values from being compared: a minimum of 12
    // has to be noticed.
    sizes->minWidthValue = 12;
    EXPECT_FALSE(state.Matches(*root));
    // Back to -1, which sets no minimum, so the moved row below is the difference under test. A
    // row's position belongs to the record although the group sets it.
    sizes->minWidthValue = -1;
    row->anchoredPosition = {3, 0};
    EXPECT_FALSE(state.Matches(*root));
}

}  // namespace
}  // namespace virel::ui::testing
