// The record a settled layout root is compared against: the same tree gives the same record, any
// value the rebuild reads makes it differ, and a record taken again after a difference matches.
#include <gtest/gtest.h>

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
    ASSERT_TRUE(state.comparable());
    EXPECT_TRUE(state.Matches(*root));
    EXPECT_TRUE(state.Matches(*root)) << "matching leaves the record as it was";

    sizes->preferredHeightValue = 30;
    EXPECT_FALSE(state.Matches(*root));
    state.Gather(*root);
    EXPECT_TRUE(state.Matches(*root));

    group->spacing = 4;
    EXPECT_FALSE(state.Matches(*root));
    Node("added", root)->gameObject().AddComponent<LayoutElement>();
    state.Gather(*root);
    EXPECT_TRUE(state.Matches(*root));

    // A scroll view that stretches its viewport lays out more than the record holds.
    auto* scroll = Node("scroll", root)->gameObject().AddComponent<ScrollRect>();
    state.Gather(*root);
    EXPECT_TRUE(state.comparable()) << "a scroll view that leaves its viewport alone";
    RectTransform* viewport = Node("viewport", RectTransform::Of(scroll->gameObject()));
    scroll->viewport = viewport;
    scroll->content = Node("content", viewport);
    scroll->verticalScrollbar = Node("bar", RectTransform::Of(scroll->gameObject()))->gameObject().AddComponent<Scrollbar>();
    scroll->verticalScrollbarVisibility = ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport;
    EXPECT_FALSE(state.Matches(*root));
    state.Gather(*root);
    EXPECT_FALSE(state.comparable());
    EXPECT_FALSE(state.Matches(*root));
}

}  // namespace
}  // namespace virel::ui::testing
