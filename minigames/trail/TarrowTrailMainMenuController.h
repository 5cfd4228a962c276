#pragma once
// The trail game's start menu with its own device picker: scan, a list of the devices found,
// connecting the chosen one (disconnecting the current device first), and Play once a device is
// connected, which hides the menu and starts the run loop. A connect attempt the link reports as
// failed frees the picker again.
#include <memory>
#include <string>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::minigames::trail {

class TarrowTrailRuntimeController;

class TarrowTrailMainMenuController final : public engine::Component {
    VIREL_COMPONENT("Trail.MainMenuController")
public:
    engine::Ref<TarrowTrailRuntimeController> runtimeController;
    engine::Ref<engine::GameObject> menuRoot;  // null: this object
    engine::Ref<ui::Button> playButton, debugPlayButton, difficultyButton, scanButton;
    engine::Ref<ui::Label> difficultyLabel, statusText, devicesHeaderText;
    engine::Ref<engine::GameObject> devicesPanelRoot;
    engine::Ref<ui::RectTransform> deviceListContent;
    bool clearDevicesOnScan = true;
    bool suppressConnectedDevice = true;
    bool disconnectBeforeConnectingNewDevice = true;
    float disconnectTimeoutSeconds = 3;
    float disconnectSettleSeconds = 0.2f;

    static std::string GetPlayBlockedMessage() { return "Connect a Virel Device."; }

    void StartScan();
    void SelectDevice(int index);
    void Play();
    void DebugPlay();
    void Difficulty();

    const std::vector<Kyt::ConnectionManager::DevicePtr>& discoveredDevices() const { return discoveredDevices_; }
    const std::vector<engine::Ref<engine::GameObject>>& deviceRows() const { return deviceRows_; }
    bool scanActive() const { return scanActive_; }
    bool connectInProgress() const { return connectInProgress_; }
    int selectedDeviceIndex() const { return selectedDeviceIndex_; }
    const std::string& status() const { return status_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetStatus(const std::string& message);
    void RefreshConnectionStatus();
    void Attach();
    void Detach();
    std::string ConnectedDeviceKey() const;
    bool IsConnectedDevice(const Kyt::CrossPlatformDevice& device) const;
    static std::string KeyOf(const Kyt::CrossPlatformDevice& device);
    void HandleDeviceFound(const Kyt::ConnectionManager::DevicePtr& device);
    void HandleConnected();
    void HandleDisconnected();
    void HandleAttemptFailed();
    void StopScan();
    // The link's Bluetooth check; an error in it counts as available (logged).
    static bool BluetoothAvailable(Kyt::ConnectionManager& link);
    void StopSwitch();
    void GiveUp(const std::string& message);
    void RebuildList();
    void Connect(int index);
    engine::Routine SwitchDevice(Kyt::ConnectionManager::DevicePtr device);

    std::vector<Kyt::ConnectionManager::DevicePtr> discoveredDevices_;
    std::vector<std::string> discoveredDeviceKeys_;
    std::vector<engine::Ref<engine::GameObject>> deviceRows_;
    engine::Ref<Kyt::ConnectionManager> managerHook_;
    std::vector<engine::ListenerId> hookListeners_;
    engine::Coroutine switchDeviceRoutine_;
    bool scanActive_ = false;
    bool connectInProgress_ = false;
    bool switching_ = false;
    bool attemptFailed_ = false;
    std::string connectedDeviceScanKey_;
    int selectedDeviceIndex_ = -1;
    std::string status_;
    struct Binding {
        engine::Ref<ui::Button> button;
        engine::ListenerId id = 0;
    };
    std::vector<Binding> bindings_;
};

}  // namespace virel::minigames::trail
