/*
 * Declares the component that ties the Preferences sections together and the calls through which
 * the rest of the app reaches it. Engine callbacks build, hook, poll and unhook the page; the
 * entry points move to a tab and section; events and clicks change a section's state and then ask
 * the page to repaint. Each section unit is constructed with a reference to the page, so calls run
 * both ways: the page forwards to the section, and the section can use the page's shared bindings,
 * tab shell and service. Because sections are members and widgets are not, section state outlives
 * a rebuild while the widgets are replaced.
 */
#pragma once
// The desktop Preferences page, built in code on "Desktop Preferences Screen Runtime" when the
// component wakes: a header, the "Device Settings" and "App Preferences" tabs and one vertical scroll
// view per tab. Values are repainted from bindings on every Refresh; the page is rebuilt, keeping
// both scroll positions, only when one of its shape inputs changed.
// Each section is a unit of its own (DesktopPreferences<Section>.h) owned by the page: it owns its
// widgets and flags, and the page's methods of that section delegate to it.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/preferences/DesktopPreferencesAppUpdates.h"
#include "desktop/preferences/DesktopPreferencesBindings.h"
#include "desktop/preferences/DesktopPreferencesCalibration.h"
#include "desktop/preferences/DesktopPreferencesColorScheme.h"
#include "desktop/preferences/DesktopPreferencesConnectivity.h"
#include "desktop/preferences/DesktopPreferencesDeviceInformation.h"
#include "desktop/preferences/DesktopPreferencesFeedback.h"
#include "desktop/preferences/DesktopPreferencesFirmware.h"
#include "desktop/preferences/DesktopPreferencesKit.h"
#include "desktop/preferences/DesktopPreferencesLedSleep.h"
#include "desktop/preferences/DesktopPreferencesNotifications.h"
#include "desktop/preferences/DesktopPreferencesSupport.h"
#include "desktop/preferences/DesktopPreferencesTabShell.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "services/feedback/VirelFeedbackForm.h"
#include "services/feedback/VirelFeedbackSubmission.h"
#include "services/update/VirelAppUpdateCheckResult.h"
#include "session/firmware/VirelFirmwareCheckResult.h"
#include "session/preferences/VirelPreferenceEnums.h"

namespace Kyt {
// This and the classes declared below appear in this header only as pointers, references, member
// pointers or template arguments, so a declaration is enough; code that calls into them includes
// their headers.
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

// The component base supplies the engine callbacks and the kit base supplies the shared builders.
// The page cannot be copied, as the Connectivity section forbids it: a copied section would still
// refer to the old page.
class DesktopPreferencesController final : public engine::Component, public DesktopPreferencesKit {
    VIREL_COMPONENT("DesktopPreferencesController")
public:
    using PreferencesTab = DesktopPreferencesTab;
    using AppFeedbackType = services::VirelFeedbackKind;
    using AppFeedbackSeverity = services::VirelFeedbackSeverity;
    using SwitchBinding = DesktopPreferencesBindings::Switch;
    using ChoiceBinding = DesktopPreferencesBindings::Choice;
    using FirmwareBulletBinding = DesktopPreferencesFirmwareSection::BulletBinding;

    // One switch shared by all pages and read while App Preferences is being built. Changing it
    // shows only after the next build, since it is not one of the shape inputs Refresh compares.
    static inline bool AppUpdatesUiEnabled = true;
    static constexpr std::string_view TitleText = "Preferences";
    static constexpr std::string_view SubtitleText = "Manage your app preferences and device configuration";

    // --- The frame: tabs, views, bindings and where the sections start ---
    DesktopPreferencesTabShell& tabShell() { return tabShell_; }
    // Emptied at the start of each build. A binding therefore lasts as long as the widgets of the
    // build that registered it, and builders must register theirs again each time.
    DesktopPreferencesBindings& bindings() { return bindings_; }
    // The Device Information card has a model row when the page was built with one.
    bool renderedShowDeviceModel() const { return renderedShowDeviceModel_; }
    // An offset inside the Device Settings content, 0 until the first build. Each build writes it
    // anew, so read it after a rebuild rather than keeping a copy.
    float calibrationSectionY() const { return calibrationSectionY_; }
    // The matching offset in the App Preferences content; the two tabs count y separately, each
    // from 0.
    float appFeedbackSectionY() const { return appFeedbackSectionY_; }
    // How many times the page was built (read by tests and the benchmark).
    int BuildCount() const { return buildCount_; }
    // Can be null, so check it before use, as Update and HookEvents do.
    session::VirelPreferencesService* preferencesService() const { return preferencesService_.Get(); }

    // --- The sections, each a unit owning its widgets and state (DesktopPreferences<Section>.h) ---
    DesktopPreferencesFirmwareSection& firmwareSection() { return firmware_; }
    DesktopPreferencesDeviceInformationSection& deviceInformationSection() { return deviceInformation_; }
    // Changing state through a section accessor does not paint by itself. SetStatusOverride, for
    // instance, only stores the text, which appears at the next Refresh.
    DesktopPreferencesConnectivitySection& connectivitySection() { return connectivity_; }
    DesktopPreferencesLedSleepSection& ledSleepSection() { return ledSleep_; }
    DesktopPreferencesCalibrationSection& calibrationSection() { return calibration_; }
    DesktopPreferencesAppUpdatesSection& appUpdatesSection() { return appUpdates_; }
    DesktopPreferencesSupportSection& supportSection() { return support_; }
    DesktopPreferencesFeedbackSection& feedbackSection() { return feedback_; }
    DesktopPreferencesColorSchemeSection& colorSchemeSection() { return colorScheme_; }

    // --- Entry points (the main-menu tabs call them after showing the root) ---
    void ShowDeviceSettingsTop();
    // The offset it scrolls to comes from the last build, so the page must already be built for
    // the scroll to land on the section.
    void ShowConnectivitySection();
    void ShowCalibrationSection(const std::string& statusMessage, bool isWarning);
    // Refreshes at the end, after the outcome has been handed to the firmware section, so banner
    // and version are painted from the new state.
    void ShowFirmwareSectionAfterUpdate(const std::string& statusMessage, bool isWarning,
                                        const std::string& verifiedFirmwareVersion);
    void ShowAppPreferencesTop();
    // Also picks up a device error waiting in the notification feedback context and fills the form
    // with its code and prompt. With none waiting, the draft stays as it was.
    void ShowFeedbackSection();
    // Updates the tab visuals but repaints no values and does not scroll.
    void SetSelectedTab(PreferencesTab tab);

    // --- Frame operations ---
    void BuildIfNeeded();
    // Repaints everything and may replace every widget on the way, when a shape input changed. It
    // has no effect before the first build.
    void Refresh();
    // Replaces the whole widget tree, so raw widget pointers taken earlier must not be used
    // afterwards. It does not refresh the page's values; the toggles below follow it with Refresh.
    void RebuildLayoutPreservingScroll();
    void RebuildDynamicLayoutIfNeeded();
    // For a shape change the user asked for: flips the section's flag, rebuilds and repaints in
    // one call, with no further Refresh needed.
    void ToggleFirmwareHistoryExpanded();
    void ToggleAppUpdateDetailsExpanded();
    void SetFirmwareBannerOverride(const std::string& title, const std::string& details,
                                   NoticeTone tone = NoticeTone::Neutral);
    void SetCalibrationWarning(const std::string& details, bool warning);
    void ApplySelectedTabVisuals();
    // Runs over the switches of all sections at once through the shared bindings, as
    // RefreshChoices does for the choices.
    void RefreshSwitches();
    void RefreshChoices();
    void ScrollDeviceSettingsTo(float sectionY);
    void ScrollAppPreferencesTo(float sectionY);
    void ScrollAppPreferencesToTop();
    void ApplyPendingNotificationFeedbackPrefill();
    // This and the next two are the link's event handlers. Calling one directly has the same
    // effect as the event, including its changes to the firmware check, the status line and the
    // pending reconnect.
    void HandleBleConnected();
    void HandleBleDisconnected();
    // Receives BLE and serial failures. The reason may be blank, and while a pairing is in
    // progress the message is shown by Calibration as well.
    void HandleConnectionAttemptFailed(const std::string& reason);
    // Evaluated at each build and each Refresh; a changed answer rebuilds the page, because the
    // model row takes room in its card.
    bool ShouldShowReportedDeviceModel() const;

    // --- Firmware Updates (DesktopPreferencesFirmware.cpp) ---
    using FirmwareRelease = session::VirelFirmwareReleaseMetadata;
    static constexpr float FirmwareVersionReadTimeoutSeconds = 3;
    // The two heights differ by 126.21875, so opening the history changes the layout. That is why
    // its flag is a shape input and a plain repaint is not enough.
    static constexpr float FirmwareHistoryCollapsedHeight = 62.78125f, FirmwareHistoryExpandedHeight = 189;

    float AddFirmwareSection(engine::Transform* parent, float y);
    void AddFirmwareHistoryCard(engine::Transform* parent, std::string name, float y, bool expanded);
    FirmwareBulletBinding AddFirmwareHistoryBullet(engine::Transform* parent, float y, const std::string& text);
    // Static like the two banner builders below: the text follows from the arguments, with no page
    // needed.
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
    // Runs across frames, so the link can change while it waits. The connection handlers reset the
    // check, and OnDisable resets an active one.
    engine::Routine FirmwareCheckRoutine();
    void HandleFirmwareActionClicked();
    void ClearFirmwareBannerOverride();
    void StopFirmwareCheckRoutine();
    // Called first in the connect and disconnect handlers, before their repaint, so that the
    // repaint shows no result from the previous connection.
    void ResetFirmwareCheckStateForConnectionChange();

    // --- Device Information (DesktopPreferencesDeviceInformation.cpp) ---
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
    // Tells a native BLE link from the other transports; the page also follows a companion bridge
    // and serial connections.
    static bool IsConnectedNativeBle(const Kyt::ConnectionManager* link);
    // Blank or "ERROR" gives the fallback, anything else is trimmed.
    static std::string Clean(std::string_view value, std::string_view fallback);
    static void SetActionRowDetails(ui::Label* text, const std::string& details, engine::Color color);
    static void SetActionRowStatus(ui::Label* text, const std::string& details);
    // Called by Refresh right after the rebuild check and the tab visuals, so the widgets it
    // paints are those of the current build.
    void RefreshDeviceValues();
    void RefreshRenameControls();
    void HandleRenameEditClicked();
    void HandleRenameSaveClicked();
    void HandleRegulatoryCertificationsClicked();

    // --- Connectivity and the Game Link card (DesktopPreferencesConnectivity.cpp) ---
    float AddConnectivitySection(engine::Transform* parent, float y);
    // Connection Defaults: built on request only, the tab does not place it.
    float AddPreferredConnectionSection(engine::Transform* parent, float y);
    void HandleForgetSavedDeviceClicked();
    // Takes the state as a getter instead of a value, so that a repaint can ask for it again. The
    // functions must stay callable until the next build clears the bindings.
    void AddToggleRow(engine::Transform* parent, float y, const std::string& title, const std::string& details,
                      std::function<bool()> getter, std::function<void(bool)> setter, ToggleRowIconKind iconKind);
    static void SetConnectivityTogglesSurface(ui::RectTransform* card);
    void HandleConnectionActionClicked();
    // Only starts the attempt. The outcome arrives later as an event: HandleBleConnected clears
    // the status line and may start the metadata reads, HandleConnectionAttemptFailed writes the
    // reason there.
    void HandleReconnectClicked();
    static std::string BuildConnectedTransportLabel(const Kyt::ConnectionManager* link);
    static std::string BuildConnectedDeviceDetails(const Kyt::ConnectionManager* link);
    // Not static like the connected variant, because the status override it reports on is held by
    // the section.
    std::string BuildDisconnectedDeviceDetails(const std::string& preferredUnavailableReason) const;
    static std::string BuildGameLinkStatusText(const triggers::VirelWebSocketBridge* bridge, bool bridgeConnected,
                                               bool bridgeReady);
    // Besides its place in a full repaint, Update calls it alone when the link facts change, so it
    // must not count on the rest of the page having just been refreshed.
    void RefreshConnectivityValues();
    void RefreshGameLinkValues();

    // --- Calibration and Device Management (DesktopPreferencesCalibration.cpp) ---
    float AddCalibrationSection(engine::Transform* parent, float y);
    ui::RectTransform* CreateRoundedCard(engine::Transform* parent, std::string name, float y, float height,
                                         float radius, engine::Color fill, engine::Color border);
    ui::Button* CreateCalibrationButton(engine::Transform* parent);
    // The tile asks isSelected for its state rather than storing it, so the tiles of one group
    // follow the same underlying value.
    ui::Button* AddCalibrationLevelTile(engine::Transform* parent, int level, float x, float y, float w, float h,
                                        std::function<bool()> isSelected, std::function<void()> select);
    float AddDeviceManagementSection(engine::Transform* parent, float y);
    ui::Label* AddActionRow(engine::Transform* parent, float y, const std::string& label, const std::string& details,
                            std::function<void()> handler, ActionRowIconKind iconKind, bool danger);
    std::string BuildDesktopLastCalibrationSummary() const;
    void HandleCalibrationClicked();
    // The result comes back through the link's events: a connection clears the pairing notice, and
    // a failure is worded "Pairing failed" and shown in Calibration.
    void HandlePairNewDeviceClicked();
    void RefreshPairNewDeviceDetails();

    // --- LED and Sleep Timer (DesktopPreferencesLedSleep.cpp) ---
    float AddLedSection(engine::Transform* parent, float y);
    // Its height depends on whether the timer section is expanded, so that flag is a shape input
    // and the sections below move with it.
    float AddSleepTimerSection(engine::Transform* parent, float y);
    // The predicate is asked again when the choices are repainted, and select runs on a click.
    // Choosing one option thus needs no code to unselect its neighbours.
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

    float AddAppUpdatesSection(engine::Transform* parent, float y);
    // The expanded flag decides the card's size, so a change goes through
    // ToggleAppUpdateDetailsExpanded, which rebuilds the page.
    void AddAppUpdateInfoCard(engine::Transform* parent, float y, const AppRelease* release, bool expanded);
    void AddAppUpdateBullet(engine::Transform* parent, float y, const std::string& line);
    // Refresh calls this whether or not the section was built, since AppUpdatesUiEnabled gates
    // only the build.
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
    // A section's rows stand in a stack under its header, this far below the header's bottom.
    static constexpr float SectionRowsGap = 15.59375f;
    // A full-width stack at y that stacks its rows top to bottom and is as tall as they are.
    static ui::RectTransform* CreateRowStack(std::string name, engine::Transform* parent, float y);
    // A full-width row at the bottom of the stack, holding its height there.
    static ui::RectTransform* CreateStackedRow(std::string name, engine::Transform* stack, float height);
    // Places the stack's rows now (while the page is shown) and returns the y of its bottom edge.
    static float PlaceRows(ui::RectTransform& stack);
    // The caller gives the height, and the stack decides y, so rows can be added or removed
    // without computing offsets for the others.
    ui::RectTransform* AddAppToggleRow(engine::Transform* parent, float height, const std::string& title,
                                       const std::string& details, AppPreferenceIconKind iconKind,
                                       std::function<bool()> getter, std::function<void(bool)> setter,
                                       bool cardBackground);
    // One switch row of App Preferences: a new preference is one line of its section's table plus
    // its service accessor. A row with a divider name gets a divider under it.
    struct AppSwitchRow {
        // Views do not own their text, so it must outlive the table; string literals do. The
        // struct is an aggregate, so a table fills the fields by position and their order matters.
        std::string_view title, details;
        AppPreferenceIconKind icon;
        float height;
        bool cardBackground;
        // Pointers to members name the accessor without binding it to an object, so a table can be
        // constant and the service is supplied when a row is used. The signatures must match
        // exactly: a const getter returning bool and a setter taking one bool.
        bool (session::VirelPreferencesService::*get)() const;
        void (session::VirelPreferencesService::*set)(bool);
        // Left out of a table row, it is an empty view and the row gets no divider.
        std::string_view dividerBelow;
    };
    // Adds the rows to the bottom of the stack.
    void AddAppSwitchRows(engine::Transform* stack, std::span<const AppSwitchRow> rows);

    // --- Support & Community, Privacy & Data, the status notice (DesktopPreferencesSupport.cpp) ---
    float AddGeneralSettingsSection(engine::Transform* parent, float y);
    // BuildAppPreferences does not call it itself; that method stacks App Updates, Notification
    // Settings, General Settings and Send Feedback.
    float AddPrivacyAndDataSection(engine::Transform* parent, float y);
    ui::RectTransform* AddAppActionRow(engine::Transform* parent, const std::string& title, const std::string& details,
                                       const std::string& actionLabel, AppPreferenceIconKind iconKind,
                                       std::function<void()> action);
    void AddRowTitleAndDetails(engine::Transform* row, const std::string& title, const std::string& details);
    ui::RectTransform* AddSocialRow(engine::Transform* parent);
    ui::Button* CreateSocialButton(engine::Transform* parent, std::string name, float x, float y);
    ui::RectTransform* AddAppVersionRow(engine::Transform* parent);
    ui::RectTransform* AddSupportIdRow(engine::Transform* parent);
    void OpenExternalUrl(const std::string& label, const std::string& url);
    void OpenKnownLegalUrl(const std::string& label, const std::string& url);
    void HandleLegalLinkClicked(const std::string& label);
    void HandleLeaveFeedbackClicked();
    void HandleOpenSourceLicensesClicked();
    void ShowDeferredAppRoute(const std::string& title, const std::string& details);
    void EnsureSupportIdLoaded();
    void RefreshSupportIdRow();
    void HandleCopySupportIdClicked();
    // Waits across frames, and a rebuild in that time replaces the label it is to restore.
    engine::Routine RestoreSupportIdCopyLabelAfterDelay();
    void AddAppPreferencesStatusNotice(engine::Transform* parent, float y);
    void ShowAppPreferencesStatus(const std::string& title, const std::string& details);
    // OnDisable calls it too, so a notice does not reappear when the page is next enabled.
    void ClearAppPreferencesStatus();
    void RefreshAppPreferencesStatus();
    // Goes before clearing the notice in OnDisable, so no dismissal remains scheduled for a notice
    // that is gone.
    void CancelFeedbackStatusDismissal();

    // --- Colour-scheme drop-down, placed by no section yet (DesktopPreferencesColorScheme.cpp) ---
    ui::Dropdown* CreateAppColorSchemeDropdown(engine::Transform* parent, float x, float y, float width, float height);
    ui::Label* CreateDropdownText(std::string name, engine::Transform* parent, const std::string& value, float width,
                                  float height, float x, float y);
    // Makes two things for the caller: the template is returned, and the label for its items comes
    // back through itemLabel.
    ui::RectTransform* CreateDropdownTemplate(engine::Transform* dropdown, float width, float height,
                                              engine::Ref<ui::Label>& itemLabel);
    // This and the next function have to stay inverses of each other. If an index mapped back to a
    // different scheme, picking an entry would store one scheme and the repaint would select
    // another.
    static int AppColorSchemeToDropdownIndex(session::VirelAppColorScheme scheme);
    static session::VirelAppColorScheme DropdownIndexToAppColorScheme(int index);
    // Part of each Refresh even though the tabs do not place the drop-down, so having no drop-down
    // is the usual case here.
    void RefreshAppColorSchemeDropdown();

    // --- Send Feedback (DesktopPreferencesFeedback.cpp) ---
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
    // The type is not among the shape inputs, so Refresh alone does not rebuild for it; a change
    // of layout has to ask for the rebuild itself, as the notification prefill does.
    void SelectFeedbackType(AppFeedbackType type);
    void ToggleFeedbackTopic(const std::string& label);
    bool CanSubmitFeedback() const;
    void RefreshFeedbackControls();
    services::VirelFeedbackSubmission BuildFeedbackSubmission() const;
    void HandleSendFeedbackClicked();
    // Spans frames while the form stays on screen. Disabling the page abandons the submission in
    // progress.
    engine::Routine SubmitFeedbackRoutine();
    // The result is optional, so an attempt that ends without one is reported through the same
    // call as a completed one.
    void CompleteFeedbackSubmission(std::optional<services::VirelFeedbackSubmitResult> result);
    // Takes the revision by value, so the routine keeps the number it was started with while it
    // waits.
    engine::Routine DismissFeedbackSuccessStatusAfterDelay(int statusRevision);

    // --- Kit (DesktopPreferencesKit.cpp) ---
    ui::Button* CreateLinkButton(engine::Transform* parent, std::string name, const std::string& label, float x,
                                 float y, float width, float height, std::function<void()> handler,
                                 ui::TextAlignment alignment);

protected:
    // Builds the page, which the first OnEnable relies on: its Refresh would do nothing if the
    // page were not built yet.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // Ends subscriptions and pending work but keeps the widgets and built_, so enabling the page
    // again hooks and repaints without a new build.
    void OnDisable() override;

private:
    // This and the next three run only from BuildIfNeeded, after the old children are cleared. A
    // call outside it would add a second copy of the widgets.
    void BuildHeader();
    void BuildTabs();
    void BuildDeviceSettings();
    void BuildAppPreferences();
    // The pair may be called in any state: hooking unhooks first, and unhooking with nothing
    // hooked changes nothing.
    void HookEvents();
    void UnhookEvents();
    // Follows the live link: called on enable and whenever the live instance changes.
    void HookConnectionManager(Kyt::ConnectionManager* link);
    void HandlePreferencesChanged();

    // Fetched on wake and on each enable, and read through Get(), whose result is checked for null
    // before use.
    engine::Ref<session::VirelPreferencesService> preferencesService_;
    // Guards against building twice and gates Refresh; RebuildLayoutPreservingScroll resets it to
    // force a build.
    bool built_ = false;
    // The shape inputs as they were at the last build; a change rebuilds the page.
    bool renderedSleepTimerExpanded_ = false, renderedShowDeviceModel_ = false,
         renderedFirmwareHistoryExpanded_ = false, renderedAppUpdateDetailsExpanded_ = false;
    // Section tops recorded while the tabs are built, used as scroll targets. They are measured
    // from the top of their own tab's content.
    float connectivitySectionY_ = 0, calibrationSectionY_ = 0, appFeedbackSectionY_ = 0;
    // Held while enabled: the service, the device status, the Game Link bridge and the link's arrivals.
    engine::SubscriptionGroup eventSubscriptions_;
    // The live link's events, replaced when the live instance changes.
    engine::SubscriptionGroup linkSubscriptions_;
    // The link facts the Reconnect button follows; a change repaints it (no event tells of all).
    int reconnectButtonFacts_ = -1;
    // It is 1 after Awake. Opening the firmware history once makes it 2 and not 3, because the
    // Refresh after the rebuild finds the snapshot already up to date.
    int buildCount_ = 0;
    // From here on each unit receives *this while the page is still being constructed. A unit's
    // constructor may keep the reference but must not use members declared after it, which do not
    // exist yet.
    DesktopPreferencesTabShell tabShell_{*this};
    DesktopPreferencesBindings bindings_{*this};
    DesktopPreferencesAppUpdatesSection appUpdates_{*this};
    DesktopPreferencesColorSchemeSection colorScheme_{*this};
    DesktopPreferencesLedSleepSection ledSleep_{*this};
    DesktopPreferencesCalibrationSection calibration_{*this};
    DesktopPreferencesDeviceInformationSection deviceInformation_{*this};
    // Keeps the status line and the pending reconnect flag between a click and the link event that
    // answers it, across any rebuild in between.
    DesktopPreferencesConnectivitySection connectivity_{*this};
    DesktopPreferencesFirmwareSection firmware_{*this};
    DesktopPreferencesNotificationsSection notifications_{*this};
    DesktopPreferencesSupportSection support_{*this};
    // Holds the form's draft outside the input widgets, so a notification prefill can be applied
    // before the page is rebuilt.
    DesktopPreferencesFeedbackSection feedback_{*this};
};

}  // namespace virel::desktop
