// The LED Light Settings and Device Sleep Timer sections, the selectable widgets they are made of
// (choice button, time-out tile) and the notice card and status dot other sections reuse.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
using session::VirelLedPreset;
using Images = std::vector<engine::Ref<ui::Graphic>>;

namespace {

constexpr Color Rgb(int r, int g, int b, float a = 1) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a); }

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

// A click on an already selected choice changes nothing and repaints nothing.
std::function<void()> ChooseThenRefresh(Prefs* page, std::function<bool()> isSelected, std::function<void()> select) {
    return [page, isSelected = std::move(isSelected), select = std::move(select)] {
        if (isSelected && isSelected()) return;
        if (select) select();
        page->Refresh();
    };
}

}  // namespace

float Prefs::AddLedSection(engine::Transform* parent, float y) {
    const float h = AddSectionHeader(parent, y, "LED Light Settings", "Control the indicator light on your Virel device");
    ui::RectTransform* card = CreateCard(parent, "LED Light Settings Container", h + 16, 144);
    engine::Transform* c = &card->transform();
    ui::RectTransform* dot = CreateRect("LED Status Dot", c, 36, 36, 21, 22);
    ledStatusDotImage = AddCircleImage(dot->gameObject(), AccentColor, false);
    ledModeValueText = CreateText("LED Mode Label", c, "LED is on", 14, TextPrimary, ui::FontStyle::Normal, Weight::Regular);
    Place(ledModeValueText.Get(), 260, 20, 71, 20);
    ledBrightnessValueText = CreateText("LED Mode Details", c, "LED brightness for low-light conditions.", 12,
                                        TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(ledBrightnessValueText.Get(), 430, 18, 71, 45);
    ui::RectTransform* control = CreateRect("LED Preset Segmented Control", c, 718, 44, 21, 80);
    AddRoundedRectImage(control->gameObject(), ActionRowBorder, 4, false);
    struct Choice {
        const char* label;
        float x, w;
        LedChoiceIconKind icon;
        VirelLedPreset preset;
    };
    for (const Choice& choice : {Choice{"Off", 3, 237, LedChoiceIconKind::Off, VirelLedPreset::Off},
                                 Choice{"Dim", 240, 237, LedChoiceIconKind::Dim, VirelLedPreset::Dim},
                                 Choice{"On", 477, 238, LedChoiceIconKind::On, VirelLedPreset::On}}) {
        const VirelLedPreset preset = choice.preset;
        AddChoiceButton(
            &control->transform(), choice.label, {choice.x, 3}, {choice.w, 38},
            [this, preset] {
                const session::VirelPreferencesService* service = preferencesService_.Get();
                return service && service->GetLedPreset() == preset;
            },
            [this, preset] {
                if (session::VirelPreferencesService* service = preferencesService_.Get()) service->SetLedPreset(preset, true);
            },
            choice.icon);
    }
    return h + 160;
}

float Prefs::AddSleepTimerSection(engine::Transform* parent, float y) {
    const float h = AddSectionHeader(parent, y, "Device Sleep Timer",
                                     "Automatically put your Virel to sleep after a period of inactivity to conserve power");
    const bool expanded = ComputeSleepTimerExpanded();
    ui::RectTransform* card = CreateCard(parent, "Sleep Timer Container", h + 16, expanded ? 210 : 73);
    card->gameObject().GetComponent<ui::Image>()->color = PageBackground;
    sleepTimerValueText.Reset();
    AddSleepTimerToggleRow(&card->transform());
    if (!expanded) return h + 88;
    ui::RectTransform* divider = CreateRect("Sleep Timer Divider", &card->transform(), ContentWidth, 1, 0, 71);
    auto* line = divider->gameObject().AddComponent<ui::Image>();
    line->color = BorderColor;
    line->raycastTarget = false;
    AddSleepTimeoutSummaryRow(&card->transform());
    struct Tile {
        const char* label;
        float x;
        int minutes;
    };
    for (const Tile& tile : {Tile{"5 min", 20, 5}, Tile{"15 min", 201, 15}, Tile{"30 min", 383, 30}, Tile{"1 hour", 565, 60}}) {
        const int minutes = tile.minutes;
        AddSleepTimeoutChoiceTile(
            &card->transform(), tile.label, {tile.x, 126}, {173, 64},
            [this, minutes] {
                const session::VirelPreferencesService* service = preferencesService_.Get();
                return service && service->SleepTimeoutMinutes() == minutes;
            },
            [this, minutes] {
                if (session::VirelPreferencesService* service = preferencesService_.Get())
                    service->SetSleepTimeoutMinutes(minutes, true);
            });
    }
    return h + 226;
}

void Prefs::AddSleepTimerToggleRow(engine::Transform* card) {
    ui::RectTransform* row = CreateRect("ToggleRow Enable Sleep Timer", card, ContentWidth, 71, 0, 0);
    auto* button = AddClearButton(*row, ui::Selectable::Transition::None);
    engine::Transform* r = &row->transform();
    AddSleepMoonIcon(r, "Sleep Timer Icon", {20, 16}, AccentColor, PageBackground);
    ui::Label* title = CreateText("Toggle Text", r, "Enable Sleep Timer", 14, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(title, 308, 20, 52, 17);
    ui::Label* details = CreateText("Toggle Details", r, "Device sleeps when no scent activity is detected", 12,
                                    InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(details, 420, 18, 52, 39);
    details->overflowMode = ui::TextOverflow::Overflow;
    ui::RectTransform* trackRect = CreateRect("Toggle Switch", r, RowSwitchTrackWidth, RowSwitchTrackHeight, 698, 24);
    ui::RoundedImage* track = AddRoundedRectImage(trackRect->gameObject(), SwitchOffColor, 11, false);
    ui::RectTransform* knob = CreateRect("Toggle Knob", &trackRect->transform(), RowSwitchKnobSize, RowSwitchKnobSize, 2, 2);
    AddCircleImage(knob->gameObject(), Color::white, false);
    engine::GameObject* check = CreateSwitchCheckmark(&knob->transform(), RowSwitchKnobSize, AccentColor);
    switchBindings.push_back(SwitchBinding{
        track, knob, check,
        [this] {
            const session::VirelPreferencesService* service = preferencesService_.Get();
            return service && service->SleepTimerEnabled();
        },
        [this](bool value) {
            if (session::VirelPreferencesService* service = preferencesService_.Get()) service->SetSleepTimer(value, true);
        }});
    button->onClick.Add(*this, [this] {
        if (session::VirelPreferencesService* service = preferencesService_.Get())
            service->SetSleepTimer(!service->SleepTimerEnabled(), true);
        Refresh();
    });
}

void Prefs::AddSleepTimeoutSummaryRow(engine::Transform* card) {
    ui::RectTransform* row = CreateRect("Sleep Timeout Summary Row", card, 718, 21, 20, 89);
    engine::Transform* r = &row->transform();
    AddSleepClockIcon(r, "Sleep Timeout Summary Icon", {0, 2}, InfoIconColor);
    ui::Label* label = CreateText("Sleep Timeout Label", r, "Sleep after inactivity of", 14, TextPrimary,
                                  ui::FontStyle::Normal, Weight::Medium);
    Place(label, 160, 20, 24, 0);
    ui::RectTransform* badge = CreateRect("Sleep Timeout Value Badge", r, 72, 20, 188, 0);
    AddRoundedRectImage(badge->gameObject(), Rgb(239, 234, 255), 10, false);
    const session::VirelPreferencesService* service = preferencesService_.Get();
    sleepTimerValueText = CreateText("Sleep Timeout Value", &badge->transform(),
                                     service ? service->BuildSleepTimeoutSummary() : "Off", 12, AccentColor,
                                     ui::FontStyle::Normal, Weight::SemiBold);
    Place(sleepTimerValueText.Get(), 72, 18, 0, 2);
    sleepTimerValueText->alignment = ui::TextAlignment::Center;
}

ui::Button* Prefs::AddSleepTimeoutChoiceTile(engine::Transform* parent, const std::string& label, Vector2 position,
                                             Vector2 size, std::function<bool()> isSelected, std::function<void()> select) {
    ui::RectTransform* rect = CreateRect(label + " Sleep Timeout Choice", parent, size.x, size.y, position.x, position.y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), Rgb(242, 243, 247), 4, true);
    image->outlineWidth = 1;
    image->outlineColor = ActionRowBorder;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::None;
    Images clock = AddSleepClockIcon(&rect->transform(), "Sleep Timeout Choice Icon", {(size.x - 16) / 2, 14}, InfoIconColor);
    ui::Label* text =
        CreateText("Button Label", &rect->transform(), label, 12, InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(text, size.x, 18, 0, 39);
    text->alignment = ui::TextAlignment::Center;
    ChoiceBinding binding;
    binding.Background = image;
    binding.Label = text;
    binding.IconImages = std::move(clock);
    binding.SelectedBackgroundColor = Rgb(239, 234, 255);
    binding.UnselectedBackgroundColor = Rgb(242, 243, 247);
    binding.SelectedBorderColor = AccentColor;
    binding.UnselectedBorderColor = ActionRowBorder;
    binding.SelectedLabelColor = AccentColor;
    binding.UnselectedLabelColor = InfoIconColor;
    binding.SelectedIconColor = AccentColor;
    binding.UnselectedIconColor = InfoIconColor;
    binding.UseRegularUnselectedLabel = true;
    binding.IsSelected = isSelected;
    binding.Select = select;
    choiceBindings.push_back(std::move(binding));
    button->onClick.Add(*this, ChooseThenRefresh(this, std::move(isSelected), std::move(select)));
    return button;
}

ui::Button* Prefs::AddChoiceButton(engine::Transform* parent, const std::string& label, Vector2 position, Vector2 size,
                                   std::function<bool()> isSelected, std::function<void()> select,
                                   LedChoiceIconKind ledIconKind) {
    // A pill of a choice, not a button of the set: its look follows the selection.
    ui::RectTransform* rect = CreateRect(label + " Choice", parent, size.x, size.y, position.x, position.y);
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = MutedSurface;
    image->raycastTarget = true;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->colors.normalColor = MutedSurface;
    button->colors.highlightedColor = Rgb(235, 237, 244);
    button->colors.pressedColor = Rgb(222, 228, 235);
    ui::Label* text = CreateText("Button Label", &rect->transform(), label, 13, TextPrimary, ui::FontStyle::Normal,
                                 Weight::Medium);
    SetTopLeft(*ui::RectTransform::Of(text->gameObject()), size.x, size.y, 0, 0);
    text->alignment = ui::TextAlignment::Center;
    const bool led = ledIconKind != LedChoiceIconKind::None;
    if (led) {
        // The label starts at the button's centre; the icon sits to its left.
        Place(text, 64, size.y, size.x / 2, 0);
        text->alignment = ui::TextAlignment::Left;
        text->fontSize = 14;
    }
    Images icons = led ? AddLedChoiceIcon(&button->transform(), ledIconKind, TextSecondary) : Images{};
    auto* outline = button->gameObject().GetComponent<ui::Outline>();
    if (!outline) outline = button->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = BorderColor;
    outline->effectDistance = {1, -1};
    ChoiceBinding binding;
    binding.Background = image;
    binding.Border = outline;
    binding.Label = text;
    if (led) {
        binding.IconImages = std::move(icons);
        binding.SelectedBackgroundColor = Rgb(242, 243, 247);
        binding.UnselectedBackgroundColor = Rgb(255, 255, 255, 0);
        binding.SelectedBorderColor = ActionRowBorder;
        binding.UnselectedBorderColor = Color(0, 0, 0, 0);
        binding.SelectedLabelColor = AccentColor;
        binding.UnselectedLabelColor = InfoIconColor;
        binding.SelectedIconColor = AccentColor;
        binding.UnselectedIconColor = InfoIconColor;
        binding.UseRegularSelectedLabel = true;
        binding.UseRegularUnselectedLabel = true;
    }
    binding.IsSelected = isSelected;
    binding.Select = select;
    choiceBindings.push_back(std::move(binding));
    button->onClick.Add(*this, ChooseThenRefresh(this, std::move(isSelected), std::move(select)));
    return button;
}

ui::RectTransform* Prefs::CreateIconNoticeCard(engine::Transform* parent, std::string name, float y, bool success) {
    ui::RectTransform* card = CreateRect(std::move(name), parent, ContentWidth, 54, 0, y);
    ui::RoundedImage* image =
        AddRoundedRectImage(card->gameObject(), success ? Rgb(234, 246, 240) : Rgb(255, 244, 229), 4, false);
    image->outlineWidth = 1;
    image->outlineColor = success ? Rgb(207, 235, 221) : Rgb(255, 227, 191);
    if (success)
        AddCalibrationCheckIcon(&card->transform(), SuccessColor, {17, 17});
    else
        AddWarningInfoIcon(&card->transform(), WarningColor, {17, 17});
    return card;
}

ui::RoundedImage* Prefs::CreateDot(engine::Transform* parent, Vector2 position, Color color) {
    ui::RectTransform* dot = CreateRect("Status Dot", parent, 8, 8, position.x, position.y);
    return AddCircleImage(dot->gameObject(), color, false);
}

void Prefs::RefreshLedAndSleepValues() {
    const session::VirelPreferencesService* service = preferencesService_.Get();
    if (!service) return;
    SetText(ledModeValueText.Get(), service->BuildLedPresetSummary());
    SetText(ledBrightnessValueText.Get(), service->BuildLedPresetDetails());
    if (ui::Graphic* dot = ledStatusDotImage.Get()) {
        switch (service->GetLedPreset()) {
            case VirelLedPreset::Off: dot->color = TextSecondary; break;
            case VirelLedPreset::Dim: dot->color = Rgb(185, 166, 255); break;
            case VirelLedPreset::On: dot->color = AccentColor; break;
        }
    }
    SetText(sleepTimerValueText.Get(), service->BuildSleepTimeoutSummary());
}

}  // namespace virel::desktop
