/*
 * Binds and drives two parts of the connecting screen, a status card and a Bluetooth prompt, while
 * what their buttons do comes in as handlers. Bind comes first and resolves a table of scene paths
 * into references; wiring, showing and text changes then work on those. Show sets which parts are
 * visible, and the prompt can be reworded for a computer that cannot pair.
 */
#include "desktop/setup/DesktopConnectingPages.h"

#include <string>
#include <vector>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/setup/SetupScreenPaths.h"
#include "desktop/style/SetupButtonChrome.h"

namespace virel::desktop {

using engine::GameObject;
using Refs = DesktopConnectingPages::References;

namespace {

// Built at the first call and shared after that. Each row pairs a member of References with its
// path below the screen, so a rename in the scene needs the same change in its row.
const std::vector<ScreenPath<Refs>>& Paths() {
    static const std::vector<ScreenPath<Refs>> paths = {
        {&Refs::connectingCard, "Container Primary/Content Secondary/Content Primary"},
        {&Refs::retryButton, "Container Primary/Content Secondary/Actions Primary/Actions Primary/btn - Primary Retry"},
        {&Refs::connectingStatusTitleText,
         "Container Primary/Content Secondary/Content Primary/Content Body/Text Body"},
        {&Refs::connectingStatusDescriptionText,
         "Container Primary/Content Secondary/Content Primary/Content Body/Text Description"},
        {&Refs::cancelButton,
         "Container Primary/Content Secondary/Content Primary/Content Body/btn - Secondary Cancel"},
        {&Refs::modalBluetooth, "Container Modal 1 Button"},
        {&Refs::turnBluetoothOnButton, "Container Modal 1 Button/Container Actions/Button Primary Turn BLE On", true},
        {&Refs::turnBluetoothOffButton, "Container Modal 1 Button/Container Actions/btn - Secondary No"},
    };
    return paths;
}

}  // namespace

void DesktopConnectingPages::Bind() {
    std::vector<std::string_view> missing;
    BindScreenPaths(screen_.transform(), refs_, Paths(), missing);
    LogMissingScreenPathsOnce(missingLogged_, "Connecting page object", missing, screen_);
}

void DesktopConnectingPages::WireButtons(const Handlers& handlers) {
    clicks_.Wire(refs_.cancelButton.Get(), screen_, handlers.cancel);
    clicks_.Wire(refs_.retryButton.Get(), screen_, handlers.retry);
    clicks_.Wire(refs_.turnBluetoothOnButton.Get(), screen_, handlers.bluetoothOn);
    clicks_.Wire(refs_.turnBluetoothOffButton.Get(), screen_, handlers.bluetoothDeclined);
    for (const auto* b :
         {&refs_.cancelButton, &refs_.retryButton, &refs_.turnBluetoothOnButton, &refs_.turnBluetoothOffButton})
        SetupButtonChrome::ApplyPressFeedback(b->Get());
    // Only the two ways out get the secondary look here; retry and turn-on are left out.
    for (const auto* b : {&refs_.cancelButton, &refs_.turnBluetoothOffButton})
        SetupButtonChrome::ApplySecondary(b->Get());
}

void DesktopConnectingPages::Show(bool connectingCard, bool bluetoothPrompt) {
    // The prompt goes last among its siblings before it is activated. The two flags are
    // independent, so card and prompt can show together.
    if (bluetoothPrompt && refs_.modalBluetooth) refs_.modalBluetooth->transform().SetAsLastSibling();
    SetActiveIfChanged(refs_.connectingCard, connectingCard);
    SetActiveIfChanged(refs_.modalBluetooth, bluetoothPrompt);
}

void DesktopConnectingPages::SetStatus(std::string_view title, std::string_view description) {
    DesktopSetupFlowController::SetTextIfNotEmpty(refs_.connectingStatusTitleText.Get(), title);
    DesktopSetupFlowController::SetTextIfNotEmpty(refs_.connectingStatusDescriptionText.Get(), description);
}

void DesktopConnectingPages::ShowNoBleTransportPromptCopy() {
    // The user's Bluetooth is not the reason here: this build cannot pair on this computer at all.
    GameObject* modal = refs_.modalBluetooth.Get();
    if (!modal) return;
    // Labels are looked up at each call, since the prompt's title and body have no references of
    // their own; an absent one is skipped.
    auto setText = [modal](std::string_view path, std::string_view value) {
        if (engine::Transform* t = modal->transform().Find(path))
            if (auto* label = t->gameObject().GetComponentInChildren<ui::Label>(true)) label->text = std::string(value);
    };
    setText("Text Title", NoBleTransportPromptTitle);
    setText("Text Body", NoBleTransportPromptDescription);
    // Turning Bluetooth on would not help here, so the button goes; Show does not bring it back.
    if (ui::Button* turnOn = refs_.turnBluetoothOnButton.Get()) turnOn->gameObject().SetActive(false);
    // The path is rebuilt from the button's own name because setText searches from the modal: "btn
    // - Secondary No" gives "Container Actions/btn - Secondary No". Only the label changes; the
    // click keeps the handler it was wired with.
    if (ui::Button* close = refs_.turnBluetoothOffButton.Get())
        setText("Container Actions/" + close->gameObject().name(), "Close");
}

}  // namespace virel::desktop
