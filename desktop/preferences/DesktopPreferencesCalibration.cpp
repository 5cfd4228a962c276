// The Calibration Settings and Device Management sections: last calibration, the default intensity
// tiles, the calibration flow entry and the Pair a New Device row.
#include "desktop/preferences/DesktopPreferencesCalibration.h"

#include "desktop/preferences/DesktopPreferencesController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/style/TypeScale.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesCalibrationSection;
using ButtonRole = Prefs::ButtonRole;
using Weight = DesktopTypographyWeight;
namespace text = engine::text;

namespace {

// BuildLastCalibrationSummary compares this with the start of the service's text, trailing space
// included. If the two wordings drift apart, the date loses its own colour.
constexpr std::string_view kLastCalibrationPrefix = "Last full calibration: ";
constexpr std::string_view kCalibrationUnavailable = "Calibration flow is unavailable in this scene.";

// Takes size first and position second, measured from the parent's top left corner.
void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

}  // namespace

// Lays out the status notice, the intensity card and the warning note below the header, all as
// offsets from the header's bottom edge a. The card starts at a + 86 and is 163 high, so it ends
// at a + 249, and the warning follows 16 lower at a + 265. Changing one height means moving the
// offsets after it and the returned a + 319, which the caller gets as the section's bottom edge.
float Section::BuildCalibration(engine::Transform* parent, float y) {
    const float a =
        page_.AddSectionHeader(parent, y, "Calibration Settings",
                               "Select the level and click calibrate. If you can smell every level, your Virel is "
                               "calibrated.");
    ui::RectTransform* status = page_.CreateIconNoticeCard(parent, "Calibration Status", a + 16, true);
    statusText_ = page_.CreateText("Calibration Date", &status->transform(), BuildLastCalibrationSummary(),
                                   ui::type::Detail, Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    // The summary carries a color tag around the date, which would show as plain characters
    // without rich text.
    statusText_->richText = true;
    Place(statusText_.Get(), 690, 18, 47, 19);

    ui::RectTransform* card = page_.CreateRoundedCard(parent, "Calibration Function", a + 86, 163, 12,
                                                      Prefs::PageBackground, Prefs::ActionRowBorder);
    engine::Transform* c = &card->transform();
    Prefs::AddCalibrationHeaderIcon(c);
    ui::Label* title = page_.CreateText("Calibration Title", c, "Scent Intensity", ui::type::Body, Prefs::TextPrimary,
                                        ui::FontStyle::Normal, Weight::Medium);
    Place(title, 560, 20, 70, 20);
    const session::VirelPreferencesService* service = page_.preferencesService();
    // Kept as a member because Refresh rewrites it. Without a service the line starts empty and
    // stays so until a refresh finds one.
    intensityValueText_ =
        page_.CreateText("Calibration Body", c, service ? service->BuildCalibrationIntensitySummary() : "",
                         ui::type::Detail, Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(intensityValueText_.Get(), 560, 18, 70, 43);
    CreateCalibrationButton(c);
    // Four tiles of 173.5 with gaps of 8 give a step of 181.5: 20, 201.5, 383 and 564.5. The last
    // one ends at 738.
    const float xs[] = {20, 201.5f, 383, 564.5f};
    for (int level = 1; level <= 4; ++level) {
        AddLevelTile(
            c, level, xs[level - 1], 76, 173.5f, 66,
            [this, level] {
                // The service is fetched on each call and not captured at build time, so the tile
                // follows whatever service the page holds when it repaints. With none, no level
                // shows as selected.
                const session::VirelPreferencesService* s = page_.preferencesService();
                return s && s->CalibrationIntensityLevel() == level;
            },
            [this, level] {
                if (session::VirelPreferencesService* s = page_.preferencesService())
                    s->SetCalibrationIntensityLevel(level);
            });
    }

    ui::RectTransform* warning = page_.CreateIconNoticeCard(parent, "Calibration Warning", a + 265, false);
    // Each build starts from the default note, so a message put here by SetWarning does not
    // outlive a rebuild.
    warningText_ = page_.CreateText("Calibration Warning Text", &warning->transform(),
                                    std::string(Prefs::CalibrationWarningDefaultDetails), ui::type::Detail,
                                    Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(warningText_.Get(), 690, 18, 47, 19);
    return a + 319;
}

ui::Button* Section::CreateCalibrationButton(engine::Transform* parent) {
    ui::Button* button =
        page_.CreateSmallButton(parent, "Calibrate Button", "Calibrate", 643.5f, 21, 95.5f, 30, ButtonRole::Secondary);
    Prefs::AddCalibrationButtonIcon(&button->transform(), DesktopButtonStyle::SecondaryLabel);
    // Depends on CreateSmallButton naming its label child "Button Label"; the result is used
    // without a check, so a rename there has to be matched here.
    ui::Label* label = button->transform().Find("Button Label")->gameObject().GetComponent<ui::Label>();
    label->fontSize = ui::type::Detail;
    Place(label, 64, 16, 24, 6);
    button->onClick.Add(page_, [this] { HandleCalibrationClicked(); });
    return button;
}

// Builds one clickable tile and registers a choice binding for it, so its selected look comes from
// RefreshChoices and not from the button. The callbacks decide what selection means; the tile
// itself stores no state.
ui::Button* Section::AddLevelTile(engine::Transform* parent, int level, float x, float y, float w, float h,
                                  std::function<bool()> isSelected, std::function<void()> select) {
    const int n = std::clamp(level, 1, 4);
    ui::RectTransform* rect =
        Prefs::CreateRect("Level " + std::to_string(n) + " Calibration Choice", parent, w, h, x, y);
    ui::RoundedImage* image = Prefs::AddRoundedRectImage(rect->gameObject(), Prefs::PageBackground, 4, true);
    image->outlineWidth = 1;
    image->outlineColor = Prefs::ActionRowBorder;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    // The button applies no tint of its own, since the choice binding sets the tile's colours.
    button->transition = ui::Selectable::Transition::None;
    // Centres a width of 42 in the tile: at 173.5 wide, x is (173.5 - 42) / 2 = 65.75.
    Prefs::AddCalibrationLevelIcon(&rect->transform(), level, {(w - 42) / 2, 13});
    ui::Label* label = page_.CreateText("Button Label", &rect->transform(), "Level " + std::to_string(n),
                                        ui::type::Detail, Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Regular);
    Place(label, w, 18, 0, 39);
    label->alignment = ui::TextAlignment::Center;
    Prefs::ChoiceBinding binding;
    binding.Background = image;
    binding.Label = label;
    // Background, label colour and label weight are the same in both states, so the border alone
    // marks the chosen level. Leaving these unset would bring in the defaults of RefreshChoices,
    // such as a tinted background and a semi-bold label. No icon images are listed, so the level
    // icon keeps the colours it was created with.
    binding.SelectedBackgroundColor = binding.UnselectedBackgroundColor = Prefs::PageBackground;
    binding.SelectedBorderColor = Prefs::AccentColor;
    binding.UnselectedBorderColor = Prefs::ActionRowBorder;
    binding.SelectedLabelColor = binding.UnselectedLabelColor = Prefs::TextPrimary;
    binding.UseRegularSelectedLabel = binding.UseRegularUnselectedLabel = true;
    binding.IsSelected = isSelected;
    // Copied here because the click handler below moves the original away.
    binding.Select = select;
    page_.bindings().Add(std::move(binding));
    // The selection is stored before the refresh, so that the getters already report the new level
    // when the tiles are repainted.
    button->onClick.Add(page_, [this, select = std::move(select)] {
        if (select) select();
        page_.Refresh();
    });
    return button;
}

float Section::BuildDeviceManagement(engine::Transform* parent, float y) {
    const float a =
        page_.AddSectionHeader(parent, y, "Device Management", "Advanced options for managing your Virel device");
    ui::RectTransform* container =
        Prefs::CreateRect("Device Management Container", parent, Prefs::ContentWidth, 68, 0, a + 16);
    // The row is 68 high and fills the container placed at a + 16, hence the bottom edge at a +
    // 84. The returned details label is kept so that pairing notices can replace its text later.
    pairNewDeviceDetailsText_ = page_.AddActionRow(
        &container->transform(), 0, "Pair a New Device", std::string(Prefs::PairNewDeviceDefaultDetails),
        [this] { HandlePairNewDeviceClicked(); }, Prefs::ActionRowIconKind::Pair, false);
    return a + 84;
}

// Wraps only the part after the prefix in a colour tag: "Last full calibration: not recorded"
// becomes "Last full calibration: <color=#1E2030>not recorded</color>". Text that starts
// differently is returned as it came, and a missing service gives the "not recorded" form.
std::string Section::BuildLastCalibrationSummary() const {
    const session::VirelPreferencesService* service = page_.preferencesService();
    const std::string summary =
        service ? service->BuildLastCalibrationSummary() : std::string(kLastCalibrationPrefix) + "not recorded";
    if (!summary.starts_with(kLastCalibrationPrefix)) return summary;
    return std::string(kLastCalibrationPrefix) + "<color=#1E2030>" + summary.substr(kLastCalibrationPrefix.size()) +
           "</color>";
}

// Hands over to the setup flow and reports the outcome in the warning note. A missing controller
// and a refused opening show the same message, but only the missing controller is logged, which
// helps to tell them apart.
void Section::HandleCalibrationClicked() {
    DesktopSetupFlowController* flow = engine::FindObjectOfType<DesktopSetupFlowController>(true);
    if (!flow) {
        SetWarning(std::string(kCalibrationUnavailable), true);
        engine::Debug::LogWarning(
            "[DesktopPreferencesController] Cannot open calibration because "
            "DesktopSetupFlowController was not found.",
            &page_);
        return;
    }
    if (flow->OpenCalibrationFromPreferences())
        SetWarning("Opening calibration flow.", false);
    else
        SetWarning(std::string(kCalibrationUnavailable), true);
}

// Asks the service to begin pairing and turns the answer into the notice fields, which
// RefreshPairNewDeviceDetails reads. They must therefore be set before the page refresh at the
// end.
void Section::HandlePairNewDeviceClicked() {
    session::VirelPreferencesService* service = page_.preferencesService();
    if (service && service->TryBeginNewDevicePairing()) {
        const ConnectionManager* link = ConnectionManager::instance();
        // If the link already reports a connection there is nothing to wait for, so the notice and
        // the status override are dropped. Otherwise both announce the search and the attempt is
        // marked as running.
        if (link && link->isConnected) {
            pairingAttemptInProgress_ = false;
            page_.connectivitySection().ClearStatusOverride();
            pairingNotice_.clear();
        } else {
            pairingAttemptInProgress_ = true;
            page_.connectivitySection().SetStatusOverride("Starting new device pairing.");
            pairingNotice_ = "Looking for a different Virel.";
        }
        pairingNoticeIsWarning_ = false;
    } else {
        pairingAttemptInProgress_ = false;
        // The reason is looked for in order: the last failed action, then why pairing is
        // unavailable now, then a general sentence. The row thus always has something to show
        // after a refusal, even without a service.
        std::string detail = Prefs::Clean(service ? service->LastConnectionActionFailureReason() : "", "");
        if (detail.empty() && service) detail = service->BuildNewDevicePairingUnavailableReason();
        if (detail.empty()) detail = "Connection manager may be unavailable, connected, or already connecting.";
        pairingNotice_ = detail;
        pairingNoticeIsWarning_ = true;
        engine::Debug::Log("[DesktopPreferencesController] New device pairing was not started. " + detail, &page_);
    }
    page_.Refresh();
}

// A stored notice takes precedence over the service's current state. With a blank notice the row
// shows why pairing is unavailable, in the warning colour, or the default details when there is no
// reason or no service.
void Section::RefreshPairNewDeviceDetails() {
    ui::Label* details = pairNewDeviceDetailsText_.Get();
    if (!details) return;
    if (text::IsBlank(pairingNotice_)) {
        const session::VirelPreferencesService* service = page_.preferencesService();
        const std::string reason = service ? service->BuildNewDevicePairingUnavailableReason() : "";
        if (reason.empty())
            Prefs::SetActionRowDetails(details, std::string(Prefs::PairNewDeviceDefaultDetails), Prefs::TextSecondary);
        else
            Prefs::SetActionRowDetails(details, reason, Prefs::WarningColor);
        return;
    }
    Prefs::SetActionRowDetails(details, pairingNotice_,
                               pairingNoticeIsWarning_ ? Prefs::WarningColor : Prefs::TextSecondary);
}

// Writes straight to the label and keeps no copy; Refresh below leaves this note alone, so a
// message stays until the next call or rebuild. Blank details bring back the default text, though
// the colour still follows the warning flag.
void Section::SetWarning(const std::string& details, bool warning) {
    ui::Label* note = warningText_.Get();
    if (!note) return;
    note->text = text::IsBlank(details) ? std::string(Prefs::CalibrationWarningDefaultDetails) : details;
    note->color = warning ? Prefs::WarningColor : Prefs::InfoIconColor;
}

// Updates texts only; the level tiles are painted through their bindings. Without a service the
// intensity line keeps its last text, while the calibration summary has its own fallback.
void Section::Refresh() {
    if (const session::VirelPreferencesService* service = page_.preferencesService())
        Prefs::SetText(intensityValueText_.Get(), service->BuildCalibrationIntensitySummary());
    Prefs::SetText(statusText_.Get(), BuildLastCalibrationSummary());
    RefreshPairNewDeviceDetails();
}

// Resets the three fields together, so no old warning colour or running attempt is left behind.
// The row changes only when its details are next refreshed.
void Section::ClearPairingNotice() {
    pairingNotice_.clear();
    pairingNoticeIsWarning_ = false;
    pairingAttemptInProgress_ = false;
}

// Stores the failure without repainting, so the caller needs a refresh to show it. A blank message
// counts as no notice, and the row then falls back to the availability text.
void Section::ShowPairingFailure(const std::string& message) {
    pairingNotice_ = message;
    pairingNoticeIsWarning_ = true;
    pairingAttemptInProgress_ = false;
}

ui::RectTransform* Prefs::CreateRoundedCard(engine::Transform* parent, std::string name, float y, float height,
                                            float radius, Color fill, Color border) {
    ui::RectTransform* card = CreateRect(std::move(name), parent, ContentWidth, height, 0, y);
    ui::RoundedImage* image = AddRoundedRectImage(card->gameObject(), fill, radius, false);
    image->outlineWidth = 1;
    image->outlineColor = border;
    return card;
}

// Builds a full-width row 68 high and returns its details label, which lets the caller change that
// text later. The danger flag recolours the surface, border, icons and title, but not the details.
ui::Label* Prefs::AddActionRow(engine::Transform* parent, float y, const std::string& label, const std::string& details,
                               std::function<void()> handler, ActionRowIconKind iconKind, bool danger) {
    ui::RectTransform* rect = CreateRect("ActionRow " + label, parent, ContentWidth, 68, 0, y);
    ui::RoundedImage* image =
        AddRoundedRectImage(rect->gameObject(), danger ? ActionRowDangerSurface : ActionRowSurface, 4, true);
    image->outlineWidth = 1;
    image->outlineColor = danger ? ActionRowDangerBorder : ActionRowBorder;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    const Color iconColor = danger ? ActionRowDangerColor : InfoIconColor;
    AddActionIcon(&rect->transform(), iconKind, iconColor);
    AddExpandMoreIcon(&rect->transform(), iconColor);
    ui::Label* title = CreateText("Button Label", &rect->transform(), label, ui::type::Body,
                                  danger ? ActionRowDangerColor : TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(title, 320, 20, 53, 15);
    ui::Label* detailsText = CreateText("Button Details", &rect->transform(), details, ui::type::Detail, InfoIconColor,
                                        ui::FontStyle::Normal, Weight::Regular);
    Place(detailsText, 620, 18, 53, 40);
    // An empty handler adds no listener; the row still tints under the pointer as a button.
    if (handler) button->onClick.Add(*this, std::move(handler));
    return detailsText;
}

// The page's names for the sections, kept for its callers.

float Prefs::AddCalibrationSection(engine::Transform* parent, float y) {
    // Returns the section's bottom edge, as the section builder computes it.
    return calibration_.BuildCalibration(parent, y);
}
float Prefs::AddDeviceManagementSection(engine::Transform* parent, float y) {
    return calibration_.BuildDeviceManagement(parent, y);
}
ui::Button* Prefs::CreateCalibrationButton(engine::Transform* parent) {
    return calibration_.CreateCalibrationButton(parent);
}
ui::Button* Prefs::AddCalibrationLevelTile(engine::Transform* parent, int level, float x, float y, float w, float h,
                                           std::function<bool()> isSelected, std::function<void()> select) {
    // Also registers a choice binding, so each call adds an entry that stays until the bindings
    // are cleared.
    return calibration_.AddLevelTile(parent, level, x, y, w, h, std::move(isSelected), std::move(select));
}
std::string Prefs::BuildDesktopLastCalibrationSummary() const { return calibration_.BuildLastCalibrationSummary(); }
void Prefs::HandleCalibrationClicked() { calibration_.HandleCalibrationClicked(); }
void Prefs::HandlePairNewDeviceClicked() { calibration_.HandlePairNewDeviceClicked(); }
void Prefs::RefreshPairNewDeviceDetails() { calibration_.RefreshPairNewDeviceDetails(); }
void Prefs::SetCalibrationWarning(const std::string& details, bool warning) {
    calibration_.SetWarning(details, warning);
}

}  // namespace virel::desktop
