#include "desktop/setup/DesktopConnectingPages.h"

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/style/SetupButtonChrome.h"
#include "platform/engine/Log.h"

namespace virel::desktop {

using engine::GameObject;
using Refs = DesktopConnectingPages::References;

namespace {

// Each reference and where it lies below the setup screen.
struct Binding {
    std::variant<engine::Ref<GameObject> Refs::*, engine::Ref<ui::Button> Refs::*, engine::Ref<ui::Label> Refs::*> field;
    std::string_view path;
    // The object gets a button when the scene gave it none.
    bool addButton = false;
};

const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> bindings = {
        {&Refs::connectingCard, "Container Primary/Content Secondary/Content Primary"},
        {&Refs::retryButton, "Container Primary/Content Secondary/Actions Primary/Actions Primary/btn - Primary Retry"},
        {&Refs::connectingStatusTitleText, "Container Primary/Content Secondary/Content Primary/Content Body/Text Body"},
        {&Refs::connectingStatusDescriptionText,
         "Container Primary/Content Secondary/Content Primary/Content Body/Text Description"},
        {&Refs::cancelButton,
         "Container Primary/Content Secondary/Content Primary/Content Body/btn - Secondary Cancel"},
        {&Refs::modalBluetooth, "Container Modal 1 Button"},
        {&Refs::turnBluetoothOnButton, "Container Modal 1 Button/Container Actions/Button Primary Turn BLE On", true},
        {&Refs::turnBluetoothOffButton, "Container Modal 1 Button/Container Actions/btn - Secondary No"},
    };
    return bindings;
}

bool IsBelow(const engine::Transform& transform, const engine::Transform& root) {
    for (const engine::Transform* t = &transform; t; t = t->parent())
        if (t == &root) return true;
    return false;
}

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

void DesktopConnectingPages::Bind() {
    const engine::Transform& root = screen_.transform();
    std::vector<std::string_view> missing;
    for (const Binding& binding : Bindings()) {
        std::visit(
            [&](auto field) {
                auto& ref = refs_.*field;
                if (ref && !IsBelow(ref->transform(), root)) ref = nullptr;
                if (ref) return;
                engine::Transform* found = screen_.transform().Find(binding.path);
                if (!found) {
                    missing.push_back(binding.path);
                    return;
                }
                GameObject& go = found->gameObject();
                using Target = std::remove_pointer_t<decltype(ref.Get())>;
                if constexpr (std::is_same_v<Target, GameObject>) {
                    ref = &go;
                } else if constexpr (std::is_same_v<Target, ui::Button>) {
                    ui::Button* button = go.GetComponent<ui::Button>();
                    if (!button && binding.addButton) button = go.AddComponent<ui::Button>();
                    ref = button;
                } else {
                    ref = go.GetComponent<Target>();
                }
            },
            binding.field);
    }
    if (missingLogged_) return;
    missingLogged_ = true;
    for (std::string_view path : missing)
        engine::Debug::LogWarning(
            "[DesktopSetupFlowController] Connecting page object not found: '" + std::string(path) + "'.", &screen_);
}

void DesktopConnectingPages::WireButtons(const Handlers& handlers) {
    clicks_.Wire(refs_.cancelButton.Get(), screen_, handlers.cancel);
    clicks_.Wire(refs_.retryButton.Get(), screen_, handlers.retry);
    clicks_.Wire(refs_.turnBluetoothOnButton.Get(), screen_, handlers.bluetoothOn);
    clicks_.Wire(refs_.turnBluetoothOffButton.Get(), screen_, handlers.bluetoothDeclined);
    for (const auto* b :
         {&refs_.cancelButton, &refs_.retryButton, &refs_.turnBluetoothOnButton, &refs_.turnBluetoothOffButton})
        SetupButtonChrome::ApplyPressFeedback(b->Get());
    for (const auto* b : {&refs_.cancelButton, &refs_.turnBluetoothOffButton}) SetupButtonChrome::ApplySecondary(b->Get());
}

void DesktopConnectingPages::Show(bool connectingCard, bool bluetoothPrompt) {
    if (bluetoothPrompt && refs_.modalBluetooth) refs_.modalBluetooth->transform().SetAsLastSibling();
    SetActive(refs_.connectingCard, connectingCard);
    SetActive(refs_.modalBluetooth, bluetoothPrompt);
}

void DesktopConnectingPages::SetStatus(std::string_view title, std::string_view description) {
    DesktopSetupFlowController::SetTextIfNotEmpty(refs_.connectingStatusTitleText.Get(), title);
    DesktopSetupFlowController::SetTextIfNotEmpty(refs_.connectingStatusDescriptionText.Get(), description);
}

void DesktopConnectingPages::ShowNoBleTransportPromptCopy() {
    // The user's Bluetooth is not the reason here: this build cannot pair on this computer at all.
    GameObject* modal = refs_.modalBluetooth.Get();
    if (!modal) return;
    auto setText = [modal](std::string_view path, std::string_view value) {
        if (engine::Transform* t = modal->transform().Find(path))
            if (auto* label = t->gameObject().GetComponentInChildren<ui::Label>(true)) label->text = std::string(value);
    };
    setText("Text Title", NoBleTransportPromptTitle);
    setText("Text Body", NoBleTransportPromptDescription);
    if (ui::Button* turnOn = refs_.turnBluetoothOnButton.Get()) turnOn->gameObject().SetActive(false);
    if (ui::Button* close = refs_.turnBluetoothOffButton.Get())
        setText("Container Actions/" + close->gameObject().name(), "Close");
}

}  // namespace virel::desktop
