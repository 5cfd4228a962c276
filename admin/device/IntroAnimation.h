#pragma once
// Start-up and device pick of the older app: the welcome, the BLE check, the scan, and the way to
// a connected device (one found, several with the last-device pop-up or the device choice, none:
// the offline demo screen). Also the intro screen and the first-run carousel.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/screens/MyScreen.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class IntroAnimation final : public engine::Component {
    VIREL_COMPONENT("Virel.IntroAnimation")
public:
    static constexpr std::string_view IntroScreen = "Screen_Intro";
    static IntroAnimation* instance();

    void Init();
    void ScanForBle(bool skipDelay);
    void ScanForDevices();
    void StartScan(bool isIntro);
    void HandleOkTurnOnBle();
    void CancelLastConnect();
    void SkipIntro();
    void CancelBigSur();
    void LoadDeviceSettings();
    void RefreshCartridge();
    void ShowBigSurBug();
    void ConnectToBle(const std::string& name);
    void ConnectToBle(const std::vector<std::string>& names);
    void NoDevicesFound();
    void HandleConnected();
    void HandleMultipleQimButton(const std::string& name);
    void ShowMultipleQimPopUp();
    void ShowNoCartidgePopUP();
    void ResetFirmwareVariables();
    // The older firmware update.
    static constexpr std::string_view UpdateSentText = "Update sent. The device restarts; reconnect to check its version.";
    void HandleFirmwareCheck(const std::string& version);
    void ShowWifiPopUP();
    void UpdateFirmwareSequence();
    void HandleFirmwareDisconnect();
    void ScanForBleFirmwareError();
    void ConnectToBleFirmwareError(const std::string& name);
    void HandleFirmwareCircleFinish();
    void HandleOKUpdateFirmwareCompete();
    void HandleBleFirmwareError(int code);
    void FirmwareError1();
    void FirmwareError2();
    void FirmwareError3();
    void HandleOKFirmwareError();
    void HideFirmwareError();
    // Resolves the name to a device the link discovered and connects to it; false when none bears it.
    static bool ConnectByName(std::string_view name);

    engine::Ref<engine::GameObject> popUpTurnOnBle, popUpLastQim, popUpMultipleQims, popUpBigSurError,
        popUpNoCartridge, popBG, popUpWifiInfo, popUpFirmware, popUpFirmwareError, disconnectArrow;
    // The action attached to the error pop-up's "Default_Button".
    engine::ListenerId firmwareErrorAction = 0;
    // The manifest's version while an update it offered runs; checked after the reconnect.
    std::string expectedFirmwareVersion;
    engine::Ref<ui::Button> skipButton;
    std::vector<std::string> multipleQims;
    bool doNotConnectToLast = false;
    bool hasFirmwareError = false;
    bool isFirmwareUpdating = false;
    // How long the intro's scan collects devices before it decides.
    float scanWindowSeconds = 3;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine IntroRoutine();
    engine::Routine ScanForBleRoutine(bool skipDelay);
    engine::Routine CollectScanResults();
    engine::Routine ConnectOneRoutine(std::string name);
    engine::Routine ConnectSeveralRoutine(std::vector<std::string> names);
    engine::Routine AutoConnectLast();
    engine::Routine MultipleButtonRoutine(std::string name);
    engine::Routine NoDevicesRoutine();
    engine::Routine FirmwareCheckRoutine(std::string version);
    engine::Routine UpdateRoutine();
    engine::Routine FirmwareErrorReconnect(std::string name);
    engine::Routine UpdateCompleteRoutine();
    engine::Routine WifiLater();
    engine::Routine FirmwareErrorRoutine();
    void CheckUpdatedVersion(bool ok);
    bool ScreenActive() const;
    void StopUiAnimations();

    engine::ListenerId connectedListener_ = 0;
    engine::Ref<engine::Component> connectedLink_;
};

class MyScreen_Intro final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Intro")
public:
    using MyScreen::Init;
    void Init() override;
};

class PopUpLastQim final : public engine::Component {
    VIREL_COMPONENT("Virel.PopUpLastQim")
public:
    void Init();
    engine::Ref<ui::Label> messageTF;
    std::string message = "Multiple QimS were found. Auto connecting to last known device: ";
};

class PopUpQimButton final : public engine::Component {
    VIREL_COMPONENT("Virel.PopUpQimButton")
    VIREL_CLONEABLE(PopUpQimButton)
public:
    void Init(std::string_view name);
    void Connect();
    engine::Ref<ui::Label> text;
    std::string deviceName;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    engine::ListenerId click_ = 0;
};

class PopUpMultipleQims final : public engine::Component {
    VIREL_COMPONENT("Virel.PopUpMultipleQims")
public:
    void Init(const std::vector<std::string>& names);
    void CleanUp();
    engine::Ref<engine::GameObject> buttonTemplate, buttonHolder;
};

// A device row of an older device list.
class DeviceButton final : public engine::Component {
    VIREL_COMPONENT("Virel.DeviceButton")
public:
    void Init(std::string_view name);
    void Connect();
    engine::Ref<ui::Label> text;
    std::string deviceName;
};

// The first-run carousel, shown once.
class IntroFlow final : public engine::Component {
    VIREL_COMPONENT("Virel.IntroFlow")
public:
    static constexpr std::string_view SeenKey = "HasSeenIntro";
    void ShowPage(int index);
    void NextPage();
    void PreviousPage();

    std::vector<engine::Ref<engine::GameObject>> pages;
    engine::Ref<ui::Button> nextButton, prevButton;
    int currentPageIndex = 0;

protected:
    void Start() override;

private:
    void EndIntro();
};

}  // namespace virel::admin
