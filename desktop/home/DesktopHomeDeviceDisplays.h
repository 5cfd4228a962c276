#pragma once
// What the home screen shows of the device: its name (on the current-device button, sized to the
// text, and in the overlay), the battery percentage, the Connected/Offline status with the
// transport icon, the menu's greeting and readiness line, and whether the Scent Lab has cards to
// show. Owns those labels and icons, found by name below the home screen, and the preferences
// service that names a saved device; the settings it reads stay with the home screen.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::session {
class VirelPreferencesService;
}

namespace virel::desktop {

class DesktopHomeScreenController;

class DesktopHomeDeviceDisplays {
public:
    // The home menu's lines under the greeting, by connection.
    static constexpr std::string_view GreetingLabelName = "Text Greeting";
    static constexpr std::string_view ReadinessLabelName = "Text Intro";
    static constexpr std::string_view ReadyText =
        "Your Virel is ready. Pick a scent in the Scent Lab or play a game that uses it.";
    static constexpr std::string_view NotConnectedText =
        "Your Virel is not connected. Switch it on and reconnect it from Preferences.";

    // home is the home screen: the labels lie below it, its settings name them and give the colours,
    // the fallback name and the transport sprites (an unset Bluetooth sprite is taken from the icons).
    explicit DesktopHomeDeviceDisplays(DesktopHomeScreenController& home) : home_(home) {}
    DesktopHomeDeviceDisplays(const DesktopHomeDeviceDisplays&) = delete;
    DesktopHomeDeviceDisplays& operator=(const DesktopHomeDeviceDisplays&) = delete;

    // Finds every list afresh; a name that finds nothing is logged once, at the first bind.
    void Bind();

    // returning: the owner finished onboarding before this run.
    void ShowGreeting(bool returning);
    void RefreshDeviceNames();
    void RefreshBattery();
    // Status labels, icon colours, the readiness line and the Scent Lab's cards, then the battery.
    void RefreshStatus();
    void RefreshTransportIcons();
    // Asks the device for its name when it is connected, has none (or an error) and no setup phase
    // is busy with the device.
    void RequestDeviceNameIfMissing();
    // Found or created on first use.
    session::VirelPreferencesService* Preferences();

    // "12%" for 0.125; halves go to the even number, clamped to 0..100.
    static std::string FormatBatteryPercent(float level);

    const std::vector<engine::Ref<ui::Label>>& DeviceNameLabels() const { return refs_.deviceNameLabels; }
    const std::vector<engine::Ref<ui::Label>>& BatteryLabels() const { return refs_.batteryLabels; }
    const std::vector<engine::Ref<ui::Label>>& StatusLabels() const { return refs_.statusLabels; }
    const std::vector<engine::Ref<ui::Image>>& TransportIcons() const { return refs_.transportIcons; }

private:
    struct References {
        std::vector<engine::Ref<ui::Label>> deviceNameLabels, batteryLabels, statusLabels, readinessLabels;
        std::vector<engine::Ref<ui::Image>> transportIcons;
    };

    // Fills the lists that are empty; returns the names that found nothing.
    std::vector<std::string> ResolveEmptyLists();

    DesktopHomeScreenController& home_;
    References refs_;
    bool missingLogged_ = false;
    engine::Ref<session::VirelPreferencesService> preferences_;
};

}  // namespace virel::desktop
