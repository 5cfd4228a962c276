#pragma once
// The older app's device screens on the screen stack: the small connection screens, the device
// status screen with its battery and tube gauges and the warnings panel, and the "connected"
// overlay's text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/widgets/OrientedLayout.h"
#include "minigames/screens/MyScreen.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class MyScreen_Ble final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Ble")
public:
    using MyScreen::Init;
    void Init() override;
};

class MyScreen_Usb final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Usb")
public:
    using MyScreen::Init;
    void Init() override;
    engine::Ref<engine::GameObject> buttonHolder;
};

class MyScreen_Connect final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Connect")
public:
    using MyScreen::Init;
    void Init() override;
    static bool IsSerialUiSupportedOnCurrentPlatform() { return false; }
    engine::Ref<engine::GameObject> serialButton;

protected:
    void Start() override;
};

class MyScreen_Disconnect final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Disconnect")
public:
    using MyScreen::Init;
    void Init() override;
    void Disconnect();
    engine::Ref<ui::Label> deviceNameText;
    // BLE, USB, OTG, Wi-Fi.
    std::vector<engine::Ref<engine::GameObject>> connectionImageArray;
};

// The manufacturing pages these screens start; until they are installed the hook logs. The mixer
// hook gets the screen it shows the mixer page on.
struct ManufacturingPages {
    static void SetMenuInit(std::function<void()> init);
    static void SetMixerInit(std::function<void(engine::GameObject& screen)> init);
    static void InitMenu();
    static void InitMixer(engine::GameObject& screen);
};

class MyScreen_MFG final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_MFG")
public:
    using MyScreen::Init;
    void Init() override { ManufacturingPages::InitMenu(); }
};

class MyScreen_Mixer final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Mixer")
public:
    using MyScreen::Init;
    void Init() override { ManufacturingPages::InitMixer(gameObject()); }
};

// The warnings panel: one row per failed check of the device status model.
class Warnings final : public engine::Component {
    VIREL_COMPONENT("Virel.Warnings")
public:
    void Show();
    void Close();
    // The rows' texts, in order.
    std::vector<std::string> Messages() const;

    engine::Ref<engine::GameObject> warningMessageTemplate;
    engine::Ref<engine::GameObject> messageHolder;
};

class MyScreen_Device_Status final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Device_Status")
public:
    static constexpr std::string_view Placeholder = "...";
    // One gauge per channel a cassette can hold.
    static constexpr int kTubeGauges = 16;
    static MyScreen_Device_Status* instance();

    using MyScreen::Init;
    void Init() override;
    void Refresh();
    void ClearAllData();
    void UpdateData();
    void FadeAwayRefresh();
    void UpdateRefreshText(std::string_view text);
    void ChangeOrientation();
    void ShowBattery(float level);
    // Each gauge: its channel's scent name and what is left in it ("..." and empty until known).
    void ShowTubes();

    engine::Ref<ui::Label> deviceNameText, connectionText, deviceSerialText, cartridgeSerialText, scentPackNameText,
        fillDateText;
    engine::Ref<ui::Label> deviceNameText_p, connectionText_p, deviceSerialText_p, cartridgeSerialText_p,
        scentPackNameText_p, fillDateText_p;
    engine::Ref<ui::Label> firmwareVersionText, deviceVersionText;
    engine::Ref<ui::Image> batteryFill;
    engine::Ref<ui::Label> batteryText;
    // Each with a child "Fill" (image) and a child "Name" (label).
    std::vector<engine::Ref<engine::GameObject>> tubes;
    engine::Ref<engine::GameObject> portrait, landscape, refreshing;
    engine::Ref<ui::Label> refreshText;
    bool prevWarning = false;
    // The battery, the gauges and the refresh line beside the values in landscape.
    OrientedLayout layout;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<ui::Label*> AllLabels() const;
    engine::ListenerId batteryListener_ = 0;
    engine::ListenerId cartridgeListener_ = 0;
};

// The "connected" overlay's text.
class Connected final : public engine::Component {
    VIREL_COMPONENT("Virel.Connected")
public:
    static Connected* instance();
    void UpdateText(std::string_view text);
    engine::Ref<ui::Label> loadingText;

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Installs the device screens as the ones the session layer drives (the busy overlay, the device
// status screen, the warnings panel and the "connected" overlay); call once at start-up.
void InstallOlderScreens();

}  // namespace virel::admin
