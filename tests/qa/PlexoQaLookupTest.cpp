/*
 * Builds small UI trees under the fixture's Canvas and checks how the QA driver lists, finds and
 * describes what is in them. The census calls return a path-sorted, size-limited snapshot, while
 * the target lookups apply a spec's filters and pick one match by index. Both work on normalised
 * paths, so case, slash style and outer blanks do not matter, but a census root is a prefix and a
 * target path must match in whole. Expected values lean on the fixture's 400 by 800 screen and its
 * scene name.
 */
#include <algorithm>

#include "platform/engine/Text.h"
#include "platform/ui/controls/InputField.h"
#include "tests/qa/QaTest.h"

namespace virel::qa::testing {
namespace {

using Driver = PlexoQaDriver;

// Passing a null parent to Node, Panel or AddButton puts the object directly below the Canvas,
// which is why the expected paths start with "Canvas/".
class PlexoQaLookupTest : public QaTest {};

// A failed lookup becomes "(none)", so a null result shows up as a readable mismatch instead of a
// crash. Real paths in these tests start with an object name, so the two cannot be confused.
std::string PathOf(const GameObject* object) {
    return Driver::BuildPath(object ? &object->transform() : nullptr).value_or("(none)");
}

// Keeps the snapshot's order and its duplicates, since the tests compare whole lists and so check
// sorting and filtering at once.
std::vector<std::string> Paths(const PlexoQaSnapshot& snapshot) {
    std::vector<std::string> paths;
    for (const auto& e : snapshot.elements) paths.push_back(e.path);
    return paths;
}

// The bare List node matches the root path but carries no UI component, so the total is 600 and
// not 601. The total counts the matches before the cut, which lets a caller see how much was left
// out.
TEST_F(PlexoQaLookupTest, CensusIsInPathOrderAndTruncatedAtTheLimit) {
    RectTransform* list = Node("List", nullptr);
    for (int i = 0; i < 600; ++i) Panel("Item " + std::to_string(i), list);

    // A limit of 0 stands for the default of 500, not for an empty result.
    const PlexoQaSnapshot snapshot = Driver::GetUiSnapshot(false, 0, "Canvas/List");
    EXPECT_EQ(snapshot.totalMatches, 600);
    EXPECT_TRUE(snapshot.truncated);
    ASSERT_EQ(snapshot.elements.size(), 500u);
    EXPECT_EQ(snapshot.screenWidth, 400);
    EXPECT_EQ(snapshot.screenHeight, 800);
    const auto paths = Paths(snapshot);
    EXPECT_EQ(paths[0], "Canvas/List/Item 0");
    EXPECT_EQ(paths[1], "Canvas/List/Item 1");
    // Paths sort as text, not by number, so "Item 10" and "Item 100" come before "Item 2".
    EXPECT_EQ(paths[2], "Canvas/List/Item 10");
    EXPECT_EQ(paths[3], "Canvas/List/Item 100");
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));

    // A limit equal to the number of matches cuts nothing, so the flag must stay false at exactly
    // 600.
    EXPECT_FALSE(Driver::GetUiSnapshot(false, 600, "Canvas/List").truncated);
    EXPECT_EQ(Driver::GetUiSnapshot(false, 7, "Canvas/List").elements.size(), 7u);
}

// A caller may raise the limit only up to 5000. Asking for 10000 with 5100 matches still drops 100
// elements and sets the flag.
TEST_F(PlexoQaLookupTest, CensusNeverReturnsMoreThanFiveThousandElements) {
    RectTransform* list = Node("List", nullptr);
    // The CanvasGroup is what makes a bare node count as a UI object here.
    for (int i = 0; i < 5100; ++i) Node("Item " + std::to_string(i), list)->gameObject().AddComponent<ui::CanvasGroup>();
    const PlexoQaSnapshot snapshot = Driver::GetUiSnapshot(false, 10000, "Canvas/List");
    EXPECT_EQ(snapshot.totalMatches, 5100);
    EXPECT_TRUE(snapshot.truncated);
    EXPECT_EQ(snapshot.elements.size(), 5000u);
}

// The order has to be stable: "dup" and "DUP" compare as equal, so they keep the order in which
// they were added. The instance ids prove which is which, because an index into the results would
// otherwise depend on chance.
TEST_F(PlexoQaLookupTest, PathOrderIgnoresCaseAndKeepsSceneOrderForEqualPaths) {
    RectTransform* list = Node("List", nullptr);
    Panel("b", list);
    // The underscore is 0x5F, between "Z" (0x5A) and "a" (0x61), so comparing in lower case would
    // put it first instead of last.
    Panel("_", list);  // sorts after letters when they are compared upper-cased
    Panel("C", list);
    const int firstDup = Panel("dup", list)->gameObject().GetInstanceID();
    const int secondDup = Panel("DUP", list)->gameObject().GetInstanceID();
    Panel("A", list);

    // The root path is given in lower case with a trailing slash to show that it is normalised
    // before the prefix test.
    const PlexoQaSnapshot snapshot = Driver::GetUiSnapshot(false, 0, "canvas/list/");
    EXPECT_EQ(Paths(snapshot), (std::vector<std::string>{"Canvas/List/A", "Canvas/List/b", "Canvas/List/C",
                                                         "Canvas/List/dup", "Canvas/List/DUP", "Canvas/List/_"}));
    EXPECT_EQ(snapshot.elements[3].instanceId, firstDup);
    EXPECT_EQ(snapshot.elements[4].instanceId, secondDup);
}

// The prefix is compared as characters, not by path segment: "Canvas/Menu/Main" also takes in
// "Canvas/Menu/MainFooter/Quit". The clickable census uses the same prefix but drops the logo and
// the label, which cannot be operated.
TEST_F(PlexoQaLookupTest, RootPathIsAPlainPrefixAndTheClickableCensusKeepsOperableObjects) {
    RectTransform* menu = Node("Menu", nullptr);
    RectTransform* main = Node("Main", menu);
    AddButton("Play", main, 0, 0, 100, 40, "Play");
    Panel("Logo", main);
    RectTransform* footer = Node("MainFooter", menu);
    // Without a caption the button gets no Label child, hence the single entry for Quit below.
    AddButton("Quit", footer, 0, 0, 100, 40);
    AddButton("Elsewhere", nullptr, 0, 0, 10, 10);

    EXPECT_EQ(Paths(Driver::GetUiSnapshot(false, 0, "Canvas/Menu/Main")),
              (std::vector<std::string>{"Canvas/Menu/Main/Logo", "Canvas/Menu/Main/Play", "Canvas/Menu/Main/Play/Label",
                                        "Canvas/Menu/MainFooter/Quit"}));
    EXPECT_EQ(Paths(Driver::GetClickableSnapshot(false, 0, "Canvas/Menu/Main")),
              (std::vector<std::string>{"Canvas/Menu/Main/Play", "Canvas/Menu/MainFooter/Quit"}));
}

// Inactive and hidden are separate states. A caller can ask for inactive objects, but a hidden one
// stays out even then.
TEST_F(PlexoQaLookupTest, InactiveAndHiddenObjectsStayOutUnlessInactiveOnesAreAsked) {
    Panel("Shown", nullptr);
    Panel("Off", nullptr)->gameObject().SetActive(false);
    RectTransform* tools = Node("Tools", nullptr);
    tools->gameObject().AddComponent<ui::CanvasGroup>();
    Panel("Inside", tools);
    // Hiding the parent is enough to take the active child Inside out of the lookups as well.
    tools->gameObject().SetHiddenFromLookups(true);

    // The trailing slash is stripped, so the Canvas itself matches its own prefix and is listed.
    EXPECT_EQ(Paths(Driver::GetUiSnapshot(false, 0, "Canvas/")),
              (std::vector<std::string>{"Canvas", "Canvas/Shown"}));
    EXPECT_EQ(Paths(Driver::GetUiSnapshot(true, 0, "Canvas/")),
              (std::vector<std::string>{"Canvas", "Canvas/Off", "Canvas/Shown"}));
    EXPECT_EQ(Driver::FindTarget(AtPath("Canvas/Off"), true), nullptr);
    PlexoQaTargetSpec inactive = AtPath("Canvas/Off");
    inactive.includeInactive = true;
    EXPECT_NE(Driver::FindTarget(inactive, true), nullptr);
    // The false argument widens the search beyond UI objects, and the hidden branch is still not
    // found.
    EXPECT_EQ(Driver::FindTarget(AtPath("Canvas/Tools/Inside"), false), nullptr);
}

TEST_F(PlexoQaLookupTest, PathsMatchAfterNormalising) {
    RectTransform* menu = Node("Menu", nullptr);
    menu->gameObject().AddComponent<ui::CanvasGroup>();
    for (const char* path : {"/Canvas/Menu/", "Canvas\\Menu", "  canvas/MENU  ", "Canvas/Menu"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Driver::FindTarget(AtPath(path), true), &menu->gameObject());
    }
    // A target path has to match to its end, unlike the root path of a census.
    EXPECT_EQ(Driver::FindTarget(AtPath("Canvas/Men"), true), nullptr);
    // Blanks go first, backslashes turn into slashes and outer slashes are dropped: the input
    // becomes "\a\b//", then "/a/b//", then "a/b".
    EXPECT_EQ(Driver::NormalizePath(" \\a\\b// "), "a/b");
    EXPECT_EQ(Driver::NormalizePath("//"), "");
    // No transform gives no path at all, which differs from the empty path that "//" yields.
    EXPECT_EQ(Driver::BuildPath(nullptr), std::nullopt);
}

// The text filter ignores case but compares the full string, so "Play" misses a label that reads
// "Play " with a trailing blank. The containsText filter trims its own value first, so " play "
// looks for "play" and finds it.
TEST_F(PlexoQaLookupTest, TextMatchesWholeAndUntrimmedWhileContainsTextIsTrimmed) {
    RectTransform* label = Node("Title", nullptr);
    label->gameObject().AddComponent<ui::RichTextLabel>()->text = "Play ";
    struct Case {
        const char* text;
        const char* containsText;
        bool found;
    } cases[] = {
        {"Play", nullptr, false},   {"Play ", nullptr, true},   {"PLAY ", nullptr, true},
        {nullptr, " play ", true},  {nullptr, "lay", true},     {nullptr, "Pause", false},
        {"   ", nullptr, true},  // blank does not filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "-") + "|" + (c.containsText ? c.containsText : "-"));
        PlexoQaTargetSpec query;
        query.name = "Title";
        // A null entry leaves the field unset, which keeps each row to a single text filter next
        // to the name.
        if (c.text) query.text = c.text;
        if (c.containsText) query.containsText = c.containsText;
        EXPECT_EQ(Driver::FindTarget(query, true) != nullptr, c.found);
    }
}

// A button reports the text of the label below it, so it can be found by its caption. A plain
// panel does not, which keeps containers from answering to the texts they hold.
TEST_F(PlexoQaLookupTest, ALabelNamesTheButtonAboveItButNotAPanel) {
    AddButton("Play", nullptr, 0, 0, 100, 40, "Start game");
    ui::Image* panel = Panel("Panel", nullptr);
    RectTransform* caption = RectTransform::Create("Caption", panel->rectTransform());
    caption->gameObject().AddComponent<ui::TextLabel>()->text = "Caption";

    const auto button = Driver::GetElement(AtPath("Canvas/Play"));
    ASSERT_TRUE(button.success);
    EXPECT_EQ(button.message, "Resolved 'Canvas/Play'.");
    EXPECT_EQ(button.element->text, "Start game");
    EXPECT_EQ(Driver::GetElement(AtPath("Canvas/Panel")).element->text, std::nullopt);
    EXPECT_EQ(Driver::GetElement(AtPath("Canvas/Panel/Caption")).element->text, "Caption");

    // The button and its own label both show the text; the button comes first in path order.
    PlexoQaTargetSpec byText;
    byText.text = "start GAME";
    EXPECT_EQ(PathOf(Driver::FindTarget(byText, true)), "Canvas/Play");
    // The index counts from 0 through the matches in path order; one past the last match finds
    // nothing.
    byText.index = 1;
    EXPECT_EQ(PathOf(Driver::FindTarget(byText, true)), "Canvas/Play/Label");
    byText.index = 2;
    EXPECT_EQ(Driver::FindTarget(byText, true), nullptr);
    // A negative index is raised to 0 and so takes the first match.
    byText.index = -3;
    EXPECT_EQ(PathOf(Driver::FindTarget(byText, true)), "Canvas/Play");
    EXPECT_EQ(Driver::GetElement(byText).element->path, "Canvas/Play");
}

// With no filter set everything matches, and the result is simply the first path in order. The
// flag decides whether objects without UI take part: "Aaa plain object" sorts before "Canvas" but
// is seen only with false.
TEST_F(PlexoQaLookupTest, AnEmptySpecTakesTheFirstUiObjectAndAMissOnlyFails) {
    Panel("Alpha", nullptr);
    GameObject::Create("Aaa plain object");
    EXPECT_EQ(PathOf(Driver::FindTarget({}, true)), "Canvas");
    EXPECT_EQ(PathOf(Driver::FindTarget({}, false)), "Aaa plain object");
    PlexoQaTargetSpec byId;
    byId.instanceId = canvasRect->gameObject().GetInstanceID();
    EXPECT_EQ(PathOf(Driver::FindTarget(byId, true)), "Canvas");

    const auto missing = Driver::GetElement(AtPath("Canvas/Nothing"));
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, "Target was not found.");
    EXPECT_EQ(missing.element, std::nullopt);
}

// An element keeps the separate flags apart: a button that is neither interactable nor a raycast
// target is still visible.
TEST_F(PlexoQaLookupTest, ElementsDescribeTheObject) {
    ui::Button* button = AddButton("Play", nullptr, 10, 20, 100, 40, "Play");
    button->SetInteractable(false);
    button->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
    RectTransform* fieldRect = Node("Name", nullptr, 0, 100, 200, 40);
    fieldRect->gameObject().AddComponent<ui::InputField>();
    fieldRect->gameObject().AddComponent<ui::CanvasGroup>();

    const PlexoQaElement e = *Driver::CreateElement(&button->gameObject());
    EXPECT_EQ(e.instanceId, button->gameObject().GetInstanceID());
    EXPECT_EQ(e.name, "Play");
    EXPECT_EQ(e.path, "Canvas/Play");
    EXPECT_EQ(e.scene, "QaScene");
    EXPECT_TRUE(e.activeSelf);
    EXPECT_TRUE(e.activeInHierarchy);
    EXPECT_FALSE(e.interactable);
    EXPECT_FALSE(e.raycastTarget);
    EXPECT_TRUE(e.visible);
    // An Image is listed under its own name only, while the label further down reports both
    // RichText and Graphic.
    EXPECT_EQ(e.components, (std::vector<std::string>{"Button", "Image"}));
    ASSERT_TRUE(e.screenRect);
    // 10 px from the left, 20 px below the top of the 800 px screen.
    EXPECT_FLOAT_EQ(e.screenRect->x, 10);
    // Here y is the lower edge counted from the bottom of the screen: 800 - 20 - 40 = 740. The
    // centre is half the height above it, at 760, while topLeftY counts from the top.
    EXPECT_FLOAT_EQ(e.screenRect->y, 740);
    EXPECT_FLOAT_EQ(e.screenRect->topLeftY, 20);
    EXPECT_FLOAT_EQ(e.screenRect->width, 100);
    EXPECT_FLOAT_EQ(e.screenRect->height, 40);
    EXPECT_FLOAT_EQ(e.screenRect->centerX, 60);
    EXPECT_FLOAT_EQ(e.screenRect->centerY, 760);

    EXPECT_EQ(Driver::CreateElement(&canvasRect->gameObject())->components, (std::vector<std::string>{"Canvas"}));
    EXPECT_EQ(Driver::CreateElement(&fieldRect->gameObject())->components,
              (std::vector<std::string>{"CanvasGroup", "InputField"}));
    EXPECT_EQ(Driver::GetElement(AtPath("Canvas/Play/Label")).element->components,
              (std::vector<std::string>{"RichText", "Graphic"}));

    // An object without a rectangle has no screen rect, and its interactable and raycast flags
    // default to true since nothing on it turns them off.
    GameObject* plain = GameObject::Create("Plain");
    const PlexoQaElement p = *Driver::CreateElement(plain);
    EXPECT_EQ(p.screenRect, std::nullopt);
    EXPECT_TRUE(p.interactable);
    EXPECT_TRUE(p.raycastTarget);
    EXPECT_TRUE(p.components.empty());
    engine::DontDestroyOnLoad(plain);
    EXPECT_EQ(Driver::CreateElement(plain)->scene, "DontDestroyOnLoad");
    EXPECT_EQ(Driver::CreateElement(nullptr), std::nullopt);
}

// Visibility needs an active hierarchy, a size, and enough alpha in both the group and the
// renderer. An alpha of 0.001 counts as invisible and 0.002 as visible.
TEST_F(PlexoQaLookupTest, VisibilityFollowsGroupAlphaSizeAndRendererAlpha) {
    RectTransform* group = Node("Group", nullptr);
    auto* canvasGroup = group->gameObject().AddComponent<ui::CanvasGroup>();
    ui::Image* inGroup = Panel("InGroup", group);
    ui::Image* flat = Panel("Flat", nullptr, 0, 0, 0, 0);
    // One side above zero is enough to count as having a size; only Flat, with both at zero, is
    // invisible.
    ui::Image* line = Panel("Line", nullptr, 0, 0, 0, 2);
    ui::Image* faded = Panel("Faded", nullptr);
    faded->canvasRenderer()->SetAlpha(0.001f);

    auto visible = [](ui::Graphic* g) { return Driver::IsVisible(g->gameObject()); };
    EXPECT_TRUE(visible(inGroup));
    canvasGroup->alpha = 0.001f;
    EXPECT_FALSE(visible(inGroup));
    canvasGroup->alpha = 0.002f;
    EXPECT_TRUE(visible(inGroup));
    EXPECT_FALSE(visible(flat));
    EXPECT_TRUE(visible(line));
    EXPECT_FALSE(visible(faded));
    // The group alpha is 0.002 at this point, so only the inactive parent can make the result
    // false.
    group->gameObject().SetActive(false);
    EXPECT_FALSE(visible(inGroup));
}

TEST_F(PlexoQaLookupTest, ComponentFilterTakesShortOrFullTypeNames) {
    AddButton("Play", nullptr, 0, 0, 100, 40);
    for (const char* name : {"Button", "UI.Button", " button ", "ui.image"}) {
        SCOPED_TRACE(name);
        PlexoQaTargetSpec query;
        query.component = name;
        EXPECT_EQ(PathOf(Driver::FindTarget(query, true)), "Canvas/Play");
    }
    // Component names match in whole: a cut-off type name fails, and so does the object's own
    // name.
    for (const char* name : {"Selectable", "UI.Butto", "Play"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Driver::HasComponentNamed(Driver::FindTarget(AtPath("Canvas/Play"), true), name));
    }
}

}  // namespace
}  // namespace virel::qa::testing
