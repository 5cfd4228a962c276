// The scan side: binding the connect pages' buttons, the scan entry and its results with their keys,
// the Back target, the scan restart after a disconnect, the per-frame check for a blocking page, and
// Pairing Start's run-time content.
#include "mobile/connect/MobileDeviceScan.h"

#include <cstdio>

#include "link/android/BleDevice.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneEdits.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "mobile/pages/MobileOnboardingFrame.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/Label.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::mobile {
namespace {

using onboarding_units::Rebind;
using onboarding_units::StopRoutine;
using scene_edits::SetActive;
using C = MainMobileFlowController;
using F = MobileOnboardingFrame;
using L = MobileSceneLookup;
using ui::RectTransform;

constexpr std::string_view kLog = "[MainMobileFlowController] ";
// The same name finds the designed button and is given to the run-time one in
// BuildRuntimePairingStartScreen, so one lookup serves both.
constexpr std::string_view kPairingStartConnectName = "btn - Button Connect Virel";

// The text form of the platform reference: the device object's class and address, the same for
// every report of one device object.
std::string ReferenceText(const std::any& reference) {
    // Gives the same text as a missing reference does in BuildDeviceKey.
    if (!reference.has_value()) return "null";
    const void* address = nullptr;
    // The pointer form of any_cast yields null instead of throwing when another type is held. Such
    // a reference, or a null device pointer, falls back to the type name, which does not tell two
    // devices apart.
    if (auto* device = std::any_cast<std::shared_ptr<Kyt::BleDevice>>(&reference)) address = device->get();
    if (!address) return reference.type().name();
    char text[32];
    std::snprintf(text, sizeof text, "BleDevice@%p", address);
    return text;
}

}  // namespace

// ---- binding ----

void MobileDeviceScan::Bind() {
    scene_ = {};
    struct Name {
        Page page;
        std::string_view name;
        engine::Ref<ui::Button> Scene::*button;
    };
    // Each row ties a page and object name to the Scene member that receives the button, so the
    // lookup and the report below share one table. Two rows have the same Back name, which is why
    // each search starts at its own page.
    const Name names[] = {
        {Page::PairingStart, kPairingStartConnectName, &Scene::pairingStartConnectBtn},
        {Page::PairingFailed, "btn - Pairing Failed Retry", &Scene::pairingFailedRetryBtn},
        {Page::PairingFailed, "btn - Pairing Failed Back", &Scene::pairingFailedBackBtn},
        {Page::Scanning, "btn - Button Mobile Back", &Scene::scanningBackBtn},
        {Page::Pairing, "btn - Button Mobile Back", &Scene::pairingBackBtn},
    };
    for (const auto& entry : names) scene_.*entry.button = L::FindFirstButton(flow_.PageTransform(entry.page), entry.name);
    // Pairing Start shows its run-time content when it has one, with that content's Connect button.
    scene_.pairingStartConnectBtn =
        NormalizePairingStartScreen(flow_.PageObject(Page::PairingStart), scene_.pairingStartConnectBtn.Get());
    // Checked after the Pairing Start content is settled, so a Connect button found there counts
    // as present.
    std::string missing;
    for (const auto& entry : names) {
        // A page the scene lacks is the page table's to report.
        if (!flow_.PageObject(entry.page) || scene_.*entry.button) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(entry.name) + " (" +
                   std::string(MainMobilePageTable::Row(entry.page).analyticsName) + ")";
    }
    if (!missing.empty())
        engine::Debug::LogWarning("[MobileDeviceScan] Buttons not found on the connect pages: " + missing, &flow_);
}

// Takes its buttons from the handles Bind stored, so Bind must run first. Presses go through the
// flow, not straight to this class, and the handlers capture this object, which must outlive them.
void MobileDeviceScan::WireButtons() {
    Rebind(scene_.pairingStartConnectBtn.Get(), [this] { flow_.HandlePairingStartConnectPressed(); });
    Rebind(scene_.scanningBackBtn.Get(), [this] { flow_.HandleScanningBackPressed(); });
    Rebind(scene_.pairingBackBtn.Get(), [this] { flow_.HandlePairingBackPressed(); });
    Rebind(scene_.pairingFailedRetryBtn.Get(), [this] { flow_.HandlePairingFailedRetryPressed(); });
    Rebind(scene_.pairingFailedBackBtn.Get(), [this] { flow_.HandlePairingFailedBackPressed(); });
}

// BeginScan stops these same three routines; a new routine that can change the scan or the pick
// belongs in both places.
void MobileDeviceScan::StopRoutines() {
    StopBleConnectedSuccessRoutine();
    StopMobileDeviceSwitchRoutine();
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
}

void MobileDeviceScan::StopBleConnectedSuccessRoutine() { StopRoutine(flow_, bleConnectedSuccessRoutine_); }

// ---- device keys ----

std::string MobileDeviceScan::BuildDeviceKey(std::string_view rawName, std::string_view deviceId, const std::any* reference) {
    // The key is name, bar, identity: a blank name with ID "A1" gives "Virel Device|A1".
    std::string name = engine::text::Trim(rawName);
    if (name.empty()) name = "Virel Device";
    std::string identity = engine::text::Trim(deviceId);
    // The reference counts only when the ID is blank. Then two same-named devices are told apart
    // by object address, so the key holds just as long as that object is the one reported.
    if (identity.empty()) identity = reference ? ReferenceText(*reference) : "null";
    return name + "|" + identity;
}

std::string MobileDeviceScan::BuildDeviceKey(const Kyt::CrossPlatformDevice* device) {
    if (!device) return {};
    return BuildDeviceKey(device->deviceName, device->deviceId, &device->nativeDeviceRef);
}

// Hides the device already in use from the scan results. IDs are compared first and ignore case,
// so "ab01" matches "AB01"; the remembered key is the second test, for a blank or differing ID,
// and must match exactly. Empty IDs and empty keys match nothing.
bool MobileDeviceScan::ShouldSuppressConnectedDeviceScanResult(const Kyt::CrossPlatformDevice& device,
                                                               const std::string& key) const {
    auto* link = flow_.GetManager();
    if (!link || !link->isConnected) return false;
    std::string active = engine::text::Trim(link->GetActiveDeviceId());
    std::string id = engine::text::Trim(device.deviceId);
    if (!active.empty() && !id.empty() && engine::text::EqualsIgnoreCase(active, id)) return true;
    return !connectedDeviceScanKey_.empty() && !key.empty() && connectedDeviceScanKey_ == key;
}

// Prefers what the link itself reports. The null reference does no harm there, because the ID has
// just been checked as non-blank and BuildDeviceKey then ignores the reference.
void MobileDeviceScan::RememberConnectedDeviceForScanningFilter() {
    auto* link = flow_.GetManager();
    if (link && link->isConnected && !engine::text::Trim(link->GetActiveDeviceId()).empty()) {
        connectedDeviceScanKey_ = BuildDeviceKey(link->GetDeviceName(), link->GetActiveDeviceId(), nullptr);
        return;
    }
    // The pick may be -1 or past the end of the list. The size is cast to int because -1 compared
    // with an unsigned size would turn into a huge number. With no valid pick the earlier key
    // stays.
    if (selectedDeviceIndex_ >= 0 && selectedDeviceIndex_ < static_cast<int>(discoveredDevices_.size()))
        connectedDeviceScanKey_ = BuildDeviceKey(discoveredDevices_[selectedDeviceIndex_].get());
}

void MobileDeviceScan::HandleNewDeviceFound(const DevicePtr& device) {
    if (!device) return;
    // An expected firmware restart gets first claim on the device; one it takes is neither keyed
    // nor listed.
    if (flow_.mobileFirmwareRestartExpected() && flow_.TryHandleMobileFirmwareRestartDeviceFound(device)) return;
    std::string key = BuildDeviceKey(device.get());
    // A suppressed device is left out of discoveredKeys_, so a later report can still list it once
    // the link has dropped.
    if (ShouldSuppressConnectedDeviceScanResult(*device, key) || discoveredKeys_.contains(key)) return;
    discoveredKeys_.insert(key);
    discoveredDevices_.push_back(device);
    flow_.RefreshRows(true);
}

// ---- the scan ----

Page MobileDeviceScan::ResolveValidScanningBackTarget(Page candidate) const {
    // Maps a wanted Back page to one that can be shown now. Home without a ready device becomes
    // Pairing Start if that page exists, else Pairing, and stays Home when neither does.
    switch (candidate) {
        case Page::Home:
            if (C::IsConnectedDeviceReady()) return Page::Home;
            if (flow_.PageObject(Page::PairingStart)) return Page::PairingStart;
            if (flow_.PageObject(Page::Pairing)) return Page::Pairing;
            return Page::Home;
        case Page::Preferences:
        case Page::DeviceSettings: return flow_.mobilePreferencesView() ? candidate : Page::Home;
        case Page::PairingStart: return flow_.PageObject(Page::PairingStart) ? Page::PairingStart : Page::Home;
        case Page::Pairing: return flow_.PageObject(Page::Pairing) ? Page::Pairing : Page::PairingStart;
        default: return Page::PairingStart;
    }
}

// Records where Back leads and how the scan was started, then shows Scanning and begins the scan.
// Two early exits, the readiness gate and the Bluetooth-off failure, leave without starting one.
void MobileDeviceScan::EnterScanningFlow(Page returnPage, bool clear, bool useSavedPreferences) {
    if (returnPage == Page::Home) {
        homeAddDeviceScanStartedConnected_ = flow_.IsManagerConnected();
    } else {
        // The gate applies to entries from the two pairing pages. When it returns true, nothing
        // here has been changed yet: the Back target, the flags and the running state are as
        // before.
        if ((returnPage == Page::PairingStart || returnPage == Page::Pairing) && flow_.TryShowPairingReadinessGate(true))
            return;
        homeAddDeviceScanStartedConnected_ = false;
    }
    reconnectScanUsesSavedPreferences_ = useSavedPreferences;
    // A saved-device search stores Home unchecked, which is fine because HandleScanningBackPressed
    // resolves the target again when Back is pressed.
    scanningBackTarget_ = useSavedPreferences ? Page::Home : ResolveValidScanningBackTarget(returnPage);
    // With Bluetooth off a search for the saved device cannot succeed: say so at once.
    if (useSavedPreferences && flow_.ShouldSkipCompletedMobileOnboarding() && flow_.ShouldShowBluetoothOffBranch()) {
        PresentBleConnectionFailure("BluetoothDisabled");
        return;
    }
    flow_.SetPage(Page::Scanning, true);
    BeginScan(clear, useSavedPreferences);
}

void MobileDeviceScan::BeginScan(bool clear, bool useSavedPreferences) {
    auto* link = flow_.GetManager();
    if (!link) return;
    // A restart still waiting would otherwise call BeginScan again and reset a pick made in the
    // meantime.
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
    StopMobileDeviceSwitchRoutine();
    StopBleConnectedSuccessRoutine();
    // The list, its keys and the pick go together: the pick is an index into the list, and
    // leftover keys would hide devices found again. Without clear, all three stay and known
    // devices are not added twice.
    if (clear) {
        discoveredDevices_.clear();
        discoveredKeys_.clear();
        selectedDeviceIndex_ = -1;
    }
    scanning_ = true;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    bool saved = false;
    if (useSavedPreferences) {
        auto* prefs = session::VirelPreferencesService::EnsureInstance();
        // The order matters: TryBeginPreferredConnection starts the attempt, so it comes last,
        // once a target exists and the preferred state is Bluetooth.
        if (prefs && prefs->HasAutoReconnectTarget() &&
            session::VirelPreferencesService::ResolvePreferredDeviceState() == Kyt::API::DeviceState::BLE_STATE &&
            prefs->TryBeginPreferredConnection()) {
            engine::Debug::Log(std::string(kLog) + "BLE connection page is auto-connecting to the saved device.");
            saved = true;
        }
    }
    // Also reached when a saved-device attempt was asked for but did not start, so the page falls
    // back to an ordinary scan. Clearing the target after a successful start would undo it.
    if (!saved) {
        link->ClearBleAutoConnectTarget();
        link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    }
    flow_.RefreshScanningBackButtonState();
    flow_.RefreshRows(false);
}

// The flag makes repeated calls harmless: Back stops the scan itself, and LeaveScanningPage may
// stop it again.
void MobileDeviceScan::StopScan() {
    if (!scanning_) return;
    if (auto* link = flow_.GetManager()) link->StopScan();
    scanning_ = false;
}

// Leaves the found devices, the pick and the Back target in place, so Pairing's Back can return to
// the same list.
void MobileDeviceScan::LeaveScanningPage() {
    StopScan();
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
    homeAddDeviceScanStartedConnected_ = false;
    reconnectScanUsesSavedPreferences_ = false;
}

// An onboarding scan that has lost a permission, Bluetooth or location shows the page that asks for it.
void MobileDeviceScan::ProcessScanningErrorStateIfNeeded() {
    // Scans whose Back target is Home or a settings page are exempt, and so is a saved-device
    // search, whose target is Home.
    if (flow_.currentPage() != Page::Scanning ||
        (scanningBackTarget_ != Page::PairingStart && scanningBackTarget_ != Page::Pairing))
        return;
    auto page = flow_.TryResolvePairingReadinessErrorPage(true);
    if (!page) return;
    StopMobileDeviceSwitchRoutine();
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
    connectingSelected_ = false;
    selectedDeviceIndex_ = -1;
    connectUiTimeoutUntil_ = -1;
    homeAddDeviceScanStartedConnected_ = false;
    connectedDeviceScanKey_.clear();
    flow_.SetPage(*page, true);
}

// Forgets the remembered key so that it cannot filter the updated device out of the results. The
// Back target is stored as given and checked when Back is pressed. This shows the page but does
// not call BeginScan.
void MobileDeviceScan::ReturnToScanAfterFirmwareUpdate(Page backTarget) {
    connectedDeviceScanKey_.clear();
    scanningBackTarget_ = backTarget;
    selectedDeviceIndex_ = -1;
    homeAddDeviceScanStartedConnected_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    flow_.SetPage(Page::Scanning, true);
}

// ---- Back and the scan restart ----

void MobileDeviceScan::HandleScanningBackPressed() {
    auto* link = flow_.GetManager();
    // A missing manager counts as unconnected.
    bool savedScanLeftUnconnected = reconnectScanUsesSavedPreferences_ && !(link && link->isConnected);
    if (connectingSelected_) {
        StopMobileDeviceSwitchRoutine();
        // Cancels a pending attempt; a link that is already connected survives Back.
        if (link && !link->isConnected) link->Disconnect();
        connectingSelected_ = false;
        selectedDeviceIndex_ = -1;
        connectUiTimeoutUntil_ = -1;
        flow_.RefreshScanningBackButtonState();
        flow_.RefreshRows(false);
    }
    if (savedScanLeftUnconnected) {
        // Both the preferences and the link are told to stop auto-connecting, before either way
        // out below.
        if (auto* prefs = session::VirelPreferencesService::EnsureInstance()) prefs->SuppressAutoReconnectForCurrentSession();
        if (link) link->CancelGlobalAutoConnect();
        // The returning owner has no Home without the device: the failure page offers retrying
        // and pairing, and keeps looking meanwhile.
        if (flow_.ShouldSkipCompletedMobileOnboarding()) {
            PresentBleConnectionFailure("SavedDeviceSearchLeft");
            return;
        }
    }
    StopScan();
    // Resolved at the press because readiness may have changed since entry: a stored Home leads to
    // Pairing Start when no device is ready and that page exists.
    flow_.SetPage(ResolveValidScanningBackTarget(scanningBackTarget_), true);
}

// Returns to the list without clearing it. The readiness gate in EnterScanningFlow may still step
// in, by which time the switch routine and the connecting flag are already dropped.
void MobileDeviceScan::HandlePairingBackPressed() {
    StopMobileDeviceSwitchRoutine();
    connectingSelected_ = false;
    EnterScanningFlow(Page::Pairing, false, false);
}

// Replaces a waiting restart, so at most one is pending. If the component is disabled or inactive,
// the restart is dropped, not postponed.
void MobileDeviceScan::QueueScanRestartAfterDisconnect() {
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
    if (flow_.ComponentEnabledAndActive())
        scanRestartAfterDisconnectRoutine_ = flow_.StartCoroutine(RestartScanAfterDisconnectRoutine());
}

engine::Routine MobileDeviceScan::RestartScanAfterDisconnectRoutine() {
    // Gives the old link time to settle. The wait has a floor: a setting of 0 waits 0.05 seconds,
    // a setting of 0.4 waits 0.4.
    co_await engine::WaitForSecondsRealtime{std::max(0.05f, flow_.mobileDeviceSwitchDisconnectSettleSeconds)};
    // Cleared before BeginScan, which stops whatever this handle refers to; otherwise the routine
    // would be stopping itself while it runs.
    scanRestartAfterDisconnectRoutine_ = {};
    // Checked after the wait, since the user may have left the page or picked a device meanwhile.
    // The found devices are kept, and the saved device is not sought.
    if (flow_.currentPage() == Page::Scanning && !connectingSelected_) BeginScan(false, false);
}

// ---- Pairing Start ----

ui::Button* MobileDeviceScan::NormalizePairingStartScreen(engine::GameObject* page, ui::Button* fallback) {
    // Reuses content built by an earlier call, found by its name among the page's direct children,
    // so binding again does not stack a second copy. Without a page or content, the designed
    // button is returned and the page is left as it was.
    if (!page) return fallback;
    engine::Transform& root = page->transform();
    engine::Transform* content = nullptr;
    for (int i = 0; i < root.childCount() && !content; ++i)
        if (root.GetChild(i)->gameObject().name() == C::RuntimePairingStartRootName) content = root.GetChild(i);
    if (!content)
        if (auto* built = BuildRuntimePairingStartScreen(page)) content = &built->transform();
    if (!content) return fallback;
    // Leaves the run-time content as the one active child; the designed children are switched off,
    // not destroyed.
    for (int i = 0; i < root.childCount(); ++i) SetActive(&root.GetChild(i)->gameObject(), root.GetChild(i) == content);
    // Searched from the content, not the page, because the hidden designed button can have the
    // same name.
    ui::Button* button = L::FindFirstButton(content, kPairingStartConnectName);
    return button ? button : fallback;
}

// Pairing Start keeps its designed page; this content replaces what the page shows.
RectTransform* MobileDeviceScan::BuildRuntimePairingStartScreen(engine::GameObject* page) {
    auto* pageRect = page ? RectTransform::Of(*page) : nullptr;
    if (!pageRect) return nullptr;
    auto s = flow_.TypographySettings();
    auto* root = MobileUiKit::CreateUiRect(std::string(C::RuntimePairingStartRootName), pageRect);
    MobileUiKit::StretchToFill(root);
    auto* main = F::CreateOnboardingMainContent(root, 58, 168);
    F::ConfigureVerticalLayout(main, 32, 0, 0, 0, 0, true);
    F::BuildOnboardingProgressBar(main, F::StepWidth(2), C::ConnectedProgressFillColor, C::ConnectedProgressTrackColor);
    auto* content = MobileUiKit::CreateUiRect("Step 2 Content / Mobile", main);
    F::ConfigureVerticalLayout(content, C::OnboardingInnerVerticalPadding, 0, 0, 0, 0, true);
    auto* text = MobileUiKit::CreateUiRect("Content / Text Group", content);
    F::ConfigureVerticalLayout(text, 16, 0, 0, 0, 0, true);
    auto* header = MobileUiKit::CreateRuntimeText(s, "Text Header", text, "Let's get you paired", ui::type::Heading,
                                                  ui::FontStyle::Normal, MobileTypographyWeight::Medium,
                                                  C::ConnectedTextPrimaryColor);
    // Text that outgrows the fixed height below is drawn past it, not cut off.
    header->overflowMode = ui::TextOverflow::Overflow;
    F::AddPreferredHeight(RectTransform::Of(header->gameObject()), 25);
    // Heights are set by hand at 24 per line: one line gives 24, the three-line checklist 72.
    // Changing the number of lines means changing the height too, or the text runs into what
    // follows.
    const struct {
        const char* name;
        const char* copy;
        engine::Color color;
        float height;
    } bodies[] = {
        {"Text Body Intro", "For smooth pairing, please ensure:", C::ConnectedTextTertiaryColor, 24},
        {"Text Body Pairing Checklist",
         "1. Virel is turned on.\n2. Allow nearby device permissions.\n3. Bluetooth is enabled.",
         C::ConnectedTextSecondaryColor, 72},
    };
    for (const auto& body : bodies) {
        auto* label = MobileUiKit::CreateRuntimeText(s, body.name, text, body.copy, C::OnboardingBodyFontSize,
                                                     ui::FontStyle::Normal, MobileTypographyWeight::Regular, body.color);
        label->lineSpacing = 0;
        label->overflowMode = ui::TextOverflow::Overflow;
        F::AddPreferredHeight(RectTransform::Of(label->gameObject()), body.height);
    }
    F::BuildOnboardingDeviceImage(content, "img - Virel Device", {210, 116}, flow_.ResolveClosedDeviceSprite());
    // Parented to the root, not to the main content, so the vertical layout above does not place
    // the button.
    auto* buttons = F::CreateBottomButtonGroup(root, 52);
    auto* connect = MobileUiKit::CreateOnboardingButton(s, buttons, std::string(kPairingStartConnectName), "Connect Virel", true);
    flow_.AddForwardChevron(connect, 66);
    return root;
}

}  // namespace virel::mobile
