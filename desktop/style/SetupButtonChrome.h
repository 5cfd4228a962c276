#pragma once
// The setup screen's run-time button looks, laid over the designed buttons: a colour tint that
// answers hover and press, the white-and-lilac secondary look, a trailing chevron and captions.
#include <string_view>

#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"

namespace virel::desktop {

struct SetupButtonChrome {
    static constexpr std::string_view ChevronRightSprite = "DesktopPreferencesIcons/chevron_right";

    // The press feedback: the button's own graphic's colour moves into a tint block (once).
    static void ApplyPressFeedback(ui::Button* button);
    static void ApplySecondary(ui::Button* button);
    // A blank caption leaves the label as it is.
    static void SetCaption(ui::Button* button, std::string_view text);
    // A drawn chevron at the right end of a button that leads on (once).
    static void AddTrailingChevron(ui::Button* button, engine::Color color);
    // The colour moved by amount towards white (a dark colour) or black (a light one).
    static engine::Color StateColor(engine::Color color, float amount);
    // The button's fade, at most 0.08 s (0.08 s when it has none).
    static float FadeDuration(const ui::Button& button);
    // A colour tint on base: hover and press shift it by their amounts, the button's own fade.
    static ui::Selectable::ColorBlock TintColors(const ui::Button& button, engine::Color base, float hover,
                                                 float pressed, engine::Color disabled);
    // Base lifted towards white at the button's disabled alpha (fallbackAlpha when it has none).
    static engine::Color LiftedDisabledColor(const ui::Button& button, engine::Color base, float fallbackAlpha);
    // The graphic a tint acts on: the button's own, else its target graphic.
    static ui::Graphic* FeedbackGraphic(ui::Button* button);
};

}  // namespace virel::desktop
