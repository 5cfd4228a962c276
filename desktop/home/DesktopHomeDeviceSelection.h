#pragma once
// The home screen's device-selection overlay: opened from the current-device button, whose chevron
// turns with it, closed by a click on the run-time dismiss layer beneath it or on a device row, and
// holding the add-device buttons. Owns the overlay, the button, the layer and the overlay's buttons;
// what a row or the add-device button does beyond closing stays with the home screen.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::desktop {

class DesktopHomeScreenController;

class DesktopHomeDeviceSelection {
public:
    static constexpr std::string_view DismissLayerName = "Device Selection Dismiss Layer Runtime";

    // What the overlay's buttons do; the home screen decides.
    struct Handlers {
        std::function<void()> currentDevice, deviceSelected, addDevice;
    };

    // home is the home screen: its settings give the paths and the add-device button's name, and it
    // is the context of the log lines.
    explicit DesktopHomeDeviceSelection(const DesktopHomeScreenController& home) : home_(home) {}
    DesktopHomeDeviceSelection(const DesktopHomeDeviceSelection&) = delete;
    DesktopHomeDeviceSelection& operator=(const DesktopHomeDeviceSelection&) = delete;

    // Finds the overlay and the current-device button still missing and sorts the overlay's buttons;
    // each path not found is logged once, at the first bind.
    void Bind();
    void WireButtons(const Handlers& handlers);
    // The current-device button's run-time border, beneath its content.
    void ApplyCurrentDeviceBorder();

    void Toggle();
    void Hide();

    // Whether a button starts pairing another device: named as the setting says, or its name or
    // first text holds "Add" with "Device" or "Virel".
    bool IsAddDeviceButton(const ui::Button& button) const;

    engine::GameObject* Overlay() const { return refs_.overlay.Get(); }
    engine::GameObject* DismissLayer() const { return refs_.dismissLayer.Get(); }
    ui::Button* CurrentDeviceButton() const { return refs_.currentDeviceButton.Get(); }
    // The arrow on the current-device button, by its name.
    engine::GameObject* Chevron() const;
    const std::vector<engine::Ref<ui::Button>>& AddDeviceButtons() const { return refs_.addDeviceButtons; }
    const std::vector<engine::Ref<ui::Button>>& DeviceSelectButtons() const { return refs_.deviceSelectButtons; }

private:
    struct References {
        engine::Ref<engine::GameObject> overlay, dismissLayer;
        engine::Ref<ui::Button> currentDeviceButton;
        std::vector<engine::Ref<ui::Button>> addDeviceButtons, deviceSelectButtons;
    };

    // Made on first opening, just beneath the overlay under the same parent.
    void EnsureDismissLayer();
    void ApplyChevron(bool open);

    const DesktopHomeScreenController& home_;
    References refs_;
    bool missingLogged_ = false;
    engine::Subscription dismissClick_;
    engine::SubscriptionGroup clicks_;
};

}  // namespace virel::desktop
