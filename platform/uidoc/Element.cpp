/*
 * Keeps the element tree consistent while code adds, moves, finds and removes elements. Parents
 * own their children through shared pointers but the link back is a raw pointer, so code that
 * drops a child also clears its parent_. The public child calls go to the content container first,
 * which for a scroll view is a nested element, while HierarchyAdd and Detach act on the element
 * itself. Scroll values are clamped to a range set separately through SetRange.
 */
#include "platform/uidoc/Element.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace virel::uidoc {

// Children can outlive this element when other code holds them; without this their parent_ would
// dangle.
Element::~Element() {
    for (auto& child : children_) child->parent_ = nullptr;
}

void Element::AddToClassList(std::string_view className) {
    if (!className.empty() && !ClassListContains(className)) classes_.emplace_back(className);
}

void Element::RemoveFromClassList(std::string_view className) {
    std::erase_if(classes_, [&](const std::string& c) { return c == className; });
}

bool Element::ClassListContains(std::string_view className) const {
    return std::find(classes_.begin(), classes_.end(), className) != classes_.end();
}

void Element::EnableInClassList(std::string_view className, bool enabled) {
    if (enabled)
        AddToClassList(className);
    else
        RemoveFromClassList(className);
}

void Element::Detach(Element* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const ElementPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    // This may drop the last reference and destroy the child, so parent_ is cleared before it.
    children_.erase(it);
}

void Element::HierarchyAdd(ElementPtr child) {
    // Putting an element inside itself or its own descendant would make a cycle, and the walks
    // along parent_ would never end.
    if (!child || child.get() == this || child->Contains(this)) return;
    if (child->parent_) child->parent_->Detach(child.get());
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void Element::Add(ElementPtr child) {
    Element* target = contentContainer();
    if (target != this) {
        target->Add(std::move(child));
        return;
    }
    HierarchyAdd(std::move(child));
}

void Element::Insert(int index, ElementPtr child) {
    Element* target = contentContainer();
    if (target != this) {
        target->Insert(index, std::move(child));
        return;
    }
    if (!child || child.get() == this || child->Contains(this)) return;
    if (child->parent_) child->parent_->Detach(child.get());
    child->parent_ = this;
    // The index counts after the child has left its old place: with children A, B, C, inserting A
    // at 2 gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(children_.size()));
    children_.insert(children_.begin() + index, std::move(child));
}

void Element::Remove(Element* child) {
    Element* target = contentContainer();
    if (child && child->parent_ == target) target->Detach(child);
}

void Element::RemoveAt(int index) { Remove(ElementAt(index)); }

void Element::Clear() {
    Element* target = contentContainer();
    for (auto& child : target->children_) child->parent_ = nullptr;
    target->children_.clear();
}

int Element::childCount() { return static_cast<int>(contentContainer()->children_.size()); }

Element* Element::ElementAt(int index) {
    Element* target = contentContainer();
    if (index < 0 || index >= static_cast<int>(target->children_.size())) return nullptr;
    return target->children_[static_cast<size_t>(index)].get();
}

// The parent may hold the last reference, and then this element is destroyed before the call
// returns. A caller that goes on using it needs its own ElementPtr.
void Element::RemoveFromHierarchy() {
    if (parent_) parent_->Detach(this);
}

UiDocument* Element::document() const {
    const Element* e = this;
    while (e->parent_) e = e->parent_;
    return e->document_;
}

bool Element::Contains(const Element* descendant) const {
    for (const Element* e = descendant; e; e = e->parent_)
        if (e == this) return true;
    return false;
}

Element* Element::Find(std::string_view elementName, std::string_view className,
                       const std::function<bool(Element&)>& type) {
    // An empty condition matches everything, so Q() without arguments returns this element itself.
    // The search follows children_, so it also reaches a scroll view's viewport and content
    // container.
    if ((elementName.empty() || name == elementName) && (className.empty() || ClassListContains(className)) &&
        (!type || type(*this)))
        return this;
    for (size_t i = 0; i < children_.size(); ++i)
        if (Element* found = children_[i]->Find(elementName, className, type)) return found;
    return nullptr;
}

Element* Element::Q(std::string_view elementName, std::string_view className) {
    return Find(elementName, className, {});
}

Rect Element::layout() const { return {resolved_.left, resolved_.top, resolved_.width, resolved_.height}; }

Rect Element::worldBound() const {
    const float w = resolved_.width, h = resolved_.height;
    if (std::isnan(w) || std::isnan(h)) return layout();
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    // Rotation can make any corner the extreme one, so all four are mapped: a box of 100 by 50
    // turned by 90 degrees has bounds 50 wide and 100 tall.
    for (Vector2 corner : {Vector2(0, 0), Vector2(w, 0), Vector2(0, h), Vector2(w, h)}) {
        const Vector2 p = world_.Apply(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 Element::WorldToLocal(Vector2 panelPoint) const { return world_.Inverse().Apply(panelPoint); }

void Element::ScheduleAfterLayout(std::function<void()> action) {
    if (action) afterLayout_.push_back(std::move(action));
}

void Scroller::SetValue(float value) {
    // std::clamp would let a NaN through into value_.
    if (std::isnan(value)) return;
    // The limit is the one last given to SetRange: with high_ at 300, a value of 1000 becomes 300,
    // and while high_ is still 0 every value becomes 0.
    value_ = std::clamp(value, 0.0f, high_);
}

void Scroller::SetRange(float high) {
    high_ = std::max(0.0f, high);
    // A shrinking range pulls the value back, so 250 becomes 120 when high_ drops to 120; a
    // growing one leaves it alone.
    value_ = std::clamp(value_, 0.0f, high_);
}

ScrollView::ScrollView(std::string elementName) : Element(std::move(elementName)) {
    viewport_ = std::make_shared<Element>("content-viewport");
    viewport_->clips_ = true;
    viewport_->style.flexGrow = 1;
    content_ = std::make_shared<Element>("content-container");
    viewport_->HierarchyAdd(content_);
    // Add would redirect to content_, which refuses the viewport as its own ancestor, and the
    // scroll view would stay empty.
    HierarchyAdd(viewport_);
}

}  // namespace virel::uidoc
