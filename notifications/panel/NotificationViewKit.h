#pragma once
// The small building blocks the inbox panel and the toast make their views of: nodes placed by
// their top-left corner (y downwards, as the view designs measure them), rounded boxes, labels in the
// app's Inter faces by weight and buttons without transitions.
#include <memory>
#include <string>

#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

namespace virel::notifications::kit {

using engine::Color;

// Takes the presses and clicks that land on its node, so they never reach a button above it (the
// panel's backdrop behind its sheet).
class PointerSink final : public engine::Component, public ui::PointerDownHandler, public ui::PointerClickHandler {
    VIREL_COMPONENT("Virel.NotificationPointerSink")
public:
    void OnPointerDown(ui::PointerEventData& data) override { data.Use(); }
    void OnPointerClick(ui::PointerEventData& data) override { data.Use(); }
};

using engine::Vector2;

// A new active UI node as the last child of parent.
ui::RectTransform* Node(std::string name, ui::RectTransform* parent);
// Anchored and pivoted at the parent's top-left corner, its own top-left at (x, y) below it.
void PlaceTopLeft(ui::RectTransform& rect, float x, float y, float width, float height);
// Anchored at a point of the parent (fractions), centred pivot, its centre at offset from it.
void PlaceCentred(ui::RectTransform& rect, Vector2 anchor, Vector2 offset, Vector2 size);
// Stretched over the parent with the given insets.
void Fill(ui::RectTransform& rect, float left = 0, float right = 0, float top = 0, float bottom = 0);

ui::RoundedImage* Rounded(ui::RectTransform& rect, Color fill, float radius, bool raycast);
ui::Image* Plain(ui::RectTransform& rect, Color fill, bool raycast);
// The Inter face nearest the weight (400 regular, 500 medium, 600 semibold, 700 bold).
std::shared_ptr<ui::FontAsset> FontForWeight(int weight);
// No pointer events, zero margins, ellipsis on overflow.
ui::RichTextLabel* Text(ui::RectTransform& rect, std::string text, float size, Color color, int weight,
                        ui::TextAlignment alignment, bool wrap);
// A button on the node without colour transition or keyboard navigation.
ui::Button* PlainButton(ui::RectTransform& rect, ui::Graphic* target);
ui::LayoutElement* Element(ui::RectTransform& rect);
// A vertical scroll view on the node: a masked "Viewport" of that colour holding a "Content" column
// that grows with its children (no spacing or padding), laid out top-down at full width.
struct ScrollColumn {
    ui::ScrollRect* scrollRect;
    ui::RectTransform* content;
    ui::VerticalLayoutGroup* column;
};
ScrollColumn MakeScrollColumn(ui::RectTransform& scroll, Color viewportColor);
// The 32x32 rounded "Icon Box" at (x, y) from the parent's top-left, with its 20x20 "Icon" tinted in
// the foreground colour when there is a sprite; returns the box.
ui::RectTransform* IconBox(ui::RectTransform& parent, float x, float y, Color background, Color foreground,
                           const std::shared_ptr<ui::Sprite>& sprite);

}  // namespace virel::notifications::kit
