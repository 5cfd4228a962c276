#pragma once
// One set of objects laid out for both orientations: each rectangle keeps a portrait and a
// landscape placement, and the layout puts every one of them at the placement of the orientation
// on show.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::admin {

struct RectPlacement {
    engine::Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, anchoredPosition{}, sizeDelta{100, 100};
    engine::Vector3 scale{1, 1, 1};

    static RectPlacement Of(const ui::RectTransform& rect);
    // A box of the given size whose top-left corner lies x right of and y below the parent's.
    static RectPlacement TopLeft(float x, float y, float width, float height);
    // A strip across the parent between the fractions from and to of its width, y below its top,
    // inset by side at both ends.
    static RectPlacement Strip(float from, float to, float y, float height, float side = 0);
    // A column of the parent between the fractions from and to of its width, from top below its top
    // down to bottom above its bottom.
    static RectPlacement Column(float from, float to, float top, float bottom);
    void ApplyTo(ui::RectTransform& rect) const;
};

class OrientedLayout {
public:
    // The rectangle's present placement is its portrait one.
    void Add(ui::RectTransform& rect, const RectPlacement& landscape);
    void Apply(bool portrait) const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        engine::Ref<ui::RectTransform> rect;
        RectPlacement portrait, landscape;
    };
    std::vector<Entry> entries_;
};

// A screen's own objects that turn with the screen, for screens with nothing else to turn.
class TurningLayout final : public engine::Component {
    VIREL_COMPONENT("Virel.TurningLayout")
public:
    OrientedLayout layout;
};

}  // namespace virel::admin
