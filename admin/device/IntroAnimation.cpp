/*
 * Leads the start-up screen from the logo through the BLE check and the scan to a connect attempt
 * or the offline screen, and handles the pop-ups and the first-run carousel. The steps are
 * coroutines that start one another: Init, ScanForBle, ScanForDevices, then CollectScanResults,
 * which branches on how many named devices were found. The connect calls do not change the screen
 * themselves; the link's connected event does, through HandleConnected. Logo, link and screen
 * stack are fetched and null-checked at each use, as they may be absent or change during a wait.
 * Several entry points do nothing while the screen is inactive.
 */
#include "admin/device/IntroAnimation.h"

#include <algorithm>

#include "admin/device/DeviceScreens.h"
#include "admin/device/LoadingLogo.h"
#include "admin/shell/AppManager.h"
#include "admin/widgets/Fades.h"
#include "link/connection/ConnectionManager.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/tween/Tween.h"
#include "session/legacy/LocalStorage.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::GameObject;
using Kyt::ConnectionManager;
using State = Kyt::API::DeviceState;
using Style = Kyt::API::BLEConnectionStyle;

LoadingLogo* Logo() { return LoadingLogo::instance(); }

void Text(std::string_view text) {
    if (LoadingLogo* logo = Logo()) logo->UpdateText(text);
}

void Load(std::string_view name) {
    if (auto* stack = minigames::ScreenManager::instance()) stack->LoadScreen(name, "");
}

bool LinkConnected() {
    ConnectionManager* link = ConnectionManager::instance();
    return link && link->isConnected;
}

void Hide(const engine::Ref<GameObject>& go) {
    if (go) go->SetActive(false);
}

}  // namespace

IntroAnimation* IntroAnimation::instance() { return engine::SingleInstance<IntroAnimation>::Instance(); }
void IntroAnimation::Awake() {
    engine::SingleInstance<IntroAnimation>::Claim(this);
    // Added in Awake, not in OnEnable like the link listener, so the version check after an update
    // does not depend on this screen being shown again.
    session::DeviceStatus::OnInitComplete.Add(*this, [this](bool ok) { CheckUpdatedVersion(ok); });
}
void IntroAnimation::OnDestroy() { engine::SingleInstance<IntroAnimation>::Release(this); }

void IntroAnimation::OnEnable() {
    // The link's connected event drives HandleConnected while the intro shows.
    if (ConnectionManager* link = ConnectionManager::instance()) {
        // Remembers which link received the listener, so OnDisable removes it from that same
        // object even if the current instance is another one by then.
        connectedLink_ = link;
        connectedListener_ = link->OnBLEConnected.Add(*this, [this] { HandleConnected(); });
    }
}

void IntroAnimation::OnDisable() {
    // The reference is held by base type, hence the cast, which gives null for an empty reference.
    // An id of 0 means that nothing was added.
    if (auto* link = dynamic_cast<ConnectionManager*>(connectedLink_.Get()); link && connectedListener_)
        link->OnBLEConnected.Remove(connectedListener_);
    connectedListener_ = 0;
    connectedLink_.Reset();
}

bool IntroAnimation::ScreenActive() const { return gameObject().activeInHierarchy(); }

void IntroAnimation::StopUiAnimations() {
    // Stops where they are: the overlay's and this screen's tweens.
    const auto stop = [](GameObject& go) {
        // A tween may be tied to the object or to one of its components, so both are killed.
        ui::Tweens::Kill(go);
        for (engine::Component* c : go.GetComponents<engine::Component>()) ui::Tweens::Kill(*c);
        return true;
    };
    if (LoadingLogo* logo = Logo()) logo->gameObject().VisitSubtree(true, stop);
    gameObject().VisitSubtree(true, stop);
}

void IntroAnimation::Init() {
    if (ScreenActive()) StartCoroutine(IntroRoutine());
}

engine::Routine IntroAnimation::IntroRoutine() {
    engine::Debug::Log("ResetWifiInfo()");
    // Both pop-ups go back to their initial state first, as an earlier pass through the intro may
    // have left them open.
    if (GameObject* wifi = popUpWifiInfo.Get()) ResetPopUp(*wifi);
    if (GameObject* ble = popUpTurnOnBle.Get()) ResetPopUp(*ble);
    if (LoadingLogo* logo = Logo()) {
        logo->ResetText();
        SetAlpha(logo->gameObject(), 1);
        logo->ShowLogo();
    }
    co_await engine::WaitForSeconds{1};
    if (LoadingLogo* logo = Logo()) logo->ShowText();
    // Asked after the wait, because the link may have come up in that second. HandleConnected then
    // moves on, and a scan would only get in its way.
    if (!LinkConnected()) ScanForBle(false);
}

void IntroAnimation::ScanForBle(bool skipDelay) {
    if (ScreenActive()) StartCoroutine(ScanForBleRoutine(skipDelay));
}

engine::Routine IntroAnimation::ScanForBleRoutine(bool skipDelay) {
    if (!skipDelay) co_await engine::WaitForSeconds{0.5};
    Text("Checking for BLE...");
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    co_await engine::WaitForSeconds{1};
    ConnectionManager* link = ConnectionManager::instance();
    if (link) link->Init(State::BLE_STATE, Style::SCAN);
    // Set when the user confirms a firmware error. The device is then looked for at once, without
    // the BLE check and its pop-up.
    if (hasFirmwareError) {
        ScanForDevices();
        co_return;
    }
    co_await engine::WaitForSeconds{0.5};
    // Fetched again because the instance may have changed during the wait.
    link = ConnectionManager::instance();
    if (!link || !link->CheckForBle()) {
        Text("BLE is off:(");
        if (GameObject* ble = popUpTurnOnBle.Get()) PopIn(*ble);
        if (LoadingLogo* logo = Logo()) logo->KillLoading();
        co_return;
    }
    Text("BLE is On:)");
    if (LoadingLogo* logo = Logo()) logo->TurnOffTri();
    co_await engine::WaitForSeconds{0.5};
    link = ConnectionManager::instance();
    // The style is read back from the link, not assumed to be the SCAN asked for above. With the
    // OS style the intro starts no device search and picks nothing; the connected event has to
    // move it on.
    if (link && link->bleStyle == Style::OS) {
        Text("Using OS BLE Connection");
        co_await engine::WaitForSeconds{0.5};
        co_return;
    }
    ScanForDevices();
}

void IntroAnimation::HandleOkTurnOnBle() {
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    GameObject* ble = popUpTurnOnBle.Get();
    if (!ble) {
        // Without a pop-up there is no closing animation to wait for, so the check restarts
        // directly.
        ScanForBle(true);
        return;
    }
    // The callback runs after the half-second pop-out, when this component may be gone. It
    // therefore holds a reference it can test instead of a bare this.
    engine::Ref<IntroAnimation> self(this);
    PopOut(*ble, 0.5f, [self] {
        if (self) self->ScanForBle(true);
    });
}

void IntroAnimation::ScanForDevices() {
    Text("Scanning Qim device...");
    if (LoadingLogo* logo = Logo()) logo->StartScan();
    StartScan(true);
    if (ScreenActive()) StartCoroutine(CollectScanResults());
}

void IntroAnimation::StartScan(bool isIntro) {
    engine::Debug::Log("StartScan");
    // The intro's call only logs: ScanForBleRoutine has already initialised the link in scan
    // style, and a second start would also clear the device buttons.
    if (isIntro) {
        engine::Debug::Log("Intro scan!");
        return;
    }
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return;
    link->ONBLEStartScan.Raise();
    link->CleanQimButtons();
    link->Init(State::BLE_STATE, Style::SCAN);
}

engine::Routine IntroAnimation::CollectScanResults() {
    // The link reports devices one by one and never an empty scan: decide after the window.
    co_await engine::WaitForSeconds{scanWindowSeconds};
    // A device connected during the window, so HandleConnected has the screen and no choice is
    // needed.
    if (LinkConnected()) co_return;
    std::vector<std::string> names;
    if (ConnectionManager* link = ConnectionManager::instance())
        for (const auto& device : link->GetDiscoveredDevices())
            if (device && !device->deviceName.empty()) names.push_back(device->deviceName);
    // Unnamed devices were left out above, and equal names are kept. Three discovered devices of
    // which one has no name give two names and so the several-devices path; one named and one
    // unnamed give a direct connect.
    if (names.size() == 1)
        ConnectToBle(names.front());
    else if (names.size() > 1)
        ConnectToBle(names);
    else
        NoDevicesFound();
}

bool IntroAnimation::ConnectByName(std::string_view name) {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return false;
    // Both sides are trimmed, so a wanted " Qim 7" finds a device reported as "Qim 7 ". The link
    // gets the trimmed name first and then the native reference of the first match; later devices
    // of the same name are not tried. On false the link has still been given the name.
    const std::string wanted = engine::text::Trim(name);
    link->Connect(wanted);
    for (const auto& device : link->GetDiscoveredDevices()) {
        if (!device || engine::text::Trim(device->deviceName) != wanted) continue;
        link->ConnectToDevice(device->nativeDeviceRef);
        return true;
    }
    engine::Debug::LogWarning("[IntroAnimation] No discovered device is named " + engine::LogSafe(wanted) + ".");
    return false;
}

void IntroAnimation::ConnectToBle(const std::string& name) {
    if (ScreenActive()) StartCoroutine(ConnectOneRoutine(name));
}

// Takes the name by value: the routine outlives the call, and the caller's string may be gone
// after the first wait.
engine::Routine IntroAnimation::ConnectOneRoutine(std::string name) {
    if (LoadingLogo* logo = Logo()) logo->EndScan();
    if (name == session::LocalStorage::GetLastQim()) {
        Text("Last Connected Qim Device found...");
        if (LoadingLogo* logo = Logo()) logo->ClearExtraText();
    } else {
        Text("NEW Qim Device found...");
    }
    co_await engine::WaitForSeconds{1};
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    Text("Try connecting to: " + name);
    co_await engine::WaitForSeconds{1};
    ConnectByName(name);
}

void IntroAnimation::ConnectToBle(const std::vector<std::string>& names) {
    if (ScreenActive()) StartCoroutine(ConnectSeveralRoutine(names));
}

engine::Routine IntroAnimation::ConnectSeveralRoutine(std::vector<std::string> names) {
    Text("Multiple devices found...");
    // Kept in the member because the choice pop-up can open later, from CancelLastConnect, when
    // this routine's own list is gone.
    multipleQims = names;
    co_await engine::WaitForSeconds{1.5};
    const std::string last = session::LocalStorage::GetLastQim();
    const auto found = std::find(names.begin(), names.end(), last);
    // An empty last name means that no device is remembered, and it must not match an empty entry
    // in the list.
    if (found == names.end() || last.empty()) {
        ShowMultipleQimPopUp();
        co_return;
    }
    engine::Debug::Log(*found + "=" + last);
    // Cleared before the countdown starts, or a cancel from an earlier scan would also stop this
    // one.
    doNotConnectToLast = false;
    if (LoadingLogo* logo = Logo()) logo->KillLoading();
    if (GameObject* popUp = popUpLastQim.Get()) {
        popUp->SetActive(true);
        if (auto* lastQim = popUp->GetComponent<PopUpLastQim>()) lastQim->Init();
    }
    StartCoroutine(AutoConnectLast());
}

engine::Routine IntroAnimation::AutoConnectLast() {
    co_await engine::WaitForSeconds{3};
    // CancelLastConnect does not stop this routine, it only raises the flag. A cancel after two
    // seconds opens the device choice at once, and the countdown ends here one second later
    // without connecting.
    if (doNotConnectToLast) co_return;
    Hide(popUpLastQim);
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    ConnectToBle(session::LocalStorage::GetLastQim());
}

void IntroAnimation::ShowMultipleQimPopUp() {
    if (LoadingLogo* logo = Logo()) logo->KillLoading();
    if (GameObject* popUp = popUpMultipleQims.Get()) {
        popUp->SetActive(true);
        if (auto* list = popUp->GetComponent<PopUpMultipleQims>()) list->Init(multipleQims);
    }
    Text("Pick your device.");
}

void IntroAnimation::CancelLastConnect() {
    doNotConnectToLast = true;
    Hide(popUpLastQim);
    ShowMultipleQimPopUp();
}

void IntroAnimation::HandleMultipleQimButton(const std::string& name) {
    // Runs whether or not the screen shows; the routine needs an active owner.
    if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
    StartCoroutine(MultipleButtonRoutine(name));
}

engine::Routine IntroAnimation::MultipleButtonRoutine(std::string name) {
    if (LoadingLogo* logo = Logo()) logo->PlayFlashTriWhiteLoop();
    Hide(popUpMultipleQims);
    co_await engine::WaitForSeconds{0.5};
    Text("Try connecting to: " + name);
    co_await engine::WaitForSeconds{1.5};
    ConnectByName(name);
}

void IntroAnimation::NoDevicesFound() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    // While an update is under way the device may be restarting, so an empty scan leads to the
    // update's own rescan and not to the offline screen.
    if (status && status->isFirmwareUpdating) {
        engine::Debug::Log("Firmware Updating Device NOT Found...");
        ScanForBleFirmwareError();
        return;
    }
    if (ScreenActive()) StartCoroutine(NoDevicesRoutine());
}

engine::Routine IntroAnimation::NoDevicesRoutine() {
    Text("Unable to find device.");
    co_await engine::WaitForSeconds{1};
    Text("Start working offline...");
    co_await engine::WaitForSeconds{1};
    LoadingLogo* logo = Logo();
    if (logo) logo->TurnOffTri();
    // Running tweens are stopped before the overlay is reset, so that none of them goes on
    // changing it afterwards.
    StopUiAnimations();
    if (logo) {
        logo->ResetText();
        logo->KillLoading();
    }
    Load(LoadingLogo::DemoScreen);
    if (AppManager* app = AppManager::Instance()) app->ShowNoConnection(true);
}

void IntroAnimation::HandleConnected() {
    if (!ScreenActive()) return;
    if (LoadingLogo* logo = Logo()) {
        logo->TurnOffTri();
        logo->KillLoading();
    }
    Load(LoadingLogo::DemoScreen);
}

void IntroAnimation::SkipIntro() {
    StopUiAnimations();
    if (LoadingLogo* logo = Logo()) {
        logo->ResetText();
        logo->KillLoading();
    }
    Hide(popUpLastQim);
    Hide(popUpMultipleQims);
    Load(LinkConnected() ? "Screen_Main_Menu" : "Screen_Connect");
}

void IntroAnimation::ShowBigSurBug() {
    engine::Debug::Log("ShowBigSurBug()");
    // Comes first because this can be called while the intro is hidden, and the pop-up would not
    // show under an inactive parent.
    gameObject().SetActive(true);
    if (LoadingLogo* logo = Logo()) logo->KillLoading();
    if (GameObject* popUp = popUpBigSurError.Get()) popUp->SetActive(true);
}

void IntroAnimation::CancelBigSur() {
    if (LoadingLogo* logo = Logo()) logo->KillLoading();
    Hide(popUpBigSurError);
    if (auto* screen = MyScreen_Device_Status::instance()) screen->FadeAwayRefresh();
    gameObject().SetActive(false);
}

void IntroAnimation::LoadDeviceSettings() {
    Load("Screen_Device_Status");
    GameObject* popUp = popUpBigSurError.Get();
    if (!popUp) return;
    // The screen is switched off only when the one-second pop-out ends, since hiding it earlier
    // would cut the animation short. The reference is tested because the object may be destroyed
    // by then.
    engine::Ref<GameObject> screen(&gameObject());
    PopOut(*popUp, 1, [screen] {
        if (screen) screen->SetActive(false);
    });
}

void IntroAnimation::ShowNoCartidgePopUP() {
    gameObject().SetActive(true);
    LoadingLogo* logo = Logo();
    if (logo) logo->KillLoading();
    if (GameObject* popUp = popUpNoCartridge.Get()) popUp->SetActive(true);
    if (ui::Button* skip = skipButton.Get()) skip->gameObject().SetActive(false);
    if (GameObject* bg = popBG.Get()) bg->SetActive(true);
    if (logo) logo->ShowBG();
}

void IntroAnimation::RefreshCartridge() {
    Hide(popUpNoCartridge);
    Hide(popBG);
    if (LoadingLogo* logo = Logo()) logo->HideBg();
    // The status screen needs a connected device; without one the user is sent to the connect
    // screen.
    Load(LinkConnected() ? "Screen_Device_Status" : "Screen_Connect");
    gameObject().SetActive(false);
}

// The updating state is held twice: ScanForBleFirmwareError reads the member, NoDevicesFound the
// flag in DeviceStatus. Both are lowered together here, so that a later empty scan is not taken
// for part of an update.
void IntroAnimation::ResetFirmwareVariables() {
    isFirmwareUpdating = false;
    hasFirmwareError = false;
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->isFirmwareUpdating = false;
}

// --- Intro screen and pop-up rows ---

void MyScreen_Intro::Init() {
    if (auto* intro = gameObject().GetComponent<IntroAnimation>()) intro->Init();
}

void PopUpLastQim::Init() {
    if (ui::Label* label = messageTF.Get()) label->text = message + session::LocalStorage::GetLastQim();
}

void PopUpQimButton::Init(std::string_view name) {
    deviceName = engine::text::Trim(name);
    if (ui::Label* label = text.Get()) label->text = deviceName;
}

void PopUpQimButton::Connect() {
    if (GameObject* screen = GameObject::Find(IntroAnimation::IntroScreen))
        if (auto* intro = screen->GetComponent<IntroAnimation>()) intro->HandleMultipleQimButton(deviceName);
}

void PopUpQimButton::OnEnable() {
    // The id is kept so that OnDisable takes off this listener alone and a row shown again does
    // not connect twice per press.
    if (auto* button = gameObject().GetComponentInChildren<ui::Button>(true))
        click_ = button->onClick.Add(*this, [this] { Connect(); });
}

void PopUpQimButton::OnDisable() {
    if (auto* button = gameObject().GetComponentInChildren<ui::Button>(true); button && click_)
        button->onClick.Remove(click_);
    click_ = 0;
}

void PopUpQimButton::OnCloned(const engine::CloneMap& map) {
    Component::OnCloned(map);
    map.Remap(text);
    // The id belongs to the listener on the source row's button. Kept in the copy, it could make
    // OnDisable remove a listener that the copy never added.
    click_ = 0;
}

void PopUpMultipleQims::Init(const std::vector<std::string>& names) {
    // Clears the old rows first, so opening the pop-up again does not list devices twice.
    CleanUp();
    GameObject* holder = buttonHolder.Get();
    GameObject* original = buttonTemplate.Get();
    if (!holder || !original) return;
    for (const std::string& name : names) {
        GameObject* row = engine::Instantiate(original, &holder->transform());
        // Activation may hook up the click before Init sets the name. That order works because
        // Connect reads deviceName at the press.
        row->SetActive(true);
        if (auto* button = row->GetComponent<PopUpQimButton>()) button->Init(name);
    }
}

void PopUpMultipleQims::CleanUp() {
    GameObject* holder = buttonHolder.Get();
    if (!holder) return;
    // At once, so a refill in the same frame is not counted with the old rows.
    auto& t = holder->transform();
    // Detaching lowers the child count at once, so the loop runs from the end: three rows go as 2,
    // 1, 0. Counting upwards would skip the row that moves into the freed place.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        GameObject& row = t.GetChild(i)->gameObject();
        row.transform().SetParent(nullptr);
        engine::Destroy(&row);
    }
}

void DeviceButton::Init(std::string_view name) {
    deviceName = engine::text::Trim(name);
    if (ui::Label* label = text.Get()) label->text = deviceName;
    gameObject().SetName(deviceName);
}

void DeviceButton::Connect() {
    // A device picked by hand starts afresh, without the flags of an earlier update or firmware
    // error.
    if (IntroAnimation* intro = IntroAnimation::instance()) intro->ResetFirmwareVariables();
    IntroAnimation::ConnectByName(deviceName);
}

// --- First-run carousel ---

void IntroFlow::Start() {
    // The default 0 stands for a first run; EndIntro stores the 1.
    if (storage::Prefs::GetInt(SeenKey, 0) == 1) {
        gameObject().SetActive(false);
        return;
    }
    if (ui::Button* next = nextButton.Get()) {
        // Drops listeners already on the button, so one press turns one page.
        next->onClick.RemoveAll();
        next->onClick.Add(*this, [this] { NextPage(); });
    }
    if (ui::Button* prev = prevButton.Get()) {
        prev->onClick.RemoveAll();
        prev->onClick.Add(*this, [this] { PreviousPage(); });
    }
    ShowPage(0);
}

void IntroFlow::ShowPage(int index) {
    // An index out of range changes nothing: the current page stays visible and currentPageIndex
    // keeps its value.
    if (pages.empty() || index < 0 || index >= static_cast<int>(pages.size())) return;
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (GameObject* page = pages[static_cast<size_t>(i)].Get()) page->SetActive(i == index);
    currentPageIndex = index;
    if (ui::Button* prev = prevButton.Get()) prev->gameObject().SetActive(index > 0);
}

void IntroFlow::NextPage() {
    // With three pages, index 1 gives 2 < 3 and shows the last page; index 2 gives 3 < 3, which is
    // false, and ends the carousel. An empty list ends it on the first press.
    if (currentPageIndex + 1 < static_cast<int>(pages.size()))
        ShowPage(currentPageIndex + 1);
    else
        EndIntro();
}

void IntroFlow::PreviousPage() {
    if (currentPageIndex > 0) ShowPage(currentPageIndex - 1);
}

void IntroFlow::EndIntro() {
    gameObject().SetActive(false);
    // Written only at the end, so a user who quits halfway sees the carousel again at the next
    // start.
    storage::Prefs::SetInt(SeenKey, 1);
    storage::Prefs::Save();
}

}  // namespace virel::admin
