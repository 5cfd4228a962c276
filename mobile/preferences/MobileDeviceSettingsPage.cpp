/*
 * Builds and repaints the device settings page, a single scrolling column of cards for firmware,
 * device info, reconnecting, LED, sleep, calibration and pairing. BuildDeviceSettingsContent
 * creates the controls once and keeps references to those that change, in fields and in maps keyed
 * by preset, minutes or level. Taps write to VirelPreferencesService and then call Refresh, while
 * the calibrate and pair buttons raise callbacks instead. RefreshDeviceSettings reads the service,
 * link and status again and paints text, switches and selections, so the builders need not get the
 * initial colours right. It also rebuilds the page when the set of Device Info rows with a value
 * changes.
 */
#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using session::VirelLedPreset;
using session::VirelPreferencesService;

// ---- text rules ----

std::string View::ResolveSerialText(const session::DeviceStatus* status, bool connected) {
    // A stored serial counts only while the link is up. After a disconnect this returns "Not
    // reported", which IsReportedDeviceInfo rejects, so the serial row goes away.
    if (connected && status && IsMeaningful(status->deviceSerial)) return engine::text::Trim(status->deviceSerial);
    return "Not reported";
}

// Which of the optional Device Info rows (model, serial, last connected) have a value to show.
int View::ReportedDeviceInfoRows(const VirelPreferencesService* preferences, const session::DeviceStatus* status,
                                 bool connected) {
    // Without the service this falls back to a text that IsReportedDeviceInfo treats as no value,
    // so the row stays hidden.
    const std::string lastConnected = preferences ? preferences->BuildLastConnectedSummary() : "Not recorded";
    // The result is a bit mask: 1 for model, 2 for serial, 4 for last connected. A model and a
    // last connection without a serial give 1 + 4 = 5. A mask rather than a count lets
    // RefreshDeviceSettings notice one row replacing another, such as 3 becoming 5, where the
    // count stays at two.
    return (IsReportedDeviceInfo(ResolveDeviceVersionText(status, connected)) ? 1 : 0) |
           (IsReportedDeviceInfo(ResolveSerialText(status, connected)) ? 2 : 0) |
           (IsReportedDeviceInfo(lastConnected) ? 4 : 0);
}

// Decides whether a text is a real value or one of the fillers that the resolvers return. The
// comparison trims and ignores case, so " unknown " is rejected too. A resolver that gains a new
// filler text needs it in this list, or its row will appear with that text as the value.
bool View::IsReportedDeviceInfo(std::string_view value) {
    if (!IsMeaningful(value)) return false;
    const std::string trimmed = engine::text::Trim(value);
    for (std::string_view placeholder : {"Not reported", "Not recorded", "Unknown"})
        if (engine::text::EqualsIgnoreCase(trimmed, placeholder)) return false;
    return true;
}

// Falls through from least to most specific: no service, reconnect switched off, then on with or
// without a usable connection summary. The result is plain text, and RefreshDeviceSettings escapes
// it before showing it.
std::string View::BuildAutoReconnectDetail(const VirelPreferencesService* preferences) {
    if (!preferences) return "Reconnect setting unavailable";
    if (!preferences->AutoReconnectEnabled()) return "Manual reconnect";
    const std::string summary = preferences->BuildPreferredConnectionSummary();
    return IsMeaningful(summary) ? "Reconnects to " + engine::text::Trim(summary) : "Reconnects to saved Virel";
}

// A missing service reads the same as a timer that is off, which agrees with the switch, since
// RefreshDeviceSettings also paints that off when there is no service.
std::string View::BuildSleepHelperText(const VirelPreferencesService* preferences) {
    if (!preferences || !preferences->SleepTimerEnabled())
        return "Auto Sleep is off. Turn it on to put the device to sleep when idle.";
    return "Device will sleep after " + preferences->BuildSleepTimeoutSummary() +
           " of inactivity and wake on Bluetooth activity.";
}

// Shortens the service's wording for the narrow row: "Last full calibration: X" becomes "Last
// calibrated: X". A missing service yields an empty string and so ends in the same "not recorded"
// text as a blank summary. The match is on the exact phrase, so the two wordings have to stay in
// step.
std::string View::BuildMobileLastCalibrationSummary(const VirelPreferencesService* preferences) {
    const std::string summary = preferences ? preferences->BuildLastCalibrationSummary() : std::string();
    if (engine::text::IsBlank(summary)) return "Last calibrated: not recorded";
    return engine::text::Replace(summary, "Last full calibration:", "Last calibrated:");
}

// ---- primitives ----

void View::AddDeviceSectionLabel(ui::RectTransform* parent, float y, std::string_view text) const {
    AddAppSectionLabel(parent, y, text);
}

// Adds one 44-high row and returns its value label so the caller can update it later. The value is
// escaped here, so callers pass plain text and must not escape it first.
View::Label* View::AddDeviceInfoRow(ui::RectTransform* card, float y, std::string_view label,
                                    std::string_view value) const {
    auto* row = NewRect(std::string(label) + " Row", card);
    SetTopLeft(row, 0, y, contentWidth_, 44);
    AddText(row, std::string(label) + " Label", label, MobileTypographyWeight::Regular, 16, 12, 140, 20,
            ui::type::Detail, TextTertiaryColor);
    // The value starts at 150 and is contentWidth_ - 166 wide, which ends it 16 short of the
    // card's right edge. At a content width of 360 it is 194 wide and ends at 344. The floor of
    // 120 takes over below a width of 286.
    auto* shown = AddText(row, std::string(label) + " Value", ui::EscapeRichText(value), MobileTypographyWeight::Medium,
                          150, 12, std::max(120.0f, contentWidth_ - 166), 20, ui::type::Detail, TextPrimaryColor);
    shown->alignment = ui::TextAlignment::Right;
    // The first row sits at the card's top edge and needs no line above it.
    if (y > 0) AddFullWidthDivider(card, y);
    return shown;
}

// Hands the track image and knob back through the two reference parameters, which UpdateSwitch
// later needs. The switch is created in its on look, with the knob at 22, whatever the setting is.
// The action only runs on a tap, so the real state has to be painted by a refresh.
void View::CreateSwitch(ui::RectTransform* parent, float x, float y, Ref<ui::RoundedImage>& track,
                        Ref<ui::RectTransform>& knob, std::function<void()> action) const {
    auto* trackRect = AddRoundedRect(parent, "Switch", true, x, y, SwitchTrackWidth, SwitchTrackHeight, AccentColor,
                                     SwitchTrackHeight / 2);
    SetOutline(trackRect, AccentColor, 1);
    AddButton(trackRect, std::move(action));
    auto* knobRect = AddRoundedRect(trackRect, "Knob", false, 22, 3, SwitchKnobSize, SwitchKnobSize, SurfaceColor,
                                    SwitchKnobSize / 2);
    track = trackRect->gameObject().GetComponent<ui::RoundedImage>();
    knob = knobRect;
}

// Paints state without changing any setting. Track and knob swap colours: accent track with a
// surface knob when on, the reverse when off. The outline stays accent in both states so that an
// off track still has a visible edge. Either pointer may be null, and that half is then skipped.
void View::UpdateSwitch(ui::RoundedImage* track, ui::RectTransform* knob, bool enabled) {
    if (track) {
        track->color = enabled ? AccentColor : SurfaceColor;
        track->outlineColor = AccentColor;
        track->outlineWidth = 1;
    }
    if (knob) {
        // The knob's x for the on state, 22, is the one CreateSwitch uses as well, so both need to
        // change together.
        SetTopLeft(knob, enabled ? 22 : SwitchKnobInset, 3, SwitchKnobSize, SwitchKnobSize);
        if (auto* image = knob->gameObject().GetComponent<ui::RoundedImage>())
            image->color = enabled ? SurfaceColor : AccentColor;
    }
}

// Adds one segment of the brightness control and registers its image and text under the preset.
// RefreshLedChoices walks those two maps to show the selection, so a segment missing from them
// would never change colour.
void View::AddLedChoice(ui::RectTransform* parent, VirelLedPreset preset, std::string_view label, float x, float y,
                        float width, float height) {
    auto* segment = AddRoundedRect(parent, "LED " + std::string(label), true, x, y, width, height, SurfaceColor, 2);
    AddButton(segment, [this, preset] { HandleLedChoice(preset); });
    auto* text = AddText(segment, "Text", label, MobileTypographyWeight::Medium, 0, 11, width, 18, ui::type::Body,
                         TextPrimaryColor);
    text->alignment = ui::TextAlignment::Center;
    ledChoiceImages_[preset] = segment->gameObject().GetComponent<ui::RoundedImage>();
    ledChoiceTexts_[preset] = text;
}

void View::AddSleepChoice(ui::RectTransform* parent, int minutes, std::string_view label, float x, float y,
                          float width) {
    auto* chip = AddRoundedRect(parent, "Sleep " + std::string(label), true, x, y, width, 32, NeutralSoftColor, 16);
    // The minutes are captured by value because the button outlives this call. Refresh runs even
    // when the service is unavailable, which puts the page back in line with the current state.
    AddButton(chip, [this, minutes] {
        if (auto* preferences = VirelPreferencesService::EnsureInstance()) preferences->SetSleepTimeoutMinutes(minutes, true);
        Refresh();
    });
    auto* text = AddText(chip, "Text", label, MobileTypographyWeight::Medium, 0, 8, width, 16, ui::type::Caption,
                         TextTertiaryColor);
    text->alignment = ui::TextAlignment::Center;
    sleepChoiceImages_[minutes] = chip->gameObject().GetComponent<ui::RoundedImage>();
    sleepChoiceTexts_[minutes] = text;
}

void View::AddCalibrationLevel(ui::RectTransform* card, int level, float x, float y, float width) {
    // Clamping comes before the caption, the tap handler and the map keys, so all of them use the
    // same level: 0 becomes 1 and 7 becomes 4. RefreshCalibrationChoices clamps to the same range
    // when it looks for the selected button.
    level = std::clamp(level, 1, 4);
    const std::string caption = "Level " + std::to_string(level);
    auto* button = AddRoundedRect(card, caption + " Button", true, x, y, width, 50, SurfaceColor, 4);
    SetOutline(button, BorderColor, 1);
    AddButton(button, [this, level] {
        if (auto* preferences = VirelPreferencesService::EnsureInstance()) preferences->SetCalibrationIntensityLevel(level);
        Refresh();
    });
    // The 34-wide gauge is centred by splitting what is left of the button: at a width of 70 it
    // starts at (70 - 34) / 2 = 18.
    AddImageIcon(button, caption + " Gauge", LoadPreferencesIconSprite("calibration_gauge"), Vector2(34, 14), "",
                 (width - 34) / 2, 8, 34, 14, Color(1, 1, 1, 0), AccentColor);
    auto* text = AddText(button, "Text", caption, MobileTypographyWeight::Medium, 0, 27, width, 16, ui::type::Caption,
                         TextPrimaryColor);
    text->alignment = ui::TextAlignment::Center;
    calibrationChoiceImages_[level] = button->gameObject().GetComponent<ui::RoundedImage>();
    calibrationChoiceTexts_[level] = text;
}

// Builds a tappable 64-high row of icon, two lines of text and a chevron. The label doubles as the
// stem of the object names. The texts are set here once and no reference is kept, so a row whose
// wording must change later needs its label stored by the caller.
void View::AddManagementRow(ui::RectTransform* card, std::string_view iconResourceName, std::string_view fallbackIcon,
                            std::string_view label, std::string_view detail, std::function<void()> action, float y,
                            Color iconFill, Color iconColour, Color labelColour) {
    auto* row = NewRect(std::string(label) + " Row", card);
    SetTopLeft(row, 0, y, contentWidth_, 64);
    AddButton(row, std::move(action));
    AddImageIcon(row, "Icon " + std::string(fallbackIcon), LoadPreferencesIconSprite(iconResourceName), Vector2(20, 20),
                 fallbackIcon, 16, 16, 32, 32, iconFill, iconColour);
    // The text starts at 62, so a width of ChevronX() - 76 ends it 14 before the chevron. On a
    // very narrow page the floor of 120 wins over that gap.
    const float w = std::max(120.0f, ChevronX() - 76);
    AddText(row, std::string(label) + " Label", label, MobileTypographyWeight::Medium, 62, 13, w, 20, ui::type::Body,
            labelColour);
    AddText(row, std::string(label) + " Detail", detail, MobileTypographyWeight::Regular, 62, 35, w, 16,
            ui::type::Detail, TextTertiaryColor);
    AddChevron(row, ChevronX(), 24, TextTertiaryColor);
    if (y > 0) AddFullWidthDivider(card, y);
}

// Uses find rather than the index operator, which would insert an empty entry for an unknown
// preset and is not available in a const method. The caller gets null if no such segment was
// built.
ui::RoundedImage* View::ledChoiceImage(VirelLedPreset preset) const {
    auto it = ledChoiceImages_.find(preset);
    return it == ledChoiceImages_.end() ? nullptr : it->second.Get();
}

// Returns null for a duration that has no chip, so callers have to check the result.
ui::RoundedImage* View::sleepChoiceImage(int minutes) const {
    auto it = sleepChoiceImages_.find(minutes);
    return it == sleepChoiceImages_.end() ? nullptr : it->second.Get();
}

// ---- content ----

void View::BuildDeviceSettingsContent(ui::RectTransform* content) {
    // The maps go first because the section builders below fill them again. On a rebuild,
    // leftovers would point at controls of the previous content.
    ledChoiceImages_.clear();
    ledChoiceTexts_.clear();
    sleepChoiceImages_.clear();
    sleepChoiceTexts_.clear();
    calibrationChoiceImages_.clear();
    calibrationChoiceTexts_.clear();
    firmwareHistoryRows_.clear();
    // Each section takes the y where it starts and returns the y where its card ends, so the order
    // of these calls is the order on the page. A section that changes height must return the new
    // value, or the next one overlaps it.
    float y = 0;
    y = AddFirmwareSection(content, y);
    y = AddDeviceInfoSection(content, y);
    y = AddConnectivitySection(content, y);
    y = AddLedSection(content, y);
    y = AddSleepSection(content, y);
    y = AddCalibrationSection(content, y);
    y = AddDeviceManagementSection(content, y);
    // The status line starts empty, 26 below the last card. It ends at y + 70, and the content
    // height of y + 120 leaves 50 free under it.
    deviceStatusText_ = AddText(content, "Device Settings Status", "", MobileTypographyWeight::Regular, 0, y + 26,
                                contentWidth_, 44, ui::type::Detail, TextSecondaryColor);
    deviceStatusText_->alignment = ui::TextAlignment::Center;
    // As tall as what it holds: a taller content would scroll into a blank page.
    content->sizeDelta = {contentWidth_, y + 120};
}

float View::AddDeviceInfoSection(ui::RectTransform* parent, float y) {
    auto* preferences = VirelPreferencesService::EnsureInstance();
    auto* status = session::DeviceStatus::instance();
    auto* link = Kyt::ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    const std::string model = ResolveDeviceVersionText(status, connected);
    const std::string serial = ResolveSerialText(status, connected);
    const std::string lastConnected = preferences ? preferences->BuildLastConnectedSummary() : "Not recorded";
    // Remembers which rows this build contains. RefreshDeviceSettings compares a fresh mask with
    // this one to decide on a rebuild, so it has to come from the same function and inputs as the
    // rows created below.
    deviceInfoRowsShown_ = ReportedDeviceInfoRows(preferences, status, connected);
    const bool showModel = deviceInfoRowsShown_ & 1, showSerial = deviceInfoRowsShown_ & 2,
               showLast = deviceInfoRowsShown_ & 4;
    // The name row is always there, and each flag adds one. Rows are 44 high at a step of 45 and
    // the last needs no divider space, hence the minus 1: three rows give 45 * 3 - 1 = 134, with
    // the last running from 90 to 134.
    const int rows = 1 + showModel + showSerial + showLast;
    const float height = 45.0f * rows - 1;
    AddDeviceSectionLabel(parent, y, "DEVICE INFO");
    auto* card = AddCard(parent, "Device Info Card", 0, y + 49, contentWidth_, height, 12);
    float rowY = 0;
    deviceNameValueText_ = AddDeviceInfoRow(card, rowY, "Device Name", ResolveDeviceName(preferences, link, status));
    // The y position advances only for a row that is shown, so a hidden one leaves no gap: without
    // a model, the serial moves up to 45. The null returned for a hidden row also overwrites the
    // label reference of an earlier build.
    auto next = [&](bool shown, std::string_view label, const std::string& value) -> Label* {
        if (!shown) return nullptr;
        rowY += 45;
        return AddDeviceInfoRow(card, rowY, label, value);
    };
    deviceVersionValueText_ = next(showModel, "Model", model);
    serialValueText_ = next(showSerial, "Serial Number", serial);
    lastConnectedValueText_ = next(showLast, "Last Connected", lastConnected);
    return y + 49 + height;
}

float View::AddConnectivitySection(ui::RectTransform* parent, float y) {
    AddDeviceSectionLabel(parent, y, "CONNECTIVITY");
    auto* card = AddCard(parent, "Connectivity Card", 0, y + 49, contentWidth_, 60, 12);
    AddImageIcon(card, "Auto Reconnect Icon", LoadPreferencesIconSprite("auto_reconnect"), Vector2(20, 20), "A", 16, 14,
                 32, 32, AccentSoftColor, AccentColor);
    AddText(card, "Auto Reconnect Title", "Auto-Reconnect", MobileTypographyWeight::Medium, 62, 11, 180, 20,
            ui::type::Body, TextPrimaryColor);
    autoReconnectDetailText_ =
        AddText(card, "Auto Reconnect Detail", "Reconnect last paired Virel", MobileTypographyWeight::Regular, 62, 33,
                std::max(120.0f, SwitchX() - 72), 16, ui::type::Detail, TextTertiaryColor);
    // The handler reads the setting at the moment of the tap and inverts it, rather than trusting
    // what the switch shows. The repaint then comes from Refresh, so the switch moves only if the
    // setting did.
    CreateSwitch(card, SwitchX(), 14.5f, autoReconnectTrackImage_, autoReconnectKnobRect_, [this] {
        if (auto* preferences = VirelPreferencesService::EnsureInstance())
            preferences->SetAutoReconnectEnabled(!preferences->AutoReconnectEnabled());
        Refresh();
    });
    // The label takes 49 and the card 60, together 109. The later sections return their heights in
    // the same way, so a card's height and the returned sum have to change together.
    return y + 109;
}

float View::AddLedSection(ui::RectTransform* parent, float y) {
    const float w1 = InnerContentWidth();
    AddDeviceSectionLabel(parent, y, "LED & LIGHTING");
    auto* card = AddCard(parent, "LED Card", 0, y + 49, contentWidth_, 191, 12);
    AddText(card, "Brightness Label", "Brightness", MobileTypographyWeight::Medium, 16, 12, 160, 20, ui::type::Body,
            TextPrimaryColor);
    auto* control = AddRoundedRect(card, "Brightness Segmented Control", true, 16, 47, w1, 43, SurfaceColor, 4);
    SetOutline(control, BorderColor, 1);
    // The control keeps 1 free on each side for its outline and splits the rest in three. With w1
    // at 302 a segment is 100 wide, and the three start at 1, 101 and 201 and end at 301.
    const float sw = std::max(60.0f, (w1 - 2) / 3);
    AddLedChoice(control, VirelLedPreset::Off, "Off", 1, 1, sw, 41);
    AddLedChoice(control, VirelLedPreset::Dim, "Dim", sw + 1, 1, sw, 41);
    AddLedChoice(control, VirelLedPreset::On, "On", 2 * sw + 1, 1, sw, 41);
    auto* preview = AddRoundedRect(card, "LED Preview", false, 16, 102, w1, 73, NeutralSoftColor, 4);
    SetOutline(preview, BorderColor, 1);
    // The orb is centred both ways in the 73-high preview: 12.5 is (73 - 48) / 2. The 22-wide icon
    // sits at 13 inside it for the same reason, since 13 + 22 + 13 = 48.
    auto* orb = AddRoundedRect(preview, "LED Preview Orb", false, (w1 - 48) / 2, 12.5f, 48, 48, Color(1, 1, 1, 0), 24);
    SetOutline(orb, BorderColor, 1);
    ledPreviewOrbImage_ = orb->gameObject().GetComponent<ui::RoundedImage>();
    auto* icon = AddImageIcon(orb, "LED Preview Icon", LoadPreferencesIconSprite("led_off"), Vector2(22, 22), "L", 13, 13,
                              22, 22, Color(1, 1, 1, 0), TextTertiaryColor);
    // Cleared first so that no icon of an earlier build survives. The image to tint is looked for
    // on the icon's first child. If there is no child, or it carries no ui::Image, the reference
    // stays null and RefreshLedChoices leaves the icon alone.
    ledPreviewIconImage_.Reset();
    if (icon->transform().childCount() > 0)
        if (auto* image = icon->transform().GetChild(0)->gameObject().GetComponent<ui::Image>()) ledPreviewIconImage_ = image;
    // Keeps the text left of the centred orb: starting at 16, it ends 8 before it. With w1 at 400
    // the orb starts at 176, and the text is 152 wide and ends at 168. The floor of 112 applies
    // once w1 drops below 320.
    const float tw = std::max(112.0f, (w1 - 48) / 2 - 24);
    ledSummaryText_ = AddText(preview, "LED Summary", "LED is on", MobileTypographyWeight::Medium, 16, 8, tw, 18,
                              ui::type::Caption, TextPrimaryColor);
    ledDetailText_ = AddText(preview, "LED Details", "Full brightness for easy visibility", MobileTypographyWeight::Regular,
                             16, 28, tw, 34, 10, TextTertiaryColor);
    return y + 240;
}

float View::AddSleepSection(ui::RectTransform* parent, float y) {
    AddDeviceSectionLabel(parent, y, "SLEEP TIMER");
    auto* card = AddCard(parent, "Sleep Timer Card", 0, y + 49, contentWidth_, 208, 12);
    AddImageIcon(card, "Sleep Icon", LoadPreferencesIconSprite("sleep_timer"), Vector2(20, 20), "S", 16, 14, 32, 32,
                 AccentSoftColor, AccentColor);
    AddText(card, "Sleep Title", "Auto Sleep", MobileTypographyWeight::Medium, 62, 11, 160, 20, ui::type::Body,
            TextPrimaryColor);
    AddText(card, "Sleep Detail", "Put device to sleep when idle", MobileTypographyWeight::Regular, 62, 33,
            std::max(120.0f, SwitchX() - 72), 16, ui::type::Detail, TextTertiaryColor);
    // Same pattern as the reconnect switch: invert the stored state on a tap, then repaint through
    // Refresh, which also updates the chips and the helper text below.
    CreateSwitch(card, SwitchX(), 14.5f, sleepTimerTrackImage_, sleepTimerKnobRect_, [this] {
        if (auto* preferences = VirelPreferencesService::EnsureInstance())
            preferences->SetSleepTimer(!preferences->SleepTimerEnabled(), true);
        Refresh();
    });
    AddText(card, "Sleep After Label", "Sleep after", MobileTypographyWeight::Regular, 16, 76, 120, 16,
            ui::type::Caption, TextTertiaryColor);
    // The minutes are the keys RefreshSleepChoices compares with the stored timeout, so a stored
    // value other than these four highlights no chip. The x values are worked out by hand with
    // gaps of 8: 16 + 43 + 8 = 67, then 132 and 197. A wider chip shifts those after it.
    AddSleepChoice(card, 5, "5 min", 16, 104, 43);
    AddSleepChoice(card, 15, "15 min", 67, 104, 57);
    AddSleepChoice(card, 30, "30 min", 132, 104, 57);
    AddSleepChoice(card, 60, "1 hour", 197, 104, 58);
    sleepHelperText_ = AddText(card, "Sleep Helper", BuildSleepHelperText(VirelPreferencesService::EnsureInstance()),
                               MobileTypographyWeight::Regular, 16, 158, InnerContentWidth(), 32, ui::type::Caption,
                               TextTertiaryColor);
    return y + 257;
}

float View::AddCalibrationSection(ui::RectTransform* parent, float y) {
    const float inner = InnerContentWidth();
    // Four buttons share the inner width with three gaps of 8, hence the 24. An inner width of 304
    // gives 70 each, at 16, 94, 172 and 250, and the last one ends at 320, level with the inner
    // edge.
    const float lw = std::max(58.0f, (inner - 24) * 0.25f);
    // Leaves the 54-wide Calibrate button 32 short of the card's right edge. The detail text
    // starts at 62 with a width of bx - 70, so it stops 8 before the button unless its minimum of
    // 120 applies.
    const float bx = std::max(0.0f, contentWidth_ - 16 - 70);
    AddDeviceSectionLabel(parent, y, "CALIBRATION");
    auto* card = AddCard(parent, "Calibration Card", 0, y + 49, contentWidth_, 254, 12);
    AddText(card, "Scent Intensity Title", "Scent Intensity", MobileTypographyWeight::Medium, 16, 13, 180, 20,
            ui::type::Body, TextPrimaryColor);
    calibrationIntensityDetailText_ =
        AddText(card, "Scent Intensity Detail", "Default intensity level is Level 4.", MobileTypographyWeight::Regular,
                16, 35, inner, 16, ui::type::Detail, TextTertiaryColor);
    for (int level = 1; level <= 4; ++level) AddCalibrationLevel(card, level, 16 + (level - 1) * (lw + 8), 66, lw);
    auto* row = AddRoundedRect(card, "Diffusion Row", false, 0, 140, contentWidth_, 64, SurfaceColor, 0);
    AddFullWidthDivider(card, 140);
    AddImageIcon(row, "Diffusion Icon", LoadPreferencesIconSprite("calibration_action"), Vector2(20, 20), "D", 16, 16,
                 32, 32, InfoSoftColor, AccentColor);
    AddText(row, "Diffusion Title", "Diffusion", MobileTypographyWeight::Medium, 62, 13, 150, 20, ui::type::Body,
            TextPrimaryColor);
    lastCalibrationDetailText_ =
        AddText(row, "Diffusion Detail", "Last calibrated: not recorded", MobileTypographyWeight::Regular, 62, 35,
                std::max(120.0f, bx - 70), 16, ui::type::Detail, TextTertiaryColor);
    auto* calibrate = AddRoundedRect(row, "Calibrate Button", true, bx, 20, 54, 24, AccentSoftColor, 12);
    // Calibration itself is not started here. The tap only raises the callback, and whoever set it
    // decides what happens.
    AddButton(calibrate, [this] { Invoke(CalibrationPressed); });
    auto* text = AddText(calibrate, "Text", "Calibrate", MobileTypographyWeight::SemiBold, 0, 5, 54, 14, 10, AccentColor);
    text->alignment = ui::TextAlignment::Center;
    AddText(card, "Calibration Warning", "For best results, aim towards your nose and calibrate!",
            MobileTypographyWeight::Regular, 16, 218, inner, 16, ui::type::Caption, TextTertiaryColor);
    return y + 303;
}

float View::AddDeviceManagementSection(ui::RectTransform* parent, float y) {
    AddDeviceSectionLabel(parent, y, "DEVICE MANAGEMENT");
    auto* card = AddCard(parent, "Device Management Card", 0, y + 49, contentWidth_, 64, 12);
    // The single row is as high as its card, 64, and at y 0 it gets no divider. A second row would
    // need y 64 and a taller card.
    AddManagementRow(card, "pair_new_device", "P", "Pair New Device", "Connect to another Virel",
                     [this] { Invoke(PairNewDevicePressed); }, 0, AccentSoftColor, TextPrimaryColor, TextPrimaryColor);
    return y + 113;
}

// ---- actions and painters ----

void View::HandleLedChoice(VirelLedPreset preset) {
    // The preset is set before the summary is built, so the status message is asked for after the
    // change. Without the service nothing is stored and no message appears, but the page is still
    // repainted.
    if (auto* preferences = VirelPreferencesService::EnsureInstance()) {
        preferences->SetLedPreset(preset, true);
        ShowDeviceStatus(preferences->BuildLedPresetSummary());
    }
    Refresh();
}

// Brings the built page in line with the current state and may be called repeatedly. A null
// service is a normal case here: texts fall back to fixed wording and both switches show off.
void View::RefreshDeviceSettings(VirelPreferencesService* preferences, const Kyt::ConnectionManager* link,
                                 const session::DeviceStatus* status, bool connected) {
    // A value that arrives after the page was built (the serial once a restarted device is read
    // again) needs its row.
    if (deviceInfoRowsShown_ >= 0 && ReportedDeviceInfoRows(preferences, status, connected) != deviceInfoRowsShown_)
        RebuildDeviceSettingsContentPreservingScroll();
    // The texts follow the possible rebuild so that the references read here belong to the new
    // rows. For rows that are not shown the references are null. Name, model and serial are
    // escaped as in AddDeviceInfoRow, so markup characters in them appear as typed.
    SetText(deviceNameValueText_.Get(), ui::EscapeRichText(ResolveDeviceName(preferences, link, status)));
    SetText(deviceVersionValueText_.Get(), ui::EscapeRichText(ResolveDeviceVersionText(status, connected)));
    SetText(serialValueText_.Get(), ui::EscapeRichText(ResolveSerialText(status, connected)));
    SetText(lastConnectedValueText_.Get(), preferences ? preferences->BuildLastConnectedSummary() : "Not recorded");
    SetText(autoReconnectDetailText_.Get(), ui::EscapeRichText(BuildAutoReconnectDetail(preferences)));
    SetText(ledSummaryText_.Get(), preferences ? preferences->BuildLedPresetSummary() : "LED settings unavailable");
    SetText(ledDetailText_.Get(),
            preferences ? preferences->BuildLedPresetDetails() : "Connect Virel to manage LED settings");
    SetText(sleepHelperText_.Get(), BuildSleepHelperText(preferences));
    SetText(calibrationIntensityDetailText_.Get(),
            preferences ? preferences->BuildCalibrationIntensitySummary() : "Default intensity level is Level 4.");
    SetText(lastCalibrationDetailText_.Get(), BuildMobileLastCalibrationSummary(preferences));
    UpdateSwitch(autoReconnectTrackImage_.Get(), autoReconnectKnobRect_.Get(),
                 preferences && preferences->AutoReconnectEnabled());
    UpdateSwitch(sleepTimerTrackImage_.Get(), sleepTimerKnobRect_.Get(), preferences && preferences->SleepTimerEnabled());
    RefreshLedChoices(preferences);
    RefreshSleepChoices(preferences);
    RefreshCalibrationChoices(preferences);
}

// Shows the selection on the segments and mirrors it in the preview. Without the service On counts
// as selected, although the summary beside it then says the settings are unavailable.
void View::RefreshLedChoices(const VirelPreferencesService* preferences) {
    const VirelLedPreset current = preferences ? preferences->GetLedPreset() : VirelLedPreset::On;
    for (auto& [preset, image] : ledChoiceImages_)
        if (image) image->color = preset == current ? AccentColor : SurfaceColor;
    for (auto& [preset, text] : ledChoiceTexts_)
        if (text) text->color = preset == current ? Color::white : TextTertiaryColor;
    // The orb imitates the light: clear for Off, soft accent for Dim, full accent for On. Only Off
    // has the grey border, so the ring remains visible without a fill.
    if (auto* orb = ledPreviewOrbImage_.Get()) {
        orb->color = current == VirelLedPreset::Off ? Color(1, 1, 1, 0)
                     : current == VirelLedPreset::Dim ? AccentSoftColor
                                                      : AccentColor;
        orb->outlineColor = current == VirelLedPreset::Off ? BorderColor : AccentColor;
        orb->outlineWidth = 1;
    }
    // The icon colour is picked against the orb fill: white on full accent, accent on the soft
    // fill, grey on the clear one. A change to one of the two needs a look at the other.
    if (auto* icon = ledPreviewIconImage_.Get())
        icon->color = current == VirelLedPreset::Off ? TextTertiaryColor
                      : current == VirelLedPreset::Dim ? AccentColor
                                                       : Color::white;
}

// A chip is highlighted only while the timer is on, so switching it off clears the selection even
// though a timeout is still stored. For the same reason the fallback of 30 never shows, as a
// missing service also means off.
void View::RefreshSleepChoices(const VirelPreferencesService* preferences) {
    const int minutes = preferences ? preferences->SleepTimeoutMinutes() : 30;
    const bool on = preferences && preferences->SleepTimerEnabled();
    for (auto& [value, image] : sleepChoiceImages_)
        if (image) image->color = on && value == minutes ? AccentColor : NeutralSoftColor;
    for (auto& [value, text] : sleepChoiceTexts_)
        if (text) text->color = on && value == minutes ? Color::white : TextTertiaryColor;
}

// Clamping the stored level to the range of the buttons means one of them is selected even for an
// odd value: 0 selects Level 1 and 9 selects Level 4. The fallback of 4 matches the default text
// in RefreshDeviceSettings.
void View::RefreshCalibrationChoices(const VirelPreferencesService* preferences) {
    const int level = std::clamp(preferences ? preferences->CalibrationIntensityLevel() : 4, 1, 4);
    for (auto& [value, image] : calibrationChoiceImages_) {
        if (!image) continue;
        image->color = value == level ? AccentSoftColor : SurfaceColor;
        image->outlineColor = value == level ? AccentColor : BorderColor;
        // Selection is also carried by a thicker outline, 1.5 instead of 1, because the fill
        // changes only to the soft accent.
        image->outlineWidth = value == level ? 1.5f : 1;
    }
    for (auto& [value, text] : calibrationChoiceTexts_)
        if (text) text->color = value == level ? AccentColor : TextPrimaryColor;
}

}  // namespace virel::mobile
