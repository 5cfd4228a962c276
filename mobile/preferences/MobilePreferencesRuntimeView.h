/*
 * Builds, refreshes and tears down the preferences pages, and holds the state that has to outlive
 * rebuilt page content: firmware results, update results, the support id and the feedback form.
 * The controller fills the action fields, picks a page through SetVisible and pushes firmware
 * state in; taps go back out through those fields. Builders size their objects from contentWidth_
 * and keep Ref handles to them, and the refresh methods write current values through those
 * handles. A new width or a different set of rows therefore needs a rebuild, while a changed value
 * needs a refresh. The static text and layout functions work from their arguments, without a view
 * instance.
 */
#pragma once
// The phone's three preferences pages, built in code under the Home root: the main page with the
// device card and the app rows, Device Settings and App Preferences with the feedback form. The view
// is a plain object owned by the flow controller; it never navigates by itself but calls back
// through its action fields, and its timed work runs as routines of the controller.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/preferences/MobilePreferencesFlowHooks.h"
#include "platform/engine/Routine.h"
#include "platform/ui/style/Palette.h"
#include "services/build/VirelAppReleaseInfo.h"
#include "services/feedback/VirelFeedbackForm.h"
#include "services/feedback/VirelFeedbackSubmission.h"
#include "services/update/VirelAppUpdateCheckResult.h"
#include "session/firmware/VirelFirmwareCheckResult.h"
#include "session/preferences/led/VirelLedPreset.h"

namespace virel::ui {
// Declarations are enough here because these types appear as pointers, shared_ptr or Ref targets.
// Code that creates them or calls their members needs their full headers, whereas
// VirelFeedbackForm is held by value and so must be included.
class Graphic;
class Image;
class InputField;
class RoundedImage;
class Sprite;
}  // namespace virel::ui

namespace virel::session {
// A pointer to a member of an incomplete class may be declared, as AppSwitchRow does with
// VirelPreferencesService, but forming it from a real accessor or calling through it needs the
// full class definition.
class DeviceStatus;
class VirelPreferencesService;
}  // namespace virel::session

namespace virel::mobile {

// Being nested, the view can reach the controller's private members. The form host base is
// private, so outside code cannot treat the view as a host, yet the class itself can still pass
// *this to feedbackForm_.
class MainMobileFlowController::MobilePreferencesRuntimeView : private services::VirelFeedbackFormHost {
public:
    using MobileFeedbackType = services::VirelFeedbackKind;
    using MobileFeedbackSeverity = services::VirelFeedbackSeverity;

    // ---- measures ----
    static constexpr float PageWidth = 375;
    static constexpr float FigmaPreferencesFrameHeight = 778;
    static constexpr float SceneTopNavigationDesignHeight = 72;
    static constexpr float SceneBottomNavigationDesignHeight = 98;
    static constexpr float MainPreferencesContentHeight = 586;
    // The page width less an inset on each side: 375 - 2 * 16 = 343. Change the three together, or
    // the defaults of the layout fields stop agreeing with each other.
    static constexpr float DesignContentWidth = 343;
    static constexpr float ContentSideInset = 16;
    static constexpr float MinimumContentWidth = 300;
    // SwitchX subtracts this width to right-align a switch, so changing the track also moves it.
    static constexpr float SwitchTrackWidth = 53, SwitchTrackHeight = 33;
    // With the inset kept free at both ends of the track, the knob's left edge lies at 4 when off
    // and at 53 - 4 - 27 = 22 when on, a travel of 18.
    static constexpr float SwitchKnobSize = 27, SwitchKnobInset = 4;
    static constexpr int FeedbackCharacterLimit = 1000;
    // How long the copied label stays before RestoreSupportIdCopyLabelAfterDelay puts the usual
    // one back.
    static constexpr double SupportIdCopiedSeconds = 2;
    static constexpr double FeedbackSuccessVisibleSeconds = 5;
    // The trailing slash is part of the prefix, so an icon name can be appended directly.
    static constexpr std::string_view PreferencesIconResourcePrefix = "DesktopPreferencesIcons/";
    static constexpr std::string_view RootName = "Mobile Preferences Runtime";
    static constexpr std::string_view ProductName = "Virel";
    // Unlike the measures around it this is a variable, shared by every instance. Content that is
    // already built does not follow a change by itself.
    static inline bool AppUpdatesUiEnabled = true;

    // One switch row of App Preferences: a new preference is one line of its section's table plus
    // its service accessor.
    struct AppSwitchRow {
        // These views do not own their text. Rows should come from tables of literals or other
        // storage that outlives whatever uses the row.
        std::string_view iconName, fallback, title, detail;
        Color iconFill, iconColour;
        // Reading and writing go through these two member pointers, called as
        // (preferences->*row.get)(). Both must belong to the same preference, or a tap would
        // change one setting while the switch shows another.
        bool (session::VirelPreferencesService::*get)() const;
        void (session::VirelPreferencesService::*set)(bool);
    };

    // ---- palette ----
    static constexpr Color SurfaceColor = Hex(ui::palette::Surface);
    static constexpr Color TextPrimaryColor = Hex(ui::palette::Ink);
    // Colours given as literals stay put when the shared palette changes; those taken from
    // ui::palette follow it. Check which kind a role uses before restyling.
    static constexpr Color TextSecondaryColor = Hex(0x6F768C);
    static constexpr Color TextTertiaryColor = Hex(0x989FB6);
    static constexpr Color SocialIconColor = Hex(ui::palette::InkMuted);
    static constexpr Color BorderColor = Hex(ui::palette::BorderSoft);
    static constexpr Color ControlBorderColor = Hex(ui::palette::Border);
    static constexpr Color AccentColor = Hex(ui::palette::Accent);
    static constexpr Color AccentSoftColor = Hex(ui::palette::AccentTint);
    static constexpr Color SeveritySelectedColor = Hex(0xB69CFF);
    static constexpr Color SystemInfoBorderColor = Hex(0xE0D6FF);
    static constexpr Color SuccessFillColor = Hex(0xE8F6EF);
    static constexpr Color SuccessBorderColor = Hex(0xCFEBDD);
    static constexpr Color SuccessTextColor = Hex(0x319767);
    static constexpr Color FirmwareUpdateBadgeFillColor = Hex(ui::palette::WarningSoft);
    static constexpr Color FirmwareUpdateBadgeTextColor = Hex(ui::palette::Warning);
    // This role, DangerSoftColor and NotificationSoftColor all read palette::DangerSoft. Separate
    // names let one use be recoloured without touching the others.
    static constexpr Color FirmwareErrorBadgeFillColor = Hex(ui::palette::DangerSoft);
    static constexpr Color FirmwareErrorBadgeTextColor = Hex(ui::palette::Danger);
    static constexpr Color FirmwareUpdateBorderColor = Hex(0xFFE3BF);
    static constexpr Color FirmwareUpdateButtonColor = Hex(ui::palette::Accent);
    static constexpr Color InfoSoftColor = Hex(0xEEF3FF);
    static constexpr Color WarningSoftColor = Hex(0xFFF7E5);
    static constexpr Color DangerSoftColor = Hex(ui::palette::DangerSoft);
    static constexpr Color DangerTextColor = Hex(0xCB3636);
    static constexpr Color NotificationSoftColor = Hex(ui::palette::DangerSoft);
    static constexpr Color NotificationIconColor = Hex(ui::palette::Alert);
    // Holds the same value as SuccessFillColor but is set independently, so altering one leaves
    // the other as it is.
    static constexpr Color PrivacySoftColor = Hex(0xE8F6EF);
    static constexpr Color PrivacyIconColor = Hex(ui::palette::Success);
    static constexpr Color NeutralSoftColor = Hex(ui::palette::SurfaceNeutral);

    // ---- life cycle ----
    MobilePreferencesRuntimeView(MainMobileFlowController& owner, Transform* parent);
    // One view stands for one built object tree. A copy would hold handles to the same objects and
    // the same coroutine slots, and its form would have been set up with the other view as host.
    MobilePreferencesRuntimeView(const MobilePreferencesRuntimeView&) = delete;
    MobilePreferencesRuntimeView& operator=(const MobilePreferencesRuntimeView&) = delete;

    // There is no flag for the main page: it is the case where both page flags are false.
    // resetScroll separates a fresh entry to a page from showing it again where the user left it.
    void SetVisible(bool visible, bool deviceSettings, bool appPreferences, bool resetScroll);
    void Refresh();
    // For changes that alter which rows exist or how tall they are, such as unfolding the firmware
    // details; Refresh suits changes that merely alter text or state. Keeping the scroll position
    // stops the page from jumping under the user.
    void RebuildDeviceSettingsContentPreservingScroll();
    void RefreshRuntimeRootLayout();
    void PlaceBefore(Transform* sibling);
    // Widths and x positions are worked out from the lane width when objects are built, so a
    // rotated or resized screen leaves them stale until the pages are built again.
    bool NeedsRebuildForCurrentWidth() const;
    // The class declares no destructor of its own, so taking down the built objects and stopping
    // running routines rests on an explicit call, not on the view going out of scope.
    void Dispose();
    // The submission runs as a routine of the owner, so a disabled owner can cut it off midway.
    // Without a reset the form could stay marked as submitting and block the next attempt.
    void ResetActiveFeedbackSubmitForDisable();
    // Main, device and app pages have separate status labels, so a message must be sent to the
    // page on which the user should read it.
    void ShowMainStatus(std::string_view message);
    void ShowDeviceStatus(std::string_view message);
    void ShowAppStatus(std::string_view message);

    // ---- actions (filled by the controller; an empty one does nothing) ----
    std::function<void()> DeviceCardPressed, BackPressed, FirmwareCheckPressed, FirmwareInstallPressed,
        PairNewDevicePressed, CalibrationPressed;
    // Takes the anchor as an argument, so it cannot pass through Invoke, which accepts actions
    // without parameters; InvokeAnchor serves it instead.
    std::function<void(MobileAppPreferencesAnchor)> AppPreferencesAnchorPressed;

    // ---- firmware state ----
    void SetFirmwareCheckInProgress(bool inProgress);
    // An empty optional stands for having no result, which is a different state from a result that
    // reports no update. HasFirmwareCheckResult tells the two apart.
    void ApplyFirmwareCheckResult(const std::optional<session::VirelFirmwareCheckResult>& result);
    bool HasFirmwareCheckResult() const { return lastFirmwareCheckResult_.has_value(); }
    void SetFirmwareInstallInProgress(bool inProgress);
    void ToggleFirmwareDetailsExpanded();
    bool firmwareDetailsExpanded() const { return firmwareDetailsExpanded_; }
    bool ShouldShowFirmwareUpdateNotice() const;
    bool firmwareCheckInProgress() const { return firmwareCheckInProgress_; }
    bool firmwareInstallInProgress() const { return firmwareInstallInProgress_; }
    // Returns a reference to the view's own field, so what it shows changes when a new result is
    // applied and it is gone with the view. Copy the value to keep it longer.
    const std::optional<session::VirelFirmwareCheckResult>& lastFirmwareCheckResult() const {
        return lastFirmwareCheckResult_;
    }
    const std::optional<session::VirelFirmwareReleaseMetadata>& latestFirmwareRelease() const {
        return latestFirmwareRelease_;
    }
    static std::string ResolveFirmwareText(const session::DeviceStatus* status);
    // Takes the connection state apart from the status, because a status object may still be at
    // hand when the device is not connected.
    static std::string ResolveDeviceVersionText(const session::DeviceStatus* status, bool connected);

    // ---- layout functions ----
    static float ResolveContentLaneWidth(float width);
    static float ResolveFullScreenLocalWidth(const ui::RectTransform* rect);
    static float ResolveFullScreenLocalHeight(const ui::RectTransform* rect);
    // Leaves 16 free on each side of a card: 343 - 32 = 311 at the design width. The lower bound
    // of 1 keeps a very narrow lane from giving a zero or negative width.
    float InnerContentWidth() const { return std::max(1.0f, contentWidth_ - 32); }
    // Right-aligns a 32-wide chevron box 16 from the lane's edge: 343 - 16 - 32 = 295. The bound
    // at 0 keeps it from moving off the left side.
    float ChevronX() const { return std::max(0.0f, contentWidth_ - 16 - 32); }
    // Same 16 margin as the chevron but with the track's width: 343 - 16 - 53 = 274, so the right
    // edges of switches and chevrons line up.
    float SwitchX() const { return std::max(0.0f, contentWidth_ - 16 - SwitchTrackWidth); }
    float pageWidth() const { return pageWidth_; }
    float contentWidth() const { return contentWidth_; }
    float contentLeft() const { return contentLeft_; }

    // ---- text rules ----
    static bool IsMeaningful(std::string_view value);
    // Needs all three sources because the name may be known from the saved preferences, the link
    // or the reported status. Callers have to allow for any of them being unavailable.
    static std::string ResolveDeviceName(const session::VirelPreferencesService* preferences,
                                         const Kyt::ConnectionManager* link, const session::DeviceStatus* status);
    static std::string ResolveTransportText(const Kyt::ConnectionManager* link);
    static std::string BuildDisconnectedDetail(const session::VirelPreferencesService* preferences);
    static std::string ResolveSerialText(const session::DeviceStatus* status, bool connected);
    static bool IsReportedDeviceInfo(std::string_view value);
    // Gives the number of optional rows the current status calls for. Comparing it with
    // deviceInfoRowsShown_ shows whether the Device Info card still has the right rows or must be
    // rebuilt.
    static int ReportedDeviceInfoRows(const session::VirelPreferencesService* preferences,
                                      const session::DeviceStatus* status, bool connected);
    static std::string BuildAutoReconnectDetail(const session::VirelPreferencesService* preferences);
    static std::string BuildSleepHelperText(const session::VirelPreferencesService* preferences);
    static std::string BuildMobileLastCalibrationSummary(const session::VirelPreferencesService* preferences);
    static std::string CleanReleaseDisplayText(std::string_view raw);
    static std::string BuildAppReleaseVersionText(const services::VirelAppReleaseInfo::AppReleaseEntry* entry);
    static std::string BuildAppReleaseTitleText(const services::VirelAppReleaseInfo::AppReleaseEntry* entry);
    static std::string BuildAppReleaseDateText(const services::VirelAppReleaseInfo::AppReleaseEntry* entry);

    // ---- App Preferences ----
    std::vector<services::VirelAppReleaseInfo::AppReleaseEntry> BuildAppReleaseRows() const;
    void RebuildAppPreferencesContentPreservingScroll();
    // Scroll targets come from the sections' laid-out tops, so the content must be built and laid
    // out before this can find the right place.
    void ScrollAppPreferencesToAnchor(MobileAppPreferencesAnchor anchor);
    void ScrollAppPreferencesToEnd();
    void HandleAppUpdateBannerPressed();
    void ToggleAppVersionHistoryExpanded();
    // The id may not have been loaded when the user taps, which is why a copy can end up waiting
    // in CopySupportIdWhenLoaded instead of finishing at once.
    void HandleCopySupportIdClicked();
    // May be asked for repeatedly; supportId_ and supportIdLoadInProgress_ record whether a load
    // has finished or is still under way, so a second one need not start.
    void EnsureSupportIdLoaded();
    void OpenExternalUrl(const std::string& url, std::string_view label);
    float AppPreferenceAnchor(MobileAppPreferencesAnchor anchor) const;
    bool appUpdateCheckInProgress() const { return appUpdateCheckInProgress_; }
    const std::string& supportId() const { return supportId_; }

    // ---- feedback form ----
    void SelectFeedbackType(MobileFeedbackType type);
    void SelectFeedbackSeverity(MobileFeedbackSeverity severity);
    void ToggleFeedbackSystemInfo();
    void ApplyPendingNotificationFeedbackPrefill();
    // The length of a std::string counts bytes, so text with accents or emoji can measure longer
    // than what the user sees. Use this one count for both the counter label and the limit, so
    // that they agree.
    static int CountInputCharacters(const ui::InputField* field);
    // The send button's look and the click handler should rest on this same rule, so that a button
    // shown as enabled does not refuse a tap.
    bool CanSubmitFeedback() const;
    std::string BuildFeedbackSubmitLabel() const;
    std::string BuildFeedbackTypeLabel() const;
    std::string BuildFeedbackSeverityLabel() const;
    services::VirelFeedbackSubmission BuildFeedbackSubmission() const;
    void HandleSendFeedbackClicked();
    void RefreshFeedbackControls();
    MobileFeedbackType feedbackType() const { return feedbackForm_.Kind(); }
    MobileFeedbackSeverity feedbackSeverity() const { return feedbackForm_.Severity(); }
    bool feedbackSubmitInProgress() const { return feedbackForm_.SubmitInProgress(); }
    ui::InputField* feedbackWhatHappenedInput() const { return feedbackWhatHappenedInput_.Get(); }
    ui::InputField* feedbackStepsInput() const { return feedbackStepsInput_.Get(); }

    // ---- built objects (each may be absent) ----
    ui::RectTransform* root() const { return root_.Get(); }
    ui::RectTransform* mainPage() const { return mainPage_.Get(); }
    ui::RectTransform* devicePage() const { return devicePage_.Get(); }
    ui::RectTransform* appPage() const { return appPage_.Get(); }
    ui::ScrollRect* mainScrollRect() const { return mainScrollRect_.Get(); }
    ui::ScrollRect* deviceScrollRect() const { return deviceScrollRect_.Get(); }
    ui::ScrollRect* appScrollRect() const { return appScrollRect_.Get(); }
    ui::Label* mainDeviceNameText() const { return mainDeviceNameText_.Get(); }
    ui::Label* mainDeviceDetailText() const { return mainDeviceDetailText_.Get(); }
    ui::Label* deviceStatusText() const { return deviceStatusText_.Get(); }
    ui::Label* firmwareValueText() const { return firmwareValueText_.Get(); }
    ui::Label* firmwareDetailText() const { return firmwareDetailText_.Get(); }
    ui::Label* mainBadgeText() const { return mainBadgeText_.Get(); }
    ui::Label* appStatusText() const { return appStatusText_.Get(); }
    ui::Label* deviceNameValueText() const { return deviceNameValueText_.Get(); }
    ui::Label* autoReconnectDetailText() const { return autoReconnectDetailText_.Get(); }
    ui::Label* ledSummaryText() const { return ledSummaryText_.Get(); }
    ui::Label* appUpdateBannerTitleText() const { return appUpdateBannerTitleText_.Get(); }
    ui::Label* appUpdateBannerDetailText() const { return appUpdateBannerDetailText_.Get(); }
    ui::Label* supportIdValueText() const { return supportIdValueText_.Get(); }
    ui::Label* supportIdActionText() const { return supportIdActionText_.Get(); }
    ui::Label* feedbackWhatCounterText() const { return feedbackWhatCounterText_.Get(); }
    ui::Label* feedbackSubmitText() const { return feedbackSubmitText_.Get(); }
    ui::Button* feedbackSubmitButton() const { return feedbackSubmitButton_.Get(); }
    // Looks a choice up by its preset. It has something to return only while the Device Settings
    // content that created the choice exists.
    ui::RoundedImage* ledChoiceImage(session::VirelLedPreset preset) const;
    ui::RoundedImage* sleepChoiceImage(int minutes) const;

private:
    using Label = ui::RichTextLabel;

    // ---- primitives ----
    ui::RectTransform* NewRect(std::string name, ui::RectTransform* parent) const;
    // Coordinates run from the parent's top left corner with y growing downwards, which lets the
    // builders advance a running y from row to row.
    static void SetTopLeft(ui::RectTransform* rect, float x, float y, float width, float height);
    ui::RectTransform* AddRoundedRect(ui::RectTransform* parent, std::string name, bool raycastTarget, float x,
                                      float y, float width, float height, Color colour, float radius) const;
    ui::RectTransform* AddCard(ui::RectTransform* parent, std::string name, float x, float y, float width,
                               float height, float radius) const;
    static void SetOutline(ui::RectTransform* rect, Color colour, float width);
    static ui::Button* AddButton(ui::RectTransform* rect, std::function<void()> action);
    Label* AddText(ui::RectTransform* parent, std::string name, std::string_view text, MobileTypographyWeight weight,
                   float x, float y, float width, float height, float size, Color colour) const;
    // The fallback text stands in when there is no sprite, so a missing icon resource still leaves
    // a marked box in the row. An empty spriteSize means the caller asks for no particular size.
    ui::RectTransform* AddImageIcon(ui::RectTransform* parent, std::string name, std::shared_ptr<ui::Sprite> sprite,
                                    std::optional<Vector2> spriteSize, std::string_view fallbackText, float x, float y,
                                    float width, float height, Color fill, Color iconColour) const;
    // The angle lets one forward-pointing shape serve the other directions too, such as back and
    // the open or closed disclosure marks.
    ui::Graphic* AddChevronIcon(ui::RectTransform* rect, float degrees, Color colour) const;
    ui::Graphic* AddChevron(ui::RectTransform* parent, float x, float y, Color colour) const;
    void AddBackGlyph(ui::RectTransform* button) const;
    Label* AddSectionLabel(ui::RectTransform* parent, float x, float y, std::string_view text) const;
    void AddAppSectionLabel(ui::RectTransform* parent, float y, std::string_view text) const;
    void AddDisclosureChevron(ui::RectTransform* parent, float x, float y, Color colour, bool expanded) const;
    void AddFullWidthDivider(ui::RectTransform* parent, float y) const;
    // height is the visible window and contentHeight what moves inside it: 586 of content in a 500
    // window leaves 86 to scroll, and content no taller than the window leaves nothing.
    ui::ScrollRect* AddScrollView(ui::RectTransform* parent, std::string name, float x, float y, float width,
                                  float height, float contentHeight) const;
    // Handles to labels and images below the parent no longer lead to usable objects afterwards,
    // so each rebuild must bind its Ref fields again before the next refresh.
    static void ClearChildren(ui::RectTransform* parent);
    static std::shared_ptr<ui::Sprite> LoadPreferencesIconSprite(std::string_view name);
    std::shared_ptr<ui::Sprite> ResolveChevronForwardSprite() const;
    void ApplyTitleFont(ui::Label* label) const;
    static void SetText(ui::Label* label, std::string_view text);
    // Call it once the new content has its final height, because the same position means a
    // different place in content of another height.
    static void RestoreScroll(ui::ScrollRect* scroll, float position);

    // ---- frame and main page ----
    void ConfigureRuntimeRootLayout(ui::RectTransform* rect) const;
    // The height the Home column gives the view between the scene's bars.
    float LaidOutViewportHeight() const;
    ui::ScrollRect* BuildMainPage();
    ui::ScrollRect* BuildDeviceSettingsPage();
    ui::ScrollRect* BuildAppPreferencesPage();
    ui::RectTransform* AddPageBackground(ui::RectTransform* page, std::string name) const;
    void AddPageHeader(ui::RectTransform* page, std::string_view prefix, std::string_view title,
                       std::string_view subtitle);
    void AddMainAppRow(ui::RectTransform* card, std::string_view iconResourceName, std::string_view fallbackIcon,
                       std::string_view title, std::string_view detail, MobileAppPreferencesAnchor anchor, float y,
                       float height, Color iconFill, Color iconColour);
    void InvokeAnchor(MobileAppPreferencesAnchor anchor) const;
    // Calling an empty std::function throws std::bad_function_call, so the test is what makes an
    // unfilled action harmless.
    static void Invoke(const std::function<void()>& action) {
        if (action) action();
    }

    // ---- Device Settings ----
    void BuildDeviceSettingsContent(ui::RectTransform* content);
    // Takes the y at which the section starts; the returned float lets the caller place what
    // follows. The section's height varies with the update notice and the unfolded details, so
    // later sections cannot use fixed positions.
    float AddFirmwareSection(ui::RectTransform* parent, float y);
    void AddFirmwareStatusBanner(ui::RectTransform* parent, float y);
    float AddLatestFirmwareDetailsCard(ui::RectTransform* parent, float y);
    void AddFirmwareDetailsRow(ui::RectTransform* parent, float y, std::string_view title, std::string_view detail,
                               std::string_view date, float detailHeight, int detailLines);
    void AddFirmwareUpdateNotice(ui::RectTransform* parent, float y, float height);
    void AddFirmwareUpdateBullet(ui::RectTransform* parent, float y, std::string_view line);
    std::string ResolveInstalledFirmwareVersion() const;
    void RefreshMainFirmwareBadge(bool connected);
    void RefreshFirmwareSummary(bool connected, std::string_view firmwareText);
    void RefreshFirmwareHistoryRows();
    float AddDeviceInfoSection(ui::RectTransform* parent, float y);
    float AddConnectivitySection(ui::RectTransform* parent, float y);
    float AddLedSection(ui::RectTransform* parent, float y);
    float AddSleepSection(ui::RectTransform* parent, float y);
    float AddCalibrationSection(ui::RectTransform* parent, float y);
    float AddDeviceManagementSection(ui::RectTransform* parent, float y);
    void AddDeviceSectionLabel(ui::RectTransform* parent, float y, std::string_view text) const;
    Label* AddDeviceInfoRow(ui::RectTransform* card, float y, std::string_view label, std::string_view value) const;
    // track and knob are output parameters: the caller's fields receive the new objects so that
    // UpdateSwitch can move and colour them later. Passing the same pair for two switches would
    // lose the first.
    void CreateSwitch(ui::RectTransform* parent, float x, float y, Ref<ui::RoundedImage>& track,
                      Ref<ui::RectTransform>& knob, std::function<void()> action) const;
    static void UpdateSwitch(ui::RoundedImage* track, ui::RectTransform* knob, bool enabled);
    void AddLedChoice(ui::RectTransform* parent, session::VirelLedPreset preset, std::string_view label, float x,
                      float y, float width, float height);
    void AddSleepChoice(ui::RectTransform* parent, int minutes, std::string_view label, float x, float y, float width);
    void AddCalibrationLevel(ui::RectTransform* card, int level, float x, float y, float width);
    void AddManagementRow(ui::RectTransform* card, std::string_view iconResourceName, std::string_view fallbackIcon,
                          std::string_view label, std::string_view detail, std::function<void()> action, float y,
                          Color iconFill, Color iconColour, Color labelColour);
    void RefreshDeviceSettings(session::VirelPreferencesService* preferences, const Kyt::ConnectionManager* link,
                               const session::DeviceStatus* status, bool connected);
    void RefreshLedChoices(const session::VirelPreferencesService* preferences);
    void RefreshSleepChoices(const session::VirelPreferencesService* preferences);
    void RefreshCalibrationChoices(const session::VirelPreferencesService* preferences);
    void HandleLedChoice(session::VirelLedPreset preset);

    // ---- App Preferences ----
    // The content stacks its sections top to bottom and is as tall as they are; each section stacks
    // its cards under its heading and each card its rows, so no builder places a row by hand.
    void BuildAppPreferencesContent(ui::RectTransform* content);
    // A section stacked on the content, found again by its anchor.
    ui::RectTransform* AddAppSection(ui::RectTransform* content, std::string name, MobileAppPreferencesAnchor anchor);
    void AddStackedSectionHeading(ui::RectTransform* section, std::string_view text) const;
    // Stacks the rect's children from its top: `top` and `bottom` spare, `spacing` between them.
    static void StackChildren(ui::RectTransform* rect, int top, float spacing, int bottom);
    // The height the rect takes in the stack it stands in.
    static void SetStackedHeight(ui::RectTransform* rect, float height);
    static void KeepStackedHeight(ui::RectTransform* rect);
    // A full-width row at the bottom of the card's stack.
    ui::RectTransform* AddStackedRow(ui::RectTransform* card, std::string name, float height);
    void AddAppUpdatesSection(ui::RectTransform* section);
    void AddNotificationsSection(ui::RectTransform* section);
    void AddGeneralSection(ui::RectTransform* section);
    void AddPrivacySection(ui::RectTransform* section);
    // The general form, with handles and action supplied by the caller. AddAppSwitchRows covers
    // rows that simply read and write one preference.
    void AddAppToggleRow(ui::RectTransform* card, std::string_view iconName, std::string_view fallback,
                         std::string_view title, std::string_view detail, Ref<ui::RoundedImage>& track,
                         Ref<ui::RectTransform>& knob, Color iconFill, Color iconColour, std::function<void()> action);
    void AddAppSwitchRows(ui::RectTransform* card, std::span<const AppSwitchRow> rows);
    void AddAppLinkRow(ui::RectTransform* card, std::string_view iconName, std::string_view fallback,
                       std::string_view title, std::string_view detail, std::function<void()> action, Color iconFill,
                       Color iconColour);
    void AddAppVersionRow(ui::RectTransform* card);
    void AddSupportIdRow(ui::RectTransform* card);
    void AddAppVersionReleaseRow(ui::RectTransform* releases,
                                 const services::VirelAppReleaseInfo::AppReleaseEntry& entry);
    void AddSocialIconButtons(ui::RectTransform* parent, float x, float y);
    void RefreshAppPreferences(const session::VirelPreferencesService* preferences);
    void RefreshAppUpdateBanner();
    void RefreshSupportIdRow();
    void ToggleAppSwitch(const AppSwitchRow& row);
    // Runs as a routine so that waiting for the answer does not block the main thread;
    // appUpdateCheckInProgress_ tells the banner and later taps that a check is pending.
    engine::Routine RunAppUpdateCheck();
    engine::Routine LoadSupportId();
    engine::Routine CopySupportIdWhenLoaded();
    engine::Routine RestoreSupportIdCopyLabelAfterDelay();

    // ---- feedback form ----
    float AddFeedbackSection(ui::RectTransform* parent, float y);
    void AddFeedbackTypePill(ui::RectTransform* parent, MobileFeedbackType type, std::string_view label, float x,
                             float y, float width);
    void AddFeedbackSeverityButton(ui::RectTransform* parent, MobileFeedbackSeverity severity, std::string_view label,
                                   float x, float y, float width);
    // store receives the typed text so that it is kept in the form's state. The input object
    // belongs to the page content and does not survive a rebuild, but the user's words should.
    ui::InputField* AddFeedbackTextArea(ui::RectTransform* parent, std::string_view label,
                                        std::string_view placeholder, float x, float y, float width, float height,
                                        std::function<void(const std::string&)> store);
    void AddSystemInfoCheckbox(ui::RectTransform* parent, float y, std::string_view detail);
    engine::Routine SubmitFeedbackRoutine();
    // Takes an optional so that a submission which ended without any result can still be brought
    // to a close and the form released.
    void CompleteFeedbackSubmission(const std::optional<services::VirelFeedbackSubmitResult>& result);
    // The revision is passed by value when the timer starts. If a newer status has since raised
    // feedbackStatusRevision_, say from 3 to 4, the timer holding 3 can tell that the message on
    // screen is not its own.
    engine::Routine DismissFeedbackSuccessStatusAfterDelay(int revision);
    void CancelFeedbackStatusDismissal();
    // The form calls this pair through the host interface, where the overrides being private does
    // not matter.
    void OnFeedbackSubmitStarted() override;
    void OnFeedbackSubmitCompleted(const services::VirelFeedbackSubmitResult& result) override;
    // Takes the slot by reference so that it can be emptied as the routine is stopped; a stale
    // handle would look like work still running.
    void StopOwnerRoutine(engine::Coroutine& slot);
    // Ask before starting a routine, since the view has no routine runner of its own and depends
    // on the controller being able to run one.
    bool OwnerCanRun() const;

    MainMobileFlowController* owner_;
    // Held beside the raw pointer because a plain pointer cannot tell whether the controller still
    // exists.
    Ref<MainMobileFlowController> ownerRef_;
    Ref<ui::RectTransform> root_, mainPage_, devicePage_, appPage_;
    Ref<ui::ScrollRect> mainScrollRect_, deviceScrollRect_, appScrollRect_;
    // Start at the design values, so the geometry helpers give sensible numbers even before a real
    // width has been measured.
    float pageWidth_ = PageWidth, contentWidth_ = DesignContentWidth, contentLeft_ = ContentSideInset;

    // Main page.
    Ref<Label> mainDeviceNameText_, mainDeviceDetailText_, mainBadgeText_, mainStatusText_;
    Ref<ui::RoundedImage> mainBadgeImage_;

    // Firmware state.
    bool firmwareCheckInProgress_ = false, firmwareInstallInProgress_ = false;
    // Kept in the view and not in the labels, so a rebuilt page can show the last outcome again
    // without another check.
    std::optional<session::VirelFirmwareCheckResult> lastFirmwareCheckResult_;
    std::optional<session::VirelFirmwareReleaseMetadata> latestFirmwareRelease_;
    bool firmwareDetailsExpanded_ = false;
    Ref<Label> firmwareValueText_, firmwareDetailText_;
    struct FirmwareHistoryRowBinding {
        Ref<Label> versionText, detailText, dateText;
    };
    // One entry for each history row in the built content. The list has to be emptied when that
    // content is cleared, or a refresh would go through handles to old rows.
    std::vector<FirmwareHistoryRowBinding> firmwareHistoryRows_;

    // Device Settings.
    int deviceInfoRowsShown_ = -1;  // the optional Device Info rows built, as ReportedDeviceInfoRows
    Ref<Label> deviceStatusText_, deviceNameValueText_, deviceVersionValueText_, serialValueText_,
        lastConnectedValueText_, autoReconnectDetailText_, ledSummaryText_, ledDetailText_, sleepHelperText_,
        calibrationIntensityDetailText_, lastCalibrationDetailText_;
    Ref<ui::RoundedImage> autoReconnectTrackImage_, sleepTimerTrackImage_, ledPreviewOrbImage_;
    Ref<ui::RectTransform> autoReconnectKnobRect_, sleepTimerKnobRect_;
    Ref<ui::Graphic> ledPreviewIconImage_;
    std::map<session::VirelLedPreset, Ref<ui::RoundedImage>> ledChoiceImages_;
    std::map<session::VirelLedPreset, Ref<Label>> ledChoiceTexts_;
    // The int keys differ in meaning: minutes for the sleep choices, the level for the calibration
    // choices.
    std::map<int, Ref<ui::RoundedImage>> sleepChoiceImages_, calibrationChoiceImages_;
    std::map<int, Ref<Label>> sleepChoiceTexts_, calibrationChoiceTexts_;

    // App Preferences.
    // Each anchor's section: its laid-out top in the content is where the anchor scrolls to.
    std::map<MobileAppPreferencesAnchor, Ref<ui::RectTransform>> appPreferenceAnchors_;
    Ref<Label> appUpdateBannerTitleText_, appUpdateBannerDetailText_, appStatusText_, supportIdValueText_,
        supportIdActionText_;
    // The switches in build order, each with the preference it shows.
    struct AppSwitch {
        Ref<ui::RoundedImage> track;
        Ref<ui::RectTransform> knob;
        // Null until a row is bound. Calling through a null member pointer is undefined behaviour,
        // so an entry must have its getter before the switches are refreshed.
        bool (session::VirelPreferencesService::*get)() const = nullptr;
    };
    std::vector<AppSwitch> appSwitches_;
    // Starts unfolded, while the firmware details start folded.
    bool appVersionHistoryExpanded_ = true;
    bool appUpdateCheckInProgress_ = false;
    std::optional<services::VirelAppUpdateCheckResult> latestAppUpdateCheckResult_;
    std::optional<services::VirelAppReleaseInfo::AppReleaseEntry> latestRemoteAppRelease_;
    bool supportIdLoadInProgress_ = false;
    std::string supportId_;
    // A slot for each job lets one be stopped or restarted alone; a second copy tap, for instance,
    // can renew the label timer without disturbing a load.
    engine::Coroutine supportIdCopiedRoutine_, appUpdateCheckRoutine_, supportIdLoadRoutine_, supportIdCopyWaitRoutine_;

    // Feedback form.
    services::VirelFeedbackForm feedbackForm_{*this, "[MainMobileFlowController] Mobile feedback submit",
                                              services::VirelFeedbackSeverity::Low};
    // Declared after feedbackForm_, so these are not yet constructed when the form is given *this;
    // the host callbacks may run only after the constructor's member setup.
    Ref<ui::InputField> feedbackWhatHappenedInput_, feedbackStepsInput_;
    Ref<Label> feedbackWhatCounterText_, feedbackStepsCounterText_, feedbackSubmitText_;
    Ref<ui::Button> feedbackSubmitButton_;
    Ref<ui::RoundedImage> feedbackSubmitImage_, feedbackSystemInfoCheckboxImage_;
    Ref<ui::Graphic> feedbackSubmitIconGraphic_;
    Ref<engine::GameObject> feedbackSystemInfoCheckMark_;
    // Type and severity choices are keyed by enum value, so a refresh can go through the map and
    // mark the entry equal to the form's current selection.
    std::map<MobileFeedbackType, Ref<ui::RoundedImage>> feedbackTypeImages_;
    std::map<MobileFeedbackType, Ref<Label>> feedbackTypeTexts_;
    std::map<MobileFeedbackType, Ref<ui::Graphic>> feedbackTypeIconGraphics_;
    std::map<MobileFeedbackSeverity, Ref<ui::RoundedImage>> feedbackSeverityImages_;
    std::map<MobileFeedbackSeverity, Ref<Label>> feedbackSeverityTexts_;
    engine::Coroutine feedbackSubmitRoutine_, feedbackStatusDismissRoutine_;
    // Identifies the newest feedback status. It must change with each new status, or an older
    // dismissal timer could clear a message that has just appeared.
    int feedbackStatusRevision_ = 0;
};

}  // namespace virel::mobile
