/*
 * Turns button presses and link events into a few flags (scan running, connect in progress, switch
 * under way, last attempt failed) and redraws the device rows and the status line from them.
 * Listeners hang on one manager instance, and a per-frame check moves them when the shared
 * instance changes. A scan fills the device list; choosing a row ends the scan and connects,
 * through a coroutine when another device must be let go first. The outcome arrives later as a
 * link event, so the flags are set before the link is called.
 */
#include "minigames/trail/TarrowTrailMainMenuController.h"

#include <algorithm>
#include <any>
#include <exception>

#include "minigames/trail/TarrowTrailRuntimeController.h"
#include "minigames/trail/TrailDeviceNames.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"

namespace virel::minigames::trail {

namespace text = engine::text;
using Kyt::ConnectionManager;

namespace {

constexpr const char* kLog = "[TarrowTrailMainMenu] ";

// The identity of a discovered device: its id, else the text form of its platform reference.
std::string IdentityOf(const Kyt::CrossPlatformDevice& device) {
    if (!text::IsBlank(device.deviceId)) return text::Trim(device.deviceId);
    // The pointer form of any_cast gives null instead of throwing when the reference is empty or
    // holds another type. Such devices all get the identity "null", so two of them with the same
    // name also share one key and count as one device.
    if (const auto* s = std::any_cast<std::string>(&device.nativeDeviceRef)) return *s;
    return "null";
}

}  // namespace

void TarrowTrailMainMenuController::Awake() {
    if (!menuRoot) menuRoot = &gameObject();
    // Old listeners come off before new ones are added, so a second run does not make one press
    // fire its handler twice.
    for (Binding& b : bindings_)
        if (ui::Button* button = b.button.Get()) button->onClick.Remove(b.id);
    bindings_.clear();
    const auto bind = [&](ui::Button* button, void (TarrowTrailMainMenuController::*handler)()) {
        if (button) bindings_.push_back({button, button->onClick.Add(*this, [this, handler] { (this->*handler)(); })});
    };
    bind(playButton.Get(), &TarrowTrailMainMenuController::Play);
    bind(debugPlayButton.Get(), &TarrowTrailMainMenuController::DebugPlay);
    bind(difficultyButton.Get(), &TarrowTrailMainMenuController::Difficulty);
    bind(scanButton.Get(), &TarrowTrailMainMenuController::StartScan);
    if (ui::Button* debug = debugPlayButton.Get()) debug->gameObject().SetActive(false);
    if (ui::RectTransform* content = deviceListContent.Get()) {
        engine::GameObject& go = content->gameObject();
        // Existing layout components are reused and their settings overwritten; they are added
        // only where the content object has none.
        auto* layout = go.GetComponent<ui::VerticalLayoutGroup>();
        if (!layout) layout = go.AddComponent<ui::VerticalLayoutGroup>();
        layout->spacing = 10;
        layout->padding = {};
        // The group takes row heights from the LayoutElement that RebuildList adds and does not
        // stretch rows to fill the panel. Three rows ask for 3 x 62 plus 2 x 10 of spacing, 206
        // units, and the fitter below gives the content that height.
        layout->childControlWidth = layout->childControlHeight = true;
        layout->childForceExpandWidth = true;
        layout->childForceExpandHeight = false;
        auto* fitter = go.GetComponent<ui::ContentSizeFitter>();
        if (!fitter) fitter = go.AddComponent<ui::ContentSizeFitter>();
        fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    }
    RebuildList();
    if (ui::Label* label = difficultyLabel.Get()) label->text = "Difficulty: Normal";
}

void TarrowTrailMainMenuController::OnEnable() {
    Attach();
    RefreshConnectionStatus();
}

void TarrowTrailMainMenuController::Update() {
    // Catches a manager that appears, goes away or is replaced while the menu is open. Attach
    // stores the new instance, null included, so the two sides match again on the next frame and
    // the status is not rewritten every frame.
    if (managerHook_.Get() != ConnectionManager::instance()) {
        Attach();
        RefreshConnectionStatus();
    }
}

// Ends the switch coroutine and a running scan so that neither goes on behind a disabled menu.
// OnEnable hooks the listeners again.
void TarrowTrailMainMenuController::OnDisable() {
    StopSwitch();
    StopScan();
    Detach();
}

// After OnDisable this finds no hook and no listener ids, and so does nothing.
void TarrowTrailMainMenuController::OnDestroy() { Detach(); }

void TarrowTrailMainMenuController::SetStatus(const std::string& message) {
    status_ = message;
    if (ui::Label* label = statusText.Get()) label->text = message;
    engine::Debug::Log(kLog + message);
}

// Detaching first makes repeated calls harmless: StartScan and Update call this while listeners
// may already be in place. A null instance is stored as well, which Update relies on for its
// comparison.
void TarrowTrailMainMenuController::Attach() {
    Detach();
    ConnectionManager* link = ConnectionManager::instance();
    managerHook_ = link;
    if (!link) return;
    // The order of these four ids is a contract with Detach, which removes them by index.
    hookListeners_ = {
        link->OnNewDeviceFound.Add(*this, [this](const ConnectionManager::DevicePtr& d) { HandleDeviceFound(d); }),
        link->OnBLEConnected.Add(*this, [this] { HandleConnected(); }),
        link->OnBLEDisconnected.Add(*this, [this] { HandleDisconnected(); }),
        link->OnBLEConnectionAttemptFailed.Add(*this, [this](const std::string&) { HandleAttemptFailed(); }),
    };
}

void TarrowTrailMainMenuController::Detach() {
    // The count has to match the list built in Attach. If an event is added there, this test and
    // the removals below must change with it, or nothing is removed.
    if (ConnectionManager* link = managerHook_.Get(); link && hookListeners_.size() == 4) {
        link->OnNewDeviceFound.Remove(hookListeners_[0]);
        link->OnBLEConnected.Remove(hookListeners_[1]);
        link->OnBLEDisconnected.Remove(hookListeners_[2]);
        link->OnBLEConnectionAttemptFailed.Remove(hookListeners_[3]);
    }
    hookListeners_.clear();
    managerHook_.Reset();
}

// Picks the message by priority: no manager, then connected, then a scan, attempt or failure whose
// own message must stay, and last the prompt to connect.
void TarrowTrailMainMenuController::RefreshConnectionStatus() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        SetStatus("Connection manager not found. Scanning needs the trail game's manager objects in this scene.");
        return;
    }
    if (link->isConnected) {
        const std::string name = text::Trim(link->GetDeviceName());
        SetStatus(name.empty() ? "Device connected. Press Play when ready."
                               : "Connected to " + name + ". Press Play when ready.");
        return;
    }
    // A failed attempt's message stays until the next scan or choice.
    if (scanActive_ || connectInProgress_ || attemptFailed_) return;
    SetStatus(GetPlayBlockedMessage());
}

std::string TarrowTrailMainMenuController::KeyOf(const Kyt::CrossPlatformDevice& device) {
    return DeviceKey(device.deviceName, IdentityOf(device));
}

// Gives an empty string when nothing is connected or when the name or the id is missing. An error
// while reading the id is logged and ends the same way; IsConnectedDevice takes empty as "key
// unknown" and compares names instead.
std::string TarrowTrailMainMenuController::ConnectedDeviceKey() const {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) return {};
    const std::string name = text::Trim(link->GetDeviceName());
    std::string id;
    try {
        id = text::Trim(link->GetActiveDeviceId());
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not resolve active BLE device id: " + e.what());
    }
    if (name.empty() || id.empty()) return {};
    return DeviceKey(name, id);
}

// With a key from the start of the scan the match is exact; without one it falls back to the
// display name, ignoring case. If two devices share a name, the key hides just the connected one,
// while the name test hides both.
bool TarrowTrailMainMenuController::IsConnectedDevice(const Kyt::CrossPlatformDevice& device) const {
    ConnectionManager* link = ConnectionManager::instance();
    if (!suppressConnectedDevice || !link || !link->isConnected) return false;
    if (!connectedDeviceScanKey_.empty()) return KeyOf(device) == connectedDeviceScanKey_;
    const std::string name = text::Trim(link->GetDeviceName());
    return !name.empty() && text::EqualsIgnoreCase(DeviceDisplayName(device.deviceName), name);
}

bool TarrowTrailMainMenuController::BluetoothAvailable(ConnectionManager& link) {
    try {
        return link.CheckForBle();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string(kLog) + "BLE availability check failed: " + e.what());
        return true;
    }
}

void TarrowTrailMainMenuController::StartScan() {
    Attach();
    ConnectionManager* link = managerHook_.Get();
    if (!link) {
        SetStatus("Connection manager not found in this scene.");
        return;
    }
    // On Android the link makes its scanner on its first scan and the check says no until then:
    // that first scan goes ahead and the check is asked again once it has started.
    const bool scannerPending = !link->kytBLEManager && engine::Application::Platform() == engine::RuntimePlatform::Android;
    if (!scannerPending && !BluetoothAvailable(*link)) {
        SetStatus("Bluetooth is off. Turn on Bluetooth, then scan again.");
        return;
    }
    // A new scan drops a device switch that is still waiting, so its coroutine cannot connect in
    // the middle of the scan.
    StopSwitch();
    // When the list is kept, the keys are kept too, so devices from an earlier scan are not listed
    // a second time.
    if (clearDevicesOnScan) {
        discoveredDevices_.clear();
        discoveredDeviceKeys_.clear();
        RebuildList();
    }
    // Taken before the scan starts, because HandleDeviceFound compares incoming devices with it.
    connectedDeviceScanKey_ = ConnectedDeviceKey();
    attemptFailed_ = false;
    // Must be set before Init: HandleDeviceFound drops whatever is reported while this is false.
    scanActive_ = true;
    connectInProgress_ = false;
    selectedDeviceIndex_ = -1;
    // This stops the link's own scan directly. The menu's StopScan would also clear the flag that
    // was just set.
    link->StopScan();
    link->ONBLEStartScan.Raise();
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    if (scannerPending && !BluetoothAvailable(*link)) {
        StopScan();
        SetStatus("Bluetooth is off. Turn on Bluetooth, then scan again.");
        return;
    }
    RebuildList();
    SetStatus(link->isConnected ? "Scanning for another device. Current device stays connected until you choose one."
                                : "Scanning for devices...");
}

// Finds that arrive after the scan has ended, the device already in use and repeated reports are
// dropped. The key list and the device list grow together, and the first report of a key is the
// one kept.
void TarrowTrailMainMenuController::HandleDeviceFound(const ConnectionManager::DevicePtr& device) {
    if (!device || !scanActive_ || IsConnectedDevice(*device)) return;
    const std::string key = KeyOf(*device);
    if (std::find(discoveredDeviceKeys_.begin(), discoveredDeviceKeys_.end(), key) != discoveredDeviceKeys_.end()) return;
    discoveredDeviceKeys_.push_back(key);
    discoveredDevices_.push_back(device);
    RebuildList();
    SetStatus("Select a device to connect.");
}

// Destroys the rows and builds them anew from the device list and the flags. Call it after
// changing the list, the selection or the connect flag, since rows carry their state and index
// from the moment they were built.
void TarrowTrailMainMenuController::RebuildList() {
    for (auto it = deviceRows_.rbegin(); it != deviceRows_.rend(); ++it)
        if (engine::GameObject* row = it->Get()) engine::Destroy(row);
    deviceRows_.clear();
    if (engine::GameObject* panel = devicesPanelRoot.Get()) panel->SetActive(true);
    if (ui::Label* header = devicesHeaderText.Get())
        header->text = discoveredDevices_.empty() && scanActive_ ? "Scanning..." : "Detected Devices";
    ui::RectTransform* content = deviceListContent.Get();
    if (!content) return;
    for (size_t i = 0; i < discoveredDevices_.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool connecting = connectInProgress_ && index == selectedDeviceIndex_;
        ui::RectTransform* row = ui::RectTransform::Create("Device Row " + std::to_string(i + 1), content);
        engine::GameObject& go = row->gameObject();
        auto* image = go.AddComponent<ui::Image>();
        image->color = connecting ? ui::Color(0.62f, 0.52f, 0.92f, 0.88f) : ui::Color(0.98f, 0.94f, 0.82f, 0.18f);
        auto* button = go.AddComponent<ui::Button>();
        button->targetGraphic = image;
        button->SetInteractable(!connectInProgress_);
        // The index stays valid because the rows are rebuilt whenever the device list is cleared
        // or extended; SelectDevice checks the range again.
        button->onClick.Add(*this, [this, index] { SelectDevice(index); });
        auto* element = go.AddComponent<ui::LayoutElement>();
        element->minHeightValue = element->preferredHeightValue = 62;
        element->flexibleWidthValue = 1;
        ui::RectTransform* labelRect = ui::RectTransform::Create("Label", row);
        // The label stretches over the whole row, and the offsets pull it in by 20 units on the
        // left and right.
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->SetOffsetMin({20, 0});
        labelRect->SetOffsetMax({-20, 0});
        auto* label = labelRect->gameObject().AddComponent<ui::RichTextLabel>();
        label->text = DeviceDisplayName(discoveredDevices_[i]->deviceName) + (connecting ? "  -  connecting..." : "");
        label->fontSize = 23;
        label->color = ui::Color(1, 0.96f, 0.84f, 1);
        label->alignment = ui::TextAlignment::Left;
        // Lets presses on the text reach the row's image, which is the button's target.
        label->raycastTarget = false;
        deviceRows_.emplace_back(&go);
    }
}

// Ignores a bad index, a missing manager and a second choice while one is in progress. The flags
// are set before StopScan because that call may redraw the rows, which then already show the
// chosen one as connecting and the others as locked.
void TarrowTrailMainMenuController::SelectDevice(int index) {
    if (index < 0 || index >= static_cast<int>(discoveredDevices_.size()) || connectInProgress_ ||
        !ConnectionManager::instance())
        return;
    selectedDeviceIndex_ = index;
    connectInProgress_ = true;
    attemptFailed_ = false;
    SetStatus("Connecting to " + DeviceDisplayName(discoveredDevices_[index]->deviceName) + "...");
    StopScan();
    // StopScan redraws only if a scan was running, so the rows are drawn here for the other case.
    RebuildList();
    Connect(index);
}

void TarrowTrailMainMenuController::Connect(int index) {
    StopSwitch();
    ConnectionManager* link = ConnectionManager::instance();
    const ConnectionManager::DevicePtr device =
        index >= 0 && index < static_cast<int>(discoveredDevices_.size()) ? discoveredDevices_[index] : nullptr;
    if (!device || !link) {
        GiveUp("Device connection could not start.");
        return;
    }
    if (disconnectBeforeConnectingNewDevice && link->isConnected) {
        // Raised before the coroutine starts, because SwitchDevice lowers it itself; setting it
        // afterwards could leave it up if the routine ended during the start.
        switching_ = true;
        switchDeviceRoutine_ = StartCoroutine(SwitchDevice(device));
        return;
    }
    // No result is awaited here: HandleConnected or HandleAttemptFailed ends the attempt.
    link->ConnectToDevice(device->nativeDeviceRef);
}

// Disconnects, waits for the link to report it, lets it settle, then connects. The device is taken
// by value so that the routine has its own handle across the waits, even if a scan clears the
// list.
engine::Routine TarrowTrailMainMenuController::SwitchDevice(ConnectionManager::DevicePtr device) {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !device) {
        switching_ = false;
        GiveUp("Device connection could not start.");
        co_return;
    }
    SetStatus("Disconnecting current device...");
    link->Disconnect();
    // Unscaled time keeps the timeout running when game time is paused. The wait is at least a
    // quarter second: from 100.0, a setting of 3 gives a deadline of 103.0 and a setting of 0
    // gives 100.25.
    const double deadline = engine::Time::UnscaledNow() + std::max(0.25f, disconnectTimeoutSeconds);
    // The instance is read again on every pass since it may vanish during a wait. If it does, the
    // loop ends and the check after the settle pause gives up.
    while (ConnectionManager::instance() && ConnectionManager::instance()->isConnected &&
           engine::Time::UnscaledNow() < deadline)
        co_await engine::NextFrame{};
    if (ConnectionManager::instance() && ConnectionManager::instance()->isConnected) {
        switching_ = false;
        GiveUp("Timed out disconnecting the current device.");
        co_return;
    }
    if (disconnectSettleSeconds > 0) co_await engine::WaitForSecondsRealtime{disconnectSettleSeconds};
    // Lowered before connecting, because HandleAttemptFailed ignores failures while it is up and
    // would miss one from the new device.
    switching_ = false;
    if (!connectInProgress_) co_return;
    link = ConnectionManager::instance();
    if (!link) {
        GiveUp("Connection manager was lost before reconnecting.");
        co_return;
    }
    SetStatus("Connecting to " + DeviceDisplayName(device->deviceName) + "...");
    link->ConnectToDevice(device->nativeDeviceRef);
}

void TarrowTrailMainMenuController::StopSwitch() {
    if (switchDeviceRoutine_) StopCoroutine(switchDeviceRoutine_);
    switchDeviceRoutine_ = {};
    switching_ = false;
}

// Common exit for an attempt that ends on the menu's side: it frees the rows for another choice.
// The failed flag is not set, so a later status refresh may replace this message.
void TarrowTrailMainMenuController::GiveUp(const std::string& message) {
    connectInProgress_ = false;
    selectedDeviceIndex_ = -1;
    SetStatus(message);
    RebuildList();
}

// Does nothing when no scan is running. The flag falls before the link is told, so a device
// reported during that call is no longer added; the redraw takes "Scanning..." off the header.
void TarrowTrailMainMenuController::StopScan() {
    const bool wasActive = scanActive_;
    scanActive_ = false;
    if (ConnectionManager* link = ConnectionManager::instance(); link && wasActive) link->StopScan();
    if (wasActive) RebuildList();
}

// The flags are cleared first so that the redraw unlocks the rows and no connecting mark stays.
// The key is taken again because the connected device may have changed since the scan.
void TarrowTrailMainMenuController::HandleConnected() {
    connectInProgress_ = false;
    attemptFailed_ = false;
    selectedDeviceIndex_ = -1;
    StopSwitch();
    StopScan();
    connectedDeviceScanKey_ = ConnectedDeviceKey();
    RebuildList();
    RefreshConnectionStatus();
}

// While a choice is in progress the disconnect is the expected first half of a switch, so the
// choice stands and just the message changes.
void TarrowTrailMainMenuController::HandleDisconnected() {
    if (connectInProgress_) SetStatus("Disconnected current device. Connecting...");
    else RefreshConnectionStatus();
}

void TarrowTrailMainMenuController::HandleAttemptFailed() {
    // During a switch the new connect has not begun, so a failure reported then is not about the
    // chosen device and must not end the attempt.
    if (!connectInProgress_ || switching_) return;
    // The name is read before the selection is reset below; an index outside the list gives the
    // default name.
    const std::string name = selectedDeviceIndex_ >= 0 && selectedDeviceIndex_ < static_cast<int>(discoveredDevices_.size())
                                 ? DeviceDisplayName(discoveredDevices_[selectedDeviceIndex_]->deviceName)
                                 : std::string(kDefaultDeviceName);
    connectInProgress_ = false;
    selectedDeviceIndex_ = -1;
    attemptFailed_ = true;
    RebuildList();
    SetStatus("Could not connect to " + name + ". Choose a device to try again.");
}

// The switch and the scan are ended before the menu is hidden, and the run starts in the gameplay
// view, which is what the false argument selects.
void TarrowTrailMainMenuController::Play() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) {
        SetStatus(GetPlayBlockedMessage());
        return;
    }
    StopSwitch();
    StopScan();
    if (engine::GameObject* root = menuRoot ? menuRoot.Get() : &gameObject()) root->SetActive(false);
    if (TarrowTrailRuntimeController* runtime = runtimeController.Get()) runtime->StartGameFromMenu(false);
}

void TarrowTrailMainMenuController::DebugPlay() { SetStatus("Debug Play is only available in the Plexo Editor."); }

void TarrowTrailMainMenuController::Difficulty() { SetStatus("Difficulty is a placeholder for this MVP."); }

}  // namespace virel::minigames::trail
