#pragma once
// Elements of a UI document: plain elements, labels, buttons and vertical scroll views, in a tree
// that a document (UiDocument.h) lays out, draws and routes clicks to. Elements are shared: a
// parent owns its children, and code may keep an element alive after removing it. Main thread only.
//
// Add, Insert, Remove, Clear, childCount and ElementAt work on the content container: the element
// itself, or for a scroll view its content. The hierarchy calls work on the element's own children.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/rect/Geometry.h"
#include "platform/uidoc/Style.h"

namespace virel::uidoc {

class Element;
class UiDocument;
using ElementPtr = std::shared_ptr<Element>;

// Ignore: the element itself is never picked (its children still are), so presses pass through.
enum class PickingMode { Position, Ignore };

class Element : public std::enable_shared_from_this<Element> {
public:
    Element() = default;
    explicit Element(std::string elementName) : name(std::move(elementName)) {}
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // The type a style selector and Q<T> match: "VisualElement", "Label", "Button", "ScrollView".
    virtual std::string_view TypeName() const { return "VisualElement"; }

    std::string name;
    PickingMode pickingMode = PickingMode::Position;
    // The inline style: applied after every sheet rule.
    StyleValues style;

    // Raised when a press and release on this element or one of its descendants make a click
    // (clicks bubble from the picked element up to the document root).
    engine::Event<> clicked;

    // --- classes ---
    void AddToClassList(std::string_view className);
    void RemoveFromClassList(std::string_view className);
    bool ClassListContains(std::string_view className) const;
    void EnableInClassList(std::string_view className, bool enabled);
    void ClearClassList() { classes_.clear(); }
    const std::vector<std::string>& classList() const { return classes_; }

    // --- hierarchy ---
    Element* parent() const { return parent_; }
    virtual Element* contentContainer() { return this; }
    // Appends to the content container; a child that has a parent is moved.
    void Add(ElementPtr child);
    void Insert(int index, ElementPtr child);
    // Removes a child of the content container; anything else is ignored.
    void Remove(Element* child);
    void RemoveAt(int index);
    void Clear();
    int childCount();
    // Null outside 0 .. childCount() - 1.
    Element* ElementAt(int index);
    // Takes this element out of its parent.
    void RemoveFromHierarchy();
    const std::vector<ElementPtr>& hierarchyChildren() const { return children_; }
    void HierarchyAdd(ElementPtr child);
    // The document whose tree holds this element, or null.
    UiDocument* document() const;
    bool Contains(const Element* descendant) const;

    // --- queries: this element and its descendants, depth-first pre-order ---
    // The first element with that name (any when empty) that has that class (any when empty).
    Element* Q(std::string_view elementName = {}, std::string_view className = {});
    template <class T>
    T* Q(std::string_view elementName = {}, std::string_view className = {}) {
        return dynamic_cast<T*>(Find(elementName, className, [](Element& e) { return dynamic_cast<T*>(&e) != nullptr; }));
    }

    // --- layout ---
    const ComputedStyle& computedStyle() const { return computed_; }
    const ResolvedStyle& resolvedStyle() const { return resolved_; }
    // The border box in the parent's coordinates (units, y down); NaN before the first layout.
    Rect layout() const;
    // The border box in panel coordinates, transforms included (the bounding box of a rotated one).
    Rect worldBound() const;
    // Panel coordinates to this element's own (its border box from (0, 0)), and back.
    Vector2 WorldToLocal(Vector2 panelPoint) const;
    const ui::Affine2D& worldTransform() const { return world_; }
    // Runs the action after the next layout pass of the document this element is in (waiting
    // while it is in none), in the order scheduled.
    void ScheduleAfterLayout(std::function<void()> action);
    // A scroll view's viewport: drawing and picking stop at its edges.
    bool ClipsChildren() const { return clips_; }

private:
    friend class LayoutPass;
    friend class UiDocument;
    friend class ScrollView;
    Element* Find(std::string_view elementName, std::string_view className, const std::function<bool(Element&)>& type);
    void Detach(Element* child);

    Element* parent_ = nullptr;
    UiDocument* document_ = nullptr;  // set on the document's own panel root only
    std::vector<std::string> classes_;
    std::vector<ElementPtr> children_;
    std::vector<std::function<void()>> afterLayout_;
    ComputedStyle computed_;
    ResolvedStyle resolved_;
    ui::Affine2D world_;
    // A scroll view's viewport clips its content and lays it out from the scroll offset.
    bool clips_ = false;
};

// An element that shows text in its content box (wrapped to its width).
class TextElement : public Element {
public:
    TextElement() = default;
    explicit TextElement(std::string elementName, std::string content = {})
        : Element(std::move(elementName)), text(std::move(content)) {}
    std::string text;
};

class Label final : public TextElement {
public:
    using TextElement::TextElement;
    std::string_view TypeName() const override { return "Label"; }
};

class Button final : public TextElement {
public:
    using TextElement::TextElement;
    std::string_view TypeName() const override { return "Button"; }
};

// A scroll bar's value, clamped to lowValue .. highValue. Setting the largest float scrolls to the
// end.
class Scroller {
public:
    float value() const { return value_; }
    void SetValue(float value);
    float lowValue() const { return 0; }
    // The content's overflow beyond the viewport after the last layout pass.
    float highValue() const { return high_; }

private:
    friend class LayoutPass;
    void SetRange(float high);
    float value_ = 0;
    float high_ = 0;
};

// A vertical scroll view: the element holds a viewport that clips, which holds the content
// container; the content is as tall as its children and moves up by the scroller's value.
class ScrollView final : public Element {
public:
    explicit ScrollView(std::string elementName = {});
    std::string_view TypeName() const override { return "ScrollView"; }
    Element* contentContainer() override { return content_.get(); }
    Element* contentViewport() const { return viewport_.get(); }
    Scroller& verticalScroller() { return scroller_; }
    const Scroller& verticalScroller() const { return scroller_; }

private:
    ElementPtr viewport_, content_;
    Scroller scroller_;
};

}  // namespace virel::uidoc
