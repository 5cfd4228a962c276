/*
 * Shows the device's errors, cartridge details and scent gauges, and offers the developer mode
 * switch and a rename popup. Enabling the page rebuilds the error status from the app manager's
 * error codes. Cartridge texts arrive separately: RefreshCartridgeInfo asks the device status for
 * them, and OnHandleResponse fills the labels from the frames that come in. Refresh flags let
 * Update do the follow-up work on a later pass. The rename popup is built in code when opened and
 * destroyed when closed.
 */
#include "admin/device/SettingsPage.h"

#include <vector>

#include "admin/data/EditableScentManager.h"
#include "admin/shell/AppManager.h"
#include "admin/shell/Binding.h"
#include "admin/widgets/Fades.h"
#include "admin/widgets/ScentChannelGridUI.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "services/analytics/DataAnalyticsEvents.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/errors/ErrorLookup.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::Color;
using engine::GameObject;

constexpr const char* kSurface = "legacy_qor_settings";

// Clamps the range to the bytes present, so a count past the end gives the rest and a start past
// the end gives an empty string. With 10 bytes, from 4 and count 10 yields the 6 bytes at 4 to 9.
std::string TextOf(const Kyt::Bytes& bytes, size_t from, size_t count) {
    if (from >= bytes.size()) return {};
    count = std::min(count, bytes.size() - from);
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

void SetText(const engine::Ref<ui::Label>& label, std::string text) {
    if (ui::Label* l = label.Get()) l->text = std::move(text);
}

// Creates a child that fills the area between its anchors, given as fractions of the parent.
// Callers that want a fixed size set sizeDelta afterwards.
ui::RectTransform* Part(std::string name, GameObject& parent, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    GameObject* go = GameObject::Create(std::move(name), &parent.transform());
    auto* rect = go->AddComponent<ui::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
    return rect;
}

ui::Label* TextPart(std::string name, GameObject& parent, std::string text, Color color) {
    ui::RectTransform* rect = Part(std::move(name), parent, {0, 0}, {1, 1});
    auto* label = rect->gameObject().AddComponent<ui::TextLabel>();
    label->text = std::move(text);
    label->fontSize = ui::type::Heading;
    label->color = color;
    label->alignment = ui::TextAlignment::Center;
    // Keeps the label from taking the pointer away from the button or input field it covers.
    label->raycastTarget = false;
    return label;
}

}  // namespace

void SettingsPage::Start() {
    Kyt::MessageQueueManager::OnHandleResponse.Add(*this, [this](const Kyt::Frame& f) { OnHandleResponse(f); });
}

void SettingsPage::OnEnable() {
    AppManager* app = AppManager::Instance();
    if (app) swapListener_ = app->CartridgeRefreshEvent.Add(*this, [this] { OnCartridgeSwapDetected(); });
    const bool devMode = app && app->isDevModeEnabled;
    SetText(DevModeText, devMode ? "Developer Mode: Enabled" : "Developer Mode: Disabled");
    if (app) app->RefreshDevModeObjectListStates();
    session::ErrorLookup::LoadErrorCSV(ErrorCatalogName);

    const std::vector<std::uint8_t> codes = app ? app->errorData : std::vector<std::uint8_t>{};
    if (codes.empty()) {
        SetStatus(true, "Device Status: OK", {0, 0.5f, 0, 0.5f});
        services::DataAnalyticsEvents::ProcessCurrentHWErrors(std::span<const int>(), false);
        return;
    }
    SetStatus(false, "Device Status: Error", {0.5f, 0, 0, 0.5f});
    errorCount = static_cast<int>(codes.size());
    SetText(ErrorList, "");
    std::vector<int> reported;
    for (std::uint8_t code : codes) {
        // The no-cartridge code gets its own status when it is the sole entry: errorCount drops to
        // 0, so the error popup stays shut, and the code is left out of the reported list. Beside
        // a second error it is handled like the others, with errorCount at 2.
        if (code == AppManager::NO_CARTRIDGE_ERROR_CODE && errorCount == 1) {
            SetStatus(true, "Device Status: No Cartridge", {0.5f, 117.5f / 255, 2.0f / 255, 0.5f});
            errorCount = 0;
        } else if (code != 0) {
            if (ui::Label* list = ErrorList.Get())
                list->text += std::to_string(code) + " - " + session::ErrorLookup::GetErrorDescription(code) + "\n";
            reported.push_back(code);
        } else {
            SetStatus(true, "Device Status: OK", {0, 0.5f, 0, 0.5f});
            errorCount = 0;
        }
    }
    services::DataAnalyticsEvents::ProcessCurrentHWErrors(reported, false);
}

// ok chooses just the picture. Text and colour are passed separately, so "No Cartridge" can show
// the OK picture with a colour of its own.
void SettingsPage::SetStatus(bool ok, std::string_view text, Color color) {
    if (ui::Image* image = DeviceStatusImage.Get()) image->sprite = ok ? DeviceStatusOkImage : DeviceStatusErrorImage;
    if (ui::Label* label = DeviceStatusText.Get()) {
        label->text = std::string(text);
        label->color = color;
    }
}

void SettingsPage::StoreDevMode() {
    AppManager* app = AppManager::Instance();
    storage::Prefs::SetInt(AppManager::DevModeKey, app && app->isDevModeEnabled ? 1 : 0);
    storage::Prefs::Save();
}

void SettingsPage::OnDisable() {
    if (AppManager* app = AppManager::Instance(); app && swapListener_) app->CartridgeRefreshEvent.Remove(swapListener_);
    swapListener_ = 0;
    StoreDevMode();
}

void SettingsPage::OnDestroy() { StoreDevMode(); }

void SettingsPage::Update() {
    if (_needsUIRefresh) {
        // Each flag is cleared before its refresh runs, so a request raised during the refresh is
        // kept for the next frame. Several requests within one frame lead to a single refresh.
        _needsUIRefresh = false;
        RefreshCartridgeInfo();
    }
    if (_needsBestByRefresh) {
        _needsBestByRefresh = false;
        RefreshCartridgeBestBy();
    }
    if (_renamePopup && input::Input::GetKeyDown(input::KeyCode::Escape)) CloseRenamePopup();
}

void SettingsPage::OnHandleResponse(const Kyt::Frame& frame) {
    const Kyt::Bytes& bytes = frame.bytes();
    // The code below reads bytes 1 and 2 and takes text from byte 4 on. A frame of exactly 4 bytes
    // passes and gives an empty text.
    if (bytes.size() < 4) return;
    switch (bytes[1]) {
        case 31: {
            // Byte 2 limits the date's length, and trailing zero bytes are cut off so they don't
            // end up in the label. The SKU and name cases pass the whole frame size instead and
            // rely on TextOf to clamp it.
            std::string date = TextOf(bytes, 4, bytes[2]);
            while (!date.empty() && date.back() == '\0') date.pop_back();
            SetText(CartridgeFillDateText, "Fill Date: " + date);
            break;
        }
        case 33: SetText(CartridgeSKUText, "SKU: " + TextOf(bytes, 4, bytes.size())); break;
        case 35: SetText(CartridgeNameText, "Name: " + TextOf(bytes, 4, bytes.size())); break;
        case 57:
            RefreshGauges();
            // The gauges are rebuilt at once, while the best-by text waits for Update.
            _needsBestByRefresh = true;
            break;
        default: break;
    }
}

void SettingsPage::RefreshGauges() {
    GameObject* area = FuelGaugeArea.Get();
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!area) return;
    // The old gauges go before the status check, so the area is left empty when there is no device
    // status.
    DestroyChildren(area);
    if (!status) return;
    GameObject* original = gaugeTemplate.Get();
    for (const session::TubeData& channel : status->channelData) {
        // An unused channel gives 1, and one at a quarter of GaugeBursts gives 0.75. A count above
        // GaugeBursts makes the value negative, which still counts as depleted below.
        const float fill = 1 - static_cast<float>(channel.burstCount) / GaugeBursts;
        // Without a template nothing is drawn, but the depletion check further down still runs.
        if (original) {
            GameObject* gauge = engine::Instantiate(original, &area->transform());
            gauge->SetActive(true);
            if (gauge->transform().childCount() > 0)
                if (auto* image = gauge->transform().GetChild(0)->gameObject().GetComponentInChildren<ui::Image>(true)) {
                    image->color = channel.color;
                    image->fillAmount = fill;
                }
            if (auto* label = gauge->GetComponentInChildren<ui::Label>(true)) label->text = channel.name;
        }
        // One stored mark per cartridge serial and channel name keeps a depleted channel from
        // being recorded again on each rebuild, even after a restart.
        const std::string key = std::string(DepletedKeyPrefix) + status->cartridgeSerial + "_" + channel.name;
        if (fill <= 0.01f) {
            if (storage::Prefs::GetInt(key, 0) != 0) continue;
            services::DataAnalyticsEvents::RecordCartridgeDepleted(status->cartridgeSerial, status->scentPackName,
                                                                  channel.name);
            storage::Prefs::SetInt(key, 1);
        } else {
            // A channel back above the threshold loses its mark, so running empty again is
            // recorded anew.
            storage::Prefs::DeleteKey(key);
        }
    }
}

// Writes no label itself; the name and fill date appear once OnHandleResponse gets their frames.
// The slider names are updated even when there is no device status.
void SettingsPage::RefreshCartridgeInfo() {
    if (EditableScentManager* editor = EditableScentManager::Instance()) editor->SetSliderNames();
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status) return;
    status->GetCartridgeSerial();
    status->GetCartridgeName();
    status->GetCartridgeFillDate();
    status->GetCartridgeFirstUseDate();
}

void SettingsPage::RefreshCartridgeBestBy() {
    ui::Label* label = CartridgeBestByText.Get();
    if (!label) return;
    session::DeviceStatus* status = session::DeviceStatus::instance();
    engine::DateTime bestBy;
    if (!status || !status->TryGetVerifiedCartridgeBestByDate(bestBy)) {
        // The colour is reset along with the text, or a red left by an expired cartridge would
        // stay on the placeholder.
        label->text = "Best By: --";
        label->color = {0, 0, 0, 1};
        return;
    }
    // Invariant culture.
    const std::string date = bestBy.ToString("MM/dd/yyyy");
    label->text = "Best By: " + date;
    // Compares whole days, so the best-by day itself still counts as good: a date of 03/10 is
    // black on 03/10 and turns red on 03/11.
    if (engine::WallClock::Now().Date() > bestBy.Date()) {
        label->color = {1, 0, 0, 1};
        services::DataAnalyticsEvents::RecordCartridgePastBestBy(status->cartridgeSerial, status->scentPackName, date);
    } else {
        label->color = {0, 0, 0, 1};
    }
}

void SettingsPage::OpenErrorDisplayPopUp() {
    // Needs a positive errorCount, so the popup doesn't open for the lone no-cartridge status.
    if (errorCount > 0 && ErrorDisplayPopUp) ErrorDisplayPopUp->SetActive(true);
}
void SettingsPage::CloseErrorDisplayPopUp() {
    if (ErrorDisplayPopUp) ErrorDisplayPopUp->SetActive(false);
}
void SettingsPage::OpenDevModePopUp() {
    if (DevModePopUp) DevModePopUp->SetActive(true);
}

// Changes the flag in memory; StoreDevMode writes it to the preferences when the page is disabled
// or destroyed.
void SettingsPage::EnableDevMode() {
    AppManager* app = AppManager::Instance();
    if (app) {
        app->isDevModeEnabled = true;
        app->RefreshDevModeObjectListStates();
    }
    if (DevModePopUp) DevModePopUp->SetActive(false);
    SetText(DevModeText, "Developer Mode: Enabled");
    services::VirelAnalyticsService::RecordDeveloperModeToggled(true, kSurface);
}

// Doubles as the off switch. With developer mode off it just closes the popup; with it on, it also
// turns the mode off, refreshes the dependent objects and records the change.
void SettingsPage::CloseDevModePopUp() {
    AppManager* app = AppManager::Instance();
    if (!app || !app->isDevModeEnabled) {
        if (DevModePopUp) DevModePopUp->SetActive(false);
        return;
    }
    app->isDevModeEnabled = false;
    if (DevModePopUp) DevModePopUp->SetActive(false);
    SetText(DevModeText, "Developer Mode: Disabled");
    app->RefreshDevModeObjectListStates();
    services::VirelAnalyticsService::RecordDeveloperModeToggled(false, kSurface);
}

void SettingsPage::OpenCartridgeInfoPopUp() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    const std::string serial = status ? status->cartridgeSerial : std::string();
    // Asks for the details again when the serial is unknown or has changed. If the first opening
    // finds no serial, it asks and stores an empty one; a second that finds "A1" asks again; a
    // third with "A1" reuses the texts already shown.
    if (serial.empty() || serial != _lastCartridgeSerial) {
        RefreshCartridgeInfo();
        _lastCartridgeSerial = serial;
    }
    if (CartridgeInfoPopUp) CartridgeInfoPopUp->SetActive(true);
}

void SettingsPage::CloseCartridgeInfoPopUp() {
    if (CartridgeInfoPopUp) CartridgeInfoPopUp->SetActive(false);
}

void SettingsPage::OpenScentDebugPanel() {
    GameObject* panel = ScentDebugPanel.Get();
    if (!panel) {
        engine::Debug::LogWarning("[SettingsPage] ScentDebugPanel reference is not set.");
        return;
    }
    panel->SetActive(true);
    // The lookup decides just which line is logged; the panel is open either way.
    if (panel->GetComponentInChildren<ScentChannelGridUI>(true))
        engine::Debug::Log("Grid UI found, initializing.");
    else
        engine::Debug::LogWarning("[SettingsPage] No ScentChannelGridUI found under ScentDebugPanel.");
}

void SettingsPage::CloseScentDebugPanel() {
    if (ScentDebugPanel) ScentDebugPanel->SetActive(false);
}

void SettingsPage::OpenRenameDevicePopup() {
    // One popup at a time: a second call while it is open changes nothing.
    if (_renamePopup) return;
    ui::RectTransform* root = Part("RenameDevicePopup", gameObject(), {0, 0}, {1, 1});
    root->gameObject().AddComponent<ui::Image>()->color = {0, 0, 0, 0.6f};
    // The dimmed backdrop fills the page and is itself a button, so clicking it cancels the
    // rename.
    root->gameObject().AddComponent<ui::Button>()->onClick.Add(*this, [this] { CloseRenamePopup(); });
    _renamePopup = &root->gameObject();

    ui::RectTransform* panel = Part("Panel", root->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f});
    panel->pivot = {0.5f, 0.5f};
    // Both anchors sit at the centre, so sizeDelta is the panel's full size here, not an addition
    // to a stretched area.
    panel->sizeDelta = {800, 450};
    panel->gameObject().AddComponent<ui::Image>()->color = {1, 1, 1, 1};

    // In the 800 by 450 panel these anchors give a field 640 wide and 90 high.
    ui::RectTransform* inputRect = Part("DeviceNameInput", panel->gameObject(), {0.1f, 0.6f}, {0.9f, 0.8f});
    inputRect->gameObject().AddComponent<ui::Image>()->color = {0.95f, 0.95f, 0.95f, 1};
    auto* input = inputRect->gameObject().AddComponent<ui::InputField>();
    ui::Label* placeholder = TextPart("Placeholder", inputRect->gameObject(), "Enter new device name", {0.5f, 0.5f, 0.5f, 1});
    ui::Label* text = TextPart("Text", inputRect->gameObject(), "", {0, 0, 0, 1});
    // The field is given its placeholder and text labels before ActivateInputField puts it to use
    // at the end.
    input->placeholder = placeholder;
    input->textComponent = text;
    _renameInput = input;

    ui::RectTransform* container = Part("ButtonContainer", panel->gameObject(), {0.05f, 0.1f}, {0.95f, 0.45f});
    const auto button = [&](std::string name, engine::Vector2 from, engine::Vector2 to, Color color, std::string label) {
        ui::RectTransform* rect = Part(std::move(name), container->gameObject(), from, to);
        rect->gameObject().AddComponent<ui::Image>()->color = color;
        auto* b = rect->gameObject().AddComponent<ui::Button>();
        TextPart("Text", rect->gameObject(), std::move(label), {1, 1, 1, 1});
        return b;
    };
    // The buttons take 48% of the row each, leaving a 4% gap between them.
    _renameSubmitBtn = button("SubmitButton", {0, 0}, {0.48f, 1}, {0.2f, 0.6f, 1, 1}, "Submit");
    _renameCancelBtn = button("CancelButton", {0.52f, 0}, {1, 1}, {0.6f, 0.6f, 0.6f, 1}, "Cancel");
    _renameSubmitBtn->onClick.Add(*this, [this] { SubmitRename(); });
    _renameCancelBtn->onClick.Add(*this, [this] { CloseRenamePopup(); });
    input->ActivateInputField();
}

void SettingsPage::SubmitRename() {
    // The name is copied out before CloseRenamePopup destroys the field. Input that is blank after
    // trimming closes the popup without renaming the device.
    const std::string name = _renameInput ? engine::text::Trim(_renameInput->text()) : std::string();
    if (!name.empty())
        if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->SetDeviceName(name);
    CloseRenamePopup();
}

void SettingsPage::CloseRenamePopup() {
    if (GameObject* popup = _renamePopup.Get()) engine::Destroy(popup);
    // Clearing the references here lets OpenRenameDevicePopup build a new popup straight away,
    // whenever the destroyed object actually disappears. With no popup open, the call has no
    // effect.
    _renamePopup.Reset();
    _renameInput.Reset();
    _renameSubmitBtn.Reset();
    _renameCancelBtn.Reset();
}

}  // namespace virel::admin
