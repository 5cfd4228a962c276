// Style sheets: selectors, the cascade's order, inheritance and the JSON form of properties.
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/uidoc/StyleSheet.h"
#include "tests/platform/uidoc/UiDocTest.h"

namespace virel::uidoc::testing {
namespace {

using nlohmann::json;

// json::parse throws on malformed text, so a typo in a test's rules fails that test instead of
// giving an empty sheet. Bad selectors and properties inside valid JSON are left to FromJson.
std::shared_ptr<const StyleSheet> Sheet(const char* text) { return StyleSheet::FromJson(json::parse(text), "test"); }

// The accepted cases show how specificity adds up over all steps of a selector: 10000 for a name,
// 100 for a class, 1 for a type and nothing for the asterisk. Button#btn-play.primary.big gives 1
// + 10000 + 2 * 100 = 10201. Blanks around the child sign and at the ends make no difference.
TEST(SelectorTest, ParsesCompoundsAndStepsAndRefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        bool ok;
        int specificity;
    } cases[] = {
        {".card", true, 100},
        {"Button#btn-play.primary.big", true, 10201},
        {".card--matched .card__name", true, 200},
        {"#results > Label", true, 10001},
        {"#results>Label", true, 10001},
        {"  * .x  ", true, 100},
        {"", false, 0},
        {".", false, 0},
        {"#a#b", false, 0},
        {".a >", false, 0},
        {".a $b", false, 0},
        {".a:hover", false, 0},
    };
    // A refused selector comes back as null, so specificity is compared only where parsing
    // succeeded; the 0 in the refused rows is not looked at.
    for (const Case& c : cases) {
        auto s = Selector::Parse(c.text);
        EXPECT_EQ(s != nullptr, c.ok) << c.text;
        if (s && c.ok) {
            EXPECT_EQ(s->specificity, c.specificity) << c.text;
        }
    }
}

// Matching needs only the parent links made by Add, since these elements belong to no document.
// The label sits two levels below results, so #results reaches it as a descendant but not as a
// child. A plain Element answers to the type name VisualElement.
TEST(SelectorTest, MatchesTypeNameClassesDescendantsAndChildren) {
    auto root = std::make_shared<Element>("results");
    auto card = std::make_shared<Element>("card-1");
    card->AddToClassList("card");
    card->AddToClassList("card--matched");
    auto label = std::make_shared<Label>("name");
    label->AddToClassList("card__name");
    root->Add(card);
    card->Add(label);
    struct Case {
        const char* selector;
        const Element* element;
        bool matches;
    } cases[] = {
        {".card", card.get(), true},
        {".card.card--matched", card.get(), true},
        {".card.card--up", card.get(), false},
        {"Label", label.get(), true},
        {"Label", card.get(), false},
        {"VisualElement#card-1", card.get(), true},
        {".card--matched .card__name", label.get(), true},
        {"#results .card__name", label.get(), true},
        {"#results > .card__name", label.get(), false},
        {"#results > .card > Label", label.get(), true},
        {".card__name .card", card.get(), false},
    };
    // Parse gives null for a selector it refuses, so this table may hold only selectors that
    // parse.
    for (const Case& c : cases) EXPECT_EQ(Selector::Parse(c.selector)->Matches(*c.element), c.matches) << c.selector;
}

class CascadeTest : public UiDocTest {};

TEST_F(CascadeTest, RulesApplyBySpecificityThenSheetOrderAndTheInlineStyleWins) {
    document->AddStyleSheet(Sheet(R"({"rules": [
        {"selector": ".card.card--reveal", "style": {"backgroundColor": "#FF0000", "opacity": 0.5}},
        {"selector": ".card", "style": {"backgroundColor": "#00FF00", "width": 100, "borderRadius": [1, 2, 3, 4]}},
        {"selector": ".card", "style": {"backgroundColor": "#0000FF"}},
        {"selector": "#c", "style": {"height": "50%"}}
    ]})"));
    auto card = Add(root, "c");
    card->AddToClassList("card");
    // The rules are resolved during this pass, so each change to classes or inline style below
    // needs another call before computedStyle is read.
    document->UpdateLayout();
    const ComputedStyle& s = card->computedStyle();
    EXPECT_EQ(s.backgroundColor, Color(0, 0, 1, 1));  // the later of two equal rules
    EXPECT_EQ(s.width, Length::Px(100));
    EXPECT_EQ(s.height, Length::Percent(50));
    EXPECT_FLOAT_EQ(s.borderRadius[2], 3);
    // The reveal rule does not match yet and no other rule sets opacity, so this is the default.
    EXPECT_FLOAT_EQ(s.opacity, 1);

    // Classes set by code change the look on the next pass.
    card->AddToClassList("card--reveal");
    document->UpdateLayout();
    EXPECT_EQ(card->computedStyle().backgroundColor, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(card->computedStyle().opacity, 0.5f);
    // The reveal rule still matches with 0.5; the inline value outranks it whatever its
    // specificity.
    card->style.opacity = 0.25f;
    document->UpdateLayout();
    EXPECT_FLOAT_EQ(card->computedStyle().opacity, 0.25f);
    card->RemoveFromClassList("card--reveal");
    // Emptying the optional takes the inline value out of the cascade. Assigning 1 would satisfy
    // the check below without showing that.
    card->style.opacity.reset();
    document->UpdateLayout();
    EXPECT_EQ(card->computedStyle().backgroundColor, Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(card->computedStyle().opacity, 1);
}

// The title label matches no rule, so its values show inheritance alone: the text properties come
// from the panel, while background, padding and opacity stay at their defaults.
TEST_F(CascadeTest, TextPropertiesAreInheritedAndBoxPropertiesAreNot) {
    document->AddStyleSheet(Sheet(R"({"rules": [
        {"selector": ".panel", "style": {"color": "#FFFFFF", "fontSize": 18, "fontStyle": "bold",
                                         "font": "Inter-SemiBold", "textAlign": "middle-center",
                                         "backgroundColor": "#123456", "padding": 4, "opacity": 0.5}},
        {"selector": ".panel .muted", "style": {"color": [0.6, 0.63, 0.72, 1]}}
    ]})"));
    auto panel = Add(root, "panel");
    panel->AddToClassList("panel");
    auto label = Add<Label>(panel.get(), "title");
    auto muted = Add<Label>(panel.get(), "detail");
    muted->AddToClassList("muted");
    document->UpdateLayout();
    const ComputedStyle& s = label->computedStyle();
    EXPECT_EQ(s.color, Color::white);
    EXPECT_FLOAT_EQ(s.fontSize, 18);
    EXPECT_TRUE(s.bold);
    EXPECT_EQ(s.font, "Inter-SemiBold");
    EXPECT_EQ(s.textAlign, TextAnchor::MiddleCenter);
    EXPECT_EQ(s.backgroundColor, Color::clear);
    EXPECT_FLOAT_EQ(s.padding.left, 0);
    EXPECT_FLOAT_EQ(s.opacity, 1);
    // The label's own rule replaces just the colour; the size of 18 still comes down from the
    // panel.
    EXPECT_NEAR(muted->computedStyle().color.g, 0.63f, 1e-6);
    EXPECT_FLOAT_EQ(muted->computedStyle().fontSize, 18);
}

TEST(StyleJsonTest, ReadsEveryFormOfLengthsSidesAndColoursAndLogsBadValues) {
    // The capture has to exist before FromJson runs, because bad values are logged while the
    // properties are read.
    engine::ScopedLogCapture log;
    // The last three entries are bad on purpose: a word that is no length, a misspelt property and
    // a number given as a string. Each is logged and skipped, and the good entries are still read.
    const StyleValues s = StyleValues::FromJson(json::parse(R"({
        "position": "absolute", "left": "2%", "top": -30, "right": "8px", "width": "auto",
        "maxHeight": 160, "flexDirection": "row", "flexWrap": "wrap", "alignItems": "center",
        "justifyContent": "flex-end", "margin": [1, 2, 3, 4], "paddingTop": 6, "borderWidth": 1,
        "borderColor": [0.6, 0.49, 1, 0.5], "borderRadius": 8, "color": "#FFFFFF80",
        "scale": [0.8, 0.9], "rotate": 45, "display": "none",
        "height": "tall", "widht": 3, "flexGrow": "1"
    })"), "test");
    EXPECT_EQ(s.position, Position::Absolute);
    EXPECT_EQ(s.left, Length::Percent(2));
    EXPECT_EQ(s.top, Length::Px(-30));
    EXPECT_EQ(s.right, Length::Px(8));
    EXPECT_EQ(s.width, Length::Auto());
    EXPECT_EQ(s.maxHeight, Length::Px(160));
    EXPECT_EQ(s.flexDirection, FlexDirection::Row);
    EXPECT_EQ(s.flexWrap, Wrap::Wrap);
    EXPECT_EQ(s.alignItems, Align::Center);
    EXPECT_EQ(s.justifyContent, Justify::FlexEnd);
    // Four numbers run clockwise from the top. A single number, as for borderWidth and
    // borderRadius, is spread out, which is checked below on one side and one corner.
    EXPECT_EQ(s.marginTop, 1);
    EXPECT_EQ(s.marginRight, 2);
    EXPECT_EQ(s.marginBottom, 3);
    EXPECT_EQ(s.marginLeft, 4);
    EXPECT_EQ(s.paddingTop, 6);
    // paddingTop alone leaves the left side unset rather than 0, so another rule can still supply
    // it.
    EXPECT_FALSE(s.paddingLeft.has_value());
    EXPECT_EQ(s.borderLeftWidth, 1);
    EXPECT_EQ(s.borderColor, Color(0.6f, 0.49f, 1, 0.5f));
    EXPECT_EQ(s.borderBottomLeftRadius, 8);
    ASSERT_TRUE(s.color.has_value());
    // The last two of eight hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(s.color->a, 128 / 255.0f, 1e-3);
    EXPECT_EQ(s.scale, Vector2(0.8f, 0.9f));
    EXPECT_EQ(s.rotate, 45);
    EXPECT_EQ(s.display, Display::None);
    EXPECT_FALSE(s.height.has_value());
    EXPECT_FALSE(s.flexGrow.has_value());
    EXPECT_EQ(log->CountContaining("Bad style property"), 3u);
    // The logged line carries the property, its value and the source name given to FromJson.
    EXPECT_TRUE(log->Contains("[UiDocument] Bad style property widht=3 in test"));
}

// A comma list becomes one rule per selector, so the first entry yields .a and .c once the
// unreadable middle one is dropped. The second entry's selector is empty and yields none, which
// leaves 2 rules.
TEST(StyleJsonTest, ABadSelectorSkipsOnlyItsOwnRule) {
    auto sheet = StyleSheet::FromJson(json::parse(R"({"rules": [
        {"selector": ".a, .b:hover, .c", "style": {"opacity": 0.5}},
        {"selector": "", "style": {"opacity": 0.1}}
    ]})"), "test");
    // This has to stop the test on failure, since the lines below index into rules.
    ASSERT_EQ(sheet->rules.size(), 2u);
    EXPECT_EQ(sheet->rules[0].selector.parts[0].classes[0], "a");
    EXPECT_EQ(sheet->rules[1].selector.parts[0].classes[0], "c");
}

}  // namespace
}  // namespace virel::uidoc::testing
