// The detected-device rows: their names, building and binding, painting and the list layout around
// them, and the layout of the BLE pages that hold them.
#include <algorithm>
#include <array>
#include <cmath>

#include "mobile/connect/MobileDetectedDeviceRows.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneEdits.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/scene/SceneDescription.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichText.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"

namespace virel::mobile {
namespace {

using scene_edits::SetActive;

using L = MobileSceneLookup;
using C = MainMobileFlowController;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using ui::RectTransform;

constexpr std::string_view kLog = "[MainMobileFlowController] ";
constexpr std::string_view kListContainerName = "Container Detected Devices List";
constexpr std::string_view kRowName = "Container Mobile Detected Device";

// Null passes straight through, so a failed lookup can be handed to Rect and tested once on the
// result.
RectTransform* Rect(Transform* t) { return t ? RectTransform::Of(t->gameObject()) : nullptr; }

// Takes unsigned char because the std::is* functions are only defined for values in that range; a
// plain negative char would be undefined behaviour.
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || std::isspace(c); }

// The rows of a list: its container's direct children of the row name, less the designed prototype.
std::vector<GameObject*> RowObjects(const DetectedDeviceList& list) {
    // Rows are read from the scene each time, in child order. That order matters: the position in
    // this vector becomes the row index, which is matched to the device at the same index.
    std::vector<GameObject*> rows;
    if (!list.container) return rows;
    auto& container = list.container->transform();
    for (int i = 0; i < container.childCount(); ++i) {
        auto& child = container.GetChild(i)->gameObject();
        if (child.name() != kRowName || L::Skipped(child)) continue;
        // The prototype carries the same name as real rows, so it is told apart by address.
        // Counting it would leave every list one visible row short.
        if (&child == list.designedTemplate.Get()) continue;
        rows.push_back(&child);
    }
    return rows;
}

// Pins the rect to the parent's top edge at full width. Zeroing the x of both offsets removes side
// margins, while writing their y back keeps the height. With both anchors at y = 1, sizeDelta.y is
// the plain height, which the list layout relies on when it assigns one.
void AnchorTopStretched(RectTransform& rect) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {0, 0};
    rect.SetOffsetMin({0, rect.offsetMin().y});
    rect.SetOffsetMax({0, rect.offsetMax().y});
}

void StretchRectToParent(RectTransform& rect) {
    // A layout group on the parent would overwrite the anchors and size set below, so an existing
    // layout element is told to opt out first.
    if (auto* element = rect.gameObject().GetComponent<ui::LayoutElement>()) element->ignore = true;
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = {};
    rect.sizeDelta = {};
    rect.transform().localScale = {1, 1, 1};
    rect.transform().localRotation = engine::Quaternion::identity;
}

}  // namespace

// ---- names ----

std::string MobileDetectedDeviceRows::ResolveRawDeviceName(std::string_view name) {
    // Trimming comes before the empty test, so a name made only of blanks also gets the fallback.
    // Callers therefore never receive an empty name.
    std::string raw = engine::text::Trim(name);
    return raw.empty() ? std::string("Virel Device") : raw;
}

// Accepts names that begin with V4 in either case, hold only letters, digits, blanks, '-' or '_'
// after that, and have at least one digit there. "V4-07" passes; "V4 Pro" fails for want of a
// digit, "V4.1" fails on the dot, and "V4" is too short.
bool MobileDetectedDeviceRows::ShouldPrefixQimDeviceName(std::string_view rawName) {
    std::string name = engine::text::Trim(rawName);
    if (name.empty() || engine::text::StartsWithIgnoreCase(name, "Qim ")) return false;
    if (name.size() < 3 || !engine::text::StartsWithIgnoreCase(name, "V4")) return false;
    bool digit = false;
    // Starts behind the two-character prefix, so the 4 in "V4" does not count as the required
    // digit.
    for (size_t i = 2; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (!IsNameChar(c)) return false;
        digit = digit || std::isdigit(c);
    }
    return digit;
}

// A null device is treated like an empty name and shows the fallback. The prefix is added to the
// trimmed name with its case kept, so " v4-07 " becomes "Qim v4-07". The result is not escaped;
// painting code does that before it reaches a rich text label.
std::string MobileDetectedDeviceRows::DeviceDisplayName(const Kyt::CrossPlatformDevice* device) {
    std::string raw = ResolveRawDeviceName(device ? std::string_view(device->deviceName) : std::string_view());
    return ShouldPrefixQimDeviceName(raw) ? "Qim " + raw : raw;
}

std::string MobileDetectedDeviceRows::SelectedDeviceDisplayName() const {
    const MobileDeviceScan& scan = flow_.deviceScan();
    // A row count above zero also proves that the selected index lies inside the device list, so
    // the subscript needs no further check. With no valid selection the flow's connected label
    // stands in.
    if (SelectedDeviceRowCount() > 0) return DeviceDisplayName(scan.discoveredDevices()[scan.selectedDeviceIndex()].get());
    return flow_.BuildConnectedLabel();
}

// Returns 1 or 0 and doubles as the range check on the selection. With two devices, index 1 gives
// 1, while -1 and 2 both give 0, so a stale index after the list shrinks yields no row.
int MobileDetectedDeviceRows::SelectedDeviceRowCount() const {
    const int index = flow_.deviceScan().selectedDeviceIndex();
    return index >= 0 && index < static_cast<int>(flow_.deviceScan().discoveredDevices().size()) ? 1 : 0;
}

// ---- building ----

void MobileDetectedDeviceRows::ResolveRowContainerAndTemplate(Transform* pageRoot, DetectedDeviceList& list) {
    // Both handles are cleared first, so when the page or container is not found the list does not
    // keep pointing at objects from an earlier bind.
    list.container = nullptr;
    list.designedTemplate = nullptr;
    Transform* container = L::FindDeepExact(pageRoot, kListContainerName);
    if (!container) return;
    list.container = Rect(container);
    for (int i = 0; i < container->childCount(); ++i) {
        auto& child = container->GetChild(i)->gameObject();
        // Only the first matching child becomes the prototype. Further designed children of the
        // same name stay in place and are counted as ordinary rows by RowObjects.
        if (child.name() == kRowName && !L::Skipped(child)) {
            // The designed row stays as a prototype: never a row, never destroyed.
            list.designedTemplate = &child;
            SetActive(&child, false);
            break;
        }
    }
}

// The three lists in their order: scanning, pairing, select.
std::array<MobileDetectedDeviceRows::ListRow, 3> MobileDetectedDeviceRows::Lists() {
    // The array is built anew on each call, but its list pointers refer to this object's own
    // members, so writing through an entry changes the real list.
    return {{{Page::Scanning, &scanningList_, "Mobile/DetectedDeviceRow_Scanning", "the Scanning device list"},
             {Page::Pairing, &pairingList_, "Mobile/DetectedDeviceRow_Pairing", "the Pairing device list"},
             {Page::DeviceSelect, &selectList_, "Mobile/DetectedDeviceRow_Select", "the DeviceSelect device list"}}};
}

// The order matters. Containers must be resolved before the scroll rects, which read them, and row
// resources must be loaded before SyncDynamicRows, which clones them. The layout pass comes last
// because it needs both scroll and container. Names and press handlers are not set here;
// RefreshRows does that.
void MobileDetectedDeviceRows::Bind() {
    scanningDetectedDevicesHeadingText_ = FindDetectedDevicesHeading(flow_.PageTransform(Page::Scanning));
    LoadRowResources();
    ResolveRowContainersAndTemplates();
    ConfigureDetectedDeviceListScrollRects();
    ConfigureBleLoadingBars();
    NormalizeBleScanningScreen();
    SyncDynamicRows();
    RefreshDetectedDeviceListLayouts(false);
    std::string missing;
    auto report = [&](std::string_view what) { missing += (missing.empty() ? "" : ", ") + std::string(what); };
    // A container is reported only when its page exists, since an absent page is an accepted state
    // that the other methods skip. All gaps go into one warning, joined by commas.
    for (const ListRow& entry : Lists())
        if (flow_.PageObject(entry.page) && !entry.list->container) report(entry.missingContainerReport);
    if (flow_.PageObject(Page::Scanning) && !scanningDetectedDevicesHeadingText_) report("the Scanning heading");
    if (!missing.empty())
        engine::Debug::LogWarning("[MobileDetectedDeviceRows] Objects not found on the device pages: " + missing, &flow_);
}

void MobileDetectedDeviceRows::ResolveRowContainersAndTemplates() {
    for (const ListRow& entry : Lists()) ResolveRowContainerAndTemplate(flow_.PageTransform(entry.page), *entry.list);
}

void MobileDetectedDeviceRows::ConfigureDetectedDeviceListScrollRects() {
    for (const ListRow& entry : Lists())
        entry.list->scroll = ConfigureDetectedDeviceListScrollRect(flow_.PageTransform(entry.page), entry.list->container.Get());
}

ui::RichTextLabel* MobileDetectedDeviceRows::FindDetectedDevicesHeading(Transform* pageRoot) {
    // The search includes inactive labels, so a hidden page still binds. Comparing only the start
    // of the text lets the heading be found again after RefreshRows has appended a count such as "
    // (12)".
    if (!pageRoot) return nullptr;
    // Found by its copy, so the heading binds whatever its object is called.
    for (auto* label : pageRoot->gameObject().GetComponentsInChildren<ui::RichTextLabel>(true))
        if (engine::text::Trim(label->text).starts_with(C::DetectedDevicesHeading)) return label;
    return nullptr;
}

void MobileDetectedDeviceRows::LoadRowResources() {
    for (const ListRow& entry : Lists()) {
        DetectedDeviceList* list = entry.list;
        // Makes repeated binds harmless: a loaded resource is kept and not instantiated twice.
        // After a failed load the handle stays empty, so the next bind tries again and meanwhile
        // EnsureRowCapacity falls back to the designed prototype.
        if (list->rowResource) continue;
        // Loaded once as an inactive object outside the three roots, so no lookup ever binds it.
        GameObject* loaded =
            ui::SceneDescription::Instantiate(std::string_view("prefabs/" + std::string(entry.rowResourcePath)), nullptr);
        if (!loaded) continue;
        loaded->SetActive(false);
        loaded->SetName(std::string(entry.rowResourcePath));
        auto* view = loaded->GetComponent<views::MobileDetectedDeviceRowView>();
        list->rowResource = view ? view : loaded->AddComponent<views::MobileDetectedDeviceRowView>();
    }
}

// Brings the number of row objects to target by changing only the end of the list. Going from 3
// rows to 5 appends two clones; going to 1 destroys the last two. Surviving rows keep their
// objects and index. Handles in list.rows are not updated, so ResolveRows has to follow.
void MobileDetectedDeviceRows::EnsureRowCapacity(DetectedDeviceList& list, int target) {
    if (!list.container) return;
    target = std::max(0, target);
    std::vector<GameObject*> rows = RowObjects(list);
    // The loaded resource is preferred; the designed prototype is used only when loading gave
    // nothing. Without either, the list can still shrink but not grow.
    GameObject* source = list.rowResource ? &list.rowResource->gameObject() : list.designedTemplate.Get();
    if (static_cast<int>(rows.size()) < target && !source) {
        engine::Debug::LogWarning(std::string(kLog) + "No row template for " + list.container->gameObject().name() +
                                  "; the detected-device list stays short.");
    }
    while (source && static_cast<int>(rows.size()) < target) {
        GameObject* row = engine::Instantiate(source, &list.container->transform());
        // A failed clone leaves the row count unchanged, so carrying on would repeat the loop
        // forever.
        if (!row) break;
        // The clone has to carry the row name, because RowObjects recognises rows by name alone.
        // It also has to be activated, as both possible sources are kept inactive.
        row->SetName(std::string(kRowName));
        row->SetActive(true);
        rows.push_back(row);
    }
    while (static_cast<int>(rows.size()) > target) {
        GameObject* row = rows.back();
        rows.pop_back();
        row->SetActive(false);
        L::DestroySceneObject(row);
    }
}

// Rebuilds the handles from the scene objects. The flags say which controls the list uses; a
// control that was not asked for stays null in the row. Spinner and check start hidden until the
// next paint decides.
void MobileDetectedDeviceRows::ResolveRows(DetectedDeviceList& list, bool withAction, bool withSpinner, bool withCheck) {
    list.rows.clear();
    for (GameObject* object : RowObjects(list)) {
        auto* view = object->GetComponent<views::MobileDetectedDeviceRowView>();
        if (!view) view = object->AddComponent<views::MobileDetectedDeviceRowView>();
        view->ResolveBindings();
        DetectedDeviceRow row;
        row.view = view;
        row.name = view->DeviceNameText();
        // The label would otherwise catch pointer hits over the name and keep them from a control
        // underneath.
        if (row.name) row.name->raycastTarget = false;
        if (withAction) row.action = view->EnsurePrimaryActionButton();
        if (withSpinner) row.spinner = view->Spinner();
        if (withCheck) row.check = view->CheckIcon();
        SetActive(row.spinner.Get(), false);
        SetActive(row.check.Get(), false);
        list.rows.push_back(row);
    }
}

// Wires only the scanning list, the one whose rows are resolved with an action. Each handler
// captures its index by value, so it stays correct only while row i shows device i, as the
// painting loop ensures.
void MobileDetectedDeviceRows::BindDynamicRowActions() {
    for (int i = 0; i < static_cast<int>(scanningList_.rows.size()); ++i) {
        auto& row = scanningList_.rows[i];
        auto press = [this, i] { flow_.HandleScanningRowPressed(i); };
        if (row.action) {
            // Rows survive rebuilds, so old handlers are removed first. Otherwise one press would
            // run the handler once for every rebuild the row has lived through. This also drops
            // listeners added elsewhere.
            row.action->onClick.RemoveAll();
            row.action->onClick.Add(flow_, press);
        }
        ui::Button* connect = row.view ? row.view->ConnectButton() : nullptr;
        // The view may return the same button for both roles; in that case it is already wired
        // above.
        if (connect && connect != row.action.Get()) {
            connect->onClick.RemoveAll();
            connect->onClick.Add(flow_, press);
        }
    }
}

// Reports whether a row has lost its view, name label or, if required, its action, so that
// RefreshRows can resolve everything again. An empty list is valid.
bool MobileDetectedDeviceRows::HasInvalidRowBindings(const std::vector<DetectedDeviceRow>& rows, bool requireAction) {
    for (const auto& row : rows)
        if (!row.view || !row.name || (requireAction && !row.action)) return true;
    return false;
}

// Scanning gets one row per device, while pairing and select get one row for the selection or
// none. Capacity is adjusted for each list before its handles are resolved, so no handle refers to
// a row that has just been removed.
void MobileDetectedDeviceRows::SyncDynamicRows() {
    int n = static_cast<int>(flow_.deviceScan().discoveredDevices().size());
    int s = SelectedDeviceRowCount();
    EnsureRowCapacity(scanningList_, n);
    EnsureRowCapacity(pairingList_, s);
    EnsureRowCapacity(selectList_, s);
    ResolveRows(scanningList_, true, true, false);
    ResolveRows(pairingList_, false, true, false);
    ResolveRows(selectList_, false, false, true);
}

// ---- painting ----

void MobileDetectedDeviceRows::RefreshRows(bool revealNewestDevice) {
    const MobileDeviceScan& scan = flow_.deviceScan();
    int n = static_cast<int>(scan.discoveredDevices().size());
    int s = SelectedDeviceRowCount();
    if (scanningDetectedDevicesHeadingText_)
        scanningDetectedDevicesHeadingText_->text = n <= C::DetectedDevicesVisibleRowCount
                                                       ? std::string(C::DetectedDevicesHeading)
                                                       : std::string(C::DetectedDevicesHeading) + " (" + std::to_string(n) + ")";
    // Lists whose page is missing have no container and count as holding what they should.
    auto holds = [](const DetectedDeviceList& list, int count) {
        return !list.container || static_cast<int>(list.rows.size()) == count;
    };
    // The count comparison alone is not enough: a selection can appear or vanish while the number
    // of devices stays the same, which changes the size of the pairing and select lists.
    bool rebuild = rowStructureDirty_ || n != lastRenderedDiscoveredCount_ || !holds(scanningList_, n) ||
                   !holds(pairingList_, s) || !holds(selectList_, s) || HasInvalidRowBindings(scanningList_.rows, true) ||
                   HasInvalidRowBindings(pairingList_.rows, false) || HasInvalidRowBindings(selectList_.rows, false);
    if (rebuild) {
        SyncDynamicRows();
        BindDynamicRowActions();
        lastRenderedDiscoveredCount_ = n;
        rowStructureDirty_ = false;
        // New or re-resolved rows have no text or state yet, so a rebuild must force the repaint
        // past the early return below.
        rowVisualsDirty_ = true;
    }
    // Only the selection and the connecting flag are compared here. A change in anything else the
    // paint reads, such as a device's name or its readiness, reaches the rows only when
    // rowVisualsDirty_ is set. The early return also skips the layout pass and with it
    // revealNewestDevice.
    if (!rowVisualsDirty_ && lastRenderedSelectedDeviceIndex_ == scan.selectedDeviceIndex() &&
        lastRenderedConnectingSelected_ == scan.connectingSelected())
        return;
    for (int i = 0; i < static_cast<int>(scanningList_.rows.size()); ++i) {
        auto& row = scanningList_.rows[i];
        bool device = i < n;
        if (row.name)
            row.name->text =
                device ? ui::EscapeRichText(DeviceDisplayName(scan.discoveredDevices()[i].get())) : "Scanning...";
        // One connection attempt locks the whole list. With three devices and a connection to
        // index 1 under way, all three rows are disabled and only row 1 spins.
        bool usable = device && !scan.connectingSelected();
        bool spinning = scan.connectingSelected() && i == scan.selectedDeviceIndex();
        if (row.view) {
            row.view->SetActionInteractable(usable);
            row.view->SetConnectingVisual(spinning);
        } else {
            if (row.action) row.action->SetInteractable(usable);
            SetActive(row.spinner.Get(), spinning);
        }
        SetActive(row.check.Get(), false);
    }
    // Readiness drives both lists: until the device is ready they show the connecting state, and
    // afterwards only the select list shows the paired mark.
    bool ready = C::IsConnectedDeviceReady();
    RefreshSelectedDeviceRows(pairingList_.rows, !ready, false);
    RefreshSelectedDeviceRows(selectList_.rows, !ready, ready);
    // The painted state is recorded only after all lists are done, so the next call can compare
    // against what is on screen. Layout follows because new text and rows can change the preferred
    // height.
    rowVisualsDirty_ = false;
    lastRenderedSelectedDeviceIndex_ = scan.selectedDeviceIndex();
    lastRenderedConnectingSelected_ = scan.connectingSelected();
    RefreshDetectedDeviceListLayouts(revealNewestDevice);
}

void MobileDetectedDeviceRows::RefreshSelectedDeviceRows(std::vector<DetectedDeviceRow>& rows, bool showConnecting,
                                                         bool showPaired) {
    if (rows.empty()) return;
    // Every row here stands for the same selected device, so the name is built once. It is escaped
    // because a device-supplied name could contain markup that the label would interpret.
    std::string name = ui::EscapeRichText(SelectedDeviceDisplayName());
    for (auto& row : rows) {
        if (row.name) row.name->text = name;
        if (row.view) {
            row.view->SetActionInteractable(false);
            row.view->SetStatusVisual(showConnecting, showPaired, false);
            continue;
        }
        if (row.action) row.action->SetInteractable(false);
        SetActive(row.spinner.Get(), showConnecting);
        // Connecting wins over paired, so spinner and check are never switched on together.
        SetActive(row.check.Get(), showPaired && !showConnecting);
    }
}

void MobileDetectedDeviceRows::RefreshScanningBackButtonState() {
    ui::Button* back = flow_.deviceScan().scanningBackBtn();
    if (!back) return;
    // Going back is offered only on the scanning page and not during a connection attempt. The
    // button is hidden as well as disabled.
    bool usable = flow_.currentPage() == Page::Scanning && !flow_.deviceScan().connectingSelected();
    SetActive(&back->gameObject(), usable);
    back->SetInteractable(usable);
}

// ---- list layout ----

ui::ScrollRect* MobileDetectedDeviceRows::ConfigureDetectedDeviceListScrollRect(Transform* pageRoot,
                                                                              ui::RectTransform* rowsContainer) {
    // The exact name is tried first, so a partial match is used only when no object carries that
    // name.
    Transform* node = L::FindDeepExact(pageRoot, "scroll - ScrollView BLE Detected");
    if (!node) node = L::FindDeepContains(pageRoot, "scroll - ScrollView BLE Detected");
    auto* scroll = node ? node->gameObject().GetComponent<ui::ScrollRect>() : nullptr;
    if (scroll) {
        C::ConfigureVerticalScrollRect(scroll);
        if (Transform* section = L::FindDeepContains(pageRoot, "Content Mobile Detected BLE"))
            if (auto* group = section->gameObject().GetComponent<ui::VerticalLayoutGroup>())
                group->spacing = C::DetectedDeviceSectionSpacing;
        C::EnsureScrollGestureSurface(Rect(node));
    }
    // Runs even when no scroll view was found, since the container is useful without one. The
    // fitter takes the height from the rows, while the width is left to the stretched anchors.
    if (rowsContainer) {
        if (auto* group = rowsContainer->gameObject().GetComponent<ui::VerticalLayoutGroup>()) {
            group->padding.top = group->padding.bottom = 0;
            group->spacing = C::DetectedDeviceRowsSpacing;
        }
        AnchorTopStretched(*rowsContainer);
        auto* fitter = rowsContainer->gameObject().GetComponent<ui::ContentSizeFitter>();
        if (!fitter) fitter = rowsContainer->gameObject().AddComponent<ui::ContentSizeFitter>();
        fitter->horizontalFit = ui::ContentSizeFitter::FitMode::Unconstrained;
        fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    }
    return scroll;
}

// Sizes the scroll content around the rows and then restores or moves the scroll position. It
// relies on the normalized scale, where 1 is the top and 0 the bottom.
void MobileDetectedDeviceRows::RefreshDetectedDeviceListLayout(ui::ScrollRect* scroll, ui::RectTransform* rows,
                                                               bool revealNewest) {
    if (!scroll || !scroll->content || !rows) return;
    RectTransform& content = *scroll->content;
    // Must be read before anything is re-anchored or resized, because the position is derived from
    // the content's current place and height.
    float remembered = scroll->verticalNormalizedPosition();
    AnchorTopStretched(content);
    if (&content != rows) AnchorTopStretched(*rows);
    // Pending layout is flushed before and after the rebuild, so the viewport and row heights
    // measured below belong to the current rows and not to the previous frame.
    ui::Canvas::ForceUpdateCanvases();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rows);
    ui::Canvas::ForceUpdateCanvases();
    RectTransform* viewport = scroll->viewport ? scroll->viewport.Get() : RectTransform::Of(scroll->gameObject());
    float viewportHeight = viewport ? viewport->rect().height : 0;
    float rowsHeight = ui::LayoutUtility::GetPreferredHeight(*rows);
    if (rowsHeight <= 0) rowsHeight = rows->rect().height;
    // Content is never shorter than the viewport. With a viewport of 400, rows of 900 give 900
    // plus the padding, while rows of 100 give 400 as long as the padding is at most 300.
    float height = std::max(viewportHeight, rowsHeight + C::DetectedDeviceListBottomPadding);
    // If the rows container is itself the content, its size fitter owns the height and it is left
    // alone. The tolerance avoids another layout pass for rounding noise.
    if (&content != rows && std::fabs(content.sizeDelta.y - height) > 1e-4f) content.sizeDelta = {content.sizeDelta.x, height};
    content.anchoredPosition = {0, 0};
    rows->anchoredPosition = {0, 0};
    // A viewport without height has not been laid out yet, so a scroll position set now would mean
    // nothing.
    if (viewportHeight <= 0) return;
    // Leftover inertia would otherwise carry the list away from the position set next.
    scroll->StopMovement();
    // New devices are at the bottom, so revealing scrolls to 0, but only if the content overflows.
    // Otherwise the old position returns, limited to 0 through 1: an overscroll of 1.2 becomes 1
    // and -0.1 becomes 0.
    if (remembered < 0 || (revealNewest && height > viewportHeight + 1e-4f))
        scroll->SetVerticalNormalizedPosition(0);
    else
        scroll->SetVerticalNormalizedPosition(std::min(remembered, 1.0f));
}

// Only the scanning list can reveal a new device; the other two hold at most the selected one.
void MobileDetectedDeviceRows::RefreshDetectedDeviceListLayouts(bool revealNewestDevice) {
    RefreshDetectedDeviceListLayout(scanningList_.scroll.Get(), scanningList_.container.Get(), revealNewestDevice);
    RefreshDetectedDeviceListLayout(pairingList_.scroll.Get(), pairingList_.container.Get(), false);
    RefreshDetectedDeviceListLayout(selectList_.scroll.Get(), selectList_.container.Get(), false);
}

void MobileDetectedDeviceRows::ConfigureBleLoadingBars() {
    for (Page page : {Page::PairingStart, Page::Scanning, Page::Pairing, Page::DeviceSelect})
        if (GameObject* object = flow_.PageObject(page)) ConfigureBleLoadingBar(&object->transform());
}

void MobileDetectedDeviceRows::ConfigureBleLoadingBar(Transform* pageRoot) {
    std::vector<Transform*> bars;
    L::FindChildrenByExactName(pageRoot, "Connection Loading Bar", &bars);
    for (Transform* node : bars) {
        auto& bar = node->gameObject();
        auto* barRect = Rect(node);
        if (!barRect) continue;
        // Layout groups and the fitter are switched off so that they do not undo the anchors and
        // sizes assigned by hand below.
        for (auto* group : bar.GetComponents<ui::LayoutGroup>()) group->SetEnabled(false);
        if (auto* fitter = bar.GetComponent<ui::ContentSizeFitter>()) fitter->SetEnabled(false);
        if (auto* element = bar.GetComponent<ui::LayoutElement>()) {
            // Freezes the bar at its present size: the measured width and height become the
            // preferred ones, and zero flexibility keeps a parent group from stretching it.
            element->preferredWidthValue = barRect->rect().width;
            element->preferredHeightValue = barRect->rect().height;
            element->flexibleWidthValue = element->flexibleHeightValue = 0;
        }
        for (auto name : {"Progress Bar", "Rectangle 3"}) {
            std::vector<Transform*> parts;
            L::FindChildrenByExactName(node, name, &parts);
            for (Transform* part : parts)
                if (auto* rect = Rect(part)) StretchRectToParent(*rect);
        }
        std::vector<Transform*> fills;
        L::FindChildrenByExactName(node, "Rectangle 4", &fills);
        for (Transform* part : fills) {
            auto* fill = Rect(part);
            if (!fill) continue;
            // The width has to be measured before the anchors change, since rect() depends on
            // them. sizeDelta.x is the substitute when the rect reports no width.
            float width = fill->rect().width > 0 ? fill->rect().width : fill->sizeDelta.x;
            // Keeps the fill inside the bar: on a bar 200 wide, 260 becomes 200 and -5 becomes 0.
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            width = std::clamp(width, 0.0f, std::max(0.0f, barRect->rect().width));
            auto* element = fill->gameObject().GetComponent<ui::LayoutElement>();
            if (!element) element = fill->gameObject().AddComponent<ui::LayoutElement>();
            element->ignore = true;
            // Anchors the fill to the left edge over the full height. With the pivot on that edge,
            // a change of width extends it to the right only, and a sizeDelta.y of 0 means exactly
            // the bar's height.
            fill->anchorMin = {0, 0};
            fill->anchorMax = {0, 1};
            fill->pivot = {0, 0.5f};
            fill->anchoredPosition = {0, 0};
            fill->sizeDelta = {width, 0};
        }
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*barRect);
    }
}

void MobileDetectedDeviceRows::NormalizeBleScanningScreen() {
    Transform* page = flow_.PageTransform(Page::Scanning);
    if (!page) return;
    auto placeTopLeft = [](RectTransform* rect, float left, float top, float width, float height) {
        if (!rect) return;
        // With anchors and pivot all in the top left corner, the values read as distances from
        // that corner. Since y points up, top is negated: 42 down becomes -42.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->anchoredPosition = {left, -top};
        rect->sizeDelta = {width, height};
        rect->transform().localRotation = engine::Quaternion::identity;
        rect->transform().localScale = {1, 1, 1};
    };
    if (ui::Button* backButton = flow_.deviceScan().scanningBackBtn()) {
        auto* back = RectTransform::Of(backButton->gameObject());
        placeTopLeft(back, 9, 42, 35, 35);
        // Later siblings are drawn on top and hit first, so the button is not covered by the other
        // children of its parent.
        back->transform().SetAsLastSibling();
    }
    Transform* container = L::FindDeepExact(page, "Container Mobile BLE Scanning");
    if (!container) container = L::FindDeepContains(page, "Container Mobile BLE Scanning");
    // Places the container from x 27 to 348 and from 172 to 762 below the top of its parent, which
    // is below the back button's lower edge at 77 if both share a parent.
    placeTopLeft(Rect(container), 27, 172, 321, 590);
}

}  // namespace virel::mobile
