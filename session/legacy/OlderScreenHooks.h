#pragma once
// What the session layer asks of the older admin app's screens (busy overlay, device status
// screen, warnings panel, "connected" overlay), which live in a higher layer: that layer installs
// one implementation; without it every call does nothing.
#include <string_view>

#include "platform/engine/Object.h"

namespace virel::session {

class OlderScreenHooks {
public:
    virtual ~OlderScreenHooks() = default;

    // The busy overlay exists and is active in the scene.
    virtual bool BusyOverlayShown() const = 0;
    virtual bool HasBusyOverlay() const = 0;
    virtual void UpdateBusyText(std::string_view text) = 0;
    // Re-arms device selection and empties the overlay's found-device list.
    virtual void ClearFoundDevices() = 0;

    virtual bool HasDeviceStatusScreen() const = 0;
    virtual void ClearDeviceStatus() = 0;
    virtual void UpdateDeviceStatus() = 0;
    virtual void FadeAwayDeviceStatusRefresh() = 0;

    // Fills the warnings panel found on the overlay (or below it).
    virtual void ShowWarnings(engine::GameObject& overlay) = 0;

    // The "connected" overlay's object, none when the scene has none.
    virtual engine::GameObject* ConnectedOverlay() const = 0;

    static OlderScreenHooks* Current();
    static void Install(OlderScreenHooks* hooks);
    // Only the installed one is removed.
    static void Uninstall(OlderScreenHooks* hooks);
};

}  // namespace virel::session
