// The detected-device list of the Connecting page: built in code inside the page's primary
// content, one row per supported device found, keyed by name and id, the connected device hidden.
#include <algorithm>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/text/RichText.h"

namespace virel::desktop {

using engine::GameObject;
using ui::RectTransform;
using State = DesktopSetupFlowController::DesktopSetupState;

namespace {

std::string Trim(std::string_view text) { return engine::text::Trim(text); }

void StretchToParent(RectTransform& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
}

void SetTopLeft(RectTransform& rect, float left, float top, float width, float height) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.anchoredPosition = {left, -top};
    rect.sizeDelta = {width, height};
}

RectTransform* Node(std::string name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void DesktopSetupFlowController::EnsureDetectedDevicesUi() {
    RectTransform* content = contentPrimaryRect.Get();
    if (!content) return;
    if (detectedDevicesRootRect && detectedDevicesRootRect->transform().parent() == &content->transform()) return;
    if (detectedDevicesRootRect) engine::Destroy(&detectedDevicesRootRect->gameObject());

    RectTransform* root = Node("Detected Devices", &content->transform());
    detectedDevicesRootRect = root;
    std::shared_ptr<ui::FontAsset> font = mainDescriptionText ? mainDescriptionText->font : nullptr;

    RectTransform* labelRect = Node("Detected Devices Label", &root->transform());
    auto* label = labelRect->gameObject().AddComponent<ui::TextLabel>();
    label->font = font;
    label->fontSize = 14;
    label->alignment = ui::TextAlignment::Left;
    label->color = DetectedDevicesLabelColor;
    label->raycastTarget = false;
    label->overflowMode = ui::TextOverflow::Truncate;
    label->text = detectedDevicesHeading;
    detectedDevicesHeadingText = label;

    RectTransform* scrollRect = Node("Detected Devices Scroll View", &root->transform());
    auto* scroll = scrollRect->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 24;
    detectedDevicesScrollRect = scroll;

    RectTransform* viewport = Node("Viewport", &scrollRect->transform());
    auto* viewportImage = viewport->gameObject().AddComponent<ui::Image>();
    viewportImage->color = DetectedDevicesViewportColor;
    viewportImage->raycastTarget = true;
    viewport->gameObject().AddComponent<ui::RectMask>();
    StretchToParent(*viewport);
    scroll->viewport = viewport;
    detectedDevicesViewportRect = viewport;

    RectTransform* list = Node("Content", &viewport->transform());
    auto* group = list->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    group->spacing = detectedDevicesRowGap;
    group->childAlignment = ui::TextAnchor::UpperCenter;
    group->childControlWidth = true;
    group->childControlHeight = false;
    group->childForceExpandWidth = true;
    group->childForceExpandHeight = false;
    auto* fitter = list->gameObject().AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    list->anchorMin = {0, 1};
    list->anchorMax = {1, 1};
    list->pivot = {0.5f, 1};
    list->anchoredPosition = {0, 0};
    list->sizeDelta = {0, 0};
    scroll->content = list;
    detectedDevicesContentRect = list;
    detectedDeviceRows.clear();

    root->gameObject().SetActive(false);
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
    RectTransform* root = detectedDevicesRootRect.Get();
    RectTransform* content = contentPrimaryRect.Get();
    if (!root || !content) return;
    ui::Canvas::ForceUpdateCanvases();
    float textsHeight = 0;
    if (RectTransform* texts = mainTextsGroupRect.Get()) {
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*texts);
        textsHeight = texts->rect().height;
    }
    const float contentWidth = content->rect().width;
    const float contentHeight = content->rect().height;
    const float width = std::min(std::max(detectedDevicesPreferredSize.x, DetectedDevicesDesktopWidthRatio * contentWidth),
                                 contentWidth);
    const float available = contentHeight - textsHeight - detectedDevicesTopGap - detectedDevicesBottomPadding;
    const float clamped = available < 208 ? 208 : std::min(available, detectedDevicesPreferredSize.y);
    const float listHeight = std::max(clamped - 20 - detectedDevicesHeaderGap, 140.0f);
    SetTopLeft(*root, 0, textsHeight + detectedDevicesTopGap, width, detectedDevicesHeaderGap + 20 + listHeight);
    if (detectedDevicesHeadingText)
        SetTopLeft(*RectTransform::Of(detectedDevicesHeadingText->gameObject()), 0, 0, width, 20);
    if (detectedDevicesScrollRect)
        SetTopLeft(*RectTransform::Of(detectedDevicesScrollRect->gameObject()), 0, detectedDevicesHeaderGap + 20, width,
                   listHeight);
}

void DesktopSetupFlowController::EnsureDetectedDeviceRowCapacity(int targetCount) {
    if (!EnsureDetectedDeviceRowTemplate() || !detectedDevicesContentRect) return;
    while (static_cast<int>(detectedDeviceRows.size()) < targetCount) {
        GameObject* copy =
            engine::Instantiate(&detectedDeviceRowTemplate->gameObject(), &detectedDevicesContentRect->transform());
        if (!copy) return;
        copy->SetName("Container Desktop Detected Device");
        detectedDeviceRows.push_back(copy->GetComponent<views::MobileDetectedDeviceRowView>());
    }
    while (static_cast<int>(detectedDeviceRows.size()) > targetCount) {
        if (auto* row = detectedDeviceRows.back().Get()) engine::Destroy(&row->gameObject());
        detectedDeviceRows.pop_back();
    }
}

void DesktopSetupFlowController::RefreshDetectedDeviceRows(bool revealNewestDevice) {
    if (!detectedDevicesContentRect) return;
    const int count = static_cast<int>(discoveredBleDevices.size());
    if (ui::Label* heading = detectedDevicesHeadingText.Get())
        heading->text = count > DetectedDevicesVisibleRowCount
                            ? detectedDevicesHeading + " (" + std::to_string(count) + ")"
                            : detectedDevicesHeading;
    EnsureDetectedDeviceRowCapacity(count);
    const bool idle = !manualBleConnectInProgress && !manualBlePairingSucceeded;
    const bool pressable = idle && currentPageState == State::Connecting && manualBleListVisible;
    for (int i = 0; i < static_cast<int>(detectedDeviceRows.size()) && i < count; ++i) {
        views::MobileDetectedDeviceRowView* row = detectedDeviceRows[i].Get();
        if (!row) continue;
        row->gameObject().SetActive(true);
        row->ResolveBindings();
        if (ui::Label* name = row->DeviceNameText())
            name->text = ui::EscapeRichText(GetDetectedDeviceDisplayName(discoveredBleDevices[i].get()));
        const auto select = [this, i] { HandleDetectedDeviceSelected(i); };
        for (ui::Button* button : {row->EnsurePrimaryActionButton(), row->ConnectButton()}) {
            if (!button) continue;
            button->onClick.RemoveAll();
            button->onClick.Add(*this, select);
        }
        row->SetActionInteractable(pressable);
        const bool picked = i == selectedDetectedDeviceIndex;
        row->SetStatusVisual(picked && manualBleConnectInProgress, picked && manualBlePairingSucceeded, idle || picked);
        auto* element = row->gameObject().GetComponent<ui::LayoutElement>();
        if (!element) element = row->gameObject().AddComponent<ui::LayoutElement>();
        element->preferredHeightValue = element->minHeightValue = 62;
        element->flexibleWidthValue = 1;
        RectTransform& rect = *RectTransform::Of(row->gameObject());
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        rect.sizeDelta = {0, 62};
    }
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*detectedDevicesContentRect);
    if (revealNewestDevice && detectedDevicesScrollRect) detectedDevicesScrollRect->SetVerticalNormalizedPosition(0);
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
