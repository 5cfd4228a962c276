#pragma once
// The older firmware update's manifest check, the Wi-Fi pop-up and a plain progress circle.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/graphics/Image.h"

namespace virel::admin {

// Reads the offered firmware version from the code-hosting service's manifest file.
class FirmwareVersion final : public engine::Component {
    VIREL_COMPONENT("Virel.FirmwareVersion")
public:
    // The workspace (also the user name) and password live only in secure storage.
    static constexpr std::string_view WorkspaceCredential = "older-firmware-manifest-workspace";
    static constexpr std::string_view PasswordCredential = "older-firmware-manifest-password";
    static constexpr std::size_t MaxManifestBytes = 64 * 1024;

    void CheckVersion();
    static std::string authenticate(std::string_view userName, std::string_view password);
    // The manifest address for the build, or empty (logged) when the base address is refused.
    std::string ManifestUrl(std::string_view workspace) const;
    // Dotted numbers compare by value ("1.2" equals "1.2.0"); anything else as exact text.
    static bool SameVersion(std::string_view a, std::string_view b);

    // A placeholder on a reserved example domain until a deployment sets its own.
    std::string baseAddress = "https://code-hosting.example";
    std::string internalRepository = "InternalTesting";
    std::string publicRepository = "updates";

private:
    engine::Routine CheckRoutine();
};

class WifiInfoPopUp final : public engine::Component {
    VIREL_COMPONENT("Virel.WifiInfoPopUp")
public:
    void Init();
    void SaveWifi();
    engine::Ref<ui::InputField> ssidText, pwText;
};

class FirmwareLoadingCircle final : public engine::Component {
    VIREL_COMPONENT("Virel.FirmwareLoadingCircle")
public:
    void Init();
    void Stop() { isRunning = false; }
    engine::Ref<ui::Image> circle;
    float totalTime = 5;
    float elapsedTime = 0;
    bool isRunning = false;

protected:
    void Update() override;
};

}  // namespace virel::admin
