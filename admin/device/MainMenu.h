#pragma once
// The older app's main menu: one button per screen, internal-only entries tinted on an internal
// build and hidden on a public one, and a connect button that follows the link's state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/widgets/SmallWidgets.h"
#include "minigames/screens/MyScreen.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class MainMenuButton;

class MainMenu final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MainMenu")
public:
    // The privacy policy page of the maker's documentation site (a setting).
    static std::string documentationSite;
    static constexpr std::string_view PrivacyPolicyPath = "/software-license/#privacy-policy-qim-admin-app";

    static MainMenu* instance();

    using MyScreen::Init;
    void Init() override {}
    void OnClick(std::string_view name);
    void ChangeOrientation();

    bool isConnected = true;
    engine::Ref<engine::GameObject> portrait, landscape;
    engine::Ref<MainMenuButton> ConnectBtn_P, ConnectBtn_L;
    std::vector<engine::Ref<ui::Button>> connectionActiveButtons;
    // The header's on/off link pictures, switched on each change of the link's connection.
    engine::Ref<OnOffAlpha> connectionImages;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::optional<bool> imagesShowConnected_;
};

class MainMenuButton final : public engine::Component {
    VIREL_COMPONENT("Virel.MainMenuButton")
public:
    static constexpr std::string_view PrivacyPolicy = "Privacy_Policy";
    void OnClick();
    void UpdateButtonName(std::string_view name);
    // The label the menu item shows when it has no friendly name: "Device_Status" → "DEVICE STATUS".
    static std::string LabelFor(std::string_view objectName);

    engine::Ref<ui::Label> text;
    std::string buttonName;
    engine::Color internalColor{1, 0.41f, 0.71f, 1};
    std::string friendlyName;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ListenerId click_ = 0;
};

// Loads one screen object on the stack.
class ConnectButton final : public engine::Component {
    VIREL_COMPONENT("Virel.ConnectButton")
public:
    void LoadScreen();
    engine::Ref<engine::GameObject> screenToLoad;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ListenerId click_ = 0;
};

}  // namespace virel::admin
