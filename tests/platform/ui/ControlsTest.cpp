// Controls driven through injected touches and keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/render/Renderer.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

using engine::Engine;

// Fixture for a vertical scroll view with 1000 - 200 = 800 units hidden. The tests read the
// content's anchored y, which is 0 at the top and 800 at the bottom.
class ScrollRectTest : public UiTest {
protected:
    // A 200 x 200 viewport centred on the screen (x 100..300, y 300..500) over 1000-tall content
    // anchored to its top.
    void SetUp() override {
        // The base set-up goes first, because Node and events belong to UiTest.
        UiTest::SetUp();
        RectTransform* root = Node("scroll");
        root->sizeDelta = {200, 200};
        scroll = root->gameObject().AddComponent<ScrollRect>();
        RectTransform* view = Node("Viewport", root);
        view->Stretch();
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask>();
        content = Node("Content", view);
        // Anchored across the view's top edge with the pivot on its own top edge, the content has
        // a width of view plus sizeDelta.x and a height of sizeDelta.y. Raising its anchored y
        // moves it up and shows lower parts.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        scroll->viewport = view;
        scroll->content = content;
        scroll->horizontal = false;
        // Run one frame so that the tests start from a laid-out view.
        Engine::Step();
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

// The position is 1 - y / 800: 1 at the top and 0 at the bottom.
TEST_F(ScrollRectTest, NormalisedPositionMapsToTheHiddenLength) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5);  // at the top
    scroll->SetVerticalNormalizedPosition(0.25f);
    // 800 units are hidden; 0.25 from the bottom leaves 600 above the view.
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3);
    // Content no taller than the view has only one position, which reads as 0.
    content->sizeDelta.y = 150;
    // The earlier step left y at 800, so it is put back by hand. With 150 units in a view of 200
    // nothing is hidden, and setting the position to 1 must leave y at 0.
    content->anchoredPosition.y = 0;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
}

TEST_F(ScrollRectTest, DragMovesTheContentAndInertiaCarriesItOn) {
    events->PointerDown({200, 400});
    for (int i = 1; i <= 5; ++i) {
        events->PointerMove({200, 400.0f + 20 * i});
        // A frame passes after each move, so the drag has a duration from which a speed can be
        // worked out.
        Engine::Step(1.0 / 60);
    }
    // 100 up, less the 10 of the drag threshold that the drag starts after.
    EXPECT_NEAR(content->anchoredPosition.y, 80, 1e-3);
    events->PointerUp({200, 500});
    // Taken before another frame runs, as the baseline for the movement that inertia adds.
    const float released = content->anchoredPosition.y;
    EXPECT_GT(scroll->velocity().y, 0);
    Engine::RunFrames(10, 1.0 / 60);
    const float later = content->anchoredPosition.y;
    EXPECT_GT(later, released);
    // The finger went 20 units a frame. Even at that full speed, twenty frames would add 400 to
    // the 80 already moved, well short of the end at 800, so the slowing measured here is not the
    // end's spring.
    const float speedBefore = scroll->velocity().y;
    Engine::RunFrames(10, 1.0 / 60);
    EXPECT_LT(scroll->velocity().y, speedBefore);  // decelerating
    scroll->StopMovement();
    const float stopped = content->anchoredPosition.y;
    Engine::RunFrames(5, 1.0 / 60);
    EXPECT_NEAR(content->anchoredPosition.y, stopped, 1e-4);
}

TEST_F(ScrollRectTest, ElasticEndsSpringBackAndClampedEndsHold) {
    // Dragging down at the top pulls past the end with rubber-band resistance.
    events->Drag({200, 400}, {200, 300}, 4);
    EXPECT_LT(content->anchoredPosition.y, 0);
    // The finger travels 100 down, and the content must follow by less than 90 because of the
    // resistance.
    EXPECT_GT(content->anchoredPosition.y, -90);
    // A second of frames gives the spring time to settle; the tolerance of 0.5 allows for a small
    // remainder.
    Engine::RunFor(1.0, 1.0 / 60);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5);

    // The same drag under Clamped must leave the content at the end, with no overshoot to recover
    // from.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    events->Drag({200, 400}, {200, 300}, 4);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
}

TEST_F(ScrollRectTest, WheelScrollsBySensitivityAndValueChangedReportsThePosition) {
    std::vector<Vector2> reported;
    scroll->onValueChanged.Add([&](Vector2 p) { reported.push_back(p); });
    scroll->scrollSensitivity = 24;
    events->Scroll({200, 400}, {0, -2});  // two notches down
    // Two notches of 24 units each. A negative wheel delta raises the content's y and so scrolls
    // towards the end.
    EXPECT_NEAR(content->anchoredPosition.y, 48, 1e-3);
    Engine::Step();
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(reported.empty());
    // Only the latest report counts: 1 - 48 / 800 = 0.94.
    EXPECT_NEAR(reported.back().y, 1 - 48.0f / 800, 1e-5);
}

TEST_F(ScrollRectTest, ScrollbarFollowsAndDrivesThePosition) {
    RectTransform* barRect = Node("bar");
    barRect->sizeDelta = {10, 200};
    RectTransform* area = Node("area", barRect);
    area->Stretch();
    RectTransform* handle = Node("handle", area);
    // No size of its own, so the handle's extent comes from its anchors.
    handle->sizeDelta = {};
    auto* bar = barRect->gameObject().AddComponent<Scrollbar>();
    bar->handleRect = handle;
    // Value 1 is then at the top, in line with the vertical normalised position.
    bar->direction = SlideDirection::BottomToTop;
    scroll->verticalScrollbar = bar;
    // The bar was assigned while the scroll rect was already enabled. Turning it off and on runs
    // its enabling again with the bar in place, before the checks that need the two linked.
    scroll->SetEnabled(false);
    scroll->SetEnabled(true);
    Engine::Step();
    // The handle covers the visible share of the content, 200 / 1000.
    EXPECT_NEAR(bar->size(), 0.2f, 1e-5);
    EXPECT_NEAR(bar->value(), 1, 1e-5);
    bar->SetValue(0.5f);
    // Half of the 800 hidden units.
    EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3);
}

TEST_F(ScrollRectTest, AutoHiddenScrollbarsShowOnlyWhenTheContentOverflowsAndCanGiveUpTheirRoom) {
    // A vertical bar 20 wide along the right edge and a horizontal one 10 tall along the bottom.
    RectTransform* root = RectTransform::Of(scroll->gameObject());
    // Using anchorMin as the pivot keeps each bar inside the root: the vertical one grows left
    // from the right edge, the horizontal one up from the bottom. A size of 0 along the stretched
    // axis gives the full length of the root.
    auto makeBar = [&](const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 size) {
        RectTransform* r = Node(name, root);
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = anchorMin;
        r->sizeDelta = size;
        return r->gameObject().AddComponent<Scrollbar>();
    };
    scroll->verticalScrollbar = makeBar("vbar", {1, 0}, {1, 1}, {20, 0});
    scroll->horizontalScrollbar = makeBar("hbar", {0, 0}, {1, 0}, {0, 10});
    // The fixture turns horizontal scrolling off, and the cases below need both axes.
    scroll->horizontal = true;
    scroll->verticalScrollbarSpacing = 5;
    scroll->horizontalScrollbarSpacing = 2;
    RectTransform* view = scroll->viewport.Get();
    struct Case {
        // Applied to both bars alike.
        ScrollRect::ScrollbarVisibility visibility;
        float contentWidth, contentHeight;  // content is anchored across the view's width (size delta 0)
        // Whether each bar is expected to be active after the frame.
        bool vertical, horizontal;
        float viewWidth, viewHeight;  // from the scroll view's top-left corner
    } cases[] = {
        {ScrollRect::ScrollbarVisibility::AutoHide, 0, 1000, true, false, 200, 200},
        {ScrollRect::ScrollbarVisibility::AutoHide, 0, 150, false, false, 200, 200},
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 0, 150, false, false, 200, 200},
        // The vertical bar takes 20 + 5; the content, stretched across the view, narrows with it.
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 0, 1000, true, false, 175, 200},
        // 300 wider than the view: the horizontal bar takes 10 + 2.
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 100, 150, false, true, 200, 188},
        // Only 195 tall, which fits 200 but not the 188 left by the horizontal bar: both show.
        {ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport, 100, 195, true, true, 175, 188},
        {ScrollRect::ScrollbarVisibility::Permanent, 0, 150, true, true, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.contentWidth << " x " << c.contentHeight);
        scroll->horizontalScrollbarVisibility = scroll->verticalScrollbarVisibility = c.visibility;
        // A case may leave bars hidden and the viewport narrowed, so each one starts again with
        // both bars shown and the view filling the root.
        scroll->verticalScrollbar->gameObject().SetActive(true);
        scroll->horizontalScrollbar->gameObject().SetActive(true);
        view->Stretch();
        content->sizeDelta = {c.contentWidth, c.contentHeight};
        // One frame has to settle everything, even in the 195 tall case, where showing one bar
        // makes the other necessary.
        Engine::Step();
        EXPECT_EQ(scroll->verticalScrollbar->gameObject().activeSelf(), c.vertical);
        EXPECT_EQ(scroll->horizontalScrollbar->gameObject().activeSelf(), c.horizontal);
        Vector3 corners[4];
        view->GetWorldCorners(corners);  // bottom-left first; the scroll view spans 100..300 x 300..500
        EXPECT_NEAR(corners[0].x, 100, 1e-3);
        // The view's top-left corner stays at (100, 500), so room is given up at the right and
        // bottom: a height of 188 puts the lower edge at 312, a width of 175 the right edge at
        // 275.
        EXPECT_NEAR(corners[0].y, 500 - c.viewHeight, 1e-3);
        EXPECT_NEAR(corners[2].x, 100 + c.viewWidth, 1e-3);
        EXPECT_NEAR(corners[2].y, 500, 1e-3);
        // The content's anchors span the view, so it narrows along with it: 175 + 100 = 275 when
        // both bars show.
        EXPECT_NEAR(content->rect().width, c.viewWidth + c.contentWidth, 1e-3);
    }
}

class ControlsTest : public UiTest {};

// A button is usable only while the enabled groups above it allow it. Each case alters groups or
// parents after the button has already answered, and the new answer must show at once.
TEST_F(ControlsTest, SelectablesFollowTheCanvasGroupsAboveThemAsTheyChange) {
    struct Scene {
        RectTransform *panel, *inner, *outside;
        CanvasGroup *panelGroup, *innerGroup;
        Button* button;
    };
    // panel (group) > inner (group) > button; outside is a sibling of the panel.
    auto build = [this] {
        // Every case gets a new tree, so no change carries over to the next.
        Scene s{};
        s.panel = Node("panel");
        s.panelGroup = s.panel->gameObject().AddComponent<CanvasGroup>();
        s.inner = Node("inner", s.panel);
        s.innerGroup = s.inner->gameObject().AddComponent<CanvasGroup>();
        s.button = Node("button", s.inner)->gameObject().AddComponent<Button>();
        s.outside = Node("outside");
        return s;
    };
    // The flag is the expected answer once the change has been made.
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool interactable;
    } cases[] = {
        {"group turned off", [](Scene& s) { s.panelGroup->interactable = false; }, false},
        {"group added", [](Scene& s) { s.button->gameObject().AddComponent<CanvasGroup>()->interactable = false; },
         false},
        {"group disabled", [](Scene& s) {
             s.panelGroup->interactable = false;
             // A disabled group no longer counts, although its interactable flag is still off.
             s.panelGroup->SetEnabled(false);
         }, true},
        {"group destroyed", [](Scene& s) {
             s.innerGroup->interactable = false;
             // Destroyed immediately, because the button is asked again before another frame runs.
             engine::DestroyImmediate(s.innerGroup);
         }, true},
        {"moved out", [](Scene& s) {
             s.panelGroup->interactable = false;
             s.button->transform().SetParent(&s.outside->transform());
         }, true},
        {"moved under", [](Scene& s) {
             // The button moves first, so the group appears above a button that is already in
             // place.
             s.button->transform().SetParent(&s.outside->transform());
             s.outside->gameObject().AddComponent<CanvasGroup>()->interactable = false;
         }, false},
        {"inner group ignores its parents", [](Scene& s) {
             s.panelGroup->interactable = false;
             // The search upwards ends at the inner group, which is itself interactable, and never
             // reaches the panel's.
             s.innerGroup->ignoreParentGroups = true;
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = build();
        // If the button keeps this answer, the change has to invalidate it; a stale one would fail
        // the next check.
        ASSERT_TRUE(s.button->IsInteractable());  // asked once before the change
        c.change(s);
        EXPECT_EQ(s.button->IsInteractable(), c.interactable);
        // IsInteractable must be right straight after the change, whereas the visual state is
        // checked only once a frame has run.
        engine::Engine::Step();
        EXPECT_EQ(s.button->currentSelectionState() == Selectable::SelectionState::Disabled, !c.interactable);
        // The button sits under one of these two roots in every case, so destroying both removes
        // the whole scene.
        engine::DestroyImmediate(&s.panel->gameObject());
        engine::DestroyImmediate(&s.outside->gameObject());
    }
    // Alphas multiply down to a group that ignores its parents.
    Scene s = build();
    s.panelGroup->alpha = 0.5f;
    s.innerGroup->alpha = 0.5f;
    // 0.5 x 0.5 from the two groups; once the inner one ignores its parents, its own 0.5 is all
    // that is left.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(s.button->gameObject()), 0.25f);
    s.innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(s.button->gameObject()), 0.5f);
}

TEST_F(ControlsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* group = Node("group")->gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        RectTransform* r = Node("t");
        // The toggles sit at -100, 0 and 100 from the centre, which is y 300, 400 and 500 on the
        // screen. Being 50 high, they do not overlap.
        r->anchoredPosition = {0, 100.0f * (i - 1)};
        r->sizeDelta = {50, 50};
        r->gameObject().AddComponent<Image>();
        auto* t = r->gameObject().AddComponent<Toggle>();
        // Set before the toggle joins the group and before it has a listener, so the group starts
        // with only the first one on and the log starts empty.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        // The index is captured by value, since i changes as the loop goes on; the log is shared
        // by reference.
        t->onValueChanged.Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Engine::Step();
    events->Tap({200, 500});  // the third toggle, at y +100
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The toggle losing its place reports before the tapped one does. The middle toggle was off
    // all along and reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    // The only toggle on cannot be switched off while the group does not allow it.
    events->Tap({200, 500});
    EXPECT_TRUE(toggles[2]->isOn());
    group->allowSwitchOff = true;
    // The same tap as before now works, and the group is left with no toggle on.
    events->Tap({200, 500});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderFollowsThePressAlongItsTrack) {
    RectTransform* root = Node("slider");
    root->sizeDelta = {200, 20};  // x 100..300
    root->gameObject().AddComponent<Image>();
    RectTransform* fillArea = Node("fill area", root);
    fillArea->Stretch();
    RectTransform* fill = Node("fill", fillArea);
    // With no size of its own, the fill covers what its anchors span, so anchorMax.x alone shows
    // the filled share.
    fill->sizeDelta = {};
    auto* slider = root->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    // Outside the slider's range of 0 to 10, so it cannot be mistaken for a reported value.
    float reported = -1;
    slider->onValueChanged.Add([&](float v) { reported = v; });
    events->Tap({250, 400});
    // The press is 150 along a track of 200: 150 / 200 x 10 = 7.5.
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4);
    EXPECT_NEAR(reported, 7.5f, 1e-4);
    EXPECT_NEAR(fill->anchorMax.x, 0.75f, 1e-5);
    slider->wholeNumbers = true;
    // The drag ends 31 along the track: 31 / 200 x 10 = 1.55 before rounding.
    events->Drag({250, 400}, {131, 400}, 3);
    EXPECT_EQ(slider->value(), 2);  // 1.55 rounds to 2
    // With whole numbers a key press moves the value by 1. The slider is not selected explicitly;
    // the presses before this leave it receiving keys.
    events->SendKey(Key::Right);
    EXPECT_EQ(slider->value(), 3);
    slider->SetValueWithoutNotify(42);
    // Values set from code are clamped to the maximum as well. The last report stays at the 3 from
    // the key press, since this setter tells no listener.
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(reported, 3);
}

// Fixture with one field covering x 100..300 and y 380..420, so a tap at (200, 400) hits it. Its
// three events are written to one log, which lets the tests check their order as well as their
// content.
class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RectTransform* r = Node("input");
        r->sizeDelta = {200, 40};
        r->gameObject().AddComponent<Image>();
        field = r->gameObject().AddComponent<InputField>();
        RectTransform* t = Node("Text", r);
        t->Stretch();
        label = t->gameObject().AddComponent<RichTextLabel>();
        RectTransform* p = Node("Placeholder", r);
        p->Stretch();
        placeholder = p->gameObject().AddComponent<RichTextLabel>();
        field->textComponent = label;
        field->placeholder = placeholder;
        field->onValueChanged.Add([this](std::string s) { log.push_back("changed " + s); });
        field->onEndEdit.Add([this](std::string s) { log.push_back("end " + s); });
        field->onSubmit.Add([this](std::string s) { log.push_back("submit " + s); });
        // The label and placeholder were assigned after the field was created, so they are brought
        // up to date before a test looks at them.
        field->ForceLabelUpdate();
    }
    InputField* field = nullptr;
    RichTextLabel* label = nullptr;
    RichTextLabel* placeholder = nullptr;
    std::vector<std::string> log;
};

TEST_F(InputFieldTest, TypingThroughFocusHonoursTheCharacterLimit) {
    field->characterLimit = 5;
    EXPECT_TRUE(placeholder->enabled());
    events->Tap({200, 400});
    ASSERT_TRUE(field->isFocused());
    // Eleven characters are sent and the first five kept; the accented letter takes two bytes but
    // counts once.
    events->SendText("héllo world");
    EXPECT_EQ(field->text(), "héllo");  // five characters, six bytes
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_EQ(label->text, "héllo");
    // Removing the "o" makes room under the limit for the "!", which goes in at the start because
    // Home moved the caret there.
    events->SendKey(Key::Backspace);
    events->SendKey(Key::Home);
    events->SendText("!");
    EXPECT_EQ(field->text(), "!héll");
    events->SendKey(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log.back(), "end !héll");
    // Submit is reported before the end of editing, so it is the entry before the last.
    EXPECT_EQ(log[log.size() - 2], "submit !héll");
    // The limit also cuts text set from code.
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
}

TEST_F(InputFieldTest, FocusDrawsTheCaretAfterTheTextAndASelectionInsteadOfIt) {
    // The text is drawn white on white so only the caret and the selection show. At size 20 with
    // kerning off, "aaa" ends 3 x 1255 / 2048 x 20 = 36.77 right of the label's left (100); its
    // line spans 420 down to 420 - 23.28.
    label->fontSize = 20;
    label->enableKerning = false;
    label->color = Color::white;
    field->caretColor = Color::black;
    field->caretWidth = 2;
    field->selectionColor = {0, 0, 1, 1};
    field->SetText("aaa");
    // The width of one "a", about 12.26, from which the pixel positions below are worked out.
    const float a = 1255.0f / 2048 * 20;
    // UI coordinates count up from the bottom and frame rows down from the top: in a frame 800
    // high, y 410 is row 389.
    auto at = [](const Frame& f, float x, float y) { return f.GetPixel(static_cast<int>(x), f.height() - 1 - static_cast<int>(y)); };
    auto expect = [](Color32 actual, Color32 expected) {
        EXPECT_EQ(actual.r, expected.r);
        EXPECT_EQ(actual.g, expected.g);
        EXPECT_EQ(actual.b, expected.b);
    };
    const Color32 white{255, 255, 255, 255}, black{0, 0, 0, 255}, blue{0, 0, 255, 255};
    Frame f = Renderer::Render(400, 800, Color::white);
    expect(at(f, 100 + 3 * a + 1, 410), white);  // not focused: no caret
    field->ActivateInputField();
    f = Renderer::Render(400, 800, Color::white);
    // The text ends at 136.77, so x 137 falls within the 2 wide caret while x 134, sampled next,
    // lies before it.
    expect(at(f, 100 + 3 * a + 1, 410), black);
    expect(at(f, 100 + 3 * a - 2, 410), white);
    // The line's lower edge is at 420 - 23.28 = 396.72, just above this sample.
    expect(at(f, 100 + 3 * a + 1, 395), white);  // below the line
    // Selects the second and third "a", from 112.26 to 136.77. The samples lie just inside and
    // just outside both ends.
    field->SetSelection(1, 3);
    f = Renderer::Render(400, 800, Color::white);
    expect(at(f, 100 + a + 1, 410), blue);
    expect(at(f, 100 + 3 * a - 1, 410), blue);
    expect(at(f, 100 + a - 1, 410), white);
    expect(at(f, 100 + 3 * a + 1, 410), white);  // no caret beside a selection
    // Typing replaces the selection; a refused character leaves it.
    field->contentType = InputField::ContentType::Alphanumeric;
    events->SendText("!");
    EXPECT_EQ(field->text(), "aaa");
    // The anchor still at 1 shows that the refused character did not collapse the selection.
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    events->SendText("b");
    // The "b" replaces characters 1 to 3, leaving the first "a" in front of it. Caret and anchor
    // then meet at 2, which means nothing is selected.
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_EQ(field->selectionAnchorPosition(), 2);
    field->SetSelection(0, 2);
    // With a selection, Backspace removes all of it and not just one character.
    events->SendKey(Key::Backspace);
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, ContentTypesValidateAndSetTextWithoutNotifyStaysQuiet) {
    // Each case types a string one character after another; what the content type refuses is
    // dropped and the rest kept. In "-12-a3" the leading minus stays, while the second minus and
    // the letter go, giving "-123".
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, "-12-a3", "-123"},
        {InputField::ContentType::DecimalNumber, "1.5.2", "1.52"},
        {InputField::ContentType::Alphanumeric, "ab_9 z", "ab9z"},
        {InputField::ContentType::EmailAddress, "a@b@c.d", "a@bc.d"},
        {InputField::ContentType::Pin, "12ab34", "1234"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        // Each case starts from an empty field, so nothing kept by the one before affects what is
        // accepted.
        field->SetTextWithoutNotify("");
        field->ActivateInputField();
        events->SendText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        field->DeactivateInputField();
    }
    // The typing above filled the log, and the checks below expect only their own entries.
    log.clear();
    field->contentType = InputField::ContentType::Standard;
    // Line breaks are removed from a single-line field even when the text comes from code.
    field->SetTextWithoutNotify("line one\nline two");
    EXPECT_EQ(field->text(), "line oneline two");  // single line
    EXPECT_TRUE(log.empty());
    field->contentType = InputField::ContentType::Password;
    field->SetText("abc");
    // Only the label is masked; the event still carries the real text.
    EXPECT_EQ(label->text, "***");
    EXPECT_EQ(log, (std::vector<std::string>{"changed abc"}));
    // The label never reads the text as markup.
    field->contentType = InputField::ContentType::Standard;
    field->SetText("<b>x</b>");
    EXPECT_FALSE(label->richText);
    // The tags come through parsing as plain characters, so typed markup cannot change how the
    // field looks.
    EXPECT_EQ(label->parsed().text, "<b>x</b>");
}

TEST_F(InputFieldTest, EscapeRestoresTheTextAndMultiLineKeepsReturns) {
    field->SetTextWithoutNotify("keep");
    // Escape returns to the text the field held when this edit began.
    field->ActivateInputField();
    events->SendText("xx");
    // Selected so that the Escape key goes to the field.
    field->Select();
    events->SendKey(Key::Escape);
    EXPECT_EQ(field->text(), "keep");
    field->lineType = InputField::LineType::MultiLineNewline;
    field->ActivateInputField();
    events->SendText("a\nb");
    // The new text is added after "keep", and the line break neither submits nor ends the edit.
    EXPECT_EQ(field->text(), "keepa\nb");
    EXPECT_TRUE(field->isFocused());
    // Focus moves away with the selection.
    events->Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(ControlsTest, DropdownListsOptionsAndChoosingOneClosesIt) {
    RectTransform* root = Node("dropdown");
    root->sizeDelta = {200, 40};  // y 380..420
    root->gameObject().AddComponent<Image>();
    auto* dropdown = root->gameObject().AddComponent<Dropdown>();
    RectTransform* caption = Node("Label", root);
    caption->Stretch();
    dropdown->captionText = caption->gameObject().AddComponent<RichTextLabel>();
    RectTransform* templ = Node("Template", root);
    // Both anchors lie on the control's bottom edge and the pivot on the template's top, so the
    // list hangs below the control at the same width.
    templ->anchorMin = {0, 0};
    templ->anchorMax = {1, 0};
    templ->pivot = {0.5f, 1};
    templ->sizeDelta = {0, 150};  // below the control: y 230..380
    templ->gameObject().AddComponent<Image>();
    RectTransform* contentRect = Node("Content", templ);
    // The content hangs from the template's top in the same way and is one row high; the item in
    // it is the pattern for the rows.
    contentRect->anchorMin = {0, 1};
    contentRect->anchorMax = {1, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->sizeDelta = {0, 30};
    RectTransform* item = Node("Item", contentRect);
    item->anchorMin = {0, 1};
    item->anchorMax = {1, 1};
    item->pivot = {0.5f, 1};
    item->sizeDelta = {0, 30};
    item->gameObject().AddComponent<Image>();
    // The rows are handled as toggles, and the one that is on marks the current option.
    item->gameObject().AddComponent<Toggle>();
    RectTransform* itemLabel = Node("Item Label", item);
    itemLabel->Stretch();
    dropdown->itemText = itemLabel->gameObject().AddComponent<RichTextLabel>();
    dropdown->templateRect = templ;
    dropdown->AddOptions({"Low", "Medium", "High"});
    // Not a valid index, so it shows that no choice has been reported yet.
    int chosen = -1;
    dropdown->onValueChanged.Add([&](int v) { chosen = v; });
    Engine::Step();
    EXPECT_EQ(dropdown->captionText->text, "Low");
    // The test never hides the template itself; the dropdown has done so by the end of the first
    // frame.
    EXPECT_FALSE(templ->gameObject().activeSelf());

    events->Tap({200, 400});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The count is asserted before a row is read by index.
    ASSERT_EQ(dropdown->Rows().size(), 3u);
    // The value is still 0, so the first row is the one shown as chosen.
    EXPECT_TRUE(dropdown->Rows()[0]->isOn());
    // Rows are 30 high from the template's top (y 380): the third spans 320..290.
    events->Tap({200, 305});
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(dropdown->captionText->text, "High");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(templ->gameObject().activeSelf());

    // A tap outside the list closes it through the blocker without a change.
    events->Tap({200, 400});
    ASSERT_TRUE(dropdown->IsExpanded());
    // The point is left of the control and its list, which both span x 100..300.
    events->Tap({20, 700});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
}

}  // namespace
}  // namespace virel::ui::testing
