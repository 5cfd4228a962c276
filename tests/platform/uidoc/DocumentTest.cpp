// The document component: its root's life, layouts and sheets loaded by name, queries, the tree
// calls, panel scale and screen conversion, and picking.
#include <filesystem>
#include <fstream>

#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/text/RichText.h"
#include "tests/platform/uidoc/UiDocTest.h"
#include "tests/support/TempFolder.h"

namespace virel::uidoc::testing {
namespace {

using engine::GameObject;

// Writes a small layout and style sheet into a temporary asset folder, lets a UiDocument build its
// element tree from them, and checks the tree through queries, structure calls and picking.
// Activating or enabling the document builds the tree, and disabling it drops the tree. Sizes and
// picking follow the last layout pass, so the tests call UpdateLayout after a change to styles or
// scrolling and before they look at the result. Tests that need no layout file work on the
// fixture's own document and root.
void Write(const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(path) << text;
}

class DocumentTest : public UiDocTest {
protected:
    void SetUp() override {
        UiDocTest::SetUp();
        // The sheet name "Menu" is looked up in ui/styles, apart from the layout of the same name
        // in ui. The Slider at the end is a type the loader does not know, put there for the
        // fallback check.
        Write(assets / "ui" / "Menu.json", R"({
          "styleSheets": ["Menu"],
          "elements": [
            {"name": "root", "style": {"flexGrow": 1}, "children": [
              {"name": "header", "classes": ["header", "header--dark"], "style": {"height": 40}, "children": [
                {"type": "Label", "name": "title", "text": "Scent Match"}
              ]},
              {"name": "card-master", "classes": ["mode-card"], "children": [
                {"type": "Label", "name": "points", "text": "50 pts", "pickingMode": "Ignore"}
              ]},
              {"type": "Button", "name": "btn-play", "text": "Play"},
              {"type": "ScrollView", "name": "log", "children": [{"type": "Label", "name": "row", "text": "Ready"}]},
              {"type": "Slider", "name": "odd"}
            ]}
          ]})");
        Write(assets / "ui" / "styles" / "Menu.json",
              R"({"rules": [{"selector": ".mode-card", "style": {"height": 100, "backgroundColor": "#1E1B2E"}}]})");
        engine::Assets::SetRoot(assets.path());
    }

    // Builds the document on an inactive object, because the layout is read when the component
    // comes alive: layoutName has to be set before that. SetActive(true) then creates the tree, so
    // the caller gets a document that is already loaded but not yet laid out.
    UiDocument* LoadMenu() {
        GameObject* go = GameObject::Create("Menu");
        go->SetActive(false);
        auto* doc = go->AddComponent<UiDocument>();
        doc->layoutName = "Menu";
        EXPECT_EQ(doc->rootVisualElement(), nullptr);  // absent until set up
        go->SetActive(true);
        return doc;
    }

    virel::testing::TempFolder assets;
};

TEST_F(DocumentTest, ALayoutLoadsByNameWithItsSheetsTypesNamesClassesAndTexts) {
    engine::ScopedLogCapture log;
    UiDocument* doc = LoadMenu();
    Element* docRoot = doc->rootVisualElement();
    ASSERT_NE(docRoot, nullptr);
    Element* menu = docRoot->Q("root");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parent(), docRoot);
    // Five includes the Slider: an unknown type is logged and becomes a plain VisualElement
    // instead of being left out.
    EXPECT_EQ(menu->childCount(), 5);
    EXPECT_TRUE(menu->Q("header")->ClassListContains("header--dark"));
    auto* title = menu->Q<Label>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Scent Match");
    EXPECT_EQ(menu->Q<Button>("title"), nullptr);  // by name and type
    EXPECT_EQ(menu->Q<Button>("btn-play")->text, "Play");
    EXPECT_EQ(menu->Q("points")->pickingMode, PickingMode::Ignore);
    auto* view = menu->Q<ScrollView>("log");
    ASSERT_NE(view, nullptr);
    // A ScrollView passes child access on to its content container, so the row is the view's first
    // child although its parent() is the container.
    EXPECT_EQ(view->ElementAt(0), menu->Q("row"));
    EXPECT_EQ(menu->Q("row")->parent(), view->contentContainer());
    EXPECT_EQ(menu->Q({}, "mode-card")->name, "card-master");  // by class
    EXPECT_EQ(menu->Q("odd")->TypeName(), "VisualElement");
    EXPECT_TRUE(log->Contains("[UiDocument] Unknown element type Slider in ui/Menu"));
    ASSERT_EQ(doc->styleSheets().size(), 1u);
    // Heights are resolved by the layout pass. The card has no inline style, so its height of 100
    // can only come from the sheet.
    doc->UpdateLayout();
    EXPECT_FLOAT_EQ(menu->Q("card-master")->resolvedStyle().height, 100);
    EXPECT_EQ(menu->Q("card-master")->computedStyle().backgroundColor, *ui::ParseColor("#1E1B2E"));
    EXPECT_EQ(title->document(), doc);
}

TEST_F(DocumentTest, DisablingDropsTheTreeAndEnablingBuildsItAfresh) {
    UiDocument* doc = LoadMenu();
    // Shared ownership keeps the header alive after the tree lets go of it, so it can still be
    // asked for its document.
    std::shared_ptr<Element> kept = doc->rootVisualElement()->Q("header")->shared_from_this();
    // Emptying the old tree first makes the last check telling: five children can only come from a
    // new build of the layout.
    doc->rootVisualElement()->Q("root")->Clear();
    doc->SetEnabled(false);
    EXPECT_EQ(doc->rootVisualElement(), nullptr);
    EXPECT_EQ(kept->document(), nullptr);
    doc->SetEnabled(true);
    ASSERT_NE(doc->rootVisualElement(), nullptr);
    EXPECT_EQ(doc->rootVisualElement()->Q("root")->childCount(), 5);
}

TEST_F(DocumentTest, AMissingLayoutIsLoggedAndLeavesAnEmptyRoot) {
    engine::ScopedLogCapture log;
    GameObject* go = GameObject::Create("Missing");
    go->SetActive(false);
    auto* doc = go->AddComponent<UiDocument>();
    doc->layoutName = "Nope";
    go->SetActive(true);
    // A failed load still leaves a usable root, so code that adds elements by hand does not meet a
    // null here.
    ASSERT_NE(doc->rootVisualElement(), nullptr);
    EXPECT_EQ(doc->rootVisualElement()->childCount(), 0);
    EXPECT_TRUE(log->Contains("[UiDocument] Missing layout Nope"));
}

TEST_F(DocumentTest, ChildrenAreAddedInsertedMovedRemovedAndClearedAndParentsWalkUp) {
    auto a = Add(root, "a");
    auto b = Add(root, "b");
    auto c = std::make_shared<Element>("c");
    // Inserting at 1 puts c between the two: a, c, b.
    root->Insert(1, c);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->ElementAt(1), c.get());
    // An index past the end gives null rather than failing.
    EXPECT_EQ(root->ElementAt(3), nullptr);
    // Adding an element that already has a parent takes it out of the old one first, so root drops
    // from three children to two.
    b->Add(c);  // moved
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(c->parent(), b.get());
    // Contains looks through the whole subtree: c is now a grandchild of root.
    EXPECT_TRUE(root->Contains(c.get()));
    c->Add(b);  // a cycle is refused
    EXPECT_EQ(b->parent(), root);
    std::vector<std::string> walk;
    for (Element* e = c.get(); e; e = e->parent()) walk.push_back(e->name);
    // The fixture's root is not the top of the tree; the panel root lies above it.
    EXPECT_EQ(walk, (std::vector<std::string>{"c", "b", "Doc-container", "panel-root"}));
    root->Remove(c.get());  // not a child of root: ignored
    EXPECT_EQ(c->parent(), b.get());
    c->RemoveFromHierarchy();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(c->document(), nullptr);
    // Only a and b are left under root at this point, with a at index 0.
    root->RemoveAt(0);
    EXPECT_EQ(a->parent(), nullptr);
    root->Clear();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(DocumentTest, ThePanelScalesTheScreenAndScreenPointsFlipIntoIt) {
    EXPECT_EQ(document->panelSize(), Vector2(400, 800));
    // Screen points have y going up and panel points y going down: 800 - 790 = 10.
    EXPECT_EQ(document->ScreenToPanel({10, 790}), Vector2(10, 10));
    document->scale = 2;
    EXPECT_EQ(document->panelSize(), Vector2(200, 400));
    // The flip comes with the division by the scale: 100 / 2 = 50 and (800 - 700) / 2 = 50.
    EXPECT_EQ(document->ScreenToPanel({100, 700}), Vector2(50, 50));
    // A landscape phone against a 1170 x 540 reference, matched on the height.
    engine::Screen::SetSize(2340, 1080);
    document->referenceResolution = {1170, 540};
    document->match = 1;
    // Both axes give 2 here (2340 / 1170 and 1080 / 540). The scale of 2 set above is not
    // multiplied in, or the factor would be 4.
    EXPECT_FLOAT_EQ(document->scaleFactor(), 2);
    EXPECT_EQ(document->panelSize(), Vector2(1170, 540));
    document->match = 0.5f;
    engine::Screen::SetSize(2340, 2160);
    // The width ratio is 2 and the height ratio 4. Half way between them is the geometric mean,
    // about 2.83, not the average of 3.
    EXPECT_NEAR(document->scaleFactor(), std::sqrt(2.0f * 4.0f), 1e-4);
}

TEST_F(DocumentTest, PickFindsTheTopmostPickingElementAndSkipsIgnoredAndHiddenOnes) {
    root->style.flexGrow = 1;
    auto card = Add(root, "card", Size(200, 100));
    auto label = Add<Label>(card.get(), "label", Size(100, 40));
    label->text = "?";
    StyleValues over = Size(50, 50);
    over.position = Position::Absolute;
    auto overlay = Add(root, "overlay", over);
    document->UpdateLayout();
    EXPECT_EQ(document->Pick({20, 20}), overlay.get());   // the later sibling is on top
    EXPECT_EQ(document->Pick({60, 20}), label.get());
    EXPECT_EQ(document->Pick({150, 80}), card.get());
    EXPECT_EQ(document->Pick({300, 300}), nullptr);       // the roots ignore picking
    // The picking mode is read at pick time, so no layout pass is needed, unlike the display
    // change below.
    overlay->pickingMode = PickingMode::Ignore;
    EXPECT_EQ(document->Pick({20, 20}), label.get());
    label->style.display = Display::None;
    document->UpdateLayout();
    EXPECT_EQ(document->Pick({20, 20}), card.get());
    // Transforms: the card shrunk to half about its centre.
    card->style.scale = Vector2(0.5f, 0.5f);
    // The centre is (100, 50), so the card now covers x 50 to 150 and y 25 to 75: (20, 20) falls
    // outside and (60, 30) inside.
    document->UpdateLayout();
    EXPECT_EQ(document->Pick({20, 20}), nullptr);
    EXPECT_EQ(document->Pick({60, 30}), card.get());
}

TEST_F(DocumentTest, PickStopsAtAScrollViewportAndFollowsTheScroll) {
    auto view = std::make_shared<ScrollView>("list");
    view->style.height = Length::Px(100);
    root->Add(view);
    for (int i = 0; i < 5; ++i) Add(view.get(), "row" + std::to_string(i), Size(100, 40));
    document->UpdateLayout();
    // Rows are 40 high, so row2 spans y 80 to 120 and is cut off by the viewport at 100.
    EXPECT_EQ(document->Pick({10, 90})->name, "row2");
    EXPECT_EQ(document->Pick({10, 130}), nullptr);  // row3 lies below the viewport
    // Scrolled by 60, panel y 90 shows content y 150, inside row3 (120 to 160), and panel y 10
    // shows 70, inside row1 (40 to 80).
    view->verticalScroller().SetValue(60);
    document->UpdateLayout();
    EXPECT_EQ(document->Pick({10, 90})->name, "row3");
    EXPECT_EQ(document->Pick({10, 10})->name, "row1");
}

}  // namespace
}  // namespace virel::uidoc::testing

namespace virel::uidoc::testing {
namespace {

// The render phase brings every source up to date in turn; a scheduled action may take another
// document away before its turn.
TEST_F(DocumentTest, AScheduledActionMayDestroyAnotherDocumentInTheSameRenderPhase) {
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<UiDocument>();
    second->sortingOrder = 5;  // brought up to date after the first
    bool ran = false;
    root->ScheduleAfterLayout([&] {
        // DestroyImmediate takes effect inside the action, while the phase still has the second
        // document ahead of it. The phase must not touch that document afterwards.
        engine::DestroyImmediate(other);
        ran = true;
    });
    engine::Engine::Step();
    EXPECT_TRUE(ran);
    EXPECT_EQ(UiDocument::DocumentsTopmostFirst(), (std::vector<UiDocument*>{document}));
}

}  // namespace
}  // namespace virel::uidoc::testing
