// The Notification Settings section of App Preferences and the switch row the tab's sections share.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesNotificationsSection;
using AppIcon = Prefs::AppPreferenceIconKind;
using Weight = DesktopTypographyWeight;
using session::VirelPreferencesService;

namespace {

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

}  // namespace

void Prefs::AddAppToggleRow(engine::Transform* parent, float y, float height, const std::string& title,
                            const std::string& details, AppPreferenceIconKind iconKind, std::function<bool()> getter, std::function<void(bool)> setter,
                            bool cardBackground) {
    ui::RectTransform* row = CreateRect("App ToggleRow " + title, parent, ContentWidth, height, 0, y);
    ui::Graphic* hit = nullptr;
    if (cardBackground) {
        ui::RoundedImage* card = AddRoundedRectImage(row->gameObject(), ActionRowSurface, 12, true);
        card->outlineWidth = 1;
        card->outlineColor = ActionRowBorder;
        hit = card;
    } else {
        auto* image = row->gameObject().AddComponent<ui::Image>();
        image->color = Color(1, 1, 1, 0);
        image->raycastTarget = true;
        hit = image;
    }
    auto* button = row->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = hit;
    button->transition = ui::Selectable::Transition::None;
    engine::Transform* r = &row->transform();
    const float b = cardBackground ? 17 : std::max(0.0f, (height - 37.78125f) / 2);
    const float c = cardBackground ? 52 : 32;
    AddAppPreferenceIcon(r, iconKind, {cardBackground ? 20.0f : 0.0f, b + 8.890625f}, InfoIconColor);
    ui::Label* name = CreateText("Toggle Text", r, title, 14, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(name, cardBackground ? 276.328125f : 440, 20, c, b);
    ui::Label* body = CreateText("Toggle Details", r, details, 12, TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(body, cardBackground ? 276.328125f : 620, 18, c, b + 21.59375f);
    body->overflowMode = ui::TextOverflow::Overflow;
    ui::RectTransform* trackRect = CreateRect("Toggle Switch", r, RowSwitchTrackWidth, RowSwitchTrackHeight,
                                              cardBackground ? 698 : 720, cardBackground ? 24 : (height - 22) / 2);
    ui::RoundedImage* track = AddRoundedRectImage(trackRect->gameObject(), SwitchOffColor, 11, false);
    ui::RectTransform* knob = CreateRect("Toggle Knob", &trackRect->transform(), RowSwitchKnobSize, RowSwitchKnobSize, 2, 2);
    AddCircleImage(knob->gameObject(), Color::white, false);
    engine::GameObject* check = CreateSwitchCheckmark(&knob->transform(), RowSwitchKnobSize, AccentColor);
    bindings_.Add(SwitchBinding{track, knob, check, getter, setter});
    button->onClick.Add(*this, [this, getter = std::move(getter), setter = std::move(setter)] {
        if (setter) setter(!(getter && getter()));
        Refresh();
    });
}

float Prefs::AppSwitchRowsHeight(std::span<const AppSwitchRow> rows) {
    float height = 0;
    for (const AppSwitchRow& row : rows) height += row.height;
    return height;
}

void Prefs::AddAppSwitchRows(engine::Transform* container, std::span<const AppSwitchRow> rows) {
    float y = 0;
    for (const AppSwitchRow& row : rows) {
        AddAppToggleRow(
            container, y, row.height, std::string(row.title), std::string(row.details), row.icon,
            [this, get = row.get] { return preferencesService_ && (preferencesService_.Get()->*get)(); },
            [this, set = row.set](bool on) {
                if (preferencesService_) (preferencesService_.Get()->*set)(on);
            },
            row.cardBackground);
        y += row.height;
    }
    // Dividers go on top of the rows below them.
    float dividerY = 0;
    for (const AppSwitchRow& row : rows) {
        dividerY += row.height;
        if (!row.dividerBelow.empty()) AddFullWidthDivider(container, std::string(row.dividerBelow), dividerY);
    }
}

namespace {

using Row = Prefs::AppSwitchRow;
constexpr Row kNotificationRows[] = {
    {"Enable Notifications", "Control notification alerts", AppIcon::Bell, 72.78125f, true,
     &VirelPreferencesService::NotificationsEnabled, &VirelPreferencesService::SetNotificationsEnabled, ""},
    {"Product & Device Updates", "Firmware updates, new scent cassettes, and device health", AppIcon::Package,
     65.78125f, false, &VirelPreferencesService::ProductDeviceUpdatesNotificationsEnabled,
     &VirelPreferencesService::SetProductDeviceUpdatesNotificationsEnabled, "Product Updates Divider"},
    {"Content & Experiences", "New compatible games, scent experiences, teasers and trailers for upcoming content",
     AppIcon::Sparkles, 65.78125f, false, &VirelPreferencesService::ContentExperiencesNotificationsEnabled,
     &VirelPreferencesService::SetContentExperiencesNotificationsEnabled, "Content Experiences Divider"},
    {"News & Promotions", "Kyt news, updates, promotions", AppIcon::Megaphone, 65.78125f, false,
     &VirelPreferencesService::NewsPromotionsNotificationsEnabled,
     &VirelPreferencesService::SetNewsPromotionsNotificationsEnabled, ""},
};

}  // namespace

float Section::Build(engine::Transform* parent, float y) {
    const float h = page_.AddSectionHeader(parent, y, "Notification Settings",
                                           "Control which alerts and updates you receive from Virel Aromadesk");
    const float top = h + 15.59375f, height = Prefs::AppSwitchRowsHeight(kNotificationRows);
    ui::RectTransform* container =
        Prefs::CreateRect("Notification Settings Container", parent, Prefs::ContentWidth, height, 0, top);
    page_.AddAppSwitchRows(&container->transform(), kNotificationRows);
    return top + height;
}

float Prefs::AddNotificationSettingsSection(engine::Transform* parent, float y) {
    return notifications_.Build(parent, y);
}

}  // namespace virel::desktop
