// The Calibration Settings and Device Management sections: last calibration, the default intensity
// tiles, the calibration flow entry and the Pair a New Device row.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
namespace text = engine::text;

namespace {

constexpr std::string_view kLastCalibrationPrefix = "Last full calibration: ";
constexpr std::string_view kCalibrationUnavailable = "Calibration flow is unavailable in this scene.";

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

}  // namespace

float Prefs::AddCalibrationSection(engine::Transform* parent, float y) {
    const float a = AddSectionHeader(parent, y, "Calibration Settings",
                                     "Select the level and click calibrate. If you can smell every level, your Virel is "
                                     "calibrated.");
    ui::RectTransform* status = CreateIconNoticeCard(parent, "Calibration Status", a + 16, true);
    calibrationStatusText = CreateText("Calibration Date", &status->transform(), BuildDesktopLastCalibrationSummary(), 12,
                                       InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    calibrationStatusText->richText = true;
    Place(calibrationStatusText.Get(), 690, 18, 47, 19);

    ui::RectTransform* card = CreateRoundedCard(parent, "Calibration Function", a + 86, 163, 12, PageBackground, ActionRowBorder);
    engine::Transform* c = &card->transform();
    AddCalibrationHeaderIcon(c);
    ui::Label* title = CreateText("Calibration Title", c, "Scent Intensity", 14, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(title, 560, 20, 70, 20);
    const session::VirelPreferencesService* service = preferencesService_.Get();
    calibrationIntensityValueText =
        CreateText("Calibration Body", c, service ? service->BuildCalibrationIntensitySummary() : "", 12, TextSecondary,
                   ui::FontStyle::Normal, Weight::Regular);
    Place(calibrationIntensityValueText.Get(), 560, 18, 70, 43);
    CreateCalibrationButton(c);
    const float xs[] = {20, 201.5f, 383, 564.5f};
    for (int level = 1; level <= 4; ++level) {
        AddCalibrationLevelTile(
            c, level, xs[level - 1], 76, 173.5f, 66,
            [this, level] {
                const session::VirelPreferencesService* s = preferencesService_.Get();
                return s && s->CalibrationIntensityLevel() == level;
            },
            [this, level] {
                if (session::VirelPreferencesService* s = preferencesService_.Get()) s->SetCalibrationIntensityLevel(level);
            });
    }

    ui::RectTransform* warning = CreateIconNoticeCard(parent, "Calibration Warning", a + 265, false);
    calibrationWarningText = CreateText("Calibration Warning Text", &warning->transform(),
                                        std::string(CalibrationWarningDefaultDetails), 12, InfoIconColor,
                                        ui::FontStyle::Normal, Weight::Regular);
    Place(calibrationWarningText.Get(), 690, 18, 47, 19);
    return a + 319;
}

ui::RectTransform* Prefs::CreateRoundedCard(engine::Transform* parent, std::string name, float y, float height,
                                            float radius, Color fill, Color border) {
    ui::RectTransform* card = CreateRect(std::move(name), parent, ContentWidth, height, 0, y);
    ui::RoundedImage* image = AddRoundedRectImage(card->gameObject(), fill, radius, false);
    image->outlineWidth = 1;
    image->outlineColor = border;
    return card;
}

ui::Button* Prefs::CreateCalibrationButton(engine::Transform* parent) {
    ui::Button* button = CreateSmallButton(parent, "Calibrate Button", "Calibrate", 643.5f, 21, 95.5f, 30,
                                           ButtonRole::Secondary);
    AddCalibrationButtonIcon(&button->transform(), DesktopButtonStyle::SecondaryLabel);
    ui::Label* label = button->transform().Find("Button Label")->gameObject().GetComponent<ui::Label>();
    label->fontSize = 12;
    Place(label, 64, 16, 24, 6);
    button->onClick.Add(*this, [this] { HandleCalibrationClicked(); });
    return button;
}

ui::Button* Prefs::AddCalibrationLevelTile(engine::Transform* parent, int level, float x, float y, float w, float h,
                                           std::function<bool()> isSelected, std::function<void()> select) {
    const int n = std::clamp(level, 1, 4);
    ui::RectTransform* rect = CreateRect("Level " + std::to_string(n) + " Calibration Choice", parent, w, h, x, y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), PageBackground, 4, true);
    image->outlineWidth = 1;
    image->outlineColor = ActionRowBorder;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::None;
    AddCalibrationLevelIcon(&rect->transform(), level, {(w - 42) / 2, 13});
    ui::Label* label = CreateText("Button Label", &rect->transform(), "Level " + std::to_string(n), 12, TextPrimary,
                                  ui::FontStyle::Normal, Weight::Regular);
    Place(label, w, 18, 0, 39);
    label->alignment = ui::TextAlignment::Center;
    ChoiceBinding binding;
    binding.Background = image;
    binding.Label = label;
    binding.SelectedBackgroundColor = binding.UnselectedBackgroundColor = PageBackground;
    binding.SelectedBorderColor = AccentColor;
    binding.UnselectedBorderColor = ActionRowBorder;
    binding.SelectedLabelColor = binding.UnselectedLabelColor = TextPrimary;
    binding.UseRegularSelectedLabel = binding.UseRegularUnselectedLabel = true;
    binding.IsSelected = isSelected;
    binding.Select = select;
    choiceBindings.push_back(std::move(binding));
    button->onClick.Add(*this, [this, select = std::move(select)] {
        if (select) select();
        Refresh();
    });
    return button;
}

float Prefs::AddDeviceManagementSection(engine::Transform* parent, float y) {
    const float a = AddSectionHeader(parent, y, "Device Management", "Advanced options for managing your Virel device");
    ui::RectTransform* container = CreateRect("Device Management Container", parent, ContentWidth, 68, 0, a + 16);
    pairNewDeviceDetailsText = AddActionRow(&container->transform(), 0, "Pair a New Device",
                                            std::string(PairNewDeviceDefaultDetails),
                                            [this] { HandlePairNewDeviceClicked(); }, ActionRowIconKind::Pair, false);
    return a + 84;
}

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
    ui::Label* title = CreateText("Button Label", &rect->transform(), label, 14, danger ? ActionRowDangerColor : TextPrimary,
                                  ui::FontStyle::Normal, Weight::Medium);
    Place(title, 320, 20, 53, 15);
    ui::Label* detailsText =
        CreateText("Button Details", &rect->transform(), details, 12, InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(detailsText, 620, 18, 53, 40);
    if (handler) button->onClick.Add(*this, std::move(handler));
    return detailsText;
}

std::string Prefs::BuildDesktopLastCalibrationSummary() const {
    const session::VirelPreferencesService* service = preferencesService_.Get();
    const std::string summary =
        service ? service->BuildLastCalibrationSummary() : std::string(kLastCalibrationPrefix) + "not recorded";
    if (!summary.starts_with(kLastCalibrationPrefix)) return summary;
    return std::string(kLastCalibrationPrefix) + "<color=#1E2030>" + summary.substr(kLastCalibrationPrefix.size()) +
           "</color>";
}

void Prefs::HandleCalibrationClicked() {
    DesktopSetupFlowController* flow = engine::FindObjectOfType<DesktopSetupFlowController>(true);
    if (!flow) {
        SetCalibrationWarning(std::string(kCalibrationUnavailable), true);
        engine::Debug::LogWarning("[DesktopPreferencesController] Cannot open calibration because "
                                  "DesktopSetupFlowController was not found.",
                                  this);
        return;
    }
    if (flow->OpenCalibrationFromPreferences())
        SetCalibrationWarning("Opening calibration flow.", false);
    else
        SetCalibrationWarning(std::string(kCalibrationUnavailable), true);
}

void Prefs::HandlePairNewDeviceClicked() {
    session::VirelPreferencesService* service = preferencesService_.Get();
    if (service && service->TryBeginNewDevicePairing()) {
        const ConnectionManager* link = ConnectionManager::instance();
        if (link && link->isConnected) {
            pairNewDeviceAttemptInProgress = false;
            connectedDeviceStatusOverride.clear();
            pairNewDeviceDetailsOverride.clear();
        } else {
            pairNewDeviceAttemptInProgress = true;
            connectedDeviceStatusOverride = "Starting new device pairing.";
            pairNewDeviceDetailsOverride = "Looking for a different Virel.";
        }
        pairNewDeviceDetailsOverrideIsWarning = false;
    } else {
        pairNewDeviceAttemptInProgress = false;
        std::string detail = Clean(service ? service->LastConnectionActionFailureReason() : "", "");
        if (detail.empty() && service) detail = service->BuildNewDevicePairingUnavailableReason();
        if (detail.empty()) detail = "Connection manager may be unavailable, connected, or already connecting.";
        pairNewDeviceDetailsOverride = detail;
        pairNewDeviceDetailsOverrideIsWarning = true;
        engine::Debug::Log("[DesktopPreferencesController] New device pairing was not started. " + detail, this);
    }
    Refresh();
}

void Prefs::RefreshPairNewDeviceDetails() {
    ui::Label* details = pairNewDeviceDetailsText.Get();
    if (!details) return;
    if (text::IsBlank(pairNewDeviceDetailsOverride)) {
        const session::VirelPreferencesService* service = preferencesService_.Get();
        const std::string reason = service ? service->BuildNewDevicePairingUnavailableReason() : "";
        if (reason.empty())
            SetActionRowDetails(details, std::string(PairNewDeviceDefaultDetails), TextSecondary);
        else
            SetActionRowDetails(details, reason, WarningColor);
        return;
    }
    SetActionRowDetails(details, pairNewDeviceDetailsOverride,
                        pairNewDeviceDetailsOverrideIsWarning ? WarningColor : TextSecondary);
}

}  // namespace virel::desktop
