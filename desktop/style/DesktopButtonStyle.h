// The desktop app's one set of buttons, shared by setup, calibration, Home and Preferences: the way
// on navy with a white label, every other button white with a lilac outline, 12-pixel corners; a
// button that cannot be pressed is grey with a grey label.
#pragma once

#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::desktop {

struct DesktopButtonStyle {
    enum class Role { Primary, Secondary };

    static constexpr float CornerRadius = 12;
    static const engine::Color PrimaryFill;
    static const engine::Color PrimaryHighlightedFill;
    static const engine::Color PrimaryPressedFill;
    static const engine::Color PrimaryLabel;
    static const engine::Color SecondaryFill;
    static const engine::Color SecondaryHighlightedFill;
    static const engine::Color SecondaryPressedFill;
    static const engine::Color SecondaryOutline;
    static const engine::Color SecondaryLabel;
    static const engine::Color DisabledFill;
    static const engine::Color DisabledLabel;

    // Styles the button for its role and its current interactable state (call again after either
    // changes). A rounded graphic gets the corners and its own outline; a plain image an outline effect.
    static void Apply(ui::Button* button, Role role);
    // The colour of the button's label and icons in that role and state.
    static engine::Color LabelColor(const ui::Button& button, Role role);
};

}  // namespace virel::desktop
