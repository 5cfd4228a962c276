#pragma once
// Pango layout of parsed rich text, shared by the labels for measuring, drawing and hit tests.
// Layouts are cached by their inputs.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text/Font.h"
#include "platform/ui/text/RichText.h"

typedef struct _PangoLayout PangoLayout;

namespace virel::ui {

enum class HorizontalAlignment { Left, Center, Right, Justified };

struct TextLayoutRequest {
    std::shared_ptr<const ParsedText> content;
    const FontAsset* font = nullptr;
    float size = 36;
    bool bold = false, italic = false, underline = false, strikethrough = false;
    float wrapWidth = -1;   // <= 0: no wrapping
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    float lineSpacing = 0;  // extra units between lines
    float paragraphSpacing = 0;  // extra units before each paragraph but the first
    float characterSpacing = 0;  // extra units between characters
    bool kerning = true;
    std::vector<std::string> features;  // OpenType feature settings ("liga 0")
    // Ellipsis at the end of what fits: the last of maxLines lines, or the last line that fits
    // ellipsisHeight when that is > 0, or (no wrapping) the line at ellipsisWidth.
    bool ellipsis = false;
    int maxLines = 0;
    float ellipsisHeight = 0;
    float ellipsisWidth = 0;
};

struct TextLine {
    float top = 0, height = 0, baseline = 0;  // from the layout's top, y down, paragraph spacing included
    float shift = 0;  // the paragraph spacing above the line, added to Pango's placement
};

class TextLayout {
public:
    TextLayout(PangoLayout* layout, std::shared_ptr<const ParsedText> content, float paragraphSpacing, float capHeight);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Logical extents in units.
    float width() const { return width_; }
    float height() const { return height_; }
    float inkTop() const { return inkTop_; }
    float inkHeight() const { return inkHeight_; }
    float capHeight() const { return capHeight_; }  // of the base font, above the baseline
    float offsetX() const { return offsetX_; }  // left of the logical box
    const std::vector<TextLine>& lines() const { return lines_; }
    // Height of the first n lines (all when n <= 0 or more than there are).
    float HeightOfLines(int n) const;
    // A box in layout coordinates (y down from the top).
    struct Box {
        float x = 0, top = 0, width = 0, height = 0;
    };
    // Where a caret before the byte index goes: its x, and its line's top and height (width 0).
    Box CaretAt(int index) const;
    // The boxes covering the bytes [start, end), one per line run.
    std::vector<Box> RangeBoxes(int start, int end) const;
    // The id of the link at a point in layout coordinates (y down from the top), or empty.
    std::string LinkAt(float x, float y) const;
    PangoLayout* pango() const { return layout_; }
    const ParsedText& content() const { return *content_; }

private:
    PangoLayout* layout_;
    std::shared_ptr<const ParsedText> content_;
    float width_ = 0, height_ = 0, inkTop_ = 0, inkHeight_ = 0, offsetX_ = 0, capHeight_ = 0;
    std::vector<TextLine> lines_;
};

// Cached by the request's values (the content's text and runs, not the object holding them).
std::shared_ptr<const TextLayout> LayoutText(const TextLayoutRequest& request);
// Layouts shaped since the process started: a request found in the cache shapes none.
size_t TextLayoutsBuilt();

}  // namespace virel::ui
