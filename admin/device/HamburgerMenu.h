#pragma once
// The device screens' slide-in side menu: back, main menu, back to the app, quit and restart of the
// connect flow.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class HamburgerMenu final : public engine::Component {
    VIREL_COMPONENT("Virel.HamburgerMenu")
public:
    static constexpr float ClosedX = 500;
    // The entry that leaves the device tools for the app shell.
    static constexpr std::string_view BackToApp = "BACK TO APP";
    static HamburgerMenu* instance();

    void Toggle();
    void CheckBackButton();
    void DoFunction(std::string_view name);

    bool isOpen = false;
    engine::Ref<ui::RectTransform> menu;
    engine::Ref<engine::GameObject> buttons, backButton, mainMenuButton, debugButton, closeButton, updateButton,
        blockButton;

protected:
    void Start() override;
    void OnDestroy() override;
};

class HamburgerButton final : public engine::Component {
    VIREL_COMPONENT("Virel.HamburgerButton")
public:
    void OnClick();
    engine::Ref<ui::Label> text;
    std::string buttonName;

protected:
    void Start() override;
};

class HamburgerMenuButton final : public engine::Component {
    VIREL_COMPONENT("Virel.HamburgerMenuButton")
public:
    engine::Ref<HamburgerMenu> hamburgerMenu;

protected:
    void Start() override;
};

}  // namespace virel::admin
