// Support & Community and Privacy & Data of App Preferences: the link, social, version and Support
// ID rows, the analytics switches, and the tab's one status notice.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/build/VirelBuildVersion.h"
#include "services/feedback/VirelFeedbackService.h"
#include "services/links/VirelExternalLinks.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesSupportSection;
using AppIcon = Prefs::AppPreferenceIconKind;
using Weight = DesktopTypographyWeight;
using services::VirelExternalLinks;
using session::VirelPreferencesService;
namespace text = engine::text;

namespace {

// The height of every row in Support & Community. The fixed offsets inside those rows, such as a
// title at 14 and details from 36 to 54, assume it and have to change with it.
constexpr float kRowHeight = 67;
// Between the rows and what stands under them: the privacy notice, or Privacy & Data itself.
constexpr float kSectionGap = 16;
// Fits the notice text with equal margins: 12 above, 34 of text, 12 below.
constexpr float kNoticeHeight = 58;
constexpr std::string_view kSupportIdLoading = "Loading this app installation's Support ID...";
// Asks for a click because a click on the row starts a new load while no ID is held.
constexpr std::string_view kSupportIdUnavailable = "Support ID is temporarily unavailable. Click to retry.";

constexpr Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); }

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

// Makes the whole row a button without a visible surface. The fill's alpha of 0.001 is less than
// one step of 255, so it can't be seen, while raycastTarget lets it take the click.
ui::Button* AddRowButton(ui::RectTransform& row) {
    auto* image = row.gameObject().AddComponent<ui::Image>();
    image->color = Color(1, 1, 1, 0.001f);
    image->raycastTarget = true;
    auto* button = row.gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::None;
    button->navigation = ui::Selectable::NavigationMode::None;
    return button;
}

}  // namespace

// ---- rows ----

void Prefs::AddRowTitleAndDetails(engine::Transform* row, const std::string& title, const std::string& details) {
    // The x of 32 leaves the row's left end free for the icon that callers put at x 0.
    Place(CreateText("Action Title", row, title, ui::type::Body, TextPrimary, ui::FontStyle::Normal, Weight::Medium),
          340, 20, 32, 14);
    Place(CreateText("Action Details", row, details, ui::type::Detail, TextSecondary, ui::FontStyle::Normal,
                     Weight::Regular),
          430, 18, 32, 36);
}

// The click belongs to the whole row; the underlined label and the link icon only show that it
// leads somewhere. The action label goes between rich-text tags as it is, so markup inside it
// would be read as markup.
ui::RectTransform* Prefs::AddAppActionRow(engine::Transform* parent, const std::string& title, const std::string& details,
                                          const std::string& actionLabel, AppPreferenceIconKind iconKind,
                                          std::function<void()> action) {
    ui::RectTransform* row = CreateStackedRow("App ActionRow " + title, parent, kRowHeight);
    AddRowButton(*row)->onClick.Add(*this, std::move(action));
    engine::Transform* r = &row->transform();
    AddAppPreferenceIcon(r, iconKind, {0, 23}, InfoIconColor);
    AddRowTitleAndDetails(r, title, details);
    AddExternalLinkIcon(r, {744, 25}, TextSecondary);
    ui::Label* link = CreateText(title + " Link", r, "<u>" + actionLabel + "</u>", ui::type::Detail, TextSecondary,
                                 ui::FontStyle::Normal, Weight::Regular);
    // Right-aligned in 614 to 736, which leaves 8 before the link icon at 744 however short the
    // label is.
    Place(link, 122, 16, 614, 25);
    link->alignment = ui::TextAlignment::Right;
    return row;
}

ui::Button* Prefs::CreateSocialButton(engine::Transform* parent, std::string name, float x, float y) {
    ui::RectTransform* rect = CreateRect(std::move(name), parent, 32, 32, x, y);
    ui::RoundedImage* image = AddRoundedRectImage(rect->gameObject(), DesktopPreferencesRootBackground, 4, true);
    image->outlineWidth = 1;
    image->outlineColor = ActionRowBorder;
    auto* button = rect->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = image;
    button->transition = ui::Selectable::Transition::ColorTint;
    button->colors.normalColor = DesktopPreferencesRootBackground;
    button->colors.highlightedColor = MutedSurface;
    button->colors.pressedColor = BorderColor;
    button->colors.selectedColor = MutedSurface;
    return button;
}

ui::RectTransform* Prefs::AddSocialRow(engine::Transform* parent) {
    ui::RectTransform* row = CreateStackedRow("App Social Row", parent, kRowHeight);
    AddAppPreferenceIcon(&row->transform(), AppPreferenceIconKind::Share, {0, 23}, InfoIconColor);
    AddRowTitleAndDetails(&row->transform(), "Follow Us", "Stay connected on social media");
    const std::vector<services::VirelSocialPlatform> platforms = VirelExternalLinks::GetSocialPlatforms();
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        const std::string label = VirelExternalLinks::GetSocialLabel(platforms[i]);
        const std::string url = VirelExternalLinks::GetSocialUrl(platforms[i]);
        // Buttons are 32 wide and start 44 apart, at 508, 552, 596 and so on, leaving 12 between
        // them.
        ui::Button* button =
            CreateSocialButton(&row->transform(), "Social Link " + label, 508 + 44 * static_cast<float>(i), 17);
        // Label and address are copied into the handler, as the loop's variables end with each
        // pass.
        button->onClick.Add(*this, [this, label, url] { OpenExternalUrl(label, url); });
        AddSocialIcon(&button->transform(), platforms[i], InfoIconColor);
    }
    return row;
}

// This row has no button: the version is read once while building and only shown.
ui::RectTransform* Prefs::AddAppVersionRow(engine::Transform* parent) {
    ui::RectTransform* row = CreateStackedRow("App Version Row", parent, kRowHeight);
    engine::Transform* r = &row->transform();
    AddAppPreferenceIcon(r, AppPreferenceIconKind::Package, {0, 23}, InfoIconColor);
    Place(CreateText("App Version Title", r, "App Version", ui::type::Body, TextPrimary, ui::FontStyle::Normal,
                     Weight::Medium),
          340, 20, 32, 14);
    Place(CreateText("App Version Value", r, services::VirelBuildVersion::DisplayVersion(), ui::type::Detail,
                     TextSecondary, ui::FontStyle::Normal, Weight::Regular),
          650, 18, 32, 36);
    return row;
}

// Keeps the value and action labels in members, since later code rewrites them as the ID loads,
// fails or is copied. The row starts in the loading text; EnsureSupportIdLoaded brings it up to
// date.
ui::RectTransform* Section::AddSupportIdRow(engine::Transform* parent) {
    ui::RectTransform* row = Prefs::CreateStackedRow("Support ID Row", parent, kRowHeight);
    AddRowButton(*row)->onClick.Add(page_, [this] { HandleCopySupportIdClicked(); });
    engine::Transform* r = &row->transform();
    Prefs::AddAppPreferenceIcon(r, AppIcon::Info, {0, 23}, Prefs::InfoIconColor);
    Place(page_.CreateText("Support ID Title", r, "Support ID", ui::type::Body, Prefs::TextPrimary,
                           ui::FontStyle::Normal, Weight::Medium),
          340, 20, 32, 14);
    supportIdValueText_ = page_.CreateText("Support ID Value", r, std::string(kSupportIdLoading), ui::type::Caption,
                                           Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(supportIdValueText_.Get(), 570, 18, 32, 36);
    // The value stays on one line and ends in an ellipsis when too long, so it can't spill into
    // the row below.
    supportIdValueText_->wordWrapping = false;
    supportIdValueText_->overflowMode = ui::TextOverflow::Ellipsis;
    supportIdValueText_->maxVisibleLines = 1;
    supportIdActionText_ = page_.CreateText("Support ID Copy Action", r, "Copy", ui::type::Detail, Prefs::AccentColor,
                                            ui::FontStyle::Normal, Weight::Medium);
    Place(supportIdActionText_.Get(), 78, 18, 664, 25);
    supportIdActionText_->alignment = ui::TextAlignment::Right;
    supportIdActionText_->text = "<u>Copy</u>";
    return row;
}

// ---- sections ----

float Section::Build(engine::Transform* parent, float y) {
    // Order matters here: the rows must all be added before PlaceRows gives their bottom edge,
    // Privacy & Data is placed 16 below that, and the Support ID is asked for only after its
    // labels exist. The returned edge is that of the privacy notice, not of this section's rows.
    const float h = page_.AddSectionHeader(parent, y, "Support & Community", "One-stop shop for information");
    ui::RectTransform* rows = Prefs::CreateRowStack("General Settings Container", parent, h + Prefs::SectionRowsGap);
    engine::Transform* c = &rows->transform();
    // A row under another carries the line that parts them on its top edge, drawn over the row.
    auto partFromAbove = [](ui::RectTransform* row, std::string name) {
        Prefs::AddFullWidthDivider(&row->transform(), std::move(name), 0);
    };
    page_.AddAppActionRow(c, "Visit Our Website", "Learn more about Virel products and services",
                          VirelExternalLinks::Current().websiteHost, AppIcon::Globe,
                          [this] { page_.OpenExternalUrl("Website", VirelExternalLinks::WebsiteUrl()); });
    partFromAbove(page_.AddSocialRow(c), "Website Divider");
    partFromAbove(page_.AddAppActionRow(c, "Terms of Service", "Review our terms of service", "View", AppIcon::Document,
                                        [this] {
                                            page_.OpenKnownLegalUrl("Terms of Service",
                                                                    VirelExternalLinks::TermsAndConditionsUrl());
                                        }),
                  "Follow Us Divider");
    // Goes through OpenExternalUrl, unlike the terms row, so a failed open gives the wording for
    // external destinations instead of that for legal documents.
    partFromAbove(page_.AddAppActionRow(
                      c, "Health & Safety", "Review health and safety information", "View", AppIcon::Document,
                      [this] { page_.OpenExternalUrl("Health & Safety", VirelExternalLinks::HealthAndSafetyUrl()); }),
                  "Terms of Service Divider");
    partFromAbove(page_.AddAppVersionRow(c), "App Version Divider");
    partFromAbove(AddSupportIdRow(c), "Support ID Divider");
    const float bottom = page_.AddPrivacyAndDataSection(parent, Prefs::PlaceRows(*rows) + kSectionGap);
    EnsureSupportIdLoaded();
    return bottom;
}

// Stacks a header, two switches and a clickable notice, each placed from the bottom of the one
// before.
float Prefs::AddPrivacyAndDataSection(engine::Transform* parent, float y) {
    const float h = AddSectionHeader(parent, y, "Privacy & Data",
                                     "Control what data is shared to improve your experience and Virel's services, "
                                     "products, and experiences");
    using Service = session::VirelPreferencesService;
    static constexpr AppSwitchRow rows[] = {
        {"Usage Analytics", "Share usage data associated with your randomly generated Support ID",
         AppPreferenceIconKind::Analytics, 65.78125f, false, &Service::AnalyticsEnabled, &Service::SetAnalyticsEnabled,
         "Usage Analytics Divider"},
        {"Crash Reporting", "Automatically send crash reports so we can identify and fix issues",
         AppPreferenceIconKind::Crash, 65.78125f, false, &Service::CrashReportsEnabled,
         &Service::SetCrashReportsEnabled, ""},
    };
    ui::RectTransform* stack = CreateRowStack("Privacy Data Container", parent, h + SectionRowsGap);
    AddAppSwitchRows(&stack->transform(), rows);

    // The two rows add up to 131.5625, and the notice starts 16 below them.
    const float noticeTop = PlaceRows(*stack) + kSectionGap;
    ui::RectTransform* notice = CreateRect("Privacy Data Notice", parent, ContentWidth, kNoticeHeight, 0, noticeTop);
    ui::RoundedImage* surface = AddRoundedRectImage(notice->gameObject(), Rgb(245, 239, 255), 2, true);
    surface->outlineWidth = 1;
    surface->outlineColor = Rgb(225, 214, 255);
    auto* button = notice->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = surface;
    button->transition = ui::Selectable::Transition::None;
    // The whole notice opens the policy; the last sentence of its text is not a separate link.
    button->onClick.Add(*this, [this] { OpenKnownLegalUrl("Privacy Policy", VirelExternalLinks::PrivacyPolicyUrl()); });
    AddAppPreferenceIcon(&notice->transform(), AppPreferenceIconKind::Info, {17, 19}, AccentColor);
    ui::Label* note =
        CreateText("Privacy Data Notice Text", &notice->transform(),
                   "Usage analytics are associated with a randomly generated Support ID and used solely to "
                   "improve Virel Aromadesk and your experience with Kyt Products. We never sell or share "
                   "your personal information. Read our Privacy Policy \xE2\x86\x92",
                   ui::type::Caption, AccentColor, ui::FontStyle::Normal, Weight::Regular);
    Place(note, 697, 34, 47, 12);
    return noticeTop + kNoticeHeight;
}

// ---- links ----

void Prefs::OpenExternalUrl(const std::string& label, const std::string& url) {
    // An address that opens ends the matter. When TryOpenUrl returns false, the failure goes to
    // the shared status notice for the user and to the log as a warning.
    if (VirelExternalLinks::TryOpenUrl(url)) return;
    ShowAppPreferencesStatus(label + " is not linked yet", "External destination still needs confirmation.");
    engine::Debug::LogWarning("[DesktopPreferencesController] " + label +
                                  " is displayed in App Preferences but still needs a confirmed external URL.",
                              this);
}

// A blank address is not even tried; it and a failed open both end in the legal wording of
// HandleLegalLinkClicked.
void Prefs::OpenKnownLegalUrl(const std::string& label, const std::string& url) {
    // Through the https/mailto gate as every other link of the page.
    if (!text::IsBlank(url) && VirelExternalLinks::TryOpenUrl(url)) return;
    HandleLegalLinkClicked(label);
}

void Prefs::HandleLegalLinkClicked(const std::string& label) {
    ShowAppPreferencesStatus(label + " is not linked yet", "Legal document destination still needs confirmation.");
    engine::Debug::LogWarning("[DesktopPreferencesController] " + label +
                                  " is displayed in App Preferences but still needs a confirmed legal document "
                                  "destination.",
                              this);
}

// Reports only, like the two handlers after it: the shared status is replaced and a warning is
// logged, and nothing is opened.
void Prefs::HandleLeaveFeedbackClicked() {
    ShowAppPreferencesStatus("Feedback destination is not linked yet",
                             "Feedback copy is ready in Preferences, but the final form, email, or support URL still "
                             "needs confirmation.");
    engine::Debug::LogWarning("[DesktopPreferencesController] Leave feedback is displayed in App Preferences but still "
                              "needs a confirmed feedback destination.",
                              this);
}

void Prefs::HandleOpenSourceLicensesClicked() {
    ShowAppPreferencesStatus("Open-source licenses are not linked yet",
                             "License files exist, but the release-ready in-app license index still needs confirmation.");
    engine::Debug::LogWarning("[DesktopPreferencesController] Open-source licenses are displayed in App Preferences but "
                              "still need a confirmed release-ready license index.",
                              this);
}

// The general form of these reports: the caller gives the details, which should be plain text
// since RefreshStatus escapes them before display.
void Prefs::ShowDeferredAppRoute(const std::string& title, const std::string& details) {
    ShowAppPreferencesStatus(title + " is not linked yet", details);
    engine::Debug::LogWarning("[DesktopPreferencesController] " + title +
                                  " is displayed in App Preferences but still needs a confirmed destination.",
                              this);
}

// ---- Support ID ----

void Section::EnsureSupportIdLoaded() {
    // Three states are told apart: an ID already held only repaints, a load under way is left to
    // finish, and otherwise one is started. That keeps a rebuilt page or repeated clicks from
    // asking twice at once.
    if (!text::IsBlank(supportId_)) {
        RefreshSupportIdRow();
        return;
    }
    if (supportIdLoadInProgress_) return;
    // Set before the request, so that the repaint says loading and a continuation that runs at
    // once still clears a flag already set.
    supportIdLoadInProgress_ = true;
    RefreshSupportIdRow();
    // The section lives as long as its page.
    engine::Ref<Prefs> page = engine::MakeRef(&page_);
    services::VirelAnalyticsService::GetSupportIdAsync().ContinueWith(
        [page, this](const engine::Task<std::string>& task) {
            // The load may end after the page is gone. This test must precede each use of the
            // section, which is captured as a raw pointer and goes away with its page.
            if (!page) return;
            supportIdLoadInProgress_ = false;
            // Failure or cancellation leaves the ID blank, which the row shows as unavailable and
            // the next click takes as a reason to load again. The flag is cleared before the
            // repaint because the repaint chooses its text by it.
            supportId_ = task.IsCompletedSuccessfully() ? task.Result() : std::string();
            RefreshSupportIdRow();
        });
}

// Derives both texts from the ID and the loading flag: blank and loading gives Loading, blank and
// idle gives Retry, and an ID is shown itself with Copy.
void Section::RefreshSupportIdRow() {
    ui::Label* value = supportIdValueText_.Get();
    ui::Label* action = supportIdActionText_.Get();
    if (text::IsBlank(supportId_)) {
        Prefs::SetText(value, std::string(supportIdLoadInProgress_ ? kSupportIdLoading : kSupportIdUnavailable));
        Prefs::SetText(action, supportIdLoadInProgress_ ? "<u>Loading</u>" : "<u>Retry</u>");
        return;
    }
    // Escaped because the label reads rich text; the clipboard gets the unescaped ID.
    Prefs::SetText(value, ui::EscapeRichText(supportId_));
    // While the copied routine runs, its label stays; that routine puts Copy back itself.
    if (!supportIdCopiedRoutine_) Prefs::SetText(action, "<u>Copy</u>");
}

// One click does what the state allows: copy a held ID, or start or join a load and copy when it
// ends.
void Section::HandleCopySupportIdClicked() {
    if (!text::IsBlank(supportId_)) {
        CopySupportId();
        return;
    }
    EnsureSupportIdLoaded();
    // The load may already have ended inside the call above. Then the row just shows the result
    // and nothing is copied by this click.
    if (!supportIdLoadInProgress_) {
        RefreshSupportIdRow();
        return;
    }
    // The wait is started only on an active page. On an inactive one the load still goes on and
    // updates the row, but no copy follows.
    if (page_.isActiveAndEnabled()) page_.StartCoroutine(CopySupportIdOnceLoaded());
}

engine::Routine Section::CopySupportIdOnceLoaded() {
    // Waits on the flag, not on the ID, so a failed load ends the wait too.
    co_await engine::WaitWhile{[this] { return supportIdLoadInProgress_; }};
    if (text::IsBlank(supportId_))
        RefreshSupportIdRow();
    else
        CopySupportId();
}

// Shows Copied for two seconds, counted from the latest copy: copies at 0 and 1.5 s restore the
// label at 3.5 s, because the first timer is stopped.
void Section::CopySupportId() {
    engine::Application::SetClipboardText(supportId_);
    Prefs::SetText(supportIdActionText_.Get(), "<u>Copied</u>");
    if (supportIdCopiedRoutine_) page_.StopCoroutine(supportIdCopiedRoutine_);
    // Cleared even when no new timer starts; a stale handle would make RefreshSupportIdRow hold
    // the Copy label back.
    supportIdCopiedRoutine_ = {};
    if (page_.isActiveAndEnabled()) supportIdCopiedRoutine_ = page_.StartCoroutine(RestoreCopyLabelAfterDelay());
}

engine::Routine Section::RestoreCopyLabelAfterDelay() {
    // Real time, so a paused or slowed game clock doesn't stretch the wait.
    co_await engine::WaitForSecondsRealtime{2};
    supportIdCopiedRoutine_ = {};
    Prefs::SetText(supportIdActionText_.Get(), "<u>Copy</u>");
}

// ---- the status notice ----

void Section::AddStatusNotice(engine::Transform* parent, float y) {
    // Builds the one card that all reports share, hidden and with empty texts; RefreshStatus fills
    // and shows it.
    ui::RectTransform* card = Prefs::CreateRect("App Preferences Status Notice", parent, Prefs::ContentWidth,
                                                Prefs::AppPreferencesStatusNoticeHeight, 0, y);
    auto* image = card->gameObject().AddComponent<ui::Image>();
    image->color = Color::white;
    image->raycastTarget = false;
    auto* outline = card->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = Prefs::BorderColor;
    outline->effectDistance = {1, -1};
    auto* accent = Prefs::CreateRect("Accent", &card->transform(), 4, Prefs::AppPreferencesStatusNoticeHeight, 0, 0)
                       ->gameObject()
                       .AddComponent<ui::Image>();
    accent->color = Prefs::WarningColor;
    accent->raycastTarget = false;
    appPreferencesStatusTitleText_ = page_.CreateText("Status Title", &card->transform(), "", ui::type::Compact,
                                                      Prefs::TextPrimary, ui::FontStyle::Bold, Weight::Regular);
    Place(appPreferencesStatusTitleText_.Get(), 710, 18, 18, 10);
    appPreferencesStatusDetailsText_ = page_.CreateText("Status Details", &card->transform(), "", ui::type::Detail,
                                                        Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(appPreferencesStatusDetailsText_.Get(), 720, 32, 18, 32);
    appPreferencesStatusCard_ = card;
    card->gameObject().SetActive(false);
}

// Each new status first stops the timer of the one before and takes a new revision number, so an
// old timer can't remove a newer message. Only then are the texts stored and painted.
void Section::ShowStatus(const std::string& title, const std::string& details) {
    CancelStatusDismissal();
    ++appFeedbackStatusRevision_;
    appPreferencesStatusTitle_ = title;
    appPreferencesStatusDetails_ = details;
    page_.RefreshAppPreferencesStatus();
}

// Clears only the stored texts. The card keeps showing the old ones until the next RefreshStatus,
// and the revision and any timer stay as they are.
void Section::ForgetStatus() {
    appPreferencesStatusTitle_.clear();
    appPreferencesStatusDetails_.clear();
}

void Section::CancelStatusDismissal() {
    if (appFeedbackStatusDismissRoutine_) page_.StopCoroutine(appFeedbackStatusDismissRoutine_);
    appFeedbackStatusDismissRoutine_ = {};
}

// Ties the timer to the current revision, so call it after ShowStatus. On an inactive page no
// timer starts and the message stays until it is replaced or cleared.
void Section::DismissStatusLater() {
    if (page_.isActiveAndEnabled())
        appFeedbackStatusDismissRoutine_ = page_.StartCoroutine(DismissStatusAfterDelay(appFeedbackStatusRevision_));
}

// Takes the revision by value at the start: if it began at 4 and another status raised the count
// to 5, the numbers differ and the newer message stays.
engine::Routine Section::DismissStatusAfterDelay(int statusRevision) {
    co_await engine::WaitForSecondsRealtime{services::VirelFeedbackService::SuccessNoticeDurationSeconds};
    // Has to come before the clearing below, which passes through ShowStatus and
    // CancelStatusDismissal; with the handle still set, this routine would be stopping itself.
    appFeedbackStatusDismissRoutine_ = {};
    if (appFeedbackStatusRevision_ == statusRevision) page_.ClearAppPreferencesStatus();
}

// Shows the card when either text is not blank and switches it only on a real change. The card may
// not be built yet, hence the test before it is touched.
void Section::RefreshStatus() {
    ui::RectTransform* card = appPreferencesStatusCard_.Get();
    const bool visible = !text::IsBlank(appPreferencesStatusTitle_) || !text::IsBlank(appPreferencesStatusDetails_);
    if (card && card->gameObject().activeSelf() != visible) card->gameObject().SetActive(visible);
    // Comes after the card is switched, so the send button is placed with the card's new
    // visibility already set.
    page_.feedbackSection().PlaceSendButton();
    Prefs::SetText(appPreferencesStatusTitleText_.Get(), visible ? ui::EscapeRichText(appPreferencesStatusTitle_) : "");
    Prefs::SetText(appPreferencesStatusDetailsText_.Get(),
                   visible ? ui::EscapeRichText(appPreferencesStatusDetails_) : "");
}

// The page's names for the section, kept for its callers.

float Prefs::AddGeneralSettingsSection(engine::Transform* parent, float y) { return support_.Build(parent, y); }
ui::RectTransform* Prefs::AddSupportIdRow(engine::Transform* parent) { return support_.AddSupportIdRow(parent); }
void Prefs::EnsureSupportIdLoaded() { support_.EnsureSupportIdLoaded(); }
void Prefs::RefreshSupportIdRow() { support_.RefreshSupportIdRow(); }
void Prefs::HandleCopySupportIdClicked() { support_.HandleCopySupportIdClicked(); }
engine::Routine Prefs::RestoreSupportIdCopyLabelAfterDelay() { return support_.RestoreCopyLabelAfterDelay(); }
void Prefs::AddAppPreferencesStatusNotice(engine::Transform* parent, float y) { support_.AddStatusNotice(parent, y); }
void Prefs::ShowAppPreferencesStatus(const std::string& title, const std::string& details) {
    support_.ShowStatus(title, details);
}
// An empty status is still a status: this also raises the revision and cancels a waiting
// dismissal.
void Prefs::ClearAppPreferencesStatus() { ShowAppPreferencesStatus("", ""); }
void Prefs::RefreshAppPreferencesStatus() { support_.RefreshStatus(); }
void Prefs::CancelFeedbackStatusDismissal() { support_.CancelStatusDismissal(); }
engine::Routine Prefs::DismissFeedbackSuccessStatusAfterDelay(int statusRevision) {
    return support_.DismissStatusAfterDelay(statusRevision);
}

}  // namespace virel::desktop
