/*
 * Describes each page of the phone flow as one constant row and answers questions about pages from
 * those rows. A row ties a page to its scene object, the controller method that builds it, how
 * long it is kept, its traits and its enter and leave steps. The steps are lambdas that get the
 * controller as an argument, so the table holds no state. Lookups index the rows by page value,
 * which is why their order is checked at compile time.
 */
#include "mobile/flow/MainMobilePageTable.h"

#include "mobile/flow/MainMobileFlowController.h"

namespace virel::mobile {
namespace {

using C = MainMobileFlowController;
using Lifetime = PageLifetime;
using namespace PageTrait;

// These pages belong to both the shell and the onboarding set, so IsConnectedAppShellPage and
// IsMobileOnboardingPage are both true for them.
constexpr PageTraits ShellPreferences = Shell | Preferences | Onboarding;
// The common set for onboarding pages. It does not itself mean that a row has a build method: the
// two prompt pages use it with an overlay name instead. The calibration pages go without
// FastRefresh and so spell out their traits.
constexpr PageTraits Built = Onboarding | FastRefresh | SwitchedByName;
// Used from the Connected page onward, except for calibration. DeviceSelect also has AfterConnect
// but is not switched by name, so its row lists the traits singly.
constexpr PageTraits BuiltAfterConnect = Built | AfterConnect;

// The last sibling is drawn over the others, which puts a prompt or overlay in front of the page
// it belongs to. A null object is ignored, so an enter step may run before its overlay exists.
void RaiseToTop(engine::GameObject* object) {
    if (object) object->transform().SetAsLastSibling();
}

}  // namespace

// Rows are in page order; a page's enter step runs once it shows, its leave step when another
// page replaces it.
constexpr PageRow MainMobilePageTable::kRows[PageCount] = {
    {.page = Page::Home, .analyticsName = "Home", .traits = Shell},
    {.page = Page::ScentLab, .analyticsName = "ScentLab", .traits = Shell},
    {.page = Page::Preferences, .analyticsName = "Preferences", .traits = ShellPreferences},
    {.page = Page::DeviceSettings, .analyticsName = "DeviceSettings", .traits = ShellPreferences},
    {.page = Page::AppPreferences, .analyticsName = "AppPreferences", .traits = ShellPreferences},
    {.page = Page::LogoStart,
     .analyticsName = "LogoStart",
     .objectName = "Mobile Screen Logo Open Start",
     .lifetime = Lifetime::Released,
     .traits = Onboarding},
    {.page = Page::LogoEnd,
     .analyticsName = "LogoEnd",
     .objectName = "Mobile Screen Logo Open End",
     .lifetime = Lifetime::Released,
     .traits = Onboarding},
    {.page = Page::Welcome,
     .analyticsName = "Welcome",
     .objectName = C::WelcomePageName,
     .build = &C::CreateWelcomePage,
     .lifetime = Lifetime::Released,
     .traits = Built},
    {.page = Page::AssemblyGuide,
     .analyticsName = "AssemblyGuide",
     .objectName = "Mobile Screen Assembly Guide",
     .build = &C::CreateAssemblyGuidePage,
     .lifetime = Lifetime::Released,
     .traits = Built,
     .enter =
         [](C& c) {
             // Entering refreshes the slide before the preload starts. The leave step releases the
             // active video's resources, so they are not held while another page shows.
             c.RefreshAssemblyGuideSlide();
             c.StartAssemblyGuideVideoPreload();
         },
     .leave = [](C& c) { c.ReleaseAssemblyGuideActiveVideoResources(); }},
    {.page = Page::PairingStart,
     .analyticsName = "PairingStart",
     .objectName = "Mobile Screen Pairing Start",
     .lifetime = Lifetime::Kept,
     .traits = Onboarding},
    {.page = Page::PermissionsCheck,
     .analyticsName = "PermissionsCheck",
     .objectName = "Mobile Screen Permissions Check",
     .build = &C::CreatePermissionsCheckPage,
     .lifetime = Lifetime::Kept,
     .traits = Built,
     .leave = [](C& c) { c.StopNearbyDevicePermissionRequestRoutine(); }},
    {.page = Page::PermissionsPrompt,
     .analyticsName = "PermissionsPrompt",
     .objectName = "Mobile Screen Permissions Prompt",
     .overlayName = "Native Nearby Devices Prompt Overlay",
     .lifetime = Lifetime::Released,
     .traits = Built,
     .enter = [](C& c) { RaiseToTop(c.permissionPromptOverlay.Get()); },
     .leave = [](C& c) { c.StopNearbyDevicePermissionRequestRoutine(); }},
    {.page = Page::PermissionsCheckError,
     .analyticsName = "PermissionsCheckError",
     .objectName = "Mobile Screen Permissions Check Error",
     .build = &C::CreatePermissionsCheckErrorPage,
     .lifetime = Lifetime::Kept,
     .traits = Built},
    {.page = Page::BluetoothOff,
     .analyticsName = "BluetoothOff",
     .objectName = "Mobile Screen Bluetooth Off",
     .build = &C::CreateBluetoothOffPage,
     .lifetime = Lifetime::Kept,
     .traits = Built},
    {.page = Page::LocationOff,
     .analyticsName = "LocationOff",
     .objectName = "Mobile Screen Location Off",
     .build = &C::CreateLocationOffPage,
     .lifetime = Lifetime::Kept,
     .traits = Built},
    {.page = Page::PairingFailed,
     .analyticsName = "PairingFailed",
     .objectName = "Mobile Screen Pairing Failed",
     .build = &C::CreateMobilePairingFailedPage,
     .lifetime = Lifetime::Kept,
     .traits = Built | Connect},
    {.page = Page::Scanning,
     .analyticsName = "Scanning",
     .objectName = "Mobile Screen BLE Scanning",
     .lifetime = Lifetime::Kept,
     .traits = Onboarding | Connect | FastRefresh,
     .leave =
         [](C& c) {
             // The scanning state lives in deviceScan_, so leaving the page is handed on to it
             // rather than handled by the controller.
             c.deviceScan_.LeaveScanningPage();
         }},
    {.page = Page::Pairing,
     .analyticsName = "Pairing",
     .objectName = "Mobile Screen BLE Pairing",
     .lifetime = Lifetime::Kept,
     .traits = Onboarding | Connect | FastRefresh},
    {.page = Page::DeviceSelect,
     .analyticsName = "DeviceSelect",
     .objectName = "Mobile Screen BLE Device Select",
     .lifetime = Lifetime::Kept,
     .traits = Onboarding | AfterConnect | FastRefresh},
    {.page = Page::Connected,
     .analyticsName = "Connected",
     .objectName = "Mobile Screen Connected",
     .build = &C::CreateMobileConnectedPage,
     .lifetime = Lifetime::Released,
     .traits = BuiltAfterConnect,
     .enter = [](C& c) { c.BeginConnectedDeviceNameFetch(); },
     .leave = [](C& c) { c.StopConnectedDeviceNameFetch(true); }},
    {.page = Page::NotificationPermission,
     .analyticsName = "NotificationPermission",
     .objectName = "Mobile Screen Notification Permission",
     .build = &C::CreateNotificationPermissionPage,
     .lifetime = Lifetime::Released,
     .traits = BuiltAfterConnect,
     .leave = [](C& c) { c.StopNotificationPermissionContinueRoutine(); }},
    {.page = Page::NotificationsPrompt,
     .analyticsName = "NotificationsPrompt",
     .objectName = "Mobile Screen Notifications Prompt",
     .overlayName = "Native Notification Prompt Overlay",
     .lifetime = Lifetime::Released,
     .traits = BuiltAfterConnect,
     .enter = [](C& c) { RaiseToTop(c.notificationPromptOverlay.Get()); },
     .leave = [](C& c) { c.StopNotificationPermissionContinueRoutine(); }},
    // The check may leave the page at once (a skipped check with no hold).
    {.page = Page::PhoneChecksUpdates,
     .analyticsName = "PhoneChecksUpdates",
     .objectName = "Mobile Screen Phone Checks Updates",
     .build = &C::CreatePhoneChecksUpdatesPage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect,
     .enter = [](C& c) { c.StartMobileUpdateCheckRoutine(); },
     .leave = [](C& c) { c.StopMobileUpdateCheckRoutine(); }},
    {.page = Page::MobileUpdateAvailable,
     .analyticsName = "MobileUpdateAvailable",
     .objectName = "Mobile Screen Update Available",
     .build = &C::CreateMobileUpdateAvailablePage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect},
    {.page = Page::MobileUpdateDownloading,
     .analyticsName = "MobileUpdateDownloading",
     .objectName = "Mobile Screen Update Download",
     .build = &C::CreateMobileUpdateDownloadingPage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect | FirmwareInstall},
    {.page = Page::MobileUpdateUpdating,
     .analyticsName = "MobileUpdateUpdating",
     .objectName = "Mobile Screen Updating",
     .build = &C::CreateMobileUpdateUpdatingPage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect | FirmwareInstall},
    {.page = Page::MobileUpdateComplete,
     .analyticsName = "MobileUpdateComplete",
     .objectName = "Mobile Screen Update Complete",
     .build = &C::CreateMobileUpdateCompletePage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect | FirmwareInstall},
    {.page = Page::MobileFirmwareRestarting,
     .analyticsName = "MobileFirmwareRestarting",
     .objectName = "Mobile Screen Firmware Restarting",
     .build = &C::CreateMobileFirmwareRestartingPage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect | FirmwareInstall,
     .leave = [](C& c) { c.StopMobileFirmwareRestartFlow(true, "restart_state_exited"); }},
    {.page = Page::MobileNoInternet,
     .analyticsName = "MobileNoInternet",
     .objectName = "Mobile Screen No Internet",
     .build = &C::CreateMobileNoInternetPage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect},
    {.page = Page::MobileUpdateFailed,
     .analyticsName = "MobileUpdateFailed",
     .objectName = "Mobile Screen Update Failed",
     .build = &C::CreateMobileUpdateFailedPage,
     .lifetime = Lifetime::Kept,
     .traits = BuiltAfterConnect},
    {.page = Page::AlmostThere,
     .analyticsName = "AlmostThere",
     .objectName = "Mobile Screen Almost There",
     .build = &C::CreateAlmostTherePage,
     .lifetime = Lifetime::Released,
     .traits = BuiltAfterConnect,
     .enter =
         [](C& c) {
             // Whether calibration is offered is worked out on each entry, not just when the page
             // is built. The warm load is the same call that RefreshHomeReadinessBlocker makes,
             // started here ahead of Home so that the data has a chance to be there on arrival.
             c.ApplyAlmostThereCalibrateAvailability();
             c.StartSilentHomeDeviceWarmLoad(false);
         }},
    {.page = Page::CalibrationPositioning,
     .analyticsName = "CalibrationPositioning",
     .objectName = "Mobile Screen Calibration Positioning",
     .build = &C::CreateCalibrationPositioningPage,
     .lifetime = Lifetime::Released,
     .traits = Onboarding | SwitchedByName},
    {.page = Page::CalibrationFlowerCheck,
     .analyticsName = "CalibrationFlowerCheck",
     .objectName = "Mobile Screen Calibration Flower Check",
     .build = &C::CreateCalibrationFlowerCheckOverlay,
     .lifetime = Lifetime::Released,
     .traits = Onboarding | SwitchedByName,
     .shownOver = Page::CalibrationPositioning,
     .enter = [](C& c) { RaiseToTop(c.PageObject(Page::CalibrationFlowerCheck)); }},
    {.page = Page::CalibrationIntensity,
     .analyticsName = "CalibrationIntensity",
     .objectName = "Mobile Screen Calibration Intensity",
     .build = &C::CreateCalibrationIntensityPage,
     .lifetime = Lifetime::Released,
     .traits = Onboarding | SwitchedByName},
    {.page = Page::AllDone,
     .analyticsName = "AllDone",
     .objectName = "Mobile Screen All Done",
     .build = &C::CreateAllDonePage,
     .lifetime = Lifetime::Released,
     .traits = BuiltAfterConnect},
};

namespace {
// Checks that every row's index equals its page value. A page left out at the end is caught too:
// the missing row would be filled with defaults, and unless its page value happened to be 34 it
// would not match the last index.
constexpr bool InPageOrder(const PageRow (&rows)[PageCount]) {
    for (int i = 0; i < PageCount; ++i)
        if (static_cast<int>(rows[i].page) != i) return false;
    return true;
}
}  // namespace

// The index is not checked at run time, so the page must be one of the enum's values. Code that
// holds a number from elsewhere has to test the range first, as PageName does.
const PageRow& MainMobilePageTable::Row(Page page) {
    // Swapping two rows, or inserting one out of place, stops the build here instead of giving a
    // page its neighbour's object and steps.
    static_assert(InPageOrder(kRows), "a page's row sits at its value");
    return kRows[static_cast<int>(page)];
}

// The span refers to the static table, so it stays valid for the life of the program and its index
// is again the page value.
std::span<const PageRow> MainMobilePageTable::Rows() { return kRows; }

// Tells whether a page's object should be visible while another page is current. With
// CalibrationFlowerCheck current, both its own object and that of CalibrationPositioning show,
// since the check lies over it. The reverse does not hold: with CalibrationPositioning current the
// flower check is hidden. Only one step is followed, so a page shown over an overlay would not
// bring up the page beneath that.
bool MainMobilePageTable::Shows(Page current, Page object) {
    return object == current || Row(current).shownOver == object;
}

// Takes the name from the page's row, so the text is the one given as analyticsName. The range
// test has to come before Row, which would otherwise read past the table; a value such as -1 or 35
// gives an empty view.
std::string_view PageName(Page page) {
    int i = static_cast<int>(page);
    return i >= 0 && i < PageCount ? MainMobilePageTable::Row(page).analyticsName : std::string_view();
}

// True for Home, Scent Lab and the three preferences pages. The page must be a valid enum value,
// since Row does not check it.
bool IsConnectedAppShellPage(Page page) { return MainMobilePageTable::Row(page).Has(PageTrait::Shell); }

// Not the opposite of the shell test. Home and Scent Lab are the only pages for which this is
// false, while the three preferences pages pass both tests, so code that picks between shell and
// onboarding must decide which test comes first.
bool IsMobileOnboardingPage(Page page) { return MainMobilePageTable::Row(page).Has(PageTrait::Onboarding); }

}  // namespace virel::mobile
