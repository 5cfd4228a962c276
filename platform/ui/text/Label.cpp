/*
 * Lays out a label's text in its rectangle, measures it for the layout system, draws it and
 * answers questions about carets, ranges and links. Content parses the text, Request turns the
 * label's fields into a layout request, and Place picks the font size, counts the visible lines
 * and finds where the layout's top-left corner goes. Drawing and hit testing both start from
 * Place, so they agree on where the glyphs are. Layout coordinates run down from that corner while
 * local space runs up, so results are flipped on the way out.
 */
#include "platform/ui/text/Label.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/render/DrawContext.h"

namespace virel::ui {

namespace {

// The order must match the rows of TextAlignment, because Parts casts a row number straight to
// this type.
enum class Row { Top, Middle, Bottom, Midline, Baseline, Capline };

struct AlignmentParts {
    Row row;
    HorizontalAlignment horizontal;
};

// Depends on the declaration order of TextAlignment: six rows of left, centre and right, then one
// justified entry for each row. MidlineRight is 11, so 11 / 3 = 3 gives Midline and 11 % 3 = 2
// gives Right.
AlignmentParts Parts(TextAlignment a) {
    const int i = static_cast<int>(a);
    if (a >= TextAlignment::TopJustified) {
        constexpr Row kRows[] = {Row::Top, Row::Middle, Row::Bottom, Row::Midline, Row::Baseline, Row::Capline};
        return {kRows[i - static_cast<int>(TextAlignment::TopJustified)], HorizontalAlignment::Justified};
    }
    constexpr HorizontalAlignment kColumns[] = {HorizontalAlignment::Left, HorizontalAlignment::Center,
                                                HorizontalAlignment::Right};
    return {static_cast<Row>(i / 3), kColumns[i % 3]};
}

// Where unwrapped text sits across the rectangle; justified text has nothing to stretch and sits left.
float HorizontalFactor(HorizontalAlignment h) {
    return h == HorizontalAlignment::Center ? 0.5f : h == HorizontalAlignment::Right ? 1.0f : 0.0f;
}

}  // namespace

// Keeps the last parse until the text, the markup switch or the size changes. Size is part of the
// key because relative sizes in the markup are resolved while parsing. A change makes a new object
// instead of editing the old one, so holders of the earlier pointer keep consistent content.
std::shared_ptr<const ParsedText> Label::Content(float size) const {
    if (!parsed_ || parsedSource_ != text || parsedRich_ != richText || parsedSize_ != size) {
        parsed_ = std::make_shared<const ParsedText>(ParseRichText(text, richText, size));
        parsedSource_ = text;
        parsedRich_ = richText;
        parsedSize_ = size;
    }
    return parsed_;
}

const ParsedText& Label::parsed() const { return *Content(fontSize); }

// A wrapWidth of zero or less means unwrapped. Such text is requested left aligned because Place
// shifts it across the rectangle itself. Spacing is scaled by the size: a lineSpacing of 10 at
// size 36 adds 3.6 units.
TextLayoutRequest Label::Request(float size, float wrapWidth, bool forDrawing) const {
    TextLayoutRequest r;
    r.content = Content(size);
    r.font = font ? font.get() : FontAsset::Default().get();
    r.size = size;
    r.bold = HasStyle(fontStyle, FontStyle::Bold);
    r.italic = HasStyle(fontStyle, FontStyle::Italic);
    r.underline = HasStyle(fontStyle, FontStyle::Underline);
    r.strikethrough = HasStyle(fontStyle, FontStyle::Strikethrough);
    r.wrapWidth = wrapWidth;
    r.alignment = wrapWidth > 0 ? Parts(alignment).horizontal : HorizontalAlignment::Left;
    r.lineSpacing = lineSpacing * size / 100;
    r.paragraphSpacing = paragraphSpacing * size / 100;
    r.characterSpacing = characterSpacing * size / 100;
    r.kerning = enableKerning;
    r.features = fontFeatures;
    // Measuring leaves the ellipsis out, since text already shortened to the rectangle would say
    // nothing about the room the full text needs.
    if (forDrawing && overflowMode == TextOverflow::Ellipsis) {
        const Rect rect = rectTransform()->rect();
        r.ellipsis = true;
        r.maxLines = maxVisibleLines;
        r.ellipsisHeight = std::max(0.01f, rect.height - margin.y - margin.w);
        r.ellipsisWidth = std::max(0.01f, rect.width - margin.x - margin.z);
    }
    return r;
}

// Searches in whole tenths of a unit, so the steps are exact integers. Limits given in the wrong
// order are swapped. If even the smallest size does not fit, that size is used and the overflow
// mode deals with the rest.
float Label::EffectiveFontSize() const {
    if (!enableAutoSizing) return fontSize;
    const Rect rect = rectTransform()->rect();
    const float w = rect.width - margin.x - margin.z, h = rect.height - margin.y - margin.w;
    auto fits = [&](float size) {
        auto layout = LayoutText(Request(size, wordWrapping ? w : -1, false));
        const int lines = maxVisibleLines > 0 ? maxVisibleLines : 0;
        // The 0.01 absorbs rounding. Width is tested only without wrapping, as wrapped text shows
        // its excess as height.
        return layout->HeightOfLines(lines) <= h + 0.01f && (wordWrapping || layout->width() <= w + 0.01f);
    };
    int lo = static_cast<int>(std::round(std::min(fontSizeMin, fontSizeMax) * 10));
    int hi = static_cast<int>(std::round(std::max(fontSizeMin, fontSizeMax) * 10));
    if (fits(hi / 10.0f)) return hi / 10.0f;
    if (!fits(lo / 10.0f)) return lo / 10.0f;
    // Here lo fits and hi does not, and each step keeps it so. With limits 18 and 72 the first
    // probe is (180 + 720) / 2 = 450, size 45; the loop ends when the two are one tenth apart.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (fits(mid / 10.0f) ? lo : hi) = mid;
    }
    return lo / 10.0f;
}

Vector2 Label::GetPreferredValues(float width) const {
    const Vector2 margins(margin.x + margin.z, margin.y + margin.w);
    if (text.empty()) return margins;
    // Auto-sized text is measured at its largest size, which keeps the preferred size from
    // depending on the size chosen for the current rectangle.
    const float size = enableAutoSizing ? fontSizeMax : fontSize;
    auto layout = LayoutText(Request(size, width > 0 ? width : -1, false));
    return {layout->width() + margins.x, layout->HeightOfLines(maxVisibleLines) + margins.y};
}

float Label::preferredWidth() const { return GetPreferredValues(-1).x; }

float Label::preferredHeight() const {
    // When wrapping, the height follows from the rectangle's current width, so the width has to be
    // settled before this is asked.
    const Rect rect = rectTransform()->rect();
    return GetPreferredValues(wordWrapping ? std::max(0.01f, rect.width - margin.x - margin.z) : -1).y;
}

Label::Placed Label::Place() const {
    const Rect rect = rectTransform()->rect();
    // The margin's w is the bottom one and is added to yMin because y runs up; its y is the top
    // one and comes off yMax.
    const Rect inner = Rect::MinMaxRect(rect.xMin() + margin.x, rect.yMin() + margin.w, rect.xMax() - margin.z,
                                        rect.yMax() - margin.y);
    Placed p;
    const float size = EffectiveFontSize();
    p.layout = LayoutText(Request(size, wordWrapping ? std::max(0.01f, inner.width) : -1, true));
    const auto& lines = p.layout->lines();
    int visible = static_cast<int>(lines.size());
    if (maxVisibleLines > 0) visible = std::min(visible, maxVisibleLines);
    if (overflowMode == TextOverflow::Truncate) {
        int fitting = 0;
        while (fitting < visible && p.layout->HeightOfLines(fitting + 1) <= inner.height + 0.01f) ++fitting;
        visible = fitting;
    }
    p.visibleLines = visible;
    const float textHeight = visible > 0 ? p.layout->HeightOfLines(visible) : 0;
    const AlignmentParts parts = Parts(alignment);
    const float firstBaseline = lines.empty() ? 0 : lines.front().baseline;
    // The local height of the layout's top edge; each row below solves for the value that puts its
    // own reference line in place.
    float top = inner.yMax();
    switch (parts.row) {
        case Row::Top:
            break;
        case Row::Middle:
            top = inner.yMax() - (inner.height - textHeight) / 2;
            break;
        case Row::Bottom:
            top = inner.yMin() + textHeight;
            break;
        case Row::Midline:
            // Ink is measured down from the layout's top, so adding inkTop and half the ink height
            // puts the middle of the glyphs on the centre.
            top = inner.center().y + p.layout->inkTop() + p.layout->inkHeight() / 2;
            break;
        case Row::Baseline:
            top = inner.center().y + firstBaseline;
            break;
        case Row::Capline:
            top = inner.center().y + firstBaseline - p.layout->capHeight() / 2;
            break;
    }
    float left = inner.xMin();
    // Wrapped text is already aligned inside the layout. Unwrapped text takes its share of the
    // spare width: 80 units of text in 200, aligned right, moves by 120. Text wider than the room
    // gives a negative share, so centred text spills evenly on both sides.
    if (!wordWrapping) left += (inner.width - p.layout->width()) * HorizontalFactor(parts.horizontal) - p.layout->offsetX();
    p.origin = {left, top};
    return p;
}

int Label::lineCount() const { return Place().visibleLines; }

namespace {

// Byte end of the first n lines of the layout.
int VisibleBytes(const TextLayout& layout, int visibleLines) {
    if (visibleLines <= 0) return 0;
    if (visibleLines >= static_cast<int>(layout.lines().size())) return static_cast<int>(layout.content().text.size());
    const PangoLayoutLine* line = pango_layout_get_line_readonly(layout.pango(), visibleLines - 1);
    return line ? line->start_index + line->length : 0;
}

int CodePoints(std::string_view text) {
    int count = 0;
    // UTF-8 continuation bytes have the top bits 10 and are not counted, so a two-byte letter
    // counts once.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Byte index just after the first n code points.
int ByteOfCodePoint(std::string_view text, int n) {
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Stops at the first byte of character n, counted from zero. In "aéb" with n = 2 that is
        // byte 3, after the two bytes of é.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) return static_cast<int>(i);
    }
    return static_cast<int>(text.size());
}

}  // namespace

int Label::RenderedCharacterCount() const {
    if (text.empty()) return 0;
    const Placed p = Place();
    return CodePoints(std::string_view(p.layout->content().text).substr(0, static_cast<size_t>(VisibleBytes(*p.layout, p.visibleLines))));
}

namespace {

Rect ToLocal(Vector2 origin, const TextLayout::Box& b) {
    // A Rect starts at its lower edge, hence the height is taken off too: origin 50, top 10 and
    // height 20 give a box from 20 to 40.
    return {origin.x + b.x, origin.y - b.top - b.height, b.width, b.height};
}

}  // namespace

Rect Label::CaretRect(int index) const {
    const Placed p = Place();
    return ToLocal(p.origin, p.layout->CaretAt(index));
}

std::vector<Rect> Label::RangeRects(int start, int end) const {
    const Placed p = Place();
    std::vector<Rect> rects;
    for (const TextLayout::Box& b : p.layout->RangeBoxes(start, end)) rects.push_back(ToLocal(p.origin, b));
    return rects;
}

std::string Label::FindIntersectingLink(Vector2 screenPoint) const {
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint, local)) return {};
    const Placed p = Place();
    const float y = p.origin.y - local.y;
    // Lines that are not drawn cannot be hit, even though the layout still contains them.
    if (p.visibleLines <= 0 || y > p.layout->HeightOfLines(p.visibleLines)) return {};
    return p.layout->LinkAt(local.x - p.origin.x, y);
}

void Label::Draw(DrawContext& ctx) {
    if (text.empty()) return;
    const Placed p = Place();
    if (p.visibleLines <= 0) return;
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    const Color c = ctx.Final(color);
    // Runs with colours of their own ignore the source alpha: fade them through a group, clipped
    // to the text so the group stays small.
    bool ownColours = false;
    for (const TextRun& run : p.layout->content().runs) ownColours = ownColours || run.color.has_value();
    const bool group = ownColours && c.a < 1;
    // Comes before the clips and rectangles below, which are given in layout coordinates with y
    // running down.
    ctx.UseFlippedSpace(p.origin);
    if (maxVisibleCharacters >= 0) {
        // Draw only the boxes of the first characters; the layout stays as it is, so revealing
        // more characters never moves the ones already shown.
        const std::string& shown = p.layout->content().text;
        const int end = ByteOfCodePoint(shown, maxVisibleCharacters);
        if (end < static_cast<int>(shown.size())) {
            const auto boxes = p.layout->RangeBoxes(0, end);
            if (boxes.empty()) {
                // The early return has to undo cairo_save as well, or the clip and transform state
                // would leak into later drawing.
                cairo_restore(cr);
                return;
            }
            // The boxes form one path and are clipped together; clipping after each would leave
            // only their intersection.
            for (const TextLayout::Box& b : boxes) cairo_rectangle(cr, b.x, b.top, b.width, b.height);
            cairo_clip(cr);
        }
    }
    if (group) {
        const float h = p.layout->HeightOfLines(p.visibleLines);
        // Leaves 4 units on every side for glyphs that reach beyond their line boxes.
        cairo_rectangle(cr, p.layout->offsetX() - 4, -4, p.layout->width() + 8, h + 8);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    // Inside a group the source is opaque, because the fade is applied once to the finished group;
    // using c.a here too would fade the uncoloured runs twice.
    cairo_set_source_rgba(cr, c.r, c.g, c.b, group ? 1 : c.a);
    PangoLayout* layout = p.layout->pango();
    const auto& lines = p.layout->lines();
    // Pango may place the lines itself only when none is cut off and the last has no shift.
    // Otherwise each line is drawn at the baseline recorded for it.
    if (p.visibleLines >= static_cast<int>(lines.size()) && lines.back().shift == 0) {
        pango_cairo_show_layout(cr, layout);
    } else {
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        int index = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            cairo_move_to(cr, static_cast<double>(logical.x) / PANGO_SCALE, lines[static_cast<size_t>(index)].baseline);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        } while (++index < p.visibleLines && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    if (group) {
        // The group is popped before cairo_restore because cairo needs groups and saves to be
        // closed in the reverse order of opening.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, c.a);
    }
    cairo_restore(cr);
}

}  // namespace virel::ui
