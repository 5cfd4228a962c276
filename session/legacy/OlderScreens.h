#pragma once
// The older app's screens as the device status model and the session supervisor reach them: the
// busy overlay, the device status screen, its warnings panel, the "connected" overlay and the
// record of the last connected device. Each holds the state its callers change; the screens that
// draw it come with the older app.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"

namespace virel::session {

// The busy overlay: one message text, a loading animation and the list of found devices.
class LoadingLogo final : public engine::Component {
    VIREL_COMPONENT("Virel.LoadingLogo")
public:
    // None when the scene has no overlay.
    static LoadingLogo* instance();
    void UpdateText(std::string_view text) { text_ = std::string(text); }
    void StopLoadingAnimation() { animating_ = false; }
    const std::string& Text() const { return text_; }
    bool IsAnimating() const { return animating_; }
    // Re-arms device selection and destroys every row under the device-list holder (rows go at
    // the end of the frame).
    void ClearDeviceList();

    // Holder of the found-device rows; may be unset.
    engine::Ref<engine::GameObject> svDeviceListContent;
    // A listed device was tapped and its connection started.
    bool bDeviceSelectedAndConnecting = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string text_;
    bool animating_ = true;
};

// The warnings panel on the model's warnings overlay.
class Warnings final : public engine::Component {
    VIREL_COMPONENT("Virel.Warnings")
public:
    // One message for each warning flag of the model that is not good.
    void Show();
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// The older device status screen.
class MyScreen_Device_Status final : public engine::Component {
    VIREL_COMPONENT("Virel.MyScreen_Device_Status")
public:
    static constexpr std::string_view Placeholder = "...";
    struct Texts {
        std::string deviceName, connection, deviceSerial, cartridgeSerial, scentPackName, fillDate, firmware,
            deviceVersion;
    };
    struct Gauge {
        float fill = 0;
        engine::Color color{0, 0, 0, 0};
        std::string name;
    };

    static MyScreen_Device_Status* instance();
    // Every text to "...", the battery and tube gauges empty.
    void ClearAllData();
    // Refills from the device status model; shows or hides the warnings when the model's warning
    // state changed.
    void UpdateData();
    // Fades the refreshing panel out over 0.25 s, stops the busy overlay's animation and refills.
    void FadeAwayRefresh();

    Texts landscape, portrait;
    Gauge batteryGauge;
    std::vector<Gauge> tubeGauges;
    float refreshingPanelAlpha = 1;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine FadeRefreshingPanel();
    bool shownWarning_ = false;
};

// The older "connected" overlay.
class Connected final : public engine::Component {
    VIREL_COMPONENT("Virel.Connected")
public:
    static Connected* instance();
    float canvasGroupAlpha = 1;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class LocalStorage {
public:
    static constexpr std::string_view LastQimKey = "lastQim";
    // The older screens' record of the last connected device; never fails towards the caller.
    static void SaveLastQim(std::string_view deviceName);
};

}  // namespace virel::session
