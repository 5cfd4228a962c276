// The Connectivity section: the Bluetooth and Auto-Reconnect switches, the connected device with its
// Disconnect/Reconnect button, and the Game Link card of the games' WebSocket bridge.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::desktop {

using engine::Color;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
namespace text = engine::text;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

}  // namespace

float Prefs::AddConnectivitySection(engine::Transform* parent, float y) {
    const float a = AddSectionHeader(parent, y, "Connectivity", "Configure how your Virel device connects and communicates");
    ui::RectTransform* toggles = CreateCard(parent, "Connectivity Toggles", a + 16, 132);
    SetConnectivityTogglesSurface(toggles);
    engine::Transform* t = &toggles->transform();
    auto service = [this] { return preferencesService_.Get(); };
    AddToggleRow(
        t, 0, "Bluetooth",
        "When ON, the app connects to Virel over Bluetooth. Otherwise, a wired connection is required.",
        [service] { return service() && service()->BluetoothEnabled(); },
        [service](bool on) {
            if (service()) service()->SetBluetoothEnabled(on);
        },
        ToggleRowIconKind::Bluetooth);
    AddToggleRow(
        t, 66, "Auto-Reconnect", "Automatically reconnect to the last paired Virel",
        [service] { return service() && service()->AutoReconnectEnabled(); },
        [service](bool on) {
            if (service()) service()->SetAutoReconnectEnabled(on);
        },
        ToggleRowIconKind::AutoReconnect);
    AddDivider(t, 66);

    ui::RectTransform* card = CreateCard(parent, "Connected Device Container", a + 164, 132);
    engine::Transform* c = &card->transform();
    connectedDeviceDot = CreateDot(c, {16, 28}, SuccessColor);
    connectedDeviceTitleText =
        CreateText("Connected Device", c, "Connected Device", 14, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(connectedDeviceTitleText.Get(), 500, 20, 40, 14);
    connectedDeviceDetailsText = CreateText("Connection Details", c, "No device connected", 12, InfoIconColor,
                                            ui::FontStyle::Normal, Weight::Regular);
    Place(connectedDeviceDetailsText.Get(), 560, 18, 40, 39);
    reconnectButton = CreateSmallButton(c, "Reconnect Button", "Reconnect", 632, 17, 108, 31, ButtonRole::Secondary);
    reconnectButtonLabelText = reconnectButton->transform().GetChild(0)->gameObject().GetComponent<ui::Label>();
    Place(reconnectButtonLabelText.Get(), 72, 16, 31, 7);
    reconnectButtonLabelText->fontSize = 12;
    reconnectButtonLabelText->alignment = ui::TextAlignment::Left;
    AddConnectionActionIcon(&reconnectButton->transform(), DesktopButtonStyle::SecondaryLabel);
    reconnectButton->onClick.Add(*this, [this] { HandleConnectionActionClicked(); });
    AddDivider(c, 66);

    bridgeDot = CreateDot(c, {16, 94}, TextSecondary);
    bridgeTitleText = CreateText("Bridge Connection", c, "Bridge - Not Connected", 14, TextPrimary, ui::FontStyle::Normal,
                                 Weight::Medium);
    Place(bridgeTitleText.Get(), 500, 20, 40, 80);
    bridgeDetailsText = CreateText("Bridge Details", c, "WebSocket - Not connected", 12, InfoIconColor,
                                   ui::FontStyle::Normal, Weight::Regular);
    Place(bridgeDetailsText.Get(), 500, 18, 40, 105);
    ui::RectTransform* badge = CreateRect("Bridge Status Badge", c, 88, 24, 654, 86);
    bridgeStatusBadgeBackground = AddRoundedRectImage(badge->gameObject(), MutedSurface, 12, false);
    bridgeStatusBadgeIconImages = AddBridgeStatusIcon(&badge->transform());
    bridgeStatusBadgeText = CreateText("Bridge Status Badge Text", &badge->transform(), "Offline", 12, TextSecondary,
                                       ui::FontStyle::Normal, Weight::Medium);
    Place(bridgeStatusBadgeText.Get(), 88, 18, 0, 4);
    bridgeStatusBadgeText->alignment = ui::TextAlignment::Center;

    ui::RectTransform* warning = CreateIconNoticeCard(parent, "Connection Warning", a + 312, false);
    ui::Label* note = CreateText("Connection Warning Text", &warning->transform(),
                                 "Fully quit the game that is linked now before connecting "
                                 "a new one.",
                                 12, InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(note, 690, 18, 47, 19);
    return a + 366;
}

void Prefs::SetConnectivityTogglesSurface(ui::RectTransform* card) {
    if (!card) return;
    if (auto* image = card->gameObject().GetComponent<ui::Image>()) image->color = DesktopPreferencesRootBackground;
    if (auto* outline = card->gameObject().GetComponent<ui::Outline>()) outline->SetEnabled(false);
}

// Built and tested, but the Device Settings tab does not show it.
float Prefs::AddPreferredConnectionSection(engine::Transform* parent, float y) {
    using session::VirelPreferredTransport;
    const float a = AddSectionHeader(parent, y, "Connection Defaults",
                                     "Choose how Virel should reconnect when the app starts.");
    ui::RectTransform* card = CreateCard(parent, "Preferred Connection Container", a + 16, 110);
    engine::Transform* c = &card->transform();
    Place(CreateText("Preferred Connection Title", c, "Preferred connection", 15, TextPrimary, ui::FontStyle::Bold,
                     Weight::Regular),
          240, 20, 17, 14);
    const session::VirelPreferencesService* current = preferencesService_.Get();
    preferredConnectionValueText =
        CreateText("Preferred Connection Value", c, current ? current->BuildPreferredConnectionSummary() : "", 13,
                   TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(preferredConnectionValueText.Get(), 350, 18, 17, 39);
    // Serial is not offered: the desktop build has no serial transport, so Manual takes its place.
    const struct { const char* label; float x, width; VirelPreferredTransport transport; } pills[] = {
        {"Last", 392, 72, VirelPreferredTransport::LastUsed},
        {"BLE", 476, 72, VirelPreferredTransport::BLE},
        {"Manual", 560, 78, VirelPreferredTransport::Manual}};
    for (const auto& pill : pills) {
        const VirelPreferredTransport transport = pill.transport;
        AddChoiceButton(
            c, pill.label, {pill.x, 23}, {pill.width, 32},
            [this, transport] {
                const session::VirelPreferencesService* service = preferencesService_.Get();
                return service && service->PreferredTransport() == transport;
            },
            [this, transport] {
                if (session::VirelPreferencesService* service = preferencesService_.Get())
                    service->SetPreferredTransport(transport);
            },
            LedChoiceIconKind::None);
    }
    forgetSavedConnectionButton =
        CreateSmallButton(c, "Forget Saved Connection Button", "Forget saved", 618, 64, 122, 30, ButtonRole::Secondary);
    forgetSavedConnectionButton->onClick.Add(*this, [this] { HandleForgetSavedDeviceClicked(); });
    return a + 126;
}

void Prefs::HandleForgetSavedDeviceClicked() {
    session::VirelPreferencesService* service = preferencesService_.Get();
    if (service && service->HasSavedConnection()) service->ForgetSavedDevice();
    connectedDeviceStatusOverride = "Saved device forgotten.";
    calibration_.EndPairingAttempt();
    Refresh();
}

void Prefs::AddToggleRow(engine::Transform* parent, float y, const std::string& title, const std::string& details,
                         std::function<bool()> getter, std::function<void(bool)> setter, ToggleRowIconKind iconKind) {
    ui::RectTransform* row = CreateRect("ToggleRow " + title, parent, ContentWidth, 66, 0, y);
    auto* button = AddClearButton(*row, ui::Selectable::Transition::None);
    engine::Transform* r = &row->transform();
    AddToggleRowIcon(r, iconKind);
    ui::Label* name = CreateText("Toggle Text", r, title, 14, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(name, 360, 20, 32, 14);
    ui::Label* body = CreateText("Toggle Details", r, details, 12, TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(body, 650, 18, 32, 39);
    body->overflowMode = ui::TextOverflow::Overflow;
    ui::RectTransform* trackRect = CreateRect("Toggle Switch", r, RowSwitchTrackWidth, RowSwitchTrackHeight, 720, 22);
    ui::RoundedImage* track = AddRoundedRectImage(trackRect->gameObject(), SwitchOffColor, 11, false);
    ui::RectTransform* knob = CreateRect("Toggle Knob", &trackRect->transform(), RowSwitchKnobSize, RowSwitchKnobSize, 2, 2);
    AddCircleImage(knob->gameObject(), Color::white, false);
    engine::GameObject* check = CreateSwitchCheckmark(&knob->transform(), RowSwitchKnobSize, AccentColor);
    switchBindings.push_back(SwitchBinding{track, knob, check, getter, setter});
    button->onClick.Add(*this, [this, getter = std::move(getter), setter = std::move(setter)] {
        if (setter) setter(!(getter && getter()));
        Refresh();
    });
}

// ---- text builders ----

std::string Prefs::BuildConnectedTransportLabel(const ConnectionManager* link) {
    if (!link) return "Unknown";
    switch (link->ActiveTransportMode()) {
        case ConnectionManager::TransportMode::NativeBle: return "Bluetooth";
        case ConnectionManager::TransportMode::Serial: return "Serial";
        case ConnectionManager::TransportMode::CompanionWebSocket: return "WebSocket";
        case ConnectionManager::TransportMode::None: break;
    }
    return link->deviceState == ConnectionManager::DeviceState::SERIAL_STATE ? "Serial" : "Bluetooth";
}

std::string Prefs::BuildConnectedDeviceDetails(const ConnectionManager* link) {
    if (!link) return "No connection manager";
    const std::string id = Clean(link->GetActiveDeviceId(), "");
    const std::string label = BuildConnectedTransportLabel(link) + std::string(StatusSeparator) + "Connected";
    return id.empty() ? label : label + std::string(StatusSeparator) + id;
}

std::string Prefs::BuildDisconnectedDeviceDetails(const std::string& reason) const {
    if (!text::IsBlank(reason)) return reason;
    const session::VirelPreferencesService* service = preferencesService_.Get();
    const std::string summary = Clean(service ? service->BuildPreferredConnectionSummary() : "", "");
    if (summary.empty() || text::EqualsIgnoreCase(summary, "Last connected device")) return "No saved connection target";
    if (text::EqualsIgnoreCase(summary, "Manual connection")) return summary;
    return "Last connection: " + summary;
}

std::string Prefs::BuildGameLinkStatusText(const triggers::VirelWebSocketBridge* bridge, bool bridgeConnected,
                                           bool bridgeReady) {
    const std::string url = bridge ? text::Trim(bridge->WebSocketUrl()) : "";
    std::string status = url.empty() ? "WebSocket" : "WebSocket" + std::string(StatusSeparator) + url;
    const char* tail = bridgeConnected ? "Latency: --" : bridgeReady ? "Waiting for a game" : "Server offline";
    return status + std::string(StatusSeparator) + tail;
}

// ---- actions ----

void Prefs::HandleConnectionActionClicked() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) {
        HandleReconnectClicked();
        return;
    }
    connectedDeviceStatusOverride = "Disconnecting device.";
    calibration_.EndPairingAttempt();
    explicitReconnectDeviceInitPending = false;
    if (session::VirelPreferencesService* service = preferencesService_.Get()) service->SuppressAutoReconnectForCurrentSession();
    link->CancelGlobalAutoConnect();
    link->Disconnect();
    Refresh();
}

void Prefs::HandleReconnectClicked() {
    calibration_.EndPairingAttempt();
    explicitReconnectDeviceInitPending = false;
    session::VirelPreferencesService* service = preferencesService_.Get();
    if (service) service->ResumeAutoReconnectForCurrentSession();
    if (service && service->TryBeginPreferredConnection()) {
        explicitReconnectDeviceInitPending = true;
        connectedDeviceStatusOverride = "Starting reconnect: " + service->BuildPreferredConnectionSummary();
        Refresh();
        return;
    }
    std::string detail = Clean(service ? service->LastConnectionActionFailureReason() : "", "");
    if (detail.empty() && service) detail = service->BuildPreferredConnectionUnavailableReason();
    if (detail.empty()) detail = "Connection manager may be unavailable, connected, or already connecting.";
    connectedDeviceStatusOverride = "Reconnect unavailable: " + detail;
    Refresh();
    engine::Debug::Log("[DesktopPreferencesController] Preferred reconnect was not started. " + detail, this);
}

// ---- repaint ----

void Prefs::RefreshConnectivityValues() {
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    const session::VirelPreferencesService* preferences = preferencesService_.Get();
    if (preferences) SetText(preferredConnectionValueText.Get(), preferences->BuildPreferredConnectionSummary());
    if (ui::Button* forget = forgetSavedConnectionButton.Get()) {
        forget->SetInteractable(preferences && preferences->HasSavedConnection());
        StyleButton(forget, ButtonRole::Secondary);
    }
    if (ui::Graphic* dot = connectedDeviceDot.Get()) dot->color = connected ? SuccessColor : TextSecondary;
    const std::string name = ResolveCurrentDeviceName(link, session::DeviceStatus::instance(), true);
    SetText(connectedDeviceTitleText.Get(),
            connected ? Clean(name, "Virel") + std::string(StatusSeparator) + "Connected" : "No device connected");
    const session::VirelPreferencesService* service = preferencesService_.Get();
    const std::string reason = service ? service->BuildPreferredConnectionUnavailableReason() : "";
    if (connected) {
        connectedDeviceStatusOverride.clear();
        SetText(connectedDeviceDetailsText.Get(), BuildConnectedDeviceDetails(link));
    } else {
        SetText(connectedDeviceDetailsText.Get(),
                connectedDeviceStatusOverride.empty() ? BuildDisconnectedDeviceDetails(reason) : connectedDeviceStatusOverride);
    }
    ui::Button* button = reconnectButton.Get();
    if (!button) return;
    SetText(reconnectButtonLabelText.Get(), connected ? "Disconnect" : "Reconnect");
    button->SetInteractable(connected || (link && !link->IsConnectingInProgress() && service &&
                                          service->CanBeginPreferredConnection()));
    StyleButton(button, ButtonRole::Secondary);
}

void Prefs::RefreshGameLinkValues() {
    const triggers::VirelWebSocketBridge* bridge = hookedGameLinkBridge.Get();
    const bool live = bridge && bridge->HasConnectedGameClient();
    const bool serverRunning = !live && bridge && bridge->IsServerRunning();
    // Three states, not two: a server that listens for a game is not off.
    const char* state = live ? "Live" : serverRunning ? "Listening" : "Offline";
    const Color stateColor = live ? GameLinkSuccessColor : serverRunning ? AccentColor : GameLinkOfflineColor;
    if (ui::Graphic* dot = bridgeDot.Get()) dot->color = stateColor;
    SetText(bridgeTitleText.Get(), std::string("Game Link") + std::string(StatusSeparator) + state);
    if (ui::RoundedImage* badge = bridgeStatusBadgeBackground.Get())
        badge->color = live ? GetNoticeSurfaceColor(GameLinkSuccessColor) : MutedSurface;
    if (ui::Label* badgeText = bridgeStatusBadgeText.Get()) {
        badgeText->text = state;
        badgeText->color = stateColor;
        if (live) {
            Place(badgeText, 56, 18, 26, 4);
            badgeText->alignment = ui::TextAlignment::Left;
        } else {
            Place(badgeText, 88, 18, 0, 4);
            badgeText->alignment = ui::TextAlignment::Center;
        }
    }
    SetImageColors(&bridgeStatusBadgeIconImages, Color::white);
    SetImagesActive(&bridgeStatusBadgeIconImages, live);
    SetText(bridgeDetailsText.Get(), BuildGameLinkStatusText(bridge, live, serverRunning));
}

}  // namespace virel::desktop
