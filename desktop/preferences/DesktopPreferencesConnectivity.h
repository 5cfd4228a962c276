#pragma once
// The Connectivity section of the Device Settings tab: the Bluetooth and Auto-Reconnect switches, the
// connected device with its Disconnect/Reconnect button and the Game Link card, plus the Connection
// Defaults card the tab does not place. It owns their widgets, the Game Link bridge it reports on,
// the status line a connection action leaves and whether a reconnect still has to start the
// device's metadata reads.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::triggers {
class VirelWebSocketBridge;
}

namespace virel::desktop {

class DesktopPreferencesController;

class DesktopPreferencesConnectivitySection {
public:
    explicit DesktopPreferencesConnectivitySection(DesktopPreferencesController& page) : page_(page) {}
    DesktopPreferencesConnectivitySection(const DesktopPreferencesConnectivitySection&) = delete;
    DesktopPreferencesConnectivitySection& operator=(const DesktopPreferencesConnectivitySection&) = delete;

    // Each builds its section at y and returns the y of its bottom edge.
    float Build(engine::Transform* parent, float y);
    float BuildPreferredConnection(engine::Transform* parent, float y);
    void HandleForgetSavedDeviceClicked();
    // Disconnects a connected device, else starts the preferred connection.
    void HandleConnectionActionClicked();
    void HandleReconnectClicked();
    std::string BuildDisconnectedDeviceDetails(const std::string& preferredUnavailableReason) const;
    void Refresh();
    void RefreshGameLink();

    void SetGameLinkBridge(triggers::VirelWebSocketBridge* bridge);
    const engine::Ref<triggers::VirelWebSocketBridge>& GameLinkBridge() const { return gameLinkBridge_; }

    // The device line while no device is connected; a connection clears it.
    const std::string& StatusOverride() const { return statusOverride_; }
    void SetStatusOverride(std::string status) { statusOverride_ = std::move(status); }
    void ClearStatusOverride() { statusOverride_.clear(); }
    bool ReconnectInitPending() const { return reconnectInitPending_; }
    // True once after a reconnect this section started, so the caller starts the metadata reads.
    bool TakeReconnectInitPending() { return std::exchange(reconnectInitPending_, false); }
    void CancelReconnectInit() { reconnectInitPending_ = false; }

    const engine::Ref<ui::Graphic>& ConnectedDeviceDot() const { return connectedDeviceDot_; }
    const engine::Ref<ui::Graphic>& BridgeDot() const { return bridgeDot_; }
    const engine::Ref<ui::Label>& ConnectedDeviceTitleText() const { return connectedDeviceTitleText_; }
    const engine::Ref<ui::Label>& ConnectedDeviceDetailsText() const { return connectedDeviceDetailsText_; }
    const engine::Ref<ui::Label>& ReconnectButtonLabelText() const { return reconnectButtonLabelText_; }
    const engine::Ref<ui::Label>& BridgeTitleText() const { return bridgeTitleText_; }
    const engine::Ref<ui::Label>& BridgeDetailsText() const { return bridgeDetailsText_; }
    const engine::Ref<ui::Label>& BridgeStatusBadgeText() const { return bridgeStatusBadgeText_; }
    const engine::Ref<ui::Button>& ReconnectButton() const { return reconnectButton_; }
    const engine::Ref<ui::RoundedImage>& BridgeStatusBadgeBackground() const { return bridgeStatusBadgeBackground_; }
    const std::vector<engine::Ref<ui::Graphic>>& BridgeStatusBadgeIconImages() const {
        return bridgeStatusBadgeIconImages_;
    }
    const engine::Ref<ui::Label>& PreferredConnectionValueText() const { return preferredConnectionValueText_; }
    const engine::Ref<ui::Button>& ForgetSavedConnectionButton() const { return forgetSavedConnectionButton_; }

private:
    DesktopPreferencesController& page_;
    engine::Ref<triggers::VirelWebSocketBridge> gameLinkBridge_;
    std::string statusOverride_;
    bool reconnectInitPending_ = false;
    engine::Ref<ui::Graphic> connectedDeviceDot_, bridgeDot_;
    engine::Ref<ui::Label> connectedDeviceTitleText_, connectedDeviceDetailsText_, reconnectButtonLabelText_,
        bridgeTitleText_, bridgeDetailsText_, bridgeStatusBadgeText_;
    engine::Ref<ui::Button> reconnectButton_;
    engine::Ref<ui::RoundedImage> bridgeStatusBadgeBackground_;
    std::vector<engine::Ref<ui::Graphic>> bridgeStatusBadgeIconImages_;
    engine::Ref<ui::Label> preferredConnectionValueText_;
    engine::Ref<ui::Button> forgetSavedConnectionButton_;
};

}  // namespace virel::desktop
