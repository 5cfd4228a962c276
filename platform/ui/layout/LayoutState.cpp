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
    for (const Transform* t = node.transform().parent(); t; t = t->parent()) {
        const GameObject& object = t->gameObject();
        const Canvas* canvas = nullptr;
        if (const RectTransform* rect = RectTransform::Of(object))
            canvas = NodeComponents::Of(*rect).canvas;
        else
            canvas = object.GetComponent<Canvas>();
        if (canvas && canvas->isActiveAndEnabled()) return canvas;
    }
    return nullptr;
}

}  // namespace

void LayoutState::Add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
}

void LayoutState::Add(const void* pointer) {
    const auto bits = reinterpret_cast<uintptr_t>(pointer);
    Add(static_cast<uint32_t>(bits));
    Add(static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32));
}

void LayoutState::Add(const std::string& text) {
    Add(static_cast<uint32_t>(text.size()));
    // Four bytes a word, the last one padded with zeros (so a text of the same length and bytes
    // is the same words).
    const size_t count = (text.size() + 3) / 4;
    if (!matching_) {
        const size_t start = words_.size();
        words_.resize(start + count, 0);
        std::memcpy(words_.data() + start, text.data(), text.size());
    } else if (!differs_ && next_ + count <= words_.size() &&
               std::memcmp(words_.data() + next_, text.data(), text.size()) == 0) {
        next_ += count;
    } else {
        differs_ = true;
    }
}

void LayoutState::Gather(RectTransform& root) {
    words_.clear();
    marks_.clear();
    revision_ = engine::HierarchyRevision();
    comparable_ = true;
    differs_ = false;
    Walk(root);
}

bool LayoutState::Matches(RectTransform& root) {
    if (!comparable_) return false;
    if (revision_ == engine::HierarchyRevision()) return ValuesMatch(root);
    matching_ = true;
    differs_ = false;
    next_ = 0;
    Walk(root);
    matching_ = false;
    const bool same = !differs_ && next_ == words_.size();
    // The same walk reached the same items at the same places: the marks hold for this revision too.
    if (same) revision_ = engine::HierarchyRevision();
    return same;
}

bool LayoutState::ValuesMatch(const RectTransform& root) {
    matching_ = true;
    differs_ = false;
    for (const ValueMark& mark : marks_) {
        next_ = mark.offset;
        if (mark.item == Item::RootParent)
            RootParentValues(root);
        else if (mark.item == Item::Node)
            NodeValues(*static_cast<const RectTransform*>(mark.of));
        else
            ComponentValues(mark.item, *static_cast<const engine::Component*>(mark.of), mark.canvas);
        if (differs_) break;
    }
    matching_ = false;
    return !differs_;
}

void LayoutState::Walk(RectTransform& root) {
    Mark(Item::RootParent, nullptr, nullptr);
    RootParentValues(root);
    Node(root, CanvasAbove(root));
}

void LayoutState::RootParentValues(const RectTransform& root) {
    // The root's rectangle follows its parent's, which no rebuild of this root changes.
    const RectTransform* parent = root.parentRect();
    const Rect parentRect = parent ? parent->rect() : Rect{};
    Add(Vector2(parentRect.x, parentRect.y));
    Add(parentRect.size());
}

void LayoutState::NodeValues(const RectTransform& node) {
    Add(node.anchorMin);
    Add(node.anchorMax);
    Add(node.pivot);
    Add(node.anchoredPosition);
    Add(node.sizeDelta);
    const engine::Vector3& scale = node.transform().localScale;
    Add(Vector2(scale.x, scale.y));
}

void LayoutState::Node(RectTransform& node, const Canvas* canvas) {
    if (matching_ && differs_) return;  // Matches has its answer
    Add(&node);
    Mark(Item::Node, &node, nullptr);
    NodeValues(node);

    const NodeComponents& components = NodeComponents::Of(node);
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
        takesPart = takesPart || c->isActiveAndEnabled();
    };
    for (const auto& with : components.layoutElements) visit(with.second);
    for (const auto& with : components.controllers) visit(with.second);
    for (const auto& with : components.ignorers) visit(with.second);
    Add(static_cast<uint32_t>(seenCount));
    // The rebuild looks below a node only through its enabled layout components.
    if (!takesPart) return;

    Transform& t = node.transform();
    Add(t.childCount());
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        Add(&child);
        Add(child.activeInHierarchy());
        if (!child.activeInHierarchy()) continue;
        if (RectTransform* rect = RectTransform::Of(child)) Node(*rect, canvas);
    }
}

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

void LayoutState::Component(const engine::Component& c, const Canvas* canvas) {
    Add(&c);
    Add(c.isActiveAndEnabled());
    const Item item = ItemOf(c);
    if (item == Item::Unknown) {
        AddUnknown();
        return;
    }
    Mark(item, &c, canvas);
    ComponentValues(item, c, canvas);
}

void LayoutState::ComponentValues(Item item, const engine::Component& c, const Canvas* canvas) {
    auto addGroup = [&](const LayoutGroup& g) {
        Add(g.padding.left);
        Add(g.padding.right);
        Add(g.padding.top);
        Add(g.padding.bottom);
        Add(static_cast<int>(g.childAlignment));
    };
    switch (item) {
        case Item::LayoutElement: {
            const auto& e = static_cast<const LayoutElement&>(c);
            Add(e.ignore);
            Add(Vector2(e.minWidthValue, e.minHeightValue));
            Add(Vector2(e.preferredWidthValue, e.preferredHeightValue));
            Add(Vector2(e.flexibleWidthValue, e.flexibleHeightValue));
            Add(e.priority);
            return;
        }
        case Item::LineGroup: {
            const auto& g = static_cast<const HorizontalOrVerticalLayoutGroup&>(c);
            addGroup(g);
            Add(g.spacing);
            Add(static_cast<int>(g.childForceExpandWidth | g.childForceExpandHeight << 1 | g.childControlWidth << 2 |
                                 g.childControlHeight << 3 | g.childScaleWidth << 4 | g.childScaleHeight << 5 |
                                 g.reverseArrangement << 6));
            return;
        }
        case Item::GridGroup: {
            const auto& g = static_cast<const GridLayoutGroup&>(c);
            addGroup(g);
            Add(static_cast<int>(g.startCorner));
            Add(static_cast<int>(g.startAxis));
            Add(g.cellSize);
            Add(g.spacing);
            Add(static_cast<int>(g.constraint));
            Add(g.constraintCount);
            return;
        }
        case Item::ContentFitter: {
            const auto& f = static_cast<const ContentSizeFitter&>(c);
            Add(static_cast<int>(f.horizontalFit));
            Add(static_cast<int>(f.verticalFit));
            return;
        }
        case Item::AspectFitter: {
            const auto& f = static_cast<const AspectRatioFitter&>(c);
            Add(static_cast<int>(f.aspectMode));
            Add(f.aspectRatio);
            return;
        }
        case Item::Label: {
            const auto& l = static_cast<const Label&>(c);
            Add(l.text);
            Add(l.richText);
            Add(l.font.get());  // null: the default font, which never changes
            Add(l.fontSize);
            Add(static_cast<int>(l.fontStyle));
            Add(static_cast<int>(l.alignment));
            Add(l.wordWrapping);
            Add(static_cast<int>(l.overflowMode));
            Add(l.maxVisibleLines);
            Add(l.maxVisibleCharacters);
            Add(Vector2(l.lineSpacing, l.paragraphSpacing));
            Add(l.characterSpacing);
            Add(l.margin);
            Add(l.enableAutoSizing);
            Add(Vector2(l.fontSizeMin, l.fontSizeMax));
            Add(l.enableKerning);
            Add(static_cast<uint32_t>(l.fontFeatures.size()));
            for (const std::string& feature : l.fontFeatures) Add(feature);
            return;
        }
        case Item::Image: {
            const auto& image = static_cast<const Image&>(c);
            Add(static_cast<int>(image.type));
            Add(image.pixelsPerUnitMultiplier);
            Add(canvas);
            Add(canvas ? canvas->referencePixelsPerUnit : 0.0f);
            const Sprite* sprite = image.activeSprite();
            Add(sprite);
            if (sprite) {
                Add(sprite->rect.size());
                Add(sprite->border);
                Add(sprite->pixelsPerUnit);
            }
            return;
        }
        case Item::ScrollView:
            // Its layout pass does nothing unless it expands the viewport, which reads the
            // scrollbars and the content's layout: that one is not followed.
            if (LaysOutViewport(static_cast<const ScrollRect&>(c))) AddUnknown();
            return;
        case Item::RootParent:
        case Item::Node:
        case Item::Unknown:
            break;
    }
    AddUnknown();
}

}  // namespace virel::ui
