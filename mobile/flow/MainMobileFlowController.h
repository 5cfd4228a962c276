/*
 * Gathers the phone app's entry points on one engine component and passes much of the work on to
 * helper members, which are built with a reference back to it. Button presses, link events and
 * engine callbacks arrive here, then either end in SetPage or go to a unit such as deviceScan_,
 * permissions_ or firmware_. Those units come back through this class to change page, to read the
 * tuning fields or to use one another. Bound scene objects, the current page and the selected
 * intensity are the state they share. Scene references have to be resolved before pages are shown
 * or buttons wired, and any of them may still be empty afterwards.
 */
#pragma once
// The phone app's controller: one component in the scene "MainMobile" that holds the page state
// machine over the 35 pages, the start-up sequence, the connected shell (Home, Scent Lab, the bell
// and the notification routes), the scan entry and the connection handlers with the readiness gate,
// the binding to the designed scene by object names, the top safe area and the Android bar style.
// The units it owns (mobile/connect, onboarding, firmware, calibration, guide, shell) keep their own
// state; the page table (MainMobilePageTable) says what each page is and does on entry and exit.
// Everything runs on the engine's main thread, except the Android bar style, which is posted as a
// complete value record to the Android UI thread.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "mobile/calibration/MobileCalibrationFlow.h"
#include "mobile/connect/MobileDetectedDeviceRows.h"
#include "mobile/connect/MobileDeviceScan.h"
#include "mobile/firmware/MobileOnboardingFirmware.h"
#include "mobile/flow/MainMobilePageTable.h"
#include "mobile/flow/MobileResponsiveLayout.h"
#include "mobile/flow/MobileSceneLookup.h"
#include "mobile/flow/MobileWindowChrome.h"
#include "mobile/guide/MobileAssemblyGuide.h"
#include "mobile/onboarding/MobileOnboardingNaming.h"
#include "mobile/onboarding/MobileOnboardingPermissions.h"
#include "mobile/onboarding/MobileOnboardingWarmLoad.h"
#include "mobile/pages/MobileUiKit.h"
#include "mobile/preferences/MobilePreferencesFlowHooks.h"
#include "mobile/shell/MobileDeviceOverlay.h"
#include "mobile/shell/MobileNotificationBell.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/ui/style/Palette.h"
#include "platform/ui/style/TypeScale.h"
#include "session/preferences/VirelPreferenceKeys.h"

namespace virel::ui {
// Pointers, references, Ref handles and shared pointers are all this header needs of the types
// declared ahead here and below, so their full headers stay out of it. A source file that calls
// into one of them has to include that type's own header.
class InputField;
class RectTransform;
class ScrollRect;
}  // namespace virel::ui

namespace virel::media {
class VideoClip;
}
namespace virel::ui {
class Image;
class RoundedImage;
class Sprite;
}  // namespace virel::ui

namespace virel::views {
class AssemblyGuideVideoPlayer;
class MobileSwipeGestureController;
class SwipeEvent;
class CassetteGaugePanelController;
class MobileDetectedDeviceRowView;
class OpenExternalUrlOnClick;
class ScentLabScentInfoModalController;
class TopScentsController;
}  // namespace virel::views

namespace virel::mobile {

using engine::Color;
using engine::Ref;
using engine::Vector2;

// Has to stay constexpr, because the static constexpr colours in the class are initialised from it
// at compile time. With alpha left out the colour is fully opaque; a translucent one needs the
// second argument, from 0 to 1.
constexpr Color Hex(uint32_t rgb, float alpha = 1) { return ui::HexColor(rgb, alpha); }

// The helpers are held by value and take *this, so they live exactly as long as the component and
// never need a null check. C++ builds them in the order they are declared near the end of the
// class, while the controller itself is still under construction. A helper's constructor may
// therefore keep the reference but must not use controller members declared after it.
class MainMobileFlowController final : public engine::Component {
    VIREL_COMPONENT("MainMobileFlowController")
public:
    // ---- constants ----
    static constexpr std::string_view SceneName = "MainMobile";
    static constexpr std::string_view MinigamesSceneName = "Minigames";
    // The scent info drawer, a child of the canvas above Home and Scent Lab.
    static constexpr std::string_view ScentInfoDrawerName = "Scent Info Drawer";
    // A stored value is found again only under the same string. Changing this text would leave the
    // old entry behind unread, and a phone that had finished onboarding would be treated as new.
    static constexpr std::string_view MobileOnboardingCompletePrefKey = "virel_mobile_onboarding_complete_v1";
    // Both intensity keys are aliases of the session's constants, so the spelling lives in one
    // place. The phone has a key of its own beside the shared one, and the two must not be mixed
    // up when a level is read or saved.
    static constexpr std::string_view IntensityPrefKey = session::VirelPreferenceKeys::MobileScentIntensityLevelKey;
    static constexpr std::string_view SharedIntensityPrefKey = session::VirelPreferenceKeys::ScentIntensityLevelKey;
    // Also the starting value of selectedIntensity_. It equals the upper end of the 1 to 4 range
    // that SelectIntensity enforces, so the default must not be raised without widening that clamp
    // too.
    static constexpr int DefaultIntensityLevel = 4;
    static constexpr std::string_view MobileOnboardingReleaseBlockerToken = "mobile-onboarding-release";
    static constexpr std::string_view MobileHomeReadinessBlockerToken = "mobile-home-readiness";
    // Seconds, as are the other timeouts here. This wait is allowed to run longer than the 20
    // seconds of the liveness check, and each has its own token, so one can be released while the
    // other still holds.
    static constexpr float MobileHomeReadinessTimeoutSeconds = 45;
    static constexpr std::string_view MobileDeviceLivenessBlockerToken = "mobile-device-liveness";
    static constexpr float MobileDeviceLivenessTimeoutSeconds = 20;
    static constexpr std::string_view AutoReconnectOwnerName = "mobile_flow";
    static constexpr std::string_view MobileTopNavigationNotificationButtonName = "btn - Button Notifications";
    // The odd spelling and the cut-off end are part of the value, since it is compared with the
    // names of scene objects. Correcting the text here without renaming the object would stop the
    // button from being found.
    static constexpr std::string_view MobileLegacyTopNavigationSettingsButtonName = "btn - Button Device Seetings (Di";
    static constexpr std::string_view MobileNotificationUnreadIndicatorName = "Unread Notification Indicator";
    // The four sizes fit together: the offset of 14 plus half of the 12 unit dot gives 20, which
    // is half of the button's 40. Changing one of them alone upsets that sum and shifts the dot
    // against the button's edge.
    static constexpr float MobileTopNavigationNotificationButtonSize = 40;
    static constexpr float MobileTopNavigationNotificationIconSize = 20;
    static constexpr float MobileNotificationUnreadIndicatorSize = 12;
    static constexpr float MobileNotificationUnreadIndicatorOffset = 14;
    static constexpr std::string_view NotificationBellSprite = "DesktopPreferencesIcons/notification_bell_smooth_raster";
    static constexpr std::string_view TopSafeAreaFillName = "Safe Area Top Fill";
    static constexpr std::string_view AndroidStatusBarBackgroundTag = "virel_status_bar_background";
    static constexpr std::string_view GlobalLoadingBlockerName = "Global Loading Blocker";
    static constexpr std::string_view GlobalLoadingBlockerTextName = "Loading Text";
    static constexpr std::string_view DetectedDevicesHeading = "Detected Devices";
    static constexpr int DetectedDevicesVisibleRowCount = 3;
    static constexpr float DetectedDeviceSectionSpacing = 24;
    static constexpr float DetectedDeviceRowsSpacing = 8;
    static constexpr float DetectedDeviceListBottomPadding = 8;
    static constexpr Vector2 DefaultMobilePageSize = MobileResponsiveLayout::DefaultMobilePageSize;
    // These are drawn sizes, kept small to suit the design. The area that reacts to a finger is
    // widened separately through the hit padding fields, so making a button easier to press
    // doesn't call for a larger value here.
    static constexpr Vector2 CassetteExitButtonVisualSize{32, 32};
    static constexpr Vector2 CassetteExitIconVisualSize{20, 20};
    static constexpr Vector2 AssemblyGuideCloseButtonVisualSize{44, 44};
    static constexpr Vector2 AssemblyGuideCloseIconVisualSize{24, 24};
    // The four path lists come back by reference, so the vectors behind them must have static
    // storage; a list local to the function would dangle as soon as it returned. Callers may keep
    // the reference but can't change the list through it.
    static const std::vector<std::string>& HomePaths();
    static const std::vector<std::string>& ScentLabPaths();
    static const std::vector<std::string>& BlePaths();
    static const std::vector<std::string>& CanvasRootPaths();

    // ---- palette ----
    static constexpr Color MobileNotificationUnreadIndicatorColor = Hex(ui::palette::Alert);
    static constexpr Color MobileTopNavigationNotificationFillColor = Hex(ui::palette::AccentTint);
    static constexpr Color MobileTopNavigationNotificationOutlineColor = Hex(ui::palette::Accent);
    static constexpr Color MobileTopNavigationNotificationIconColor = Hex(ui::palette::Ink);
    // Besides the fill itself, this value is the default of androidStatusBarColor and
    // androidNavigationBarColor. Changing it moves all three together, which keeps the strip the
    // app draws and the system bars in one colour unless the scene sets its own.
    static constexpr Color TopSafeAreaFillFallbackColor = Hex(ui::palette::SurfaceSubtle);
    // Also the default of cameraBackgroundColor, so that what the camera clears to matches the
    // connected pages. If only one of them changes, a differently coloured edge can show wherever
    // a page doesn't cover the screen.
    static constexpr Color ConnectedPageBackgroundColor = Hex(ui::palette::SurfaceNeutral);
    static constexpr Color ConnectedCardColor = Hex(ui::palette::Surface);
    static constexpr Color ConnectedInnerCardColor = Hex(ui::palette::SurfaceInset);
    static constexpr Color ConnectedBorderColor = Hex(ui::palette::Border);
    static constexpr Color ConnectedTextPrimaryColor = Hex(ui::palette::Ink);
    static constexpr Color ConnectedTextSecondaryColor = Hex(ui::palette::InkSecondary);
    static constexpr Color ConnectedTextTertiaryColor = Hex(ui::palette::InkTertiary);
    static constexpr Color ConnectedSuccessColor = Hex(ui::palette::Success);
    static constexpr Color ConnectedSuccessFillColor = Hex(0x4FB286);
    static constexpr Color ConnectedProgressTrackColor = Hex(ui::palette::SurfaceSubtle);
    static constexpr Color ConnectedProgressFillColor = Hex(ui::palette::InkMuted);
    static constexpr Color ConnectedButtonColor = Hex(ui::palette::AccentFaint);
    static constexpr Color ConnectedButtonBorderColor = Hex(ui::palette::AccentOutline);
    static constexpr Color ConnectedInputDisabledColor = Hex(ui::palette::SurfaceDisabled);
    static constexpr Color AllDoneCircleColor = Hex(0xEBEBF0);
    static constexpr Color AllDoneCheckColor = Hex(0xA98BFF);
    static constexpr Color DeviceBackdropPurpleColor = Hex(0xD3CAE2);
    static constexpr Color DeviceBackdropNeutralColor = Hex(0xEBECF4);
    static constexpr Color ErrorCardColor = Hex(ui::palette::DangerSoft);
    static constexpr Color ErrorBorderColor = Hex(0xBB1B1B);
    static constexpr Color ErrorTextColor = Hex(0x3E0A0A);
    static constexpr Color ErrorActionColor = Hex(ui::palette::Danger);
    // Written with Color directly because it is black at half opacity: what lies under the scrim
    // stays visible at half its brightness.
    static constexpr Color NotificationScrimColor = Color(0, 0, 0, 0.5f);
    static constexpr Color AndroidPromptTextColor = Hex(0x212121);
    static constexpr Color AndroidPromptActionColor = Hex(0x0072F0);
    static constexpr Color AndroidPromptStrokeColor = Hex(0xE0E0E0);
    static constexpr Color AndroidPromptOutlineColor = Hex(0x79747E);
    // Takes the same palette entry as ConnectedPageBackgroundColor but is a constant of its own,
    // so the progress track can be recoloured without touching the page behind it.
    static constexpr Color UpdateProgressTrackColor = Hex(ui::palette::SurfaceNeutral);
    static constexpr Color PermissionAccentColor = Hex(ui::palette::Accent);

    // ---- tuning fields (settings of the component; the scene may override each) ----
    Vector2 referenceResolution{375, 812};
    // Canvas scaler settings, applied only with overrideCanvasScalerAtRuntime; screenMatchMode
    // counts as ui::CanvasScaler::ScreenMatchMode (0 match width or height, 1 expand, 2 shrink).
    bool overrideCanvasScalerAtRuntime = false;
    // Kept as a plain int so that the scene can store it. Values other than the three named above
    // have no meaning here, and the field does nothing at all while overrideCanvasScalerAtRuntime
    // is false.
    int screenMatchMode = 0;
    float matchWidthOrHeight = 0.5f;
    // Off by default, which leaves the designed scene's own layout in charge. With a layout switch
    // like this one turned on, the code writes positions and sizes at run time, so edits made in
    // the scene to the same objects can be overwritten.
    bool overrideLayoutAtRuntime = false;
    bool applyRuntimeHomeLayoutAdjustments = false;
    bool showHomeScentIntensitySelector = false;
    bool fitToSafeArea = true;
    bool useFullscreenOnMobile = false;
    bool styleAndroidStatusBar = true;
    // A default taken from a constant is only a starting value. Where the scene stores its own
    // colour for the field, a later change of the constant has no effect.
    Color androidStatusBarColor = TopSafeAreaFillFallbackColor;
    // The icon shade is chosen apart from the bar colour, and nothing in these fields ties the two
    // together. Whoever sets a dark androidStatusBarColor must also set this to false, or the
    // clock and battery icons lose their contrast. The navigation bar has the same pair below.
    bool androidUseDarkStatusBarIcons = true;
    bool androidDrawStatusBarBackgroundForEdgeToEdge = true;
    bool styleAndroidNavigationBar = true;
    Color androidNavigationBarColor = TopSafeAreaFillFallbackColor;
    bool androidUseDarkNavigationBarIcons = true;
    Color cameraBackgroundColor = ConnectedPageBackgroundColor;
    // Frames per second. It goes to the engine through ApplyMobileFramePacing, so a change made
    // while the app runs shows only after that call is made again.
    int mobileTargetFrameRate = 60;
    bool disableNonInteractiveTextRaycasts = true;
    // Played one after another, the five intro times add up to 2.25 seconds: 0.5 hold, 0.5 fade
    // out, 0.25 delay, 0.5 fade in and 0.5 hold. Start-up gets longer by whatever is added to any
    // of them.
    float introStartLogoHoldSeconds = 0.5f;
    float introStartLogoFadeOutSeconds = 0.5f;
    float introEndLogoFadeInDelaySeconds = 0.25f;
    float introEndLogoFadeInSeconds = 0.5f;
    float introEndLogoHoldSeconds = 0.5f;
    Color connectedIconColor{0.35f, 0.95f, 0.56f, 1};
    Color disconnectedIconColor{0.72f, 0.72f, 0.72f, 1};
    // The hit paddings enlarge only the touch area. Neighbouring buttons need enough space between
    // them, since two padded areas that overlap make it unclear which one takes the press.
    float cassetteExitHitPadding = 14;
    float mobileBackHitPadding = 12;
    float bottomNavigationHitPadding = 24;
    float deviceSelectorHitPadding = 16;
    float deviceOverlayTopGap = 8;
    float deviceOverlayViewportPadding = 8;
    // The shorter interval gives 2.5 refreshes a second, the idle one 50 a minute.
    // ResolveUiRefreshInterval chooses between them and nextRefreshTime_ holds when the next
    // refresh is due, so lowering either costs battery for as long as the app is open.
    float activeUiRefreshIntervalSeconds = 0.4f;
    float idleUiRefreshIntervalSeconds = 1.2f;
    // Limits how long the interface shows a connection attempt as pending;
    // ProcessConnectTimeoutIfNeeded does the checking. An attempt made during a firmware restart
    // has its own, longer limit of 12 seconds further down.
    float connectUiTimeoutSeconds = 9;
    // When this is true, choosing another device first drops the one that is connected. The two
    // times below then come before the new attempt: up to 2 seconds for the old link to go and
    // 0.25 seconds to settle, so as much as 2.25 seconds can pass before connecting begins.
    bool disconnectConnectedMobileDeviceBeforeNewBleConnect = true;
    float mobileDeviceSwitchDisconnectTimeoutSeconds = 2;
    float mobileDeviceSwitchDisconnectSettleSeconds = 0.25f;
    float topNavigationContentInset = 16;
    float homeContentSideInset = 16;
    // With homeContentSideInset taken off both sides, a page 375 wide leaves 343, just under this
    // cap, so at the reference width the insets decide. The cap takes over once the page is wider
    // than 376.06.
    float homeContentMaxWidth = 344.06f;
    float homeContentBottomPaddingExtra = 25;
    float homeScrollBottomNavigationGap = 6;
    float connectedDeviceNameFetchTimeoutSeconds = 25;
    // Shown in place of a name when the device has not supplied a usable one. It is a display
    // text, so it must not be mistaken for a name the user chose and written back to the device.
    std::string connectedDeviceNameFallback = "Virel";
    // Leaves the system time to settle its permission state after the dialog closes. Reading it at
    // once could still give the old answer and send the user to the error page although access was
    // granted.
    float nativePermissionResolutionSettleSeconds = 0.5f;
    float mobileFirmwareVersionTimeoutSeconds = 25;
    bool skipMobileFirmwareUpdateCheck = false;
    // Keeps the checking page up for at least 1.25 seconds. Without it a fast answer would make
    // the page flash by before anyone could read it.
    float mobileUpdateCheckMinimumHoldSeconds = 1.25f;
    bool enableMobileFirmwareDfu = true;
    float mobileFirmwareBatteryReadTimeoutSeconds = 4;
    float mobileFirmwareUpdateCompleteDisplaySeconds = 2;
    float mobileFirmwareRestartMinimumVisibleSeconds = 0.5f;
    // This is the limit for the whole wait, and a single attempt may use 12 seconds of it. Six
    // full attempts take 72 seconds and fit; a seventh would run past 75. Raising the attempt
    // limit therefore lowers the number of tries unless this value grows with it.
    float mobileFirmwareRestartReconnectTimeoutSeconds = 75;
    float mobileFirmwareRestartConnectAttemptTimeoutSeconds = 12;
    float mobileFirmwareRestartMetadataTimeoutSeconds = 15;
    bool disableAlmostThereCalibrateUntilImplemented = false;
    // A link can report a short drop right after it comes up, and the guard covers that moment.
    // The success page's hold of 0.85 seconds is slightly longer than these 0.75 seconds, an order
    // worth keeping when either is tuned.
    float postConnectDisconnectGuardSeconds = 0.75f;
    bool showBleConnectedSuccessPage = true;
    float bleConnectedSuccessHoldSeconds = 0.85f;
    bool showConnectedPersonalizePage = true;
    // Read by ShouldSkipCompletedMobileOnboarding together with the stored flag. Set to false, it
    // makes that method answer false even on a phone that has finished onboarding, without erasing
    // anything.
    bool skipMobileOnboardingWhenComplete = true;
    // Releasing the onboarding pages frees memory but also removes their objects, so Refs to those
    // pages and buttons go empty. Code that runs after completion must check them before use.
    bool releaseMobileOnboardingUiAfterCompletion = true;
    bool unloadUnusedAssetsAfterMobileOnboardingRelease = true;
    // Must stay false outside tests: it discards the stored completion flag at start, so the user
    // would go through onboarding again at every launch. mobileOnboardingPreferenceResetApplied_
    // limits the reset to once per component.
    bool resetMobileOnboardingCompletePreferenceOnStartForTesting = false;
    bool applyFigmaTypographyToRuntimeText = true;
    bool optimizeMobileTextForRuntime = true;
    bool disableMobileTextKerning = true;
    bool clearMobileTextFontFeatures = true;
    bool replaceLegacyMontserratFontsWithInter = true;
    std::string scentScienceLearnMoreUrl;  // empty: the maker's news page
    // These are null unless the scene assigns them, so code that sets a font has to allow for none
    // being there. Being shared pointers, they keep an assigned font loaded for as long as the
    // component lives.
    std::shared_ptr<ui::FontAsset> figmaInterRegularFont, figmaInterMediumFont, figmaInterSemiBoldFont,
        figmaInterBoldFont, figmaMontserratSemiBoldFont;
    // An assigned sprite is handed to the ResolveConfiguredOrSceneSprite methods as their first
    // argument. Left null, it makes them look for a matching image in the scene instead.
    std::shared_ptr<ui::Sprite> mobileChevronForwardSprite, mobileAssemblyGuideIconSprite, mobileConnectedCheckSprite,
        mobileClosedDeviceSprite, mobileTarrowSprite;
    // Packs the typography switches and fonts into one value for ConfigureCanvas. A new typography
    // field has to be added here as well, or the text pass never sees it.
    MobileTypographySettings TypographySettings() const;

    // ---- class-wide ----
    static MainMobileFlowController* activeInstance();
    // The static questions can be asked by code that holds no controller, and also when none
    // exists, for example in another scene. They therefore need an answer for the case where
    // activeInstance returns null.
    static bool InMobileScene();
    static bool IsConnectedDeviceReady();
    // The static Suppress methods are for shared code outside the phone flow; the ShouldSuppress
    // methods further down give one instance's answer. While onboarding handles the link itself,
    // shared loading screens, automatic reconnects or settings sent after connecting would run
    // into it, so a new step of that kind should ask here first.
    static bool SuppressGlobalAppLoadingForMobileOnboarding();
    static bool SuppressSharedAutoReconnectForMobileOnboarding();
    static bool SuppressSharedPostConnectDeviceSettingsForMobileOnboarding();
    static bool IsMobileOnboardingComplete();
    static void LogMobileMemoryCheckpoint(std::string_view label);
    // Divides by 1048576, which is 1024 times 1024, so 1572864 bytes give 1.5. The divisor is a
    // double, and that keeps the fraction; dividing by an integer would cut it off before the cast
    // to float.
    static float BytesToMegabytes(uint64_t bytes) { return static_cast<float>(bytes / 1048576.0); }

    // ---- life cycle and refresh ----
    void InitializeIfNeeded();
    // Tells whether InitializeIfNeeded has done its work. That method can be reached by more than
    // one path, and the flag keeps buttons from being wired and events from being hooked a second
    // time.
    bool initialized() const { return initialized_; }
    Kyt::ConnectionManager* GetManager() const;
    void EnsureDeviceStateAvailable();
    void RefreshUi();
    float ResolveUiRefreshInterval() const;
    // The link may have changed while the app was in the background, when no refresh was running.
    // The trigger text only names the cause of the call, so that a log can tell a pause from a
    // focus change.
    void ReconcileConnectionAfterForeground(std::string_view trigger);
    void HandleLowMemory();
    bool ShouldSuppressGlobalAppLoadingForMobileOnboarding() const;
    bool ShouldSuppressSharedAutoReconnectForMobileOnboarding() const;
    bool ShouldSuppressSharedPostConnectDeviceSettingsForMobileOnboarding() const;
    bool IsNotificationToastHomeActive() const;
    ui::RectTransform* NotificationToastLayoutParent() const;
    // Index 0 makes the toast the first child of NotificationToastLayoutParent. In a vertical
    // layout that puts it above the page's content.
    int NotificationToastSiblingIndex() const { return 0; }

    // ---- pages ----
    Page currentPage() const { return currentPage_; }
    // The steps declared in the private part run from here, and a step may itself switch the page,
    // so SetPage can be entered again before the outer call has ended. After calling it, read
    // currentPage instead of assuming that the requested page is shown. The inline handlers in
    // this class pass force as true, so that a press takes effect even when the page is already
    // current.
    void SetPage(Page page, bool force);
    GameObject* PageObject(Page page) const;
    // Gives null when the page has no object, as with a page that was not built or has been
    // released. Callers can pass the result on to lookups only if those accept null.
    Transform* PageTransform(Page page) const {
        GameObject* object = PageObject(page);
        return object ? &object->transform() : nullptr;
    }
    void WireButtons();
    void ApplyDefaults();
    void StartStartupSequence();
    void StopStartupSequence();
    void MarkMobileOnboardingComplete();
    void ClearMobileOnboardingCompletePreference();
    void ApplyMobileOnboardingPreferenceResetForTesting();
    // Runs as a routine because destroyed objects and their assets are not free at the moment of
    // the call; an unload in the same frame would find them still in use.
    engine::Routine UnloadReleasedMobileOnboardingAssets();
    void CompleteMobileOnboardingAndShowHome();
    void ReleaseCompletedMobileOnboardingUiIfNeeded();
    bool mobileOnboardingUiReleased() const { return mobileOnboardingUiReleased_; }
    // Looks at direct children only, so an object of the same name deeper down survives. The count
    // it returns lets the caller tell whether there was anything to remove.
    static int DestroyDirectChildrenByExactName(Transform* root, std::string_view name);
    // Children whose destruction is pending are left out.
    static void GetDirectChildrenByExactName(Transform* root, std::string_view name, std::vector<GameObject*>* results);
    static void SetDirectChildrenActiveByName(Transform* root, std::string_view name, bool active);
    void HandleCassetteExitPressed();
    void HandleDeviceSettingsPressed();
    // Designed scenes can hold several buttons of one name, so the action goes to all of them
    // below the root instead of to the first match. The action is copied into each button, and
    // whatever it captures must outlive those buttons.
    static void RebindAllButtons(Transform* root, std::string_view name, const std::function<void()>& action);
    void RebindGeneratedOnboardingButtons();
    void HandleSharedPreferencesChanged();
    void HandleNotificationInboxChanged();
    void OpenMobileNotificationInbox(std::string_view surface);
    // Both conditions have to hold. With the setting on and no stored completion the answer is
    // false and onboarding runs; with the setting off the stored flag is not even read.
    bool ShouldSkipCompletedMobileOnboarding() const {
        return skipMobileOnboardingWhenComplete && IsMobileOnboardingComplete();
    }
    void HandleAssemblyGuideClosePressed();
    void HandlePairingFailedRetryPressed() { deviceScan_.HandlePairingFailedRetryPressed(); }
    void HandlePairingFailedBackPressed() { deviceScan_.HandlePairingFailedBackPressed(); }
    // Clears a container without losing the listed objects, which are compared by pointer. An
    // empty list therefore removes all the direct children.
    static int DestroyDirectChildrenExcept(Transform* root, const std::vector<GameObject*>& kept);
    static int ParseIntensityLevel(std::string_view objectName);

    // ---- shell, bell and routes ----
    void RefreshBatteryAndConnection();
    void RefreshHomeReadinessBlocker();
    // Unlike the ShouldSuppress queries this one is not const, so asking may change state. Call it
    // from the readiness refresh and don't use it as a free test elsewhere.
    bool ShouldBlockMobileHomeForDeviceReadiness();
    // The counterpart of the blocking done in RefreshHomeReadinessBlocker. Any path that leaves
    // Home while the blocker is up has to reach this, or the user stays behind a loading screen;
    // the reason is there for the log.
    void ReleaseMobileHomeReadinessBlocker(std::string_view reason);
    void HandleHomeScentLabPressed();
    void HandleCassetteDetailPressed();
    void RefreshHomeBackdrop();
    void HandleHomeBackdropPressed();
    void HandleScentLabHomePressed() { SetPage(Page::Home, true); }
    void HandlePlayDemoPressed();
    // Completes a Scent Lab press that had to wait for the link to be checked. The wish is kept in
    // pendingScentLabNavigationAfterProtocolRevalidation_ until this answer comes, and a failed
    // check must drop it as well, or a later success would open the page unasked.
    void HandleProtocolLivenessRevalidationCompleted(bool success, const std::string& trigger);
    void HandleMobileTopNavigationNotificationPressed();
    // Returns false when the route doesn't lead to a page, so that the sender of the notification
    // can fall back to something else.
    bool TryOpenMobileNotificationRoute(std::string_view route) { return bell_.TryOpenMobileNotificationRoute(route); }
    void RefreshMobileNotificationUnreadIndicators() { bell_.RefreshMobileNotificationUnreadIndicators(); }
    bool ShouldShowMobileNotificationUnreadIndicator() const;
    static Transform* FindMobileTopNavigationNotificationButton(Transform* content) {
        return MobileNotificationBell::FindMobileTopNavigationNotificationButton(content);
    }
    void ConfigureMobileTopNavigationNotificationButton(ui::RectTransform* button) {
        bell_.ConfigureMobileTopNavigationNotificationButton(button);
    }
    ui::RectTransform* AttachMobileNotificationUnreadIndicator(ui::RectTransform* button) {
        return bell_.AttachMobileNotificationUnreadIndicator(button);
    }
    // The dots are held as Refs because the buttons they sit on can be destroyed with their page.
    // Test each entry before using it.
    const std::vector<Ref<ui::RectTransform>>& mobileNotificationUnreadIndicators() const {
        return bell_.mobileNotificationUnreadIndicators();
    }
    void EnsureMobilePreferencesRuntimeView();
    // Kept apart from creation so that the old view can be cleared from the same parent first. If
    // a second view were built beside an earlier one, both would draw and both would take presses.
    Transform* ResolveMobilePreferencesRuntimeParent() const;
    static void DestroyExistingMobilePreferencesRuntime(Transform* parent);
    GameObject* mobilePreferencesView() const { return mobilePreferencesView_.Get(); }

    // ---- preferences pages (mobile/preferences/) ----
    class MobilePreferencesRuntimeView;
    // Tests the root object before handing out the view. The scene may have destroyed that object
    // while preferencesRuntimeView_ still holds its C++ side, and a caller given that pointer
    // would work on widgets that are gone.
    MobilePreferencesRuntimeView* preferencesView() const { return mobilePreferencesView_ ? preferencesRuntimeView_.get() : nullptr; }
    static constexpr double MobilePreferencesFirmwareAutoCheckCooldownSeconds = 300;
    // Starts at minus the cooldown so that the first check isn't held back: at time 0 the
    // difference is 0 - (-300) = 300 seconds, the full cooldown. If the cooldown is raised, this
    // start value has to follow, or the first automatic check after launch would be skipped.
    double lastMobilePreferencesFirmwareAutoCheckRealtime = -300;
    MobilePreferencesFlowHooks mobilePreferencesHooks;
    void ShowMobilePreferencesViewForPage(Page page, bool resetScroll);
    // A view laid out for one width doesn't fit after a fold or a rotation. The rebuild replaces
    // its widgets, so pointers into the old view must not be kept across this call.
    void RebuildMobilePreferencesForCurrentWidthIfNeeded();
    void HandleMobilePreferencesPressed();
    void MaybeStartMobilePreferencesFirmwareAutoCheck();
    void HandleMobilePreferencesDeviceCardPressed() { SetPage(Page::DeviceSettings, true); }
    void HandleMobilePreferencesBackPressed() { SetPage(Page::Preferences, true); }
    // Opens the page at a given section. The scroll itself waits for the next frame, because
    // positions in a view that has just been shown are not known until it has been laid out.
    void HandleMobileAppPreferencesAnchorPressed(MobileAppPreferencesAnchor anchor);
    void StartMobileAppPreferencesAnchorScroll(MobileAppPreferencesAnchor anchor);
    void HandleMobilePreferencesFirmwareCheckPressed();
    void HandleMobilePreferencesPairNewDevicePressed();
    void HandleMobilePreferencesCalibrationPressed();
    void StopMobilePreferencesFirmwareCheckRoutine();
    // Answers from the flag and not from the coroutine handle. A check that ends at once clears
    // the flag while it is still being started, and only afterwards is the handle stored, so the
    // handle alone would show a check that is already over.
    bool mobilePreferencesFirmwareCheckRunning() const { return mobilePreferencesFirmwareCheckRunning_; }
    // With initialLoad true the value comes from storage and not from a press, so it should be
    // taken over without the reactions that a choice by the user sets off.
    void ApplyLegacyIntensityPreference(bool initialLoad);
    int selectedIntensity() const { return selectedIntensity_; }
    void HandleHomeIntensityPressed(int level);

    // ---- device overlay and the Scent Lab selector copy ----
    static constexpr std::string_view DeviceOverlayDismissLayerName = MobileDeviceOverlay::DeviceOverlayDismissLayerName;
    static constexpr std::string_view RuntimePairingStartRootName = "Runtime Figma Pairing Start";
    static constexpr float ScentLabIntensityButtonGap = 8;
    // The overlay accessors return the overlay's own Ref, so a caller sees it go empty or point to
    // a new object when the overlay is destroyed or rebuilt. Keep no raw pointer taken from it
    // beyond the current call.
    const Ref<GameObject>& deviceOverlay() const { return deviceOverlay_.deviceOverlay(); }
    const Ref<ui::RectTransform>& deviceOverlayRect() const { return deviceOverlay_.deviceOverlayRect(); }
    const Ref<GameObject>& deviceOverlayDismissLayer() const { return deviceOverlay_.deviceOverlayDismissLayer(); }
    const Ref<ui::Button>& overlaySelectBtn() const { return deviceOverlay_.overlaySelectBtn(); }
    const Ref<ui::Button>& overlayAddBtn() const { return deviceOverlay_.overlayAddBtn(); }
    void HandleDeviceSelectorPressed() { deviceOverlay_.HandleDeviceSelectorPressed(); }
    void SetDeviceOverlayOpen(bool open) { deviceOverlay_.SetDeviceOverlayOpen(open); }
    void ApplyDeviceSelectorChevronVisual(bool open) { deviceOverlay_.ApplyDeviceSelectorChevronVisual(open); }
    // Static, since turning the arrow needs nothing but the button and the state. The member
    // version above applies the same rotation to the selector that the overlay belongs to.
    static void ApplyChevronRotation(ui::Button* button, bool open) { MobileDeviceOverlay::ApplyChevronRotation(button, open); }
    void ConfigureDeviceOverlayRect() { deviceOverlay_.ConfigureDeviceOverlayRect(); }
    void PositionDeviceOverlay() { deviceOverlay_.PositionDeviceOverlay(); }
    void EnsureDeviceOverlayDismissLayer() { deviceOverlay_.EnsureDeviceOverlayDismissLayer(); }
    void RefreshDeviceOverlayPresentation() { deviceOverlay_.RefreshDeviceOverlayPresentation(); }
    void HandleOverlaySelectPressed() { deviceOverlay_.HandleOverlaySelectPressed(); }
    void HandleOverlayAddPressed() { deviceOverlay_.HandleOverlayAddPressed(); }
    void HandleDeviceOverlayDismissPressed() { deviceOverlay_.HandleDeviceOverlayDismissPressed(); }
    // Gives the Scent Lab buttons the look of Home's, so the design is kept up in one place. Look
    // and layout are copied by separate methods, which lets the Scent Lab keep its own spacing of
    // 8 between the buttons.
    void ApplyScentLabIntensitySelectorVisualTemplate(Transform* root);
    static void ApplyIntensityTemplateToButtonsByName(ui::Button* source, Transform* root, std::string_view name);
    static void CopyIntensityButtonVisualTemplate(ui::Button* source, ui::Button* target);
    static void CopyIntensityButtonLayoutSettings(ui::Button* source, ui::Button* target);
    // The old text and icon are hidden, not destroyed, so that lookups by name and Refs to them
    // keep working.
    static void HideLegacyIntensityButtonText(ui::Button* button);
    static void HideLegacyIntensityButtonIcon(ui::Button* button);
    static void NormalizeScentLabIntensityButtonRects(Transform* root);
    // Returns the button that is to be wired afterwards, which need not be the one passed in. The
    // fallback is for a page where no better match is found, so callers should use the result and
    // not their own pointer.
    ui::Button* NormalizePairingStartScreen(GameObject* page, ui::Button* fallback) {
        return deviceScan_.NormalizePairingStartScreen(page, fallback);
    }
    ui::RectTransform* BuildRuntimePairingStartScreen(GameObject* page) { return deviceScan_.BuildRuntimePairingStartScreen(page); }
    void ResolveConnectedLabels();
    std::string BuildConnectedLabel() const;
    void RefreshConnectedLabels();

    // ---- scanning and connection (mobile/connect/MobileDeviceScan) ----
    const MobileDeviceScan& deviceScan() const { return deviceScan_; }
    // The page given here is where the back button leads. It should go through
    // ResolveValidScanningBackTarget before use, because a page that has been released, or one
    // belonging to the scan itself, would leave the user stuck.
    void EnterScanningFlow(Page returnPage, bool clear, bool useSavedPreferences) {
        deviceScan_.EnterScanningFlow(returnPage, clear, useSavedPreferences);
    }
    void BeginScan(bool clear, bool useSavedPreferences) { deviceScan_.BeginScan(clear, useSavedPreferences); }
    void StopScan() { deviceScan_.StopScan(); }
    void HandleNewDeviceFound(const Kyt::ConnectionManager::DevicePtr& device) { deviceScan_.HandleNewDeviceFound(device); }
    // The key is how the scan recognises a device it has already listed. Both overloads must give
    // the same key for the same device, or it would show up in two rows.
    static std::string BuildDeviceKey(const Kyt::CrossPlatformDevice* device) { return MobileDeviceScan::BuildDeviceKey(device); }
    static std::string BuildDeviceKey(std::string_view rawName, std::string_view deviceId, const std::any* reference) {
        return MobileDeviceScan::BuildDeviceKey(rawName, deviceId, reference);
    }
    // The key must come from BuildDeviceKey, since it is compared with keys made there. Text put
    // together in another way never matches, and the connected device would then appear among the
    // new ones.
    bool ShouldSuppressConnectedDeviceScanResult(const Kyt::CrossPlatformDevice& device, const std::string& key) const {
        return deviceScan_.ShouldSuppressConnectedDeviceScanResult(device, key);
    }
    void RememberConnectedDeviceForScanningFilter() { deviceScan_.RememberConnectedDeviceForScanningFilter(); }
    Page ResolveValidScanningBackTarget(Page candidate) const { return deviceScan_.ResolveValidScanningBackTarget(candidate); }
    void HandleBleConnected() { deviceScan_.HandleBleConnected(); }
    void HandleBleDisconnected() { deviceScan_.HandleBleDisconnected(); }
    void HandleBleConnectionAttemptFailed(const std::string& reason) { deviceScan_.HandleBleConnectionAttemptFailed(reason); }
    void HandleDeviceInitComplete(bool success) { deviceScan_.HandleDeviceInitComplete(success); }
    // The level in the event is ignored on purpose: RefreshBatteryAndConnection reads the state
    // again, so battery and connection are drawn from the same moment and by the same path as a
    // timed refresh.
    void HandleBatteryLevelChanged(float) { RefreshBatteryAndConnection(); }
    // An empty level means that no reading is known, which is different from a level of 0. Passing
    // 0 for unknown would show an empty battery.
    void RefreshBatteryIcon(std::optional<float> level);
    void BeginConnectedDeviceReadinessGate(bool showSuccessHold) { deviceScan_.BeginConnectedDeviceReadinessGate(showSuccessHold); }
    void RequestDeviceInit(bool showLoadingBlocker) { deviceScan_.RequestDeviceInit(showLoadingBlocker); }
    // Called whenever one of the awaited conditions may have changed, so it has to do nothing
    // while any is still open and must not advance twice when two of them are met close together.
    void TryAdvanceAfterConnectedDeviceReady() { deviceScan_.TryAdvanceAfterConnectedDeviceReady(); }
    void ShowPostBleConnectPage() { deviceScan_.ShowPostBleConnectPage(); }
    void PresentBleConnectionFailure(std::string_view reason) { deviceScan_.PresentBleConnectionFailure(reason); }
    // The index refers to the list as it is drawn at the time of the press. Rows can change while
    // a scan runs, so the device has to be looked up from the index at once and the index not
    // kept.
    void HandleScanningRowPressed(int index) { deviceScan_.HandleScanningRowPressed(index); }
    void HandleSelectRowPressed(int index) { deviceScan_.HandleSelectRowPressed(index); }
    void HandleScanningBackPressed() { deviceScan_.HandleScanningBackPressed(); }
    void HandlePairingBackPressed() { deviceScan_.HandlePairingBackPressed(); }
    // The device comes as a DevicePtr so that it stays alive through the attempt, even if the scan
    // drops it from its list meanwhile. The link is a plain pointer and is not owned.
    void ConnectToSelectedScanningDevice(Kyt::ConnectionManager* link, const Kyt::ConnectionManager::DevicePtr& device) {
        deviceScan_.ConnectToSelectedScanningDevice(link, device);
    }
    void AbortSelectedDeviceConnectAttempt() { deviceScan_.AbortSelectedDeviceConnectAttempt(); }
    // Queues the restart instead of scanning from inside the disconnect handler, where the link is
    // still closing down.
    void QueueScanRestartAfterDisconnect() { deviceScan_.QueueScanRestartAfterDisconnect(); }
    void StopMobileDeviceSwitchRoutine() { deviceScan_.StopMobileDeviceSwitchRoutine(); }

    // ---- the detected-device rows (mobile/connect/MobileDetectedDeviceRows) ----
    const MobileDetectedDeviceRows& detectedDeviceRows() const { return detectedDeviceRows_; }
    static std::string ResolveRawDeviceName(std::string_view name) { return MobileDetectedDeviceRows::ResolveRawDeviceName(name); }
    // Takes the raw name, not the display name. Given a name that already has its prefix, the
    // caller could end up adding it twice.
    static bool ShouldPrefixQimDeviceName(std::string_view rawName) {
        return MobileDetectedDeviceRows::ShouldPrefixQimDeviceName(rawName);
    }
    static std::string DeviceDisplayName(const Kyt::CrossPlatformDevice* device) {
        return MobileDetectedDeviceRows::DeviceDisplayName(device);
    }
    std::string SelectedDeviceDisplayName() const { return detectedDeviceRows_.SelectedDeviceDisplayName(); }
    int SelectedDeviceRowCount() const { return detectedDeviceRows_.SelectedDeviceRowCount(); }
    // With revealNewestDevice true the list scrolls to the device added last. Pass false on
    // ordinary refreshes, or the list would jump away under the user's finger.
    void RefreshRows(bool revealNewestDevice) { detectedDeviceRows_.RefreshRows(revealNewestDevice); }
    void RefreshScanningBackButtonState() { detectedDeviceRows_.RefreshScanningBackButtonState(); }
    void SyncDynamicRows() { detectedDeviceRows_.SyncDynamicRows(); }
    void BindDynamicRowActions() { detectedDeviceRows_.BindDynamicRowActions(); }
    void RefreshDetectedDeviceListLayouts(bool revealNewestDevice) {
        detectedDeviceRows_.RefreshDetectedDeviceListLayouts(revealNewestDevice);
    }
    const Ref<ui::RichTextLabel>& scanningDetectedDevicesHeadingText() const {
        return detectedDeviceRows_.scanningDetectedDevicesHeadingText();
    }
    static ui::RichTextLabel* FindDetectedDevicesHeading(Transform* pageRoot) {
        return MobileDetectedDeviceRows::FindDetectedDevicesHeading(pageRoot);
    }
    void ResolveRowContainersAndTemplates() { detectedDeviceRows_.ResolveRowContainersAndTemplates(); }
    void ConfigureDetectedDeviceListScrollRects() { detectedDeviceRows_.ConfigureDetectedDeviceListScrollRects(); }
    void ConfigureBleLoadingBars() { detectedDeviceRows_.ConfigureBleLoadingBars(); }
    void NormalizeBleScanningScreen() { detectedDeviceRows_.NormalizeBleScanningScreen(); }
    // Static and given its list, so that the scanning page and the selection page can share one
    // implementation. The list is filled in place, and a later step such as EnsureRowCapacity
    // needs the container and template found here.
    static void ResolveRowContainerAndTemplate(Transform* pageRoot, DetectedDeviceList& list) {
        MobileDetectedDeviceRows::ResolveRowContainerAndTemplate(pageRoot, list);
    }
    // Adds rows by copying the template until there are at least as many as asked for. It has to
    // run before ResolveRows, which looks up the parts of the rows that exist at that moment.
    static void EnsureRowCapacity(DetectedDeviceList& list, int target) { MobileDetectedDeviceRows::EnsureRowCapacity(list, target); }
    static void ResolveRows(DetectedDeviceList& list, bool withAction, bool withSpinner, bool withCheck) {
        MobileDetectedDeviceRows::ResolveRows(list, withAction, withSpinner, withCheck);
    }
    // A row destroyed with its page leaves empty Refs in the vector while its size stays the same,
    // so counting rows isn't enough to tell whether the bindings are still good. requireAction is
    // false for lists whose rows have no button of their own.
    static bool HasInvalidRowBindings(const std::vector<DetectedDeviceRow>& rows, bool requireAction) {
        return MobileDetectedDeviceRows::HasInvalidRowBindings(rows, requireAction);
    }
    static ui::ScrollRect* ConfigureDetectedDeviceListScrollRect(Transform* pageRoot, ui::RectTransform* rowsContainer) {
        return MobileDetectedDeviceRows::ConfigureDetectedDeviceListScrollRect(pageRoot, rowsContainer);
    }
    static void RefreshDetectedDeviceListLayout(ui::ScrollRect* scroll, ui::RectTransform* rows, bool revealNewest) {
        MobileDetectedDeviceRows::RefreshDetectedDeviceListLayout(scroll, rows, revealNewest);
    }

    // ---- onboarding ----
    static constexpr std::string_view ConnectedDeviceNameFetchingText = MobileOnboardingNaming::ConnectedDeviceNameFetchingText;
    static constexpr std::string_view ConnectedDeviceNameNearbyHintText = MobileOnboardingNaming::ConnectedDeviceNameNearbyHintText;
    static constexpr float ConnectedDeviceNameNearbyHintDelaySeconds =
        MobileOnboardingNaming::ConnectedDeviceNameNearbyHintDelaySeconds;
    // Counts code points and not bytes: "é" as one character takes two bytes in UTF-8 but uses up
    // one of the allowed places. Any limit in bytes on the device's side has to be respected
    // separately.
    static constexpr int DeviceNameMaxCodePoints = MobileOnboardingNaming::DeviceNameMaxCodePoints;
    void HandleWelcomeProceedPressed() { SetPage(Page::PairingStart, true); }
    void HandleWelcomeAssemblyGuidePressed();
    void HandlePairingStartConnectPressed();
    // Shows the page that TryResolvePairingReadinessErrorPage picks and returns true if it did, in
    // which case the caller must stop and not start to scan. The choice is a const method of its
    // own, so it can be asked without changing the page.
    bool TryShowPairingReadinessGate(bool missingPermissionsAreError);
    // An empty result means that nothing stands in the way. The flag decides whether missing
    // permissions count as an error, which they shouldn't before the user has been asked for the
    // first time.
    std::optional<Page> TryResolvePairingReadinessErrorPage(bool missingPermissionsAreError) const;
    bool OpenPlatformAppSettings();
    // Returns false when the screen could not be opened, as not every phone offers each settings
    // action. The caller can then try OpenPlatformAppSettings.
    bool OpenAndroidSettings(std::string_view action);
    void ContinueAfterNearbyPermissionsSatisfied();
    // The nearby-device permissions, the phone's settings screens, the notification ask and the
    // answers of the two in-app prompts (mobile/onboarding/MobileOnboardingPermissions).
    const MobileOnboardingPermissions& onboardingPermissions() const { return permissions_; }
    static std::vector<std::string> GetRequiredNearbyDevicePermissions() {
        return MobileOnboardingPermissions::GetRequiredNearbyDevicePermissions();
    }
    // Has to be asked again whenever the app returns to the front, because the user can withdraw a
    // permission in the phone's settings at any time. An answer kept from earlier may no longer
    // hold.
    static bool HasNearbyDevicePermissions() { return MobileOnboardingPermissions::HasNearbyDevicePermissions(); }
    void HandlePermissionsGrantPressed() { permissions_.HandlePermissionsGrantPressed(); }
    void HandlePermissionsOpenSettingsPressed() { permissions_.HandlePermissionsOpenSettingsPressed(); }
    void HandlePermissionsErrorBackPressed() { permissions_.HandlePermissionsErrorBackPressed(); }
    void HandleBluetoothOffTurnOnPressed() { permissions_.HandleBluetoothOffTurnOnPressed(); }
    void HandleLocationOffTurnOnPressed() { permissions_.HandleLocationOffTurnOnPressed(); }
    void ContinueAfterPhoneSettingReturnIfNeeded() { permissions_.ContinueAfterPhoneSettingReturnIfNeeded(); }
    bool nearbyPermissionRequestRunning() const { return permissions_.nearbyPermissionRequestRunning(); }
    void BeginNearbyDevicePermissionRequest() { permissions_.BeginNearbyDevicePermissionRequest(); }
    // Brings the answer for one permission, and a request for several can call it several times.
    // The decision is therefore queued until the answers are in; acting on the first would judge
    // the rest before the user had replied.
    void HandleAndroidNearbyDevicePermissionResponse(const std::string& permission) {
        permissions_.HandleAndroidNearbyDevicePermissionResponse(permission);
    }
    void QueueNearbyDevicePermissionResolution() { permissions_.QueueNearbyDevicePermissionResolution(); }
    void FinishNearbyDevicePermissionRequest() { permissions_.FinishNearbyDevicePermissionRequest(); }
    void StopNearbyDevicePermissionRequestRoutine() { permissions_.StopNearbyDevicePermissionRequestRoutine(); }
    void StopNotificationPermissionContinueRoutine() { permissions_.StopNotificationPermissionContinueRoutine(); }
    void HandleNotificationGrantPressed() { permissions_.HandleNotificationGrantPressed(); }
    void HandlePermissionsAllowPressed() { permissions_.HandlePermissionsAllowPressed(); }
    void HandlePermissionsDontAllowPressed() { permissions_.HandlePermissionsDontAllowPressed(); }
    void HandleNotificationAllowPressed() { permissions_.HandleNotificationAllowPressed(); }
    void HandleNotificationDontAllowPressed() { permissions_.HandleNotificationDontAllowPressed(); }
    // Goes to the scan unit although it stands among the permission calls, because the scan is
    // what notices that Bluetooth or location was switched off while it runs.
    void ProcessScanningErrorStateIfNeeded() { deviceScan_.ProcessScanningErrorStateIfNeeded(); }
    void ApplyPairingFailureCopy() { deviceScan_.ApplyPairingFailureCopy(); }
    // Naming on the Connected page (mobile/onboarding/MobileOnboardingNaming).
    void BeginConnectedDeviceNameFetch() { naming_.BeginConnectedDeviceNameFetch(); }
    // Pass true for enableControls when the user stays on the page, so that the name field and the
    // button work again. Leaving them locked would block the way onwards.
    void StopConnectedDeviceNameFetch(bool enableControls) { naming_.StopConnectedDeviceNameFetch(enableControls); }
    void CompleteConnectedDeviceNameFetch(bool received, bool stopRoutine) {
        naming_.CompleteConnectedDeviceNameFetch(received, stopRoutine);
    }
    bool connectedDeviceNameFetching() const { return naming_.connectedDeviceNameFetching(); }
    // A placeholder such as the fetching text is not a name. Check for it with
    // IsConnectedDeviceNamePlaceholder before saving, or the text shown while waiting could become
    // the device's name.
    static bool HasValidDeviceName(std::string_view name) { return MobileOnboardingNaming::HasValidDeviceName(name); }
    static bool IsConnectedDeviceNamePlaceholder(std::string_view name) {
        return MobileOnboardingNaming::IsConnectedDeviceNamePlaceholder(name);
    }
    // Cuts between code points, never inside one. Cutting "né" after two bytes would leave half of
    // the "é" and with it invalid UTF-8, while cutting after two code points keeps all three
    // bytes.
    static std::string CutToCodePoints(std::string_view text, int count) {
        return MobileOnboardingNaming::CutToCodePoints(text, count);
    }
    std::string ResolveConnectedDeviceNameInputValue() const { return naming_.ResolveConnectedDeviceNameInputValue(); }
    // Without force, text the user is typing should stay as it is; force replaces it with the
    // device's name whatever the field holds.
    void SyncConnectedDeviceNameInputFromDevice(bool force) { naming_.SyncConnectedDeviceNameInputFromDevice(force); }
    void ApplyConnectedDeviceNameFromInput() { naming_.ApplyConnectedDeviceNameFromInput(); }
    void HandleConnectedDeviceNameInputChanged(const std::string& text) { naming_.HandleConnectedDeviceNameInputChanged(text); }
    void HandleConnectedDeviceNameInputEndEdit(const std::string& text) { naming_.HandleConnectedDeviceNameInputEndEdit(text); }
    void HandleConnectedOnwardsPressed() { naming_.HandleConnectedOnwardsPressed(); }
    // Defined by the controller instead of being passed straight to naming_, since a new name
    // concerns more than the input field: the connected labels and the detected-device rows show
    // it too.
    void HandleDeviceNameChanged(const std::string& name);
    ui::InputField* connectedDeviceNameInput() const { return naming_.connectedDeviceNameInput(); }
    // The critical-metadata phase and the silent Home warm load (mobile/onboarding/MobileOnboardingWarmLoad).
    bool CanResolveConnectedDeviceMetadata() const { return warmLoad_.CanResolveConnectedDeviceMetadata(); }
    // Opens a phase that stays open until EndCriticalMetadataBootstrap, and
    // criticalMetadataBootstrapOpen reports it. Each way out, a lost link or a timeout included,
    // must reach the end call, or whatever waits for the phase would wait for good. The source
    // names the caller for the log.
    void BeginCriticalMetadataBootstrap(std::string_view source) { warmLoad_.BeginCriticalMetadataBootstrap(source); }
    void EndCriticalMetadataBootstrap() { warmLoad_.EndCriticalMetadataBootstrap(); }
    // Loads what Home needs while the user is still on the onboarding pages, with no loading
    // screen. requireDeviceName makes the load wait for the name as well, which takes longer.
    void StartSilentHomeDeviceWarmLoad(bool requireDeviceName) { warmLoad_.StartSilentHomeDeviceWarmLoad(requireDeviceName); }
    void BeginSilentHomeDeviceWarmLoad() { warmLoad_.BeginSilentHomeDeviceWarmLoad(); }
    void StopCriticalMetadataWarmLoad() { warmLoad_.StopCriticalMetadataWarmLoad(); }
    bool criticalMetadataWarmLoadRunning() const { return warmLoad_.criticalMetadataWarmLoadRunning(); }
    bool criticalMetadataBootstrapOpen() const { return warmLoad_.criticalMetadataBootstrapOpen(); }
    // The onboarding firmware check and the finish.
    void StartMobileUpdateCheckRoutine() { warmLoad_.StartMobileUpdateCheckRoutine(); }
    // The result comes through the callback, as a Routine hands no value back to whoever runs it.
    // The callback is taken by value and moved along because the wait goes on over many frames,
    // long after the caller's own variables are gone.
    engine::Routine WaitForMobileDeviceFirmwareVersion(
        std::function<void(const session::VirelDeviceMetadataResult&)> onComplete) {
        return warmLoad_.WaitForMobileDeviceFirmwareVersion(std::move(onComplete));
    }
    void StopMobileUpdateCheckRoutine() { warmLoad_.StopMobileUpdateCheckRoutine(); }
    // Tests only the form of the text. An empty or malformed version must be sorted out here
    // before any comparison, or it could be taken for an old one and start an update.
    static bool IsValidFirmwareVersion(std::string_view version) {
        return MobileOnboardingWarmLoad::IsValidFirmwareVersion(version);
    }
    void HandleMobileNoInternetRetryPressed() { SetPage(Page::PhoneChecksUpdates, true); }
    // The install and the restart after it (mobile/firmware/MobileOnboardingFirmware; both origins
    // run on the onboarding firmware pages).
    const MobileOnboardingFirmware& onboardingFirmware() const { return firmware_; }
    void HandleMobileFirmwareUpdateMaybeLaterPressed() { firmware_.HandleMobileFirmwareUpdateMaybeLaterPressed(); }
    void HandleMobileFirmwareUpdatePressed() { firmware_.HandleMobileFirmwareUpdatePressed(); }
    void HandleMobilePreferencesFirmwareInstallPressed() { firmware_.HandleMobilePreferencesFirmwareInstallPressed(); }
    // Cancelling makes sense only up to the point where the device starts to install.
    // IsMobileFirmwareTransferRunning tells about the sending alone,
    // IsMobileFirmwareInstallRunning about the whole procedure.
    void HandleMobileFirmwareDownloadCancelPressed() { firmware_.HandleMobileFirmwareDownloadCancelPressed(); }
    void HandleMobileUpdateCompleteGotItPressed() { firmware_.HandleMobileUpdateCompleteGotItPressed(); }
    void HandleMobileUpdateFailedRetryPressed() { firmware_.HandleMobileUpdateFailedRetryPressed(); }
    void StartMobileFirmwareUpdateRoutine() { firmware_.StartMobileFirmwareUpdateRoutine(); }
    void StartMobileFirmwareDfuRetryRoutine() { firmware_.StartMobileFirmwareDfuRetryRoutine(); }
    void StopMobileFirmwareUpdateRoutine(bool cancelled) { firmware_.StopMobileFirmwareUpdateRoutine(cancelled); }
    bool IsMobileFirmwareInstallRunning() const { return firmware_.IsMobileFirmwareInstallRunning(); }
    bool IsMobileFirmwareTransferRunning() const { return firmware_.IsMobileFirmwareTransferRunning(); }
    // Has to be called before the device drops the link to restart. From then on the disconnect
    // counts as part of the update; without it, it would be handled as a lost connection and lead
    // the user out of the flow.
    void NotifyMobileFirmwareRestartExpected() { firmware_.NotifyMobileFirmwareRestartExpected(); }
    void BeginMobileFirmwareRestartWait() { firmware_.BeginMobileFirmwareRestartWait(); }
    // With clearExpectation true the next disconnect is an ordinary one again. False stops only
    // the running wait and leaves the expected restart in place, for a caller that begins the wait
    // anew.
    void StopMobileFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
        firmware_.StopMobileFirmwareRestartFlow(clearExpectation, reason);
    }
    bool mobileFirmwareRestartExpected() const { return firmware_.mobileFirmwareRestartExpected(); }
    const firmware::FirmwareRestartState& mobileFirmwareRestart() const { return firmware_.mobileFirmwareRestart(); }
    // The caller passes something for both origins because it doesn't know which one applies: the
    // page serves an update started in onboarding, the status text one started from the
    // preferences. The recorded origin decides between them.
    void NavigateAfterMobileFirmwareUpdate(Page onboardingDestination, std::string_view preferencesStatus) {
        firmware_.NavigateAfterMobileFirmwareUpdate(onboardingDestination, preferencesStatus);
    }
    Page ResolveMobileFirmwareExitPage(Page onboardingDestination) const {
        return firmware_.ResolveMobileFirmwareExitPage(onboardingDestination);
    }
    MobileFirmwareUpdateOrigin mobileFirmwareUpdateOrigin() const { return firmware_.mobileFirmwareUpdateOrigin(); }
    void ApplyAlmostThereCalibrateAvailability();
    void HandleAlmostThereSkipPressed() { SetPage(Page::AllDone, true); }
    void HandleAllDoneCalibratePressed();
    void HandleAllDoneSkipPressed();
    // Builders of the onboarding pages the designed scene lacks; each returns the page root.
    // Sprites of the designed scene's images, found by name under Home, Scent Lab and BLE.
    std::shared_ptr<ui::Sprite> ResolveSceneSprite(std::initializer_list<std::string_view> partialNames) const;
    // The exact search is for short names that also occur inside longer ones, where a partial
    // match could return the wrong image. In either search the list's storage lasts only for the
    // call, so it must not be kept.
    std::shared_ptr<ui::Sprite> ResolveSceneSpriteExact(std::initializer_list<std::string_view> exactNames) const;
    // The configured sprite wins when there is one. Otherwise the scene is searched, and the
    // result may still be null, which the caller has to bear.
    std::shared_ptr<ui::Sprite> ResolveConfiguredOrSceneSprite(const std::shared_ptr<ui::Sprite>& configured,
                                                               std::initializer_list<std::string_view> partialNames) const;
    std::shared_ptr<ui::Sprite> ResolveConfiguredOrSceneSpriteExact(
        const std::shared_ptr<ui::Sprite>& configured, std::initializer_list<std::string_view> exactNames) const;
    std::shared_ptr<ui::Sprite> ResolveDeviceHeroSprite() const;
    std::shared_ptr<ui::Sprite> ResolveConnectedCheckSprite() const;
    std::shared_ptr<ui::Sprite> ResolveTarrowSprite() const;
    std::shared_ptr<ui::Sprite> ResolveClosedDeviceSprite() const;
    std::shared_ptr<ui::Sprite> ResolveChevronForwardSprite() const;
    void AddForwardChevron(ui::Button* button, float xOffset) const;
    std::shared_ptr<ui::Sprite> ResolveAssemblyGuideIconSprite() const;
    GameObject* CreateWelcomePage(ui::RectTransform* parent);
    GameObject* CreatePermissionsCheckPage(ui::RectTransform* parent);
    GameObject* CreatePermissionsCheckErrorPage(ui::RectTransform* parent);
    GameObject* CreateMobilePairingFailedPage(ui::RectTransform* parent);
    // Shared by the Bluetooth and the location page, which differ in texts, names and the last
    // argument. The two names come by value so that they can be moved into the new objects; the
    // message and the button text are only read during the call.
    GameObject* CreatePhoneSettingRequiredPage(ui::RectTransform* parent, std::string pageName, std::string_view message,
                                               std::string_view buttonText, std::string buttonName, bool bluetooth);
    GameObject* CreateBluetoothOffPage(ui::RectTransform* parent);
    GameObject* CreateLocationOffPage(ui::RectTransform* parent);
    GameObject* CreateMobileConnectedPage(ui::RectTransform* parent);
    GameObject* CreateNotificationPermissionPage(ui::RectTransform* parent);
    GameObject* CreatePhoneChecksUpdatesPage(ui::RectTransform* parent);
    GameObject* CreateMobileUpdateAvailablePage(ui::RectTransform* parent);
    GameObject* CreateMobileNoInternetPage(ui::RectTransform* parent);
    GameObject* CreateMobileUpdateFailedPage(ui::RectTransform* parent);
    GameObject* CreateMobileUpdateDownloadingPage(ui::RectTransform* parent);
    GameObject* CreateMobileUpdateUpdatingPage(ui::RectTransform* parent);
    GameObject* CreateMobileUpdateCompletePage(ui::RectTransform* parent);
    GameObject* CreateMobileFirmwareRestartingPage(ui::RectTransform* parent);
    GameObject* CreateAlmostTherePage(ui::RectTransform* parent);
    GameObject* CreateAllDonePage(ui::RectTransform* parent);
    // Filled when the pages they belong to are built and empty again once those are released.
    // Wiring therefore has to follow building, and a rebuilt page needs its buttons bound again.
    Ref<ui::Button> welcomeProceedBtn, welcomeAssemblyGuideBtn, almostThereCalibrateBtn, almostThereSkipBtn,
        allDoneCalibrateBtn;

    // ---- calibration (mobile/calibration/MobileCalibrationFlow) ----
    using CalibrationPositioningVideoBinding = MobileCalibrationFlow::CalibrationPositioningVideoBinding;
    // The calibration constants are aliases, so a value is changed in MobileCalibrationFlow and
    // nowhere else.
    static constexpr std::string_view CalibrationScentFlowerKey = MobileCalibrationFlow::CalibrationScentFlowerKey;
    static constexpr std::string_view CalibrationScentIntensityKey = MobileCalibrationFlow::CalibrationScentIntensityKey;
    static constexpr std::string_view CalibrationPositioningDistanceVideoResource =
        MobileCalibrationFlow::CalibrationPositioningDistanceVideoResource;
    static constexpr std::string_view CalibrationPositioningHeightVideoResource =
        MobileCalibrationFlow::CalibrationPositioningHeightVideoResource;
    static constexpr std::string_view CalibrationPositioningPosterResourcePrefix =
        MobileCalibrationFlow::CalibrationPositioningPosterResourcePrefix;
    static constexpr float CalibrationPositioningVideoVisibleHeightThreshold =
        MobileCalibrationFlow::CalibrationPositioningVideoVisibleHeightThreshold;
    static constexpr float CalibrationNavigationTotalHeight = MobileCalibrationFlow::CalibrationNavigationTotalHeight;
    static constexpr float CalibrationIntensityContentDesignHeight = MobileCalibrationFlow::CalibrationIntensityContentDesignHeight;
    static constexpr float CalibrationIntensityViewportBottomReserve = MobileCalibrationFlow::CalibrationIntensityViewportBottomReserve;
    const MobileCalibrationFlow& calibration() const { return calibration_; }
    // The level shared by Home's selector and calibration's cards, kept within 1 to 4.
    void SelectIntensity(int level) { selectedIntensity_ = std::clamp(level, 1, 4); }
    Ref<ui::Button> allDoneSkipBtn;
    void HandleAlmostThereCalibratePressed() { calibration_.HandleAlmostThereCalibratePressed(); }
    bool EnsureMobileCalibrationFlowAvailable() { return calibration_.EnsureMobileCalibrationFlowAvailable(); }
    void LoadMobileCalibrationIntensityFromPreferences() { calibration_.LoadMobileCalibrationIntensityFromPreferences(); }
    // Calibration can be started from onboarding and from the preferences, so the starter says
    // where it ends: completionPage after the last step, exitPage when the user closes it early.
    // Mixing them up would count a cancelled run as finished.
    void StartCalibrationFlow(Page completionPage, Page exitPage) { calibration_.StartCalibrationFlow(completionPage, exitPage); }
    void RebindCalibrationButtons() { calibration_.RebindCalibrationButtons(); }
    void ResolveCalibrationIntensityButtons() { calibration_.ResolveCalibrationIntensityButtons(); }
    void HandleCalibrationClosePressed() { calibration_.HandleCalibrationClosePressed(); }
    void HandleCalibrationFlowerPlayPressed() { calibration_.HandleCalibrationFlowerPlayPressed(); }
    void HandleCalibrationFlowerRetryPressed() { calibration_.HandleCalibrationFlowerRetryPressed(); }
    void HandleCalibrationFlowerConfirmPressed() { calibration_.HandleCalibrationFlowerConfirmPressed(); }
    void HandleCalibrationIntensityLevelPressed(int level) { calibration_.HandleCalibrationIntensityLevelPressed(level); }
    void HandleCalibrationIntensityProceedPressed() { calibration_.HandleCalibrationIntensityProceedPressed(); }
    // A preview takes time on the device, and presses made meanwhile should not pile up. Ask this
    // before playing, as TryPlayCalibrationOdor reports by its result whether the scent was
    // started.
    bool IsCalibrationIntensityPreviewBlocked() const { return calibration_.IsCalibrationIntensityPreviewBlocked(); }
    bool TryPlayCalibrationOdor(std::string_view odorKey, int level) { return calibration_.TryPlayCalibrationOdor(odorKey, level); }
    void UpdateCalibrationIntensitySelectionVisuals() { calibration_.UpdateCalibrationIntensitySelectionVisuals(); }
    void ApplyCalibrationIntensityResponsiveFit() { calibration_.ApplyCalibrationIntensityResponsiveFit(); }
    GameObject* CreateCalibrationPositioningPage(ui::RectTransform* parent) {
        return calibration_.CreateCalibrationPositioningPage(parent);
    }
    GameObject* CreateCalibrationFlowerCheckOverlay(ui::RectTransform* parent) {
        return calibration_.CreateCalibrationFlowerCheckOverlay(parent);
    }
    GameObject* CreateCalibrationIntensityPage(ui::RectTransform* parent) { return calibration_.CreateCalibrationIntensityPage(parent); }
    std::shared_ptr<ui::Sprite> ResolveCalibrationOdorImage(std::string_view odorKey) const {
        return calibration_.ResolveCalibrationOdorImage(odorKey);
    }
    void AddCalibrationPositioningLoopVideo(ui::RectTransform* container, std::string_view videoResource, std::string name) {
        calibration_.AddCalibrationPositioningLoopVideo(container, videoResource, std::move(name));
    }
    // Leaving the positioning page has to stop playback, since a video left running behind another
    // page goes on using the decoder and the battery.
    void SetCalibrationPositioningVideoPlayback(bool shouldPlay) { calibration_.SetCalibrationPositioningVideoPlayback(shouldPlay); }
    // Only videos scrolled far enough into view should play, by the height threshold above. The
    // check runs again and again, so without force it acts on changes alone; force is for the
    // first pass after the page opens.
    void RefreshCalibrationPositioningVisibleVideos(bool force) { calibration_.RefreshCalibrationPositioningVisibleVideos(force); }
    bool IsCalibrationPositioningVideoVisible(const CalibrationPositioningVideoBinding& binding) const {
        return calibration_.IsCalibrationPositioningVideoVisible(binding);
    }
    void ReleaseCalibrationPositioningVideoResources() { calibration_.ReleaseCalibrationPositioningVideoResources(); }

    // ---- assembly guide (mobile/guide/MobileAssemblyGuide) ----
    using MobileAssemblyGuideBodyLayout = MobileAssemblyGuide::BodyLayout;
    using MobileAssemblyGuideSlide = MobileAssemblyGuide::Slide;
    static constexpr float AssemblyGuideSwipeThresholdPixels = MobileAssemblyGuide::AssemblyGuideSwipeThresholdPixels;
    static const std::vector<MobileAssemblyGuideSlide>& AssemblyGuideSlides() { return MobileAssemblyGuide::AssemblyGuideSlides(); }
    // A constexpr reference to the guide's own list, valid because that list has static storage.
    // Nothing is copied, and the array keeps its type and length for loops over it.
    static constexpr const auto& AssemblyGuideIntroItems = MobileAssemblyGuide::AssemblyGuideIntroItems;
    static constexpr const auto& AssemblyGuideRecommendationItems = MobileAssemblyGuide::AssemblyGuideRecommendationItems;
    const MobileAssemblyGuide& assemblyGuide() const { return assemblyGuide_; }
    ui::Button* assemblyGuideCloseBtn() const { return assemblyGuide_.assemblyGuideCloseBtn(); }
    ui::Button* assemblyGuideContinueBtn() const { return assemblyGuide_.assemblyGuideContinueBtn(); }
    GameObject* CreateAssemblyGuidePage(ui::RectTransform* parent) { return assemblyGuide_.CreateAssemblyGuidePage(parent); }
    void RefreshAssemblyGuideSlide() { assemblyGuide_.RefreshAssemblyGuideSlide(); }
    void RefreshAssemblyGuideDots(int activeIndex, int count) { assemblyGuide_.RefreshAssemblyGuideDots(activeIndex, count); }
    void RefreshAssemblyGuideVideo(const std::shared_ptr<const media::VideoClip>& clip, bool shouldPlay) {
        assemblyGuide_.RefreshAssemblyGuideVideo(clip, shouldPlay);
    }
    void HandleAssemblyGuideSwipeDetected(const views::SwipeEvent& swipe) { assemblyGuide_.HandleAssemblyGuideSwipeDetected(swipe); }
    // The sign gives the way: a positive direction goes on, a negative one goes back. The ends of
    // the slide list have to hold it in, so a swipe at the first or last slide must not produce an
    // index outside the list.
    void MoveAssemblyGuideSlide(int direction) { assemblyGuide_.MoveAssemblyGuideSlide(direction); }
    // Starts from the slide in view and works outwards, so that the clips most likely to be needed
    // next are loaded first.
    std::vector<std::string> BuildAssemblyGuideVideoPreloadOrder(int center) const {
        return assemblyGuide_.BuildAssemblyGuideVideoPreloadOrder(center);
    }
    void StartAssemblyGuideVideoPreload() { assemblyGuide_.StartAssemblyGuideVideoPreload(); }
    void StopAssemblyGuideVideoPreload() { assemblyGuide_.StopAssemblyGuideVideoPreload(); }
    std::shared_ptr<ui::Sprite> ResolveAssemblyGuideSprite(std::string_view name) {
        return assemblyGuide_.ResolveAssemblyGuideSprite(name);
    }
    std::shared_ptr<const media::VideoClip> ResolveAssemblyGuideVideoClip(std::string_view name) {
        return assemblyGuide_.ResolveAssemblyGuideVideoClip(name);
    }
    // Releases what the shown slide uses, while the preload is stopped by a call of its own. When
    // the guide closes both are needed, or a clip that finishes loading later would be kept for
    // nothing.
    void ReleaseAssemblyGuideActiveVideoResources() { assemblyGuide_.ReleaseAssemblyGuideActiveVideoResources(); }
    const MobileAssemblyGuide::VideoCache& assemblyGuideVideoCache() const { return assemblyGuide_.assemblyGuideVideoCache(); }

    // ---- binding, layout and window ----
    void ResolveReferences();
    void ResolveMobileCassetteGaugePanel();
    // Returns the button that takes presses on the backdrop, so that tapping beside a panel closes
    // it.
    static ui::Button* ResolveBackdropButton(GameObject* backdrop);
    void ApplyHomeScentIntensitySelectorVisibility();
    void EnsureTopScentsController();
    static void DisableNonInteractiveTextRaycasts(Transform* root);
    void ResolveBottomNavigationStateReferences();
    void RefreshBottomNavigationState(Page page);
    static void ConfigureVerticalScrollRect(ui::ScrollRect* scroll);
    static void EnsureScrollGestureSurface(ui::RectTransform* scrollRect);
    // Layout passes over the designed scene (responsive fit, phone width), off unless asked for.
    const MobileResponsiveLayout& responsiveLayout() const { return responsiveLayout_; }
    void NormalizeMobileLayout() { responsiveLayout_.NormalizeMobileLayout(); }
    // The passes ending in IfNeeded compare with the state they last applied and stop when nothing
    // has changed, which makes them cheap enough for every refresh. Pass force after objects have
    // been built or replaced, because the saved state then says nothing about the new ones.
    void ApplyResponsiveLayoutIfNeeded(bool force) { responsiveLayout_.ApplyResponsiveLayoutIfNeeded(force); }
    void ApplyHomeLayoutIfNeeded(bool force) { responsiveLayout_.ApplyHomeLayoutIfNeeded(force); }
    void ApplyHomeScreenPhoneWidthAdjustments(engine::Rect safeArea);
    void RefreshHomeScrollLayout();
    engine::Rect ResolveTargetSafeArea() const { return responsiveLayout_.ResolveTargetSafeArea(); }
    Vector2 ResolveMobilePageSize() const { return responsiveLayout_.ResolveMobilePageSize(); }
    Vector2 mobilePageSize() const { return responsiveLayout_.mobilePageSize(); }
    // Safe areas are floats that can differ in the last digits from frame to frame. An exact
    // comparison would take that for a change and lay out the page again each time.
    static bool RectApproximatelyEqual(engine::Rect a, engine::Rect b);
    static void ApplyRootFit(ui::RectTransform* rect, Vector2 designSize, engine::Rect safeArea);
    static void ApplyRectFullWidthToSafeArea(ui::RectTransform* rect, engine::Rect safeArea);
    static void ApplyRectWidth(ui::RectTransform* rect, float width) { MobileResponsiveLayout::ApplyRectWidth(rect, width); }
    static void ApplyRectWidthToParent(ui::RectTransform* rect, float inset);
    static float GetHorizontalLayoutPadding(ui::RectTransform* rect);
    float ResolveHomeContentLaneWidth(engine::Rect safeArea, float inset) const;
    void FixRectInversionsInHomeScreen() { responsiveLayout_.FixRectInversionsInHomeScreen(); }
    void ApplyTopNavigationContentFit() { responsiveLayout_.ApplyTopNavigationContentFit(); }
    void ApplyHomeContentInsets(engine::Rect safeArea) { responsiveLayout_.ApplyHomeContentInsets(safeArea); }
    void ApplyTopSafeAreaIfNeeded(bool force) { responsiveLayout_.ApplyTopSafeAreaIfNeeded(force); }
    void CaptureTopSafeAreaBaseLayout();
    const MobileWindowChrome& windowChrome() const { return windowChrome_; }
    // The settings record is built anew at each call, so a changed tuning field takes effect with
    // the next call and not by itself. ConfigureCanvas gets the typography as a second record,
    // because it also deals with the canvas text.
    void ApplyMobileFullscreenPreference() { windowChrome_.ApplyFullscreenPreference(WindowSettings()); }
    void ApplyAndroidSystemBarStyle() { windowChrome_.ApplyAndroidSystemBarStyle(WindowSettings(), this); }
    void ApplyMobileFramePacing() { MobileWindowChrome::ApplyFramePacing(WindowSettings()); }
    void ConfigureCanvas() { windowChrome_.ConfigureCanvas(WindowSettings(), TypographySettings()); }
    void ConfigureCameraBackground() { windowChrome_.ConfigureCameraBackground(WindowSettings()); }
    void EnsureGlobalLoadingBlocker(Transform* canvasRoot);
    void ConfigureGlobalLoadingBlocker(GameObject* blocker, Transform* canvasRoot, bool applyDefaultVisuals);
    // Static and given all it needs in one record, so nothing on the Android UI thread reads the
    // controller's fields. The engine's thread could be changing them, or destroying the
    // component, at that very moment.
    static void ApplyAndroidSystemBarStyleOnUiThread(const AndroidSystemBarStyle& style) {
        MobileWindowChrome::ApplyAndroidSystemBarStyleOnUiThread(style);
    }
    // Android packs a colour into a signed 32-bit number with alpha in the top byte, so opaque
    // colours come out negative; opaque white, for example, is -1.
    static int32_t ToAndroidColor(Color color) { return MobileWindowChrome::ToAndroidColor(color); }
    // Should give the same result when applied again, since the binding pass can run more than
    // once; padding added to the earlier padding would let the touch area grow with each pass.
    static void ApplyButtonTouchTargetPadding(ui::Button* button, float padding);
    static ui::Graphic* EnsureButtonHitGraphic(ui::Button* button);
    static ui::Image* EnsureGraphicRaycastSurface(GameObject* object);
    static void SetButtonVisualSize(ui::Button* button, Vector2 size);
    static void SetButtonIconVisualSize(ui::Button* button, std::string_view fragment, Vector2 size);
    void ApplyDeviceSelectorTouchTargetPadding();
    void ApplyCloseTouchTargetPadding();
    void ApplyBackTouchTargetPadding();
    void ApplyBottomNavigationTouchTargetPadding();

    // Scene references (bound by ResolveReferences; each may be missing).
    Ref<GameObject> homeRoot, scentLabRoot, bleRoot;
    // One slot for each Page value. The Ref is empty for a page that is not in the scene or has
    // been released, so reach it through PageObject and check for null.
    Ref<GameObject> pages[PageCount];
    Ref<GameObject> permissionPromptOverlay, notificationPromptOverlay;
    Ref<GameObject> homeBackdrop, cassetteModal, scentLabBaseContainer, scentLabOverlay,
        scentLabScentDetailModal, scentLabDialogUnchecked, scentLabDialogChecked;
    Ref<views::ScentLabScentInfoModalController> scentInfoModal;
    Ref<ui::Button> deviceSelectorBtn, deviceSettingsBtn, cassetteExitBtn, homeHomeBtn, homeScentLabBtn, playDemoBtn,
        homeBrowseBtn, homeAppPreferencesBtn, scentLabHomeBtn, scentLabScentLabBtn, scentLabBrowseBtn,
        scentLabAppPreferencesBtn, connectedOnwardsBtn;
    std::vector<Ref<ui::Button>> homeIntensityButtons, cassetteDetailButtons;
    Ref<ui::Button> homeBackdropBtn;
    Ref<views::CassetteGaugePanelController> cassetteGaugePanel;
    Ref<views::TopScentsController> topScentsController;
    Ref<views::OpenExternalUrlOnClick> scentScienceLearnMoreLink;
    Ref<ui::RichTextLabel> batteryLabel;
    Ref<ui::Image> batteryIcon, connectionIcon;
    // The other layout nodes are the responsive layout's.
    Ref<ui::RectTransform> homeContainerRect, topNavigationLeftButtonRect, topNavigationRightButtonRect,
        scentLabTopNavigationRightButtonRect, homeScrollContentRootRect, bottomNavigationRect, heroImageRect;
    Ref<ui::ScrollRect> homeContentScrollRect, scentLabContentScrollRect, cassetteDetailsScrollRect, scentDetailsScrollRect;
    // One icon and label of the bottom bar. selectedPage is empty for a button that stands for no
    // page, and such an item has nothing that could mark it as active.
    struct BottomNavigationItem {
        Ref<ui::Image> icon;
        Ref<ui::Label> label;
        std::optional<Page> selectedPage;
    };
    // The moving mark of one bottom bar together with the buttons it can stand under. Home and
    // Scent Lab have their own buttons, so there can be more than one bar, hence the vectors
    // below.
    struct BottomNavigationIndicator {
        Ref<ui::RectTransform> indicator;
        Ref<ui::Button> homeButton, scentLabButton, preferencesButton;
    };
    std::vector<BottomNavigationItem> bottomNavigationItems;
    std::vector<BottomNavigationIndicator> bottomNavigationIndicators;
    // The two colours start from the palette. ResolveBottomNavigationColor takes a fallback, so
    // colours found on the designed buttons can replace them without the bar ever being left
    // without one.
    Color bottomNavActiveColor = Hex(ui::palette::Ink);
    Color bottomNavInactiveColor = Hex(ui::palette::InkTertiary);
    std::vector<Ref<ui::RichTextLabel>> connectedLabels;
    Ref<ui::RichTextLabel> heroDeviceNameLabel;  // Home's big device name, in its own alignment

    // bottom bar, bell, scroll and kit operations
    void AddBottomNavigationItem(ui::Button* button, std::optional<Page> page);
    void AddBottomNavigationIndicator(ui::Button* homeButton, ui::Button* scentLabButton, ui::Button* preferencesButton);
    static Color ResolveBottomNavigationColor(std::initializer_list<ui::Button*> buttons, Color fallback);
    // Kept as a function of two pages because the test is wider than equality: the device
    // settings, for instance, are reached from the preferences and have no button of their own in
    // the bar.
    static bool IsBottomNavigationPageActive(std::optional<Page> itemPage, Page currentPage);
    void ApplyBottomNavigationItemVisual(ui::Image* icon, ui::Label* label, bool active) const;
    void RefreshBottomNavigationIndicator(BottomNavigationIndicator& indicator, Page page);
    static void SetButtonInteractable(ui::Button* button, bool interactable);
    static void TrySetAlphaHitThresholdZero(ui::Image* image);
    void CollectExistingMobileNotificationUnreadIndicators(Transform* root) {
        bell_.CollectExistingMobileNotificationUnreadIndicators(root);
    }
    static bool IsLikelyMobileNotificationButton(ui::RectTransform* rect) {
        return MobileNotificationBell::IsLikelyMobileNotificationButton(rect);
    }
    ui::RectTransform* AttachMobileNotificationUnreadIndicatorIfNotificationButton(ui::RectTransform* rect) {
        return bell_.AttachMobileNotificationUnreadIndicatorIfNotificationButton(rect);
    }
    static void DisableNotificationButtonInternalLayout(ui::RectTransform* button) {
        MobileNotificationBell::DisableNotificationButtonInternalLayout(button);
    }
    static void PositionMobileNotificationButtonChild(ui::RectTransform* rect, float width, float height, float x, float y) {
        MobileNotificationBell::PositionMobileNotificationButtonChild(rect, width, height, x, y);
    }
    static void PositionMobileTopNavigationNotificationIcon(ui::RectTransform* rect) {
        MobileNotificationBell::PositionMobileTopNavigationNotificationIcon(rect);
    }
    static void PositionMobileNotificationUnreadIndicator(ui::RectTransform* rect) {
        MobileNotificationBell::PositionMobileNotificationUnreadIndicator(rect);
    }
    void ConfigureHomeScrollRect();
    void ConfigureCassetteDetailsScrollRect();
    void ConfigureScentDetailsScrollRect();
    static constexpr std::string_view WelcomePageName = "Mobile Screen Welcome";
    static constexpr float OnboardingOuterHorizontalPadding = 16;
    // The outer paddings are per side: at the reference width of 375, 16 left and right leave 343
    // for the content, and at 812 high, 34 above and below leave 744.
    static constexpr float OnboardingOuterVerticalPadding = 34;
    static constexpr float OnboardingInnerVerticalPadding = 24;
    static constexpr float OnboardingWelcomeTitleHeight = 25;
    static constexpr float OnboardingWelcomeParagraphHeight = 48;
    static constexpr float OnboardingBodyFontSize = ui::type::BodyLarge;
    static constexpr float OnboardingBodyLineSpacing = 29;
    static constexpr float OnboardingWelcomeEmphasisFontSize = 15.75f;
    static constexpr float OnboardingWelcomeEmphasisLineSpacing = 31.4f;
    // binding, preferences and Android operations
    bool IsBleSetupFlowPage() const { return deviceScan_.IsBleSetupFlowPage(); }
    void HandleBleInitializationError(const std::string& reason) { deviceScan_.HandleBleInitializationError(reason); }
    // The desktop links raise it; the Android link never does, so on a phone it stays idle.
    void HandleBleAvailabilityUnavailable(const std::string& state) { deviceScan_.HandleBleAvailabilityUnavailable(state); }
    // Android hands this number back with the result of the screen that was opened, which is how
    // the answer is matched to the request. It must not be negative, or no result is delivered,
    // and no other request of the app may use the same one.
    static constexpr int32_t AndroidBluetoothEnableRequestCode = 4102;
    static int GetAndroidSdkInt() { return MobileWindowChrome::GetAndroidSdkInt(); }
    // Takes the flags as a number and returns the new number without touching the window. Several
    // flags can so be set or cleared one after another and written to the view once.
    static int32_t SetAndroidSystemUiFlag(int32_t visibility, int32_t flag, bool enabled) {
        return MobileWindowChrome::SetAndroidSystemUiFlag(visibility, flag, enabled);
    }
    bool ShouldShowBluetoothOffBranch() const;
    bool ShouldShowLocationOffBranch() const;
    bool TryOpenAndroidBluetoothEnablePrompt();
    void NormalizeScentLabRootRect();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    // Coming back to the app can bring both this and the focus callback. What they start, such as
    // the reconciling of the link, must therefore stand being run twice in a row.
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnLowMemory() override { HandleLowMemory(); }

private:
    // Both tests are needed: a component stays enabled while a parent object is switched off, but
    // its routines can't run then. Ask this before starting a coroutine.
    bool ComponentEnabledAndActive() const { return enabled() && gameObject().activeInHierarchy(); }
    void HookConnectionEvents();
    // Must let go of the same manager that was hooked, which is why that one is remembered in
    // managerHook_ and not looked up again; by then GetManager could give another.
    void UnhookConnectionEvents();
    void HookPreferencesEvents();
    void HookNotificationInboxEvents();
    void UnhookServiceEvents();
    // Takes the slot by reference so that it can be emptied along with the stop. A second call
    // then finds nothing to stop, and code that tests the slot sees that no routine is running.
    void StopRoutine(engine::Coroutine& slot);
    engine::Routine RunStartupSequence();
    engine::Routine RunLogoIntroSequence();
    engine::Routine CompleteBleConnectedSuccessAfterHold() { return deviceScan_.CompleteBleConnectedSuccessAfterHold(); }
    engine::Routine RunOnboardingCompletion();
    void ResetDeviceStatusForNewBleConnection() { deviceScan_.ResetDeviceStatusForNewBleConnection(); }
    void ProcessConnectTimeoutIfNeeded() { deviceScan_.ProcessConnectTimeoutIfNeeded(); }
    bool IsManagerConnected() const;
    void ResetScentLabTransientLayers();
    static void ResetScrollRectToTop(ui::ScrollRect* scroll);
    void SetGeneratedOnboardingPagesActive(Page page);
    // The binding pass's steps, in the order ResolveReferences runs them.
    void ResolveRootObjects();
    // Searches below the roots found in the step before, so the order of these steps is fixed:
    // buttons have to be known before their touch areas are padded, and layout nodes before the
    // scroll views that depend on them. A new lookup belongs after the step that finds its parent.
    void ResolveHomeAndScentLabObjects();
    void ResolvePages();
    void ResolveButtons();
    void BindScentScienceLearnMoreLink();
    void ApplyTouchTargetPaddings();
    void ResolveButtonLists();
    void ResolveLayoutNodes();
    void ResolveTopNavigationButtons();
    void ResolveScrollViews();
    void ResolveDetailScrollViews();
    // The steps of SetPage, in order.
    void RedirectHomeUntilDeviceReady();
    // Gets the next page as well as the one being left, because what has to stop can depend on the
    // target: moving between two pages of one flow keeps what that flow has running.
    void LeavePage(Page left, Page next);
    void ShowPageRoots(Page page, bool resetPreferencesScroll);
    // Showing an object runs its enable code, and that may call SetPage again. The inner call has
    // then already finished its own page, so the outer one must stop at false; going on to
    // EnterPage would enter a page that is no longer current.
    bool ShowPageObjects(Page page);  // false once a shown page has switched the page again
    void EnterPage(Page page);
    void ResetLayersForPage(Page page);
    friend class MainMobilePageTable;  // its enter and leave steps reach the page routines
    void ApplyHomeTopSafeArea(float topInsetPixels) { responsiveLayout_.ApplyHomeTopSafeArea(topInsetPixels); }
    void ApplyScentLabTopSafeArea(float topInsetPixels) { responsiveLayout_.ApplyScentLabTopSafeArea(topInsetPixels); }
    void RefreshMobileTopNavigationNotificationButtonLayout(ui::RectTransform* button) {
        MobileNotificationBell::RefreshMobileTopNavigationNotificationButtonLayout(button);
    }

    // Says Home before anything has been shown, so at start it is no proof that Home is on screen.
    // The first SetPage needs force if it asks for Home, since otherwise the request looks like no
    // change.
    Page currentPage_ = Page::Home;
    // Changed through SelectIntensity, which turns 0 into 1 and 7 into 4. That method sets this
    // field and nothing more, so saving the level and redrawing the buttons is left to the caller.
    int selectedIntensity_ = DefaultIntensityLevel;
    bool initialized_ = false;
    bool mobileOnboardingPreferenceResetApplied_ = false;
    bool mobileOnboardingUiReleased_ = false;
    bool pendingScentLabNavigationAfterProtocolRevalidation_ = false;
    // The start value of 0 lets the first update refresh at once. It is a double because the time
    // since launch keeps growing: after 131072 seconds, about 36 hours, a float could move only in
    // steps of 1/64 second.
    double nextRefreshTime_ = 0;

    engine::Coroutine mobileOnboardingAssetUnloadRoutine_;
    engine::Coroutine startupSequenceRoutine_, mobileOnboardingCompletionRoutine_;
    void StopOnboardingRoutines();
    // The scan, the connect and the readiness gate, with the connect pages' buttons.
    MobileDeviceScan deviceScan_{*this};
    friend class MobileDeviceScan;  // it reaches the rows, the firmware restart branch and the component's state
    // The device is taken by value and moved on, so the routine owns a share of it while it waits
    // for the old link to close. A reference could dangle by the time the new connection begins.
    engine::Routine DisconnectThenConnectSelectedDevice(Kyt::ConnectionManager::DevicePtr device) {
        return deviceScan_.DisconnectThenConnectSelectedDevice(std::move(device));
    }
    engine::Routine RestartScanAfterDisconnectRoutine() { return deviceScan_.RestartScanAfterDisconnectRoutine(); }
    MobileDetectedDeviceRows detectedDeviceRows_{*this};
    // Each hooked service with the subscriptions held on it, dropped together when it goes.
    Ref<Kyt::ConnectionManager> managerHook_;
    // Dropping the group ends its subscriptions together, so a handler can't be forgotten when the
    // service changes. Add new handlers to the group of the service they listen to; in another
    // group they would outlive it or end too early.
    engine::SubscriptionGroup managerSubscriptions_;
    Ref<engine::Component> preferencesHook_;
    engine::SubscriptionGroup preferencesSubscriptions_;
    Ref<engine::Component> notificationInboxHook_;
    engine::SubscriptionGroup notificationInboxSubscriptions_;
    // Held while enabled: the device status events and the live link's coming and going.
    engine::SubscriptionGroup enabledSubscriptions_;
    Ref<GameObject> mobilePreferencesView_;  // the preferences view's root
    // A shared_ptr works although the view class is only declared in this header, since it stores
    // how to delete the object when it is created. A unique_ptr would need the full class wherever
    // the controller is destroyed.
    std::shared_ptr<MobilePreferencesRuntimeView> preferencesRuntimeView_;
    engine::Coroutine mobilePreferencesFirmwareCheckRoutine_, mobileAppPreferencesAnchorRoutine_;
    bool mobilePreferencesFirmwareCheckRunning_ = false;  // a check may end before its start returns
    engine::Routine MobilePreferencesFirmwareCheckRoutine(bool showStatus);
    engine::Routine ScrollMobileAppPreferencesToAnchorNextFrame(MobileAppPreferencesAnchor anchor);

    // The window and layout passes, each with the state it last applied.
    MobileWindowSettings WindowSettings() const;
    MobileWindowChrome windowChrome_;
    MobileResponsiveLayout responsiveLayout_{*this};
    friend class MobileResponsiveLayout;  // it refreshes the bell's layout after the top bar's fit

    MobileOnboardingPermissions permissions_{*this};
    MobileOnboardingNaming naming_{*this};
    MobileOnboardingWarmLoad warmLoad_{*this};

    // Home's scroll upkeep: the bottom padding clear of the bottom bar, the content at least the
    // viewport's height, checked on each refresh and once more a frame after Home opens.
public:
    float ResolveBottomNavigationHeight() const;
    // Works out the free space needed at the end of Home's scroll so that the last card can be
    // moved clear of the bottom bar. If the bar's height changes, the padding has to be applied
    // again.
    float ResolveHomeBottomScrollPadding() const;
    void ApplyHomeContentBottomPadding(float padding);
    void EnsureHomeScrollRuntimeLayout();
    void StartHomeScrollLayoutRefreshRoutine();
    void StopHomeScrollLayoutRefreshRoutine();
    int baseHomeContentBottomPadding() const { return baseHomeContentBottomPadding_; }

private:
    // Returns a whole number, as layout paddings are integers. It starts from
    // baseHomeContentBottomPadding_, the padding the scene was designed with, and not from the
    // current value; otherwise each refresh would add to the result of the one before.
    int ResolveHomeContentBottomPadding(float padding) const;
    float HomeScrollContentTargetHeight(float viewportHeight) const;
    // Waits because objects that have just been switched on get their final sizes only in the next
    // layout pass. Measured in the same frame, the viewport's height could still be the old one.
    engine::Routine RefreshHomeScrollLayoutAfterActivation();
    engine::Coroutine homeScrollLayoutRefreshRoutine_;
    int baseHomeContentBottomPadding_ = 0;
    MobileDeviceOverlay deviceOverlay_{*this};
    MobileNotificationBell bell_{*this};
    MobileCalibrationFlow calibration_{*this};
    MobileAssemblyGuide assemblyGuide_{*this};
    engine::Routine PreloadAssemblyGuideVideoClips(int center) { return assemblyGuide_.PreloadAssemblyGuideVideoClips(center); }
    // The firmware install and restart; the link's events reach it while a restart is expected.
    MobileOnboardingFirmware firmware_{*this};
    friend class MobileOnboardingFirmware;  // its scan return resets the connection state
    // Returns true when the device is the one expected back from its restart and the firmware unit
    // has taken it over. The scan handler must then leave it alone, or two connection attempts to
    // one device would compete.
    bool TryHandleMobileFirmwareRestartDeviceFound(const Kyt::ConnectionManager::DevicePtr& device) {
        return firmware_.TryHandleMobileFirmwareRestartDeviceFound(device);
    }
    void HandleMobileFirmwareRestartConnected() { firmware_.HandleMobileFirmwareRestartConnected(); }
    void HandleMobileFirmwareRestartDisconnected() { firmware_.HandleMobileFirmwareRestartDisconnected(); }
};

}  // namespace virel::mobile
