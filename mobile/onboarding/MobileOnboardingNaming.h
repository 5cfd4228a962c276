#pragma once
// Naming the device on the Connected page: the name field prefilled from the device (or the
// fetching placeholder and the nearby hint while the name is still on its way), the owner's edit
// written to the device when the page is left, and Onwards held until the fetch ends. The phone
// flow owns one and routes the page's enter and leave and the device's name changes to it.
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::ui {
class InputField;
}

namespace virel::mobile {

class MainMobileFlowController;

class MobileOnboardingNaming {
public:
    static constexpr std::string_view ConnectedDeviceNameFetchingText = "Fetching...";
    static constexpr std::string_view ConnectedDeviceNameNearbyHintText = "Keep Virel nearby";
    // Shown in the empty field when the device's name is longer than a name the device can store.
    static constexpr std::string_view ConnectedDeviceNameEmptyHintText = "Up to 6 characters";
    static constexpr float ConnectedDeviceNameNearbyHintDelaySeconds = 8;
    static constexpr int DeviceNameMaxCodePoints = 6;

    explicit MobileOnboardingNaming(MainMobileFlowController& flow) : flow_(flow) {}
    MobileOnboardingNaming(const MobileOnboardingNaming&) = delete;
    MobileOnboardingNaming& operator=(const MobileOnboardingNaming&) = delete;

    // Binds the name field: the first text input of the Connected page.
    void Bind();
    void WireInput();
    // The released onboarding pages took the field with them.
    void ReleasePage();

    void BeginConnectedDeviceNameFetch();
    void StopConnectedDeviceNameFetch(bool enableControls);
    void CompleteConnectedDeviceNameFetch(bool received, bool stopRoutine);
    bool connectedDeviceNameFetching() const { return connectedDeviceNameFetching_; }
    static bool HasValidDeviceName(std::string_view name);
    static bool IsConnectedDeviceNamePlaceholder(std::string_view name);
    static std::string CutToCodePoints(std::string_view text, int count);
    std::string ResolveConnectedDeviceNameInputValue() const;
    void SyncConnectedDeviceNameInputFromDevice(bool force);
    void ApplyConnectedDeviceNameFromInput();
    void HandleConnectedDeviceNameInputChanged(const std::string& text);
    void HandleConnectedDeviceNameInputEndEdit(const std::string& text);
    void HandleConnectedOnwardsPressed();
    // The device reported a name: it ends a fetch, or refills an untouched field.
    void HandleDeviceNameChanged();
    ui::InputField* connectedDeviceNameInput() const { return connectedDeviceNameInput_.Get(); }

private:
    engine::Routine ConnectedDeviceNameFetchTimeoutRoutine();
    void SetConnectedDeviceNameFetchUi(bool fetching);
    void SetConnectedDeviceNamePlaceholder(std::string_view text);

    MainMobileFlowController& flow_;
    engine::Ref<ui::InputField> connectedDeviceNameInput_;
    engine::Coroutine connectedDeviceNameFetchRoutine_;
    bool connectedDeviceNameFetching_ = false;
    bool connectedDeviceNameInputEdited_ = false;
};

}  // namespace virel::mobile
