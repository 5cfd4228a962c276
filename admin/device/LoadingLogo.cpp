/*
 * Drives a busy overlay from two event sources: the connection manager's scan, connect and failure
 * events, and the replies that arrive through the message queue. A found device becomes a tappable
 * row, a tap stops the scan and connects, and the connected event arms a one-time hand-over.
 * Replies then update the message line until the sixteenth scent name triggers that hand-over,
 * which fades the overlay and loads the demo screen. Fades finish later through callbacks, so
 * these hold weak references and put alpha back to 1 before hiding, because the next show may just
 * activate the object.
 */
#include "admin/device/LoadingLogo.h"

#include "admin/widgets/BgOrientation.h"
#include "admin/widgets/Fades.h"
#include "admin/widgets/SmallWidgets.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Time.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/tween/Tween.h"
#include "session/legacy/LocalStorage.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::GameObject;
using engine::SingleInstance;

// Turns a type name into display text by swapping underscores for blanks, so "A_B" reads "A B".
std::string SpacedTypeName(int type) {
    std::string name = Kyt::API::MessageTypeName(type);
    for (char& c : name)
        if (c == '_') c = ' ';
    return name;
}

}  // namespace

LoadingLogo* LoadingLogo::instance() { return SingleInstance<LoadingLogo>::Instance(); }

// The instance is claimed before the object goes inactive, so other code can find the overlay
// through instance() and show it later.
void LoadingLogo::Awake() {
    SingleInstance<LoadingLogo>::Claim(this);
    gameObject().SetActive(false);
}

void LoadingLogo::OnDestroy() { SingleInstance<LoadingLogo>::Release(this); }

// The reply event is static and can be joined without a connection manager. If no manager exists
// yet, Update keeps trying to subscribe to it.
void LoadingLogo::Start() {
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) Listen(*link);
    Kyt::MessageQueueManager::OnHandleResponse.Add(*this, [this](const Kyt::Frame& reply) { LoadingDeviceData(reply); });
}

// Setting listening_ first is what stops Update from subscribing again on the next frame, which
// would add a second row for one found device.
void LoadingLogo::Listen(Kyt::ConnectionManager& link) {
    listening_ = true;
    listenedLink_ = &link;
    link.OnBLEInitError.Add(*this, [this](const std::string& error) { UpdateText("error:" + error); });
    link.OnBLEConnected.Add(*this, [this] { OnBLECOnnected(); });
    link.ONBLEStartScan.Add(*this, [this] { StartScan(); });
    link.OnNewDeviceFound.Add(*this, [this](const Kyt::ConnectionManager::DevicePtr& d) { NewDeviceFound(d); });
    link.OnBLEConnectionAttemptFailed.Add(*this, [this](const std::string& reason) { OnConnectFailed(reason); });
}

void LoadingLogo::Update() {
    // The link may come up after the overlay first showed.
    if (!listening_)
        if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) Listen(*link);
    // From here on the method just advances the firmware circle. It is a timer, not a measure of
    // real progress: with totalTime at 60, 15 elapsed seconds fill it to 0.25.
    if (!isRunning) return;
    elapsedTime += static_cast<float>(engine::Time::Delta());
    float fraction = totalTime > 0 ? elapsedTime / totalTime : 1;
    // The circle ends once elapsed time has passed totalTime, not when it equals it. Clamping to 1
    // keeps it full while StopFirmmwareCircle fades it; the fade's callback empties it afterwards.
    if (fraction > 1) {
        StopFirmmwareCircle();
        fraction = 1;
    }
    if (ui::Image* circle = firmwareLoadingCircle.Get()) circle->fillAmount = fraction;
}

std::string LoadingLogo::MessageText() const { return messageTF ? messageTF->text : std::string(); }
std::string LoadingLogo::ExtraText() const { return extraMessageTF ? extraMessageTF->text : std::string(); }

void LoadingLogo::UpdateText(std::string_view text) {
    if (ui::Label* label = messageTF.Get()) label->text = std::string(text);
}

void LoadingLogo::UpdateExtraText(std::string_view text) {
    if (ui::Label* label = extraMessageTF.Get()) label->text = std::string(text);
}

// Prepares the label while hidden: full alpha and the welcome text. ShowText later activates it
// and fades it in.
void LoadingLogo::ResetText() {
    if (ui::Label* label = messageTF.Get()) {
        label->gameObject().SetActive(false);
        SetAlpha(label->gameObject(), 1);
        label->text = "WELCOME!";
    }
}

void LoadingLogo::ShowText() {
    if (ui::Label* label = messageTF.Get()) {
        label->gameObject().SetActive(true);
        FadeInFromZero(label->gameObject(), 1);
    }
}

void LoadingLogo::ShowLogo() {
    ChangeOrientation();
    gameObject().SetActive(true);
    FadeInFromZero(gameObject(), 1);
}

void LoadingLogo::ShowBG() {
    ChangeOrientation();
    if (GameObject* layer = bg.Get()) layer->SetActive(true);
}

void LoadingLogo::HideBg() {
    if (GameObject* layer = bg.Get()) layer->SetActive(false);
}

void LoadingLogo::ChangeOrientation() {
    if (GameObject* layer = bg.Get())
        if (auto* orientation = layer->GetComponent<BgOrientation>()) orientation->ChangeOrientation();
}

// Sets no alpha on the circle, so it relies on EndScan having restored it after the last fade.
void LoadingLogo::StartScan() {
    ChangeOrientation();
    gameObject().SetActive(true);
    if (ui::Image* circle = scanningCircle.Get()) {
        circle->gameObject().SetActive(true);
        if (auto* turn = circle->gameObject().GetComponent<ScanningRotate>()) turn->StartAnim();
    }
}

// Stops the rotation at once but leaves the circle visible for a half-second fade.
void LoadingLogo::EndScan() {
    ui::Image* circle = scanningCircle.Get();
    if (!circle) return;
    if (auto* turn = circle->gameObject().GetComponent<ScanningRotate>()) turn->StopAnim();
    // The circle can be destroyed while the fade runs, so the callback holds a Ref and tests it
    // instead of keeping a raw pointer.
    engine::Ref<GameObject> go(&circle->gameObject());
    FadeGroup(circle->gameObject(), 0, 0.5f, [go] {
        if (!go) return;
        SetAlpha(*go.Get(), 1);
        go->SetActive(false);
    });
}

void LoadingLogo::PlayFlashTriWhiteLoop() {
    ChangeOrientation();
    gameObject().SetActive(true);
    if (GameObject* tri = qimTriangle.Get()) {
        tri->SetActive(true);
        if (auto* animator = tri->GetComponent<engine::Animator>()) animator->Play(FlashWhiteLoop);
    }
}

// Unlike PlayFlashTriWhiteLoop, this leaves the overlay's own active state alone, so the flash
// shows only if the overlay is already up.
void LoadingLogo::PlayFlashTriGood() {
    if (GameObject* tri = qimTriangle.Get()) {
        tri->SetActive(true);
        if (auto* animator = tri->GetComponent<engine::Animator>()) animator->Play(Flash);
    }
}

// Fades the triangle over one second, then restores its alpha, since the two flash methods
// activate it without touching alpha.
void LoadingLogo::TurnOffTri() {
    GameObject* tri = qimTriangle.Get();
    if (!tri) return;
    engine::Ref<GameObject> go(tri);
    FadeGroup(*tri, 0, 1, [go] {
        if (!go) return;
        SetAlpha(*go.Get(), 1);
        go->SetActive(false);
    });
}

// Fades the whole overlay, then resets its parts in the callback so nothing disappears or changes
// text during the fade. Device rows and the selection lock are left as they are; ClearDeviceList
// handles those.
void LoadingLogo::KillLoading() {
    engine::Debug::Log("KillLoading()");
    engine::Ref<LoadingLogo> self(this);
    FadeGroup(gameObject(), 0, 0.5f, [self] {
        if (!self) return;
        if (ui::Image* circle = self->scanningCircle.Get()) circle->gameObject().SetActive(false);
        SetAlpha(self->gameObject(), 1);
        self->gameObject().SetActive(false);
        if (GameObject* tri = self->qimTriangle.Get()) tri->SetActive(false);
        self->UpdateExtraText("");
        self->UpdateText("");
    });
}

// Elapsed time restarts at zero, so calling this during a run begins the count again.
void LoadingLogo::StartFirmwareCircle() {
    if (ui::Image* circle = firmwareLoadingCircle.Get()) circle->gameObject().SetActive(true);
    elapsedTime = 0;
    isRunning = true;
}

// Clears isRunning first so Update cannot end the same run twice. The finish callback runs right
// away, even without a circle image, and does not wait for the one-second fade.
void LoadingLogo::StopFirmmwareCircle() {
    isRunning = false;
    if (ui::Image* circle = firmwareLoadingCircle.Get()) {
        engine::Ref<ui::Image> ref(circle);
        FadeGroup(circle->gameObject(), 0, 1, [ref] {
            if (!ref) return;
            SetAlpha(ref->gameObject(), 1);
            ref->fillAmount = 0;
            ref->gameObject().SetActive(false);
        });
    }
    if (onFirmwareCircleFinish) onFirmwareCircleFinish();
}

// Ends the run without a fade and without calling onFirmwareCircleFinish, for a caller that must
// not set off the follow-up step.
void LoadingLogo::StopFirmWareCircleHard() {
    isRunning = false;
    if (ui::Image* circle = firmwareLoadingCircle.Get()) {
        SetAlpha(circle->gameObject(), 1);
        circle->fillAmount = 0;
        circle->gameObject().SetActive(false);
    }
}

void LoadingLogo::NewDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device) {
    GameObject* holder = svDeviceListContent.Get();
    GameObject* original = deviceRowTemplate.Get();
    if (!device || !holder || !original) return;
    GameObject* row = engine::Instantiate(original, &holder->transform());
    row->SetActive(true);
    if (auto* label = row->GetComponentInChildren<ui::Label>(true)) label->text = device->deviceName;
    if (auto* outline = row->GetComponent<ui::RoundedImage>()) outline->outlineWidth = 5;
    if (auto* button = row->GetComponentInChildren<ui::Button>(true)) {
        // The click handler shares ownership of the device, so it stays valid for as long as the
        // handler exists, but watches the row through a Ref because ClearDeviceList may destroy
        // it.
        engine::Ref<GameObject> rowRef(row);
        button->onClick.Add(*this, [this, device, rowRef] {
            if (rowRef) DeviceSelect(device, *rowRef.Get());
        });
    }
}

// The flag locks the list to one attempt at a time, so taps on other rows are ignored. In this
// class a failed attempt or ClearDeviceList releases it; a successful connection does not.
void LoadingLogo::DeviceSelect(const std::shared_ptr<Kyt::CrossPlatformDevice>& device, GameObject& row) {
    if (bDeviceSelectedAndConnecting) return;
    bDeviceSelectedAndConnecting = true;
    // Kept so that OnConnectFailed can find the row and undo its green outline.
    selectedRow_ = &row;
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) {
        link->StopScan();
        link->ConnectToDevice(device->nativeDeviceRef);
    }
    if (auto* outline = row.GetComponentInChildren<ui::RoundedImage>(true)) outline->outlineColor = {0, 1, 0, 1};
}

void LoadingLogo::OnConnectFailed(const std::string& reason) {
    // Without this the list would stay locked after one failed attempt.
    if (!bDeviceSelectedAndConnecting) return;
    // The row's usual outline colour is read from the template, which DeviceSelect never
    // recolours. A row or template that has gone is skipped, yet the lock is still released and
    // the reason shown.
    bDeviceSelectedAndConnecting = false;
    if (GameObject* row = selectedRow_.Get())
        if (auto* outline = row->GetComponentInChildren<ui::RoundedImage>(true))
            if (GameObject* original = deviceRowTemplate.Get())
                if (auto* look = original->GetComponentInChildren<ui::RoundedImage>(true))
                    outline->outlineColor = look->outlineColor;
    selectedRow_.Reset();
    UpdateText("Connection failed: " + reason);
}

// Releases the lock and the selection before looking for the holder, so both are reset even when
// there is no list to empty.
void LoadingLogo::ClearDeviceList() {
    bDeviceSelectedAndConnecting = false;
    selectedRow_.Reset();
    GameObject* holder = svDeviceListContent.Get();
    if (!holder) return;
    auto& rows = holder->transform();
    // Walking from the last child down keeps the remaining indexes valid whether a destroyed row
    // leaves the parent at once or later.
    for (int i = rows.childCount() - 1; i >= 0; --i) engine::Destroy(&rows.GetChild(i)->gameObject());
}

// Starts the count afresh, so scent names counted before this connection cannot complete the new
// set, and arms one hand-over.
void LoadingLogo::OnBLECOnnected() {
    ScentDataResponseCount = 0;
    handOverArmed_ = true;
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (link) {
        link->StopScan();
        session::LocalStorage::SaveLastQim(link->GetDeviceName());
        if (GameObject* screen = link->connectedScreen.Get(); screen && screen->activeInHierarchy()) {
            engine::Ref<GameObject> ref(screen);
            FadeGroup(*screen, 0, 0.25f, [ref] {
                if (!ref) return;
                SetAlpha(*ref.Get(), 1);
                ref->SetActive(false);
            });
        }
    }
}

// Handles replies of all types: each one with at least two bytes puts its type name on the message
// line, but only scent name replies go on to the count.
void LoadingLogo::LoadingDeviceData(const Kyt::Frame& reply) {
    const auto& bytes = reply.bytes();
    if (bytes.size() < 2) return;
    // The second byte carries the message type, hence the size check above.
    const int type = bytes[1];
    UpdateText(SpacedTypeName(type));
    if (type != Kyt::API::ToInt(Kyt::API::MessageTypes::CARTRIDGE_SCENT_NAME_RESPONSE)) return;
    ++ScentDataResponseCount;
    engine::Debug::Log("ScentDataResponseCount: " + std::to_string(ScentDataResponseCount));
    if (ScentDataResponseCount < ScentNamesPerCartridge) return;
    // Reset even when no hand-over is armed, so a later refresh counts from zero again. Replies 1
    // to 15 return above; the 16th gets here.
    ScentDataResponseCount = 0;
    // Once per link-up it saw: a later refresh (the device status screen's) must not leave its screen.
    if (!handOverArmed_) return;
    handOverArmed_ = false;
    // The coroutine is used while the overlay is active in the hierarchy; a hidden overlay hands
    // over directly within this call.
    if (gameObject().activeInHierarchy())
        StartCoroutine(HandOver());
    else
        DoHandOver();
}

engine::Routine LoadingLogo::HandOver() {
    co_await engine::WaitForSeconds{0};
    DoHandOver();
}

// Both fades are merely started here, and the screen loads without waiting for them. KillLoading's
// callback hides the triangle after half a second, ahead of the end of TurnOffTri's one-second
// fade.
void LoadingLogo::DoHandOver() {
    TurnOffTri();
    KillLoading();
    if (auto* stack = minigames::ScreenManager::instance()) stack->LoadScreen(DemoScreen, "");
    if (auto* status = session::DeviceStatus::instance()) status->GetFirmwareVersion();
}

}  // namespace virel::admin
