/*
 * Finds the publish and edit widgets around the button and greys them out once a scene card
 * reports its scene as published.
 */
#include "admin/shell/PublishButton.h"

namespace virel::admin {

void PublishButton::BindParts() {
    engine::Transform* parent = gameObject().transform().parent();
    engine::GameObject& root = parent ? parent->gameObject() : gameObject();
    // Only empty references are looked up, so parts already set are kept and SetPublishedVisuals
    // can call this again, even before Awake has run.
    if (!buttonText) buttonText = FindNamedComponent<ui::Label>(root, "buttonText");
    if (!editText) editText = FindNamedComponent<ui::Label>(root, "editText");
    if (!publishSprite) publishSprite = FindNamedComponent<ui::Image>(root, "publishSprite");
    if (!editSprite) editSprite = FindNamedComponent<ui::Image>(root, "editSprite");
    if (!editButton) editButton = FindNamedComponent<ui::Button>(root, "editButton");
}

void PublishButton::SetPublishedVisuals() {
    BindParts();
    if (buttonText) {
        buttonText->text = "PUBLISHED";
        buttonText->color = inactiveColor;
    }
    if (editText) editText->color = inactiveColor;
    if (publishSprite) publishSprite->color = inactiveColor;
    if (editSprite) editSprite->color = inactiveColor;
    if (editButton) editButton->SetInteractable(false);
    // The button on this object is switched off as well, so both publishing and editing stop.
    if (auto* own = gameObject().GetComponent<ui::Button>()) own->SetInteractable(false);
}

}  // namespace virel::admin
