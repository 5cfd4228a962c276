/*
 * Turns a styled element tree into boxes and panel transforms. Run cascades styles down the tree
 * first, because Flex reads the computed style of children as well as of the element itself. Flex
 * then works in two modes: without commit it measures content and writes no boxes, with commit it
 * hands its children to Place, which stores a box and calls Flex again one level down. Sizes that
 * are not known yet travel as NaN. Transforms comes last, since it reads the final boxes after
 * scrolling has moved them. RunScheduled is a separate step for the caller to make after Run.
 */
#include "platform/uidoc/LayoutPass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/uidoc/ElementText.h"

namespace virel::uidoc {

namespace {

// Marks a size that is not known. Comparisons with NaN are false and arithmetic keeps it NaN, so a
// size that may be unknown goes through Known before it decides anything.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool Known(float v) { return !std::isnan(v); }

float PadBorderH(const ComputedStyle& s) {
    return s.padding.left + s.padding.right + s.borderWidth.left + s.borderWidth.right;
}
float PadBorderV(const ComputedStyle& s) {
    return s.padding.top + s.padding.bottom + s.borderWidth.top + s.borderWidth.bottom;
}

// A percentage maxHeight of an unknown parent height resolves to NaN and then caps nothing. With a
// parent of 200 and a maxHeight of 50%, a height of 130 becomes 100.
float CapHeight(float h, const ComputedStyle& s, float parentInnerH) {
    const float max = s.maxHeight.Resolve(parentInnerH);
    return Known(max) && Known(h) ? std::min(h, max) : h;
}

// A child in flow, with its sizes and margins turned into main and cross terms so that rows and
// columns share the code below. main and cross include padding and border but not margins.
// crossFixed means the cross size is settled and later steps must not measure or stretch it again.
struct Item {
    Element* e;
    const ComputedStyle* s;
    float main = 0, cross = 0;
    float marginMainStart = 0, marginMainEnd = 0, marginCrossStart = 0, marginCrossEnd = 0;
    bool crossFixed = false;
    float outerMain() const { return main + marginMainStart + marginMainEnd; }
    float outerCross() const { return cross + marginCrossStart + marginCrossEnd; }
};

// A half-open range of indices into items, with the largest outer cross size in it and the main
// space left over, which is never negative.
struct Line {
    size_t begin = 0, end = 0;
    float cross = 0;
    float freeMain = 0;
};

// free may be negative: a child of 120 centred in a line of 100 starts at -10 and sticks out
// equally on both sides.
float AlignOffset(Align a, float free) {
    switch (a) {
        case Align::Center: return free / 2;
        case Align::FlexEnd: return free;
        case Align::FlexStart:
        case Align::Stretch: return 0;
    }
    return 0;
}

float JustifyOffset(Justify j, float free) {
    switch (j) {
        case Justify::Center: return free / 2;
        case Justify::FlexEnd: return free;
        case Justify::FlexStart: return 0;
    }
    return 0;
}

}  // namespace

// Parents go before children, because a child's cascade starts from the values its parent has just
// computed.
void LayoutPass::CascadeTree(Element& e, const ComputedStyle& parent,
                             const std::vector<std::shared_ptr<const StyleSheet>>& sheets) {
    e.computed_ = Cascade(e, parent.Inherited(), sheets);
    for (auto& child : e.children_) CascadeTree(*child, e.computed_, sheets);
}

// Measures what is inside padding and border. Text wraps at the known inner width, else at the
// available one, else not at all. It wraps at no less than 0.01, yet reports no more than the real
// wrap width, so text in a width of 0 still gets a height while its width stays 0.
Vector2 LayoutPass::ContentSize(Element& e, float innerW, float innerH, float availInnerW) {
    if (auto* text = dynamic_cast<TextElement*>(&e)) {
        if (text->text.empty()) return {0, 0};
        const float wrap = Known(innerW) ? innerW : availInnerW;
        auto layout = LayoutElementText(*text, Known(wrap) ? std::max(wrap, 0.01f) : kNaN);
        return {Known(wrap) ? std::min(layout->width(), std::max(wrap, 0.0f)) : layout->width(), layout->height()};
    }
    return Flex(e, innerW, innerH, availInnerW, false);
}

// Sizes in and out include padding and border; content is measured without them. With fixedW 100
// and 10 of padding on both sides, the content gets 80, and the unknown height becomes the
// content's height plus vertical padding and border. When both sizes are fixed, the subtree is not
// measured at all.
Vector2 LayoutPass::MeasureBox(Element& e, float fixedW, float fixedH, float availW) {
    if (Known(fixedW) && Known(fixedH)) return {fixedW, fixedH};
    const ComputedStyle& s = e.computed_;
    const float pbH = PadBorderH(s), pbV = PadBorderV(s);
    const float innerW = Known(fixedW) ? std::max(0.0f, fixedW - pbH) : kNaN;
    const float innerH = Known(fixedH) ? std::max(0.0f, fixedH - pbV) : kNaN;
    const Vector2 content = ContentSize(e, innerW, innerH, Known(availW) ? std::max(0.0f, availW - pbH) : kNaN);
    return {Known(fixedW) ? fixedW : content.x + pbH, Known(fixedH) ? fixedH : content.y + pbV};
}

// Returns the extent of the children in flow, without this element's padding and border. innerW
// and innerH may be NaN while measuring; availInnerW then limits wrapping without serving as a
// base for percentages.
Vector2 LayoutPass::Flex(Element& e, float innerW, float innerH, float availInnerW, bool commit) {
    const ComputedStyle& s = e.computed_;
    const bool row = s.flexDirection == FlexDirection::Row;
    // A viewport's content is as tall as it needs to be.
    const float flowH = e.clips_ ? kNaN : innerH;
    const float mainSize = row ? innerW : flowH;
    const float crossSize = row ? flowH : innerW;
    const float widthLimit = Known(innerW) ? innerW : availInnerW;

    std::vector<Item> items;
    std::vector<Element*> absolutes;
    for (auto& childPtr : e.children_) {
        Element& c = *childPtr;
        const ComputedStyle& cs = c.computed_;
        if (cs.display == Display::None) {
            if (commit) ZeroOut(c);
            continue;
        }
        if (cs.position == Position::Absolute) {
            absolutes.push_back(&c);
            continue;
        }
        Item item{&c, &cs};
        const Sides<float>& m = cs.margin;
        const float ew = cs.width.Resolve(innerW), eh = cs.height.Resolve(flowH);
        const bool stretch = s.alignItems == Align::Stretch;
        float fixedW = ew, fixedH = eh;
        // A stretched column child gets its width before it is measured, so wrapped text reports
        // the right height at once. Row children have to wait until the line's height is known.
        if (!row && !Known(ew) && stretch && Known(innerW)) fixedW = std::max(0.0f, innerW - m.left - m.right);
        if (Known(fixedH)) fixedH = CapHeight(fixedH, cs, flowH);
        const float availW = Known(widthLimit) ? std::max(0.0f, widthLimit - m.left - m.right) : kNaN;
        Vector2 size = MeasureBox(c, fixedW, fixedH, availW);
        size.y = CapHeight(size.y, cs, flowH);
        item.main = row ? size.x : size.y;
        item.cross = row ? size.y : size.x;
        // A viewport asks for its content's height, but once placed takes what its view has.
        if (commit && c.clips_ && !row) item.main = 0;
        item.crossFixed = row ? Known(eh) : Known(fixedW);
        item.marginMainStart = row ? m.left : m.top;
        item.marginMainEnd = row ? m.right : m.bottom;
        item.marginCrossStart = row ? m.top : m.left;
        item.marginCrossEnd = row ? m.bottom : m.right;
        items.push_back(item);
    }

    // Lines.
    std::vector<Line> lines;
    {
        Line line;
        float used = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const float outer = items[i].outerMain();
            // A line keeps at least one child, however large, and the small tolerance stops
            // rounding from breaking a line that just fits. With a main size of 100, children of
            // 40, 40 and 30 break before the third, as 110 would pass the end. An unknown main
            // size never breaks.
            if (s.flexWrap == Wrap::Wrap && Known(mainSize) && i > line.begin && used + outer > mainSize + 0.001f) {
                line.end = i;
                lines.push_back(line);
                line = Line{i, i};
                used = 0;
            }
            used += outer;
        }
        line.end = items.size();
        // Without children in flow there is still one empty line, which can take the container's
        // cross size below.
        if (line.end > line.begin || lines.empty()) lines.push_back(line);
    }

    float contentMain = 0, contentCross = 0;
    for (Line& line : lines) {
        float used = 0, grow = 0;
        for (size_t i = line.begin; i < line.end; ++i) used += items[i].outerMain(), grow += items[i].s->flexGrow;
        float free = Known(mainSize) ? mainSize - used : 0;
        // The shares are relative to the sum: 60 free with flexGrow 1 and 2 gives 20 and 40, and a
        // lone child with 0.5 takes everything. What a child stopped by maxHeight leaves over is
        // not shared out again; it stays in free for justifyContent.
        if (free > 0 && grow > 0) {
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& item = items[i];
                if (item.s->flexGrow <= 0) continue;
                item.main += free * item.s->flexGrow / grow;
                if (!row) item.main = CapHeight(item.main, *item.s, flowH);
            }
            used = 0;
            for (size_t i = line.begin; i < line.end; ++i) used += items[i].outerMain();
            free = mainSize - used;
        } else if (free < 0) {
            // Overflow comes off the children by flexShrink times their size.
            float weight = 0;
            for (size_t i = line.begin; i < line.end; ++i) weight += items[i].s->flexShrink * items[i].main;
            if (weight > 0) {
                // Margins do not shrink. Children of 80 and 40 in 100, both with flexShrink 1,
                // have free -20 and weight 120, so they lose about 13.3 and 6.7 and end at 66.7
                // and 33.3. With a weight of 0 they keep their sizes and overflow.
                for (size_t i = line.begin; i < line.end; ++i) {
                    Item& item = items[i];
                    item.main = std::max(0.0f, item.main + free * item.s->flexShrink * item.main / weight);
                }
                used = 0;
                for (size_t i = line.begin; i < line.end; ++i) used += items[i].outerMain();
                free = mainSize - used;
            }
        }
        // A row child's height follows the width it got (wrapped text).
        if (row)
            for (size_t i = line.begin; i < line.end; ++i) {
                Item& item = items[i];
                if (item.crossFixed) continue;
                // The first measurement used the width before growing or shrinking. Text that
                // fitted on one line at 200 may need two at 100, so the height is taken again at
                // the final width.
                item.cross = CapHeight(MeasureBox(*item.e, item.main, kNaN, item.main).y, *item.s, flowH);
            }
        // Clamped so that justifyContent never moves an overflowing line back past the start edge.
        line.freeMain = std::max(0.0f, free);
        for (size_t i = line.begin; i < line.end; ++i) line.cross = std::max(line.cross, items[i].outerCross());
        contentMain = std::max(contentMain, used);
    }
    // A single line without wrapping covers the container's whole cross size, so alignItems places
    // children in the container and not just within the tallest child's extent.
    if (lines.size() == 1 && s.flexWrap == Wrap::NoWrap && Known(crossSize)) lines[0].cross = crossSize;
    float freeCross = 0;
    {
        float total = 0;
        for (const Line& line : lines) total += line.cross;
        // Lines of 30 and 50 in a cross size of 100 leave 20, so both gain 10 and become 40 and
        // 60.
        if (Known(crossSize) && lines.size() > 1 && s.alignContent == Align::Stretch && crossSize > total) {
            const float extra = (crossSize - total) / static_cast<float>(lines.size());
            for (Line& line : lines) line.cross += extra;
            total = crossSize;
        }
        contentCross = total;
        freeCross = Known(crossSize) ? crossSize - total : 0;
    }
    // Row children that stretch take the line's height.
    if (row && s.alignItems == Align::Stretch)
        for (const Line& line : lines)
            for (size_t i = line.begin; i < line.end; ++i) {
                // A height that resolved from the child's own style wins over stretching.
                Item& item = items[i];
                if (!item.crossFixed)
                    item.cross = CapHeight(std::max(0.0f, line.cross - item.marginCrossStart - item.marginCrossEnd),
                                           *item.s, flowH);
            }

    const Vector2 extent = row ? Vector2(contentMain, contentCross) : Vector2(contentCross, contentMain);
    // Measuring ends here. Beyond this point boxes are written, hidden children having been zeroed
    // already in the loop above.
    if (!commit) return extent;

    // Child positions count from the outer corner of this element's border, so content starts
    // after border and padding.
    const float originX = s.padding.left + s.borderWidth.left, originY = s.padding.top + s.borderWidth.top;
    // Without wrapping there is one line and alignContent has no effect. freeCross may be
    // negative, in which case centred lines stick out on both sides.
    float crossCursor = lines.size() > 1 || s.flexWrap == Wrap::Wrap ? AlignOffset(s.alignContent, freeCross) : 0;
    for (const Line& line : lines) {
        float mainCursor = JustifyOffset(s.justifyContent, line.freeMain);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            const float mainPos = mainCursor + item.marginMainStart;
            const float crossPos = crossCursor + item.marginCrossStart +
                                   AlignOffset(s.alignItems, line.cross - item.outerCross());
            if (row)
                Place(*item.e, originX + mainPos, originY + crossPos, item.main, item.cross, innerW, innerH);
            else
                Place(*item.e, originX + crossPos, originY + mainPos, item.cross, item.main, innerW, innerH);
            mainCursor += item.outerMain();
        }
        crossCursor += line.cross;
    }
    // Absolute children are not in extent, so they add neither to the parent's measured size nor
    // to the scroll range.
    for (Element* a : absolutes) PlaceAbsolute(e, *a, innerW, innerH);
    if (e.clips_) {
        // The scroll view's content moves up by the scroller's value.
        if (auto* view = dynamic_cast<ScrollView*>(e.parent_)) {
            Scroller& scroller = view->verticalScroller();
            // Set before the value is read below, because the offset has to match the new range.
            // Content 500 tall in a viewport of 300 gives a range of 200.
            scroller.SetRange(extent.y - (Known(innerH) ? innerH : 0));
            for (auto& child : e.children_)
                if (Known(child->resolved_.top)) {
                    // Moving the direct children is enough: anything deeper is positioned relative
                    // to them.
                    child->resolved_.top -= scroller.value();
                }
        }
    }
    return extent;
}

// Clears the whole subtree, since Place never reaches the inside of a hidden element and boxes
// from an earlier pass would stay.
void LayoutPass::ZeroOut(Element& e) {
    e.resolved_.left = e.resolved_.top = e.resolved_.width = e.resolved_.height = 0;
    for (auto& child : e.children_) ZeroOut(*child);
}

// Percentages and offsets refer to the parent's padding box, its content box plus padding. An auto
// size with both opposite offsets set fills the gap between them: a box 200 wide with left 10,
// right 30 and no margins gives a width of 160. Otherwise the child is measured within the space
// that is left.
void LayoutPass::PlaceAbsolute(Element& parent, Element& child, float innerW, float innerH) {
    const ComputedStyle& ps = parent.computed_;
    const ComputedStyle& cs = child.computed_;
    const float pw = (Known(innerW) ? innerW : 0) + ps.padding.left + ps.padding.right;
    const float ph = (Known(innerH) ? innerH : 0) + ps.padding.top + ps.padding.bottom;
    const Sides<float>& m = cs.margin;
    const float l = cs.left.Resolve(pw), r = cs.right.Resolve(pw), t = cs.top.Resolve(ph), b = cs.bottom.Resolve(ph);
    float w = cs.width.Resolve(pw), h = cs.height.Resolve(ph);
    if (!Known(w) && Known(l) && Known(r)) w = std::max(0.0f, pw - l - r - m.left - m.right);
    if (!Known(h) && Known(t) && Known(b)) h = std::max(0.0f, ph - t - b - m.top - m.bottom);
    if (Known(h)) h = CapHeight(h, cs, ph);
    const float availW = pw - (Known(l) ? l : 0) - (Known(r) ? r : 0) - m.left - m.right;
    const Vector2 size = MeasureBox(child, w, h, std::max(0.0f, availW));
    w = size.x;
    h = CapHeight(size.y, cs, ph);
    // left wins over right, and with neither the child sits at the start of the content box. In a
    // box 200 wide, right 10 with a width of 50 and no margins gives 140. The vertical rule is the
    // same with top and bottom.
    const float x = Known(l) ? l + m.left : Known(r) ? pw - r - m.right - w : ps.padding.left + m.left;
    const float y = Known(t) ? t + m.top : Known(b) ? ph - b - m.bottom - h : ps.padding.top + m.top;
    Place(child, ps.borderWidth.left + x, ps.borderWidth.top + y, w, h, pw, ph);
}

// Relative offsets are added after the parent has worked out the line, so siblings do not move.
// left wins over right, and right 5 moves the element 5 to the left.
void LayoutPass::Place(Element& e, float x, float y, float w, float h, float parentInnerW, float parentInnerH) {
    const ComputedStyle& s = e.computed_;
    if (s.position == Position::Relative) {
        const float l = s.left.Resolve(parentInnerW), r = s.right.Resolve(parentInnerW);
        const float t = s.top.Resolve(parentInnerH), b = s.bottom.Resolve(parentInnerH);
        x += Known(l) ? l : Known(r) ? -r : 0;
        y += Known(t) ? t : Known(b) ? -b : 0;
    }
    e.resolved_.left = x;
    e.resolved_.top = y;
    e.resolved_.width = w;
    e.resolved_.height = h;
    // Both inner sizes are known by now, so children's percentages that were auto while measuring
    // can resolve in this committing call.
    const float innerW = std::max(0.0f, w - PadBorderH(s)), innerH = std::max(0.0f, h - PadBorderV(s));
    Flex(e, innerW, innerH, innerW, true);
}

void LayoutPass::Transforms(Element& e, const ui::Affine2D& parentWorld) {
    const ComputedStyle& s = e.computed_;
    const ResolvedStyle& r = e.resolved_;
    ui::Affine2D local = ui::Affine2D::Translation({Known(r.left) ? r.left : 0, Known(r.top) ? r.top : 0});
    if (s.rotate != 0 || s.scale.x != 1 || s.scale.y != 1) {
        const Vector2 centre{(Known(r.width) ? r.width : 0) / 2, (Known(r.height) ? r.height : 0) / 2};
        const float rad = s.rotate * engine::Mathf::Deg2Rad;
        const float c = std::cos(rad), sn = std::sin(rad);
        // y grows downward, so a positive angle turns clockwise on screen.
        const ui::Affine2D turn{c * s.scale.x, sn * s.scale.x, -sn * s.scale.y, c * s.scale.y, 0, 0};
        // Applied from right to left: the centre moves to the origin, the box is scaled and
        // turned, and the centre moves back. In a box of 100 by 40 the point (50, 20) stays where
        // it is.
        local = local * ui::Affine2D::Translation(centre) * turn * ui::Affine2D::Translation(-centre);
    }
    e.world_ = parentWorld * local;
    for (auto& child : e.children_) Transforms(*child, e.world_);
}

// The root's box is the panel itself, whatever width, height or margin its style sets; its padding
// and border still narrow the content.
void LayoutPass::Run(Element& root, Vector2 panelSize, const std::vector<std::shared_ptr<const StyleSheet>>& sheets) {
    CascadeTree(root, ComputedStyle{}, sheets);
    root.resolved_.left = root.resolved_.top = 0;
    root.resolved_.width = panelSize.x;
    root.resolved_.height = panelSize.y;
    const ComputedStyle& s = root.computed_;
    const float innerW = std::max(0.0f, panelSize.x - PadBorderH(s)), innerH = std::max(0.0f, panelSize.y - PadBorderV(s));
    Flex(root, innerW, innerH, innerW, true);
    Transforms(root, ui::Affine2D{});
}

// Gathers parents before children. The shared pointers keep elements alive even if an action
// removes them from the tree, and actions cannot disturb a walk that is already over.
void LayoutPass::Collect(Element& e, std::vector<std::shared_ptr<Element>>& out) {
    if (!e.afterLayout_.empty()) out.push_back(e.shared_from_this());
    for (auto& child : e.children_) Collect(*child, out);
}

void LayoutPass::RunScheduled(Element& root) {
    std::vector<std::shared_ptr<Element>> pending;
    Collect(root, pending);
    for (auto& e : pending) {
        auto actions = std::move(e->afterLayout_);
        // A moved-from vector has no guaranteed content, so it is cleared. An action that
        // schedules another on its own element adds to this emptied list, which waits for a later
        // call.
        e->afterLayout_.clear();
        for (auto& action : actions) {
            try {
                // Caught one by one, so a throwing action does not keep the rest from running.
                action();
            } catch (...) {
                engine::Debug::LogException(std::current_exception());
            }
        }
    }
}

}  // namespace virel::uidoc
