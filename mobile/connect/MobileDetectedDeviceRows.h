#pragma once
// The detected-device rows of the Scanning, Pairing and DeviceSelect pages: Scanning lists every
// device found, Pairing and DeviceSelect the picked one with its progress. Each list is rebuilt from
// a row resource (else the designed row kept as a prototype) when its count or bindings go stale, and
// repainted only when the devices, the pick or the connecting state changed. The phone flow owns one.
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "mobile/flow/MainMobilePage.h"
#include "platform/engine/Object.h"

namespace virel::ui {
class Button;
class Label;
class RectTransform;
class RichTextLabel;
class ScrollRect;
}  // namespace virel::ui
namespace virel::views {
class MobileDetectedDeviceRowView;
}

namespace virel::mobile {

class MainMobileFlowController;

// One bound row of a detected-device list; a list is rebuilt, never edited in place.
struct DetectedDeviceRow {
    engine::Ref<ui::Label> name;
    engine::Ref<ui::Button> action;
    engine::Ref<engine::GameObject> spinner, check;
    engine::Ref<views::MobileDetectedDeviceRowView> view;
};

// A page's device list: its container, the designed row kept as an inactive prototype, the row
// resource, the scroll view and the bound rows.
struct DetectedDeviceList {
    engine::Ref<ui::RectTransform> container;
    engine::Ref<engine::GameObject> designedTemplate;
    engine::Ref<views::MobileDetectedDeviceRowView> rowResource;
    engine::Ref<ui::ScrollRect> scroll;
    std::vector<DetectedDeviceRow> rows;
};

class MobileDetectedDeviceRows {
public:
    using Transform = engine::Transform;

    explicit MobileDetectedDeviceRows(MainMobileFlowController& flow) : flow_(flow) {}
    MobileDetectedDeviceRows(const MobileDetectedDeviceRows&) = delete;
    MobileDetectedDeviceRows& operator=(const MobileDetectedDeviceRows&) = delete;

    // Binds the three pages' lists and the Scanning heading, lays the pages out and builds the first
    // rows; a list or heading missing from a present page is logged.
    void Bind();

    // ---- names ----
    static std::string ResolveRawDeviceName(std::string_view name);
    static bool ShouldPrefixQimDeviceName(std::string_view rawName);
    static std::string DeviceDisplayName(const Kyt::CrossPlatformDevice* device);
    std::string SelectedDeviceDisplayName() const;
    int SelectedDeviceRowCount() const;

    // ---- painting ----
    void MarkRowsForRebuild() { rowStructureDirty_ = rowVisualsDirty_ = true; }
    void MarkRowVisualsDirty() { rowVisualsDirty_ = true; }
    void RefreshRows(bool revealNewestDevice);
    void RefreshScanningBackButtonState();
    void SyncDynamicRows();
    void RefreshDetectedDeviceListLayouts(bool revealNewestDevice);
    void BindDynamicRowActions();

    // ---- building and layout ----
    static ui::RichTextLabel* FindDetectedDevicesHeading(Transform* pageRoot);
    void ResolveRowContainersAndTemplates();
    void ConfigureDetectedDeviceListScrollRects();
    void ConfigureBleLoadingBars();
    void NormalizeBleScanningScreen();
    static void ResolveRowContainerAndTemplate(Transform* pageRoot, DetectedDeviceList& list);
    static void EnsureRowCapacity(DetectedDeviceList& list, int target);
    static void ResolveRows(DetectedDeviceList& list, bool withAction, bool withSpinner, bool withCheck);
    static bool HasInvalidRowBindings(const std::vector<DetectedDeviceRow>& rows, bool requireAction);
    static ui::ScrollRect* ConfigureDetectedDeviceListScrollRect(Transform* pageRoot, ui::RectTransform* rowsContainer);
    static void ConfigureBleLoadingBar(Transform* pageRoot);
    static void RefreshDetectedDeviceListLayout(ui::ScrollRect* scroll, ui::RectTransform* rows, bool revealNewest);

    const DetectedDeviceList& scanningList() const { return scanningList_; }
    const DetectedDeviceList& pairingList() const { return pairingList_; }
    const DetectedDeviceList& selectList() const { return selectList_; }
    const engine::Ref<ui::RichTextLabel>& scanningDetectedDevicesHeadingText() const {
        return scanningDetectedDevicesHeadingText_;
    }

private:
    struct ListRow {
        Page page;
        DetectedDeviceList* list;
        std::string_view rowResourcePath;
        std::string_view missingContainerReport;
    };
    std::array<ListRow, 3> Lists();
    void LoadRowResources();
    void RefreshSelectedDeviceRows(std::vector<DetectedDeviceRow>& rows, bool showConnecting, bool showPaired);

    MainMobileFlowController& flow_;
    DetectedDeviceList scanningList_, pairingList_, selectList_;
    engine::Ref<ui::RichTextLabel> scanningDetectedDevicesHeadingText_;
    bool rowStructureDirty_ = true, rowVisualsDirty_ = true;
    int lastRenderedDiscoveredCount_ = -1;
    int lastRenderedSelectedDeviceIndex_ = std::numeric_limits<int>::min();
    bool lastRenderedConnectingSelected_ = false;
};

}  // namespace virel::mobile
