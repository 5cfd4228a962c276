#pragma once
// The page's toggles and selectable tiles and pills, each with the getter its repaint reads. The
// sections register theirs while they build, a build starts both lists afresh, and every refresh
// paints them from their getters.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesKit;

class DesktopPreferencesBindings {
public:
    // One per toggle: the track, the knob inside it and the mark shown while on.
    struct Switch {
        engine::Ref<ui::Graphic> Track;
        engine::Ref<ui::RectTransform> Knob;
        engine::Ref<engine::GameObject> Checkmark;
        std::function<bool()> Getter;
        std::function<void(bool)> Setter;
    };
    // One per selectable tile or pill; an absent colour takes the kit's default.
    struct Choice {
        engine::Ref<ui::Graphic> Background;
        engine::Ref<ui::Outline> Border;
        engine::Ref<ui::Label> Label;
        std::vector<engine::Ref<ui::Graphic>> IconImages;
        std::optional<engine::Color> SelectedBackgroundColor, UnselectedBackgroundColor, SelectedBorderColor,
            UnselectedBorderColor, SelectedLabelColor, UnselectedLabelColor, SelectedIconColor, UnselectedIconColor;
        bool UseRegularSelectedLabel = false;
        bool UseRegularUnselectedLabel = false;
        std::function<bool()> IsSelected;
        std::function<void()> Select;
    };

    explicit DesktopPreferencesBindings(const DesktopPreferencesKit& kit) : kit_(kit) {}
    DesktopPreferencesBindings(const DesktopPreferencesBindings&) = delete;
    DesktopPreferencesBindings& operator=(const DesktopPreferencesBindings&) = delete;

    void Add(Switch binding) { switchBindings_.push_back(std::move(binding)); }
    void Add(Choice binding) { choiceBindings_.push_back(std::move(binding)); }
    void Clear() {
        switchBindings_.clear();
        choiceBindings_.clear();
    }
    void RefreshSwitches() const;
    void RefreshChoices() const;

private:
    const DesktopPreferencesKit& kit_;
    std::vector<Switch> switchBindings_;
    std::vector<Choice> choiceBindings_;
};

}  // namespace virel::desktop
