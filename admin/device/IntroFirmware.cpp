// The older firmware update's steps on the intro screen.
#include "admin/device/DeviceScreens.h"
#include "admin/device/FirmwareVersion.h"
#include "admin/device/IntroAnimation.h"
#include "admin/device/LoadingLogo.h"
#include "admin/device/UpdateErrorMessages.h"
#include "admin/shell/Binding.h"
#include "admin/widgets/Fades.h"
#include "link/connection/ConnectionManager.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::GameObject;
using Kyt::ConnectionManager;

LoadingLogo* Logo() { return LoadingLogo::instance(); }
void Text(std::string_view text) {
    if (LoadingLogo* logo = Logo()) logo->UpdateText(text);
}
void Load(std::string_view name) {
    if (auto* stack = minigames::ScreenManager::instance()) stack->LoadScreen(name, "");
}
void Hide(const engine::Ref<GameObject>& go) {
    if (go) go->SetActive(false);
}
// Sets the flag shared through DeviceStatus. The isFirmwareUpdating member is separate, so callers
// here set it themselves.
void UpdateFlags(bool on) {
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->isFirmwareUpdating = on;
}
}  // namespace

void IntroAnimation::HandleFirmwareCheck(const std::string& version) {
    if (gameObject().activeInHierarchy()) StartCoroutine(FirmwareCheckRoutine(version));
}

engine::Routine IntroAnimation::FirmwareCheckRoutine(std::string version) {
    co_await engine::WaitForSeconds{1.5};
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (status && FirmwareVersion::SameVersion(version, status->firmwareVersion)) {
        Text("Firmware is up to date!");
        if (LoadingLogo* logo = Logo()) logo->TurnOffTri();
        co_await engine::WaitForSeconds{1};
        Text("Loading Device Settings...");
        co_await engine::WaitForSeconds{1};
        if (LoadingLogo* logo = Logo()) logo->ResetText();
        Load("Screen_Device_Status");
        co_return;
    }
    // Stored for CheckUpdatedVersion, which compares it with what the device reports once it is
    // back after the update.
    expectedFirmwareVersion = version;
    Text("There is a newer version: " + version);
    co_await engine::WaitForSeconds{1};
    ShowWifiPopUP();
}

void IntroAnimation::ShowWifiPopUP() {
    engine::Debug::Log("ShowWifiPopUP()");
    if (LoadingLogo* logo = Logo()) logo->KillLoading();
    GameObject* popUp = popUpWifiInfo.Get();
    if (!popUp) return;
    popUp->SetActive(true);
    if (auto* wifi = popUp->GetComponent<WifiInfoPopUp>()) wifi->Init();
    PopIn(*popUp);
}

void IntroAnimation::UpdateFirmwareSequence() {
    if (gameObject().activeInHierarchy()) StartCoroutine(UpdateRoutine());
}

engine::Routine IntroAnimation::UpdateRoutine() {
    engine::Debug::Log("UpdateFirmwareSequence()");
    co_await engine::WaitForSeconds{1.5};
    // Both flags go up before the start command is sent, because the device drops the connection
    // during the update and an empty scan must then be recognised as part of it.
    UpdateFlags(true);
    isFirmwareUpdating = true;
    if (LoadingLogo* logo = Logo()) {
        logo->TurnOffTri();
        logo->UpdateText("Updating firmware...");
        logo->ShowLogo();
        logo->EndScan();
        // Set before the circle starts, so that it cannot finish without a handler.
        logo->onFirmwareCircleFinish = [this] { HandleFirmwareCircleFinish(); };
        logo->StartFirmwareCircle();
    }
    if (ConnectionManager* link = ConnectionManager::instance()) {
        // The payload is this one byte. The span only views the local variable, so its bytes must
        // not be read after this block ends.
        const std::uint8_t start = 1;
        link->SendData(21, -1, std::span<const std::uint8_t>(&start, 1), false);
    }
}

void IntroAnimation::HandleFirmwareDisconnect() {
    if (LoadingLogo* logo = Logo()) logo->UpdateExtraText("Device just disconnected, that's expected:)");
    if (GameObject* arrow = disconnectArrow.Get()) arrow->SetActive(true);
}

void IntroAnimation::ScanForBleFirmwareError() {
    // Reads the member, not the shared flag: once the circle has finished or the flags were reset,
    // no rescan starts here.
    if (!isFirmwareUpdating) return;
    if (ConnectionManager* link = ConnectionManager::instance())
        link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    // With false this really restarts the scan, unlike the intro's call. CollectScanResults is not
    // started, so nothing in this method decides on the devices found.
    StartScan(false);
}

void IntroAnimation::ConnectToBleFirmwareError(const std::string& name) {
    // The circle stops even when the screen is inactive and no reconnect follows.
    if (LoadingLogo* logo = Logo()) logo->StopFirmWareCircleHard();
    if (ScreenActive()) StartCoroutine(FirmwareErrorReconnect(name));
}

engine::Routine IntroAnimation::FirmwareErrorReconnect(std::string name) {
    Text("Uh oh, looks like there was an error!");
    if (LoadingLogo* logo = Logo()) logo->ClearExtraText();
    co_await engine::WaitForSeconds{2};
    Text("Let's reconnect to the device to find out the problem.");
    co_await engine::WaitForSeconds{2};
    // Joins the normal path for a single device, including its check that the screen is active.
    ConnectToBle(name);
}

void IntroAnimation::HandleFirmwareCircleFinish() {
    Hide(disconnectArrow);
    LoadingLogo* logo = Logo();
    if (logo) logo->ClearExtraText();
    // Only the member is lowered here. The shared flag stays up until the user confirms the pop-up
    // and UpdateCompleteRoutine runs, or until an error code or a reset clears it.
    isFirmwareUpdating = false;
    if (logo) logo->KillLoading();
    GameObject* popUp = popUpFirmware.Get();
    if (!popUp) return;
    // The end of the circle proves nothing: the version is checked after the reconnect.
    if (auto* label = FindNamedComponent<ui::Label>(*popUp, "Main_Text")) label->text = std::string(UpdateSentText);
    PopIn(*popUp);
}

void IntroAnimation::HandleOKUpdateFirmwareCompete() {
    if (GameObject* popUp = popUpFirmware.Get()) PopOut(*popUp);
    if (ScreenActive()) StartCoroutine(UpdateCompleteRoutine());
}

engine::Routine IntroAnimation::UpdateCompleteRoutine() {
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    Text("Firmware Update Success!");
    co_await engine::WaitForSeconds{1};
    Text("Reconnecting to Qim.");
    co_await engine::WaitForSeconds{1};
    // Lowered before the scan, so that finding no device now leads to the offline screen and not
    // to the update's rescan.
    UpdateFlags(false);
    isFirmwareUpdating = false;
    ScanForBle(false);
}

void IntroAnimation::CheckUpdatedVersion(bool ok) {
    // Runs after each device status initialisation, but goes on only when an offered version is
    // waiting. A failed initialisation, or one during the update, keeps that version for the next
    // time.
    if (expectedFirmwareVersion.empty() || isFirmwareUpdating || !ok) return;
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status) return;
    if (FirmwareVersion::SameVersion(status->firmwareVersion, expectedFirmwareVersion))
        engine::Debug::Log("Firmware update confirmed: " + engine::LogSafe(status->firmwareVersion));
    else
        engine::Debug::LogWarning("[IntroAnimation] The device reports firmware " + engine::LogSafe(status->firmwareVersion) +
                                  " after the update to " + engine::LogSafe(expectedFirmwareVersion) + ".");
    // Cleared after one comparison, whatever its result, so later reconnects are not measured
    // against an old update.
    expectedFirmwareVersion.clear();
}

void IntroAnimation::HandleBleFirmwareError(int code) {
    // Also clears hasFirmwareError, so the next ScanForBle makes the full BLE check again.
    ResetFirmwareVariables();
    GameObject* popUp = popUpFirmwareError.Get();
    ui::Label* mainText = popUp ? FindNamedComponent<ui::Label>(*popUp, "Main_Text") : nullptr;
    ui::Button* button = popUp ? FindNamedComponent<ui::Button>(*popUp, "Default_Button") : nullptr;
    // Takes off the action of the previous error. After a code 1 and then a code 2, a press would
    // otherwise open the Wi-Fi pop-up and start the update as well.
    if (button && firmwareErrorAction) button->onClick.Remove(firmwareErrorAction);
    firmwareErrorAction = 0;
    // Used only within this call, so it may capture locals by reference. The listener inside runs
    // later and therefore copies the method pointer.
    const auto attach = [&](std::string_view text, void (IntroAnimation::*action)()) {
        if (mainText) mainText->text = std::string(text);
        if (button) firmwareErrorAction = button->onClick.Add(*this, [this, action] { (this->*action)(); });
    };
    // Code 1 asks for the Wi-Fi details again, 2 and 4 repeat the update, and 3 returns to the
    // device status if the link is up.
    switch (code) {
        case 1: attach(UpdateErrorMessages::WIFI_ERROR, &IntroAnimation::FirmwareError1); break;
        case 2: attach(UpdateErrorMessages::JSON_ERROR, &IntroAnimation::FirmwareError2); break;
        case 3: attach(UpdateErrorMessages::AlREADY_UPDATED_ERROR, &IntroAnimation::FirmwareError3); break;
        case 4: attach(UpdateErrorMessages::OTA_ERROR, &IntroAnimation::FirmwareError2); break;
        default: break;
    }
    if (ConnectionManager* link = ConnectionManager::instance()) link->CancelFirmwareErrorTimeout();
    Hide(popUpFirmware);
    Hide(disconnectArrow);
    LoadingLogo* logo = Logo();
    if (logo) logo->ClearExtraText();
    UpdateFlags(false);
    isFirmwareUpdating = false;
    if (logo) logo->KillLoading();
    // Not shown as an error: this code takes the same way as the OK on the update pop-up and
    // returns before the error pop-up opens.
    if (code == 99) {
        HandleOKUpdateFirmwareCompete();
        return;
    }
    if (popUp) PopIn(*popUp);
}

void IntroAnimation::HideFirmwareError() {
    if (GameObject* popUp = popUpFirmwareError.Get()) PopOut(*popUp);
}

void IntroAnimation::FirmwareError1() {
    HideFirmwareError();
    if (ScreenActive()) StartCoroutine(WifiLater());
}

engine::Routine IntroAnimation::WifiLater() {
    // Leaves a pause between the error pop-up's exit and the Wi-Fi pop-up's entrance.
    co_await engine::WaitForSecondsRealtime{1.5};
    ShowWifiPopUP();
}

void IntroAnimation::FirmwareError2() {
    HideFirmwareError();
    // Repeats the whole sequence, which raises both updating flags again after
    // HandleBleFirmwareError lowered them.
    UpdateFirmwareSequence();
}

void IntroAnimation::FirmwareError3() {
    HideFirmwareError();
    ConnectionManager* link = ConnectionManager::instance();
    // Without a connection the press just closes the pop-up.
    if (link && link->isConnected) Load("Screen_Device_Status");
}

void IntroAnimation::HandleOKFirmwareError() {
    HideFirmwareError();
    // Raised before the routine starts, because the ScanForBle at its end reads it to skip the BLE
    // check. It stays up until ResetFirmwareVariables.
    hasFirmwareError = true;
    if (ScreenActive()) StartCoroutine(FirmwareErrorRoutine());
}

engine::Routine IntroAnimation::FirmwareErrorRoutine() {
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    Text("Firmware Error!");
    co_await engine::WaitForSeconds{1};
    Text("Reconnecting to Qim.");
    co_await engine::WaitForSeconds{1};
    ScanForBle(false);
}

}  // namespace virel::admin
