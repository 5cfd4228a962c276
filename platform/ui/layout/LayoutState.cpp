/*
 * Flattens what a layout root depends on into 32-bit words and later tells whether the same words
 * would come out again. A single templated walk serves both jobs: Gather runs it with writers,
 * Matches with comparers, so the order of the words is set in one place. Structure goes to one
 * stream and settings to another, and each group of settings leaves a mark behind. While the
 * hierarchy revision stands still, ValuesMatch goes through those marks and skips the tree.
 */
#include "platform/ui/layout/LayoutState.h"

#include <cstring>
#include <string_view>

#include "platform/engine/HierarchyRevision.h"
#include "platform/ui/controls/ScrollViewLayout.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/NodeComponents.h"
#include "platform/ui/text/Label.h"

namespace virel::ui {

using engine::GameObject;
using engine::Transform;

namespace {

// The enabled canvas nearest above the node, as an image finds it for its pixels per unit.
const Canvas* CanvasAbove(const RectTransform& node) {
    // The search starts at the parent; a canvas on the node itself is picked up later, in
    // Walk::Node.
    for (const Transform* t = node.transform().parent(); t; t = t->parent()) {
        const GameObject& object = t->gameObject();
        const Canvas* canvas = nullptr;
        if (const RectTransform* rect = RectTransform::Of(object))
            canvas = NodeComponents::Of(*rect).canvas;
        else
            canvas = object.GetComponent<Canvas>();
        // A disabled canvas does not end the search, so one further up can still be found.
        if (canvas && canvas->isActiveAndEnabled()) return canvas;
    }
    return nullptr;
}

// Appends words to a record.
class Writer {
public:
    explicit Writer(std::vector<uint32_t>& words) : words_(words) {}
    void Word(uint32_t word) { words_.push_back(word); }
    void Words(const uint32_t* words, size_t count) { words_.insert(words_.end(), words, words + count); }
    // Four bytes a word, the last one padded with zeros (so the same bytes are the same words).
    void Bytes(const char* data, size_t size) {
        const size_t start = words_.size();
        // Rounds up to whole words: 5 bytes take (5 + 3) / 4 = 2 words, with the last three bytes
        // zero. The zeros matter because operator== compares whole words, padding included.
        words_.resize(start + (size + 3) / 4, 0);
        std::memcpy(words_.data() + start, data, size);
    }
    // A part the record cannot follow.
    void Unknown() { unknown_ = true; }
    bool unknown() const { return unknown_; }
    // A constant, so that the early exit in Walk::Node compiles for both sinks and never cuts a
    // gathering short.
    bool differs() const { return false; }

private:
    std::vector<uint32_t>& words_;
    bool unknown_ = false;
};

// Compares words with a record, from its start, as a Writer would have written them.
class Comparer {
public:
    explicit Comparer(const std::vector<uint32_t>& words) : words_(words) {}
    void Word(uint32_t word) {
        // Running past the end of the record counts as a difference. Once set, differs_ stays set,
        // so a later word that happens to match cannot undo the result.
        if (next_ < words_.size() && words_[next_] == word)
            ++next_;
        else
            differs_ = true;
    }
    void Words(const uint32_t* words, size_t count) {
        // The bounds check has to come before memcmp, which would otherwise read beyond the
        // record. A failed comparison leaves next_ where it was.
        if (!differs_ && next_ + count <= words_.size() && std::memcmp(words_.data() + next_, words, count * 4) == 0)
            next_ += count;
        else
            differs_ = true;
    }
    void Bytes(const char* data, size_t size) {
        const size_t count = (size + 3) / 4;
        // Only the real bytes are compared, not the padding. That is enough because Put for
        // strings sends the length first, and a different length has already set differs_.
        if (!differs_ && next_ + count <= words_.size() && std::memcmp(words_.data() + next_, data, size) == 0)
            next_ += count;
        else
            differs_ = true;
    }
    // A part a comparable record never held.
    void Unknown() { differs_ = true; }
    bool differs() const { return differs_; }
    // Needed besides differs(): a walk that yields 8 words matching the first 8 of a 10-word
    // record meets no mismatch, yet the record is not the same.
    bool atEnd() const { return next_ == words_.size(); }

private:
    const std::vector<uint32_t>& words_;
    size_t next_ = 0;
    bool differs_ = false;
};

// Comparing bits rather than floats lets an unchanged NaN equal itself, so it cannot keep a root
// unsettled forever. The price is that 0.0 and -0.0 count as different.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The Put overloads fix how many words each type takes. Callers cast scoped enums, which convert
// to none of these types, and sizes, which could otherwise be ambiguous between them.
template <class Sink>
void Put(Sink& sink, uint32_t word) {
    sink.Word(word);
}
template <class Sink>
void Put(Sink& sink, int value) {
    sink.Word(static_cast<uint32_t>(value));
}
template <class Sink>
void Put(Sink& sink, bool value) {
    sink.Word(static_cast<uint32_t>(value));
}
template <class Sink>
void Put(Sink& sink, float value) {
    sink.Word(Bits(value));
}
template <class Sink>
void Put(Sink& sink, Vector2 value) {
    const uint32_t words[] = {Bits(value.x), Bits(value.y)};
    sink.Words(words, std::size(words));
}
template <class Sink>
void Put(Sink& sink, Vector4 value) {
    const uint32_t words[] = {Bits(value.x), Bits(value.y), Bits(value.z), Bits(value.w)};
    sink.Words(words, std::size(words));
}
template <class Sink>
void Put(Sink& sink, const void* pointer) {
    // A pointer takes two words on any platform, the low half first: 0x7f1200000040 becomes
    // 0x00000040, then 0x00007f12. Only the address is recorded, so contents that matter must be
    // put separately.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    const uint32_t words[] = {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
    sink.Words(words, std::size(words));
}
template <class Sink>
void Put(Sink& sink, const std::string& text) {
    // The length keeps apart texts that pad to the same words: "ab" and a three-byte text of "ab"
    // and a zero byte fill one identical word, but their lengths are 2 and 3.
    sink.Word(static_cast<uint32_t>(text.size()));
    sink.Bytes(text.data(), text.size());
}

template <class Values>
void RootParentValues(const RectTransform& root, Values& values) {
    // The root's rectangle follows its parent's, which no rebuild of this root changes.
    const RectTransform* parent = root.parentRect();
    // With no parent rectangle four zeros are written, so the item has the same number of words
    // either way.
    const Rect r = parent ? parent->rect() : Rect{};
    const uint32_t words[] = {Bits(r.x), Bits(r.y), Bits(r.width), Bits(r.height)};
    values.Words(words, std::size(words));
}

template <class Values>
void NodeValues(const RectTransform& node, Values& values) {
    const engine::Vector3& scale = node.transform().localScale;
    // Twelve words go out in one call, which lets the comparer settle a node with a single memcmp
    // of 48 bytes. Of the transform only the x and y scale is kept, so turning a node or scaling
    // it in z does not make the record differ.
    const uint32_t words[] = {
        Bits(node.anchorMin.x),        Bits(node.anchorMin.y),        Bits(node.anchorMax.x), Bits(node.anchorMax.y),
        Bits(node.pivot.x),            Bits(node.pivot.y),            Bits(node.anchoredPosition.x),
        Bits(node.anchoredPosition.y), Bits(node.sizeDelta.x),        Bits(node.sizeDelta.y), Bits(scale.x),
        Bits(scale.y)};
    values.Words(words, std::size(words));
}

template <class Values>
void CanvasValues(const Canvas* canvas, Values& values) {
    // When marks are replayed the address is the recorded one and so matches itself; it is the
    // pixels per unit that can differ then. In a full walk the address also shows that another
    // canvas now applies.
    Put(values, static_cast<const void*>(canvas));
    Put(values, canvas ? canvas->referencePixelsPerUnit : 0.0f);
}

template <class Values>
void GroupValues(const LayoutGroup& g, Values& values) {
    Put(values, g.padding.left);
    Put(values, g.padding.right);
    Put(values, g.padding.top);
    Put(values, g.padding.bottom);
    Put(values, static_cast<int>(g.childAlignment));
}

template <class Values>
void LayoutElementValues(const LayoutElement& e, Values& values) {
    Put(values, e.ignore);
    Put(values, Vector2(e.minWidthValue, e.minHeightValue));
    Put(values, Vector2(e.preferredWidthValue, e.preferredHeightValue));
    Put(values, Vector2(e.flexibleWidthValue, e.flexibleHeightValue));
    Put(values, e.priority);
}

template <class Values>
void LineGroupValues(const HorizontalOrVerticalLayoutGroup& g, Values& values) {
    GroupValues(g, values);
    Put(values, g.spacing);
    // Seven flags share one word, one bit each. With the default settings the first four are set,
    // giving 1 + 2 + 4 + 8 = 15; reversing the arrangement adds 64 and makes it 79.
    Put(values, static_cast<int>(g.childForceExpandWidth | g.childForceExpandHeight << 1 | g.childControlWidth << 2 |
                                 g.childControlHeight << 3 | g.childScaleWidth << 4 | g.childScaleHeight << 5 |
                                 g.reverseArrangement << 6));
}

template <class Values>
void GridGroupValues(const GridLayoutGroup& g, Values& values) {
    GroupValues(g, values);
    Put(values, static_cast<int>(g.startCorner));
    Put(values, static_cast<int>(g.startAxis));
    Put(values, g.cellSize);
    Put(values, g.spacing);
    Put(values, static_cast<int>(g.constraint));
    Put(values, g.constraintCount);
}

template <class Values>
void LabelValues(const Label& l, Values& values) {
    Put(values, l.text);
    Put(values, l.richText);
    Put(values, static_cast<const void*>(l.font.get()));  // null: the default font, which never changes
    Put(values, l.fontSize);
    Put(values, static_cast<int>(l.fontStyle));
    Put(values, static_cast<int>(l.alignment));
    Put(values, l.wordWrapping);
    Put(values, static_cast<int>(l.overflowMode));
    Put(values, l.maxVisibleLines);
    Put(values, l.maxVisibleCharacters);
    Put(values, Vector2(l.lineSpacing, l.paragraphSpacing));
    Put(values, l.characterSpacing);
    Put(values, l.margin);
    Put(values, l.enableAutoSizing);
    Put(values, Vector2(l.fontSizeMin, l.fontSizeMax));
    Put(values, l.enableKerning);
    // The count goes before the features, so a list that has grown or shrunk differs here, before
    // any of its strings are compared.
    Put(values, static_cast<uint32_t>(l.fontFeatures.size()));
    for (const std::string& feature : l.fontFeatures) Put(values, feature);
}

template <class Values>
void ImageValues(const Image& image, Values& values) {
    Put(values, static_cast<int>(image.type));
    Put(values, image.pixelsPerUnitMultiplier);
    const Sprite* sprite = image.activeSprite();
    Put(values, static_cast<const void*>(sprite));
    // The words that follow exist only for a sprite. The pointer written just before differs
    // between null and non-null, so a comparer notices the change before the two layouts of words
    // drift apart. Size, border and pixels per unit are kept as well, to catch a change within the
    // same sprite object.
    if (sprite) {
        Put(values, sprite->rect.size());
        Put(values, sprite->border);
        Put(values, sprite->pixelsPerUnit);
    }
}

}  // namespace

// The item tag alone says what mark.of points to, so each new kind needs a matching case here and
// in ItemOf. The number of words may depend on the values, as long as an earlier word reveals
// which form follows.
template <class Values>
void LayoutState::ItemValues(const ValueMark& mark, const RectTransform& root, Values& values) {
    switch (mark.item) {
        case Item::RootParent: return RootParentValues(root, values);
        case Item::Node: return NodeValues(*static_cast<const RectTransform*>(mark.of), values);
        case Item::CanvasAbove: return CanvasValues(static_cast<const Canvas*>(mark.of), values);
        case Item::LayoutElement: return LayoutElementValues(*static_cast<const LayoutElement*>(mark.of), values);
        case Item::LineGroup:
            return LineGroupValues(*static_cast<const HorizontalOrVerticalLayoutGroup*>(mark.of), values);
        case Item::GridGroup: return GridGroupValues(*static_cast<const GridLayoutGroup*>(mark.of), values);
        case Item::ContentFitter: {
            const auto& f = *static_cast<const ContentSizeFitter*>(mark.of);
            Put(values, static_cast<int>(f.horizontalFit));
            Put(values, static_cast<int>(f.verticalFit));
            return;
        }
        case Item::AspectFitter: {
            const auto& f = *static_cast<const AspectRatioFitter*>(mark.of);
            Put(values, static_cast<int>(f.aspectMode));
            Put(values, f.aspectRatio);
            return;
        }
        case Item::Label: return LabelValues(*static_cast<const Label*>(mark.of), values);
        case Item::Image: return ImageValues(*static_cast<const Image*>(mark.of), values);
        case Item::ScrollView:
            // Its layout pass does nothing unless it expands the viewport, which reads the
            // scrollbars and the content's layout: that one is not followed.
            if (LaysOutViewport(*static_cast<const ScrollRect*>(mark.of))) values.Unknown();
            return;
        case Item::Unknown: break;
    }
    values.Unknown();
}

template <class Shape, class Values>
struct LayoutState::Walk {
    const RectTransform& root;
    Shape& shape;
    Values& values;
    std::vector<ValueMark>* marks;  // null while comparing: the same walk leaves the same marks

    // The canvas above is looked up once here and then handed down, so no image has to climb the
    // tree again.
    void Run(RectTransform& from) {
        Read(Item::RootParent, nullptr);
        Node(from, CanvasAbove(from));
    }

    // An item with values: marked where they start, then read.
    void Read(Item item, const void* of) {
        const ValueMark mark{of, item};
        // Marks are pushed in the order their values are written. ValuesMatch relies on that,
        // since it reads the values as one run without any offsets.
        if (marks) marks->push_back(mark);
        ItemValues(mark, root, values);
    }

    void Node(RectTransform& node, const Canvas* canvas) {
        if (shape.differs() || values.differs()) return;  // a comparison has its answer
        Put(shape, static_cast<const void*>(&node));
        Read(Item::Node, &node);

        const NodeComponents& components = NodeComponents::Of(node);
        // An enabled canvas on this node replaces the inherited one for the node's own components
        // and for everything beneath it.
        if (components.canvas && components.canvas->isActiveAndEnabled()) canvas = components.canvas;
        // A component can be in more than one list (a layout group is an element and a controller).
        const engine::Component* seen[8];
        size_t seenCount = 0;
        bool takesPart = false;
        auto visit = [&](const engine::Component* c) {
            for (size_t i = 0; i < seenCount; ++i)
                if (seen[i] == c) return;
            if (seenCount < std::size(seen)) seen[seenCount++] = c;
            Component(*c, canvas);
            // This comes after the recording on purpose: a disabled component is written too, but
            // does not by itself open the way to the children.
            takesPart = takesPart || c->isActiveAndEnabled();
        };
        for (const auto& with : components.layoutElements) visit(with.second);
        for (const auto& with : components.controllers) visit(with.second);
        for (const auto& with : components.ignorers) visit(with.second);
        Put(shape, static_cast<uint32_t>(seenCount));
        // The rebuild looks below a node only through its enabled layout components.
        if (!takesPart) return;

        Transform& t = node.transform();
        Put(shape, t.childCount());
        for (int i = 0; i < t.childCount(); ++i) {
            GameObject& child = t.GetChild(i)->gameObject();
            Put(shape, static_cast<const void*>(&child));
            // An inactive child leaves its address and a zero and is not entered, so activating it
            // changes the shape. A child without a rectangle is recorded in the same way but has
            // nothing further to read.
            Put(shape, child.activeInHierarchy());
            if (!child.activeInHierarchy()) continue;
            if (RectTransform* rect = RectTransform::Of(child)) Node(*rect, canvas);
        }
    }

    // Address and enabled state go to the shape, settings to the values. The settings are read
    // even while the component is disabled, so editing them then still makes the record differ.
    void Component(const engine::Component& c, const Canvas* canvas) {
        Put(shape, static_cast<const void*>(&c));
        Put(shape, c.isActiveAndEnabled());
        const Item item = ItemOf(c);
        // The enabled state is not consulted here: a disabled component of an unknown kind also
        // makes the whole record incomparable.
        if (item == Item::Unknown) {
            shape.Unknown();
            return;
        }
        // The canvas is an item of its own because an image's size depends on it, and its pixels
        // per unit can change without the hierarchy changing. It may be null.
        if (item == Item::Image) Read(Item::CanvasAbove, canvas);
        Read(item, &c);
    }
};

// Names are matched exactly, so a component type with a name of its own falls through to Unknown
// even if it derives from a known one. The two line groups share an item because their settings
// live in the common base.
LayoutState::Item LayoutState::ItemOf(const engine::Component& c) {
    const std::string_view type = c.TypeName();
    if (type == LayoutElement::StaticTypeName) return Item::LayoutElement;
    if (type == HorizontalLayoutGroup::StaticTypeName || type == VerticalLayoutGroup::StaticTypeName)
        return Item::LineGroup;
    if (type == GridLayoutGroup::StaticTypeName) return Item::GridGroup;
    if (type == ContentSizeFitter::StaticTypeName) return Item::ContentFitter;
    if (type == AspectRatioFitter::StaticTypeName) return Item::AspectFitter;
    if (type == RichTextLabel::StaticTypeName || type == TextLabel::StaticTypeName) return Item::Label;
    if (type == Image::StaticTypeName) return Item::Image;
    if (type == ScrollRect::StaticTypeName) return Item::ScrollView;
    return Item::Unknown;
}

void LayoutState::Gather(RectTransform& root) {
    shape_.clear();
    values_.clear();
    marks_.clear();
    // Read before the walk, so if the hierarchy changed during it, the record would carry the
    // older revision and the next Matches would walk the tree in full.
    revision_ = engine::HierarchyRevision();
    Writer shape(shape_), values(values_);
    Walk<Writer, Writer>{root, shape, values, &marks_}.Run(root);
    // Either stream can spoil the record: the shape through an unknown component, the values
    // through a scroll view that expands its viewport.
    comparable_ = !shape.unknown() && !values.unknown();
}

bool LayoutState::Matches(RectTransform& root) {
    if (!comparable_) return false;
    // With the revision unchanged the shape needs no check, and the addresses held in the marks
    // can still be followed.
    if (revision_ == engine::HierarchyRevision()) return ValuesMatch(root);
    Comparer shape(shape_), values(values_);
    Walk<Comparer, Comparer>{root, shape, values, nullptr}.Run(root);
    const bool same = !shape.differs() && !values.differs() && shape.atEnd() && values.atEnd();
    // The same walk reached the same items in the same order: the marks hold for this revision too.
    if (same) revision_ = engine::HierarchyRevision();
    return same;
}

// Follows the raw addresses in the marks, so it may run only after Matches has found the revision
// unchanged; after a hierarchy change they could name nodes that are gone. The root is passed in
// because the mark for its parent's rectangle holds no address.
bool LayoutState::ValuesMatch(const RectTransform& root) const {
    Comparer values(values_);
    for (const ValueMark& mark : marks_) {
        ItemValues(mark, root, values);
        if (values.differs()) return false;
    }
    return values.atEnd();
}

}  // namespace virel::ui
