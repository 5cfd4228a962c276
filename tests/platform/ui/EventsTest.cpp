// Raycasts and pointer dispatch, driven through the event system as touches arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

using engine::GameObject;

// Writes every event it gets as "name:event".
class Recorder final : public engine::Component,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public ScrollHandler {
    VIREL_COMPONENT("Test.Recorder")
public:
    // The log is borrowed and must outlive the component. Recorders given the same log write into
    // one sequence, and each entry leads with the object's name, so a test can check who got an
    // event as well as when.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Write("enter"); }
    void OnPointerExit(PointerEventData&) override { Write("exit"); }
    void OnPointerDown(PointerEventData&) override { Write("down"); }
    void OnPointerUp(PointerEventData&) override { Write("up"); }
    void OnPointerClick(PointerEventData&) override { Write("click"); }
    void OnBeginDrag(PointerEventData&) override { Write("begin-drag"); }
    void OnDrag(PointerEventData&) override { Write("drag"); }
    void OnEndDrag(PointerEventData&) override { Write("end-drag"); }
    // The delta is cut to a whole number, so a scroll by 3.0 is logged as "scroll 3".
    void OnScroll(PointerEventData& d) override { Write("scroll " + std::to_string(static_cast<int>(d.scrollDelta.y))); }

private:
    void Write(const std::string& e) { log_->push_back(gameObject().name() + ":" + e); }
    std::vector<std::string>* log_;
};

class EventsTest : public UiTest {
protected:
    // A 100 x 100 image centred at (x, y) on screen.
    Image* Box(const char* name, float x, float y, RectTransform* parent = nullptr) {
        RectTransform* r = Node(name, parent);
        // With anchors and pivot at the lower left, anchoredPosition is the distance from the
        // parent's lower-left corner to the box's. A box asked for at (200, 400) on the canvas
        // gets (150, 350).
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        if (parent) {
            // The parent's corner is taken off the screen position, so the parent must have its
            // size and place before the call. Under a 100 x 100 panel centred at (200, 400), whose
            // corner is (150, 350), a box with the same centre gets (0, 0).
            const Rect p = RectUtility::ScreenRect(*parent);
            r->anchoredPosition = {x - 50 - p.x, y - 50 - p.y};
        } else {
            r->anchoredPosition = {x - 50, y - 50};
        }
        r->sizeDelta = {100, 100};
        return r->gameObject().AddComponent<Image>();
    }
    // Keeps the order of RaycastAll, front first, so one comparison checks both what is hit and
    // what lies on top.
    std::vector<std::string> HitNames(Vector2 p) {
        std::vector<std::string> names;
        for (const RaycastResult& r : events->RaycastAll(p)) names.push_back(r.gameObject->name());
        return names;
    }
    std::vector<std::string> log;
};

using Names = std::vector<std::string>;

TEST_F(EventsTest, HitsComeInDrawOrderTopmostFirst) {
    // "under" spans x 150 to 250 and "over" 180 to 280, so x = 220 lies in both and x = 160 in
    // "under" alone.
    Box("under", 200, 400);
    Box("over", 230, 400);
    Image* ignored = Box("ignored", 200, 400);
    // Added last and in the same place as "under", it would head the list if it took rays.
    ignored->raycastTarget = false;
    EXPECT_EQ(HitNames({220, 400}), (Names{"over", "under"}));
    EXPECT_EQ(HitNames({160, 400}), (Names{"under"}));
    EXPECT_TRUE(HitNames({10, 10}).empty());

    // A later canvas with a higher sorting order is above; a lower one below.
    RectTransform* topCanvasRect = RectTransform::Create("Top");
    auto* top = topCanvasRect->gameObject().AddComponent<Canvas>();
    topCanvasRect->gameObject().AddComponent<GraphicRaycaster>();
    top->sortingOrder = 5;
    // Box works from its parent's screen rect, so the new canvas is brought up to date before
    // "popup" is placed in it.
    Canvas::ForceUpdateCanvases();
    Box("popup", 200, 400, topCanvasRect);
    EXPECT_EQ(HitNames({220, 400}), (Names{"popup", "over", "under"}));
    // No canvas update follows, so the next raycast has to pick up the new order by itself.
    top->sortingOrder = -1;
    EXPECT_EQ(HitNames({220, 400}), (Names{"over", "under", "popup"}));

    // With "popup" now last, hits 0 and 1 come from the same canvas, so their depths can be
    // compared; hit 2 carries the order of the other canvas.
    const auto hits = events->RaycastAll({220, 400});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].module->gameObject().name(), "Canvas");
    EXPECT_EQ(hits[2].sortingOrder, -1);
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[0].screenPosition, Vector2(220, 400));
}

TEST_F(EventsTest, RaysSeeGraphicsAddedToAndRemovedFromANodeAtOnce) {
    Image* image = Box("box", 200, 400);
    // Taken while the image is alive: destroying the component leaves its object, which the rest
    // of the test keeps using.
    GameObject& box = image->gameObject();
    EXPECT_EQ(HitNames({200, 400}), (Names{"box"}));
    // No canvas update runs before the next ray, so the removal itself must take the image out of
    // what rays see.
    engine::DestroyImmediate(image);
    EXPECT_TRUE(HitNames({200, 400}).empty());
    // Another graphic in its place is hit, and a removed non-graphic changes nothing.
    box.AddComponent<RoundedImage>();
    // A LayoutElement is no graphic: adding and then destroying it must leave the RoundedImage on
    // the same object hittable.
    auto* element = box.AddComponent<LayoutElement>();
    EXPECT_EQ(HitNames({200, 400}), (Names{"box"}));
    engine::DestroyImmediate(element);
    EXPECT_EQ(HitNames({200, 400}), (Names{"box"}));
    box.GetComponent<RoundedImage>()->raycastTarget = false;
    EXPECT_TRUE(HitNames({200, 400}).empty());
}

TEST_F(EventsTest, PaddingGrowsOrShrinksTheHitArea) {
    Image* img = Box("img", 200, 400);
    // The right edge is at x = 250, so a touch at 255 misses by 5.
    EXPECT_TRUE(HitNames({255, 400}).empty());
    // Negative padding moves the edges outward: the right one goes to 260 and takes in 255.
    img->raycastPadding = {-10, -10, -10, -10};
    EXPECT_EQ(HitNames({255, 400}), (Names{"img"}));
    img->raycastPadding = {0, 0, 20, 0};  // right edge moves in by 20
    // The edge is now at 230, between the two touches at 235 and 225.
    EXPECT_TRUE(HitNames({235, 400}).empty());
    EXPECT_EQ(HitNames({225, 400}), (Names{"img"}));
}

TEST_F(EventsTest, AlphaThresholdUsesTheSpritesPixels) {
    auto texture = std::make_shared<Texture2D>(4, 4);
    // Columns 0 and 1 get alpha 0, columns 2 and 3 alpha 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, {1, 1, 1, x < 2 ? 0.0f : 1.0f});
    Image* img = Box("img", 200, 400);
    img->sprite = Sprite::Create(texture, {0, 0, 4, 4});
    img->alphaHitTestMinimumThreshold = 0.5f;
    // The image spans x 150 to 250, so 160 is a tenth of the way across and falls in column 0,
    // while 240 falls in column 3.
    EXPECT_TRUE(HitNames({160, 400}).empty());  // transparent left half
    EXPECT_EQ(HitNames({240, 400}), (Names{"img"}));
    // At threshold 0 a fully transparent pixel counts as hit again.
    img->alphaHitTestMinimumThreshold = 0;
    EXPECT_EQ(HitNames({160, 400}), (Names{"img"}));
}

TEST_F(EventsTest, CanvasGroupsAndMasksBlockRays) {
    RectTransform* panel = Node("panel");
    panel->sizeDelta = {100, 100};
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    Box("child", 200, 400, panel);
    // The flag sits on the panel but silences the child below it, which has no group of its own.
    group->blocksRaycasts = false;
    EXPECT_TRUE(HitNames({200, 400}).empty());
    // A group that ignores its parents decides alone.
    RectTransform* inner = Node("inner", panel);
    // Fills the panel, so "inner" already has its final rect when Box measures it for the
    // grandchild.
    inner->Stretch();
    auto* innerGroup = inner->gameObject().AddComponent<CanvasGroup>();
    innerGroup->ignoreParentGroups = true;
    Box("grandchild", 200, 400, inner);
    EXPECT_EQ(HitNames({200, 400}), (Names{"grandchild"}));
    group->blocksRaycasts = true;
    group->alpha = 0;  // invisible but still catching rays, as in the toolkit
    // Both are hit once the outer group blocks again; the grandchild comes first because its
    // branch is drawn after "child".
    EXPECT_EQ(HitNames({200, 400}), (Names{"grandchild", "child"}));

    // A mask clips the rays of what lies outside it.
    RectTransform* clip = Node("clip");
    clip->sizeDelta = {40, 40};
    clip->anchoredPosition = {0, -200};  // centred at (200, 200)
    clip->gameObject().AddComponent<RectMask>();
    Box("masked", 200, 200, clip);
    // The mask spans x 180 to 220 and the image 150 to 250, so x = 240 is on the image but
    // clipped.
    EXPECT_EQ(HitNames({210, 200}), (Names{"masked"}));
    EXPECT_TRUE(HitNames({240, 200}).empty());
}

TEST_F(EventsTest, ClickBubblesToTheNearestHandlerAndEnterExitFollowTheTouch) {
    Image* buttonImage = Box("button", 200, 400);
    buttonImage->gameObject().AddComponent<Recorder>(&log);
    RectTransform* labelRect = Node("label", buttonImage->rectTransform());
    // The label covers the whole button and is drawn over it, yet has no handlers, so the events
    // have to climb to the Recorder on its parent.
    labelRect->Stretch();
    labelRect->gameObject().AddComponent<RichTextLabel>()->text = "Go";
    events->Tap({200, 400});
    EXPECT_EQ(log, (Names{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));

    // Released elsewhere: no click.
    log.clear();
    events->PointerDown({200, 400});
    // The release still goes to the object that was pressed, before its exit; the click is dropped
    // because the pointer is no longer over it.
    events->PointerUp({10, 10});
    EXPECT_EQ(log, (Names{"button:enter", "button:down", "button:up", "button:exit"}));
}

TEST_F(EventsTest, DragGoesToTheDragHandlerAndCancelsThePressedButton) {
    RectTransform* list = Node("list");
    list->sizeDelta = {300, 300};
    list->gameObject().AddComponent<Image>();
    list->gameObject().AddComponent<Recorder>(&log);
    Image* row = Box("row", 200, 400, list);
    // The button takes the press, so no "list:down" or "list:up" is logged. It does not handle
    // drags, so those climb to the list.
    auto* button = row->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Three steps of 20 pixels. The first already passes the threshold and logs both begin-drag
    // and drag, which gives one drag for each step.
    events->Drag({200, 400}, {200, 460}, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (Names{"list:enter", "list:begin-drag", "list:drag", "list:drag", "list:drag", "list:end-drag", "list:exit"}));
    // Below the threshold a press and release is still a click.
    log.clear();
    // 5 pixels in all, which stays under the threshold, so the button keeps the press and gets its
    // click.
    events->Drag({200, 400}, {205, 400}, 2);
    EXPECT_EQ(clicks, 1);
    // The row under the pointer has no scroll handler, so this climbs to the list too.
    events->Scroll({200, 400}, {0, 3});
    EXPECT_EQ(log.back(), "list:scroll 3");
}

TEST_F(EventsTest, ButtonIgnoresClicksWhileNotInteractableAndTintsItsGraphic) {
    Image* img = Box("button", 200, 400);
    auto* button = img->gameObject().AddComponent<Button>();
    // Without a fade the tint is set at once, so the disabled colour can be checked without
    // stepping the clock.
    button->colors.fadeDuration = 0;
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    events->Tap({200, 400});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    events->Tap({200, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->canvasRenderer()->GetColor(), button->colors.disabledColor);
    // The button's own flag is on again, so the refusal below can come only from the group.
    button->SetInteractable(true);
    auto* group = img->gameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    events->Tap({200, 400});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(EventsTest, ColourFadesAdvanceOnTheVirtualClock) {
    Image* img = Box("button", 200, 400);
    auto* button = img->gameObject().AddComponent<Button>();
    button->colors.fadeDuration = 0.1f;
    button->colors.pressedColor = {0, 0, 0, 1};
    events->PointerDown({200, 400});
    // Halfway through the 0.1 s fade towards black, red has gone from 1 to about 0.5.
    engine::Engine::Step(0.05);
    const Color half = img->canvasRenderer()->GetColor();
    EXPECT_NEAR(half.r, 0.5f, 0.02f);
    // The total is now 0.11 s, past the end of the fade: the colour must stop at the target and
    // not run beyond it.
    engine::Engine::Step(0.06);
    EXPECT_NEAR(img->canvasRenderer()->GetColor().r, 0, 1e-6);
    events->PointerUp({200, 400});
}

TEST_F(EventsTest, ArrowKeysMoveTheSelectionAndReturnSubmits) {
    // Both buttons sit at the same height, 200 apart, so Right has one candidate and Up has none.
    auto* left = Box("left", 100, 400)->gameObject().AddComponent<Button>();
    auto* right = Box("right", 300, 400)->gameObject().AddComponent<Button>();
    int rightClicks = 0;
    right->onClick.Add([&] { ++rightClicks; });
    left->Select();
    EXPECT_EQ(events->currentSelectedGameObject(), &left->gameObject());
    events->SendKey(Key::Right);
    EXPECT_EQ(events->currentSelectedGameObject(), &right->gameObject());
    EXPECT_EQ(right->currentSelectionState(), Selectable::SelectionState::Selected);
    // Submitting runs the same onClick as a tap, on the selected button, with no pointer involved.
    events->SendKey(Key::Return);
    EXPECT_EQ(rightClicks, 1);
    events->SendKey(Key::Up);  // nothing above
    EXPECT_EQ(events->currentSelectedGameObject(), &right->gameObject());
    // A press on empty space clears the selection.
    events->Tap({10, 10});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace virel::ui::testing
