// The Notification Settings section of App Preferences and the switch row the tab's sections share.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"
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

// Starts with height 0. CreateStackedRow adds each row's height, and PlaceRows then lays the rows
// out and gives the bottom edge, so the three are used in that order.
ui::RectTransform* Prefs::CreateRowStack(std::string name, engine::Transform* parent, float y) {
    ui::RectTransform* stack = CreateRect(std::move(name), parent, ContentWidth, 0, 0, y);
    auto* group = stack->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    // Rows keep their full width; the stack sets only their heights and positions.
    group->childControlWidth = false;
    group->childControlHeight = true;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    return stack;
}

// The row's own position is 0, 0 because the stack's layout group sets it. The stack is therefore
// expected to come from CreateRowStack; under another parent the row would stay where it is
// created.
ui::RectTransform* Prefs::CreateStackedRow(std::string name, engine::Transform* stack, float height) {
    ui::RectTransform* row = CreateRect(std::move(name), stack, ContentWidth, height, 0, 0);
    auto* element = row->gameObject().AddComponent<ui::LayoutElement>();
    // Minimum and preferred height are equal, so the layout does not squeeze the row when space is
    // short.
    element->minHeightValue = element->preferredHeightValue = height;
    // The stack grows with its rows at once: the page may be built hidden, when no layout runs, and
    // what stands under the stack is placed from its height.
    ui::RectTransform::Of(stack->gameObject())->sizeDelta.y += height;
    return row;
}

// Call it after the last row. Placed positions count down as negative y, so the sign is turned
// back: a stack put at y 120 with one row of 72.78125 and three of 65.78125 is 270.125 high, and
// the result is 390.125.
float Prefs::PlaceRows(ui::RectTransform& stack) {
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(stack);
    return -stack.anchoredPosition.y + stack.sizeDelta.y;
}

// Builds a full-row button with icon, two texts and a switch, in a card or a plain form that
// differ in surface and offsets. The binding paints the switch from getter; the click writes
// through setter and refreshes the page.
ui::RectTransform* Prefs::AddAppToggleRow(engine::Transform* parent, float height, const std::string& title,
                                          const std::string& details, AppPreferenceIconKind iconKind,
                                          std::function<bool()> getter, std::function<void(bool)> setter,
                                          bool cardBackground) {
    ui::RectTransform* row = CreateStackedRow("App ToggleRow " + title, parent, height);
    ui::Graphic* hit = nullptr;
    if (cardBackground) {
        ui::RoundedImage* card = AddRoundedRectImage(row->gameObject(), ActionRowSurface, 12, true);
        card->outlineWidth = 1;
        card->outlineColor = ActionRowBorder;
        hit = card;
    } else {
        auto* image = row->gameObject().AddComponent<ui::Image>();
        // Fully clear, yet still the target for the pointer, so the whole plain row can be
        // clicked.
        image->color = Color(1, 1, 1, 0);
        image->raycastTarget = true;
        hit = image;
    }
    auto* button = row->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = hit;
    button->transition = ui::Selectable::Transition::None;
    engine::Transform* r = &row->transform();
    // A plain row centres its text block: at height 65.78125, b is (65.78125 - 37.78125) / 2 = 14.
    // A row lower than 37.78125 gets 0 instead of a negative offset. The card form uses fixed
    // offsets whatever its height.
    const float b = cardBackground ? 17 : std::max(0.0f, (height - 37.78125f) / 2);
    const float c = cardBackground ? 52 : 32;
    AddAppPreferenceIcon(r, iconKind, {cardBackground ? 20.0f : 0.0f, b + 8.890625f}, InfoIconColor);
    ui::Label* name =
        CreateText("Toggle Text", r, title, ui::type::Body, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(name, cardBackground ? 276.328125f : 440, 20, c, b);
    ui::Label* body = CreateText("Toggle Details", r, details, ui::type::Detail, TextSecondary, ui::FontStyle::Normal,
                                 Weight::Regular);
    Place(body, cardBackground ? 276.328125f : 620, 18, c, b + 21.59375f);
    body->overflowMode = ui::TextOverflow::Overflow;
    ui::RectTransform* trackRect = CreateRect("Toggle Switch", r, RowSwitchTrackWidth, RowSwitchTrackHeight,
                                              cardBackground ? 698 : 720, cardBackground ? 24 : (height - 22) / 2);
    ui::RoundedImage* track = AddRoundedRectImage(trackRect->gameObject(), SwitchOffColor, 11, false);
    ui::RectTransform* knob = CreateRect("Toggle Knob", &trackRect->transform(), RowSwitchKnobSize, RowSwitchKnobSize, 2, 2);
    AddCircleImage(knob->gameObject(), Color::white, false);
    engine::GameObject* check = CreateSwitchCheckmark(&knob->transform(), RowSwitchKnobSize, AccentColor);
    // The binding takes copies first; the click handler below then takes the originals by move.
    // Swapping the two could hand the binding emptied functions.
    bindings_.Add(SwitchBinding{track, knob, check, getter, setter});
    button->onClick.Add(*this, [this, getter = std::move(getter), setter = std::move(setter)] {
        // A missing getter counts as off, so the click asks for on; a missing setter leaves only
        // the repaint.
        if (setter) setter(!(getter && getter()));
        Refresh();
    });
    return row;
}

void Prefs::AddAppSwitchRows(engine::Transform* stack, std::span<const AppSwitchRow> rows) {
    for (const AppSwitchRow& row : rows) {
        // The handlers copy the member pointers and not the row, so the table need not outlive
        // this call. They look the service up when run: with none, a switch reads off and a click
        // stores nothing.
        ui::RectTransform* rect = AddAppToggleRow(
            stack, row.height, std::string(row.title), std::string(row.details), row.icon,
            [this, get = row.get] { return preferencesService_ && (preferencesService_.Get()->*get)(); },
            [this, set = row.set](bool on) {
                if (preferencesService_) (preferencesService_.Get()->*set)(on);
            },
            row.cardBackground);
        // On the row's bottom edge, under the next row's clear surface.
        if (!row.dividerBelow.empty()) AddFullWidthDivider(&rect->transform(), std::string(row.dividerBelow), row.height);
    }
}

namespace {

using Row = Prefs::AppSwitchRow;
// Each row calls only its own getter and setter; this table sets up no link between the first
// switch and the others. The first row is the one in card form, and an empty last field means no
// divider under the row.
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

// PlaceRows must come last, since it reads the height that the added rows have built up.
float Section::Build(engine::Transform* parent, float y) {
    const float h = page_.AddSectionHeader(parent, y, "Notification Settings",
                                           "Control which alerts and updates you receive from Virel Aromadesk");
    ui::RectTransform* rows = Prefs::CreateRowStack("Notification Settings Container", parent, h + Prefs::SectionRowsGap);
    page_.AddAppSwitchRows(&rows->transform(), kNotificationRows);
    return Prefs::PlaceRows(*rows);
}

float Prefs::AddNotificationSettingsSection(engine::Transform* parent, float y) {
    return notifications_.Build(parent, y);
}

}  // namespace virel::desktop
