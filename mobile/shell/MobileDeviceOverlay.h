#pragma once
// The device overlay over Home: opened from the top bar's device selector (its chevron turns), placed
// under the selector inside Home's container, and closed by a full-screen transparent layer just
// under it that takes the taps missing the overlay. The phone flow owns one and binds it with Home.
#include <string_view>

#include "platform/engine/Object.h"

namespace virel::ui {
class Button;
class RectTransform;
}  // namespace virel::ui

namespace virel::mobile {

class MainMobileFlowController;

class MobileDeviceOverlay {
public:
    static constexpr std::string_view DeviceOverlayDismissLayerName = "Overlay Device Selection Dismiss";

    explicit MobileDeviceOverlay(MainMobileFlowController& flow) : flow_(flow) {}
    MobileDeviceOverlay(const MobileDeviceOverlay&) = delete;
    MobileDeviceOverlay& operator=(const MobileDeviceOverlay&) = delete;

    // Binds the overlay and its buttons under the Home root; what a present Home lacks is logged.
    void Bind(engine::Transform* home);

    bool IsOpen() const;
    void SetDeviceOverlayOpen(bool open);
    void ApplyDeviceSelectorChevronVisual(bool open);
    static void ApplyChevronRotation(ui::Button* button, bool open);
    void ConfigureDeviceOverlayRect();
    void PositionDeviceOverlay();
    // Reuses the layer found by name, so a second pass only re-places it.
    void EnsureDeviceOverlayDismissLayer();
    void RefreshDeviceOverlayPresentation();

    void HandleDeviceSelectorPressed();
    void HandleOverlaySelectPressed();
    void HandleOverlayAddPressed();
    void HandleDeviceOverlayDismissPressed() { SetDeviceOverlayOpen(false); }

    const engine::Ref<engine::GameObject>& deviceOverlay() const { return scene_.deviceOverlay; }
    const engine::Ref<ui::RectTransform>& deviceOverlayRect() const { return scene_.deviceOverlayRect; }
    const engine::Ref<engine::GameObject>& deviceOverlayDismissLayer() const { return scene_.deviceOverlayDismissLayer; }
    const engine::Ref<ui::Button>& overlaySelectBtn() const { return scene_.overlaySelectBtn; }
    const engine::Ref<ui::Button>& overlayAddBtn() const { return scene_.overlayAddBtn; }

private:
    struct Scene {
        engine::Ref<engine::GameObject> deviceOverlay;
        engine::Ref<ui::RectTransform> deviceOverlayRect;
        engine::Ref<engine::GameObject> deviceOverlayDismissLayer;
        engine::Ref<ui::Button> deviceOverlayDismissBtn, overlaySelectBtn, overlayAddBtn;
    };

    MainMobileFlowController& flow_;
    Scene scene_;
};

}  // namespace virel::mobile
