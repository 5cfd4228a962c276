#pragma once
// The rectangle layout of a UI node: a component beside the object's Transform, which keeps the
// hierarchy, rotation and scale. The rectangle is placed in its parent's rectangle by anchors (as
// fractions of the parent's size), a pivot (as a fraction of its own size), the anchored position
// of the pivot relative to the anchor reference point, and the size delta (size beyond the
// distance between the anchors). The rectangle values are the source of truth: the Transform's
// local x and y follow them whenever a rectangle or a matrix is computed.
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/rect/Geometry.h"
#include "platform/ui/rect/NodeComponents.h"

namespace virel::ui {

// Components told at the canvas update that the rectangle of their node changed size (the first
// update that lays the node out counts as a change).
class IRectSizeChangedHandler {
public:
    virtual ~IRectSizeChangedHandler() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform final : public engine::Component {
    VIREL_COMPONENT("UI.RectTransform")
    VIREL_CLONEABLE(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // A new active UI object with a rectangle, as the last child of parent (a root when null).
    static RectTransform* Create(std::string name, RectTransform* parent = nullptr);
    // The object's rectangle, or null; compares type names rather than casting (this runs for
    // every node in every pass, and the class is final).
    static RectTransform* Of(const engine::GameObject& object) {
        for (const auto& c : object.components())
            if (c->TypeName() == StaticTypeName) return static_cast<RectTransform*>(c.get());
        return nullptr;
    }
    RectTransform();
    // Copies the rectangle values; caches start empty.
    RectTransform(const RectTransform& other);
    ~RectTransform() override;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Bottom-left and top-right corners relative to the anchors.
    Vector2 offsetMin() const { return anchoredPosition - Vector2(sizeDelta.x * pivot.x, sizeDelta.y * pivot.y); }
    Vector2 offsetMax() const {
        return anchoredPosition + Vector2(sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y));
    }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 value);

    // The rectangle in local space: its origin is the pivot.
    Rect rect() const;
    // The rectangle and the local matrix for a known parent rectangle (top-down passes).
    Rect RectIn(const Rect& parentRect) const;
    Affine2D LocalMatrixIn(const Rect& parentRect) const;
    // Corners bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    // In world space, which for a screen overlay canvas is screen pixels from the bottom-left.
    void GetWorldCorners(Vector3 corners[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both ends of the axis to the parent edge and places the rectangle inset from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Anchors (0, 0)-(1, 1), centred pivot, zero offsets.
    void Stretch();

    RectTransform* parentRect() const;
    // Local space to the parent's local space (its pivot is the origin).
    Affine2D LocalMatrix() const;
    Affine2D LocalToWorld() const;
    Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    // Writes the position that the rectangle values give into the Transform, here and below
    // (active objects only).
    void ForceUpdateRectTransforms();

protected:
    void OnEnable() override;

private:
    friend struct NodeComponents;
    friend class Canvas;
    Vector2 ParentSize() const;
    void UpdateRectTransformsIn(const Rect& parentRect);
    // The size last reported to the node's size handlers; none yet while NaN.
    Vector2 notifiedSize_{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    mutable uint64_t nodeRevision_ = 0;  // the object's components revision the cache was built at
    mutable std::unique_ptr<NodeComponents> nodeComponents_;
};

// Conversions between screen points and rectangles (screen overlay canvases: world = screen).
namespace RectUtility {
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, Vector4 padding = {});
// False when the rectangle's matrix is singular.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
// A point in from's local space, expressed in to's local space.
Vector2 ConvertPoint(const RectTransform& from, const RectTransform& to, Vector2 point);
// The axis-aligned screen rectangle around the world corners.
Rect ScreenRect(const RectTransform& rect);
// A screen rectangle (the safe area, say) in rect's local space: both corners converted, then the
// smallest rectangle around them. False when the rectangle's matrix is singular.
bool ScreenRectToLocalRect(const RectTransform& rect, Rect screenRect, Rect& localRect);
}  // namespace RectUtility

}  // namespace virel::ui
