/*
 * Fills and refreshes the device screens from two shared singletons, the connection manager and
 * the session's DeviceStatus, and lets the session layer drive those screens in return. On the
 * status screen, Refresh fades a panel in and then starts the model; the session layer answers
 * through the hooks at the end, which clear the labels, update them and fade the panel away.
 * Battery and cartridge events reach the same drawing code while the screen is enabled. Singletons
 * and widget references are looked up at each use and may be null, in which case that step is
 * skipped. InstallOlderScreens has to run before the session layer can reach any of this.
 */
#include "admin/device/DeviceScreens.h"

#include <algorithm>

#include "admin/device/LoadingLogo.h"
#include "admin/device/Orientation.h"
#include "admin/mfg/MfgScentNames.h"
#include "admin/shell/Binding.h"
#include "admin/widgets/Fades.h"
#include "link/connection/ConnectionManager.h"
#include "link/helper/GradientColor.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/tween/Tween.h"
#include "session/legacy/OlderScreenHooks.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::GameObject;
using engine::SingleInstance;
using Kyt::ConnectionManager;

// Colour for a level from 0 to 1. The gradient is shared and is built by whichever caller needs it
// first.
engine::Color LevelColor(float level) {
    if (!Kyt::GradientColor::gradient) Kyt::GradientColor::Init();
    return Kyt::GradientColor::gradient->Evaluate(level);
}

void SetText(const engine::Ref<ui::Label>& label, std::string_view text) {
    if (ui::Label* l = label.Get()) l->text = std::string(text);
}

// The hook lives inside the function, so it is constructed on first use and can be set from
// start-up code in any order. MixerInit works the same way.
std::function<void()>& MenuInit() {
    static std::function<void()> init;
    return init;
}
std::function<void(GameObject&)>& MixerInit() {
    static std::function<void(GameObject&)> init;
    return init;
}

}  // namespace

// --- Small connection screens ---

void MyScreen_Ble::Init() {
    if (ConnectionManager* link = ConnectionManager::instance()) {
        link->CleanQimButtons();
        link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    }
}

void MyScreen_Usb::Init() {
    // The holder is emptied before Init, and also when there is no connection manager, so old
    // buttons don't stay on the screen.
    DestroyChildren(buttonHolder.Get());
    if (ConnectionManager* link = ConnectionManager::instance())
        link->Init(Kyt::API::DeviceState::SERIAL_STATE, Kyt::API::BLEConnectionStyle::SCAN);
}

void MyScreen_Connect::Start() { engine::Debug::Log("MyScreen_Connect START!!!!"); }

void MyScreen_Connect::Init() {
    engine::Debug::Log("MyScreen_Connect:Init");
    // Hidden unconditionally, in step with IsSerialUiSupportedOnCurrentPlatform, which returns
    // false.
    if (GameObject* serial = serialButton.Get()) serial->SetActive(false);
}

void MyScreen_Disconnect::Init() {
    engine::Debug::Log("MyScreen_Disconnect: Init");
    session::DeviceStatus* status = session::DeviceStatus::instance();
    SetText(deviceNameText, "Device Name: " + (status ? status->deviceName : std::string()));
    // Every icon goes off first, because the screen can be opened again after a connection of
    // another type.
    for (auto& icon : connectionImageArray)
        if (icon) icon->SetActive(false);
    ConnectionManager* link = ConnectionManager::instance();
    // Lower case makes the comparison independent of how the type is written: "USB" becomes "usb",
    // which selects icon 1. The numbers follow the order of connectionImageArray.
    const std::string type = link ? engine::text::ToLowerInvariant(link->connectionType) : std::string();
    int index = -1;
    if (type == "ble") index = 0;
    if (type == "usb") index = 1;
    if (type == "otg") index = 2;
    if (type == "wifi") index = 3;
    // An unknown or empty type leaves the index at -1 and no icon on. The size check covers an
    // array set up with fewer than four icons.
    if (index >= 0 && index < static_cast<int>(connectionImageArray.size()))
        if (GameObject* icon = connectionImageArray[static_cast<size_t>(index)].Get()) icon->SetActive(true);
}

void MyScreen_Disconnect::Disconnect() {
    if (ConnectionManager* link = ConnectionManager::instance()) link->Disconnect();
}

void ManufacturingPages::SetMenuInit(std::function<void()> init) { MenuInit() = std::move(init); }
void ManufacturingPages::SetMixerInit(std::function<void(GameObject&)> init) { MixerInit() = std::move(init); }
void ManufacturingPages::InitMenu() {
    // Calling an empty std::function throws, so the hook is tested first. In the call below, the
    // first pair of brackets fetches the hook and the second runs it.
    if (MenuInit())
        MenuInit()();
    else
        engine::Debug::Log("[MyScreen_MFG] The manufacturing menu is not available in this build.");
}
void ManufacturingPages::InitMixer(GameObject& screen) {
    if (MixerInit())
        MixerInit()(screen);
    else
        engine::Debug::Log("[MyScreen_Mixer] The manufacturing mixer is not available in this build.");
}

// --- Warnings ---

void Warnings::Show() {
    engine::Debug::Log("Warnings: Show()");
    GameObject* holder = messageHolder.Get();
    if (holder) {
        // Immediately: Show may run twice in one frame.
        auto& t = holder->transform();
        // Runs from the last row to the first because detaching a row shifts the ones after it:
        // going forward over three rows would skip the second. Once detached, a row no longer
        // counts as a child of the holder, so Messages can't return it.
        for (int i = t.childCount() - 1; i >= 0; --i) {
            GameObject& row = t.GetChild(i)->gameObject();
            row.transform().SetParent(nullptr);
            engine::Destroy(&row);
        }
    }
    session::DeviceStatus* status = session::DeviceStatus::instance();
    GameObject* original = warningMessageTemplate.Get();
    // Comes after the clearing, so without a status model or a template the panel ends up empty
    // rather than showing old rows.
    if (!status || !holder || !original) return;
    // Copies the template into the holder and switches the copy on, since the template itself may
    // be inactive. Rows appear in the order of the calls, which is the order Messages returns.
    const auto add = [&](const std::string& text) {
        GameObject* row = engine::Instantiate(original, &holder->transform());
        row->SetActive(true);
        if (auto* label = FindNamedComponent<ui::Label>(*row, "Text")) label->text = text;
    };
    // The three checks are independent, so a panel can hold from zero to three rows. The battery
    // level is a fraction and is shown as a percentage: 0.25 reads "25%".
    if (!status->burstCountGood) add("One of the tubes burst counts is low!");
    if (!status->batteryLevelGood)
        add("The battery is low, it is at: " + engine::text::ToInvariantString(status->batteryLevel * 100.0f) + "%");
    if (!status->scentPackNameGood)
        add("This is the wrong scent pack cartridge! Expecting: " + status->gameScentPackName +
            ", this is: " + status->scentPackName);
}

void Warnings::Close() { gameObject().SetActive(false); }

std::vector<std::string> Warnings::Messages() const {
    std::vector<std::string> out;
    GameObject* holder = messageHolder.Get();
    if (!holder) return out;
    for (int i = 0; i < holder->transform().childCount(); ++i) {
        GameObject& row = holder->transform().GetChild(i)->gameObject();
        // Reads the text back from the labels, so the result is what the panel shows. A row
        // without a "Text" label is left out.
        if (auto* label = FindNamedComponent<ui::Label>(row, "Text")) out.push_back(label->text);
    }
    return out;
}

// --- Device status screen ---

MyScreen_Device_Status* MyScreen_Device_Status::instance() {
    return SingleInstance<MyScreen_Device_Status>::Instance();
}
void MyScreen_Device_Status::Awake() { SingleInstance<MyScreen_Device_Status>::Claim(this); }
void MyScreen_Device_Status::OnDestroy() {
    // Drops the listeners even if the object goes away without being disabled first. A second call
    // is harmless because OnDisable sets both ids to 0.
    OnDisable();
    SingleInstance<MyScreen_Device_Status>::Release(this);
}

void MyScreen_Device_Status::OnEnable() {
    // Both listeners exist only between OnEnable and OnDisable, so a hidden screen does no drawing
    // for them.
    batteryListener_ = session::DeviceStatus::OnBatteryLevelChanged.Add(*this, [this](float level) { ShowBattery(level); });
    // A cartridge refresh after the screen's own read clears the cartridge's lines and reads them
    // again: show them when they come back (the serial is the last of them).
    cartridgeListener_ =
        session::DeviceStatus::OnCartridgeSerialObserved.Add(*this, [this](const std::string&) { UpdateData(); });
    // The event reports later changes only, so the level already known is drawn here.
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) ShowBattery(status->batteryLevel);
}

void MyScreen_Device_Status::OnDisable() {
    if (batteryListener_) session::DeviceStatus::OnBatteryLevelChanged.Remove(batteryListener_);
    if (cartridgeListener_) session::DeviceStatus::OnCartridgeSerialObserved.Remove(cartridgeListener_);
    batteryListener_ = cartridgeListener_ = 0;
}

void MyScreen_Device_Status::Init() {
    Refresh();
    // Remembers a warning that already stands, so that UpdateData doesn't open the panel for it
    // again. It opens once the warning has cleared and come back.
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) prevWarning = status->isWarning;
}

void MyScreen_Device_Status::Refresh() {
    if (LoadingLogo* logo = LoadingLogo::instance()) {
        logo->ShowText();
        logo->PlayFlashTriWhiteLoop();
    }
    // Captures nothing and looks the model up when it runs, so it stays valid if the screen is
    // destroyed during the fade.
    const auto startModel = [] {
        if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->Init();
    };
    GameObject* panel = refreshing.Get();
    // Without a panel there is no fade to wait for, so the model starts at once.
    if (!panel) {
        startModel();
        return;
    }
    panel->SetActive(true);
    auto* group = panel->GetComponent<ui::CanvasGroup>();
    if (!group) group = panel->AddComponent<ui::CanvasGroup>();
    // Stops a fade-out still running from FadeAwayRefresh, whose last step would otherwise switch
    // the panel off again.
    ui::Tweens::Kill(*group);
    group->alpha = 0;
    // The model starts only when the panel is fully visible, so the values are not cleared or
    // replaced in plain sight.
    ui::Tweens::Fade(*group, 1, 0.25f).OnComplete(startModel);
}

std::vector<ui::Label*> MyScreen_Device_Status::AllLabels() const {
    std::vector<ui::Label*> out;
    // The labels that ClearAllData resets to the placeholder. Unset references are left out, so
    // callers can use each pointer without a check; batteryText and refreshText are not data and
    // keep their text.
    for (const auto* ref : {&deviceNameText, &connectionText, &deviceSerialText, &cartridgeSerialText,
                            &scentPackNameText, &fillDateText, &deviceNameText_p, &connectionText_p,
                            &deviceSerialText_p, &cartridgeSerialText_p, &scentPackNameText_p, &fillDateText_p,
                            &firmwareVersionText, &deviceVersionText})
        if (ui::Label* l = ref->Get()) out.push_back(l);
    return out;
}

void MyScreen_Device_Status::ClearAllData() {
    for (ui::Label* label : AllLabels()) label->text = std::string(Placeholder);
    session::DeviceStatus* status = session::DeviceStatus::instance();
    const engine::Color empty = LevelColor(0);
    // The gauges are reset only when the model holds channel data; the labels above and the
    // battery below are reset in any case.
    if (status && status->tubeData && !status->tubeData->empty()) {
        for (auto& tube : tubes) {
            if (!tube) continue;
            if (auto* fill = FindNamedComponent<ui::Image>(*tube, "Fill")) {
                // ShowTubes may still be animating this fill, and its next step would overwrite
                // the zero.
                ui::Tweens::Kill(*fill);
                fill->fillAmount = 0;
                fill->color = empty;
            }
            if (auto* name = FindNamedComponent<ui::Label>(*tube, "Name")) name->text = std::string(Placeholder);
        }
    }
    if (ui::Image* battery = batteryFill.Get()) {
        ui::Tweens::Kill(*battery);
        battery->fillAmount = 0;
        battery->color = empty;
    }
}

void MyScreen_Device_Status::UpdateData() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status) return;
    ConnectionManager* link = ConnectionManager::instance();
    const std::string connection = link ? link->connectionType : std::string();
    // Each tuple names two labels and the one value both show, so the two sets of labels can't
    // drift apart. The tuples hold pointers into the model, read at once and not kept.
    for (const auto& [l, p, value] :
         {std::tuple{&deviceNameText, &deviceNameText_p, &status->deviceName},
          std::tuple{&deviceSerialText, &deviceSerialText_p, &status->deviceSerial},
          std::tuple{&cartridgeSerialText, &cartridgeSerialText_p, &status->cartridgeSerial},
          std::tuple{&scentPackNameText, &scentPackNameText_p, &status->scentPackName},
          std::tuple{&fillDateText, &fillDateText_p, &status->cartridgeFillDate}}) {
        SetText(*l, *value);
        SetText(*p, *value);
    }
    SetText(connectionText, connection);
    SetText(connectionText_p, connection);
    SetText(firmwareVersionText, status->firmwareVersion);
    SetText(deviceVersionText, status->deviceVersion);
    ShowBattery(status->batteryLevel);
    ShowTubes();
    // The panel opens on the change to a warning, not on each update. If isWarning reads true,
    // true, false, true over four updates, InitWarnings runs on the first and the fourth, given
    // prevWarning starts false. Without prevWarning, a panel the user has closed would come back
    // with every update.
    if (!status->isWarning) {
        status->HideWarnings();
        prevWarning = false;
    } else if (!prevWarning) {
        status->InitWarnings();
        prevWarning = true;
    }
}

void MyScreen_Device_Status::ShowBattery(float level) {
    if (ui::Image* battery = batteryFill.Get()) {
        // Keeps the fill and the gradient lookup within 0 to 1: a level of 1.2 is drawn as full.
        const float target = engine::Mathf::Clamp01(level);
        // Only one animation may drive the fill. The new one starts from the current fillAmount,
        // so a change halfway through an animation continues without a jump.
        ui::Tweens::Kill(*battery);
        // The animation can outlast the image, so its step goes through a reference that it tests
        // before writing.
        engine::Ref<ui::Image> ref(battery);
        ui::Tweens::Value(battery->fillAmount, target, 2, [ref](float v) {
            if (ref) ref->fillAmount = v;
        }, battery);
        // The colour takes the target's value at once, while the fill is still moving towards it.
        battery->color = LevelColor(target);
    }
    SetText(batteryText, "BATTERY");
}

void MyScreen_Device_Status::ShowTubes() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status || !status->tubeData) return;
    // A gauge needs both a data entry and an active channel. With 16 entries and 8 active
    // channels, gauges 0 to 7 show data and the rest show the placeholder.
    const size_t channels = std::min(status->tubeData->size(), static_cast<size_t>(session::DeviceStatus::ActiveChannelCount()));
    for (size_t i = 0; i < tubes.size(); ++i) {
        GameObject* tube = tubes[i].Get();
        if (!tube) continue;
        const session::TubeData* channel = i < channels ? &(*status->tubeData)[i] : nullptr;
        // A channel without a name counts as unknown, so its gauge stays empty whatever its burst
        // count says.
        const bool known = channel && !channel->name.empty();
        if (auto* name = FindNamedComponent<ui::Label>(*tube, "Name"))
            name->text = known ? channel->name : std::string(Placeholder);
        if (auto* fill = FindNamedComponent<ui::Image>(*tube, "Fill")) {
            const float level = known ? MfgScentName_UI::FillAmount(channel->burstCount) : 0.0f;
            // Same pattern as ShowBattery: stop the old animation, start from the current fill and
            // guard the image with a reference.
            ui::Tweens::Kill(*fill);
            engine::Ref<ui::Image> ref(fill);
            ui::Tweens::Value(fill->fillAmount, level, 2, [ref](float v) {
                if (ref) ref->fillAmount = v;
            }, fill);
            fill->color = LevelColor(level);
        }
    }
}

void MyScreen_Device_Status::FadeAwayRefresh() {
    if (GameObject* panel = refreshing.Get()) {
        auto* group = panel->GetComponent<ui::CanvasGroup>();
        if (!group) group = panel->AddComponent<ui::CanvasGroup>();
        ui::Tweens::Kill(*group);
        // The panel may be destroyed before the fade ends, so the last step checks the reference
        // and fetches the group again.
        engine::Ref<GameObject> ref(panel);
        ui::Tweens::Fade(*group, 0, 0.25f).OnComplete([ref] {
            if (!ref) return;
            // The hidden panel is left opaque, so code that merely activates it gets a visible
            // one. Refresh sets its own starting alpha of 0.
            if (auto* g = ref->GetComponent<ui::CanvasGroup>()) g->alpha = 1;
            ref->SetActive(false);
        });
    }
    if (LoadingLogo* logo = LoadingLogo::instance()) logo->KillLoading();
    // Runs at once, without waiting for the fade, so the new values are in place as the panel
    // clears.
    UpdateData();
}

void MyScreen_Device_Status::UpdateRefreshText(std::string_view text) { SetText(refreshText, std::string(text) + "..."); }

void MyScreen_Device_Status::ChangeOrientation() {
    // Read once, so the two roots and the layout agree and exactly one root is on.
    const bool portraitNow = Orientation::Portrait();
    if (GameObject* p = portrait.Get()) p->SetActive(portraitNow);
    if (GameObject* l = landscape.Get()) l->SetActive(!portraitNow);
    layout.Apply(portraitNow);
}

// --- Connected overlay ---

Connected* Connected::instance() { return SingleInstance<Connected>::Instance(); }
void Connected::Awake() { SingleInstance<Connected>::Claim(this); }
void Connected::OnDestroy() { SingleInstance<Connected>::Release(this); }
void Connected::UpdateText(std::string_view text) { SetText(loadingText, std::string(text) + "..."); }

// --- What the session layer drives ---

namespace {
// Passes the session layer's calls on to whichever screens exist at that moment. It holds no
// state, and a call for a missing screen does nothing.
class AdminOlderScreens final : public session::OlderScreenHooks {
public:
    bool BusyOverlayShown() const override {
        LoadingLogo* logo = LoadingLogo::instance();
        // Shown means active in the hierarchy: an overlay that exists but is hidden returns false
        // here and true from HasBusyOverlay.
        return logo && logo->gameObject().activeInHierarchy();
    }
    bool HasBusyOverlay() const override { return LoadingLogo::instance() != nullptr; }
    void UpdateBusyText(std::string_view text) override {
        if (LoadingLogo* logo = LoadingLogo::instance()) logo->UpdateText(text);
    }
    void ClearFoundDevices() override {
        if (LoadingLogo* logo = LoadingLogo::instance()) logo->ClearDeviceList();
    }
    bool HasDeviceStatusScreen() const override { return MyScreen_Device_Status::instance() != nullptr; }
    void ClearDeviceStatus() override {
        if (auto* screen = MyScreen_Device_Status::instance()) screen->ClearAllData();
    }
    void UpdateDeviceStatus() override {
        if (auto* screen = MyScreen_Device_Status::instance()) screen->UpdateData();
    }
    void FadeAwayDeviceStatusRefresh() override {
        if (auto* screen = MyScreen_Device_Status::instance()) screen->FadeAwayRefresh();
    }
    void ShowWarnings(GameObject& overlay) override {
        if (auto* warnings = overlay.GetComponentInChildren<Warnings>(true)) warnings->Show();
    }
    GameObject* ConnectedOverlay() const override {
        Connected* connected = Connected::instance();
        return connected ? &connected->gameObject() : nullptr;
    }
};
}  // namespace

void InstallOlderScreens() {
    // Static because Install receives a pointer, which has to stay valid after this function
    // returns.
    static AdminOlderScreens screens;
    session::OlderScreenHooks::Install(&screens);
}

}  // namespace virel::admin
