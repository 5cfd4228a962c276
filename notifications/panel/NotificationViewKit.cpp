/*
 * Creates UI nodes, sets their anchors and offsets, and attaches preconfigured images, labels,
 * buttons and scroll views to them. A caller makes a node first, places it or leaves it to a
 * layout group, then adds graphics; a button comes after the graphic that is its target. The
 * functions keep no state: what they return belongs to the node it was added to, and goes with it.
 */
#include "notifications/panel/NotificationViewKit.h"

#include "platform/ui/layout/Fitters.h"

namespace virel::notifications::kit {

ui::RectTransform* Node(std::string name, ui::RectTransform* parent) {
    return ui::RectTransform::Create(std::move(name), parent);
}

void PlaceTopLeft(ui::RectTransform& rect, float x, float y, float width, float height) {
    rect.anchorMin = rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    // The UI's y axis points up, so the downward distance is negated: y = 10 puts the top edge 10
    // units below the parent's top.
    rect.anchoredPosition = {x, -y};
    rect.sizeDelta = {width, height};
}

void PlaceCentred(ui::RectTransform& rect, Vector2 anchor, Vector2 offset, Vector2 size) {
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = offset;
    rect.sizeDelta = size;
}

// Insets are positive towards the inside. Negative ones would let the rect reach beyond its
// parent.
void Fill(ui::RectTransform& rect, float left, float right, float top, float bottom) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    // Offsets are measured from the anchors, so these are set first. The maximum corner moves
    // inwards with negative values: a right inset of 16 becomes -16.
    rect.SetOffsetMin({left, bottom});
    rect.SetOffsetMax({-right, -top});
}

ui::RoundedImage* Rounded(ui::RectTransform& rect, Color fill, float radius, bool raycast) {
    auto* image = rect.gameObject().AddComponent<ui::RoundedImage>();
    image->color = fill;
    image->SetAllRadii(radius);
    image->softEdge = 0.5f;
    image->raycastTarget = raycast;
    return image;
}

ui::Image* Plain(ui::RectTransform& rect, Color fill, bool raycast) {
    auto* image = rect.gameObject().AddComponent<ui::Image>();
    image->color = fill;
    image->raycastTarget = raycast;
    return image;
}

std::shared_ptr<ui::FontAsset> FontForWeight(int weight) {
    // Tested from the heaviest down, so a weight between two steps takes the lighter face: 650
    // gives SemiBold, 450 Regular.
    if (weight >= 700) return ui::FontAsset::Load("Inter-Bold");
    if (weight >= 600) return ui::FontAsset::Load("Inter-SemiBold");
    if (weight >= 500) return ui::FontAsset::Load("Inter-Medium");
    return ui::FontAsset::Load("Inter-Regular");
}

ui::RichTextLabel* Text(ui::RectTransform& rect, std::string text, float size, Color color, int weight,
                        ui::TextAlignment alignment, bool wrap) {
    auto* label = rect.gameObject().AddComponent<ui::RichTextLabel>();
    label->text = std::move(text);
    label->font = FontForWeight(weight);
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->wordWrapping = wrap;
    label->overflowMode = ui::TextOverflow::Ellipsis;
    label->margin = {};
    // Labels often lie over a button; as a raycast target the text would take the press meant for
    // the button's graphic.
    label->raycastTarget = false;
    return label;
}

ui::Button* PlainButton(ui::RectTransform& rect, ui::Graphic* target) {
    auto* button = rect.gameObject().AddComponent<ui::Button>();
    button->transition = ui::Selectable::Transition::None;
    button->navigation = ui::Selectable::NavigationMode::None;
    button->targetGraphic = target;
    return button;
}

// Reuses the node's element, so that sizes and flags set through several calls end up on one
// component and do not compete in layout.
ui::LayoutElement* Element(ui::RectTransform& rect) {
    if (auto* existing = rect.gameObject().GetComponent<ui::LayoutElement>()) return existing;
    return rect.gameObject().AddComponent<ui::LayoutElement>();
}

ui::RectTransform* IconBox(ui::RectTransform& parent, float x, float y, Color background, Color foreground,
                           const std::shared_ptr<ui::Sprite>& sprite) {
    ui::RectTransform* box = Node("Icon Box", &parent);
    PlaceTopLeft(*box, x, y, 32, 32);
    Rounded(*box, background, 4, false);
    // Without a sprite the box stays as a plain coloured square, which keeps the row's geometry
    // the same.
    if (sprite) {
        ui::RectTransform* icon = Node("Icon", box);
        PlaceCentred(*icon, {0.5f, 0.5f}, {0, 0}, {20, 20});
        auto* image = icon->gameObject().AddComponent<ui::Image>();
        image->sprite = sprite;
        image->color = foreground;
        image->preserveAspect = true;
        image->raycastTarget = false;
    }
    return box;
}

// The node passed in becomes the scroll view; viewport and content are created below it, and the
// three parts are linked at the end. The caller adds its rows to content and may still change the
// column's padding and spacing.
ScrollColumn MakeScrollColumn(ui::RectTransform& scroll, Color viewportColor) {
    auto* scrollRect = scroll.gameObject().AddComponent<ui::ScrollRect>();
    scrollRect->horizontal = false;
    scrollRect->vertical = true;
    scrollRect->movementType = ui::ScrollRect::MovementType::Clamped;
    ui::RectTransform* viewport = Node("Viewport", &scroll);
    Fill(*viewport);
    // A raycast target even when its colour is clear, so a drag that starts between rows still
    // scrolls.
    Plain(*viewport, viewportColor, true);
    viewport->gameObject().AddComponent<ui::RectMask>();
    ui::RectTransform* content = Node("Content", viewport);
    // Stretched across the viewport's width and pinned to its top edge, so added rows extend the
    // content downwards.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->anchoredPosition = {0, 0};
    content->sizeDelta = {0, 0};
    auto* column = content->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    column->spacing = 0;
    column->childAlignment = ui::TextAnchor::UpperLeft;
    column->childControlWidth = column->childControlHeight = true;
    column->childForceExpandWidth = true;
    // Rows keep their preferred height when the list is shorter than the viewport.
    column->childForceExpandHeight = false;
    // Gives the content the summed height of its rows; without it the height stays 0 and there is
    // nothing to scroll.
    content->gameObject().AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scrollRect->content = content;
    scrollRect->viewport = viewport;
    return {scrollRect, content, column};
}

}  // namespace virel::notifications::kit
