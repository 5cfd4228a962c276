#include "platform/engine/Clone.h"
#include "platform/ui/rect/RectTransform.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/StaticReset.h"

namespace virel::ui {

using engine::GameObject;
using engine::Transform;

namespace {

// The nodes a placement reaches, each after its parent (by index into the list; -1 for the first).
using PlacementOrder = std::vector<std::pair<RectTransform*, int>>;

void CollectPlacementOrder(RectTransform& node, int parent, PlacementOrder& order) {
    const int index = static_cast<int>(order.size());
    order.emplace_back(&node, parent);
    Transform& t = node.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        // Hidden subtrees wait: each node takes its place again as it is shown (OnEnable).
        const GameObject& object = t.GetChild(i)->gameObject();
        if (!object.activeInHierarchy()) continue;
        if (RectTransform* child = RectTransform::Of(object)) CollectPlacementOrder(*child, index, order);
    }
}

// The order below each root the canvas update places, taken again only when the hierarchy changed:
// which nodes it reaches depends on nothing but the tree, its activity and its components.
struct CachedOrder {
    engine::Ref<RectTransform> root;  // a root destroyed and another made at its address is not it
    uint64_t revision = 0;
    PlacementOrder order;
};
std::unordered_map<const RectTransform*, CachedOrder> g_orders;
std::vector<Rect> g_placedRects;  // scratch: the rectangle of each node of the order being placed

[[maybe_unused]] const bool kOrdersReset = engine::StaticReset::Register([] { g_orders.clear(); });

const PlacementOrder& CachedPlacementOrder(RectTransform& root) {
    const uint64_t revision = engine::HierarchyRevision();
    CachedOrder& cached = g_orders[&root];
    if (cached.root == &root && cached.revision == revision) return cached.order;
    std::erase_if(g_orders, [&](const auto& entry) { return entry.first != &root && !entry.second.root; });
    cached.root = &root;
    cached.revision = revision;
    cached.order.clear();
    CollectPlacementOrder(root, -1, cached.order);
    return cached.order;
}

}  // namespace

RectTransform::RectTransform() = default;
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

RectTransform* RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? Of(parent->gameObject()) : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vector2{};
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2(offset.x * (1 - pivot.x), offset.y * (1 - pivot.y));
}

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
        const Vector2 lo(pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y);
        const Vector2 hi(pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y);
        position += Vector2(lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y);
    }
    Transform& t = transform();
    t.localPosition.x = position.x;
    t.localPosition.y = position.y;
    const Vector3 s = t.localScale;
    const engine::Quaternion& q = t.localRotation;
    if (q.x == 0 && q.y == 0 && q.z == 0) return {s.x, 0, 0, s.y, position.x, position.y};
    const Vector3 right = q * Vector3(1, 0, 0);
    const Vector3 up = q * Vector3(0, 1, 0);
    return {right.x * s.x, right.y * s.x, up.x * s.y, up.y * s.y, position.x, position.y};
}

Affine2D RectTransform::LocalToWorld() const {
    Affine2D m = LocalMatrix();
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (RectTransform* rt = Of(p->gameObject())) {
            m = rt->LocalMatrix() * m;
        } else {
            const Vector3 right = p->localRotation * Vector3(1, 0, 0);
            const Vector3 up = p->localRotation * Vector3(0, 1, 0);
            const Vector3 s = p->localScale;
            m = Affine2D{right.x * s.x, right.y * s.x, up.x * s.y, up.y * s.y, p->localPosition.x,
                         p->localPosition.y} *
                m;
        }
    }
    return m;
}

void RectTransform::ForceUpdateRectTransforms() {
    const RectTransform* parent = parentRect();
    UpdateRectTransformsIn(parent ? parent->rect() : Rect{}, nullptr);
}

void RectTransform::UpdateRectTransformsIn(const Rect& parentRect, std::vector<engine::Ref<RectTransform>>* resized) {
    // The canvas update places the same nodes every frame: their order is kept between frames.
    PlacementOrder fresh;
    if (!resized) CollectPlacementOrder(*this, -1, fresh);
    const PlacementOrder& order = resized ? CachedPlacementOrder(*this) : fresh;
    // Each node's rectangle is worked out once, from its parent's, rather than again up to the root.
    g_placedRects.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const auto [node, parent] = order[i];
        const Rect& within = parent < 0 ? parentRect : g_placedRects[static_cast<size_t>(parent)];
        node->LocalMatrixIn(within);
        const Rect own = node->RectIn(within);
        g_placedRects[i] = own;
        if (!resized) continue;
        const Vector2 size = own.size();
        if (!(size.x == node->notifiedSize_.x && size.y == node->notifiedSize_.y)) {
            node->notifiedSize_ = size;
            if (!NodeComponents::Of(*node).sizeHandlers.empty()) resized->emplace_back(node);
        }
    }
}

void RectTransform::OnEnable() { LocalMatrix(); }

namespace RectUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint) {
    const Affine2D m = rect.LocalToWorld();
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
    const Vector2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
    localRect = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    return true;
}

Rect ScreenRect(const RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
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
