/*
 * Holds the current page and the current prompt as two separate values and changes them in answer
 * to button clicks, link events and timed routines. Clicks and link events arrive at the Handle
 * methods, and longer waits run as engine routines whose handles are kept in fields so that they
 * can be stopped. Widgets live in member units, nearly all built with a reference to the
 * controller, and a number of the methods here only pass a call on to such a unit. Scene settings,
 * run-time state and the units all sit in this one object, so a change to a shared field can
 * affect several pages.
 */
#pragma once
// The desktop app's setup screen: the page machine of the first run and of the reconnect and
// add-device runs, bound by object name to the designed screen "Desktop Screen Set Up - Plexo St".
// Its units (DesktopSetupScreenParts, DesktopConnectingPages, DesktopDeviceNameField,
// DesktopNotificationPermission, the firmware and calibration pages, the assembly guide) own their
// scene parts; the controller keeps the page machine and the hand-overs.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/setup/ButtonClickWiring.h"
#include "desktop/setup/DesktopAssemblyGuide.h"
#include "desktop/setup/DesktopCalibrationPages.h"
#include "desktop/setup/DesktopConnectingPages.h"
#include "desktop/setup/DesktopDetectedDeviceList.h"
#include "desktop/setup/DesktopDeviceNameField.h"
#include "desktop/setup/DesktopFirmwareRestartHost.h"
#include "desktop/setup/DesktopNotificationPermission.h"
#include "desktop/setup/DesktopSetupFirmwarePages.h"
#include "desktop/setup/DesktopSetupScreenParts.h"
#include "desktop/style/SetupButtonChrome.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResult.h"
#include "session/firmware/VirelFirmwareRestartRecoverySession.h"
#include "session/preferences/VirelPreferenceEnums.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"

namespace virel::session {
// Forward declarations are enough for the types below because this header names them only behind
// pointers and handles. Code that uses their members needs the full definition included where it
// does so.
class DeviceStatus;
}
namespace virel::media {
class VideoClip;
}
namespace virel::ui {
class Sprite;
}

namespace virel::desktop {

class OnboardingDfuController;

// The units below are constructed with a reference to this object, so it has to stay where it was
// built: a copied or moved controller would have units that were set up for another instance.
// Being final, it also cannot be extended by a subclass that overrides its lifecycle methods.
class DesktopSetupFlowController final : public engine::Component {
    VIREL_COMPONENT("DesktopSetupFlowController")
public:
    // The numbers are identities, not the order of the pages. FirmwareRestarting is 20 while the
    // other update pages lie between 7 and 11, so a range test such as 7 to 11 would miss it; ask
    // IsFirmwareUpdateFlowState or IsCalibrationState instead. The values are explicit, so a new
    // page should take an unused number rather than shift the existing ones. StateName,
    // TryParseState and GetProgressStepForState also work on this enum and need a look when a page
    // is added.
    enum class DesktopSetupState : std::int32_t {
        Base = 0, Connecting = 1, Connected = 2, Personalize = 3, Permissions = 4, CheckingForUpdates = 5,
        NoNetwork = 6, FirmwareUpdateAvailable = 7, FirmwareDownloading = 8, FirmwareUpdating = 9,
        FirmwareUpdateFailed = 10, FirmwareUpdateComplete = 11, VirelConnected = 12, Failure = 13,
        AssemblyVideoTutorial = 14, AssemblyVideoPressPlay = 15, AssemblyVideoPlaying = 16,
        AssemblyRecommendations = 17, CalibrationPositioning = 18, CalibrationIntensity = 19, FirmwareRestarting = 20,
    };
    // A prompt is not a page: it has its own value, so one can open and close while
    // currentPageState stays as it is.
    enum class DesktopSetupModal : std::int32_t { None = 0, BluetoothPrompt = 1, NotificationsPrompt = 2 };
    enum class SetupRuntimeMode : std::int32_t { FirstRun = 0, ReconnectFallback = 1 };
    enum class SerialOnlyFailureKind : std::int32_t { None = 0, NoPortsDetected = 1, ConnectionFailed = 2 };

    // One page's texts, matched by state. An entry whose state is left unset counts as Base,
    // because that is the default.
    struct DesktopSetupPageCopy {
        DesktopSetupState state = DesktopSetupState::Base;
        std::string mainTitle;
        std::string mainDescription;
    };

    static constexpr std::string_view SetupRootName = "Desktop Screen Set Up - Plexo St";
    static constexpr std::string_view DesktopOnboardingCompletePrefKey = "virel_desktop_onboarding_complete_v1";
    // A marker, not a name a user chose. It has five characters, so the six-character limit alone
    // would let it through as a device name; it has to be recognised by its text.
    static constexpr std::string_view DeviceNameErrorValue = "ERROR";
    // Shown while the name is being read. At eleven characters it is longer than the default name
    // limit, so it must be treated as a placeholder and not as input.
    static constexpr std::string_view DeviceNameFetchingText = "Fetching...";
    static constexpr std::string_view DeviceNameNearbyHintText = "Keep Virel nearby";
    // Taken from SetupButtonChrome so that the setup buttons share one sprite path; change it
    // there, not here.
    static constexpr std::string_view ChevronRightSprite = SetupButtonChrome::ChevronRightSprite;
    static constexpr std::string_view ChevronLeftSprite = "DesktopPreferencesIcons/chevron_left";
    // The limit is spelled out in the text, while the number in force comes from
    // deviceNameMaxLength. Change both together, or the message will state a different limit from
    // the field.
    static constexpr std::string_view DeviceNameRequiredText = "Enter a name, up to 6 characters";
    // Shorter than the default deviceNameFetchTimeoutSeconds of 25: counted from the same start,
    // the hint is due 17 seconds before the fetch gives up. Raising it past that timeout would
    // leave the hint no time to show.
    static constexpr double DeviceNameNearbyHintDelaySeconds = 8;
    // Five characters, so it fits the default limit of six. If deviceNameMaxLength is set lower
    // than five, this value no longer fits.
    static constexpr std::string_view DeviceNameFallbackValue = "Virel";
    static constexpr float DetectedDevicesDesktopWidthRatio = 0.91f;
    static constexpr int DetectedDevicesVisibleRowCount = 3;
    static constexpr std::string_view DetectedDeviceRowTemplateResourcePath = "Desktop/DetectedDeviceRow_Desktop";
    static constexpr std::string_view AutoReconnectOwnerName = "desktop_setup_flow";

    // Only declared here; the value comes from a definition in one source file. Unlike the
    // constexpr constants, it cannot be used in a constant expression, and if its initialiser runs
    // at start-up, static initialisers in other source files must not rely on it being ready.
    static const engine::Color DetectedDevicesLabelColor;
    static const engine::Color DetectedDevicesViewportColor;

    // --- Settings (scene values) ---
    DesktopSetupState initialState = DesktopSetupState::Base;
    // A scene setting, separate from runtimeMode, which holds the mode of the current run and can
    // change later through StartReconnectFlow.
    bool startInReconnectFallbackMode = false;
    bool skipDesktopOnboardingWhenComplete = true;
    bool replayDesktopOnboardingOnStartForTesting = false;
    float promptDelaySeconds = 0;
    bool serialOnlyForZento = false;

    // The flags from here on pair one block of the screen with one page, so a block can be turned
    // on for a page without touching the others. A page with no flag for a block has no setting
    // for it here, and adding one means adding a field as well as its use.
    bool showConnectButtonOnBase = true, showConnectButtonOnConnecting = false, showConnectButtonOnConnected = false,
         showConnectButtonOnFailure = false;
    bool showDeviceNameOnBase = false, showDeviceNameOnConnecting = false, showDeviceNameOnConnected = false,
         showDeviceNameOnPersonalize = true, showDeviceNameOnPermissions = false;
    bool showDfuCheckOnChecking = true, showActionsPrimaryConnectOnNoNetwork = true;
    bool showActionsSecondaryOnBase = true, showActionsSecondaryOnPersonalize = false,
         showActionsSecondaryOnPermissions = false, showActionsSecondaryOnFailure = false;
    bool showButtons2OnPersonalize = false, showButtons2OnPermissions = true;
    bool showRightActionsPrimaryOnPersonalize = true, showRightActionsPrimaryOnPermissions = false;
    bool showRightContentBodyOnPersonalize = false, showRightContentBodyOnPermissions = false;
    bool showRightContentSecondaryOnPersonalize = false, showRightContentSecondaryOnPermissions = false;

    // Empty by default, so a page has an entry here only when the scene supplies one.
    // FindCopyForState answers with a pointer, which leaves room for a page that has no entry.
    std::vector<DesktopSetupPageCopy> copyByState;
    bool keepBaseCopyWhileConnecting = true;
    bool keepPermissionsCopyOnNoNetwork = true;
    std::string permissionsTitle = "Let us notify you";
    std::string permissionsDescription =
        "We can let you know if your Virel requires your attention, for example recharging, replacing the scent "
        "cassette, or upgrading firmware.\n\nTo do so, we need your permission.";
    std::string firmwareRestartTitle = "Let's get your Virel up-to-date";
    std::string firmwareRestartDescription = "And up-to-speed!";
    std::string manualBleSelectionTitle = "Let's get you paired";
    std::string manualBleSelectionDescription =
        "For smooth pairing, please ensure the following:\n\n1. Virel is properly assembled.\n2. Virel is powered on "
        "(press and hold the button in the back until the LED is yellow; it turns green when connected).\n3. "
        "Bluetooth is enabled on your device.\n4. Virel is within distance to be paired.";
    // The next three title and description pairs follow the stages of choosing a device by hand:
    // scanning, pairing, paired. The matching run-time flags are manualBleListVisible,
    // manualBleConnectInProgress and manualBlePairingSucceeded.
    std::string manualBleSelectionStatusTitle = "Scanning for a Virel...";
    std::string manualBleSelectionStatusDescription = "Select your Virel from the list!";
    std::string manualBlePairingStatusTitle = "Pairing with your Virel...";
    std::string manualBlePairingStatusDescription = "Keep your Virel nearby. You can cancel pairing if needed.";
    std::string manualBlePairedStatusTitle = "Virel paired";
    std::string manualBlePairedStatusDescription = "Finishing setup...";
    // The total is an instance setting, while GetProgressStepForState is static and is given only
    // a state. The two have to be kept in agreement by hand: a total of 5 with a page mapped to
    // step 6 would run past the end of the bar.
    int onboardingProgressTotalSteps = 5;
    // A signed scene value, so it could be set to zero or below. Read the limit through
    // ClampedDeviceNameLength rather than from this field.
    int deviceNameMaxLength = 6;

    bool manualBleSelectionEnabled = true;
    bool useManualBleSelectionForReconnectFallback = true;
    // This is the value GetActiveConnectTimeoutSeconds returns, so it applies to the connect wait
    // whichever kind of run is active.
    float connectTimeoutSeconds = 20;
    bool showFailureOnTimeout = true;
    bool disconnectConnectedDesktopDeviceBeforeNewConnect = true;
    // The time allowed for the old device to disconnect and the pause that follows it are separate
    // settings. If both are spent in full at the defaults, a switch takes 2.25 seconds before the
    // new connection starts.
    float desktopDeviceSwitchDisconnectTimeoutSeconds = 2;
    float desktopDeviceSwitchDisconnectSettleSeconds = 0.25f;
    bool showBluetoothPromptOnConnect = false;
    bool openWindowsBluetoothSettingsOnPrompt = true;
    std::string windowsBluetoothSettingsUri = "ms-settings:bluetooth";
    bool demoModeAutoConnectOnLaunch = false;
    bool demoModeSkipOnboardingAfterAutoConnect = false;
    bool demoModeAutoRetryWhileDisconnected = false;
    float demoModeRetryDelaySeconds = 3;
    // USB and serial settings: kept at their defaults, nothing in this build reads them.
    bool useUsbFallbackWhenBleUnavailable = false;
    bool useUsbFallbackWhenBluetoothDeclined = false;
    std::string bluetoothDeclineUsbFallbackButtonText = "Use USB instead";
    bool showUsbFallbackDetectedDeviceRow = false;
    std::string usbFallbackDetectedDeviceName = "USB Serial";
    float serialOnlyConnectTimeoutSeconds = 12;

    std::string detectedDevicesHeading = "Detected Devices";
    // The size of the whole list box, in layout units. The row gap and the header and bottom
    // padding below come out of it: three visible rows have two gaps between them, 16 units at the
    // default gap of 8. Raising the row count or the gaps without the height leaves less room for
    // the rows themselves.
    engine::Vector2 detectedDevicesPreferredSize{332, 236};
    float detectedDevicesTopGap = 28;
    float detectedDevicesBottomPadding = 18;
    float detectedDevicesHeaderGap = 12;
    float detectedDevicesRowGap = 8;
    engine::Ref<views::MobileDetectedDeviceRowView> detectedDeviceRowTemplate;

    bool useLightweightDeviceNameFetchOnOnboarding = true;
    float deviceNameFetchTimeoutSeconds = 25;
    // The divisor is a float on purpose: 232 / 255 in integers would be 0 and the colour would
    // come out black. As written the channels are about 0.910, 0.918 and 0.949, with full opacity.
    engine::Color deviceNameInputFetchingColor{232 / 255.0f, 234 / 255.0f, 242 / 255.0f, 1};
    // A lower bound on how long the paired message stays up, so that a quick set-up does not
    // replace it before it can be read.
    float manualBlePairedMinimumSeconds = 0.75f;
    float initDelaySeconds = 1;
    bool skipDeviceInit = false;
    bool showNotificationsPromptOnConnect = false;
    bool skipFirmwareCheck = false;
    float firmwareVersionTimeoutSeconds = 8;
    DesktopSetupState nextStateAfterUpdateCheck = DesktopSetupState::Personalize;
    DesktopSetupState stateAfterUpToDate = DesktopSetupState::VirelConnected;
    bool skipToNextScreenWhenUpToDate = true;
    engine::Ref<OnboardingDfuController> onboardingDfuController;
    // The firmware manifest (no step of the flow reads it); empty unless configured.
    std::string internalFirmwareManifestUrl, publicFirmwareManifestUrl, firmwareManifestUser, firmwareManifestPassword;
    float firmwareUpdateCompleteDisplaySeconds = 2;
    float firmwareRestartMinimumVisibleSeconds = 0.5f;
    // The limit on the whole wait for the device to come back, with a shorter limit for a single
    // connection attempt below it. Six attempts of 12 seconds take 72 seconds and still fit in 75;
    // a seventh would not run to its end. Keep this value well above the attempt timeout, or one
    // failed attempt could use up the whole wait.
    float firmwareRestartReconnectTimeoutSeconds = 75;
    float firmwareRestartConnectAttemptTimeoutSeconds = 12;
    float firmwareRestartMetadataTimeoutSeconds = 15;

    // --- Calibration (the pages are DesktopCalibrationPages) ---
    using DesktopCalibrationIntensityCard = DesktopCalibrationPages::IntensityCard;
    static constexpr std::string_view DesktopCalibrationRootName = DesktopCalibrationPages::RootName;
    static constexpr std::string_view DesktopCalibrationSpriteResourcePrefix = DesktopCalibrationPages::SpriteResourcePrefix;
    static constexpr std::string_view DesktopCalibrationSharedIntensityPrefKey =
        DesktopCalibrationPages::SharedIntensityPrefKey;
    static constexpr std::string_view DesktopCalibrationMobileIntensityPrefKey =
        DesktopCalibrationPages::MobileIntensityPrefKey;
    static constexpr std::string_view DesktopCalibrationFlowerOdorKey = DesktopCalibrationPages::FlowerOdorKey;
    static constexpr std::string_view DesktopCalibrationIntensityOdorKey = DesktopCalibrationPages::IntensityOdorKey;
    static constexpr int DesktopCalibrationDefaultIntensityLevel = DesktopCalibrationPages::DefaultIntensityLevel;
    static constexpr double DesktopCalibrationPreviewReadyTimeoutSeconds =
        DesktopCalibrationPages::PreviewReadyTimeoutSeconds;
    static constexpr engine::Color DesktopCalibrationSurfaceColor = DesktopCalibrationPages::SurfaceColor;
    static constexpr engine::Color DesktopCalibrationBlockedSurfaceColor = DesktopCalibrationPages::BlockedSurfaceColor;
    static constexpr engine::Color DesktopCalibrationNeutral300Color = DesktopCalibrationPages::Neutral300Color;
    static constexpr engine::Color DesktopCalibrationPrimary500Color = DesktopCalibrationPages::Primary500Color;
    static constexpr engine::Color DesktopCalibrationPrimary700Color = DesktopCalibrationPages::Primary700Color;
    static constexpr engine::Color DesktopCalibrationTextPrimaryColor = DesktopCalibrationPages::TextPrimaryColor;
    static constexpr engine::Color DesktopCalibrationTextDisabledColor = DesktopCalibrationPages::TextDisabledColor;
    bool desktopCalibrationEnabled = true;

    // --- Assembly guide (its widgets, slides and clips are DesktopAssemblyGuide) ---
    static const std::vector<DesktopAssemblyGuideSlide> DesktopAssemblyGuideSlides;
    // The apostrophe is written as an escape, which keeps the source plain ASCII. The text
    // therefore does not compare equal to one typed with a straight apostrophe.
    static constexpr std::string_view AssemblyGuidePrimaryTitle = "Let\u2019s put stuff together";
    static constexpr std::string_view LegacyAssemblyGuideBackButtonName = "Assembly Guide Back";
    static constexpr std::string_view AssemblyGuideVideoResourcePrefix = "MobileAssemblyGuideVideos/";
    // Two such buttons side by side with the gap of 8 below take 88 units of width: 40 + 8 + 40.
    static constexpr engine::Vector2 AssemblyGuidePaginationButtonSize{40, 40};
    static constexpr float AssemblyGuidePaginationGap = 8;
    static constexpr float AssemblyGuideRecommendationsWidth = 472;
    static constexpr float AssemblyGuideRecommendationsSectionGap = 24;
    static constexpr float AssemblyGuideRecommendationsHeadingGap = 14;
    static constexpr float AssemblyGuideRecommendationRowGap = 8;
    static constexpr float AssemblyGuideRecommendationBulletWidth = 12;
    static constexpr float AssemblyGuideRecommendationBulletGap = 8;
    static constexpr float AssemblyGuideTextGroupTopOffset = 88;
    static constexpr float AssemblyGuideTextGroupPreferredHeight = 388;
    static constexpr float AssemblyGuideTitlePreferredHeight = 64;
    static constexpr float AssemblyGuideMinDescriptionHeight = 24;
    static const engine::Color AssemblyGuideButtonFillColor;
    static const engine::Color AssemblyGuideEntryButtonNormalFillColor;
    static const engine::Color AssemblyGuideEntryButtonHighlightedFillColor;
    static const engine::Color AssemblyGuideEntryButtonPressedFillColor;
    static const engine::Color AssemblyGuideButtonTextColor;
    static const engine::Color AssemblyGuidePaginationPrimaryFillColor;
    static const engine::Color AssemblyGuidePaginationSecondaryFillColor;
    static const engine::Color AssemblyGuidePaginationSecondaryBorderColor;
    static const engine::Color AssemblyGuidePaginationSecondaryIconColor;
    static const engine::Color AssemblyGuideRecommendationsBodyColor;
    bool assemblyGuideEnabled = true;
    // Where leaving the guide leads. StartAssemblyGuide takes the return page as an argument
    // because the guide can be opened from more than one place, the calibration pages among them.
    DesktopSetupState assemblyGuideReturnState = DesktopSetupState::Base;
    bool assemblyVideoStopWhenHidden = true;
    std::shared_ptr<ui::Sprite> assemblyPlayIconSprite;
    std::string assemblyRecommendationsTitle = "Whew!";
    std::string assemblyRecommendationsSubtitle = "You got everything assembled, but before you go...";
    std::string assemblyRecommendationsHeading = "Recommendations:";
    // The same four sentences also stand, with bullets, in assemblyRecommendationsDescription.
    // Change both, or the two forms of the page will disagree. The items carry no bullet of their
    // own.
    std::vector<std::string> assemblyRecommendationItems = {
        "When adjusting the stand, loosen only one knob at a time to make final adjustments.",
        "Aim the Virel toward your nose area for the best scent impression.",
        "The Virel can be rotated side to side on the Magnetic Bracket.",
        "Included wire management clips snap on to stand arms and go over USB C cable."};
    // The subtitle, heading and items above joined into one block of text. It is a literal and not
    // built from them, so a scene that overrides one of those fields does not change this one.
    std::string assemblyRecommendationsDescription =
        "You got everything assembled, but before you go...\n\nRecommendations:\n"
        "\u2022 When adjusting the stand, loosen only one knob at a time to make final adjustments.\n"
        "\u2022 Aim the Virel toward your nose area for the best scent impression.\n"
        "\u2022 The Virel can be rotated side to side on the Magnetic Bracket.\n"
        "\u2022 Included wire management clips snap on to stand arms and go over USB C cable.";
    std::string assemblyGuideLinkDefaultText = "Assembly Guide";
    float assemblyGuideTextDownOffset = 88;

    static bool IsAssemblyGuideState(DesktopSetupState state);
    void HandleAssemblyGuideClicked();
    void StartAssemblyGuide(DesktopSetupState returnState);
    void ExitAssemblyGuide();
    void MoveAssemblyGuideSlide(int direction);
    void HandleAssemblyBackClicked();
    void HandleAssemblyForwardClicked();
    void HandleAssemblyPlayClicked();
    // The slide still belongs to the guide or its slide table, so the caller must not delete the
    // pointer.
    const DesktopAssemblyGuideSlide* GetCurrentAssemblyGuideSlide() { return assemblyGuide_.GetCurrentAssemblyGuideSlide(); }
    void EnsureAssemblyGuideRuntimeUi() { assemblyGuide_.EnsureAssemblyGuideRuntimeUi(); }
    void ApplyAssemblyGuideVisibility(bool show) { assemblyGuide_.ApplyAssemblyGuideVisibility(show); }
    void ApplyAssemblyGuideCopyForState(DesktopSetupState state);
    static void ApplyAssemblyGuideEntryButtonChrome(ui::Button* button) {
        DesktopAssemblyGuide::ApplyAssemblyGuideEntryButtonChrome(button);
    }
    static void ApplyAssemblyPaginationButtonChrome(ui::Button* button, bool primary) {
        DesktopAssemblyGuide::ApplyAssemblyPaginationButtonChrome(button, primary);
    }
    // Forwards to the guide's helper. SetTextIfNotEmpty is the separate helper for labels whose
    // designed text should survive an empty value, so choose between the two by what an empty
    // string should mean.
    static void SetTextAllowEmpty(ui::Label* text, const std::string& value) {
        DesktopAssemblyGuide::SetTextAllowEmpty(text, value);
    }
    std::shared_ptr<const media::VideoClip> ResolveAssemblyGuideVideoClip(const std::string& name) {
        return assemblyGuide_.ResolveAssemblyGuideVideoClip(name);
    }
    DesktopAssemblyGuide& AssemblyGuide() { return assemblyGuide_; }
    const DesktopAssemblyGuide& AssemblyGuide() const { return assemblyGuide_; }

    // --- Bound references (each unit finds its own) ---
    const DesktopSetupScreenParts::References& ScreenParts() const { return screenParts_.Refs(); }
    const DesktopCalibrationPages& CalibrationPages() const { return calibrationPages_; }
    const DesktopConnectingPages& ConnectingPages() const { return connectingPages_; }
    const DesktopNotificationPermission& NotificationPermission() const { return notificationPermission_; }
    const DesktopSetupFirmwarePages& FirmwarePages() const { return firmwarePages_; }
    // The Personalize page's name field.
    const engine::Ref<ui::InputField>& deviceNameInput() const { return nameField_.Input(); }

    // --- Run-time state ---
    DesktopSetupState currentPageState = DesktopSetupState::Base;
    DesktopSetupModal currentModalState = DesktopSetupModal::None;
    SetupRuntimeMode runtimeMode = SetupRuntimeMode::FirstRun;
    bool reconnectFlowUsesSavedPreferences = false;
    bool demoModeRetrySuppressed = false;
    bool usbFallbackModeActive = false;
    // Three flags for one process, so they have to be reset together. A success flag left over
    // from an earlier device would let the next attempt appear paired before it is.
    bool manualBleListVisible = false, manualBleConnectInProgress = false, manualBlePairingSucceeded = false;
    bool manualBleScanActive = false;
    bool bleConnectionFailureActive = false;
    // Has meaning only while bleConnectionFailureActive is true. Test the flag and not the text,
    // because a failure may come with an empty reason.
    std::string bleConnectionFailureReason;
    bool waitingForDeviceInit = false;
    // Remembers what should follow the device initialisation. HandleDeviceInitComplete is told
    // only whether it succeeded, so the wish to go on to Personalize has to be kept here across
    // the wait.
    bool transitionToPersonalizeAfterDeviceInit = false;
    bool switchingDesktopDeviceBeforeConnect = false;
    // -1 means that no row is selected. Check for it before indexing discoveredBleDevices:
    // converted to an unsigned index, it becomes a huge number far outside the vector.
    int selectedDetectedDeviceIndex = -1;
    SerialOnlyFailureKind serialOnlyFailureKind = SerialOnlyFailureKind::None;
    bool deviceNameFetching = false;
    // The reconnect run's saved device was not found; the connection page says so until a new run.
    bool savedDeviceNotFound = false;
    // Whether this run began with the desktop onboarding done (a returning owner, not a first arrival).
    bool onboardingCompleteAtStart = false;
    session::VirelPreferredTransport pendingOnboardingConnectionPreference = session::VirelPreferredTransport::LastUsed;
    // Shared pointers keep a found device alive while it is listed, even if the scanner lets go of
    // it. Rows refer to devices by position, so inserting or removing an entry in the middle would
    // shift what a selected index means.
    std::vector<std::shared_ptr<Kyt::CrossPlatformDevice>> discoveredBleDevices;
    // A set holds a key once, so a device that is reported again can be recognised without a
    // second row. Clear it together with discoveredBleDevices: a key left behind would make a
    // device look listed when its entry is gone.
    std::set<std::string> discoveredBleDeviceKeys;
    bool returnToPreferencesAfterFirmwareUpdate = false;
    bool returnToPreferencesAfterCalibration = false;
    // No value means that no connected device is remembered, which is different from a key that is
    // an empty string.
    std::optional<std::string> connectedDetectedDeviceKey;
    const DesktopDetectedDeviceList& DetectedDeviceList() const { return detectedDeviceList_; }

    // --- Static members ---
    static DesktopSetupFlowController* Instance();
    static DesktopSetupFlowController* TryGetInstance();
    static bool SuppressGlobalAppLoadingForDesktopOnboarding();
    static bool SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding();
    static bool IsConnectedDeviceReady();
    static bool IsFirmwareUpdateFlowState(DesktopSetupState state);
    static bool IsCalibrationState(DesktopSetupState state);
    static const char* StateName(DesktopSetupState state);
    // The result is the return value and the page comes back through the reference. Use state only
    // after a true return.
    static bool TryParseState(std::string_view name, DesktopSetupState& state);
    static int GetProgressStepForState(DesktopSetupState state);
    static bool IsManagerConnected();

    // --- Page machine ---
    void SetPageState(DesktopSetupState newState, bool force);
    // The short forms here all pass force as false. A caller that needs the forced form, for
    // example to enter the page that is already current, must use the two-argument overload.
    void SetPageState(DesktopSetupState newState) { SetPageState(newState, false); }
    void SetState(DesktopSetupState newState) { SetPageState(newState, false); }
    void ShowBase() { SetPageState(DesktopSetupState::Base, false); }
    void ShowConnecting() { SetPageState(DesktopSetupState::Connecting, false); }
    void ShowPersonalize() { SetPageState(DesktopSetupState::Personalize, false); }
    void ShowPermissions() { SetPageState(DesktopSetupState::Permissions, false); }
    // Has no short form, unlike SetPageState, so callers must state whether the change is forced.
    void SetModalState(DesktopSetupModal newModal, bool force);
    void ShowBluetoothPrompt();
    void ShowNotificationsPrompt();
    void StartReconnectFlow(bool useSavedPreferences);
    void StartReconnectFlow() { StartReconnectFlow(true); }
    // The reconnect run with saved preferences turned off: adding a device is about a new one, so
    // the saved device must not steer the run. StartReconnectFlow without an argument is the
    // opposite case and uses them.
    void StartAddDeviceFromHomeFlow() { StartReconnectFlow(false); }
    bool IsHandlingReconnectOrSwitchFlow() const;
    bool ShouldSuppressSharedAutoReconnectForDesktopFlow() const;
    bool IsDesktopOnboardingComplete() const;
    bool ShouldSkipCompletedDesktopOnboarding() const;
    void GoToHomeScreen();
    void BeginReadinessCheckForConnectedDevice();
    void HandleRetryClicked();
    bool SuppressBleFallback() const { return false; }
    // Answers false whatever serialOnlyForZento holds, so a branch that tests it takes the
    // ordinary Bluetooth path.
    bool IsSerialOnlyConnectMode() const { return false; }
    void EnsureConnectionManagerReady();

    // --- Binding ---
    void CacheReferences();
    void ApplyDeviceNameInputConstraints();
    void WireButtons();
    void ApplyVisibility();
    void ApplyCopyForState(DesktopSetupState state);
    void UpdateProgressBarForState(DesktopSetupState state);
    void EnsureOverlayOrder();
    static void ApplyRuntimeButtonFeedback(ui::Button* button);
    static void ApplySecondaryButtonChrome(ui::Button* button);
    static void SetButtonText(ui::Button* button, std::string_view text);
    static engine::Color CreateButtonStateColor(engine::Color color, float amount);
    static ui::Graphic* ResolveButtonFeedbackGraphic(ui::Button* button);
    static void SetTextIfNotEmpty(ui::Label* label, std::string_view value);
    // Returns a pointer into copyByState, if there is a match. Do not keep it across a change to
    // that vector, since growing it can move the entries.
    const DesktopSetupPageCopy* FindCopyForState(DesktopSetupState state) const;
    engine::GameObject* FindByPath(std::string_view path) const;
    ui::Button* FindButtonByName(std::string_view name) const;
    bool IsDescendant(const engine::Transform* transform) const;
    int ClampedDeviceNameLength() const;

    // --- Connecting ---
    void HandleConnectClicked();
    void HandleCancelClicked();
    void HandleBluetoothOnClicked();
    void HandleBluetoothDeclined();
    void StartDeferredConnectFlow();
    void StartConnectTimeout();
    void StopConnectTimeout();
    void StopConnectionAttempts();
    // The two flags are independent, so the combination matters. Keeping the selection while
    // clearing the devices would leave, say, index 2 pointing into an empty list; a caller that
    // clears the devices will normally want the selection cleared too.
    void StopDetectedDeviceScan(bool clearSelection, bool clearDiscoveredDevices);
    void TryStartManualBleScan(bool clearExisting);
    void TryStartGlobalAutoConnect();
    void HandleDetectedDeviceSelected(int rowIndex);
    bool HasActiveOrPendingConnection() const;
    bool IsBleConnection() const;
    bool IsBleAvailable();
    bool ShouldUseManualBleSelectionForCurrentFlow() const;
    void ResetDeviceStatusForNewDesktopConnection();
    void HandleDetectedDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device);
    void HandleBleConnected();
    void HandleBleDisconnected();
    void HandleBleConnectionAttemptFailed(const std::string& reason);
    void HandleBleAvailabilityUnavailable(const std::string& state);
    // Accepts the reason and does nothing with it, so a serial failure reported here changes
    // neither page nor state.
    void HandleSerialAutoConnectFailed(const std::string&) {}
    void HandleBleFallbackRequested();
    void TryBeginDemoModeLaunchConnect();
    void ScheduleDemoModeRetryIfNeeded(std::string_view reason);
    double GetActiveConnectTimeoutSeconds() const { return connectTimeoutSeconds; }

    // --- Detected-device list ---
    void EnsureDetectedDevicesUi();
    bool EnsureDetectedDeviceRowTemplate();
    void UpdateDetectedDevicesLayout();
    void RefreshDetectedDeviceRows(bool revealNewestDevice);
    static std::string GetDetectedDeviceDisplayName(const Kyt::CrossPlatformDevice* device);
    static std::string BuildDetectedDeviceKey(const Kyt::CrossPlatformDevice* device);
    // Builds a key from plain strings, for cases where there is no scanned device object to hand.
    // It must give the same key as BuildDetectedDeviceKey for the same device, or the connected
    // device would not be matched with its own scan result and would show up in the list.
    static std::string BuildDetectedDeviceKeyFromParts(std::string_view deviceName, std::string_view identity);
    bool ShouldSuppressConnectedDeviceScanResult(const Kyt::CrossPlatformDevice& device, const std::string& key) const;
    void SeedConnectedDeviceScanKeyFromConnectionManager();
    void RememberConnectedDeviceForDetectedScanFilter();
    std::string GetSelectedDetectedDeviceDisplayName() const;

    // --- Naming, permission, completion ---
    void BeginDeviceNameFetch();
    void StopDeviceNameFetch();
    void HandleDeviceNameChanged(const std::string& newName);
    void HandleDeviceNameInputChanged(const std::string& text);
    void HandleOnwardClicked();
    void ApplyDeviceNameFromInput();
    void SyncDeviceNameInputFromDevice(bool force);
    void StartSilentDesktopDeviceWarmLoad(bool requireDeviceName);
    void BeginSilentDesktopDeviceWarmLoad();
    // The delay routine takes only the delay and the blocker flag. The second argument here
    // therefore has to be remembered outside it, which is what
    // transitionToPersonalizeAfterDeviceInit is for.
    void StartInitWithDelay(bool showLoadingBlocker, bool transitionAfterComplete);
    void TryStartDeviceInit(bool showLoadingBlocker);
    void HandleDeviceInitComplete(bool success);
    static void DisconnectUnreadyDeviceSession();
    void ShowNotificationsPromptIfNeeded();
    void HandleGrantPermissionsClicked();
    void HandleSkipPermissionsClicked();
    void HandleNotificationsAllowed();
    void HandleNotificationsDenied();
    void HandleNotificationsResolved();
    void StartFirmwareUpdateCheckFlow();
    void ContinueAfterFirmwareUpdateStep();
    void GoToNextScreen();
    // A retry runs the whole check again from its start and does not resume the one that failed.
    void HandleNoNetworkRetry() { StartFirmwareUpdateCheckFlow(); }
    // The failed check's way on: the final setup screen (or back to Preferences when it came from there).
    void HandleNoNetworkSkip();
    void HandleContactSupportClicked();
    void HandleFinalSkip() { GoToHomeScreen(); }
    // The choice is made in two steps: this sets the pending transport, and
    // RecordOnboardingConnectionPreferenceIfNeeded stores it later. A run that is abandoned in
    // between can thus leave the stored preference alone.
    void SetPendingOnboardingConnectionPreference(session::VirelPreferredTransport transport);
    void RecordOnboardingConnectionPreferenceIfNeeded();
    void CompleteDesktopOnboardingIfNeeded();
    static void MarkDesktopOnboardingCompleteLocal();
    session::VirelPreferredTransport ResolveOnboardingConnectionPreferenceFromCurrentConnection() const;
    // Static and given only the text, so it is not handed this instance's length limit. A caller
    // that cares about length also needs ClampedDeviceNameLength.
    static bool HasValidDeviceName(std::string_view value);
    static bool IsDeviceNamePlaceholder(std::string_view value);
    static bool IsValidFirmwareVersion(std::string_view value);

    // --- Firmware check and update ---
    struct FirmwareVersionPayload {
        std::string Version;
    };
    std::string FirmwareUpdateSurface() const;
    std::string GetFirmwareUrl() const;
    // HTTP Basic authentication joins user and password with a colon before encoding, and the
    // reader splits at the first one. A user name therefore cannot contain a colon: user a:b with
    // password c would be read back as user a with password b:c. The password may contain one.
    static std::string BuildBasicAuthHeader(std::string_view user, std::string_view password);
    static std::string ParseFirmwareVersion(std::string_view json);
    static session::VirelDeviceMetadataResult BuildDesktopMetadataResult(session::VirelDeviceMetadataStatus status,
                                                                         std::string reason,
                                                                         const session::DeviceStatus* deviceStatus);
    bool OpenFirmwareUpdateFromPreferences();
    engine::Routine CheckFirmwareUpdateRoutine();
    // The outcome arrives through the callback, because the return value is the routine that the
    // engine runs. The function is taken by value so that it outlives the caller's statement;
    // whatever it captures by reference must last until the wait ends.
    engine::Routine WaitForDeviceFirmwareVersion(std::function<void(const session::VirelDeviceMetadataResult&)> onComplete);
    void StartFirmwareUpdateSequence();
    void ShowFirmwareUpdateComplete(bool restartExpected);
    // Without an argument a restart is assumed to follow the update. Pass false explicitly when
    // the device is not going to restart, so that no return is waited for.
    void ShowFirmwareUpdateComplete() { ShowFirmwareUpdateComplete(true); }
    void ShowFirmwareUpdateFailed();
    void StopFirmwareCheckRoutine();
    // The bool tells the caller whether the flow went back to Preferences; when it did not, the
    // caller still has to choose the next setup page. The views are only read during the call.
    bool TryReturnToPreferencesFirmwareSection(std::string_view statusMessage, bool isWarning,
                                               std::string_view verifiedFirmwareVersion);
    void CompleteFirmwareUpdateNavigation(std::string_view verifiedFirmwareVersion);
    void HandleUpdateAvailableStart();
    void HandleUpdateAvailableMaybeLater();
    void HandleDfuCancel();
    void HandleUpdateFailedRetry();
    // Postponing after a failed update leaves by the same route as any other end of the firmware
    // step, so a change to ContinueAfterFirmwareUpdateStep also changes this button.
    void HandleUpdateFailedMaybeLater() { ContinueAfterFirmwareUpdateStep(); }
    void HandleProceedDfu();

    // --- Restart verification ---
    void NotifyFirmwareRestartExpected(std::string_view expectedFirmwareVersion);
    void ScheduleFirmwareRestartAutoAdvance();
    void BeginFirmwareRestartWait();
    void BeginSimulatedFirmwareRestartWait();
    void ShowFirmwareRestartingPage();
    void ShowSimulatedFirmwareUpdateComplete();
    void CaptureSimulatedFirmwareRestartExpectation();
    // The debug simulation's variant that really drops and reconnects the device; false when it
    // cannot run (the UI-only cycle then applies).
    bool TryBeginSimulatedFirmwareRestartDisconnectWait();
    bool IsExpectedFirmwareRestartDevice(const Kyt::CrossPlatformDevice* device) const;
    void StartFirmwareRestartScan();
    void StopFirmwareRestartScan();
    // True for a simulated restart as well as a real expected one, so the simulation follows the
    // same reconnect path. With neither in progress the answer is false and the usual connection
    // rules apply.
    bool ShouldAutomaticallyReconnectAfterFirmwareUpdate() const {
        return FirmwareRestart().simulation() || FirmwareRestart().expected();
    }
    void StopFirmwareRestartAutoAdvance();
    // Stopping the wait and forgetting the expected restart are separate choices. With
    // clearExpectation false the expectation can stand, and
    // ShouldAutomaticallyReconnectAfterFirmwareUpdate can go on answering true.
    void StopFirmwareRestartFlow(bool clearExpectation, std::string_view reason);
    void HandleFirmwareRestartDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device);
    // The link's connected and disconnected events while a restart is expected; true when handled.
    bool HandleFirmwareRestartConnected();
    bool HandleFirmwareRestartDisconnected();

    // --- Calibration ---
    bool OpenCalibrationFromPreferences();
    void HandleFinalCalibrate();
    void StartDesktopCalibrationFlow();
    void CacheDesktopCalibrationReferences();
    void WireDesktopCalibrationButtons();
    void ApplyDesktopCalibrationVisibility(bool show);
    void HideDesktopCalibrationRuntimeUi(bool resetState);
    void UpdateDesktopCalibrationPositioningVisualState();
    void UpdateDesktopCalibrationIntensitySelectionVisuals();
    bool IsDesktopCalibrationIntensityPreviewBlocked() const;
    bool TryPlayDesktopCalibrationOdor(std::string_view odorKey, int level);
    void HandleDesktopCalibrationFlowerPlayClicked();
    void HandleDesktopCalibrationIntensityLevelClicked(int level);
    void HandleDesktopCalibrationPositioningProceedClicked();
    void HandleDesktopCalibrationAssemblyGuideClicked();
    void HandleDesktopCalibrationExitClicked();
    void HandleDesktopCalibrationIntensityProceedClicked();
    void SaveDesktopCalibrationIntensityToPrefs(bool recordCalibrationCompletion);
    bool TryReturnToPreferencesCalibrationSection(std::string_view statusMessage, bool isWarning);
    int ResolveDesktopCalibrationStartingIntensityLevel() const;
    void LoadDesktopCalibrationIntensityFromPrefs();
    bool IsDesktopCalibrationState() const;
    static float ResolveDesktopCalibrationIntensityScalar(int level);
    void ApplyDesktopCalibrationFinalActionLayout();
    // Page entry and exit of the two calibration pages.
    void OnDesktopCalibrationPageChanged(DesktopSetupState oldState, DesktopSetupState newState);
    void StopDesktopCalibrationPreviewReadyWait();
    void StopDesktopCalibrationVideos();

    // The placeholder label of the name field, where the fetching text and the hint show.
    ui::Label* DeviceNamePlaceholderLabel() const { return nameField_.PlaceholderLabel(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The restart's ends and the page it shows are this flow's.
    friend class DesktopFirmwareRestartHost;

    // Pages.
    void RunStartupDecision();
    // The reconnect run's own copy (looking for the saved device, not found, not connected); false
    // when the page keeps its usual copy.
    bool ApplyReconnectCopyForState(DesktopSetupState state, bool pairing);
    std::string SavedDeviceDisplayName() const;
    void HookEvents();
    void HookLinkEvents(Kyt::ConnectionManager* link);
    void UnhookEvents();
    void LeaveConnecting();
    // Takes the stored handle by reference, so it can clear the field itself and not just a copy.
    // Pass the member, not a temporary.
    void StopRoutine(engine::Coroutine& handle);
    firmware::FirmwareRestartVerifier& FirmwareRestart() { return firmwareRestartHost_.Verifier(); }
    // The const overload lets const methods such as
    // ShouldAutomaticallyReconnectAfterFirmwareUpdate query the verifier; changing it needs the
    // other overload.
    const firmware::FirmwareRestartVerifier& FirmwareRestart() const { return firmwareRestartHost_.Verifier(); }
    // The arrow keys move the guide's slides while it is shown.
    void PollAssemblyGuideKeys();

    // Binding.
    void WireButton(ui::Button* button, void (DesktopSetupFlowController::*handler)());

    // Connecting.
    engine::Routine DeferredConnectFlow();
    engine::Routine ConnectTimeout(double timeoutSeconds);
    // The device is taken by value so that the routine owns a share of it. The wait for the old
    // device to disconnect can outlast the found list, and a reference into that list could dangle
    // once it is cleared.
    engine::Routine DisconnectThenConnectDetectedBleDevice(std::shared_ptr<Kyt::CrossPlatformDevice> device);
    engine::Routine DemoModeRetryRoutine(double delay);
    engine::Routine DelayPrompt(DesktopSetupModal nextModal);
    void ConnectToDetectedBleDevice(const std::shared_ptr<Kyt::CrossPlatformDevice>& device);
    void AbortManualDeviceConnectAttempt();
    void StopDesktopDeviceSwitchRoutine();
    void StopDemoModeRetry();
    void StopDeferredConnectStart();
    bool TryBeginSavedBleAutoConnectFromConnectionPage();
    void TryOpenWindowsBluetoothSettings();

    // Naming.
    engine::Routine DeviceNameFetchTimeoutRoutine();
    engine::Routine DelayedInit(double delay, bool showLoadingBlocker);
    engine::Routine ResolveCriticalMetadataThenStartSilentWarmLoad(bool requireDeviceName);
    // The second flag separates finishing the fetch from stopping its timeout routine. When the
    // timeout routine itself ends the fetch it can pass false, since it is about to finish and
    // must not stop itself halfway.
    void CompleteDeviceNameFetch(bool receivedDeviceName, bool stopRoutine);
    void SetDeviceNameFetchUi(bool fetching);
    void SetDeviceNameTimeoutHint();
    // Opens a span that EndCriticalMetadataBootstrap closes. Each way out of the metadata wait,
    // failure and cancel included, has to reach the end call, or the scope stays held.
    void BeginCriticalMetadataBootstrap(std::string_view source);
    void EndCriticalMetadataBootstrap();
    void StopCriticalMetadataWarmLoad();

    // Firmware.
    void RecordFirmwareCheck(std::string_view result, bool updateAvailable, std::string_view reason,
                             std::string_view current = {}, std::string_view latest = {});
    void RecordFirmwareUpdateResult(std::string_view result, std::string_view reason) const;
    void StopConnectionWorkForFirmwareReturn();
    engine::Routine FirmwareRestartAutoAdvance(double delay, bool simulation);
    engine::Routine FirmwareRestartWaitRoutine();
    engine::Routine SimulatedRestartCycle();
    engine::Routine SimulatedRestartDisconnectRoutine();
    // Begin and end form a pair around the metadata wait after a restart. They only pass on to the
    // verifier, which keeps the state of the hold, so a begin without its end leaves the hold in
    // place there.
    void BeginFirmwareRestartMetadataGate() { FirmwareRestart().BeginMetadataHold(); }
    void EndFirmwareRestartMetadataGate() { FirmwareRestart().EndMetadataHold(); }
    void CompleteFirmwareRestartWait(const std::string& version, bool simulated);
    void HandleFirmwareRestartValidationFailure(const std::string& reason);
    void HandleFirmwareRestartTimeout();
    void ReturnToOnboardingConnectStartAfterDfu();

    bool startupDecisionPending_ = false;
    // The scope object marks the bootstrap for as long as it exists. The optional lets it start
    // and end at times other than the controller's own; resetting it ends the scope, and so does
    // destroying the controller.
    std::optional<session::VirelDeviceBootstrapCoordinator::CriticalMetadataScope> criticalMetadataBootstrapScope_;
    // One handle for each kind of wait, so that stopping the connect timeout, for example, leaves
    // a running name fetch alone. A new wait should have its own handle: sharing one would lose
    // track of the routine that was stored first.
    engine::Coroutine delayedPromptRoutine_, connectTimeoutRoutine_, deferredConnectRoutine_, demoModeRetryRoutine_,
        desktopDeviceSwitchRoutine_, initDelayRoutine_, deviceNameFetchRoutine_, criticalMetadataWarmLoadRoutine_,
        firmwareCheckRoutine_;
    ButtonClickWiring buttonClicks_;
    // Members are built in the order they are declared, and the units receive the controller
    // before it is complete. A unit's constructor may keep the reference but must not reach for
    // members declared later: when screenParts_ is built, nameField_ does not exist yet.
    // Destruction runs in reverse, so a unit's destructor must not use later members either.
    DesktopSetupScreenParts screenParts_{*this};
    // Built without a reference to the controller, unlike the units around it, so the controller
    // has to hand it what it needs.
    DesktopDetectedDeviceList detectedDeviceList_;
    DesktopCalibrationPages calibrationPages_{*this};
    // The Connecting card and the Bluetooth prompt.
    DesktopConnectingPages connectingPages_{*this};
    // The Permissions page's buttons, the notifications prompt and the request to the OS.
    DesktopNotificationPermission notificationPermission_{*this};
    DesktopSetupFirmwarePages firmwarePages_{*this};
    DesktopAssemblyGuide assemblyGuide_{*this};
    DesktopDeviceNameField nameField_{*this};
    // The restart after an update: expectation, wait, same-device scan and simulation.
    DesktopFirmwareRestartHost firmwareRestartHost_{*this};
    // The device status events and the link's coming and going; the live link's own events.
    engine::SubscriptionGroup eventSubscriptions_, linkSubscriptions_;
};

using DesktopSetupState = DesktopSetupFlowController::DesktopSetupState;

}  // namespace virel::desktop
