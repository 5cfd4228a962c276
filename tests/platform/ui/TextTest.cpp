// Rich-text parsing and label measuring. Expected sizes come from the metrics of DejaVu Sans
// (the default font): 2048 units per em, ascent 1901 and descent 483 (a line is 2384/2048 em),
// advance of 'a' 1255 and of the space 651, cap height 1493. Kerning is switched off so advances
// add up.
#include <gtest/gtest.h>

#include "platform/ui/layout/Fitters.h"
#include "platform/ui/text/Label.h"
#include "tests/platform/ui/UiTest.h"

namespace virel::ui::testing {
namespace {

constexpr float kLine = 2384.0f / 2048 * 20;  // one line at size 20
constexpr float kA = 1255.0f / 2048 * 20;
constexpr float kSpace = 651.0f / 2048 * 20;
constexpr float kAscent = 1901.0f / 2048 * 20;
constexpr float kCap = 1493.0f / 2048 * 20;

TEST(RichTextTest, EscapeHelperReplacesAmpersandFirst) {
    EXPECT_EQ(EscapeRichText("<b>Virel</b> & co"), "&lt;b&gt;Virel&lt;/b&gt; &amp; co");
    EXPECT_EQ(EscapeRichText("&lt;"), "&amp;lt;");
}

TEST(RichTextTest, AnEscapedDeviceNameIsShownAsWrittenAndNotAsMarkup) {
    const ParsedText escaped = ParseRichText(EscapeRichText("<b>Virel</b>"), true, 20);
    EXPECT_EQ(escaped.text, "<b>Virel</b>");
    ASSERT_EQ(escaped.runs.size(), 1u);
    EXPECT_FALSE(escaped.runs[0].bold);

    const ParsedText markup = ParseRichText("<b>Virel</b>", true, 20);
    EXPECT_EQ(markup.text, "Virel");
    ASSERT_EQ(markup.runs.size(), 1u);
    EXPECT_TRUE(markup.runs[0].bold);

    // A double escape shows the entity itself.
    EXPECT_EQ(ParseRichText("&amp;lt;", true, 20).text, "&lt;");
}

TEST(RichTextTest, TagsBecomeRunsAndUnknownOrBrokenTagsStayText) {
    const ParsedText p = ParseRichText(
        "a<color=#FF000080>b<size=50%>c</size></color><u>d</u><font-weight=600>e</font-weight>", true, 20);
    EXPECT_EQ(p.text, "abcde");
    ASSERT_EQ(p.runs.size(), 5u);
    EXPECT_FALSE(p.runs[0].color.has_value());
    ASSERT_TRUE(p.runs[1].color.has_value());
    EXPECT_NEAR(p.runs[1].color->r, 1, 1e-6);
    EXPECT_NEAR(p.runs[1].color->a, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(p.runs[2].size, 10, 1e-6);
    EXPECT_TRUE(p.runs[2].color.has_value());
    EXPECT_TRUE(p.runs[3].underline);
    EXPECT_EQ(p.runs[4].weight, 600);

    struct Case {
        const char* source;
        const char* shown;
    } cases[] = {
        {"<foo>x</foo>", "<foo>x</foo>"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<b", "<b"},
        {"<color=nope>x</color>", "<color=nope>x"},  // the closing tag of a kind closes nothing harmlessly
        {"a<br>b", "a\nb"},
        {"<B>x</B>", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.source, true, 20).text, c.shown) << c.source;
    // Rich text off: nothing is parsed, entities included.
    EXPECT_EQ(ParseRichText("<b>&lt;</b>", false, 20).text, "<b>&lt;</b>");
}

TEST(RichTextTest, LinksCoverTheirText) {
    const ParsedText p = ParseRichText("go <link=\"help\">he<b>re</b></link>!", true, 20);
    EXPECT_EQ(p.text, "go here!");
    ASSERT_EQ(p.links.size(), 1u);
    EXPECT_EQ(p.links[0].id, "help");
    EXPECT_EQ(p.links[0].start, 3);
    EXPECT_EQ(p.links[0].end, 7);
}

class LabelTest : public UiTest {
protected:
    RichTextLabel* MakeLabel(const char* text, float width, float height) {
        RectTransform* r = Node("label");
        r->sizeDelta = {width, height};
        auto* label = r->gameObject().AddComponent<RichTextLabel>();
        label->text = text;
        label->fontSize = 20;
        label->enableKerning = false;
        return label;
    }
};

TEST_F(LabelTest, PreferredSizesWithWrappingMaxLinesSpacingAndMargins) {
    RichTextLabel* label = MakeLabel("aaaa aaaa aaaa", 100, 30);
    // Unwrapped: 12 a's and 2 spaces on one line.
    EXPECT_NEAR(label->preferredWidth(), 12 * kA + 2 * kSpace, 0.01);
    // "aaaa aaaa" is 104.4 wide, more than 100: three lines.
    EXPECT_NEAR(label->preferredHeight(), 3 * kLine, 0.01);
    label->maxVisibleLines = 2;
    EXPECT_NEAR(label->preferredHeight(), 2 * kLine, 0.01);
    label->maxVisibleLines = 0;
    label->lineSpacing = 10;  // a tenth of the size, twice
    EXPECT_NEAR(label->preferredHeight(), 3 * kLine + 2 * 2, 0.01);
    label->lineSpacing = 0;
    // Margins narrow the wrapping width (two words no longer fit in 120 - 20) and add to the size.
    label->rectTransform()->sizeDelta.x = 120;
    EXPECT_NEAR(label->preferredHeight(), 2 * kLine, 0.01);
    label->margin = {10, 4, 10, 6};
    EXPECT_NEAR(label->preferredHeight(), 3 * kLine + 10, 0.01);
    EXPECT_NEAR(label->preferredWidth(), 12 * kA + 2 * kSpace + 20, 0.01);
    label->wordWrapping = false;
    EXPECT_NEAR(label->preferredHeight(), kLine + 10, 0.01);
    label->text.clear();
    EXPECT_NEAR(label->preferredHeight(), 10, 0.01);
}

TEST_F(LabelTest, ParagraphSpacingGoesOnlyBetweenParagraphs) {
    RichTextLabel* label = MakeLabel("aaaa aaaa aaaa", 100, 30);
    label->paragraphSpacing = 50;  // 10 units at size 20
    EXPECT_NEAR(label->preferredHeight(), 3 * kLine, 0.01);  // one paragraph wrapped into three lines
    label->text = "aaaa aaaa aaaa\naaaa\n\naaaa";  // paragraphs of 3, 1, 1 (empty) and 1 lines
    EXPECT_NEAR(label->preferredHeight(), 6 * kLine + 3 * 10, 0.01);
    label->lineSpacing = 10;  // 2 units between all six lines, on top of the paragraph spacing
    EXPECT_NEAR(label->preferredHeight(), 6 * kLine + 3 * 10 + 5 * 2, 0.01);
    label->maxVisibleLines = 4;  // the fourth line starts the second paragraph
    EXPECT_NEAR(label->preferredHeight(), 4 * kLine + 10 + 3 * 2, 0.01);
}

TEST_F(LabelTest, LinksOfLaterParagraphsAreFoundBelowTheParagraphSpacing) {
    RichTextLabel* label = MakeLabel("aaaa\n<link=second>aaaa</link>", 200, 100);
    label->paragraphSpacing = 100;  // 20 units
    // The label's top is 450 on screen; the second line spans 20 + kLine .. 20 + 2 kLine below it.
    EXPECT_EQ(label->FindIntersectingLink({110, 450 - (20 + 1.5f * kLine)}), "second");
    EXPECT_EQ(label->FindIntersectingLink({110, 450 - 1.5f * kLine}), "");  // in the gap
}

TEST_F(LabelTest, BaselineAndCaplineAlignmentsCentreTheFirstLine) {
    // The label is 200 x 100 about the canvas centre (400 on screen); the link covers the text, so
    // a point just below the top of its first line hits it and a point just above does not.
    RichTextLabel* label = MakeLabel("<link=t>aaaa\naaaa</link>", 200, 100);
    struct Case {
        TextAlignment alignment;
        float top;  // of the text above the rectangle's centre
        float x;    // a point inside the text's first line
    } cases[] = {
        {TextAlignment::BaselineLeft, kAscent, 105},
        {TextAlignment::Baseline, kAscent, 200},
        {TextAlignment::BaselineJustified, kAscent, 105},
        {TextAlignment::CaplineRight, kAscent - kCap / 2, 295},
        {TextAlignment::CaplineJustified, kAscent - kCap / 2, 105},
        {TextAlignment::Center, kLine, 200},
        {TextAlignment::TopJustified, 50, 105},
    };
    for (const Case& c : cases) {
        label->alignment = c.alignment;
        const float x = c.x;
        EXPECT_EQ(label->FindIntersectingLink({x, 400 + c.top - 0.05f}), "t") << static_cast<int>(c.alignment);
        EXPECT_EQ(label->FindIntersectingLink({x, 400 + c.top + 0.05f}), "") << static_cast<int>(c.alignment);
    }
}

TEST_F(LabelTest, JustifiedLinesReachTheRightEdgeButTheLastLineDoesNot) {
    // At 100 wide, "aa aa aa " is the first line (86.2) and "aa" the second. Justified, the first
    // line's spaces widen so that its third word ends at 100.
    RichTextLabel* label = MakeLabel("aa aa <link=third>aa</link> <link=last>aa</link>", 100, 100);
    const float top = 450, left = 150;
    const float leftStart = 4 * kA + 2 * kSpace, justifiedStart = 100 - 2 * kA;
    ASSERT_LT(leftStart + 2, justifiedStart - 2);
    label->alignment = TextAlignment::TopLeft;
    EXPECT_EQ(label->FindIntersectingLink({left + leftStart + 2, top - kLine / 2}), "third");
    EXPECT_EQ(label->FindIntersectingLink({left + 99, top - kLine / 2}), "");
    label->alignment = TextAlignment::TopJustified;
    EXPECT_EQ(label->FindIntersectingLink({left + leftStart + 2, top - kLine / 2}), "");
    EXPECT_EQ(label->FindIntersectingLink({left + justifiedStart + 2, top - kLine / 2}), "third");
    EXPECT_EQ(label->FindIntersectingLink({left + 99, top - kLine / 2}), "third");
    // The last line keeps its natural start.
    EXPECT_EQ(label->FindIntersectingLink({left + 2, top - 1.5f * kLine}), "last");
    EXPECT_EQ(label->FindIntersectingLink({left + 60, top - 1.5f * kLine}), "");
}

TEST_F(LabelTest, ContentSizeFitterSizesALabelToItsWrappedText) {
    RichTextLabel* label = MakeLabel("aaaa aaaa aaaa", 100, 10);
    label->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(label->rectTransform()->rect().height, 3 * kLine, 0.01);
    EXPECT_NEAR(label->rectTransform()->rect().width, 100, 1e-3);
}

TEST_F(LabelTest, TruncateAndMaxLinesLimitTheDrawnLines) {
    RichTextLabel* label = MakeLabel("aaaa aaaa aaaa", 100, 50);
    EXPECT_EQ(label->lineCount(), 3);  // overflow draws past the box
    label->overflowMode = TextOverflow::Truncate;
    EXPECT_EQ(label->lineCount(), 2);  // 2 x 23.28 fits in 50
    label->overflowMode = TextOverflow::Overflow;
    label->maxVisibleLines = 1;
    EXPECT_EQ(label->lineCount(), 1);
}

TEST_F(LabelTest, AutoSizingPicksTheLargestFittingSize) {
    RichTextLabel* label = MakeLabel("aaaa", 100, 30);
    label->enableAutoSizing = true;
    label->fontSizeMin = 10;
    label->fontSizeMax = 72;
    // Height limits it: 2384/2048 s <= 30 gives s <= 25.77; width would allow 40.8.
    EXPECT_NEAR(label->EffectiveFontSize(), 25.7f, 1e-4);
    label->fontSizeMax = 20;
    EXPECT_NEAR(label->EffectiveFontSize(), 20, 1e-4);
}

TEST_F(LabelTest, LinkUnderAScreenPoint) {
    RichTextLabel* label = MakeLabel("aaaa <link=help>aaaa</link>", 200, 40);
    // The label's top-left is (100, 420) on screen; the link starts after 4 a's and a space.
    const float top = 420, left = 100;
    EXPECT_EQ(label->FindIntersectingLink({left + 4 * kA + kSpace + 10, top - kLine / 2}), "help");
    EXPECT_EQ(label->FindIntersectingLink({left + 10, top - kLine / 2}), "");
    EXPECT_EQ(label->FindIntersectingLink({left + 4 * kA + kSpace + 10, top - 2 * kLine}), "");
}

TEST_F(LabelTest, FontAssetsComeFromTheCatalogue) {
    ASSERT_NE(FontAsset::Load("Inter-SemiBold"), nullptr);
    EXPECT_EQ(FontAsset::Load("Inter-SemiBold")->weight, 600);
    EXPECT_EQ(FontAsset::Load("Montserrat-SemiBold")->family, "Inter");
    EXPECT_EQ(FontAsset::Load("NoSuchFont"), nullptr);
    RichTextLabel* label = MakeLabel("aaaa", 200, 40);
    const float dejaVu = label->preferredWidth();
    label->font = FontAsset::Load("Inter-Regular");
    EXPECT_GT(label->preferredWidth(), 0);
    EXPECT_NE(label->preferredWidth(), dejaVu);
}

}  // namespace
}  // namespace virel::ui::testing
