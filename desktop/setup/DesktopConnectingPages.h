#pragma once
// The setup screen's Connecting card (its status lines and its Cancel and Retry buttons) and the
// Bluetooth prompt over the page with its two buttons. Owns those objects, found by path below the
// setup screen; when the card and the prompt show and what each button does stay with the setup
// flow.
#include <functional>
#include <string_view>

#include "desktop/setup/ButtonClickWiring.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

class DesktopConnectingPages {
public:
    struct References {
        engine::Ref<engine::GameObject> connectingCard, modalBluetooth;
        engine::Ref<ui::Button> cancelButton, retryButton, turnBluetoothOnButton, turnBluetoothOffButton;
        engine::Ref<ui::Label> connectingStatusTitleText, connectingStatusDescriptionText;
    };
    // What the buttons do; the flow decides.
    struct Handlers {
        std::function<void()> cancel, retry, bluetoothOn, bluetoothDeclined;
    };

    static constexpr std::string_view NoBleTransportPromptTitle = "Pairing isn't available here";
    static constexpr std::string_view NoBleTransportPromptDescription =
        "This version of the Virel app pairs over Bluetooth on Windows only. It cannot connect to your Virel from "
        "this computer.";

    // screen is the setup screen: the objects are found below it and it is the context of the log lines.
    explicit DesktopConnectingPages(engine::Component& screen) : screen_(screen) {}
    DesktopConnectingPages(const DesktopConnectingPages&) = delete;
    DesktopConnectingPages& operator=(const DesktopConnectingPages&) = delete;

    // Forgets objects outside the screen and finds those still missing; each one not found is logged
    // once, at the first bind.
    void Bind();
    void WireButtons(const Handlers& handlers);
    const References& Refs() const { return refs_; }

    // The prompt, when shown, goes in front of its siblings.
    void Show(bool connectingCard, bool bluetoothPrompt);
    // Empty values leave a line as it is.
    void SetStatus(std::string_view title, std::string_view description);
    // The prompt's copy on a computer this build cannot pair from: no turn-on button, Close to leave.
    void ShowNoBleTransportPromptCopy();

private:
    engine::Component& screen_;
    References refs_;
    bool missingLogged_ = false;
    ButtonClickWiring clicks_;
};

}  // namespace virel::desktop
