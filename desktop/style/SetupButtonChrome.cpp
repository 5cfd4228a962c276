/*
 * Gives buttons hover and press colours, a secondary look, a trailing chevron and new captions.
 * ApplyPressFeedback derives its states from the colour the button already has, while
 * ApplySecondary uses the fixed colours of DesktopButtonStyle. Both put the fill into the tint
 * block and leave the graphic white, so from then on the fill has to be read from the block.
 */
#include "desktop/style/SetupButtonChrome.h"

#include <algorithm>
#include <string>

#include "desktop/style/DesktopButtonStyle.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

using engine::Color;

// A graphic on the button's own object wins over the target graphic; the result is null when there
// is neither.
ui::Graphic* SetupButtonChrome::FeedbackGraphic(ui::Button* button) {
    if (!button) return nullptr;
    if (auto* own = button->gameObject().GetComponent<ui::Graphic>()) return own;
    return button->targetGraphic.Get();
}

// Moves dark colours towards white and light ones towards black, so the change shows on both. A
// grey of 0.2 with amount 0.14 becomes 0.2 + 0.14 * 0.8 = 0.312, and white with 0.05 becomes 0.95.
// Alpha is kept.
Color SetupButtonChrome::StateColor(Color color, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
    const float target = luminance < 0.38f ? 1.0f : 0.0f;
    return {color.r + amount * (target - color.r), color.g + amount * (target - color.g),
            color.b + amount * (target - color.b), color.a};
}

float SetupButtonChrome::FadeDuration(const ui::Button& button) {
    const float present = button.colors.fadeDuration;
    return std::min(present > 0 ? present : 0.08f, 0.08f);
}

ui::Selectable::ColorBlock SetupButtonChrome::TintColors(const ui::Button& button, Color base, float hover,
                                                         float pressed, Color disabled) {
    ui::Selectable::ColorBlock block;
    block.normalColor = base;
    block.highlightedColor = block.selectedColor = StateColor(base, hover);
    block.pressedColor = StateColor(base, pressed);
    block.disabledColor = disabled;
    block.colorMultiplier = 1;
    block.fadeDuration = FadeDuration(button);
    return block;
}

// Moves each channel 18% of the way to white, so 0.5 becomes 0.59. An alpha above zero already in
// the button's block is kept, so a second pass with the same base gives the same result.
Color SetupButtonChrome::LiftedDisabledColor(const ui::Button& button, Color base, float fallbackAlpha) {
    const auto lift = [](float c) { return c + (1 - c) * 0.18f; };
    const float alpha = button.colors.disabledColor.a > 0 ? button.colors.disabledColor.a : fallbackAlpha;
    return {lift(base.r), lift(base.g), lift(base.b), std::clamp(alpha, 0.0f, 1.0f)};
}

void SetupButtonChrome::ApplyPressFeedback(ui::Button* button) {
    ui::Graphic* graphic = FeedbackGraphic(button);
    if (!graphic) return;
    // Once applied, the colour lives in the block (a second pass finds the graphic white).
    const bool applied = button->transition == ui::Selectable::Transition::ColorTint &&
                         button->targetGraphic.Get() == graphic && graphic->color == Color::white;
    // Taking the white graphic as the base on a second pass would lose the colour. A new button
    // that already tints its own white graphic is treated the same way and starts from its
    // normalColor.
    const Color base = applied ? button->colors.normalColor : graphic->color;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->targetGraphic = graphic;
    button->colors = TintColors(*button, base, 0.05f, 0.14f, LiftedDisabledColor(*button, base, 0.5f));
    // The tint multiplies the graphic's own colour: the block carries the colour, the graphic white,
    // or a dark button would be drawn in its colour squared.
    graphic->color = Color::white;
}

// There is no fallback to the target graphic as in ApplyPressFeedback: without a graphic on its
// own object the button stays as it is.
void SetupButtonChrome::ApplySecondary(ui::Button* button) {
    if (!button) return;
    auto* graphic = button->gameObject().GetComponent<ui::Graphic>();
    if (!graphic) return;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->targetGraphic = graphic;
    graphic->color = Color::white;  // the block below carries the fill (the tint multiplies)
    if (auto* shaped = dynamic_cast<ui::RoundedImage*>(graphic)) {
        // Its own outline follows the rounded corners.
        shaped->outlineWidth = 1;
        shaped->outlineColor = DesktopButtonStyle::SecondaryOutline;
    } else {
        auto* outline = button->gameObject().GetComponent<ui::Outline>();
        if (!outline) outline = button->gameObject().AddComponent<ui::Outline>();
        outline->effectColor = DesktopButtonStyle::SecondaryOutline;
        outline->effectDistance = {1, 1};
        outline->useGraphicAlpha = false;
    }
    ui::Selectable::ColorBlock block;
    block.normalColor = DesktopButtonStyle::SecondaryFill;
    block.highlightedColor = block.selectedColor = DesktopButtonStyle::SecondaryHighlightedFill;
    block.pressedColor = DesktopButtonStyle::SecondaryPressedFill;
    // An alpha of 0.01 makes the disabled fill all but vanish, where DesktopButtonStyle::Apply
    // would use DisabledFill.
    block.disabledColor = {DesktopButtonStyle::SecondaryFill.r, DesktopButtonStyle::SecondaryFill.g,
                           DesktopButtonStyle::SecondaryFill.b, 0.01f};
    block.colorMultiplier = 1;
    block.fadeDuration = FadeDuration(*button);
    button->colors = block;
}

void SetupButtonChrome::AddTrailingChevron(ui::Button* button, Color color) {
    if (!button) return;
    const std::string name = "Icon / chevron_right";
    ui::Label* label = button->gameObject().GetComponentInChildren<ui::Label>(true);
    if (!label || button->transform().Find(name)) return;
    auto* icon = ui::RectTransform::Create(name, ui::RectTransform::Of(button->gameObject()));
    // Anchor and pivot sit at the middle of the right edge, so the 16 wide icon covers the strip
    // from 30 to 14 units inside it.
    icon->anchorMin = icon->anchorMax = icon->pivot = {1, 0.5f};
    icon->anchoredPosition = {-14, 0};
    icon->sizeDelta = {16, 16};
    auto* image = icon->gameObject().AddComponent<ui::Image>();
    image->sprite = ui::Sprite::LoadResource(ChevronRightSprite);
    image->preserveAspect = true;
    image->color = color;
    image->raycastTarget = false;
    // The caption makes room for the chevron on its right.
    ui::RectTransform* caption = ui::RectTransform::Of(label->gameObject());
    // Stretched over the button but 22 narrower: a 160 wide button gets a 138 wide caption, moved
    // 7 to the left.
    caption->anchorMin = {0, 0};
    caption->anchorMax = {1, 1};
    caption->sizeDelta = {-22, 0};
    caption->anchoredPosition = {-7, 0};
}

// Blank text is ignored, so the old caption stays. A rich text label is preferred over a plain
// one, and an unchanged caption is not written again.
void SetupButtonChrome::SetCaption(ui::Button* button, std::string_view text) {
    if (!button || text.find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    ui::Label* label = button->gameObject().GetComponentInChildren<ui::RichTextLabel>(true);
    if (!label) label = button->gameObject().GetComponentInChildren<ui::TextLabel>(true);
    if (label && label->text != text) label->text = std::string(text);
}

}  // namespace virel::desktop
