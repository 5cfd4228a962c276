// The Connectivity section: the Bluetooth and Auto-Reconnect switches, the connected device with its
// Disconnect/Reconnect button, and the Game Link card of the games' WebSocket bridge.
#include "desktop/preferences/DesktopPreferencesConnectivity.h"

#include "desktop/preferences/DesktopPreferencesController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/style/TypeScale.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::desktop {

using engine::Color;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesConnectivitySection;
using ButtonRole = Prefs::ButtonRole;
using ToggleRowIconKind = Prefs::ToggleRowIconKind;
using LedChoiceIconKind = Prefs::LedChoiceIconKind;
using Weight = DesktopTypographyWeight;
namespace text = engine::text;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

// Size comes first, then position, measured from the parent's top left corner. The label is
// dereferenced, so it must not be null.
void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

}  // namespace

// Stacks two cards and a notice under the header and returns the bottom edge. Offsets count from
// a, with gaps of 16: the first card spans 16 to 148, the second 164 to 296, and the notice starts
// at 312. With a at 100 they start at 116, 264 and 412, and the result is 466. A change to one
// height means moving everything below it and the returned value.
float Section::Build(engine::Transform* parent, float y) {
    const float a =
        page_.AddSectionHeader(parent, y, "Connectivity", "Configure how your Virel device connects and communicates");
    ui::RectTransform* toggles = page_.CreateCard(parent, "Connectivity Toggles", a + 16, 132);
    Prefs::SetConnectivityTogglesSurface(toggles);
    engine::Transform* t = &toggles->transform();
    // Asks the page for the service at every call, so the rows built below don't hold on to a
    // pointer that was null or has since been replaced.
    auto service = [this] { return page_.preferencesService(); };
    // The row keeps no state of its own: the getter reads the stored setting and the setter writes
    // it. With no service the switch reads as off and a click stores nothing.
    page_.AddToggleRow(
        t, 0, "Bluetooth",
        "When ON, the app connects to Virel over Bluetooth. Otherwise, a wired connection is required.",
        [service] { return service() && service()->BluetoothEnabled(); },
        [service](bool on) {
            if (service()) service()->SetBluetoothEnabled(on);
        },
        ToggleRowIconKind::Bluetooth);
    page_.AddToggleRow(
        t, 66, "Auto-Reconnect", "Automatically reconnect to the last paired Virel",
        [service] { return service() && service()->AutoReconnectEnabled(); },
        [service](bool on) {
            if (service()) service()->SetAutoReconnectEnabled(on);
        },
        ToggleRowIconKind::AutoReconnect);
    // Two rows of 66 fill the 132 high card, so the divider falls on the seam between them.
    page_.AddDivider(t, 66);

    ui::RectTransform* card = page_.CreateCard(parent, "Connected Device Container", a + 164, 132);
    engine::Transform* c = &card->transform();
    // The colours and texts given here are placeholders until Refresh replaces them with the real
    // connection state.
    connectedDeviceDot_ = Prefs::CreateDot(c, {16, 28}, Prefs::SuccessColor);
    connectedDeviceTitleText_ = page_.CreateText("Connected Device", c, "Connected Device", ui::type::Body,
                                                 Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(connectedDeviceTitleText_.Get(), 500, 20, 40, 14);
    connectedDeviceDetailsText_ = page_.CreateText("Connection Details", c, "No device connected", ui::type::Detail,
                                                   Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(connectedDeviceDetailsText_.Get(), 560, 18, 40, 39);
    reconnectButton_ =
        page_.CreateSmallButton(c, "Reconnect Button", "Reconnect", 632, 17, 108, 31, ButtonRole::Secondary);
    // Relies on the label being the button's first child. The result is used at once without a
    // null check, so a change to the child order in CreateSmallButton would break this line.
    reconnectButtonLabelText_ = reconnectButton_->transform().GetChild(0)->gameObject().GetComponent<ui::Label>();
    // Moves the label to 31 and aligns it left, which leaves the left end of the button free for
    // the icon added below.
    Place(reconnectButtonLabelText_.Get(), 72, 16, 31, 7);
    reconnectButtonLabelText_->fontSize = ui::type::Detail;
    reconnectButtonLabelText_->alignment = ui::TextAlignment::Left;
    Prefs::AddConnectionActionIcon(&reconnectButton_->transform(), DesktopButtonStyle::SecondaryLabel);
    // One button does both jobs; the handler looks at the link at the time of the click to choose
    // between disconnecting and reconnecting.
    reconnectButton_->onClick.Add(page_, [this] { HandleConnectionActionClicked(); });
    page_.AddDivider(c, 66);

    // The lower half of the same card belongs to the game bridge. It starts with offline texts,
    // and RefreshGameLink rewrites the dot, title, details and badge.
    bridgeDot_ = Prefs::CreateDot(c, {16, 94}, Prefs::TextSecondary);
    bridgeTitleText_ = page_.CreateText("Bridge Connection", c, "Bridge - Not Connected", ui::type::Body,
                                        Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(bridgeTitleText_.Get(), 500, 20, 40, 80);
    bridgeDetailsText_ = page_.CreateText("Bridge Details", c, "WebSocket - Not connected", ui::type::Detail,
                                          Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(bridgeDetailsText_.Get(), 500, 18, 40, 105);
    ui::RectTransform* badge = Prefs::CreateRect("Bridge Status Badge", c, 88, 24, 654, 86);
    bridgeStatusBadgeBackground_ = Prefs::AddRoundedRectImage(badge->gameObject(), Prefs::MutedSurface, 12, false);
    bridgeStatusBadgeIconImages_ = Prefs::AddBridgeStatusIcon(&badge->transform());
    bridgeStatusBadgeText_ =
        page_.CreateText("Bridge Status Badge Text", &badge->transform(), "Offline", ui::type::Detail,
                         Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Medium);
    // Centred over the full 88 of the badge, the layout for a state without an icon.
    // RefreshGameLink narrows and shifts the label when a game is live.
    Place(bridgeStatusBadgeText_.Get(), 88, 18, 0, 4);
    bridgeStatusBadgeText_->alignment = ui::TextAlignment::Center;

    ui::RectTransform* warning = page_.CreateIconNoticeCard(parent, "Connection Warning", a + 312, false);
    ui::Label* note = page_.CreateText("Connection Warning Text", &warning->transform(),
                                       "Fully quit the game that is linked now before connecting "
                                       "a new one.",
                                       ui::type::Detail, Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(note, 690, 18, 47, 19);
    return a + 366;
}

// Built and tested, but the Device Settings tab does not show it.
float Section::BuildPreferredConnection(engine::Transform* parent, float y) {
    using session::VirelPreferredTransport;
    const float a = page_.AddSectionHeader(parent, y, "Connection Defaults",
                                           "Choose how Virel should reconnect when the app starts.");
    ui::RectTransform* card = page_.CreateCard(parent, "Preferred Connection Container", a + 16, 110);
    engine::Transform* c = &card->transform();
    Place(page_.CreateText("Preferred Connection Title", c, "Preferred connection", ui::type::Control,
                           Prefs::TextPrimary, ui::FontStyle::Bold, Weight::Regular),
          240, 20, 17, 14);
    // May be null while the page is being built; the value then starts empty and Refresh fills it
    // in once a service is there.
    const session::VirelPreferencesService* current = page_.preferencesService();
    preferredConnectionValueText_ =
        page_.CreateText("Preferred Connection Value", c, current ? current->BuildPreferredConnectionSummary() : "",
                         ui::type::Compact, Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(preferredConnectionValueText_.Get(), 350, 18, 17, 39);
    // Serial is not offered: the desktop build has no serial transport, so Manual takes its place.
    const struct { const char* label; float x, width; VirelPreferredTransport transport; } pills[] = {
        {"Last", 392, 72, VirelPreferredTransport::LastUsed},
        {"BLE", 476, 72, VirelPreferredTransport::BLE},
        {"Manual", 560, 78, VirelPreferredTransport::Manual}};
    // Each pill asks the service whether its transport is the preferred one, so the selection
    // follows the stored value and no pill has to clear the others.
    for (const auto& pill : pills) {
        // Copied into a local so that the lambdas capture the value; the pills array is gone by
        // the time a button is clicked.
        const VirelPreferredTransport transport = pill.transport;
        page_.AddChoiceButton(
            c, pill.label, {pill.x, 23}, {pill.width, 32},
            [this, transport] {
                const session::VirelPreferencesService* service = page_.preferencesService();
                return service && service->PreferredTransport() == transport;
            },
            [this, transport] {
                if (session::VirelPreferencesService* service = page_.preferencesService())
                    service->SetPreferredTransport(transport);
            },
            LedChoiceIconKind::None);
    }
    // Kept in a member because Refresh enables it only while a saved connection exists.
    forgetSavedConnectionButton_ = page_.CreateSmallButton(c, "Forget Saved Connection Button", "Forget saved", 618, 64,
                                                           122, 30, ButtonRole::Secondary);
    forgetSavedConnectionButton_->onClick.Add(page_, [this] { HandleForgetSavedDeviceClicked(); });
    // The card starts 16 below a and is 110 high, which makes 126.
    return a + 126;
}

// The message goes into statusOverride_, which Refresh shows as the device details while
// disconnected and clears when connected. EndPairingAttempt resets just the running flag, so a
// notice already on the pairing row stays.
void Section::HandleForgetSavedDeviceClicked() {
    session::VirelPreferencesService* service = page_.preferencesService();
    if (service && service->HasSavedConnection()) service->ForgetSavedDevice();
    statusOverride_ = "Saved device forgotten.";
    page_.calibrationSection().EndPairingAttempt();
    page_.Refresh();
}

// Picks the details line for a missing connection. A reason that isn't blank wins and is returned
// unchanged. Otherwise the preferred connection summary decides: an empty one, or the generic
// "Last connected device", counts as no saved target, "Manual connection" stands alone, and
// anything else gets a prefix, so "Desk unit" would read "Last connection: Desk unit". Both
// comparisons ignore case, and they depend on the wording the service uses in its summary.
std::string Section::BuildDisconnectedDeviceDetails(const std::string& reason) const {
    if (!text::IsBlank(reason)) return reason;
    const session::VirelPreferencesService* service = page_.preferencesService();
    const std::string summary = Prefs::Clean(service ? service->BuildPreferredConnectionSummary() : "", "");
    if (summary.empty() || text::EqualsIgnoreCase(summary, "Last connected device"))
        return "No saved connection target";
    if (text::EqualsIgnoreCase(summary, "Manual connection")) return summary;
    return "Last connection: " + summary;
}

// With no connection manager, or one that isn't connected, the click means reconnect. The state is
// read again here, not taken from the button's caption, which may be older than the link's state.
void Section::HandleConnectionActionClicked() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) {
        HandleReconnectClicked();
        return;
    }
    statusOverride_ = "Disconnecting device.";
    page_.calibrationSection().EndPairingAttempt();
    reconnectInitPending_ = false;
    // Automatic reconnection is held back and the global auto-connect cancelled before the link is
    // dropped; in the other order either could bring the device back right after the user
    // disconnected it. HandleReconnectClicked lifts the suppression.
    if (session::VirelPreferencesService* service = page_.preferencesService())
        service->SuppressAutoReconnectForCurrentSession();
    link->CancelGlobalAutoConnect();
    link->Disconnect();
    page_.Refresh();
}

// Tries the preferred connection and leaves the outcome in statusOverride_ for Refresh to show.
// The pending flag is cleared first and set again only if the attempt starts, so a failed click
// can't leave an earlier attempt marked as pending.
void Section::HandleReconnectClicked() {
    page_.calibrationSection().EndPairingAttempt();
    reconnectInitPending_ = false;
    session::VirelPreferencesService* service = page_.preferencesService();
    // Undoes the suppression set by a manual disconnect, and does so even if the attempt below
    // fails to start.
    if (service) service->ResumeAutoReconnectForCurrentSession();
    if (service && service->TryBeginPreferredConnection()) {
        reconnectInitPending_ = true;
        statusOverride_ = "Starting reconnect: " + service->BuildPreferredConnectionSummary();
        page_.Refresh();
        return;
    }
    // Looks for the most specific explanation first: the service's last failure, then why the
    // preferred connection is unavailable, then a general sentence. Without a service the first
    // two are skipped and the general sentence is used.
    std::string detail = Prefs::Clean(service ? service->LastConnectionActionFailureReason() : "", "");
    if (detail.empty() && service) detail = service->BuildPreferredConnectionUnavailableReason();
    if (detail.empty()) detail = "Connection manager may be unavailable, connected, or already connecting.";
    statusOverride_ = "Reconnect unavailable: " + detail;
    page_.Refresh();
    engine::Debug::Log("[DesktopPreferencesController] Preferred reconnect was not started. " + detail, &page_);
}

// Redraws the device half from the connection manager and the service, either of which may be
// null. It also covers the controls of BuildPreferredConnection, whose references are empty when
// that section isn't built.
void Section::Refresh() {
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    const session::VirelPreferencesService* preferences = page_.preferencesService();
    if (preferences)
        Prefs::SetText(preferredConnectionValueText_.Get(), preferences->BuildPreferredConnectionSummary());
    if (ui::Button* forget = forgetSavedConnectionButton_.Get()) {
        forget->SetInteractable(preferences && preferences->HasSavedConnection());
        Prefs::StyleButton(forget, ButtonRole::Secondary);
    }
    if (ui::Graphic* dot = connectedDeviceDot_.Get())
        dot->color = connected ? Prefs::SuccessColor : Prefs::TextSecondary;
    const std::string name = page_.ResolveCurrentDeviceName(link, session::DeviceStatus::instance(), true);
    // A connected device without a usable name is shown as "Virel".
    Prefs::SetText(connectedDeviceTitleText_.Get(),
                   connected ? Prefs::Clean(name, "Virel") + std::string(Prefs::StatusSeparator) + "Connected"
                             : "No device connected");
    const session::VirelPreferencesService* service = page_.preferencesService();
    const std::string reason = service ? service->BuildPreferredConnectionUnavailableReason() : "";
    if (connected) {
        // A connection makes any earlier message out of date. Clearing it here also keeps an old
        // "Reconnect unavailable" text from coming back after the next disconnect. A message set
        // by a click handler therefore survives its own refresh only if the link is down by then.
        statusOverride_.clear();
        Prefs::SetText(connectedDeviceDetailsText_.Get(), Prefs::BuildConnectedDeviceDetails(link));
    } else {
        // A message from a click takes precedence over the computed details and stays until
        // another message replaces it or a connection clears it.
        Prefs::SetText(connectedDeviceDetailsText_.Get(),
                       statusOverride_.empty() ? BuildDisconnectedDeviceDetails(reason) : statusOverride_);
    }
    ui::Button* button = reconnectButton_.Get();
    if (!button) return;
    Prefs::SetText(reconnectButtonLabelText_.Get(), connected ? "Disconnect" : "Reconnect");
    // While connected the button can be clicked whatever the service says, since disconnecting
    // needs no saved target. While disconnected it needs a link that isn't already connecting and
    // a service that can begin the preferred connection.
    button->SetInteractable(
        connected || (link && !link->IsConnectingInProgress() && service && service->CanBeginPreferredConnection()));
    Prefs::StyleButton(button, ButtonRole::Secondary);
}

// Reduces the bridge to one of three states and draws the dot, title, badge and details from it. A
// connected game outranks a running server: serverRunning is false whenever live is true, so the
// two flags can't both hold. A missing bridge counts as offline.
void Section::RefreshGameLink() {
    const triggers::VirelWebSocketBridge* bridge = gameLinkBridge_.Get();
    const bool live = bridge && bridge->HasConnectedGameClient();
    const bool serverRunning = !live && bridge && bridge->IsServerRunning();
    // Three states, not two: a server that listens for a game is not off.
    const char* state = live ? "Live" : serverRunning ? "Listening" : "Offline";
    const Color stateColor = live            ? Prefs::GameLinkSuccessColor
                             : serverRunning ? Prefs::AccentColor
                                             : Prefs::GameLinkOfflineColor;
    if (ui::Graphic* dot = bridgeDot_.Get()) dot->color = stateColor;
    Prefs::SetText(bridgeTitleText_.Get(), std::string("Game Link") + std::string(Prefs::StatusSeparator) + state);
    // The badge surface separates only live from not live; listening and offline share the muted
    // surface and differ in text and text colour.
    if (ui::RoundedImage* badge = bridgeStatusBadgeBackground_.Get())
        badge->color = live ? Prefs::GetNoticeSurfaceColor(Prefs::GameLinkSuccessColor) : Prefs::MutedSurface;
    if (ui::Label* badgeText = bridgeStatusBadgeText_.Get()) {
        badgeText->text = state;
        badgeText->color = stateColor;
        // The icon is shown only when live, so the label then moves to 26 and shrinks to 56,
        // ending at 82 inside the 88 wide badge. The other branch has to restore width, position
        // and alignment, because the same label is reused when the game leaves.
        if (live) {
            Place(badgeText, 56, 18, 26, 4);
            badgeText->alignment = ui::TextAlignment::Left;
        } else {
            Place(badgeText, 88, 18, 0, 4);
            badgeText->alignment = ui::TextAlignment::Center;
        }
    }
    Prefs::SetImageColors(&bridgeStatusBadgeIconImages_, Color::white);
    Prefs::SetImagesActive(&bridgeStatusBadgeIconImages_, live);
    Prefs::SetText(bridgeDetailsText_.Get(), Prefs::BuildGameLinkStatusText(bridge, live, serverRunning));
}

// Stores the reference and redraws nothing; the card shows the new bridge at the next
// RefreshGameLink. Passing null leads to the offline state.
void Section::SetGameLinkBridge(triggers::VirelWebSocketBridge* bridge) { gameLinkBridge_ = bridge; }

// ---- the page's toggle rows and texts ----

void Prefs::SetConnectivityTogglesSurface(ui::RectTransform* card) {
    // A null card, or one without an image or outline, is skipped, so the call changes just the
    // parts that are there.
    if (!card) return;
    if (auto* image = card->gameObject().GetComponent<ui::Image>()) image->color = DesktopPreferencesRootBackground;
    if (auto* outline = card->gameObject().GetComponent<ui::Outline>()) outline->SetEnabled(false);
}

// Makes the whole row one clear button with the switch drawn on top. The setting lives behind
// getter and setter: the binding uses them to draw the switch, and a click uses them to flip the
// value. Rows are 66 high, so callers place the next one 66 further down.
void Prefs::AddToggleRow(engine::Transform* parent, float y, const std::string& title, const std::string& details,
                         std::function<bool()> getter, std::function<void(bool)> setter, ToggleRowIconKind iconKind) {
    ui::RectTransform* row = CreateRect("ToggleRow " + title, parent, ContentWidth, 66, 0, y);
    auto* button = AddClearButton(*row, ui::Selectable::Transition::None);
    engine::Transform* r = &row->transform();
    AddToggleRowIcon(r, iconKind);
    ui::Label* name =
        CreateText("Toggle Text", r, title, ui::type::Body, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(name, 360, 20, 32, 14);
    ui::Label* body = CreateText("Toggle Details", r, details, ui::type::Detail, TextSecondary, ui::FontStyle::Normal,
                                 Weight::Regular);
    Place(body, 650, 18, 32, 39);
    // Lets a long description run past its 650 width instead of being cut off.
    body->overflowMode = ui::TextOverflow::Overflow;
    ui::RectTransform* trackRect = CreateRect("Toggle Switch", r, RowSwitchTrackWidth, RowSwitchTrackHeight, 720, 22);
    ui::RoundedImage* track = AddRoundedRectImage(trackRect->gameObject(), SwitchOffColor, 11, false);
    // Built at the left end with the track in its off colour, whatever the setting is; showing the
    // real state is left to the binding.
    ui::RectTransform* knob = CreateRect("Toggle Knob", &trackRect->transform(), RowSwitchKnobSize, RowSwitchKnobSize, 2, 2);
    AddCircleImage(knob->gameObject(), Color::white, false);
    engine::GameObject* check = CreateSwitchCheckmark(&knob->transform(), RowSwitchKnobSize, AccentColor);
    // Must come before the click handler below, which moves getter and setter away. Registered
    // afterwards, the binding would receive moved-from functions and could no longer read the
    // setting.
    bindings_.Add(SwitchBinding{track, knob, check, getter, setter});
    button->onClick.Add(*this, [this, getter = std::move(getter), setter = std::move(setter)] {
        // Reads the value at the time of the click and writes its opposite: a getter that returns
        // true leads to setter(false). A missing getter counts as off, and a missing setter leaves
        // just the refresh.
        if (setter) setter(!(getter && getter()));
        Refresh();
    });
}

// The active transport mode decides first. When it is None, or a value without a case, the device
// state decides instead, and anything but SERIAL_STATE is reported as Bluetooth.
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

// Joins transport, "Connected" and the device id with the separator, and leaves the id out when it
// is empty. The word "Connected" is fixed and the link isn't asked, so call this only for a link
// known to be connected, as Refresh does.
std::string Prefs::BuildConnectedDeviceDetails(const ConnectionManager* link) {
    if (!link) return "No connection manager";
    const std::string id = Clean(link->GetActiveDeviceId(), "");
    const std::string label = BuildConnectedTransportLabel(link) + std::string(StatusSeparator) + "Connected";
    return id.empty() ? label : label + std::string(StatusSeparator) + id;
}

// Takes the state from the two flags and uses the bridge just for its address, so the caller must
// pass flags that belong to the same bridge. Connected outranks ready. A null bridge or a blank
// address leaves plain "WebSocket" in front of the state.
std::string Prefs::BuildGameLinkStatusText(const triggers::VirelWebSocketBridge* bridge, bool bridgeConnected,
                                           bool bridgeReady) {
    const std::string url = bridge ? text::Trim(bridge->WebSocketUrl()) : "";
    std::string status = url.empty() ? "WebSocket" : "WebSocket" + std::string(StatusSeparator) + url;
    const char* tail = bridgeConnected ? "Latency: --" : bridgeReady ? "Waiting for a game" : "Server offline";
    return status + std::string(StatusSeparator) + tail;
}

// The page's names for the sections, kept for its callers.

float Prefs::AddConnectivitySection(engine::Transform* parent, float y) { return connectivity_.Build(parent, y); }
float Prefs::AddPreferredConnectionSection(engine::Transform* parent, float y) {
    return connectivity_.BuildPreferredConnection(parent, y);
}
void Prefs::HandleForgetSavedDeviceClicked() { connectivity_.HandleForgetSavedDeviceClicked(); }
void Prefs::HandleConnectionActionClicked() { connectivity_.HandleConnectionActionClicked(); }
void Prefs::HandleReconnectClicked() { connectivity_.HandleReconnectClicked(); }
std::string Prefs::BuildDisconnectedDeviceDetails(const std::string& preferredUnavailableReason) const {
    return connectivity_.BuildDisconnectedDeviceDetails(preferredUnavailableReason);
}
// Device and Game Link values refresh separately, so a change on the bridge can be shown without
// recomputing the connection texts.
void Prefs::RefreshConnectivityValues() { connectivity_.Refresh(); }
void Prefs::RefreshGameLinkValues() { connectivity_.RefreshGameLink(); }

}  // namespace virel::desktop
