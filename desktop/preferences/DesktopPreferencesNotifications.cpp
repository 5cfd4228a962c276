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

float Section::Build(engine::Transform* parent, float y) {
    const float h = page_.AddSectionHeader(parent, y, "Notification Settings",
                                           "Control which alerts and updates you receive from Virel Aromadesk");
    ui::RectTransform* container =
        Prefs::CreateRect("Notification Settings Container", parent, Prefs::ContentWidth, 270.125f, 0, h + 15.59375f);
    engine::Transform* c = &container->transform();
    using Getter = bool (VirelPreferencesService::*)() const;
    using Setter = void (VirelPreferencesService::*)(bool);
    const struct {
        float y, height;
        bool card;
        const char *title, *details;
        AppIcon icon;
        Getter get;
        Setter set;
    } rows[] = {
        {0, 72.78125f, true, "Enable Notifications", "Control notification alerts", AppIcon::Bell,
         &VirelPreferencesService::NotificationsEnabled, &VirelPreferencesService::SetNotificationsEnabled},
        {72.78125f, 65.78125f, false, "Product & Device Updates",
         "Firmware updates, new scent cassettes, and device health", AppIcon::Package,
         &VirelPreferencesService::ProductDeviceUpdatesNotificationsEnabled,
         &VirelPreferencesService::SetProductDeviceUpdatesNotificationsEnabled},
        {138.5625f, 65.78125f, false, "Content & Experiences",
         "New compatible games, scent experiences, teasers and trailers for upcoming content", AppIcon::Sparkles,
         &VirelPreferencesService::ContentExperiencesNotificationsEnabled,
         &VirelPreferencesService::SetContentExperiencesNotificationsEnabled},
        {204.34375f, 65.78125f, false, "News & Promotions", "Kyt news, updates, promotions", AppIcon::Megaphone,
         &VirelPreferencesService::NewsPromotionsNotificationsEnabled,
         &VirelPreferencesService::SetNewsPromotionsNotificationsEnabled},
    };
    for (const auto& row : rows) {
        const Getter get = row.get;
        const Setter set = row.set;
        page_.AddAppToggleRow(
            c, row.y, row.height, row.title, row.details, row.icon,
            [this, get] {
                const VirelPreferencesService* service = page_.preferencesService();
                return service && (service->*get)();
            },
            [this, set](bool on) {
                if (VirelPreferencesService* service = page_.preferencesService()) (service->*set)(on);
            },
            row.card);
    }
    Prefs::AddFullWidthDivider(c, "Product Updates Divider", 138.5625f);
    Prefs::AddFullWidthDivider(c, "Content Experiences Divider", 204.34375f);
    return h + 285.71875f;
}

float Prefs::AddNotificationSettingsSection(engine::Transform* parent, float y) {
    return notifications_.Build(parent, y);
}

}  // namespace virel::desktop
