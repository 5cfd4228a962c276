/*
 * Builds the App Preferences page as one vertical stack of sections inside a scroll view, and runs
 * the app update check and the Support ID fetch that feed it. A change of structure, such as
 * opening the version history, clears the content and builds it again, while smaller changes only
 * rewrite texts and switches in place. For that reason the check's result, the Support ID and the
 * open or closed history live in fields of the view, outside the widgets. Sections get their
 * heights from layout groups or from a fixed figure, and scroll targets are read from the laid-out
 * positions. Coroutines are started on the owner, after OwnerCanRun has agreed.
 */
#include <algorithm>

#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Application.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/build/VirelBuildVersion.h"
#include "services/links/VirelExternalLinks.h"
#include "services/update/VirelAppUpdateService.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::mobile {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using services::VirelAppReleaseInfo;
using services::VirelAppReleaseInfoProvider;
using services::VirelAppUpdateCheckStatus;
using session::VirelPreferencesService;
using Entry = VirelAppReleaseInfo::AppReleaseEntry;
using SwitchRow = View::AppSwitchRow;
using Service = VirelPreferencesService;

// The getter and setter of a row must belong to the same preference, since a tap writes the
// negation of what the getter returns. Four rows of 61 make a card 244 high, and 287 with the
// heading. A row with empty detail text gets its title set lower, near the middle of the row.
constexpr SwitchRow kNotificationRows[] = {
    {"notification_bell_smooth_raster", "N", "Enable Notifications", "", View::NotificationSoftColor,
     View::NotificationIconColor, &Service::NotificationsEnabled, &Service::SetNotificationsEnabled},
    {"app_update_package", "U", "Product & Device Updates", "Firmware, cassette, device health",
     View::WarningSoftColor, View::FirmwareUpdateBadgeTextColor, &Service::ProductDeviceUpdatesNotificationsEnabled,
     &Service::SetProductDeviceUpdatesNotificationsEnabled},
    {"app_content_experiences", "C", "Content & Experiences", "New games, cassettes, partnerships",
     View::InfoSoftColor, View::AccentColor, &Service::ContentExperiencesNotificationsEnabled,
     &Service::SetContentExperiencesNotificationsEnabled},
    {"app_news_promotions", "N", "News & Promotions", "Offers, community news, events", View::AccentSoftColor,
     View::AccentColor, &Service::NewsPromotionsNotificationsEnabled, &Service::SetNewsPromotionsNotificationsEnabled},
};

// These rows share their card with the policy link that AddPrivacySection puts below them, and
// follow the same getter and setter rule as the notification rows.
constexpr SwitchRow kPrivacyRows[] = {
    {"app_usage_analytics", "A", "Usage Analytics", "Share usage data linked to your Support ID",
     View::PrivacySoftColor, View::PrivacyIconColor, &Service::AnalyticsEnabled, &Service::SetAnalyticsEnabled},
    {"app_crash_reporting", "C", "Crash Reporting", "Automatically send crash reports", View::DangerSoftColor,
     View::NotificationIconColor, &Service::CrashReportsEnabled, &Service::SetCrashReportsEnabled},
};

// Each section's heading stands on the top of the section, above what the section stacks.
constexpr int kSectionHeadingHeight = 43;
// Texts and icons inside a row stand at fixed offsets, so a new height here needs new offsets in
// the matching row builder. The icon at 14.5 in a switch row, for instance, is (61 - 32) / 2.
constexpr float kSwitchRowHeight = 61, kLinkRowHeight = 63, kSupportIdRowHeight = 84, kReleaseRowHeight = 61;
// Room for the version history open, so the sections below stay put while it opens and closes.
constexpr float kAppUpdatesSectionHeight = 355;

// ---- release texts ----

std::string View::BuildAppReleaseVersionText(const Entry* entry) {
    // Falls back from the entry to the running application's version, then to a plain message. A
    // bare number gains a prefix, so "1.4.0" becomes "v1.4.0", while "V2" stays as it is.
    std::string version = entry ? CleanReleaseDisplayText(entry->Version()) : std::string();
    if (version.empty()) version = CleanReleaseDisplayText(engine::Application::Version());
    if (version.empty()) return "Version unavailable";
    return version[0] == 'v' || version[0] == 'V' ? version : "v" + version;
}

std::string View::BuildAppReleaseTitleText(const Entry* entry) {
    const std::string title = entry ? CleanReleaseDisplayText(entry->Title()) : std::string();
    return title.empty() ? "Latest Virel Aromadesk update" : title;
}

std::string View::BuildAppReleaseDateText(const Entry* entry) {
    const std::string date = entry ? CleanReleaseDisplayText(entry->ReleaseDate()) : std::string();
    if (date.empty()) return {};
    engine::DateTime parsed;
    // A date that cannot be parsed is shown as it was written, and an empty one gives an empty
    // text.
    if (!engine::DateTime::TryParse(date, parsed)) return date;
    return parsed.ToString("MMM d, yyyy");
}

// Gives one to three rows: the release from the last update check first, then those of the release
// info in their own order. With 2.1 fetched and 2.1, 2.0, 1.9 and 1.8 listed, the rows are 2.1,
// 2.0 and 1.9.
std::vector<Entry> View::BuildAppReleaseRows() const {
    std::vector<Entry> rows;
    if (latestRemoteAppRelease_ && !latestRemoteAppRelease_->IsEmpty()) rows.push_back(*latestRemoteAppRelease_);
    if (const auto* info = VirelAppReleaseInfoProvider::Info()) {
        const std::string remoteVersion =
            latestRemoteAppRelease_ ? CleanReleaseDisplayText(latestRemoteAppRelease_->Version()) : std::string();
        for (const auto& release : info->Releases()) {
            if (rows.size() >= 3) break;
            if (!release || release->IsEmpty()) continue;
            // The fetched release is already in the list, so its listed twin is skipped. Both
            // versions are cleaned before the comparison, and letter case does not count.
            if (latestRemoteAppRelease_ &&
                engine::text::EqualsIgnoreCase(CleanReleaseDisplayText(release->Version()), remoteVersion))
                continue;
            rows.push_back(*release);
        }
    }
    // Keeps the opened history from being blank when neither source gave a release.
    if (rows.empty()) rows.push_back(VirelAppReleaseInfoProvider::LatestRelease());
    return rows;
}

// ---- page and content ----

ui::ScrollRect* View::BuildAppPreferencesPage() {
    auto* page = appPage_.Get();
    const float viewport = LaidOutViewportHeight();
    AddPageBackground(page, "App Preferences Background");
    AddPageHeader(page, "App Preferences", "App Preferences", "Manage notifications, support, privacy, and feedback");
    // The scroll view starts 90 below the top, under the header, and takes the rest of the
    // viewport. The floor of 1 keeps its height positive on a very short screen.
    auto* scroll = AddScrollView(page, "App Preferences Scroll", contentLeft_, 90, contentWidth_,
                                 std::max(1.0f, viewport - 90), 0);
    auto* content = scroll->content.Get();
    // The stack group and the fitter sit on the content object itself, so they are added once
    // here. A rebuild clears only the children and must not add them again.
    StackChildren(content, 0, 0, 0);
    // As tall as what it holds: a taller content would scroll into a blank page.
    content->gameObject().AddComponent<ui::ContentSizeFitter>()->verticalFit =
        ui::ContentSizeFitter::FitMode::PreferredSize;
    BuildAppPreferencesContent(content);
    return scroll;
}

void View::BuildAppPreferencesContent(ui::RectTransform* content) {
    using A = MobileAppPreferencesAnchor;
    // These lists point into the previous build. Left uncleared, appSwitches_ would grow with each
    // rebuild and keep entries for switches that are gone.
    appPreferenceAnchors_.clear();
    appSwitches_.clear();
    feedbackTypeImages_.clear();
    feedbackTypeTexts_.clear();
    feedbackSeverityImages_.clear();
    feedbackSeverityTexts_.clear();
    // With the feature off there is no section and no anchor for it either; scrolling to that
    // anchor then goes to the top.
    if (AppUpdatesUiEnabled) AddAppUpdatesSection(AddAppSection(content, "App Updates Section", A::AppUpdates));
    AddNotificationsSection(AddAppSection(content, "Notifications Section", A::Notifications));
    AddGeneralSection(AddAppSection(content, "Support Community Section", A::General));
    AddPrivacySection(AddAppSection(content, "Privacy Data Section", A::PrivacyData));
    auto* feedback = AddAppSection(content, "Send Feedback Section", A::SendFeedback);
    // The feedback section returns the height it used, and that figure becomes its height in the
    // stack.
    SetStackedHeight(feedback, AddFeedbackSection(feedback, 0));
    auto* footer = NewRect("App Preferences Footer", content);
    SetTopLeft(footer, 0, 0, contentWidth_, 90);
    KeepStackedHeight(footer);
    appStatusText_ = AddText(footer, "App Preferences Status", "", MobileTypographyWeight::Regular, 0, 16,
                             contentWidth_, 44, ui::type::Detail, TextSecondaryColor);
    appStatusText_->alignment = ui::TextAlignment::Center;
    // Laid out at once: the anchors and the scroll range are read straight after a build.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

// A section starts with height 0 and must get its real one from StackChildren or SetStackedHeight,
// or the next section would be laid over it. Its anchor position is valid only after a layout
// pass.
ui::RectTransform* View::AddAppSection(ui::RectTransform* content, std::string name,
                                       MobileAppPreferencesAnchor anchor) {
    auto* section = NewRect(std::move(name), content);
    SetTopLeft(section, 0, 0, contentWidth_, 0);
    appPreferenceAnchors_[anchor] = section;
    return section;
}

void View::AddStackedSectionHeading(ui::RectTransform* section, std::string_view text) const {
    AddAppSectionLabel(section, 0, text);
    // The heading keeps its place in the section's top padding, out of the stack.
    auto& t = section->transform();
    // Takes the last child to be the label just added, so AddAppSectionLabel has to append exactly
    // one object and nothing may be added between the two steps.
    t.GetChild(t.childCount() - 1)->gameObject().AddComponent<ui::LayoutElement>()->ignore = true;
}

// Nested use is what sizes a card: its own group adds up the rows, and the section's group takes
// that sum as the card's height. Cards that use this are therefore created with height 0.
void View::StackChildren(ui::RectTransform* rect, int top, float spacing, int bottom) {
    auto* group = rect->gameObject().AddComponent<ui::VerticalLayoutGroup>();
    group->padding.top = top;
    group->padding.bottom = bottom;
    group->spacing = spacing;
    // Children keep the widths they were built with; the group sets only their heights and positions.
    group->childControlWidth = false;
    group->childControlHeight = true;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
}

// Minimum and preferred height are equal, so the group has no room to squeeze the rect.
void View::SetStackedHeight(ui::RectTransform* rect, float height) {
    auto* element = rect->gameObject().AddComponent<ui::LayoutElement>();
    element->minHeightValue = element->preferredHeightValue = height;
}

// Reads the height the rect has now, so it must follow the call that sized it. Later changes to
// sizeDelta are not picked up.
void View::KeepStackedHeight(ui::RectTransform* rect) { SetStackedHeight(rect, rect->sizeDelta.y); }

ui::RectTransform* View::AddStackedRow(ui::RectTransform* card, std::string name, float height) {
    // Asked before the new row is created, because the row itself would count as a child.
    const bool first = card->transform().childCount() == 0;
    auto* row = NewRect(std::move(name), card);
    SetTopLeft(row, 0, 0, contentWidth_, height);
    KeepStackedHeight(row);
    // A row under another is parted from it by a line on its top edge.
    if (!first) AddFullWidthDivider(row, 0);
    return row;
}

// The position is a fraction of the scroll range, read before the children go. It leads back to
// the same spot only if the total height is unchanged, which is why the App Updates section
// reserves its full height even when the history is closed.
void View::RebuildAppPreferencesContentPreservingScroll() {
    auto* scroll = appScrollRect_.Get();
    if (!scroll || !scroll->content) return;
    const float position = scroll->verticalNormalizedPosition();
    ClearChildren(scroll->content.Get());
    BuildAppPreferencesContent(scroll->content.Get());
    RestoreScroll(scroll, position);
}

float View::AppPreferenceAnchor(MobileAppPreferencesAnchor anchor) const {
    auto it = appPreferenceAnchors_.find(anchor);
    const ui::RectTransform* section = it == appPreferenceAnchors_.end() ? nullptr : it->second.Get();
    // Positions below the top are negative in y, so the sign is turned to give a distance
    // downwards. A section that was not built gives 0, the top of the page.
    return section ? -section->anchoredPosition.y : 0;
}

void View::ScrollAppPreferencesToAnchor(MobileAppPreferencesAnchor anchor) {
    auto* scroll = appScrollRect_.Get();
    if (!scroll || !scroll->content || !scroll->viewport) return;
    // Pending layout is finished first, since both the section's position and the content's height
    // are read below.
    ui::Canvas::ForceUpdateCanvases();
    const float offset = AppPreferenceAnchor(anchor);
    const float range = std::max(scroll->content->rect().height, scroll->content->sizeDelta.y) -
                        std::max(1.0f, scroll->viewport->rect().height);
    // Normalized position runs from 1 at the top to 0 at the end. With content 1600 high in a
    // viewport of 600 the range is 1000, so an offset of 400 gives 0.6. An offset of 1200 would
    // give -0.2 and is clamped to 0, the end of the page. The floor of 1 avoids a division by zero
    // when everything fits.
    const float t = offset / std::max(1.0f, range);
    // Leftover scroll momentum would carry the page away from the position set next.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(std::clamp(1 - t, 0.0f, 1.0f));
}

void View::ScrollAppPreferencesToEnd() {
    auto* scroll = appScrollRect_.Get();
    if (!scroll) return;
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(0);
}

// ---- App Updates ----

void View::AddAppUpdatesSection(ui::RectTransform* section) {
    const float cw = contentWidth_;
    // 355 is the heading's 43, the banner's 69, the gap of 6 and the opened card's 237. Changing
    // any of these means changing the constant.
    SetStackedHeight(section, kAppUpdatesSectionHeight);
    StackChildren(section, kSectionHeadingHeight, 6, 0);
    AddStackedSectionHeading(section, "APP UPDATES");
    // Green with a check only once a check said so; red with a warning for a failed one.
    struct Tone {
        Color fill, border, text;
        std::string_view icon, fallback;
    };
    const Tone success{SuccessFillColor, SuccessBorderColor, SuccessTextColor, "check_circle", "OK"};
    const Tone failure{DangerSoftColor, FirmwareErrorBadgeTextColor, FirmwareErrorBadgeTextColor, "status_warning", "!"};
    const Tone neutral{NeutralSoftColor, BorderColor, TextPrimaryColor, "status_info", "i"};
    const auto status = latestAppUpdateCheckResult_ ? std::optional(latestAppUpdateCheckResult_->Status()) : std::nullopt;
    // Lists the outcomes that are not failures, so a status added later counts as failed until it
    // is named here. An available update, a missing source and no check at all get the neutral
    // tone.
    const bool failed = status && *status != VirelAppUpdateCheckStatus::UpToDate &&
                        *status != VirelAppUpdateCheckStatus::UpdateAvailable &&
                        *status != VirelAppUpdateCheckStatus::NotConfigured;
    // The tone is fixed when the banner is built. RefreshAppUpdateBanner changes only the texts,
    // so a new result needs a rebuild to change the colours.
    const Tone& tone = status == VirelAppUpdateCheckStatus::UpToDate ? success : failed ? failure : neutral;
    auto* banner = AddRoundedRect(section, "App Update Banner", true, 0, 0, cw, 69, tone.fill, 12);
    KeepStackedHeight(banner);
    SetOutline(banner, tone.border, 1);
    AddButton(banner, [this] { HandleAppUpdateBannerPressed(); });
    const Color clear(1, 1, 1, 0);
    AddImageIcon(banner, "App Update Status Icon", LoadPreferencesIconSprite(tone.icon), Vector2(18, 18), tone.fallback,
                 15, 24, 18, 18, clear, tone.text);
    // Only a starting text; RefreshAppUpdateBanner replaces it with one that fits the current
    // state.
    appUpdateBannerTitleText_ = AddText(banner, "App Update Title", "Check for app updates",
                                        MobileTypographyWeight::Medium, 43, 17, 220, 18, ui::type::Detail, tone.text);
    appUpdateBannerDetailText_ =
        AddText(banner, "App Update Detail", VirelAppReleaseInfoProvider::BuildDisplayVersionLine(),
                MobileTypographyWeight::Regular, 43, 37, 220, 16, ui::type::Caption, tone.text);
    AddImageIcon(banner, "App Update Refresh Icon", LoadPreferencesIconSprite("app_update_refresh"), Vector2(18, 18), "R",
                 std::max(0.0f, cw - 48) - 2, 24, 18, 18, clear, tone.text);
    // Opened, the card holds the 48 header, a line and up to three rows of 61, which ends at 232
    // and leaves 5 below.
    auto* card = AddCard(section, "App Version History Card", 0, 0, cw, appVersionHistoryExpanded_ ? 237 : 48, 12);
    KeepStackedHeight(card);
    AddButton(card, [this] { ToggleAppVersionHistoryExpanded(); });
    AddImageIcon(card, "App Version History Icon", LoadPreferencesIconSprite("app_update_package"), Vector2(20, 20), "A",
                 16, 14, 20, 20, clear, TextSecondaryColor);
    AddText(card, "App Version History Header", "App Version History", MobileTypographyWeight::Medium, 48, 15, 210, 18,
            ui::type::Detail, TextPrimaryColor);
    AddDisclosureChevron(card, std::max(0.0f, cw - 48), 16, TextTertiaryColor, appVersionHistoryExpanded_);
    if (appVersionHistoryExpanded_) {
        AddFullWidthDivider(card, 48);
        auto* releases = NewRect("App Version Releases", card);
        SetTopLeft(releases, 0, 49, cw, 0);
        // The card has no layout group, so this list needs its own fitter to become as tall as its
        // rows.
        StackChildren(releases, 0, 0, 0);
        releases->gameObject().AddComponent<ui::ContentSizeFitter>()->verticalFit =
            ui::ContentSizeFitter::FitMode::PreferredSize;
        const auto rows = BuildAppReleaseRows();
        for (size_t i = 0; i < rows.size() && i < 3; ++i) AddAppVersionReleaseRow(releases, rows[i]);
    }
}

void View::AddAppVersionReleaseRow(ui::RectTransform* releases, const Entry& entry) {
    // The left edge of the date, which is 86 wide and so ends 16 before the card's edge. At a
    // content width of 360 it starts at 258, and the title, 234 wide from 16, ends 8 before it.
    const float a = std::max(0.0f, contentWidth_ - 102);
    // Release texts come from the manifest or the asset: never read as markup.
    const std::string version = BuildAppReleaseVersionText(&entry);
    auto* row = AddStackedRow(releases, version + " Release Row", kReleaseRowHeight);
    AddText(row, version + " Version", ui::EscapeRichText(version), MobileTypographyWeight::Medium, 16, 11,
            std::max(74.0f, a - 24), 17, ui::type::Detail, TextPrimaryColor);
    AddText(row, version + " Title", ui::EscapeRichText(BuildAppReleaseTitleText(&entry)),
            MobileTypographyWeight::Regular, 16, 31, std::max(150.0f, a - 24), 16, ui::type::Caption,
            TextTertiaryColor);
    auto* date = AddText(row, version + " Date", ui::EscapeRichText(BuildAppReleaseDateText(&entry)),
                         MobileTypographyWeight::Regular, a, 20, 86, 16, 10, TextTertiaryColor);
    date->alignment = ui::TextAlignment::Right;
}

// A running check goes before any stored result, so a repeated check does not show the old outcome
// as current. The texts are missing when the section was not built, and then there is nothing to
// do.
void View::RefreshAppUpdateBanner() {
    auto* title = appUpdateBannerTitleText_.Get();
    auto* detail = appUpdateBannerDetailText_.Get();
    if (!title || !detail) return;
    const std::string line = VirelAppReleaseInfoProvider::BuildDisplayVersionLine();
    auto set = [&](std::string_view t, std::string_view d) {
        title->text = std::string(t);
        detail->text = std::string(d);
    };
    if (appUpdateCheckInProgress_) return set("Checking for app updates...", line);
    if (!latestAppUpdateCheckResult_) {
        if (services::VirelAppUpdateService::IsConfigured()) return set("Not checked for updates yet", line);
        return set("No app update source", line);
    }
    // A failure's own reason goes on the banner, where the user looks.
    switch (latestAppUpdateCheckResult_->Status()) {
        case VirelAppUpdateCheckStatus::NotConfigured: return set("No app update source", line);
        case VirelAppUpdateCheckStatus::UpToDate: return set("Virel is up to date", line);
        case VirelAppUpdateCheckStatus::UpdateAvailable:
            // The version comes from the check's result, so it is escaped before it goes into a
            // text that can read markup.
            return set("App update available", "v" + ui::EscapeRichText(latestAppUpdateCheckResult_->LatestVersion()) +
                                                    " available - tap to get update");
        case VirelAppUpdateCheckStatus::UnsupportedPlatform:
            return set("Update checks unavailable", "Not offered on this platform");
        case VirelAppUpdateCheckStatus::InvalidManifest: return set("Update information invalid", "Tap to try again");
        default: return set("Update server not reachable", "Tap to try again");
    }
}

void View::HandleAppUpdateBannerPressed() {
    if (appUpdateCheckInProgress_) return;
    // Once a result offers a download page, a tap opens that page and does not check again, even
    // if opening fails. Other results, failures among them, let the tap start a new check.
    if (latestAppUpdateCheckResult_ && latestAppUpdateCheckResult_->CanOpenDownloadPage()) {
        if (services::VirelAppUpdateService::TryOpenDownloadPage(&*latestAppUpdateCheckResult_))
            ShowAppStatus("Opening the operating system store or public app download page...");
        return;
    }
    if (!OwnerCanRun()) return;
    // Raised before the coroutine starts, so a second tap is turned away and the banner can
    // already show the check as running.
    appUpdateCheckInProgress_ = true;
    RefreshAppUpdateBanner();
    appUpdateCheckRoutine_ = ownerRef_->StartCoroutine(RunAppUpdateCheck());
}

// An exception and a check that ends with a failure status are told apart: the first leaves result
// empty and keeps the previously stored outcome, the second replaces it and is shown on the
// banner.
engine::Routine View::RunAppUpdateCheck() {
    auto task = services::VirelAppUpdateService::CheckForUpdatesAsync();
    std::optional<services::VirelAppUpdateCheckResult> result;
    try {
        result = co_await task;
    } catch (...) {
        result.reset();
    }
    appUpdateCheckRoutine_ = {};
    // The view's root may have gone during the await, and then there are no widgets left to
    // update.
    if (!root_) co_return;
    appUpdateCheckInProgress_ = false;
    if (result) {
        latestAppUpdateCheckResult_ = result;
        // A result without release info leaves the release from an earlier check in place, so the
        // history does not lose it.
        if (result->ReleaseInfo()) latestRemoteAppRelease_ = result->ReleaseInfo();
    }
    // The rebuild creates a new, empty status text, so the messages below must come after it or
    // they would be wiped. Refresh comes after it too, because the new widgets start without their
    // current state.
    RebuildAppPreferencesContentPreservingScroll();
    Refresh();
    if (!result) {
        ShowAppStatus("The update check did not return a result. Please try again later.");
    } else if (result->Status() == VirelAppUpdateCheckStatus::UpToDate) {
        ShowAppStatus("Virel Aromadesk is up to date.");
    } else if (result->Status() == VirelAppUpdateCheckStatus::UpdateAvailable) {
        ShowAppStatus("A newer app version is available. Tap the update banner again to open it.");
    } else {
        ShowAppStatus(result->Message());
    }
}

void View::ToggleAppVersionHistoryExpanded() {
    appVersionHistoryExpanded_ = !appVersionHistoryExpanded_;
    RebuildAppPreferencesContentPreservingScroll();
    Refresh();
}

// ---- rows ----

void View::AddAppToggleRow(ui::RectTransform* card, std::string_view iconName, std::string_view fallback,
                           std::string_view title, std::string_view detail, Ref<ui::RoundedImage>& track,
                           Ref<ui::RectTransform>& knob, Color iconFill, Color iconColour,
                           std::function<void()> action) {
    auto* row = AddStackedRow(card, std::string(title) + " Row", kSwitchRowHeight);
    // Row and switch get the same action, so a tap on either toggles. It is copied here and moved
    // only at its last use below.
    AddButton(row, action);
    AddImageIcon(row, "Icon " + std::string(fallback), LoadPreferencesIconSprite(iconName), Vector2(20, 20), fallback, 16,
                 14.5f, 32, 32, iconFill, iconColour);
    const float switchX = std::max(0.0f, contentWidth_ - 69);
    // At a content width of 360 the switch starts at 291 and the texts are 219 wide from 62,
    // ending 10 before it. On a very narrow page the minimum of 120 wins over that gap.
    const float w = std::max(120.0f, switchX - 72);
    AddText(row, std::string(title) + " Title", title, MobileTypographyWeight::Medium, 62, detail.empty() ? 20 : 11, w,
            20, ui::type::Body, TextPrimaryColor);
    if (!detail.empty())
        AddText(row, std::string(title) + " Detail", detail, MobileTypographyWeight::Regular, 62, 33, w, 16,
                ui::type::Detail, TextTertiaryColor);
    CreateSwitch(row, switchX, 15, track, knob, std::move(action));
}

void View::AddAppSwitchRows(ui::RectTransform* card, std::span<const AppSwitchRow> rows) {
    for (const AppSwitchRow& row : rows) {
        // Slots are added in the order of the rows and filled by CreateSwitch, and
        // RefreshAppPreferences later walks the same list for both cards.
        AppSwitch& slot = appSwitches_.emplace_back();
        slot.get = row.get;
        // The action keeps a reference to the row, not a copy, so the table must outlive the
        // buttons. Both tables are constants at namespace scope; a temporary array passed here
        // would leave the reference dangling.
        AddAppToggleRow(card, row.iconName, row.fallback, row.title, row.detail, slot.track, slot.knob, row.iconFill,
                        row.iconColour, [this, &row] { ToggleAppSwitch(row); });
    }
}

void View::AddAppLinkRow(ui::RectTransform* card, std::string_view iconName, std::string_view fallback,
                         std::string_view title, std::string_view detail, std::function<void()> action,
                         Color iconFill, Color iconColour) {
    auto* row = AddStackedRow(card, std::string(title) + " Row", kLinkRowHeight);
    AddButton(row, std::move(action));
    AddImageIcon(row, "Icon " + std::string(fallback), LoadPreferencesIconSprite(iconName), Vector2(20, 20), fallback, 16,
                 15.5f, 32, 32, iconFill, iconColour);
    // At a content width of 360 the texts are 236 wide and end at 298, 14 before the link icon at
    // 312.
    const float w = std::max(120.0f, std::max(0.0f, contentWidth_ - 48) - 76);
    AddText(row, std::string(title) + " Title", title, MobileTypographyWeight::Medium, 62, 11, w, 20, ui::type::Body,
            TextPrimaryColor);
    AddText(row, std::string(title) + " Detail", detail, MobileTypographyWeight::Regular, 62, 33, w, 16,
            ui::type::Detail, TextTertiaryColor);
    AddImageIcon(row, "External Link", LoadPreferencesIconSprite("external_link"), Vector2(16, 16), ">",
                 std::max(0.0f, contentWidth_ - 48), 23.5f, 16, 16, Color(1, 1, 1, 0), TextTertiaryColor);
}

// ---- Notifications ----

void View::ToggleAppSwitch(const AppSwitchRow& row) {
    // Reads the current value from the service, not from the switch on screen, and writes its
    // opposite. Without a service nothing is written, and the refresh draws the switches from what
    // is really stored.
    if (auto* p = VirelPreferencesService::EnsureInstance()) (p->*row.set)(!(p->*row.get)());
    Refresh();
}

void View::AddNotificationsSection(ui::RectTransform* section) {
    StackChildren(section, kSectionHeadingHeight, 0, 0);
    AddStackedSectionHeading(section, "NOTIFICATIONS");
    auto* card = AddCard(section, "Notifications Card", 0, 0, contentWidth_, 0, 12);
    StackChildren(card, 0, 0, 0);
    AddAppSwitchRows(card, kNotificationRows);
}

// ---- Support & Community ----

void View::AddGeneralSection(ui::RectTransform* section) {
    using services::VirelExternalLinks;
    // The links card adds up to 336, four rows of 63 and one of 84. With the heading's 43, the gap
    // of 15, the follow card's 111 and 39 at the bottom, the section is 544 high.
    StackChildren(section, kSectionHeadingHeight, 15, 39);
    AddStackedSectionHeading(section, "SUPPORT & COMMUNITY");
    auto* card = AddCard(section, "General Links Card", 0, 0, contentWidth_, 0, 12);
    StackChildren(card, 0, 0, 0);
    AddAppLinkRow(card, "app_website", "W", "Visit Website", "Learn more about Kyt Technology",
                  [this] { OpenExternalUrl(VirelExternalLinks::WebsiteUrl(), "Website"); }, InfoSoftColor,
                  AccentColor);
    AddAppLinkRow(card, "app_terms", "T", "Terms of Service", "Review our Terms of Service",
                  [this] { OpenExternalUrl(VirelExternalLinks::TermsAndConditionsUrl(), "Terms of Service"); },
                  AccentSoftColor, AccentColor);
    AddAppLinkRow(card, "app_terms", "H", "Health & Safety", "Review health and safety information",
                  [this] { OpenExternalUrl(VirelExternalLinks::HealthAndSafetyUrl(), "Health & Safety"); },
                  AccentSoftColor, AccentColor);
    AddAppVersionRow(card);
    AddSupportIdRow(card);
    auto* follow = AddCard(section, "Follow Us Card", 0, 0, contentWidth_, 111, 12);
    // Everything in this card is placed by hand, so it has no group to measure it and must keep
    // its built height.
    KeepStackedHeight(follow);
    AddImageIcon(follow, "Follow Us Icon", LoadPreferencesIconSprite("app_share"), Vector2(16, 16), "S", 16, 12, 32, 32,
                 NeutralSoftColor, TextSecondaryColor);
    AddText(follow, "Follow Us Title", "Follow Us", MobileTypographyWeight::Medium, 58, 18, 180, 20, ui::type::Body,
            TextPrimaryColor);
    AddFullWidthDivider(follow, 56);
    AddSocialIconButtons(follow, 16, 65);
    // Comes last because an ID that is already known is written straight into the texts
    // AddSupportIdRow has just made. After a failed fetch, each rebuild tries again here.
    EnsureSupportIdLoaded();
}

void View::AddAppVersionRow(ui::RectTransform* card) {
    auto* row = AddStackedRow(card, "App Version Row", kLinkRowHeight);
    AddImageIcon(row, "App Version Icon", LoadPreferencesIconSprite("app_update_package"), Vector2(20, 20), "V", 16, 15.5f,
                 32, 32, InfoSoftColor, AccentColor);
    const float w = std::max(120.0f, contentWidth_ - 78);
    AddText(row, "App Version Title", "App Version", MobileTypographyWeight::Medium, 62, 11, w, 20, ui::type::Body,
            TextPrimaryColor);
    AddText(row, "App Version Value", ui::EscapeRichText(services::VirelBuildVersion::DisplayVersion()),
            MobileTypographyWeight::Regular, 62, 33, w, 16, ui::type::Detail, TextTertiaryColor);
}

void View::AddSupportIdRow(ui::RectTransform* card) {
    auto* row = AddStackedRow(card, "Support ID Row", kSupportIdRowHeight);
    AddButton(row, [this] { HandleCopySupportIdClicked(); });
    AddImageIcon(row, "Support ID Icon", LoadPreferencesIconSprite("app_privacy_info"), Vector2(20, 20), "ID", 16, 26, 32,
                 32, PrivacySoftColor, PrivacyIconColor);
    const float a = std::max(0.0f, contentWidth_ - 70);
    AddText(row, "Support ID Title", "Support ID", MobileTypographyWeight::Medium, 62, 11, std::max(100.0f, a - 70), 20,
            ui::type::Body, TextPrimaryColor);
    supportIdActionText_ = AddText(row, "Support ID Copy Action", "Copy", MobileTypographyWeight::Medium, a, 12, 54, 18,
                                   ui::type::Detail, AccentColor);
    supportIdActionText_->alignment = ui::TextAlignment::Right;
    // The underline is added to the style bits already set, so the medium weight's own style is
    // not lost.
    supportIdActionText_->fontStyle = supportIdActionText_->fontStyle | ui::FontStyle::Underline;
    supportIdValueText_ = AddText(row, "Support ID Value", "", MobileTypographyWeight::Regular, 62, 35,
                                  std::max(160.0f, contentWidth_ - 78), 39, ui::type::Caption, TextTertiaryColor);
    supportIdValueText_->maxVisibleLines = 2;
    // A blank ID shows the loading text even after an earlier failure, as the section starts a new
    // fetch right after building the row.
    supportIdValueText_->text = engine::text::IsBlank(supportId_) ? "Loading this app installation's Support ID..."
                                                                  : ui::EscapeRichText(supportId_);
    // A rebuild within the copied period must not bring the label back early; the set handle tells
    // that the period is still running.
    if (supportIdCopiedRoutine_) supportIdActionText_->text = "Copied";
}

void View::AddSocialIconButtons(ui::RectTransform* parent, float x, float y) {
    using services::VirelExternalLinks;
    const auto platforms = VirelExternalLinks::GetSocialPlatforms();
    for (size_t i = 0; i < platforms.size(); ++i) {
        const auto platform = platforms[i];
        const std::string label = VirelExternalLinks::GetSocialLabel(platform);
        // Buttons are 32 wide and start 44 apart, so from 16 they stand at 16, 60, 104 and so on,
        // with 12 between them. There is no wrapping to a second line.
        auto* button = AddRoundedRect(parent, "Social " + label, true, x + 44.0f * static_cast<float>(i), y, 32, 32,
                                      SurfaceColor, 4);
        SetOutline(button, ControlBorderColor, 1);
        // Platform and label are captured by value because both are gone after this turn of the
        // loop.
        AddButton(button, [this, platform, label] { OpenExternalUrl(VirelExternalLinks::GetSocialUrl(platform), label); });
        AddImageIcon(button, "Icon", LoadPreferencesIconSprite(VirelExternalLinks::GetSocialIconResourceName(platform)),
                     Vector2(16, 16), VirelExternalLinks::GetSocialFallbackText(platform), 8, 8, 16, 16,
                     Color(1, 1, 1, 0), SocialIconColor);
    }
}

// ---- Support ID ----

void View::EnsureSupportIdLoaded() {
    if (!engine::text::IsBlank(supportId_)) {
        RefreshSupportIdRow();
        return;
    }
    // One fetch at a time: a rebuild or a tap during a fetch joins the one that is running.
    if (supportIdLoadInProgress_ || !OwnerCanRun()) return;
    supportIdLoadInProgress_ = true;
    supportIdLoadRoutine_ = ownerRef_->StartCoroutine(LoadSupportId());
}

engine::Routine View::LoadSupportId() {
    auto task = services::VirelAnalyticsService::GetSupportIdAsync();
    std::string id;
    try {
        id = co_await task;
    } catch (...) {
        // A failed fetch ends as a blank ID, the same as an empty answer, and the row then offers
        // a retry.
        id.clear();
    }
    // Must be lowered before the refresh, which leaves a blank row alone while a fetch runs;
    // otherwise the retry text would not appear.
    supportIdLoadInProgress_ = false;
    supportIdLoadRoutine_ = {};
    supportId_ = id;
    RefreshSupportIdRow();
}

void View::RefreshSupportIdRow() {
    if (engine::text::IsBlank(supportId_)) {
        // Only once a fetch has ended: while one runs the row keeps its loading text.
        if (supportIdLoadInProgress_) return;
        SetText(supportIdValueText_.Get(), "Support ID is temporarily unavailable. Tap to retry.");
        SetText(supportIdActionText_.Get(), "Retry");
        return;
    }
    SetText(supportIdValueText_.Get(), ui::EscapeRichText(supportId_));
    // While the copied handle is set the label belongs to the timer, which puts "Copy" back
    // itself.
    if (!supportIdCopiedRoutine_) SetText(supportIdActionText_.Get(), "Copy");
}

void View::HandleCopySupportIdClicked() {
    // The same tap serves as retry: with no ID it starts a fetch, and the routine below copies the
    // ID as soon as it arrives.
    if (engine::text::IsBlank(supportId_)) EnsureSupportIdLoaded();
    if (!OwnerCanRun()) return;
    // Repeated taps replace the waiting routine, so one fetch does not lead to several copies.
    StopOwnerRoutine(supportIdCopyWaitRoutine_);
    supportIdCopyWaitRoutine_ = ownerRef_->StartCoroutine(CopySupportIdWhenLoaded());
}

// Polls once per frame until the fetch is over. With an ID already there it goes on without
// waiting, and a failed fetch ends in the retry text with the clipboard untouched.
engine::Routine View::CopySupportIdWhenLoaded() {
    while (supportIdLoadInProgress_) co_await engine::NextFrame{};
    supportIdCopyWaitRoutine_ = {};
    if (engine::text::IsBlank(supportId_)) {
        RefreshSupportIdRow();
        co_return;
    }
    // The clipboard gets the raw ID; the escaped form is only for display.
    engine::Application::SetClipboardText(supportId_);
    SetText(supportIdActionText_.Get(), "Copied");
    // A timer from an earlier copy would cut this label short, so it is stopped and the full
    // period starts again.
    StopOwnerRoutine(supportIdCopiedRoutine_);
    if (OwnerCanRun()) supportIdCopiedRoutine_ = ownerRef_->StartCoroutine(RestoreSupportIdCopyLabelAfterDelay());
}

engine::Routine View::RestoreSupportIdCopyLabelAfterDelay() {
    // Real time is used, so a paused or scaled game clock does not hold the label.
    co_await engine::WaitForSecondsRealtime{SupportIdCopiedSeconds};
    // Cleared because other methods read a set handle as "Copied is showing".
    supportIdCopiedRoutine_ = {};
    SetText(supportIdActionText_.Get(), "Copy");
}

// ---- Privacy & Data ----

void View::AddPrivacySection(ui::RectTransform* section) {
    StackChildren(section, kSectionHeadingHeight, 0, 0);
    AddStackedSectionHeading(section, "PRIVACY & DATA");
    auto* card = AddCard(section, "Privacy Data Card", 0, 0, contentWidth_, 0, 12);
    // The privacy rows stand 3 apart, one more under the policy link.
    StackChildren(card, 0, 3, 1);
    // Two switch rows of 61, the link row of 63, two gaps of 3 and 1 at the bottom make this card
    // 192 high.
    AddAppSwitchRows(card, kPrivacyRows);
    AddAppLinkRow(card, "app_privacy_info", "P", "Privacy Policy", "We never sell/share your data",
                  [this] { OpenExternalUrl(services::VirelExternalLinks::PrivacyPolicyUrl(), "Privacy Policy"); },
                  AccentSoftColor, AccentColor);
}

// A null service draws every switch as off. The banner does not depend on the service and is
// refreshed in any case.
void View::RefreshAppPreferences(const VirelPreferencesService* p) {
    RefreshAppUpdateBanner();
    for (const AppSwitch& s : appSwitches_) UpdateSwitch(s.track.Get(), s.knob.Get(), p && (p->*s.get)());
}

}  // namespace virel::mobile
