/*
 * Builds a two-tab bar and a scroll view for each tab, then shows the selected view and paints the
 * tabs to match. A tab click goes out to page_.SetSelectedTab, while ApplyVisuals reads
 * selectedTab_, so a new selection shows once that field is set and ApplyVisuals has run. Until
 * BuildView has made a view, scrolling it does nothing and Offsets reports a default vector for
 * it. Restore therefore belongs after the new views are built.
 */
#include "desktop/preferences/DesktopPreferencesTabShell.h"

#include <algorithm>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::desktop {

using Prefs = DesktopPreferencesController;
using Shell = DesktopPreferencesTabShell;

namespace {

// Turns a section's y into a normalized position, where 1 is the top and 0 the bottom, keeping 12
// units above the section. With content 1652 high in a viewport of 652 the range is 1000, so a
// sectionY of 262 gives 250 / 1000 = 0.25 and a position of 0.75.
void ScrollView(ui::ScrollRect* view, ui::RectTransform* content, float sectionY) {
    if (!view || !content || !view->viewport) return;
    // Sections may have been laid out in this same frame, so the heights below are read after a
    // forced layout.
    ui::Canvas::ForceUpdateCanvases();
    // The floor of 1 keeps the division below valid when the content is no taller than the
    // viewport.
    const float range = std::max(content->rect().height - view->viewport->rect().height, 1.0f);
    const float t = std::clamp(sectionY - 12, 0.0f, range) / range;
    view->SetVerticalNormalizedPosition(1 - std::min(t, 1.0f));
}

}  // namespace

void Shell::BuildBar(engine::Transform* root) {
    ui::RectTransform* bar = Prefs::CreateRect("Preferences Tab List", root, 1144, 45, 32, 97);
    deviceSettingsTabButton_ =
        page_.CreateTabButton(&bar->transform(), "Device Settings Tab", "Device Settings", true, 0, 170,
                              deviceSettingsTabText_, deviceSettingsTabUnderline_, deviceSettingsTabIconImages_);
    appPreferencesTabButton_ =
        page_.CreateTabButton(&bar->transform(), "App Preferences Tab", "App Preferences", false, 184, 188,
                              appPreferencesTabText_, appPreferencesTabUnderline_, appPreferencesTabIconImages_);
    deviceSettingsTabButton_->onClick.Add(page_, [this] { page_.SetSelectedTab(Tab::DeviceSettings); });
    appPreferencesTabButton_->onClick.Add(page_, [this] { page_.SetSelectedTab(Tab::AppPreferences); });
}

engine::Transform* Shell::BuildView(Tab tab, engine::Transform* root) {
    const bool device = tab == Tab::DeviceSettings;
    engine::Ref<ui::RectTransform>& content = device ? deviceSettingsRoot_ : appPreferencesRoot_;
    engine::Ref<ui::ScrollRect>& view = device ? deviceSettingsScrollRect_ : appPreferencesScrollRect_;
    ui::RectTransform* viewport = page_.CreateScrollViewport(
        device ? "DeviceSettings Viewport" : "AppPreferences Viewport", root, 1144, 652, 32, 166, content);
    // CreateScrollViewport fills content and returns the viewport; the ScrollRect sits on the
    // viewport's parent.
    view = viewport->transform().parent()->gameObject().GetComponent<ui::ScrollRect>();
    view->content = content;
    return &content->transform();
}

void Shell::ApplyVisuals() const {
    const bool device = selectedTab_ == Tab::DeviceSettings;
    // Switches the content's grandparent, the object holding the ScrollRect, so the viewport goes
    // with it.
    auto showView = [](ui::RectTransform* content, bool on) {
        if (!content || !content->transform().parent() || !content->transform().parent()->parent()) return;
        engine::GameObject& view = content->transform().parent()->parent()->gameObject();
        if (view.activeSelf() != on) view.SetActive(on);
    };
    showView(deviceSettingsRoot_.Get(), device);
    showView(appPreferencesRoot_.Get(), !device);
    page_.ApplyTabVisual(deviceSettingsTabText_.Get(), deviceSettingsTabUnderline_.Get(), &deviceSettingsTabIconImages_,
                         device);
    page_.ApplyTabVisual(appPreferencesTabText_.Get(), appPreferencesTabUnderline_.Get(), &appPreferencesTabIconImages_,
                         !device);
}

void Shell::ScrollTo(Tab tab, float sectionY) const {
    if (tab == Tab::DeviceSettings)
        ScrollView(deviceSettingsScrollRect_.Get(), deviceSettingsRoot_.Get(), sectionY);
    else
        ScrollView(appPreferencesScrollRect_.Get(), appPreferencesRoot_.Get(), sectionY);
}

void Shell::ScrollAppPreferencesToTop() const {
    ui::ScrollRect* view = appPreferencesScrollRect_.Get();
    if (!view || !appPreferencesRoot_ || !view->viewport) return;
    ui::Canvas::ForceUpdateCanvases();
    view->SetVerticalNormalizedPosition(1);
}

Shell::ScrollOffsets Shell::Offsets() const {
    return {deviceSettingsRoot_ ? deviceSettingsRoot_->anchoredPosition : engine::Vector2(),
            appPreferencesRoot_ ? appPreferencesRoot_->anchoredPosition : engine::Vector2()};
}

void Shell::Restore(const ScrollOffsets& offsets) const {
    if (deviceSettingsRoot_) deviceSettingsRoot_->anchoredPosition = offsets.DeviceSettings;
    if (appPreferencesRoot_) appPreferencesRoot_->anchoredPosition = offsets.AppPreferences;
}

}  // namespace virel::desktop
