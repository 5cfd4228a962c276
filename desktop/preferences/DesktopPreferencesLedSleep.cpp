// The LED Light Settings and Device Sleep Timer sections, the selectable widgets they are made of
// (choice button, time-out tile) and the notice card and status dot other sections reuse.
#include "desktop/preferences/DesktopPreferencesLedSleep.h"

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/style/TypeScale.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using engine::Vector2;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesLedSleepSection;
using LedChoiceIconKind = Prefs::LedChoiceIconKind;
using Weight = DesktopTypographyWeight;
using session::VirelLedPreset;
using Images = std::vector<engine::Ref<ui::Graphic>>;

namespace {

// Takes channels as 0 to 255 and scales them to 0 to 1, while alpha is already given as 0 to 1:
// 185 becomes about 0.725. The divisor must stay a float, since integer division would turn each
// channel below 255 into 0.
constexpr Color Rgb(int r, int g, int b, float a = 1) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a); }

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

// A click on an already selected choice changes nothing and repaints nothing.
std::function<void()> ChooseThenRefresh(Prefs* page, std::function<bool()> isSelected, std::function<void()> select) {
    // The handler may run many times, so it keeps both callbacks and does not use them up. The
    // page is a plain pointer used without a test, so it must outlive the handler.
    return [page, isSelected = std::move(isSelected), select = std::move(select)] {
        // An empty isSelected counts as not selected, so the click goes on to select and repaint.
        if (isSelected && isSelected()) return;
        if (select) select();
        page->Refresh();
    };
}

}  // namespace

// Builds the header, then a card with the status dot, two texts and a three-part choice control.
// The dot and texts are kept in members so that Refresh can rewrite them; the values given here
// are placeholders until it runs with a preferences service.
float Section::BuildLed(engine::Transform* parent, float y) {
    const float h =
        page_.AddSectionHeader(parent, y, "LED Light Settings", "Control the indicator light on your Virel device");
    ui::RectTransform* card = page_.CreateCard(parent, "LED Light Settings Container", h + 16, 144);
    engine::Transform* c = &card->transform();
    ui::RectTransform* dot = Prefs::CreateRect("LED Status Dot", c, 36, 36, 21, 22);
    ledStatusDotImage_ = Prefs::AddCircleImage(dot->gameObject(), Prefs::AccentColor, false);
    ledModeValueText_ = page_.CreateText("LED Mode Label", c, "LED is on", ui::type::Body, Prefs::TextPrimary,
                                         ui::FontStyle::Normal, Weight::Regular);
    Place(ledModeValueText_.Get(), 260, 20, 71, 20);
    ledBrightnessValueText_ =
        page_.CreateText("LED Mode Details", c, "LED brightness for low-light conditions.", ui::type::Detail,
                         Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(ledBrightnessValueText_.Get(), 430, 18, 71, 45);
    // The segments fill this 718 by 44 track with a margin of 3: 3 + 237 = 240, 240 + 237 = 477,
    // 477 + 238 = 715, and 3 more reach 718. In height it is 3 + 38 + 3 = 44. A change to one
    // segment's width must be carried into the x of those after it.
    ui::RectTransform* control = Prefs::CreateRect("LED Preset Segmented Control", c, 718, 44, 21, 80);
    Prefs::AddRoundedRectImage(control->gameObject(), Prefs::ActionRowBorder, 4, false);
    struct Choice {
        const char* label;
        float x, w;
        LedChoiceIconKind icon;
        VirelLedPreset preset;
    };
    for (const Choice& choice : {Choice{"Off", 3, 237, LedChoiceIconKind::Off, VirelLedPreset::Off},
                                 Choice{"Dim", 240, 237, LedChoiceIconKind::Dim, VirelLedPreset::Dim},
                                 Choice{"On", 477, 238, LedChoiceIconKind::On, VirelLedPreset::On}}) {
        // Copied out of the loop's temporary list, because the two callbacks below run long after
        // that list is gone.
        const VirelLedPreset preset = choice.preset;
        // The service is asked for again at each call instead of being captured, so the buttons
        // can be built before it exists. Without a service no segment reads as selected and a
        // click stores nothing.
        page_.AddChoiceButton(
            &control->transform(), choice.label, {choice.x, 3}, {choice.w, 38},
            [this, preset] {
                const session::VirelPreferencesService* service = page_.preferencesService();
                return service && service->GetLedPreset() == preset;
            },
            [this, preset] {
                if (session::VirelPreferencesService* service = page_.preferencesService())
                    service->SetLedPreset(preset, true);
            },
            choice.icon);
    }
    return h + 160;
}

// Builds the collapsed or the expanded form from the timer's state at this moment: the toggle row
// is there in both, the divider, summary and tiles only in the second. The section's Refresh does
// not add or remove these parts; a change of form takes a new build.
float Section::BuildSleepTimer(engine::Transform* parent, float y) {
    const float h =
        page_.AddSectionHeader(parent, y, "Device Sleep Timer",
                               "Automatically put your Virel to sleep after a period of inactivity to conserve power");
    const bool expanded = SleepTimerExpanded();
    ui::RectTransform* card = page_.CreateCard(parent, "Sleep Timer Container", h + 16, expanded ? 210 : 73);
    card->gameObject().GetComponent<ui::Image>()->color = Prefs::PageBackground;
    // A collapsed section makes no value label, so the reference from an earlier build is dropped
    // before the early return; otherwise it would go on naming a label of the old layout.
    sleepTimerValueText_.Reset();
    AddSleepTimerToggleRow(&card->transform());
    if (!expanded) return h + 88;
    ui::RectTransform* divider =
        Prefs::CreateRect("Sleep Timer Divider", &card->transform(), Prefs::ContentWidth, 1, 0, 71);
    auto* line = divider->gameObject().AddComponent<ui::Image>();
    line->color = Prefs::BorderColor;
    line->raycastTarget = false;
    AddSleepTimeoutSummaryRow(&card->transform());
    struct Tile {
        const char* label;
        float x;
        int minutes;
    };
    // The first tile spans 20 to 193 and the next starts at 201; the last runs from 565 to 738,
    // the right edge of the summary row too. The label is display text only: "1 hour" is stored
    // and compared as 60 minutes.
    for (const Tile& tile : {Tile{"5 min", 20, 5}, Tile{"15 min", 201, 15}, Tile{"30 min", 383, 30}, Tile{"1 hour", 565, 60}}) {
        const int minutes = tile.minutes;
        // A tile is selected only on an exact match, so a stored 20 minutes would highlight none
        // of the four.
        page_.AddSleepTimeoutChoiceTile(
            &card->transform(), tile.label, {tile.x, 126}, {173, 64},
            [this, minutes] {
                const session::VirelPreferencesService* service = page_.preferencesService();
                return service && service->SleepTimeoutMinutes() == minutes;
            },
            [this, minutes] {
                if (session::VirelPreferencesService* service = page_.preferencesService())
                    service->SetSleepTimeoutMinutes(minutes, true);
            });
    }
    return h + 226;
}

// The whole row is the button; the switch drawn at its right end takes its look from the binding
// registered below. The stored value is thus read in two places, by the binding for painting and
// by the click for flipping.
void Section::AddSleepTimerToggleRow(engine::Transform* card) {
    ui::RectTransform* row = Prefs::CreateRect("ToggleRow Enable Sleep Timer", card, Prefs::ContentWidth, 71, 0, 0);
    auto* button = Prefs::AddClearButton(*row, ui::Selectable::Transition::None);
    engine::Transform* r = &row->transform();
    Prefs::AddSleepMoonIcon(r, "Sleep Timer Icon", {20, 16}, Prefs::AccentColor, Prefs::PageBackground);
    ui::Label* title = page_.CreateText("Toggle Text", r, "Enable Sleep Timer", ui::type::Body, Prefs::TextPrimary,
                                        ui::FontStyle::Normal, Weight::Medium);
    Place(title, 308, 20, 52, 17);
    ui::Label* details =
        page_.CreateText("Toggle Details", r, "Device sleeps when no scent activity is detected", ui::type::Detail,
                         Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(details, 420, 18, 52, 39);
    details->overflowMode = ui::TextOverflow::Overflow;
    ui::RectTransform* trackRect =
        Prefs::CreateRect("Toggle Switch", r, Prefs::RowSwitchTrackWidth, Prefs::RowSwitchTrackHeight, 698, 24);
    ui::RoundedImage* track = Prefs::AddRoundedRectImage(trackRect->gameObject(), Prefs::SwitchOffColor, 11, false);
    ui::RectTransform* knob = Prefs::CreateRect("Toggle Knob", &trackRect->transform(), Prefs::RowSwitchKnobSize,
                                                Prefs::RowSwitchKnobSize, 2, 2);
    Prefs::AddCircleImage(knob->gameObject(), Color::white, false);
    engine::GameObject* check =
        Prefs::CreateSwitchCheckmark(&knob->transform(), Prefs::RowSwitchKnobSize, Prefs::AccentColor);
    // Gives the page the parts to repaint, a getter and a setter. With no service the getter reads
    // off and the setter does nothing.
    page_.bindings().Add(
        Prefs::SwitchBinding{track, knob, check,
                             [this] {
                                 const session::VirelPreferencesService* service = page_.preferencesService();
                                 return service && service->SleepTimerEnabled();
                             },
                             [this](bool value) {
                                 if (session::VirelPreferencesService* service = page_.preferencesService())
                                     service->SetSleepTimer(value, true);
                             }});
    // Reads the stored state at click time and writes its opposite, so a value changed elsewhere
    // since the build is still flipped correctly. The page is refreshed even when no service took
    // the change.
    button->onClick.Add(page_, [this] {
        if (session::VirelPreferencesService* service = page_.preferencesService())
            service->SetSleepTimer(!service->SleepTimerEnabled(), true);
        page_.Refresh();
    });
}

void Section::AddSleepTimeoutSummaryRow(engine::Transform* card) {
    ui::RectTransform* row = Prefs::CreateRect("Sleep Timeout Summary Row", card, 718, 21, 20, 89);
    engine::Transform* r = &row->transform();
    Prefs::AddSleepClockIcon(r, "Sleep Timeout Summary Icon", {0, 2}, Prefs::InfoIconColor);
    ui::Label* label = page_.CreateText("Sleep Timeout Label", r, "Sleep after inactivity of", ui::type::Body,
                                        Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(label, 160, 20, 24, 0);
    ui::RectTransform* badge = Prefs::CreateRect("Sleep Timeout Value Badge", r, 72, 20, 188, 0);
    Prefs::AddRoundedRectImage(badge->gameObject(), ui::HexColor(ui::palette::AccentSoft), 10, false);
    // The first text comes straight from the service, so the badge shows the stored value before
    // any Refresh; "Off" stands in when there is no service.
    const session::VirelPreferencesService* service = page_.preferencesService();
    sleepTimerValueText_ = page_.CreateText("Sleep Timeout Value", &badge->transform(),
                                            service ? service->BuildSleepTimeoutSummary() : "Off", ui::type::Detail,
                                            Prefs::AccentColor, ui::FontStyle::Normal, Weight::SemiBold);
    Place(sleepTimerValueText_.Get(), 72, 18, 0, 2);
    sleepTimerValueText_->alignment = ui::TextAlignment::Center;
}

// Copies the stored preset and time-out into the texts and the dot. Without a service it leaves
// what is shown untouched. The selected looks of the buttons and tiles are not handled here but
// through the page's bindings.
void Section::Refresh() {
    const session::VirelPreferencesService* service = page_.preferencesService();
    if (!service) return;
    Prefs::SetText(ledModeValueText_.Get(), service->BuildLedPresetSummary());
    Prefs::SetText(ledBrightnessValueText_.Get(), service->BuildLedPresetDetails());
    // The dot exists only after BuildLed, so a refresh before that skips its colour.
    if (ui::Graphic* dot = ledStatusDotImage_.Get()) {
        // The cases have no default: a preset added to the enum keeps the dot's last colour until
        // it gets a case here.
        switch (service->GetLedPreset()) {
            case VirelLedPreset::Off: dot->color = Prefs::TextSecondary; break;
            case VirelLedPreset::Dim: dot->color = Rgb(185, 166, 255); break;
            case VirelLedPreset::On: dot->color = Prefs::AccentColor; break;
        }
    }
    Prefs::SetText(sleepTimerValueText_.Get(), service->BuildSleepTimeoutSummary());
}

// A missing service counts as expanded here, although the switch's own getter then reads off.
bool Section::SleepTimerExpanded() const {
    const session::VirelPreferencesService* service = page_.preferencesService();
    return !service || service->SleepTimerEnabled();
}

// Makes one selectable tile: a clickable rounded surface with a clock above a label, plus a
// binding that gives the page its two sets of colours. The click handler and the binding share the
// same isSelected, so what reads as selected is also what ignores a click.
ui::Button* Prefs::AddSleepTimeoutChoiceTile(engine::Transform* parent, const std::string& label, Vector2 position,
                                             Vector2 size, std::function<bool()> isSelected, std::function<void()> select) {
    ui::RectTransform* rect = CreateRect(label + " Sleep Timeout Choice", parent, size.x, size.y, position.x, position.y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), ui::HexColor(ui::palette::SurfaceNeutral), 4, true);
    image->outlineWidth = 1;
    image->outlineColor = ActionRowBorder;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::None;
    // Centres a 16-wide icon: in a 173-wide tile, x is (173 - 16) / 2 = 78.5. The images are kept
    // for the binding, which holds their selected and unselected colours.
    Images clock = AddSleepClockIcon(&rect->transform(), "Sleep Timeout Choice Icon", {(size.x - 16) / 2, 14}, InfoIconColor);
    ui::Label* text = CreateText("Button Label", &rect->transform(), label, ui::type::Detail, InfoIconColor,
                                 ui::FontStyle::Normal, Weight::Regular);
    Place(text, size.x, 18, 0, 39);
    text->alignment = ui::TextAlignment::Center;
    ChoiceBinding binding;
    binding.Background = image;
    binding.Label = text;
    binding.IconImages = std::move(clock);
    binding.SelectedBackgroundColor = ui::HexColor(ui::palette::AccentSoft);
    binding.UnselectedBackgroundColor = ui::HexColor(ui::palette::SurfaceNeutral);
    binding.SelectedBorderColor = AccentColor;
    binding.UnselectedBorderColor = ActionRowBorder;
    binding.SelectedLabelColor = AccentColor;
    binding.UnselectedLabelColor = InfoIconColor;
    binding.SelectedIconColor = AccentColor;
    binding.UnselectedIconColor = InfoIconColor;
    binding.UseRegularUnselectedLabel = true;
    // Copied here and moved only into the click handler below; moving them here could leave that
    // handler with nothing to call.
    binding.IsSelected = isSelected;
    binding.Select = select;
    bindings_.Add(std::move(binding));
    button->onClick.Add(*this, ChooseThenRefresh(this, std::move(isSelected), std::move(select)));
    return button;
}

// Serves LED segments and plain choices alike; ledIconKind decides. None gives a centred label and
// leaves the binding's colours at their defaults, any other kind gives an icon, a left-aligned
// label and colours of its own.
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
    ui::Label* text = CreateText("Button Label", &rect->transform(), label, ui::type::Compact, TextPrimary,
                                 ui::FontStyle::Normal, Weight::Medium);
    SetTopLeft(*ui::RectTransform::Of(text->gameObject()), size.x, size.y, 0, 0);
    text->alignment = ui::TextAlignment::Center;
    const bool led = ledIconKind != LedChoiceIconKind::None;
    if (led) {
        // The label starts at the button's centre; the icon sits to its left.
        Place(text, 64, size.y, size.x / 2, 0);
        text->alignment = ui::TextAlignment::Left;
        text->fontSize = ui::type::Body;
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
    // An unselected segment has a clear fill and a clear border, so the track behind the segments
    // shows through; only the selected one has a surface of its own.
    if (led) {
        binding.IconImages = std::move(icons);
        binding.SelectedBackgroundColor = ui::HexColor(ui::palette::SurfaceNeutral);
        binding.UnselectedBackgroundColor = ui::HexColor(ui::palette::Surface, 0);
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
    bindings_.Add(std::move(binding));
    button->onClick.Add(*this, ChooseThenRefresh(this, std::move(isSelected), std::move(select)));
    return button;
}

// One flag picks fill, outline and icon together, so the three can't disagree. The returned card
// has no text yet; that is left to the caller.
ui::RectTransform* Prefs::CreateIconNoticeCard(engine::Transform* parent, std::string name, float y, bool success) {
    ui::RectTransform* card = CreateRect(std::move(name), parent, ContentWidth, 54, 0, y);
    ui::RoundedImage* image =
        AddRoundedRectImage(card->gameObject(), success ? Rgb(234, 246, 240) : ui::HexColor(ui::palette::WarningSoft), 4, false);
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

// The page's names for the sections, kept for its callers.

float Prefs::AddLedSection(engine::Transform* parent, float y) { return ledSleep_.BuildLed(parent, y); }
float Prefs::AddSleepTimerSection(engine::Transform* parent, float y) { return ledSleep_.BuildSleepTimer(parent, y); }
void Prefs::AddSleepTimerToggleRow(engine::Transform* card) { ledSleep_.AddSleepTimerToggleRow(card); }
void Prefs::AddSleepTimeoutSummaryRow(engine::Transform* card) { ledSleep_.AddSleepTimeoutSummaryRow(card); }
void Prefs::RefreshLedAndSleepValues() { ledSleep_.Refresh(); }

}  // namespace virel::desktop
