/*
 * Turns a button's role and its interactable state into colours, outline and corners. Apply picks
 * the graphic to draw with, gives it an outline, moves the fill into the button's tint block and
 * colours the label through LabelColor. It keeps no record between calls: the state is read from
 * the button at that moment and the role comes from the caller.
 */
#include "desktop/style/DesktopButtonStyle.h"

#include <algorithm>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

using engine::Color;

namespace {

// Takes channels from 0 to 255, so 66 becomes about 0.259; the result is opaque.
constexpr Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

}  // namespace

const Color DesktopButtonStyle::PrimaryFill = ui::HexColor(ui::palette::Ink);
const Color DesktopButtonStyle::PrimaryHighlightedFill = Rgb(44, 45, 60);
const Color DesktopButtonStyle::PrimaryPressedFill = Rgb(66, 68, 81);
const Color DesktopButtonStyle::PrimaryLabel = ui::HexColor(ui::palette::Surface);
const Color DesktopButtonStyle::SecondaryFill = ui::HexColor(ui::palette::Surface);
const Color DesktopButtonStyle::SecondaryHighlightedFill = ui::HexColor(ui::palette::AccentFaint);
const Color DesktopButtonStyle::SecondaryPressedFill = ui::HexColor(ui::palette::AccentPressed);
const Color DesktopButtonStyle::SecondaryOutline = ui::HexColor(ui::palette::AccentOutline);
const Color DesktopButtonStyle::SecondaryLabel = ui::HexColor(ui::palette::Ink);
const Color DesktopButtonStyle::DisabledFill = ui::HexColor(ui::palette::Border);
const Color DesktopButtonStyle::DisabledLabel = ui::HexColor(ui::palette::InkMuted);

// The disabled state is tested before the role, so both roles share one label colour there.
Color DesktopButtonStyle::LabelColor(const ui::Button& button, Role role) {
    if (!button.interactable()) return DisabledLabel;
    return role == Role::Primary ? PrimaryLabel : SecondaryLabel;
}

void DesktopButtonStyle::Apply(ui::Button* button, Role role) {
    if (!button) return;
    const bool on = button->interactable();
    const bool primary = role == Role::Primary;
    // A grey button carries no outline: the fill alone says it cannot be pressed.
    const Color outline = !on ? DisabledFill : primary ? PrimaryFill : SecondaryOutline;
    // The cast back is valid because the pointer came from a RoundedImage lookup; a null one falls
    // through to the plain image and then to the target graphic already set.
    ui::Graphic* graphic = button->gameObject().GetComponent<ui::RoundedImage>();
    if (auto* shaped = static_cast<ui::RoundedImage*>(graphic)) {
        shaped->shape = ui::RoundedImage::Shape::RoundedRectangle;
        shaped->SetAllRadii(CornerRadius);
        shaped->softEdge = 0.5f;
        shaped->strokeOnly = false;
        shaped->outlineWidth = 1;
        shaped->outlineColor = outline;
    } else if (graphic = button->gameObject().GetComponent<ui::Image>(); !graphic) {
        graphic = button->targetGraphic.Get();
    }
    if (!graphic) return;
    // The target graphic taken as a last resort can itself be a RoundedImage, hence the type test
    // here. An existing outline effect is reused, so repeated calls do not stack them.
    if (!dynamic_cast<ui::RoundedImage*>(graphic)) {
        auto* effect = button->gameObject().GetComponent<ui::Outline>();
        if (!effect) effect = button->gameObject().AddComponent<ui::Outline>();
        effect->effectColor = outline;
        effect->effectDistance = {1, 1};
        effect->useGraphicAlpha = false;
    }
    // The block carries the fill: the tint multiplies the graphic's own colour, so it stays white.
    graphic->color = Color::white;
    button->targetGraphic = graphic;
    button->transition = ui::Selectable::Transition::ColorTint;
    ui::Selectable::ColorBlock block;
    block.normalColor = primary ? PrimaryFill : SecondaryFill;
    block.highlightedColor = block.selectedColor = primary ? PrimaryHighlightedFill : SecondaryHighlightedFill;
    block.pressedColor = primary ? PrimaryPressedFill : SecondaryPressedFill;
    block.disabledColor = DisabledFill;
    block.colorMultiplier = 1;
    // Keeps a shorter fade but caps it at 0.08: 0.05 stays, 0.3 becomes 0.08, and zero or less
    // also gives 0.08. It is read before the new block replaces the old colours.
    block.fadeDuration = std::min(button->colors.fadeDuration > 0 ? button->colors.fadeDuration : 0.08f, 0.08f);
    button->colors = block;
    if (auto* label = button->gameObject().GetComponentInChildren<ui::Label>(true)) label->color = LabelColor(*button, role);
}

}  // namespace virel::desktop
