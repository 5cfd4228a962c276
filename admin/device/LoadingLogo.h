#pragma once
// The older app's busy overlay over the screen stack: the logo triangle, a main and an extra
// message line, the scanning circle, the firmware progress circle and the list of devices a scan
// found. It connects to the row the user taps, remembers the connected device and leaves for the
// demo screen once the cartridge's scent names have arrived.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/connection/ConnectionManager.h"
#include "link/protocol/Frame.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class LoadingLogo final : public engine::Component {
    VIREL_COMPONENT("Virel.LoadingLogo")
public:
    static constexpr std::string_view FlashWhiteLoop = "Triangle_Flash_White_Loop";
    static constexpr std::string_view Flash = "Triangle_Flash";
    static constexpr std::string_view DemoScreen = "Screen_QorDemo";
    static constexpr int ScentNamesPerCartridge = 16;

    static LoadingLogo* instance();

    void UpdateText(std::string_view text);
    void UpdateExtraText(std::string_view text);
    void ClearExtraText() { UpdateExtraText(""); }
    void ResetText();
    void ShowText();
    void ShowLogo();
    void ShowBG();
    void HideBg();
    void ChangeOrientation();
    void StartScan();
    void EndScan();
    void PlayFlashTriWhiteLoop();
    void PlayFlashTriGood();
    void TurnOffTri();
    void KillLoading();
    void StartFirmwareCircle();
    void StopFirmmwareCircle();
    void StopFirmWareCircleHard();
    void NewDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device);
    void DeviceSelect(const std::shared_ptr<Kyt::CrossPlatformDevice>& device, engine::GameObject& row);
    void ClearDeviceList();
    void OnBLECOnnected();
    void LoadingDeviceData(const Kyt::Frame& reply);

    std::string MessageText() const;
    std::string ExtraText() const;

    engine::Ref<ui::Label> messageTF;
    engine::Ref<ui::Label> extraMessageTF;
    engine::Ref<ui::Image> scanningCircle;
    engine::Ref<engine::GameObject> qimTriangle;
    engine::Ref<ui::Image> firmwareLoadingCircle;
    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::GameObject> svDeviceListContent;
    // The found-device row template (text, outlined image on its root, button).
    engine::Ref<engine::GameObject> deviceRowTemplate;

    bool bDeviceSelectedAndConnecting = false;
    float totalTime = 60;
    float elapsedTime = 0;
    bool isRunning = false;
    int ScentDataResponseCount = 0;
    // Runs when the firmware circle ends normally (the older firmware update installs it).
    std::function<void()> onFirmwareCircleFinish;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine HandOver();
    void DoHandOver();
    void OnConnectFailed(const std::string& reason);
    void Listen(Kyt::ConnectionManager& link);

    engine::Ref<engine::GameObject> selectedRow_;
    engine::Ref<Kyt::ConnectionManager> listenedLink_;
    bool listening_ = false;
    bool handOverArmed_ = false;
};

}  // namespace virel::admin
