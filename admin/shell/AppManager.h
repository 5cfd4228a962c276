#pragma once
// The older app's shell: reacts to the device link (connect, disconnect, error codes), owns the
// connect and disconnect buttons, the no-connection overlay, developer mode, the user's name and
// icon with their fallbacks, the main panels and the navigation state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "admin/shell/AppStateMachine.h"
#include "firmware/Singleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Sprite.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::admin {

class AppManager final : public engine::Component, public firmware::Singleton<AppManager> {
    VIREL_COMPONENT("Kyt.AppManager")
public:
    static constexpr std::uint8_t NO_CARTRIDGE_ERROR_CODE = 1;
    static constexpr std::string_view DevModeKey = "isDevModeEnabled";

    std::vector<engine::Ref<engine::GameObject>> appPanels;
    AppStateMachine appStateMachine;
    std::string Username;
    std::shared_ptr<ui::Sprite> userIcon;
    std::string fallbackUsername;
    std::shared_ptr<ui::Sprite> fallbackIcon;
    engine::Event<> OnConnectBtnPressed;
    engine::Ref<engine::GameObject> noConnectionUI, connectBtn, disconnectBtn, qorSettings;
    std::vector<engine::Ref<engine::GameObject>> DevModeFeaturedObjectList;
    std::vector<std::uint8_t> lastErrorData, errorData;
    engine::Event<> CartridgeRefreshEvent;
    bool isDevModeEnabled = false;

    // First panel of that exact name; none (logged) when there is no such panel.
    engine::GameObject* GetPanelByName(std::string_view name) const;
    void RefreshDevModeObjectListStates();
    void ShowNoConnection(bool show);
    void UpdateErrors(const std::vector<std::uint8_t>& data);
    void GoToSettings();
    // Attaches the three connection buttons' handlers, each once.
    void WireConnectionButtons();

    const std::string& GetUsername() const { return Username; }
    std::shared_ptr<ui::Sprite> GetUserIcon() const { return userIcon; }
    const std::string& GetFallbackUser() const { return fallbackUsername; }
    std::shared_ptr<ui::Sprite> GetFallbackIcon() const { return fallbackIcon; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AttachToLink();
    void DetachFromLink();
    struct Wiring {
        engine::Ref<ui::Button> button;
        engine::ListenerId id = 0;
    };
    void Wire(const engine::Ref<engine::GameObject>& object, Wiring& wiring, std::function<void()> handler);

    engine::Ref<Kyt::ConnectionManager> link_;
    std::vector<engine::ListenerId> linkListeners_;
    engine::ListenerId errorListener_ = 0;
    Wiring noConnectionWiring_, connectWiring_, disconnectWiring_;
};

}  // namespace virel::admin
