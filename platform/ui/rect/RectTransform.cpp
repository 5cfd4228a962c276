/*
 * Works out where a UI node lies: its rectangle, with the pivot as origin, and its matrix, both
 * from the parent's rectangle and the node's anchors, pivot, size and position. Single queries
 * climb through the parents each time, while LocalToWorld and the placement pass go from the top
 * down and hand each rectangle on. Asking for a matrix also writes the transform's local x and y,
 * so it is not a pure read. The RectUtility functions use these matrices to go between screen and
 * local space.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/rect/RectTransform.h"

#include <algorithm>

#include "platform/ui/rect/PlacementOrder.h"

namespace virel::ui {

using engine::GameObject;
using engine::Transform;

namespace {

// Scratch for LocalToWorld: the transforms from a node up to the root and their local matrices.
std::vector<const Transform*> g_chain;
// Both keep their memory between calls and are shared by all nodes, so one LocalToWorld must end
// before another starts.
std::vector<Affine2D> g_chainMatrices;

}  // namespace

RectTransform::RectTransform() = default;
// Copies the layout fields only: the component cache and the last notified size belong to the
// source's node and start afresh in the copy.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin(other.anchorMin),
      anchorMax(other.anchorMax),
      pivot(other.pivot),
      anchoredPosition(other.anchoredPosition),
      sizeDelta(other.sizeDelta) {}
RectTransform::~RectTransform() = default;

RectTransform* RectTransform::Create(std::string name, RectTransform* parent) {
    GameObject* object = GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
    return object->AddComponent<RectTransform>();
}

// Null at the top of the hierarchy and also under a parent without a rectangle; callers then work
// with an empty parent rectangle.
RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? Of(parent->gameObject()) : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vector2{};
}

// Moves the lower left corner and leaves the upper right in place. With pivot 0.5 and an offset of
// 10 the width drops by 10 and the position rises by 5, so the right edge moves by 5 - 5 = 0.
void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2(offset.x * (1 - pivot.x), offset.y * (1 - pivot.y));
}

// The mirror case: the pivot's share of the growth goes into the position, which holds the lower
// left corner still.
void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2(offset.x * pivot.x, offset.y * pivot.y);
}

Vector3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition.x, anchoredPosition.y, transform().localPosition.z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    anchoredPosition = {value.x, value.y};
    transform().localPosition.z = value.z;
}

Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    return RectIn(parent ? parent->rect() : Rect{});
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Vector2 size(parentRect.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                       parentRect.height * (anchorMax.y - anchorMin.y) + sizeDelta.y);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Affine2D m = LocalToWorld();
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = m.Apply({corners[i].x, corners[i].y});
        corners[i] = {p.x, p.y, 0};
    }
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Vector2 parent = ParentSize();
    // Solves the size formula of RectIn for the delta: a size of 300 in a parent 800 wide with
    // anchors 0 to 1 needs -500.
    Set(sizeDelta, i, size - Get(parent, i) * (Get(anchorMax, i) - Get(anchorMin, i)));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Set(anchorMin, axis, anchor);
    Set(anchorMax, axis, anchor);
    Set(sizeDelta, axis, size);
    const float p = Get(pivot, axis);
    // The position is that of the pivot, measured from the edge. For inset 10, size 100 and pivot
    // 0.5 it is 60 from the left edge, or -60 from the right one, where the far side then ends at
    // -10.
    Set(anchoredPosition, axis, end ? -inset - size * (1 - p) : inset + size * p);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
}

Affine2D RectTransform::LocalMatrix() const {
    const RectTransform* parent = parentRect();
    return parent ? LocalMatrixIn(parent->rect()) : LocalMatrixIn(Rect{});
}

Affine2D RectTransform::LocalMatrixIn(const Rect& pr) const {
    Vector2 position = anchoredPosition;
    {
        // The anchored position counts from a point between the anchors, chosen by the pivot. For
        // a parent from -400 to 400 and anchors 0.25 and 0.75, lo is -200, hi is 200, and pivot
        // 0.5 gives 0.
        const Vector2 lo(pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y);
        const Vector2 hi(pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y);
        position += Vector2(lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y);
    }
    Transform& t = transform();
    // Keeps the plain transform in step with the layout fields; z is left alone, as it has no
    // layout counterpart.
    t.localPosition.x = position.x;
    t.localPosition.y = position.y;
    const Vector3 s = t.localScale;
    const engine::Quaternion& q = t.localRotation;
    if (q.x == 0 && q.y == 0 && q.z == 0) return {s.x, 0, 0, s.y, position.x, position.y};
    // The columns are the rotated axes with z dropped, so a turn of 60 degrees about the y axis
    // halves the width.
    const Vector3 right = q * Vector3(1, 0, 0);
    const Vector3 up = q * Vector3(0, 1, 0);
    return {right.x * s.x, right.y * s.x, up.x * s.y, up.y * s.y, position.x, position.y};
}

Affine2D RectTransform::LocalToWorld() const {
    // Each local matrix needs its parent's rectangle: worked out from the root down, each once,
    // rather than again up to the root for every ancestor. The product is then taken from here up,
    // in the order it always was.
    std::vector<const Transform*>& chain = g_chain;
    std::vector<Affine2D>& locals = g_chainMatrices;
    chain.clear();
    for (const Transform* t = &transform(); t; t = t->parent()) chain.push_back(t);
    locals.resize(chain.size());
    Rect parentRect{};
    // Runs from the topmost ancestor, last in the chain, down to this node at index 0.
    for (size_t i = chain.size(); i-- > 0;) {
        const Transform& t = *chain[i];
        if (const RectTransform* rt = Of(t.gameObject())) {
            // The matrix comes first: both calls need the parent's rectangle, which the next line
            // replaces with this node's own.
            locals[i] = rt->LocalMatrixIn(parentRect);
            parentRect = rt->RectIn(parentRect);
            continue;
        }
        const Vector3 right = t.localRotation * Vector3(1, 0, 0);
        const Vector3 up = t.localRotation * Vector3(0, 1, 0);
        const Vector3 s = t.localScale;
        locals[i] = {right.x * s.x, right.y * s.x, up.x * s.y, up.y * s.y, t.localPosition.x, t.localPosition.y};
        parentRect = Rect{};  // a child's rectangle follows a parent with one only
    }
    Affine2D m = locals[0];
    // Each ancestor multiplies from the left, so a point passes through the node's own matrix
    // first and the topmost one last.
    for (size_t i = 1; i < locals.size(); ++i) m = locals[i] * m;
    return m;
}

void RectTransform::ForceUpdateRectTransforms() {
    const RectTransform* parent = parentRect();
    UpdateRectTransformsIn(parent ? parent->rect() : Rect{});
}

void RectTransform::UpdateRectTransformsIn(const Rect& parentRect) {
    // The matrices are dropped; the pass is run for the local positions that LocalMatrixIn writes.
    ForEachPlaced(*this, parentRect, [](RectTransform& node, const Rect& within, const Rect&) { node.LocalMatrixIn(within); });
}

// Called for the same write: the placement pass skips inactive nodes, so a node's position may be
// out of date when it is shown.
void RectTransform::OnEnable() { LocalMatrix(); }

namespace RectUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint) {
    const Affine2D m = rect.LocalToWorld();
    // A singular map, such as one with a zero scale, has to be caught here, since Inverse would
    // return the identity and pass the screen point off as a local one. The output is untouched on
    // failure.
    if (m.Determinant() == 0) return false;
    localPoint = m.Inverse().Apply(screenPoint);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, Vector4 padding) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    const Rect r = rect.rect();
    // Padding is left, bottom, right, top; negative values grow the area.
    return local.x >= r.xMin() + padding.x && local.x <= r.xMax() - padding.z && local.y >= r.yMin() + padding.y &&
           local.y <= r.yMax() - padding.w;
}

Vector2 ConvertPoint(const RectTransform& from, const RectTransform& to, Vector2 point) {
    return to.WorldToLocal().Apply(from.LocalToWorld().Apply(point));
}

bool ScreenRectToLocalRect(const RectTransform& rect, Rect screenRect, Rect& localRect) {
    Vector2 a, b;
    if (!ScreenPointToLocalPointInRectangle(rect, {screenRect.xMin(), screenRect.yMin()}, a) ||
        !ScreenPointToLocalPointInRectangle(rect, {screenRect.xMax(), screenRect.yMax()}, b))
        return false;
    // A negative scale or a half turn swaps the corners, so they are put back in order to keep
    // width and height from going negative.
    const Vector2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
    localRect = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    return true;
}

Rect ScreenRect(const RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    // Starts from a real corner, as starting from zero would pull the screen's origin into the
    // box. All four are compared because under rotation any of them can be the outermost.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace RectUtility

}  // namespace virel::ui
