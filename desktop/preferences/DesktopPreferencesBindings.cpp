/*
 * Paints the registered switches and choices from what their getters report at that moment, so no
 * selected state is stored here. Both passes walk their list, pass over widgets that are gone, and
 * write colours, knob positions and label weights straight to the rest. Neither calls Setter or
 * Select, so a repaint does not itself start a change.
 */
#include "desktop/preferences/DesktopPreferencesBindings.h"

#include <algorithm>

#include "desktop/preferences/DesktopPreferencesKit.h"

namespace virel::desktop {

using engine::Color;
using Kit = DesktopPreferencesKit;
using Weight = DesktopTypographyWeight;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

}  // namespace

void DesktopPreferencesBindings::RefreshSwitches() const {
    for (const Switch& binding : switchBindings_) {
        // A switch without a getter paints as off.
        const bool on = binding.Getter && binding.Getter();
        ui::Graphic* track = binding.Track.Get();
        if (track) track->color = on ? Kit::AccentColor : Kit::SwitchOffColor;
        float w = 40, h = 22;
        if (ui::RectTransform* rect = track ? track->rectTransform() : nullptr) {
            w = rect->sizeDelta.x;
            h = rect->sizeDelta.y;
        }
        if (ui::RectTransform* knob = binding.Knob.Get()) {
            // A knob with no width takes the track height less 4. On a 40 by 22 track that gives
            // 18 and an inset of 2, so x is 40 - 18 - 2 = 20 when on and 2 when off.
            const float k = knob->sizeDelta.x > 0 ? knob->sizeDelta.x : std::max(h - 4, 0.0f);
            const float inset = std::max((h - k) / 2, 0.0f);
            Kit::SetTopLeft(*knob, k, knob->sizeDelta.y > 0 ? knob->sizeDelta.y : k, on ? w - k - inset : inset, inset);
        }
        if (engine::GameObject* check = binding.Checkmark.Get(); check && check->activeSelf() != on)
            check->SetActive(on);
    }
}

void DesktopPreferencesBindings::RefreshChoices() const {
    for (const Choice& b : choiceBindings_) {
        const bool selected = b.IsSelected && b.IsSelected();
        const Color border = selected ? b.SelectedBorderColor.value_or(Kit::AccentColor)
                                      : b.UnselectedBorderColor.value_or(Kit::BorderColor);
        if (ui::Graphic* background = b.Background.Get()) {
            background->color = selected ? b.SelectedBackgroundColor.value_or(Rgb(242, 238, 255))
                                         : b.UnselectedBackgroundColor.value_or(Kit::MutedSurface);
            // Only a rounded image already drawn with an outline takes the border colour; one with
            // zero width stays without it.
            if (auto* rounded = dynamic_cast<ui::RoundedImage*>(background); rounded && rounded->outlineWidth > 0)
                rounded->outlineColor = border;
        }
        if (ui::Outline* outline = b.Border.Get()) outline->effectColor = border;
        if (ui::Label* label = b.Label.Get()) {
            label->color = selected ? b.SelectedLabelColor.value_or(Kit::AccentColor)
                                    : b.UnselectedLabelColor.value_or(Kit::TextPrimary);
            label->fontStyle = ui::FontStyle::Normal;
            const Weight weight = selected ? (b.UseRegularSelectedLabel ? Weight::Regular : Weight::SemiBold)
                                           : (b.UseRegularUnselectedLabel ? Weight::Regular : Weight::Medium);
            kit_.ApplyRuntimeTypography(label, ui::FontStyle::Normal, weight);
        }
        Kit::SetImageColors(&b.IconImages, selected ? b.SelectedIconColor.value_or(Kit::AccentColor)
                                                    : b.UnselectedIconColor.value_or(Kit::TextSecondary));
    }
}

}  // namespace virel::desktop
