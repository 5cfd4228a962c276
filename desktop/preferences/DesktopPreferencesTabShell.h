#pragma once
// The frame the page's sections live in: the bar with the "Device Settings" and "App Preferences"
// tabs and one vertical scroll view per tab in the same place, only the selected tab's view shown.
// It owns the tab buttons, both views and which tab is selected, and scrolls a view to a section.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

enum class DesktopPreferencesTab : int { DeviceSettings = 0, AppPreferences = 1 };

class DesktopPreferencesTabShell {
public:
    using Tab = DesktopPreferencesTab;
    // Where both views were scrolled, to be given back after a rebuild.
    struct ScrollOffsets {
        engine::Vector2 DeviceSettings, AppPreferences;
    };

    explicit DesktopPreferencesTabShell(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesTabShell(const DesktopPreferencesTabShell&) = delete;
    DesktopPreferencesTabShell& operator=(const DesktopPreferencesTabShell&) = delete;

    void BuildBar(engine::Transform* root);
    // The tab's scroll view under the bar; returns the content its sections stack in.
    engine::Transform* BuildView(Tab tab, engine::Transform* root);

    Tab SelectedTab() const { return selectedTab_; }
    void SetSelected(Tab tab) { selectedTab_ = tab; }
    // Shows the selected tab's view and paints both tabs as selected or not.
    void ApplyVisuals() const;
    void ScrollTo(Tab tab, float sectionY) const;
    void ScrollAppPreferencesToTop() const;
    ScrollOffsets Offsets() const;
    void Restore(const ScrollOffsets& offsets) const;

    const engine::Ref<ui::RectTransform>& DeviceSettingsRoot() const { return deviceSettingsRoot_; }
    const engine::Ref<ui::RectTransform>& AppPreferencesRoot() const { return appPreferencesRoot_; }
    const engine::Ref<ui::ScrollRect>& DeviceSettingsScrollRect() const { return deviceSettingsScrollRect_; }
    const engine::Ref<ui::ScrollRect>& AppPreferencesScrollRect() const { return appPreferencesScrollRect_; }
    const engine::Ref<ui::Button>& DeviceSettingsTabButton() const { return deviceSettingsTabButton_; }
    const engine::Ref<ui::Button>& AppPreferencesTabButton() const { return appPreferencesTabButton_; }
    const engine::Ref<ui::Label>& DeviceSettingsTabText() const { return deviceSettingsTabText_; }
    const engine::Ref<ui::Label>& AppPreferencesTabText() const { return appPreferencesTabText_; }
    const engine::Ref<ui::Image>& DeviceSettingsTabUnderline() const { return deviceSettingsTabUnderline_; }
    const engine::Ref<ui::Image>& AppPreferencesTabUnderline() const { return appPreferencesTabUnderline_; }
    const std::vector<engine::Ref<ui::Graphic>>& DeviceSettingsTabIconImages() const {
        return deviceSettingsTabIconImages_;
    }
    const std::vector<engine::Ref<ui::Graphic>>& AppPreferencesTabIconImages() const {
        return appPreferencesTabIconImages_;
    }

private:
    DesktopPreferencesController& page_;
    Tab selectedTab_ = Tab::DeviceSettings;
    engine::Ref<ui::RectTransform> deviceSettingsRoot_, appPreferencesRoot_;
    engine::Ref<ui::ScrollRect> deviceSettingsScrollRect_, appPreferencesScrollRect_;
    engine::Ref<ui::Button> deviceSettingsTabButton_, appPreferencesTabButton_;
    engine::Ref<ui::Label> deviceSettingsTabText_, appPreferencesTabText_;
    engine::Ref<ui::Image> deviceSettingsTabUnderline_, appPreferencesTabUnderline_;
    std::vector<engine::Ref<ui::Graphic>> deviceSettingsTabIconImages_, appPreferencesTabIconImages_;
};

}  // namespace virel::desktop
