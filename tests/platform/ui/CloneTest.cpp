// Copies of UI nodes: rectangle values, references into the copy, fresh listeners and run-time
// state; and the size-changed notice of the canvas update.
#include <gtest/gtest.h>

#include "platform/engine/Clone.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

// Counts the size notices its node receives, so a test can tell whether a canvas update sent one.
class SizeProbe final : public engine::Component, public IRectSizeChangedHandler {
    VIREL_COMPONENT("Test.SizeProbe")
public:
    // Nothing resets the count, so the expected values below are running totals.
    int changes = 0;
    void OnRectTransformDimensionsChange() override { ++changes; }
};

class UiCloneTest : public UiTest {};

// The copy must match the card's values, point at its own parts, and share neither layout results
// nor listeners with the original.
TEST_F(UiCloneTest, ACopiedCardLaysOutAndAnswersOnItsOwn) {
    RectTransform* list = Node("List");
    SetTopLeft(list, 0, 0, 400, 400);
    RectTransform* card = Node("Card", list);
    SetTopLeft(card, 10, 20, 200, 60);
    card->gameObject().AddComponent<Image>()->color = Color::red;
    auto* row = card->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->spacing = 5;
    // With widths neither stretched nor controlled, the children keep their own 40 and 80, and the
    // label's x depends on the 40 wide button and the spacing of 5.
    row->childForceExpandWidth = false;
    row->childControlWidth = false;
    RectTransform* play = Node("Play", card);
    play->sizeDelta = {40, 40};
    auto* playImage = play->gameObject().AddComponent<Image>();
    auto* button = play->gameObject().AddComponent<Button>();
    // This reference lies inside the card, so the copy's button has to end up with the copy's
    // image rather than this one.
    button->targetGraphic = playImage;
    RectTransform* label = Node("Label", card);
    label->sizeDelta = {80, 20};
    label->gameObject().AddComponent<RichTextLabel>()->text = "Rose";
    int originalClicks = 0;
    // Added before the copy is made: had the listener been copied along, tapping the copy would
    // raise this count.
    button->onClick.Add([&] { ++originalClicks; });
    // Lay out first, so that what gets copied is a card already in use and not a freshly built
    // one.
    Canvas::ForceUpdateCanvases();

    RectTransform* copy = engine::Instantiate(card, &list->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->anchorMin, card->anchorMin);
    EXPECT_EQ(copy->pivot, card->pivot);
    EXPECT_EQ(copy->anchoredPosition, card->anchoredPosition);
    EXPECT_EQ(copy->sizeDelta, card->sizeDelta);
    EXPECT_EQ(copy->gameObject().GetComponent<Image>()->color, Color::red);
    auto* copyButton = copy->transform().Find("Play")->gameObject().GetComponent<Button>();
    ASSERT_NE(copyButton, nullptr);
    // A reference carried over unchanged would still be playImage and fail here.
    EXPECT_EQ(copyButton->targetGraphic.Get(), copy->transform().Find("Play")->gameObject().GetComponent<Image>());
    EXPECT_EQ(copy->transform().Find("Label")->gameObject().GetComponent<RichTextLabel>()->text, "Rose");

    // Move the copy below the original; its own layout group places its children.
    copy->anchoredPosition = {10, -100};
    // Before the move both cards lay at the same place, where a tap could hit either. The update
    // also brings the copy's children into position before their corners are read.
    Canvas::ForceUpdateCanvases();
    RectTransform* copyLabel = RectTransform::Of(copy->transform().Find("Label")->gameObject());
    EXPECT_NEAR(copyLabel->anchoredPosition.x, RectTransform::Of(label->gameObject())->anchoredPosition.x, 1e-3);

    int copyClicks = 0;
    copyButton->onClick.Add([&] { ++copyClicks; });
    Vector3 corners[4];
    RectTransform::Of(copyButton->gameObject())->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their average is the centre of the copied
    // button.
    events->Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(originalClicks, 0);
}

// References to objects inside the copied panel are redirected to their copies, while those
// leading outside it are kept as they are.
TEST_F(UiCloneTest, ReferencesOutsideTheCopyStayAndGroupsKeepTheirOwnMembers) {
    RectTransform* panel = Node("Panel");
    auto* group = panel->gameObject().AddComponent<ToggleGroup>();
    RectTransform* a = Node("A", panel);
    auto* toggleA = a->gameObject().AddComponent<Toggle>();
    // The toggle is not switched on here; the ActiveToggles checks rely on it being on without
    // that.
    toggleA->SetGroup(group);
    RectTransform* scroll = Node("Scroll", panel);
    RectTransform* content = Node("Content", scroll);
    auto* view = scroll->gameObject().AddComponent<ScrollRect>();
    view->content = content;
    RectTransform* slider = Node("Slider", panel);
    auto* s = slider->gameObject().AddComponent<Slider>();
    // Made without the panel as parent, so it is not part of what gets copied.
    RectTransform* outsideFill = Node("Fill");
    s->fillRect = outsideFill;

    engine::GameObject* copy = engine::Instantiate(&panel->gameObject());
    auto* copyGroup = copy->GetComponent<ToggleGroup>();
    auto* copyToggle = copy->transform().Find("A")->gameObject().GetComponent<Toggle>();
    EXPECT_EQ(copyToggle->group(), copyGroup);
    // Comparing whole lists catches both mistakes: the copied toggle joining the old group, and
    // the old toggle turning up in the new one.
    EXPECT_EQ(copyGroup->ActiveToggles(), (std::vector<Toggle*>{copyToggle}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggleA}));
    EXPECT_EQ(copy->transform().Find("Scroll")->gameObject().GetComponent<ScrollRect>()->content.Get(),
              RectTransform::Of(copy->transform().Find("Scroll/Content")->gameObject()));
    EXPECT_EQ(copy->transform().Find("Slider")->gameObject().GetComponent<Slider>()->fillRect.Get(), outsideFill);
}

TEST_F(UiCloneTest, TheCanvasUpdateTellsOfSizeChangesOnly) {
    RectTransform* node = Node("Node");
    node->sizeDelta = {100, 50};
    auto* probe = node->gameObject().AddComponent<SizeProbe>();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe->changes, 1);  // laid out for the first time
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe->changes, 1);
    node->anchoredPosition = {30, 30};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe->changes, 1);  // moved, same size
    node->sizeDelta = {120, 50};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe->changes, 2);
    // A stretched child follows its parent's size.
    RectTransform* child = Node("Child", node);
    // The anchors now span the parent, so the child's size changes without its own sizeDelta being
    // touched.
    child->Stretch();
    auto* childProbe = child->gameObject().AddComponent<SizeProbe>();
    Canvas::ForceUpdateCanvases();
    node->sizeDelta = {120, 80};
    Canvas::ForceUpdateCanvases();
    // One notice for the child's first layout and one for the parent's height going from 50 to 80.
    EXPECT_EQ(childProbe->changes, 2);
    EXPECT_EQ(probe->changes, 3);
    // Only the component is disabled. The node still resizes, which the child's third notice
    // proves.
    probe->SetEnabled(false);
    node->sizeDelta = {10, 10};
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe->changes, 3);  // disabled handlers are not told
    EXPECT_EQ(childProbe->changes, 3);
}

}  // namespace
}  // namespace virel::ui::testing
