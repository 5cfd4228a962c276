/*
 * Runs the QA driver's Click, HitTest, SetText and Scroll against small canvases built in code,
 * and checks both what they report and what the controls received. A target path may name a part
 * inside a control, such as a button's label; the driver then acts on the control around it and
 * names that one in the result. Screen points count from the bottom-left of a screen 800 high,
 * while the fixtures place nodes from the top-left. Separate fixtures cover a scroll view and the
 * time before the app plays, when changing actions are refused.
 */
#include <cmath>

#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "tests/qa/QaTest.h"

namespace virel::qa::testing {
namespace {

using Driver = PlexoQaDriver;

// Writes down every pointer event it gets.
class PointerRecorder final : public engine::Component,
                              public ui::PointerEnterHandler,
                              public ui::PointerExitHandler,
                              public ui::PointerDownHandler,
                              public ui::PointerUpHandler,
                              public ui::PointerClickHandler {
    VIREL_COMPONENT("Test.PointerRecorder")
public:
    // Kept in order of arrival, since tests compare the whole sequence; an empty list shows that
    // no pointer event got through.
    std::vector<std::string> seen;
    void OnPointerEnter(ui::PointerEventData&) override { seen.push_back("enter"); }
    void OnPointerExit(ui::PointerEventData&) override { seen.push_back("exit"); }
    void OnPointerDown(ui::PointerEventData&) override { seen.push_back("down"); }
    void OnPointerUp(ui::PointerEventData&) override { seen.push_back("up"); }
    // Count and position are copied out of the event data so that a test can compare them after
    // the driver has returned.
    void OnPointerClick(ui::PointerEventData& data) override {
        seen.push_back("click");
        clickCount = data.clickCount;
        clickPosition = data.position;
    }
    int clickCount = 0;
    ui::Vector2 clickPosition;
};

// Counts clicks at the button's onClick, while PointerRecorder sees the pointer events before
// that; some tests use both to tell where a click stopped.
class PlexoQaActionsTest : public QaTest {
protected:
    // Returns an index for Count, not a count. The listener holds its own shared pointer to the
    // counter, so it stays valid when counters_ grows or is destroyed before the button.
    int Clicks(ui::Button* button) {
        auto counter = std::make_shared<int>(0);
        button->onClick.Add([counter] { ++*counter; });
        counters_.push_back(counter);
        return static_cast<int>(counters_.size()) - 1;
    }
    // The index must come from Clicks on the same fixture; it is not range-checked.
    int Count(int counter) const { return *counters_[counter]; }

private:
    std::vector<std::shared_ptr<int>> counters_;
};

// The label lies on top and takes the hit, but the click goes to the button around it, so topHit
// and targetPath differ.
TEST_F(PlexoQaActionsTest, ClickOnALabelClicksTheButtonAroundIt) {
    ui::Button* play = AddButton("Play", nullptr, 100, 100, 200, 60, "Play");
    const int clicks = Clicks(play);

    const auto result = Driver::Click(AtPath("Canvas/Play/Label"));
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Clicked 'Canvas/Play'.");
    EXPECT_EQ(result.element->path, "Canvas/Play");
    EXPECT_EQ(Count(clicks), 1);
    // The centre of the button, from the bottom-left: 800 - 130.
    EXPECT_EQ(result.data->dump(),
              R"({"clickX":200.0,"clickY":670.0,"topHit":"Canvas/Play/Label","targetPath":"Canvas/Play"})");
}

TEST_F(PlexoQaActionsTest, AHandlerSeesEnterDownUpAndClickButNoExit) {
    ui::Image* target = Panel("Target", nullptr, 0, 0, 100, 100);
    auto* recorder = target->gameObject().AddComponent<PointerRecorder>();

    const auto result = Driver::Click(AtPath("Canvas/Target"));
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"enter", "down", "up", "click"}));
    EXPECT_EQ(recorder->clickCount, 1);
    // The panel's centre is 50 from the left and 50 from the top, which is 800 - 50 = 750 from the
    // bottom.
    EXPECT_FLOAT_EQ(recorder->clickPosition.x, 50);
    EXPECT_FLOAT_EQ(recorder->clickPosition.y, 750);
    // One more frame must add nothing; a late exit event would make a fifth entry.
    engine::Engine::Step();
    EXPECT_EQ(recorder->seen.size(), 4u);
}

TEST_F(PlexoQaActionsTest, AnOverlayBlocksAStrictClickAndNotALenientOne) {
    ui::Button* play = AddButton("Play", nullptr, 100, 100, 200, 60, "Play");
    const int clicks = Clicks(play);
    // Covers the whole screen and is created after the button, so it is hit first at the button's
    // centre.
    ui::Image* overlay = Panel("Overlay", nullptr, 0, 0, 400, 800);
    auto* recorder = overlay->gameObject().AddComponent<PointerRecorder>();

    const auto strict = Driver::Click(AtPath("Canvas/Play"));
    EXPECT_FALSE(strict.success);
    EXPECT_EQ(strict.message, "Target 'Canvas/Play' appears blocked by 'Canvas/Overlay'.");
    EXPECT_EQ(strict.element->path, "Canvas/Play");
    EXPECT_EQ((*strict.data)["topHit"], "Canvas/Overlay");
    EXPECT_EQ(Count(clicks), 0);

    // Passing false drops the check of what lies on top: the click goes straight to the button,
    // and the overlay's recorder stays empty.
    const auto lenient = Driver::Click(AtPath("Canvas/Play"), false);
    ASSERT_TRUE(lenient.success) << lenient.message;
    EXPECT_EQ(Count(clicks), 1);
    EXPECT_TRUE(recorder->seen.empty());
}

TEST_F(PlexoQaActionsTest, ADisabledButtonIsRefusedAndGetsNothing) {
    ui::Button* play = AddButton("Play", nullptr, 100, 100, 200, 60, "Play");
    // The recorder sits on the button itself, so its empty list shows that the refusal comes
    // before any pointer event is sent, not just that onClick stayed quiet.
    auto* recorder = play->gameObject().AddComponent<PointerRecorder>();
    const int clicks = Clicks(play);
    play->SetInteractable(false);

    const auto result = Driver::Click(AtPath("Canvas/Play/Label"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Target 'Canvas/Play' is not interactable.");
    EXPECT_EQ(result.element->path, "Canvas/Play");
    EXPECT_EQ(Count(clicks), 0);
    EXPECT_TRUE(recorder->seen.empty());
}

TEST_F(PlexoQaActionsTest, ClicksThatNothingCanTake) {
    Panel("Panel", nullptr);
    const auto notClickable = Driver::Click(AtPath("Canvas/Panel"));
    EXPECT_EQ(notClickable.message, "Target 'Canvas/Panel' is not clickable.");
    EXPECT_EQ(notClickable.element->path, "Canvas/Panel");
    EXPECT_EQ(Driver::Click(AtPath("Canvas/Missing")).message, "Target was not found.");

    // Nothing under the point catches rays.
    ui::Button* ghost = AddButton("Ghost", nullptr, 0, 200, 100, 100);
    // With the image out of raycasts, the strict click at the centre (50 across, 800 - 250 = 550
    // up) hits nothing. The data therefore holds the point but no topHit.
    ghost->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
    const int clicks = Clicks(ghost);
    const auto missed = Driver::Click(AtPath("Canvas/Ghost"));
    EXPECT_EQ(missed.message, "Target 'Canvas/Ghost' did not receive a UI raycast hit.");
    EXPECT_EQ(missed.data->dump(), R"({"clickX":50.0,"clickY":550.0})");
    // A lenient click needs no hit, and it returns no click data.
    const auto lenient = Driver::Click(AtPath("Canvas/Ghost"), false);
    EXPECT_TRUE(lenient.success);
    EXPECT_EQ(lenient.data, std::nullopt);
    EXPECT_EQ(Count(clicks), 1);

    // A button whose own handler is switched off is still clicked, through its event.
    ghost->SetEnabled(false);
    EXPECT_TRUE(Driver::Click(AtPath("Canvas/Ghost"), false).success);
    EXPECT_EQ(Count(clicks), 2);

    // A click handler that is switched off, and no button to fall back on.
    ui::Image* custom = Panel("Custom", nullptr, 200, 200, 100, 100);
    // Even switched off, the recorder makes the panel count as clickable. The click thus gets past
    // the "not clickable" refusal and fails only on delivery, when targetPath is already known.
    auto* recorder = custom->gameObject().AddComponent<PointerRecorder>();
    recorder->SetEnabled(false);
    const auto unaccepted = Driver::Click(AtPath("Canvas/Custom"));
    EXPECT_FALSE(unaccepted.success);
    EXPECT_EQ(unaccepted.message, "No pointer-click handler accepted 'Canvas/Custom'.");
    EXPECT_EQ((*unaccepted.data)["targetPath"], "Canvas/Custom");
}

TEST_F(PlexoQaActionsTest, HitTestCapsTheListButCountsEveryHit) {
    for (int i = 0; i < 150; ++i) Panel("Layer " + std::to_string(i), nullptr, 0, 0, 100, 100);

    // All 150 panels overlap at this point, 50 below the top edge. The requested 500 is cut to 100
    // entries, while totalHits and the message keep the full count.
    const auto result = Driver::HitTest(50, 750, 500);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message, "Found 150 UI hit(s).");
    EXPECT_EQ(result.element, std::nullopt);
    const Json& data = *result.data;
    EXPECT_EQ(data["totalHits"], 150);
    ASSERT_EQ(data["hits"].size(), 100u);
    const Json& top = data["hits"][0];
    EXPECT_EQ(top["path"], "Canvas/Layer 149");  // drawn last, hit first
    EXPECT_EQ(top["name"], "Layer 149");
    EXPECT_EQ(top["module"], "GraphicRaycaster");
    EXPECT_EQ(top.size(), 8u);

    // A limit of 0 falls back to 20 entries; 3 lies within the range and is used as given.
    EXPECT_EQ((*Driver::HitTest(50, 750, 0).data)["hits"].size(), 20u);
    EXPECT_EQ((*Driver::HitTest(50, 750, 3).data)["hits"].size(), 3u);
    // The panels span x 0 to 100 and y 700 to 800, so this point misses them.
    EXPECT_EQ(Driver::HitTest(300, 100).message, "Found 0 UI hit(s).");
}

TEST_F(PlexoQaActionsTest, SetTextRaisesChangeThenEndEditThenSubmit) {
    RectTransform* fieldRect = Node("Name", nullptr, 0, 0, 200, 40);
    auto* field = fieldRect->gameObject().AddComponent<ui::InputField>();
    RectTransform* labelRect = RectTransform::Create("Text", fieldRect);
    field->textComponent = labelRect->gameObject().AddComponent<ui::TextLabel>();
    std::vector<std::string> seen;
    // The three listeners write to one list, so the order between different events is checked as
    // well as their values.
    field->onValueChanged.Add([&](const std::string& v) { seen.push_back("changed:" + v); });
    field->onEndEdit.Add([&](const std::string& v) { seen.push_back("end:" + v); });
    field->onSubmit.Add([&](const std::string& v) { seen.push_back("submit:" + v); });

    // The target is the text inside the field, and the result names the field. The final true asks
    // for a submit, which brings the end-edit event with it.
    const auto result = Driver::SetText(AtPath("Canvas/Name/Text"), "Ada", true);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.message, "Set InputField input text on 'Canvas/Name'.");
    EXPECT_EQ(result.element->path, "Canvas/Name");
    EXPECT_EQ(seen, (std::vector<std::string>{"changed:Ada", "end:Ada", "submit:Ada"}));
    EXPECT_EQ(field->text(), "Ada");
    EXPECT_EQ(field->textComponent->text, "Ada");

    seen.clear();
    // No text means an empty one: the value changes from "Ada" to "", and without the submit
    // argument neither end-edit nor submit follows.
    EXPECT_TRUE(Driver::SetText(AtPath("Canvas/Name"), std::nullopt).success);
    EXPECT_EQ(seen, (std::vector<std::string>{"changed:"}));

    Panel("Panel", nullptr);
    const auto notAField = Driver::SetText(AtPath("Canvas/Panel"), "x");
    EXPECT_EQ(notAField.message, "Target 'Canvas/Panel' is not an input field.");
    EXPECT_EQ(notAField.element->path, "Canvas/Panel");
}

// The content is 800 units larger than the view on both axes, so a normalised step of 0.25 moves
// it by 200. Vertically 1 is the top and 0 the bottom; horizontally 0 is the left.
class PlexoQaScrollTest : public QaTest {
protected:
    // A 200 x 200 view over 1000 x 1000 content anchored to its top-left, at the top.
    void SetUp() override {
        QaTest::SetUp();
        RectTransform* root = Node("List", nullptr, 100, 100, 200, 200);
        scroll = root->gameObject().AddComponent<ui::ScrollRect>();
        RectTransform* view = RectTransform::Create("Viewport", root);
        view->Stretch();
        view->gameObject().AddComponent<ui::Image>();
        content = Node("Content", view, 0, 0, 1000, 1000);
        Panel("Row", content, 0, 0, 1000, 50);
        scroll->viewport = view;
        scroll->content = content;
        scroll->movementType = ui::ScrollRect::MovementType::Clamped;
        // This frame runs with viewport, content and movement type already set, so the tests start
        // from a settled scroll view.
        engine::Engine::Step();
    }
    ui::ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(PlexoQaScrollTest, PositiveAmountsScrollDownOrRightWithinTheEnds) {
    // The target is a row deep inside the content, and the scroll view is found by going up from
    // it. Scrolling down lowers the vertical position: 1 - 0.25 = 0.75.
    const auto down = Driver::Scroll(AtPath("Canvas/List/Viewport/Content/Row"), 0.25f);
    ASSERT_TRUE(down.success) << down.message;
    EXPECT_EQ(down.message, "Scrolled 'Canvas/List'.");
    EXPECT_EQ(down.element->path, "Canvas/List");
    EXPECT_EQ(down.data->dump(), R"({"axis":"vertical","before":1.0,"after":0.75,"amount":0.25})");
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-5);

    // 0.75 - 2 would be -1.25; the position is held at 0, the bottom end.
    const auto far = Driver::Scroll(AtPath("Canvas/List"), 2);
    EXPECT_FLOAT_EQ((*far.data)["after"].get<float>(), 0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);

    // The axis is read despite its capital and trailing blank, and reported in plain form. Here
    // the amount is added, 0 + 0.5, and the vertical position must not move.
    const auto right = Driver::Scroll(AtPath("Canvas/List"), 0.5f, "Horizontal ");
    EXPECT_EQ((*right.data)["axis"], "horizontal");
    EXPECT_FLOAT_EQ((*right.data)["before"].get<float>(), 0);
    EXPECT_FLOAT_EQ((*right.data)["after"].get<float>(), 0.5f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
}

TEST_F(PlexoQaScrollTest, AnUnmatchedTargetScrollsTheFirstRunningScrollView) {
    RectTransform* hidden = Node("Aaa", nullptr, 0, 0, 10, 10);
    hidden->gameObject().AddComponent<ui::ScrollRect>()->SetEnabled(false);
    // A path that finds nothing falls back to a running scroll view, here List and not the
    // switched-off one. An empty axis means vertical.
    const auto result = Driver::Scroll(AtPath("Canvas/Nothing"), 0.5f, "");
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.element->path, "Canvas/List");
    EXPECT_EQ((*result.data)["axis"], "vertical");

    Panel("Panel", nullptr);
    // A target that exists but has no scroll view around it gets no such fallback, although List
    // is still running.
    EXPECT_EQ(Driver::Scroll(AtPath("Canvas/Panel")).message, "No active ScrollRect was found for 'Canvas/Panel'.");
    scroll->gameObject().SetActive(false);
    // With List inactive as well, the fallback has nothing left to scroll. The message gives the
    // path without its outer slashes.
    EXPECT_EQ(Driver::Scroll(AtPath("/Canvas/Nothing/")).message, "No active ScrollRect was found for 'Canvas/Nothing'.");
}

TEST_F(PlexoQaActionsTest, WithoutAnEventSystemClicksAndHitTestsAreRefused) {
    AddButton("Play", nullptr, 0, 0, 100, 100);
    // Destroyed immediately, so the event system is gone before the driver is called. Both calls
    // run while the list is built, ahead of the loop's first pass.
    engine::DestroyImmediate(&events->gameObject());
    for (const auto& result : {Driver::Click(AtPath("Canvas/Play")), Driver::HitTest(50, 750)}) {
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, "No active EventSystem was found in the scene.");
    }
}

class PlexoQaEditTimeActionsTest : public QaEditTimeTest {};

TEST_F(PlexoQaEditTimeActionsTest, ChangesAreRefusedUntilTheAppPlaysWhileReadsWork) {
    ui::Button* play = AddButton("Play", nullptr, 0, 0, 100, 100, "Play");
    int clicks = 0;
    play->onClick.Add([&] { ++clicks; });
    // Guards the premise of the test: the refusals below depend on the app not playing yet.
    ASSERT_FALSE(engine::Application::IsPlaying());

    EXPECT_EQ(Driver::Click(AtPath("Canvas/Play")).message,
              "Click requires Play Mode so edit-time scene data is not mutated.");
    // The button is no input field and has no scroll view around it, yet SetText and Scroll
    // complain about Play Mode. That check therefore comes before the target is judged.
    EXPECT_EQ(Driver::SetText(AtPath("Canvas/Play"), "x").message,
              "SetText requires Play Mode so edit-time scene data is not mutated.");
    EXPECT_EQ(Driver::Scroll(AtPath("Canvas/Play")).message,
              "Scroll requires Play Mode so edit-time scene data is not mutated.");
    EXPECT_EQ(clicks, 0);

    // Hit tests, element look-ups and the clickable check are not held back at edit time and
    // succeed on the same button.
    EXPECT_TRUE(Driver::HitTest(50, 750).success);
    EXPECT_TRUE(Driver::GetElement(AtPath("Canvas/Play")).success);
    EXPECT_TRUE(Driver::AssertClickable(AtPath("Canvas/Play")).success);
}

}  // namespace
}  // namespace virel::qa::testing
