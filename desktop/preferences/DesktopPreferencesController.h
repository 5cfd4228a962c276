#pragma once
// The desktop Preferences page, built in code on "Desktop Preferences Screen Runtime" when the
// component wakes: a header, the "Device Settings" and "App Preferences" tabs and one vertical scroll
// view per tab. Values are repainted from bindings on every Refresh; the page is rebuilt, keeping
// both scroll positions, only when one of its shape inputs changed.
// Files by role: the frame, refresh, navigation and events (DesktopPreferencesController.cpp); the
// widget kit, palette and typography (DesktopPreferencesKit.cpp). A section that keeps state is a
// unit of its own (DesktopPreferences<Section>.h) owned by the page: it owns its widgets and flags,
// and the page's methods and reads of that section delegate to it.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/preferences/DesktopPreferencesAppUpdates.h"
#include "desktop/preferences/DesktopPreferencesCalibration.h"
#include "desktop/preferences/DesktopPreferencesColorScheme.h"
#include "desktop/preferences/DesktopPreferencesConnectivity.h"
#include "desktop/preferences/DesktopPreferencesDeviceInformation.h"
#include "desktop/preferences/DesktopPreferencesFeedback.h"
#include "desktop/preferences/DesktopPreferencesFirmware.h"
#include "desktop/preferences/DesktopPreferencesLedSleep.h"
#include "desktop/preferences/DesktopPreferencesSupport.h"
#include "desktop/style/DesktopButtonStyle.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"
#include "services/feedback/VirelFeedbackForm.h"
#include "services/feedback/VirelFeedbackSubmission.h"
#include "services/links/VirelExternalLinks.h"
#include "services/update/VirelAppUpdateCheckResult.h"
#include "session/firmware/VirelFirmwareCheckResult.h"
#include "session/preferences/VirelPreferenceEnums.h"

namespace Kyt {
class ConnectionManager;
}
namespace virel::triggers {
class VirelWebSocketBridge;
}
namespace virel::session {
class DeviceStatus;
class VirelPreferencesService;
}

namespace virel::desktop {

class DesktopSetupFlowController;

enum class DesktopTypographyWeight : int { Regular = 0, Medium = 1, SemiBold = 2, Bold = 3 };

class DesktopPreferencesController final : public engine::Component {
    VIREL_COMPONENT("DesktopPreferencesController")
public:
    enum class PreferencesTab : int { DeviceSettings = 0, AppPreferences = 1 };
    using AppFeedbackType = services::VirelFeedbackKind;
    using AppFeedbackSeverity = services::VirelFeedbackSeverity;
    enum class AppPreferenceIconKind : int {
        Bell = 0, Package = 1, Sparkles = 2, Megaphone = 3, Globe = 4, Share = 5, Document = 6, Analytics = 7, Crash = 8,
        Info = 9
    };
    enum class InfoRowIconKind : int {
        DeviceName = 0, Model = 1, SerialNumber = 2, FirmwareVersion = 3, Manufactured = 4, LastConnected = 5, Regulatory = 6
    };

    struct SwitchBinding {
        engine::Ref<ui::Graphic> Track;
        engine::Ref<ui::RectTransform> Knob;
        engine::Ref<engine::GameObject> Checkmark;
        std::function<bool()> Getter;
        std::function<void(bool)> Setter;
    };
    struct ChoiceBinding {
        engine::Ref<ui::Graphic> Background;
        engine::Ref<ui::Outline> Border;
        engine::Ref<ui::Label> Label;
        std::vector<engine::Ref<ui::Graphic>> IconImages;
        std::optional<engine::Color> SelectedBackgroundColor, UnselectedBackgroundColor, SelectedBorderColor,
            UnselectedBorderColor, SelectedLabelColor, UnselectedLabelColor, SelectedIconColor, UnselectedIconColor;
        bool UseRegularSelectedLabel = false;
        bool UseRegularUnselectedLabel = false;
        std::function<bool()> IsSelected;
        std::function<void()> Select;
    };
    using FirmwareBulletBinding = DesktopPreferencesFirmwareSection::BulletBinding;
    using NoticeTone = DesktopPreferencesNoticeTone;

    // --- Palette ---
    static const engine::Color DesktopPreferencesRootBackground, PageBackground, TextPrimary, TextSecondary,
        BorderColor, SelectedColor, AccentColor, SuccessColor, GameLinkSuccessColor, GameLinkOfflineColor,
        WarningColor, DangerColor, DangerSurface, MutedSurface, ActionRowSurface, ActionRowBorder,
        ActionRowDangerColor, ActionRowDangerSurface, ActionRowDangerBorder, SwitchOffColor, HeaderIconSurface,
        HeaderIconStroke, InfoIconColor;
    static inline bool AppUpdatesUiEnabled = true;

    // --- Named constants ---
    static constexpr float DesignedWidth = 1176, DesignedHeight = 828;
    static constexpr float ContentWidth = 760;
    static constexpr float AppPreferencesStatusNoticeHeight = 74;
    static constexpr float DesktopPreferencesScrollSensitivity = 48;
    static constexpr float RowSwitchTrackWidth = 40, RowSwitchTrackHeight = 22, RowSwitchKnobSize = 18;
    static constexpr std::string_view PreferencesIconResourcePrefix = "DesktopPreferencesIcons/";
    static constexpr std::string_view StatusSeparator = " \xC2\xB7 ";
    static constexpr std::string_view PairNewDeviceDefaultDetails = "Connect to a different Virel";
    static constexpr std::string_view CalibrationWarningDefaultDetails =
        "For best Calibration results, ensure that your Virel is within your line of smell, or pointed towards your "
        "nose.";
    static constexpr std::string_view TitleText = "Preferences";
    static constexpr std::string_view SubtitleText = "Manage your app preferences and device configuration";

    // --- Fonts (by asset name; a missing one is skipped) ---
    bool applyFigmaTypographyToRuntimeText = true;
    std::shared_ptr<ui::FontAsset> figmaInterRegularFont = ui::FontAsset::Load("Inter-Regular");
    std::shared_ptr<ui::FontAsset> figmaInterMediumFont = ui::FontAsset::Load("Inter-Medium");
    std::shared_ptr<ui::FontAsset> figmaInterSemiBoldFont = ui::FontAsset::Load("Inter-SemiBold");
    std::shared_ptr<ui::FontAsset> figmaInterBoldFont = ui::FontAsset::Load("Inter-Bold");
    std::shared_ptr<ui::FontAsset> figmaMontserratMediumFont = ui::FontAsset::Load("Montserrat-Medium");
    std::shared_ptr<ui::FontAsset> figmaMontserratSemiBoldFont = ui::FontAsset::Load("Montserrat-SemiBold");

    // --- State ---
    PreferencesTab selectedTab = PreferencesTab::DeviceSettings;
    bool built = false;
    std::vector<SwitchBinding> switchBindings;
    std::vector<ChoiceBinding> choiceBindings;
    bool renderedSleepTimerExpanded = false, renderedShowDeviceModel = false, renderedFirmwareHistoryExpanded = false,
         renderedAppUpdateDetailsExpanded = false;
    engine::Ref<ui::RectTransform> deviceSettingsRoot, appPreferencesRoot;
    engine::Ref<ui::ScrollRect> deviceSettingsScrollRect, appPreferencesScrollRect;
    engine::Ref<ui::Button> deviceSettingsTabButton, appPreferencesTabButton;
    engine::Ref<ui::Label> deviceSettingsTabText, appPreferencesTabText;
    engine::Ref<ui::Image> deviceSettingsTabUnderline, appPreferencesTabUnderline;
    std::vector<engine::Ref<ui::Graphic>> deviceSettingsTabIconImages, appPreferencesTabIconImages;
    float connectivitySectionY = 0, calibrationSectionY = 0, appFeedbackSectionY = 0;
    const std::string& connectedDeviceStatusOverride() const { return connectivity_.StatusOverride(); }
    bool explicitReconnectDeviceInitPending() const { return connectivity_.ReconnectInitPending(); }
    const engine::Ref<ui::Label>& calibrationWarningText() const { return calibration_.WarningText(); }

    // --- Entry points (the main-menu tabs call them after showing the root) ---
    void ShowDeviceSettingsTop();
    void ShowConnectivitySection();
    void ShowCalibrationSection(const std::string& statusMessage, bool isWarning);
    void ShowFirmwareSectionAfterUpdate(const std::string& statusMessage, bool isWarning,
                                        const std::string& verifiedFirmwareVersion);
    void ShowAppPreferencesTop();
    void ShowFeedbackSection();
    void SetSelectedTab(PreferencesTab tab);

    // --- Frame operations ---
    void BuildIfNeeded();
    void Refresh();
    void RebuildLayoutPreservingScroll();
    void RebuildDynamicLayoutIfNeeded();
    void ToggleFirmwareHistoryExpanded();
    void ToggleAppUpdateDetailsExpanded();
    void SetFirmwareBannerOverride(const std::string& title, const std::string& details,
                                   NoticeTone tone = NoticeTone::Neutral);
    // The banner's surface and status dot in the tone's colours.
    static void ApplyNoticeTone(ui::Image* surface, ui::Graphic* dot, NoticeTone tone);
    void SetCalibrationWarning(const std::string& details, bool warning);
    void ApplySelectedTabVisuals();
    void RefreshSwitches();
    void RefreshChoices();
    void ScrollDeviceSettingsTo(float sectionY);
    void ScrollAppPreferencesTo(float sectionY);
    void ScrollAppPreferencesToTop();
    void ApplyPendingNotificationFeedbackPrefill();
    void HandleBleConnected();
    void HandleBleDisconnected();
    void HandleConnectionAttemptFailed(const std::string& reason);
    bool ShouldShowReportedDeviceModel() const;

    // --- Firmware Updates (DesktopPreferencesFirmware.cpp) ---
    using FirmwareRelease = session::VirelFirmwareReleaseMetadata;
    static constexpr float FirmwareVersionReadTimeoutSeconds = 3;
    static constexpr float FirmwareHistoryCollapsedHeight = 62.78125f, FirmwareHistoryExpandedHeight = 189;
    bool firmwareCheckInProgress() const { return firmware_.CheckInProgress(); }
    const std::optional<FirmwareRelease>& latestFirmwareRelease() const { return firmware_.LatestRelease(); }
    const std::optional<session::VirelFirmwareCheckResult>& latestFirmwareCheckResult() const {
        return firmware_.LatestCheckResult();
    }
    DesktopPreferencesFirmwareSection& firmwareSection() { return firmware_; }

    float AddFirmwareSection(engine::Transform* parent, float y);
    void AddFirmwareHistoryCard(engine::Transform* parent, std::string name, float y, bool expanded);
    FirmwareBulletBinding AddFirmwareHistoryBullet(engine::Transform* parent, float y, const std::string& text);
    static std::string BuildFirmwareVersionDisplay(std::string_view firmwareVersion);
    static std::string BuildDefaultFirmwareBannerTitle(bool connected, std::string_view firmwareVersion);
    static std::string BuildDefaultFirmwareBannerDetails(bool connected, std::string_view firmwareVersion);
    std::string BuildLatestFirmwareVersionText() const;
    std::string BuildLatestFirmwareTitleText() const;
    std::string BuildLatestFirmwareDateText() const;
    std::string BuildLatestFirmwareMetaText() const;
    std::vector<std::string> BuildLatestFirmwareBulletLines() const;
    static std::string FormatFirmwareAssetSize(int bytes);
    void RefreshLatestFirmwareDetailsCard();
    void RefreshFirmwareBannerVisual();
    void StartFirmwareCheck();
    engine::Routine FirmwareCheckRoutine();
    void HandleFirmwareActionClicked();
    void ClearFirmwareBannerOverride();
    void StopFirmwareCheckRoutine();
    void ResetFirmwareCheckStateForConnectionChange();

    // --- Device Information (DesktopPreferencesDeviceInformation.cpp) ---
    bool renameEditMode() const { return deviceInformation_.RenameEditMode(); }
    const engine::Ref<ui::Label>& deviceNameValueText() const { return deviceInformation_.DeviceNameValueText(); }
    const engine::Ref<ui::Label>& deviceModelValueText() const { return deviceInformation_.DeviceModelValueText(); }
    const engine::Ref<ui::Label>& deviceSerialValueText() const { return deviceInformation_.DeviceSerialValueText(); }
    const engine::Ref<ui::Label>& firmwareVersionValueText() const {
        return deviceInformation_.FirmwareVersionValueText();
    }
    const engine::Ref<ui::Label>& lastConnectedValueText() const { return deviceInformation_.LastConnectedValueText(); }
    const engine::Ref<ui::Label>& regulatoryCertificationsStatusText() const {
        return deviceInformation_.RegulatoryCertificationsStatusText();
    }
    const engine::Ref<ui::RectTransform>& renameDisplayRoot() const { return deviceInformation_.RenameDisplayRoot(); }
    const engine::Ref<ui::RectTransform>& renameEditorRoot() const { return deviceInformation_.RenameEditorRoot(); }
    const engine::Ref<ui::Label>& deviceNameDisplayText() const { return deviceInformation_.DeviceNameDisplayText(); }
    const engine::Ref<ui::InputField>& deviceNameInput() const { return deviceInformation_.DeviceNameInput(); }
    const engine::Ref<ui::Button>& renameEditButton() const { return deviceInformation_.RenameEditButton(); }
    const engine::Ref<ui::Button>& renameSaveButton() const { return deviceInformation_.RenameSaveButton(); }

    float AddDeviceInformationSection(engine::Transform* parent, float y);
    ui::Label* AddInfoRow(engine::Transform* parent, float y, const std::string& label, InfoRowIconKind iconKind);
    void AddDivider(engine::Transform* parent, float y);
    void CreateRenameEditor(engine::Transform* parent, float x, float y, float w, float h);
    ui::InputField* CreateInputField(engine::Transform* parent, std::string name, const std::string& placeholder, float x,
                                     float y, float w, float h, int characterLimit);
    ui::Label* AddRegulatoryRequestRow(engine::Transform* parent, float y);
    ui::Button* CreateInlineActionButton(engine::Transform* parent, std::string name, const std::string& label, float x,
                                         float y, float w, float h, std::function<void()> handler);
    static bool IsReportedDeviceInfo(std::string_view value);
    std::string ResolveCurrentDeviceName(Kyt::ConnectionManager* link, session::DeviceStatus* status,
                                         bool includeSavedFallback) const;
    static bool IsConnectedNativeBle(const Kyt::ConnectionManager* link);
    // Blank or "ERROR" gives the fallback, anything else is trimmed.
    static std::string Clean(std::string_view value, std::string_view fallback);
    static void SetActionRowDetails(ui::Label* text, const std::string& details, engine::Color color);
    static void SetActionRowStatus(ui::Label* text, const std::string& details);
    void RefreshDeviceValues();
    void RefreshRenameControls();
    void HandleRenameEditClicked();
    void HandleRenameSaveClicked();
    void HandleRegulatoryCertificationsClicked();

    // --- Connectivity and the Game Link card (DesktopPreferencesConnectivity.cpp) ---
    enum class ToggleRowIconKind : int { None = 0, Bluetooth = 1, AutoReconnect = 2 };
    const engine::Ref<ui::Graphic>& connectedDeviceDot() const { return connectivity_.ConnectedDeviceDot(); }
    const engine::Ref<ui::Graphic>& bridgeDot() const { return connectivity_.BridgeDot(); }
    const engine::Ref<ui::Label>& connectedDeviceTitleText() const { return connectivity_.ConnectedDeviceTitleText(); }
    const engine::Ref<ui::Label>& connectedDeviceDetailsText() const {
        return connectivity_.ConnectedDeviceDetailsText();
    }
    const engine::Ref<ui::Label>& reconnectButtonLabelText() const { return connectivity_.ReconnectButtonLabelText(); }
    const engine::Ref<ui::Label>& bridgeTitleText() const { return connectivity_.BridgeTitleText(); }
    const engine::Ref<ui::Label>& bridgeDetailsText() const { return connectivity_.BridgeDetailsText(); }
    const engine::Ref<ui::Label>& bridgeStatusBadgeText() const { return connectivity_.BridgeStatusBadgeText(); }
    const engine::Ref<ui::Button>& reconnectButton() const { return connectivity_.ReconnectButton(); }
    const engine::Ref<ui::RoundedImage>& bridgeStatusBadgeBackground() const {
        return connectivity_.BridgeStatusBadgeBackground();
    }
    const std::vector<engine::Ref<ui::Graphic>>& bridgeStatusBadgeIconImages() const {
        return connectivity_.BridgeStatusBadgeIconImages();
    }
    const engine::Ref<triggers::VirelWebSocketBridge>& hookedGameLinkBridge() const {
        return connectivity_.GameLinkBridge();
    }

    float AddConnectivitySection(engine::Transform* parent, float y);
    // Connection Defaults: built on request only, the tab does not place it.
    const engine::Ref<ui::Label>& preferredConnectionValueText() const {
        return connectivity_.PreferredConnectionValueText();
    }
    const engine::Ref<ui::Button>& forgetSavedConnectionButton() const {
        return connectivity_.ForgetSavedConnectionButton();
    }
    float AddPreferredConnectionSection(engine::Transform* parent, float y);
    void HandleForgetSavedDeviceClicked();
    void AddToggleRow(engine::Transform* parent, float y, const std::string& title, const std::string& details,
                      std::function<bool()> getter, std::function<void(bool)> setter, ToggleRowIconKind iconKind);
    static void SetConnectivityTogglesSurface(ui::RectTransform* card);
    void HandleConnectionActionClicked();
    void HandleReconnectClicked();
    static std::string BuildConnectedTransportLabel(const Kyt::ConnectionManager* link);
    static std::string BuildConnectedDeviceDetails(const Kyt::ConnectionManager* link);
    std::string BuildDisconnectedDeviceDetails(const std::string& preferredUnavailableReason) const;
    static std::string BuildGameLinkStatusText(const triggers::VirelWebSocketBridge* bridge, bool bridgeConnected,
                                               bool bridgeReady);
    void RefreshConnectivityValues();
    void RefreshGameLinkValues();

    // --- Calibration and Device Management (DesktopPreferencesCalibration.cpp) ---
    enum class ActionRowIconKind : int { Restart = 0, Pair = 1, Reset = 2 };
    const engine::Ref<ui::Label>& calibrationStatusText() const { return calibration_.StatusText(); }
    const engine::Ref<ui::Label>& calibrationIntensityValueText() const { return calibration_.IntensityValueText(); }
    const engine::Ref<ui::Label>& pairNewDeviceDetailsText() const { return calibration_.PairNewDeviceDetailsText(); }
    const std::string& pairNewDeviceDetailsOverride() const { return calibration_.PairNewDeviceDetailsOverride(); }
    bool pairNewDeviceDetailsOverrideIsWarning() const { return calibration_.PairNewDeviceDetailsOverrideIsWarning(); }
    bool pairNewDeviceAttemptInProgress() const { return calibration_.PairingAttemptInProgress(); }
    DesktopPreferencesCalibrationSection& calibrationSection() { return calibration_; }
    DesktopPreferencesConnectivitySection& connectivitySection() { return connectivity_; }

    float AddCalibrationSection(engine::Transform* parent, float y);
    ui::RectTransform* CreateRoundedCard(engine::Transform* parent, std::string name, float y, float height,
                                         float radius, engine::Color fill, engine::Color border);
    ui::Button* CreateCalibrationButton(engine::Transform* parent);
    ui::Button* AddCalibrationLevelTile(engine::Transform* parent, int level, float x, float y, float w, float h,
                                        std::function<bool()> isSelected, std::function<void()> select);
    float AddDeviceManagementSection(engine::Transform* parent, float y);
    ui::Label* AddActionRow(engine::Transform* parent, float y, const std::string& label, const std::string& details,
                            std::function<void()> handler, ActionRowIconKind iconKind, bool danger);
    std::string BuildDesktopLastCalibrationSummary() const;
    void HandleCalibrationClicked();
    void HandlePairNewDeviceClicked();
    void RefreshPairNewDeviceDetails();

    // --- LED and Sleep Timer (DesktopPreferencesLedSleep.cpp) ---
    enum class LedChoiceIconKind : int { None = 0, Off = 1, Dim = 2, On = 3 };
    const engine::Ref<ui::Graphic>& ledStatusDotImage() const { return ledSleep_.LedStatusDotImage(); }
    const engine::Ref<ui::Label>& ledModeValueText() const { return ledSleep_.LedModeValueText(); }
    const engine::Ref<ui::Label>& ledBrightnessValueText() const { return ledSleep_.LedBrightnessValueText(); }
    const engine::Ref<ui::Label>& sleepTimerValueText() const { return ledSleep_.SleepTimerValueText(); }

    float AddLedSection(engine::Transform* parent, float y);
    float AddSleepTimerSection(engine::Transform* parent, float y);
    ui::Button* AddChoiceButton(engine::Transform* parent, const std::string& label, engine::Vector2 position,
                                engine::Vector2 size, std::function<bool()> isSelected, std::function<void()> select,
                                LedChoiceIconKind ledIconKind);
    void AddSleepTimerToggleRow(engine::Transform* card);
    void AddSleepTimeoutSummaryRow(engine::Transform* card);
    ui::Button* AddSleepTimeoutChoiceTile(engine::Transform* parent, const std::string& label, engine::Vector2 position,
                                          engine::Vector2 size, std::function<bool()> isSelected,
                                          std::function<void()> select);
    ui::RectTransform* CreateIconNoticeCard(engine::Transform* parent, std::string name, float y, bool success);
    static ui::RoundedImage* CreateDot(engine::Transform* parent, engine::Vector2 position, engine::Color color);
    void RefreshLedAndSleepValues();

    // --- App Updates (DesktopPreferencesAppUpdates.cpp) ---
    using AppRelease = DesktopPreferencesAppUpdatesSection::AppRelease;
    bool appUpdateCheckInProgress() const { return appUpdates_.CheckInProgress(); }
    bool appUpdateDetailsExpanded() const { return appUpdates_.DetailsExpanded(); }
    const std::optional<services::VirelAppUpdateCheckResult>& latestAppUpdateCheckResult() const {
        return appUpdates_.LatestCheckResult();
    }
    const std::optional<AppRelease>& latestAppRelease() const { return appUpdates_.LatestRelease(); }
    const engine::Ref<ui::Label>& appUpdateBannerTitleText() const { return appUpdates_.BannerTitleText(); }
    const engine::Ref<ui::Label>& appUpdateBannerDetailsText() const { return appUpdates_.BannerDetailsText(); }
    const engine::Ref<ui::Label>& appUpdateCheckButtonText() const { return appUpdates_.CheckButtonText(); }
    const engine::Ref<ui::Image>& appUpdateBannerBackgroundImage() const { return appUpdates_.BannerBackgroundImage(); }
    const engine::Ref<ui::Graphic>& appUpdateBannerMarkerImage() const { return appUpdates_.BannerMarkerImage(); }
    const engine::Ref<ui::RectTransform>& appUpdateBannerSuccessIconRoot() const {
        return appUpdates_.BannerSuccessIconRoot();
    }
    const engine::Ref<ui::Button>& appUpdateCheckButton() const { return appUpdates_.CheckButton(); }

    float AddAppUpdatesSection(engine::Transform* parent, float y);
    void AddAppUpdateInfoCard(engine::Transform* parent, float y, const AppRelease* release, bool expanded);
    void AddAppUpdateBullet(engine::Transform* parent, float y, const std::string& line);
    void RefreshAppUpdateBanner();
    void HandleAppUpdateCheckClicked();
    AppRelease ResolveLatestAppRelease();
    static std::string BuildAppUpdateVersionText(const AppRelease* release);
    static std::string BuildAppUpdateTitleText(const AppRelease* release);
    static std::string BuildAppUpdateDateText(const AppRelease* release);
    static std::string BuildAppUpdateMetaText(const AppRelease* release);
    static std::vector<std::string> BuildAppUpdateBulletLines(const AppRelease* release);
    static std::string CleanReleaseDisplayText(std::string_view raw);
    static std::string CleanReleaseNoteLine(std::string_view raw);
    ui::RectTransform* CreateInfoCard(engine::Transform* parent, std::string name, float y, float height);
    static void AddFullWidthDivider(engine::Transform* parent, std::string name, float y);

    // --- Notification Settings (DesktopPreferencesNotifications.cpp) ---
    float AddNotificationSettingsSection(engine::Transform* parent, float y);
    void AddAppToggleRow(engine::Transform* parent, float y, float height, const std::string& title,
                         const std::string& details, AppPreferenceIconKind iconKind, std::function<bool()> getter, std::function<void(bool)> setter,
                         bool cardBackground);

    // --- Support & Community, Privacy & Data, the status notice (DesktopPreferencesSupport.cpp) ---
    DesktopPreferencesSupportSection& supportSection() { return support_; }

    float AddGeneralSettingsSection(engine::Transform* parent, float y);
    float AddPrivacyAndDataSection(engine::Transform* parent, float y);
    void AddAppActionRow(engine::Transform* parent, float y, const std::string& title, const std::string& details,
                         const std::string& actionLabel, AppPreferenceIconKind iconKind, std::function<void()> action);
    void AddRowTitleAndDetails(engine::Transform* row, const std::string& title, const std::string& details);
    void AddSocialRow(engine::Transform* parent, float y);
    ui::Button* CreateSocialButton(engine::Transform* parent, std::string name, float x, float y);
    void AddAppVersionRow(engine::Transform* parent, float y);
    void AddSupportIdRow(engine::Transform* parent, float y);
    void OpenExternalUrl(const std::string& label, const std::string& url);
    void OpenKnownLegalUrl(const std::string& label, const std::string& url);
    void HandleLegalLinkClicked(const std::string& label);
    void HandleLeaveFeedbackClicked();
    void HandleOpenSourceLicensesClicked();
    void ShowDeferredAppRoute(const std::string& title, const std::string& details);
    void EnsureSupportIdLoaded();
    void RefreshSupportIdRow();
    void HandleCopySupportIdClicked();
    engine::Routine RestoreSupportIdCopyLabelAfterDelay();
    void AddAppPreferencesStatusNotice(engine::Transform* parent, float y);
    void ShowAppPreferencesStatus(const std::string& title, const std::string& details);
    void ClearAppPreferencesStatus();
    void RefreshAppPreferencesStatus();
    void CancelFeedbackStatusDismissal();

    // --- Colour-scheme drop-down, placed by no section yet (DesktopPreferencesColorScheme.cpp) ---
    const engine::Ref<ui::Dropdown>& appColorSchemeDropdown() const { return colorScheme_.Dropdown(); }
    const engine::Ref<ui::Label>& appColorSchemeValueText() const { return colorScheme_.ValueText(); }
    ui::Dropdown* CreateAppColorSchemeDropdown(engine::Transform* parent, float x, float y, float width, float height);
    ui::Label* CreateDropdownText(std::string name, engine::Transform* parent, const std::string& value, float width,
                                  float height, float x, float y);
    ui::RectTransform* CreateDropdownTemplate(engine::Transform* dropdown, float width, float height,
                                              engine::Ref<ui::Label>& itemLabel);
    static int AppColorSchemeToDropdownIndex(session::VirelAppColorScheme scheme);
    static session::VirelAppColorScheme DropdownIndexToAppColorScheme(int index);
    void RefreshAppColorSchemeDropdown();

    // --- Send Feedback (DesktopPreferencesFeedback.cpp) ---
    DesktopPreferencesFeedbackSection& feedbackSection() { return feedback_; }

    float AddSendFeedbackSection(engine::Transform* parent, float y);
    ui::Button* AddSelectablePill(engine::Transform* parent, std::string name, const std::string& label, float x,
                                  float y, float width, float height, std::function<bool()> isSelected,
                                  std::function<void()> select, std::string_view iconResourceName,
                                  bool selectedLabelSemiBold);
    void AddFeedbackSeverityCard(engine::Transform* parent, AppFeedbackSeverity severity, const std::string& details,
                                 float x, float y);
    ui::InputField* AddFeedbackTextArea(engine::Transform* parent, const std::string& label,
                                        const std::string& placeholder, float x, float y, float width, float height);
    void ConfigureFeedbackInput(ui::InputField* input, services::VirelFeedbackText draft);
    void AddFeedbackSystemInfoCheckboxRow(engine::Transform* parent, float y);
    static std::string BuildFeedbackTypeLabel(AppFeedbackType type);
    static std::string BuildFeedbackSeverityLabel(AppFeedbackSeverity severity);
    static std::string BuildSendFeedbackButtonLabel(AppFeedbackType type);
    static std::string GetFeedbackTypeIconResourceName(AppFeedbackType type);
    void SelectFeedbackType(AppFeedbackType type);
    void ToggleFeedbackTopic(const std::string& label);
    bool CanSubmitFeedback() const;
    void RefreshFeedbackControls();
    services::VirelFeedbackSubmission BuildFeedbackSubmission() const;
    void HandleSendFeedbackClicked();
    engine::Routine SubmitFeedbackRoutine();
    void CompleteFeedbackSubmission(std::optional<services::VirelFeedbackSubmitResult> result);
    engine::Routine DismissFeedbackSuccessStatusAfterDelay(int statusRevision);

    session::VirelPreferencesService* preferencesService() const { return preferencesService_.Get(); }

    // How many times the page was built (read by tests and the benchmark).
    int BuildCount() const { return buildCount_; }

    // --- Icons (DesktopPreferencesIcons.cpp) ---
    static std::shared_ptr<ui::Sprite> LoadPreferencesIconSprite(std::string_view resourceName);
    static ui::Image* AddPreferencesIconSprite(engine::Transform* parent, std::string name,
                                               std::string_view resourceName, engine::Vector2 size,
                                               engine::Vector2 position, engine::Color color);
    static ui::Image* AddPreferencesIconSpriteCentered(engine::Transform* parent, std::string name,
                                                       std::string_view resourceName, engine::Vector2 size,
                                                       engine::Vector2 center, engine::Color color);
    static ui::Image* AddIconStroke(engine::Transform* parent, std::string name, engine::Color color,
                                    engine::Vector2 position, engine::Vector2 size);
    static ui::Image* AddIconStrokeCentered(engine::Transform* parent, std::string name, engine::Color color,
                                            engine::Vector2 center, engine::Vector2 size, float angle);
    static ui::RoundedImage* AddCircleOutline(engine::Transform* parent, std::string name, engine::Vector2 size,
                                              engine::Vector2 position, engine::Color color, float outlineWidth);
    static ui::RoundedImage* AddOutlineRect(engine::Transform* parent, std::string name, engine::Vector2 size,
                                            engine::Vector2 position, engine::Color color, float outlineWidth);
    static void AddSegmentedCircleOutline(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                          engine::Vector2 position, engine::Color color, float thickness,
                                          int segmentCount);
    static ui::RectTransform* CreateCheckCircleIcon(engine::Transform* parent, std::string name,
                                                    engine::Vector2 position, engine::Color color);
    static void AddRefreshIcon(engine::Transform* parent, engine::Color color);
    static void AddFirmwareHistoryCheckIcon(engine::Transform* parent, engine::Vector2 position, engine::Color color);
    static void AddChevronDownIcon(engine::Transform* parent, engine::Vector2 position, engine::Color color, bool up);
    static std::string GetAppPreferenceIconResourceName(AppPreferenceIconKind kind);
    static void AddWarningInfoIcon(engine::Transform* parent, engine::Color color, engine::Vector2 position);
    static void AddAppPreferenceIcon(engine::Transform* parent, AppPreferenceIconKind kind, engine::Vector2 position,
                                     engine::Color color);
    void AddSocialIcon(engine::Transform* parent, services::VirelSocialPlatform platform, engine::Color color);
    static void AddExternalLinkIcon(engine::Transform* parent, engine::Vector2 position, engine::Color color);
    static ui::RectTransform* CreateSpinnerIcon(engine::Transform* parent, std::string name, engine::Vector2 position,
                                                engine::Color color);

    // --- Device Settings icons and drawn glyphs (DesktopPreferencesDeviceIcons.cpp) ---
    static std::vector<engine::Ref<ui::Graphic>> CreateTabIcon(engine::Transform* parent, bool deviceTab);
    static void CreateHeaderCogIcon(engine::Transform* tile);
    static std::vector<engine::Ref<ui::Graphic>> AddConnectionActionIcon(engine::Transform* parent, engine::Color color);
    static std::vector<engine::Ref<ui::Graphic>> AddBridgeStatusIcon(engine::Transform* parent);
    static void AddToggleRowIcon(engine::Transform* row, ToggleRowIconKind kind);
    static std::string GetInfoIconResourceName(InfoRowIconKind kind);
    static void AddInfoIcon(engine::Transform* row, InfoRowIconKind kind);
    static void AddInlineChevronRightIcon(engine::Transform* parent, engine::Color color, engine::Vector2 position);
    static void AddCalibrationHeaderIcon(engine::Transform* card);
    static void AddCalibrationButtonIcon(engine::Transform* parent, engine::Color color);
    static void AddCalibrationLevelIcon(engine::Transform* parent, int level, engine::Vector2 position);
    static std::string GetActionIconResourceName(ActionRowIconKind kind);
    static void AddActionIcon(engine::Transform* row, ActionRowIconKind kind, engine::Color color);
    static void AddExpandMoreIcon(engine::Transform* row, engine::Color color);
    static engine::GameObject* CreateSwitchCheckmark(engine::Transform* parent, float size, engine::Color color);
    static engine::GameObject* CreateCheckboxCheckmark(engine::Transform* parent, float size, engine::Color color);
    static std::string GetLedChoiceIconResourceName(LedChoiceIconKind kind);
    static std::vector<engine::Ref<ui::Graphic>> AddLedChoiceIcon(engine::Transform* button, LedChoiceIconKind kind,
                                                                 engine::Color color);
    static void AddSleepMoonIcon(engine::Transform* parent, std::string name, engine::Vector2 position,
                                 engine::Color color, engine::Color cutoutColor);
    static std::vector<engine::Ref<ui::Graphic>> AddSleepClockIcon(engine::Transform* parent, std::string name,
                                                                  engine::Vector2 position, engine::Color color);
    static void AddCalibrationCheckIcon(engine::Transform* parent, engine::Color color, engine::Vector2 position);
    static void CreateDropdownArrowIcon(engine::Transform* parent);

    // --- Kit (DesktopPreferencesKit.cpp) ---
    static ui::RectTransform* CreateRect(std::string name, engine::Transform* parent, float width, float height,
                                         float x, float y);
    static void SetTopLeft(ui::RectTransform& rect, float width, float height, float x, float y);
    static void SetCenteredTopLeft(ui::RectTransform& rect, float width, float height, float centerX, float centerY);
    static void Stretch(ui::RectTransform& rect);
    static void SetText(ui::Label* target, const std::string& value);
    static void SetImageColors(const std::vector<engine::Ref<ui::Graphic>>* images, engine::Color color);
    static void SetImagesActive(const std::vector<engine::Ref<ui::Graphic>>* images, bool active);
    static void ClearChildren(engine::Transform& parent);
    static ui::RoundedImage* AddRoundedRectImage(engine::GameObject& target, engine::Color color, float radius,
                                                 bool raycastTarget);
    static ui::RoundedImage* AddCircleImage(engine::GameObject& target, engine::Color color, bool raycastTarget);
    static engine::Color GetNoticeSurfaceColor(engine::Color accent);
    static bool ColorsApproximatelyMatch(engine::Color a, engine::Color b);
    ui::Label* CreateText(std::string name, engine::Transform* parent, const std::string& text, float size,
                          engine::Color color, ui::FontStyle style, DesktopTypographyWeight weight);
    ui::RectTransform* CreateCard(engine::Transform* parent, std::string name, float y, float height);
    float AddSectionHeader(engine::Transform* parent, float y, const std::string& title, const std::string& subtitle);
    ui::RectTransform* CreateNoticeCard(engine::Transform* parent, std::string name, float y, float height,
                                        engine::Color accent);
    using ButtonRole = DesktopButtonStyle::Role;
    // A button of the app's button set; its label is "Button Label".
    ui::Button* CreateSmallButton(engine::Transform* parent, std::string name, const std::string& label, float x,
                                  float y, float width, float height, ButtonRole role);
    // Restyles a button of the set after its role or interactable state changed, its icons included.
    static void StyleButton(ui::Button* button, ButtonRole role);
    // A button over the whole rectangle, hit through a clear image that takes the touches.
    static ui::Button* AddClearButton(ui::RectTransform& rect, ui::Selectable::Transition transition);
    ui::Button* CreateLinkButton(engine::Transform* parent, std::string name, const std::string& label, float x,
                                 float y, float width, float height, std::function<void()> handler,
                                 ui::TextAlignment alignment);
    ui::Button* CreateTabButton(engine::Transform* parent, std::string name, const std::string& label,
                                bool deviceTab, float x, float width, engine::Ref<ui::Label>& labelText,
                                engine::Ref<ui::Image>& underline,
                                std::vector<engine::Ref<ui::Graphic>>& iconImages);
    ui::RectTransform* CreateScrollViewport(std::string name, engine::Transform* parent, float width, float height,
                                            float x, float y, engine::Ref<ui::RectTransform>& content);
    std::shared_ptr<ui::FontAsset> ResolveRuntimeTypographyFont(ui::FontStyle style,
                                                                DesktopTypographyWeight weight) const;
    void ApplyRuntimeTypography(ui::Label* label, ui::FontStyle style, DesktopTypographyWeight weight) const;
    void ApplySectionHeaderTypography(ui::Label* label) const;
    void ApplyAppPreferencesTypography(ui::Label* label, DesktopTypographyWeight weight) const;
    void ApplyTabVisual(ui::Label* text, ui::Image* underline, const std::vector<engine::Ref<ui::Graphic>>* iconImages,
                        bool selected) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void BuildHeader();
    void BuildTabs();
    void BuildDeviceSettings();
    void BuildAppPreferences();
    bool ComputeSleepTimerExpanded() const;
    void HookEvents();
    void UnhookEvents();
    // Follows the live link: called on enable and whenever the live instance changes.
    void HookConnectionManager(Kyt::ConnectionManager* link);
    void HandlePreferencesChanged();
    void ScrollTo(ui::ScrollRect* view, ui::RectTransform* content, float sectionY);

    engine::Ref<session::VirelPreferencesService> preferencesService_;
    // Held while enabled: the service, the device status, the Game Link bridge and the link's arrivals.
    engine::SubscriptionGroup eventSubscriptions_;
    // The live link's events, replaced when the live instance changes.
    engine::SubscriptionGroup linkSubscriptions_;
    // The link facts the Reconnect button follows; a change repaints it (no event tells of all).
    int reconnectButtonFacts_ = -1;
    int buildCount_ = 0;
    DesktopPreferencesAppUpdatesSection appUpdates_{*this};
    DesktopPreferencesColorSchemeSection colorScheme_{*this};
    DesktopPreferencesLedSleepSection ledSleep_{*this};
    DesktopPreferencesCalibrationSection calibration_{*this};
    DesktopPreferencesDeviceInformationSection deviceInformation_{*this};
    DesktopPreferencesConnectivitySection connectivity_{*this};
    DesktopPreferencesFirmwareSection firmware_{*this};
    DesktopPreferencesSupportSection support_{*this};
    DesktopPreferencesFeedbackSection feedback_{*this};
};

}  // namespace virel::desktop
