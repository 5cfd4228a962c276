#pragma once
// Text labels. RichTextLabel is the rich label (markup per text/RichText.h, links, auto sizing);
// TextLabel is the plain kind with the same fields and measuring and other defaults.
//
// Sizes are canvas units. Margins are left, top, right, bottom. Line, paragraph and character
// spacing are in hundredths of the font size, added between lines, between paragraphs (after a line
// break, on top of the line spacing) and between characters.
// Preferred width: the unwrapped text plus the horizontal margins. Preferred height: the text
// wrapped at the rectangle's width less the margins (when wrapping), limited to maxVisibleLines
// lines, plus the vertical margins.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/text/TextEngine.h"

namespace virel::ui {

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, Underline = 4, Strikethrough = 8 };
inline FontStyle operator|(FontStyle a, FontStyle b) { return static_cast<FontStyle>(static_cast<int>(a) | static_cast<int>(b)); }
inline FontStyle operator&(FontStyle a, FontStyle b) { return static_cast<FontStyle>(static_cast<int>(a) & static_cast<int>(b)); }
inline FontStyle operator~(FontStyle a) { return static_cast<FontStyle>(~static_cast<int>(a) & 15); }
inline bool HasStyle(FontStyle s, FontStyle flag) { return (static_cast<int>(s) & static_cast<int>(flag)) != 0; }

enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight,
    // Vertically centred on the drawn glyphs rather than on the line boxes.
    MidlineLeft, Midline, MidlineRight,
    // The first line's baseline on the rectangle's vertical centre.
    BaselineLeft, Baseline, BaselineRight,
    // The middle between the first line's baseline and its cap line on the vertical centre.
    CaplineLeft, Capline, CaplineRight,
    // Wrapped lines stretched to the full width, except the last line of each paragraph.
    TopJustified, Justified, BottomJustified, MidlineJustified, BaselineJustified, CaplineJustified,
};

enum class TextOverflow { Overflow, Ellipsis, Truncate };

class Label : public Graphic, public ILayoutElement {
public:
    std::string text;
    std::shared_ptr<FontAsset> font;  // null: FontAsset::Default()
    float fontSize = 36;
    FontStyle fontStyle = FontStyle::Normal;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wordWrapping = true;
    TextOverflow overflowMode = TextOverflow::Overflow;
    int maxVisibleLines = 0;  // 0: no limit
    // Characters (code points of the shown text, in order) drawn; negative: no limit.
    int maxVisibleCharacters = -1;
    float lineSpacing = 0;
    float paragraphSpacing = 0;
    float characterSpacing = 0;
    Vector4 margin;
    bool richText = true;
    bool enableAutoSizing = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    bool enableKerning = true;
    std::vector<std::string> fontFeatures;

    // The size text is drawn at: fontSize, or with auto sizing the largest size within the limits
    // (steps of 0.1) at which the text fits the rectangle.
    float EffectiveFontSize() const;
    // Size of the text at the given wrapping width (<= 0: unwrapped), margins included.
    Vector2 GetPreferredValues(float width) const;
    // Lines drawn at the current rectangle.
    int lineCount() const;
    // Characters of the shown text on those lines, laid out at the current rectangle; the
    // character limit leaves it alone.
    int RenderedCharacterCount() const;
    // In local space, for the byte index of the shown text: the caret line before it (width 0), and
    // the boxes covering a byte range.
    Rect CaretRect(int index) const;
    std::vector<Rect> RangeRects(int start, int end) const;
    // The id of the <link> under a screen point, or empty.
    std::string FindIntersectingLink(Vector2 screenPoint) const;
    const ParsedText& parsed() const;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    void Draw(DrawContext& context) override;

protected:
    struct Placed {
        std::shared_ptr<const TextLayout> layout;
        Vector2 origin;  // local point of the layout's top-left (y up)
        int visibleLines = 0;
    };
    Placed Place() const;
    TextLayoutRequest Request(float size, float wrapWidth, bool forDrawing) const;

private:
    std::shared_ptr<const ParsedText> Content(float size) const;
    mutable std::shared_ptr<const ParsedText> parsed_;
    mutable std::string parsedSource_;
    mutable bool parsedRich_ = true;
    mutable float parsedSize_ = 0;
};

class RichTextLabel final : public Label {
    VIREL_COMPONENT("UI.RichText")
    VIREL_CLONEABLE(RichTextLabel)
};

class TextLabel final : public Label {
    VIREL_COMPONENT("UI.Text")
    VIREL_CLONEABLE(TextLabel)
public:
    TextLabel() {
        fontSize = 14;
        color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
        fontSizeMin = 10;
        fontSizeMax = 40;
        overflowMode = TextOverflow::Truncate;
    }
};

}  // namespace virel::ui
