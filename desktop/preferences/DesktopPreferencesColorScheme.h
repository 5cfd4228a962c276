#pragma once
// The app colour-scheme drop-down ("Match system", "Light", "Dark"). No section places it yet; once
// one is built the page's refresh keeps its caption in step with the stored scheme.
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesColorSchemeSection {
public:
    explicit DesktopPreferencesColorSchemeSection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesColorSchemeSection(const DesktopPreferencesColorSchemeSection&) = delete;
    DesktopPreferencesColorSchemeSection& operator=(const DesktopPreferencesColorSchemeSection&) = delete;

    ui::Dropdown* CreateDropdown(engine::Transform* parent, float x, float y, float width, float height);
    ui::Label* CreateDropdownText(std::string name, engine::Transform* parent, const std::string& value, float width,
                                  float height, float x, float y);
    ui::RectTransform* CreateDropdownTemplate(engine::Transform* dropdown, float width, float height,
                                              engine::Ref<ui::Label>& itemLabel);
    void Refresh();

    const engine::Ref<ui::Dropdown>& Dropdown() const { return dropdown_; }
    const engine::Ref<ui::Label>& ValueText() const { return valueText_; }

private:
    DesktopPreferencesController& page_;
    engine::Ref<ui::Dropdown> dropdown_;  // never assigned while no section places one
    engine::Ref<ui::Label> valueText_;
};

}  // namespace virel::desktop
