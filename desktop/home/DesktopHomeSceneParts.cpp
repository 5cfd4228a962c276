/*
 * Looks up designed objects and brings them into a fixed state, keeping no state of its own: the
 * scene holds the result. The lookups report a miss as null or an empty list. The border helpers
 * build on one another: EnsureTopNavigationBorder gets its child from EnsureStretchedChild, which
 * reuses one found by DirectChild, and has StyleBorder paint it.
 */
#include "desktop/home/DesktopHomeSceneParts.h"

#include <string>

#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::desktop::home_parts {

using engine::Color;
using engine::GameObject;

namespace {
// Too faint to see: 0.001 * 255 is 0.255, which rounds to 0 in an 8-bit channel, though the value
// itself stays above zero.
constexpr float kHitAlpha = 0.001f;
}

GameObject* At(GameObject& root, std::string_view path) {
    if (path.empty()) return nullptr;
    engine::Transform* found = root.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
}

// Looks one level down, so an object of the same name deeper in the tree is not mistaken for the
// child.
GameObject* DirectChild(GameObject& parent, std::string_view name) {
    for (int i = 0; i < parent.transform().childCount(); ++i)
        if (GameObject& child = parent.transform().GetChild(i)->gameObject(); child.name() == name) return &child;
    return nullptr;
}

std::vector<GameObject*> AllNamed(GameObject& root, std::string_view name) {
    std::vector<GameObject*> found;
    root.VisitSubtree(true, [&](GameObject& go) {
        // The visitor returns true for a match as well, so the walk does not end at the first one.
        if (&go != &root && go.name() == name) found.push_back(&go);
        return true;
    });
    return found;
}

ui::Image* MakeHitImage(GameObject& go) {
    auto* image = Ensure<ui::Image>(go);
    // An Image already on the object is recoloured too, so whatever it showed disappears.
    image->color = Color(1, 1, 1, kHitAlpha);
    image->raycastTarget = true;
    return image;
}

void DisableOutline(GameObject& go) {
    if (auto* outline = go.GetComponent<ui::Outline>()) outline->SetEnabled(false);
}

GameObject* EnsureStretchedChild(GameObject& parent, std::string_view name) {
    GameObject* child = DirectChild(parent, name);
    if (!child) child = &ui::RectTransform::Create(std::string(name), ui::RectTransform::Of(parent))->gameObject();
    ui::RectTransform* rect = ui::RectTransform::Of(*child);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    // With the anchors on the parent's corners, these offsets are the inset: a parent of 100 by 40
    // gives a child of 99 by 39.
    rect->SetOffsetMin({0.5f, 0.5f});
    rect->SetOffsetMax({-0.5f, -0.5f});
    // Rotation and scale are reset on a reused child as well, so it lines up with its parent
    // again.
    child->transform().localRotation = engine::Quaternion::identity;
    child->transform().localScale = {1, 1, 1};
    // Otherwise a layout group on the parent would place the child in the row as one more item.
    Ensure<ui::LayoutElement>(*child)->ignore = true;
    return child;
}

ui::RoundedImage* StyleBorder(GameObject& go, float radius, Color fill, Color outline) {
    auto* image = Ensure<ui::RoundedImage>(go);
    image->shape = ui::RoundedImage::Shape::RoundedRectangle;
    image->SetAllRadii(radius);
    image->softEdge = 0.5f;
    image->color = fill;
    image->outlineColor = outline;
    image->outlineWidth = 1;
    // The border is decoration, so the pointer passes through it.
    image->raycastTarget = false;
    return image;
}

void EnsureTopNavigationBorder(ui::Button& button, std::string_view name, Color outline) {
    GameObject& go = button.gameObject();
    // The designed outline is switched off so that it does not show together with the new border.
    DisableOutline(go);
    GameObject* border = EnsureStretchedChild(go, name);
    StyleBorder(*border, 4, Color::white, outline);
    // Siblings are drawn in order, so the first one lies beneath the label and icon.
    border->transform().SetAsFirstSibling();
}

// Accepts null. The layout is computed at once, so sizes are up to date on return instead of after
// the next layout pass.
void RebuildLayout(ui::Button* button) {
    if (!button) return;
    if (ui::RectTransform* rect = ui::RectTransform::Of(button->gameObject()))
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

}  // namespace virel::desktop::home_parts
