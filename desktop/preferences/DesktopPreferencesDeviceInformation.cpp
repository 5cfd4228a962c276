// The Device Information section: the info rows, the rename editor and the regulatory request, and
// the repaint of the device values of the Device Settings tab.
#include "desktop/preferences/DesktopPreferencesDeviceInformation.h"

#include "desktop/preferences/DesktopPreferencesController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "services/links/VirelExternalLinks.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceNameCut.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Color;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesDeviceInformationSection;
using ButtonRole = Prefs::ButtonRole;
using InfoRowIconKind = Prefs::InfoRowIconKind;
using Weight = DesktopTypographyWeight;
using session::DeviceStatus;
namespace text = engine::text;

namespace {

// Height of the info rows and of the regulatory row, and also the step between rows in Build. The
// card heights there depend on it.
constexpr float kRowHeight = 49;
// Width of both the Rename and the Save button. CreateRenameEditor also subtracts it from the
// editor width to get the room left for the name.
constexpr float kRenameButtonWidth = 68.4f;

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

}  // namespace

// Repaints the labels that Build made and creates none itself. The status and the link are looked
// up on each call, and either may be null.
void Section::Refresh() {
    DeviceStatus* status = DeviceStatus::instance();
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    // The saved name is allowed here, so the row can still show a name while no device is
    // connected.
    const std::string name = page_.ResolveCurrentDeviceName(link, status, true);
    // Device text is escaped before it reaches a label, so markup characters in a name show as
    // plain text. The same holds for the model, serial and firmware values below.
    Prefs::SetText(deviceNameDisplayText_.Get(), ui::EscapeRichText(Prefs::Clean(name, "Device name")));
    // A focused field is left alone, so a repaint does not overwrite what the user is typing.
    // Setting the text without notifying keeps onValueChanged from running RefreshRenameControls
    // at this point.
    if (ui::InputField* input = deviceNameInput_.Get(); input && !input->isFocused()) input->SetTextWithoutNotify(name);
    // Values held by the status count only while the link is connected; otherwise the three rows
    // below read "Not reported".
    const bool known = connected && status;
    // This handle is empty when Build left out the Model row.
    Prefs::SetText(deviceModelValueText_.Get(),
                   ui::EscapeRichText(Prefs::Clean(known ? status->deviceVersion : "", "Not reported")));
    Prefs::SetText(deviceSerialValueText_.Get(),
                   ui::EscapeRichText(Prefs::Clean(known ? status->deviceSerial : "", "Not reported")));
    Prefs::SetText(firmwareVersionValueText_.Get(),
                   ui::EscapeRichText(Prefs::Clean(known ? status->firmwareVersion : "", "Not reported")));
    // With no service the label keeps the text it already has.
    if (const session::VirelPreferencesService* service = page_.preferencesService())
        Prefs::SetText(lastConnectedValueText_.Get(), service->BuildLastConnectedSummary());
    // Has to run last: the field was filled without a notification, so nothing else updates the
    // Save button for the new text.
    RefreshRenameControls();
}

// Builds the section from y downwards and returns the y of the card's lower edge, so the next
// section can be placed under it.
float Section::Build(engine::Transform* parent, float y) {
    const float t = page_.AddSectionHeader(parent, y, "Device Information", "Device details") + 16;
    // The height must match the rows added below. With the Model row they start at 0, 56, 105,
    // 154, 203 and 252, and 252 + 49 = 301. Without it the last one starts at 203, and 203 + 49 =
    // 252. Adding a row means changing both numbers.
    const float height = page_.renderedShowDeviceModel() ? 301 : 252;
    ui::RectTransform* card = page_.CreateCard(parent, "Device Information Container", t, height);
    engine::Transform* c = &card->transform();
    // The Model row may be left out this time, and the handle from an earlier build must not stay
    // behind for Refresh.
    deviceModelValueText_.Reset();
    float row = 0;
    deviceNameValueText_ = page_.AddInfoRow(c, row, "Device Name", InfoRowIconKind::DeviceName);
    deviceNameValueText_->gameObject().SetActive(false);  // the rename editor stands in its place
    // Moves to the next row, draws the divider 3.5 above it and returns the row's y. The step from
    // the first row is 56, not 49, so the first divider is at 52.5. Each call moves the position,
    // so call it exactly once per row and in display order.
    auto next = [&] {
        row = row == 0 ? 56 : row + kRowHeight;
        page_.AddDivider(c, row - 3.5f);
        return row;
    };
    if (page_.renderedShowDeviceModel())
        deviceModelValueText_ = page_.AddInfoRow(c, next(), "Model", InfoRowIconKind::Model);
    deviceSerialValueText_ = page_.AddInfoRow(c, next(), "Serial Number", InfoRowIconKind::SerialNumber);
    firmwareVersionValueText_ = page_.AddInfoRow(c, next(), "Firmware Version", InfoRowIconKind::FirmwareVersion);
    lastConnectedValueText_ = page_.AddInfoRow(c, next(), "Last Connected", InfoRowIconKind::LastConnected);
    regulatoryCertificationsStatusText_ = AddRegulatoryRequestRow(c, next());
    // 416.5 + 309.5 = 726, the same right edge as the values in the other rows (366 + 360).
    CreateRenameEditor(c, 416.5f, 14, 309.5f, 26.1875f);
    return t + height;
}

// Lays two groups over the same rectangle: the name with Rename, and the input with Save.
// RefreshRenameControls shows one of them at a time, following renameEditMode_.
void Section::CreateRenameEditor(engine::Transform* parent, float x, float y, float w, float h) {
    // Width left for the name or the input after the button and a gap of 8. With w = 309.5 that is
    // 233.1, and the button starts at 241.1.
    const float nw = w - kRenameButtonWidth - 8;
    renameDisplayRoot_ = Prefs::CreateRect("Device Name Rename Display", parent, w, h, x, y);
    ui::Label* display = page_.CreateText("Device Name Display", &renameDisplayRoot_->transform(), "Device name",
                                          ui::type::Body, Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(display, nw, 20, 0, 3);
    display->wordWrapping = false;
    deviceNameDisplayText_ = display;
    ui::Button* edit = page_.CreateSmallButton(&renameDisplayRoot_->transform(), "Rename Edit Button", "Rename", nw + 8,
                                               0, kRenameButtonWidth, h, ButtonRole::Secondary);
    if (ui::Label* caption = edit->gameObject().GetComponentInChildren<ui::Label>())
        caption->fontSize = ui::type::Detail;
    // The page is passed as the listener's owner, but the lambda captures this section, so the
    // section must live as long as the listener can be called.
    edit->onClick.Add(page_, [this] { HandleRenameEditClicked(); });
    renameEditButton_ = edit;

    renameEditorRoot_ = Prefs::CreateRect("Device Name Rename Editor", parent, w, h, x, y);
    // The last argument limits the name to 6 characters.
    ui::InputField* input = page_.CreateInputField(&renameEditorRoot_->transform(), "Device Name Rename Input",
                                                   "Device name", 0, 0, nw, h, 6);
    // Each edit checks again whether Save may be pressed.
    input->onValueChanged.Add(page_, [this](const std::string&) { RefreshRenameControls(); });
    deviceNameInput_ = input;
    ui::Button* save = page_.CreateSmallButton(&renameEditorRoot_->transform(), "Rename Save Button", "Save", nw + 8, 0,
                                               kRenameButtonWidth, h, ButtonRole::Primary);
    save->onClick.Add(page_, [this] { HandleRenameSaveClicked(); });
    renameSaveButton_ = save;
    // The display half is the one shown at first. If renameEditMode_ is still true after a
    // rebuild, the next RefreshRenameControls swaps the halves.
    renameEditorRoot_->gameObject().SetActive(false);
}

// Returns the small status label, not the row, because HandleRegulatoryCertificationsClicked later
// replaces its text.
ui::Label* Section::AddRegulatoryRequestRow(engine::Transform* parent, float y) {
    ui::RectTransform* row =
        Prefs::CreateRect("InfoActionRow Regulatory & Certifications", parent, Prefs::ContentWidth, kRowHeight, 0, y);
    Prefs::AddInfoIcon(&row->transform(), InfoRowIconKind::Regulatory);
    ui::Label* label = page_.CreateText("Info Label", &row->transform(), "Regulatory & Certifications", ui::type::Body,
                                        Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(label, 360, 18, 53, 5);
    ui::Label* status =
        page_.CreateText("Info Action Status", &row->transform(),
                         "By request from " + services::VirelExternalLinks::RegulatoryEmailAddress(), ui::type::Caption,
                         Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    // The text ends at 53 + 590 = 643, clear of the Email button that starts at 654.
    Place(status, 590, 16, 53, 27);
    page_.CreateInlineActionButton(&row->transform(), "Email Button", "Email", 654, 10, 72, 28,
                                   [this] { HandleRegulatoryCertificationsClicked(); });
    return status;
}

// Brings the two halves and their buttons in line with the link state, renameEditMode_ and the
// typed text. It can be called at any time and does nothing before the buttons exist.
void Section::RefreshRenameControls() {
    if (!renameEditButton_ && !renameSaveButton_) return;
    ConnectionManager* link = ConnectionManager::instance();
    DeviceStatus* status = DeviceStatus::instance();
    const std::string typed = Prefs::Clean(deviceNameInput_ ? deviceNameInput_->text() : "", "");
    // The saved name is left out, so the typed text is compared only with what the connected
    // device reports.
    const std::string current = page_.ResolveCurrentDeviceName(link, status, false);
    const bool editable = link && link->isConnected && status;
    // Losing the device ends the edit, and the row goes back to showing the name.
    if (!editable) renameEditMode_ = false;
    // The display must be active exactly when edit mode is off, so equal values mean it is in the
    // wrong state. SetActive is called only on a real change; the editor below uses the opposite
    // test.
    if (ui::RectTransform* display = renameDisplayRoot_.Get();
        display && display->gameObject().activeSelf() == renameEditMode_)
        display->gameObject().SetActive(!renameEditMode_);
    if (ui::RectTransform* editor = renameEditorRoot_.Get();
        editor && editor->gameObject().activeSelf() != renameEditMode_)
        editor->gameObject().SetActive(renameEditMode_);
    if (ui::Button* edit = renameEditButton_.Get()) {
        edit->SetInteractable(editable);
        Prefs::StyleButton(edit, ButtonRole::Secondary);
    }
    if (ui::Button* save = renameSaveButton_.Get()) {
        // Both sides are trimmed before the comparison: with the current name "Desk", typing "
        // Desk " leaves Save off, while "Desk2" turns it on.
        save->SetInteractable(editable && renameEditMode_ && !text::IsBlank(typed) && typed != current);
        Prefs::StyleButton(save, ButtonRole::Primary);
    }
}

void Section::HandleRenameEditClicked() {
    ConnectionManager* link = ConnectionManager::instance();
    DeviceStatus* status = DeviceStatus::instance();
    ui::InputField* input = deviceNameInput_.Get();
    // The link may have dropped since the button was last refreshed, so the state is checked again
    // on the click.
    if (!link || !link->isConnected || !status || !input) {
        renameEditMode_ = false;
        RefreshRenameControls();
        return;
    }
    // Starts the edit from the current name. If the device reports none over native BLE, the saved
    // name is used; with no name at all the field starts empty.
    input->SetTextWithoutNotify(Prefs::Clean(page_.ResolveCurrentDeviceName(link, status, true), ""));
    renameEditMode_ = true;
    // This shows the editor, so it comes before Select and ActivateInputField: the field is then
    // on an active object when it takes the focus.
    RefreshRenameControls();
    input->Select();
    input->ActivateInputField();
}

// Checks the link, cleans and cuts the name, hands it to the status, and leaves edit mode only
// when the name really changed. The early exits below refresh the controls and keep what was
// typed.
void Section::HandleRenameSaveClicked() {
    ConnectionManager* link = ConnectionManager::instance();
    DeviceStatus* status = DeviceStatus::instance();
    ui::InputField* input = deviceNameInput_.Get();
    if (!link || !link->isConnected || !status || !input) {
        engine::Debug::LogWarning(
            "[DesktopPreferencesController] Cannot rename device because no connected device is "
            "available.",
            &page_);
        RefreshRenameControls();
        return;
    }
    std::string newName = Prefs::Clean(input->text(), "");
    if (text::IsBlank(newName)) {
        RefreshRenameControls();
        return;
    }
    // Cut before the comparison below, because a longer name may be equal to the current one once
    // it is cut.
    newName = session::CutDeviceName(newName);
    if (newName == page_.ResolveCurrentDeviceName(link, status, false)) {
        RefreshRenameControls();
        return;
    }
    // The field shows the name as cut, the same text that the status and the service get.
    input->SetTextWithoutNotify(newName);
    status->SetDeviceName(newName);
    // The saved BLE name is updated only for a native BLE link, the one kind of connected link for
    // which ResolveCurrentDeviceName reads it back.
    if (Prefs::IsConnectedNativeBle(link))
        if (session::VirelPreferencesService* service = page_.preferencesService())
            service->SaveConnectedBleDeviceName(newName);
    // Cleared before the page repaints, so the repaint does not find the section still in edit
    // mode.
    renameEditMode_ = false;
    page_.Refresh();
}

void Section::HandleRegulatoryCertificationsClicked() {
    // When the link opens, the status text stays as it is. Only a failure replaces it, with the
    // address to write to in the warning colour.
    if (services::VirelExternalLinks::TryOpenUrl(services::VirelExternalLinks::RegulatoryEmailUrl())) return;
    Prefs::SetActionRowStatus(
        regulatoryCertificationsStatusText_.Get(),
        "Email " + services::VirelExternalLinks::RegulatoryEmailAddress() + " to request certifications.");
    engine::Debug::LogWarning(
        "[DesktopPreferencesController] Regulatory certification email destination is unavailable.", &page_);
}

// Turns a raw device value into text that can be shown: a blank value or exactly "ERROR" gives the
// fallback, anything else is trimmed. "  Desk " gives "Desk". The fallback is returned unchanged.
std::string Prefs::Clean(std::string_view value, std::string_view fallback) {
    if (text::IsBlank(value) || value == "ERROR") return std::string(fallback);
    return text::Trim(value);
}

bool Prefs::IsReportedDeviceInfo(std::string_view value) {
    const std::string cleaned = Clean(value, "");
    if (cleaned.empty()) return false;
    // Placeholder texts count as no value. The whole text has to match, in any letter case:
    // "unknown" is rejected, "Unknown 2" is accepted.
    for (std::string_view missing : {"--", "Not reported", "Not recorded", "Unknown"})
        if (text::EqualsIgnoreCase(cleaned, missing)) return false;
    return true;
}

// Reads the live state, and its order matters: the null checks come before the members are read.
bool Prefs::ShouldShowReportedDeviceModel() const {
    const ConnectionManager* link = ConnectionManager::instance();
    const DeviceStatus* status = DeviceStatus::instance();
    return link && link->isConnected && status && IsReportedDeviceInfo(status->deviceVersion);
}

// BLE_STATE alone is not enough: a link in that state whose active transport is the companion
// WebSocket does not count as native.
bool Prefs::IsConnectedNativeBle(const ConnectionManager* link) {
    return link && link->isConnected && link->deviceState == ConnectionManager::DeviceState::BLE_STATE &&
           link->ActiveTransportMode() != ConnectionManager::TransportMode::CompanionWebSocket;
}

// Tries the status name, then the link's own name, then the saved name if the caller allows it.
// The result is trimmed but not escaped, and is empty when no source has a name.
std::string Prefs::ResolveCurrentDeviceName(ConnectionManager* link, DeviceStatus* status, bool includeSavedFallback) const {
    std::string name;
    if (link && link->isConnected) {
        // A null status gives an empty view, which Clean turns into an empty name, so the link's
        // name is tried next.
        name = Clean(status ? std::string_view(status->deviceName) : std::string_view(), "");
        if (name.empty()) name = Clean(link->GetDeviceName(), "");
    }
    // The saved name belongs to BLE, so it may stand in while nothing is connected or over native
    // BLE. On any other connected link a missing name stays empty, and a name saved for another
    // device is not shown.
    if (includeSavedFallback && name.empty() && (!link || !link->isConnected || IsConnectedNativeBle(link)))
        if (const session::VirelPreferencesService* service = preferencesService_.Get())
            return Clean(service->LastBleDeviceName(), "");
    return name;
}

// A null label is ignored. The text goes in as given, so any escaping is up to the caller.
void Prefs::SetActionRowDetails(ui::Label* label, const std::string& details, Color color) {
    if (!label) return;
    label->text = details;
    label->color = color;
}

void Prefs::SetActionRowStatus(ui::Label* label, const std::string& details) { SetActionRowDetails(label, details, WarningColor); }

// ---- rows and inputs of the page ----

void Prefs::AddDivider(engine::Transform* parent, float y) {
    ui::RectTransform* line = CreateRect("Horizontal Divider", parent, 726, 1, 17, y);
    auto* image = line->gameObject().AddComponent<ui::Image>();
    image->color = BorderColor;
    // The line is decoration and must not catch clicks meant for what lies under it.
    image->raycastTarget = false;
}

// Returns the value label, which reads "-" until a refresh fills it. The caller has to keep it,
// since nothing here does.
ui::Label* Prefs::AddInfoRow(engine::Transform* parent, float y, const std::string& label, InfoRowIconKind iconKind) {
    ui::RectTransform* row = CreateRect("InfoRow " + label, parent, ContentWidth, kRowHeight, 0, y);
    AddInfoIcon(&row->transform(), iconKind);
    ui::Label* name = CreateText("Info Label", &row->transform(), label, ui::type::Body, InfoIconColor,
                                 ui::FontStyle::Normal, Weight::Regular);
    Place(name, 260, 20, 53, 14);
    ui::Label* value = CreateText("Info Value", &row->transform(), "-", ui::type::Body, TextPrimary,
                                  ui::FontStyle::Normal, Weight::Medium);
    Place(value, 360, 20, 366, 14);
    value->alignment = ui::TextAlignment::Right;
    return value;
}

ui::InputField* Prefs::CreateInputField(engine::Transform* parent, std::string name, const std::string& placeholder,
                                        float x, float y, float w, float h, int characterLimit) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, w, h, x, y);
    auto* image = rect->gameObject().AddComponent<ui::Image>();
    image->color = MutedSurface;
    // The background receives the pointer for the whole field, so a click beside the text still
    // reaches it.
    image->raycastTarget = true;
    auto* field = rect->gameObject().AddComponent<ui::InputField>();
    field->targetGraphic = image;
    // A limit of 0 or less becomes 1.
    field->characterLimit = std::max(characterLimit, 1);
    field->lineType = ui::InputField::LineType::SingleLine;
    field->transition = ui::Selectable::Transition::ColorTint;
    field->colors.normalColor = MutedSurface;
    field->colors.highlightedColor = field->colors.pressedColor = field->colors.selectedColor = Color::white;
    // Makes the typed text and the placeholder in the same box, inset by 10 on both sides, so one
    // appears exactly where the other was. They differ only in name, content and colour.
    auto makeText = [&](std::string childName, const std::string& value, Color color) {
        ui::Label* label = CreateText(std::move(childName), &rect->transform(), value, ui::type::Compact, color,
                                      ui::FontStyle::Normal, Weight::Regular);
        Place(label, w - 20, h, 10, 0);
        label->alignment = ui::TextAlignment::MidlineLeft;
        label->wordWrapping = false;
        return label;
    };
    field->textComponent = makeText("Text", "", TextPrimary);
    field->placeholder = makeText("Placeholder", placeholder, TextSecondary);
    return field;
}

ui::Button* Prefs::CreateInlineActionButton(engine::Transform* parent, std::string name, const std::string& label,
                                            float x, float y, float w, float h, std::function<void()> handler) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, w, h, x, y);
    auto* button = AddClearButton(*rect, ui::Selectable::Transition::ColorTint);
    ui::Label* caption = CreateText("Button Label", &rect->transform(), label, ui::type::Detail, AccentColor,
                                    ui::FontStyle::Normal, Weight::Regular);
    // Leaves 12 on the left and 16 on the right, where the chevron goes. With w = 72 the caption
    // covers 12 to 56 and the chevron 58 to 72. The width never drops below 30, so in a button
    // narrower than 58 the caption runs into the chevron's space.
    Place(caption, std::max(w - 28, 30.0f), 16, 12, 6);
    caption->alignment = ui::TextAlignment::Center;
    AddInlineChevronRightIcon(&rect->transform(), AccentColor, {w - 14, 7});
    // An empty handler adds no listener, and the caller can attach one to the returned button.
    if (handler) button->onClick.Add(*this, std::move(handler));
    return button;
}

// ---- repaint ----

void Prefs::RefreshDeviceValues() {
    firmware_.RefreshBanner();
    // Fills in existing rows only; whether there is a Model row was settled when the section was
    // built.
    deviceInformation_.Refresh();
    RefreshConnectivityValues();
    RefreshGameLinkValues();
    RefreshLedAndSleepValues();
    calibration_.Refresh();
}

// The page's names for the section, kept for its callers.

float Prefs::AddDeviceInformationSection(engine::Transform* parent, float y) {
    return deviceInformation_.Build(parent, y);
}
// This and the wrappers below only pass the call on; the labels, buttons and edit mode belong to
// the section.
void Prefs::CreateRenameEditor(engine::Transform* parent, float x, float y, float w, float h) {
    deviceInformation_.CreateRenameEditor(parent, x, y, w, h);
}
ui::Label* Prefs::AddRegulatoryRequestRow(engine::Transform* parent, float y) {
    return deviceInformation_.AddRegulatoryRequestRow(parent, y);
}
void Prefs::RefreshRenameControls() { deviceInformation_.RefreshRenameControls(); }
void Prefs::HandleRenameEditClicked() { deviceInformation_.HandleRenameEditClicked(); }
void Prefs::HandleRenameSaveClicked() { deviceInformation_.HandleRenameSaveClicked(); }
void Prefs::HandleRegulatoryCertificationsClicked() { deviceInformation_.HandleRegulatoryCertificationsClicked(); }

}  // namespace virel::desktop
