// The Connecting page's detected devices: one per supported device found, keyed by name and id,
// the connected device left out; the list itself is DesktopDetectedDeviceList.
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/scene/SceneDescription.h"

namespace virel::desktop {

using engine::GameObject;
using State = DesktopSetupFlowController::DesktopSetupState;

namespace {

std::string Trim(std::string_view text) { return engine::text::Trim(text); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void DesktopSetupFlowController::EnsureDetectedDevicesUi() {
    const ui::Label* description = ScreenParts().mainDescriptionText.Get();
    if (ui::RectTransform* content = ScreenParts().contentPrimaryRect.Get())
        detectedDeviceList_.Build(*content, description ? description->font : nullptr, detectedDevicesHeading,
                                  detectedDevicesRowGap, {DetectedDevicesLabelColor, DetectedDevicesViewportColor});
}

bool DesktopSetupFlowController::EnsureDetectedDeviceRowTemplate() {
    if (!detectedDeviceRowTemplate) {
        // The template stays an inactive root object, outside the setup screen's lookups.
        const std::string asset = "prefabs/" + std::string(DetectedDeviceRowTemplateResourcePath);
        GameObject* loaded = ui::SceneDescription::Instantiate(std::string_view(asset), nullptr);
        if (loaded) {
            loaded->SetActive(false);
            auto* view = loaded->GetComponent<views::MobileDetectedDeviceRowView>();
            if (!view) view = loaded->AddComponent<views::MobileDetectedDeviceRowView>();
            detectedDeviceRowTemplate = view;
        }
    }
    if (detectedDeviceRowTemplate) return true;
    engine::Debug::LogWarning("[DesktopSetupFlowController] No detected-device row template at " +
                                  std::string(DetectedDeviceRowTemplateResourcePath) +
                                  "; the desktop detected-device list stays empty.",
                              this);
    return false;
}

void DesktopSetupFlowController::UpdateDetectedDevicesLayout() {
    if (ui::RectTransform* content = ScreenParts().contentPrimaryRect.Get())
        detectedDeviceList_.Layout(*content, ScreenParts().mainTextsGroupRect.Get(),
                                   {detectedDevicesPreferredSize, DetectedDevicesDesktopWidthRatio,
                                    detectedDevicesTopGap, detectedDevicesBottomPadding, detectedDevicesHeaderGap});
}

void DesktopSetupFlowController::RefreshDetectedDeviceRows(bool revealNewestDevice) {
    if (!detectedDeviceList_.Built()) return;
    const int count = static_cast<int>(discoveredBleDevices.size());
    const std::string heading = count > DetectedDevicesVisibleRowCount
                                    ? detectedDevicesHeading + " (" + std::to_string(count) + ")"
                                    : detectedDevicesHeading;
    const bool idle = !manualBleConnectInProgress && !manualBlePairingSucceeded;
    const bool pressable = idle && currentPageState == State::Connecting && manualBleListVisible;
    std::vector<DesktopDetectedDeviceList::RowState> rows;
    rows.reserve(discoveredBleDevices.size());
    for (int i = 0; i < count; ++i) {
        const bool picked = i == selectedDetectedDeviceIndex;
        rows.push_back({GetDetectedDeviceDisplayName(discoveredBleDevices[i].get()), pressable,
                        picked && manualBleConnectInProgress, picked && manualBlePairingSucceeded, idle || picked});
    }
    views::MobileDetectedDeviceRowView* rowTemplate =
        EnsureDetectedDeviceRowTemplate() ? detectedDeviceRowTemplate.Get() : nullptr;
    detectedDeviceList_.ShowRows(heading, rows, rowTemplate, *this,
                                 [this](int row) { HandleDetectedDeviceSelected(row); }, revealNewestDevice);
}

void DesktopSetupFlowController::HandleDetectedDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device) {
    if (!device || !ShouldUseManualBleSelectionForCurrentFlow() || currentPageState != State::Connecting ||
        !manualBleScanActive || !manualBleListVisible)
        return;
    const std::string key = BuildDetectedDeviceKey(device.get());
    if (ShouldSuppressConnectedDeviceScanResult(*device, key)) return;
    if (!discoveredBleDeviceKeys.insert(key).second) return;
    discoveredBleDevices.push_back(device);
    RefreshDetectedDeviceRows(true);
}

std::string DesktopSetupFlowController::GetDetectedDeviceDisplayName(const Kyt::CrossPlatformDevice* device) {
    const std::string name = device ? Trim(device->deviceName) : std::string();
    return name.empty() ? "Virel Device" : name;
}

std::string DesktopSetupFlowController::BuildDetectedDeviceKey(const Kyt::CrossPlatformDevice* device) {
    if (!device) return {};
    std::string identity = Trim(device->deviceId);
    if (identity.empty()) {
        // The platform reference's text: its address, or "null" without one.
        identity = device->nativeDeviceRef.has_value() ? std::string(device->nativeDeviceRef.type().name()) : "null";
    }
    return BuildDetectedDeviceKeyFromParts(GetDetectedDeviceDisplayName(device), identity);
}

std::string DesktopSetupFlowController::BuildDetectedDeviceKeyFromParts(std::string_view deviceName,
                                                                        std::string_view identity) {
    std::string name = Trim(deviceName);
    std::string id = Trim(identity);
    return (name.empty() ? std::string("Virel Device") : name) + "|" + (id.empty() ? std::string("null") : id);
}

bool DesktopSetupFlowController::ShouldSuppressConnectedDeviceScanResult(const Kyt::CrossPlatformDevice& device,
                                                                         const std::string& key) const {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || !link->IsBleConnected()) return false;
    const std::string activeId = Trim(link->GetActiveDeviceId());
    const std::string deviceId = Trim(device.deviceId);
    if (!activeId.empty() && !deviceId.empty() && Lower(activeId) == Lower(deviceId)) return true;
    if (connectedDetectedDeviceKey && !connectedDetectedDeviceKey->empty() && !key.empty())
        return *connectedDetectedDeviceKey == key;
    if (connectedDetectedDeviceKey && !connectedDetectedDeviceKey->empty()) return false;
    const std::string linkName = Trim(link->GetDeviceName());
    if (linkName.empty() || Lower(linkName) == "virel device") return false;
    return Lower(GetDetectedDeviceDisplayName(&device)) == Lower(linkName);
}

void DesktopSetupFlowController::SeedConnectedDeviceScanKeyFromConnectionManager() {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || !link->IsBleConnected()) return;
    const std::string id = Trim(link->GetActiveDeviceId());
    const std::string name = Trim(link->GetDeviceName());
    if (!id.empty() && !name.empty()) connectedDetectedDeviceKey = BuildDetectedDeviceKeyFromParts(name, id);
}

void DesktopSetupFlowController::RememberConnectedDeviceForDetectedScanFilter() {
    if (selectedDetectedDeviceIndex >= 0 && selectedDetectedDeviceIndex < static_cast<int>(discoveredBleDevices.size()))
        connectedDetectedDeviceKey = BuildDetectedDeviceKey(discoveredBleDevices[selectedDetectedDeviceIndex].get());
}

std::string DesktopSetupFlowController::GetSelectedDetectedDeviceDisplayName() const {
    if (selectedDetectedDeviceIndex < 0 || selectedDetectedDeviceIndex >= static_cast<int>(discoveredBleDevices.size()))
        return {};
    return GetDetectedDeviceDisplayName(discoveredBleDevices[selectedDetectedDeviceIndex].get());
}

}  // namespace virel::desktop
