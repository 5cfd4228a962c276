// The App Updates section: the banner that checks the release manifest or opens the download page,
// the latest release card, the release-text cleaning shared with the firmware card, and the info
// card and full-width divider other sections reuse.
#include "desktop/preferences/DesktopPreferencesAppUpdates.h"

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Text.h"
#include "platform/ui/style/TypeScale.h"
#include "services/build/VirelBuildVersion.h"
#include "services/update/VirelAppUpdateService.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesAppUpdatesSection;
using Weight = DesktopTypographyWeight;
using services::VirelAppReleaseInfoProvider;
using services::VirelAppUpdateCheckResult;
using services::VirelAppUpdateCheckStatus;
using services::VirelAppUpdateService;
using Release = Section::AppRelease;
using NoticeTone = Prefs::NoticeTone;
using ButtonRole = Prefs::ButtonRole;
namespace text = engine::text;

namespace {

// Build uses the same two heights to report where the section ends, so card and return value must
// change together. The open height holds three notes: the third row starts at 116 + 2 * 24 = 164
// and ends at 182, inside 189.
constexpr float AppUpdateCardOpenHeight = 189, AppUpdateCardFoldedHeight = 62.78125f;

// Takes the size first and the position second, in the order SetTopLeft expects.
void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

// A text shorter than the prefix is fine: substr stops at its end and the comparison fails.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Used before an ellipsis is added, so a cut that falls after a space does not leave a gap before
// the dots.
std::string TrimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

// Removes the marks but keeps the words between them: "**v2.1** <beta>" becomes "v2.1 beta". Blank
// input gives an empty string, which the text builders below replace with their fallback.
std::string Prefs::CleanReleaseDisplayText(std::string_view raw) {
    if (text::IsBlank(raw)) return {};
    std::string s = text::Trim(raw);
    for (std::string_view mark : {"**", "__", "`", "<", ">"}) s = text::Replace(s, mark, "");
    return s;
}

// Turns one line of release notes into plain text, or into an empty string when the line should
// not be shown.
std::string Prefs::CleanReleaseNoteLine(std::string_view raw) {
    // Tested on the raw text, because the cleaning strips backticks: "```json" would otherwise
    // come out as a note reading "json".
    if (StartsWith(text::Trim(raw), "```")) return {};
    std::string s = CleanReleaseDisplayText(raw);
    // Headings and images are dropped whole, as they are not notes.
    if (s.empty() || StartsWith(s, "#") || StartsWith(s, "![")) return {};
    // Loops so that nested bullets such as "- - Fix" lose each mark. The round bullet takes three
    // bytes in UTF-8, the others one. A line that holds nothing but a bullet ends up empty and is
    // dropped by the caller.
    while (StartsWith(s, "-") || StartsWith(s, "*") || StartsWith(s, "\xE2\x80\xA2"))
        s = text::Trim(std::string_view(s).substr(StartsWith(s, "\xE2\x80\xA2") ? 3 : 1));
    // Runs after the bullets are gone, since a task line starts with one: "- [x] Faster scan"
    // becomes "Faster scan".
    if (StartsWith(s, "[ ]") || text::StartsWithIgnoreCase(s, "[x]")) s = text::Trim(std::string_view(s).substr(3));
    // Counted in characters, so a cut never splits one.
    if (text::FirstCodePoints(s, 104).size() < s.size())
        return TrimEnd(text::FirstCodePoints(s, 101)) + "...";
    return s;
}

ui::RectTransform* Prefs::CreateInfoCard(engine::Transform* parent, std::string name, float y, float height) {
    ui::RectTransform* card = CreateRect(std::move(name), parent, ContentWidth, height, 0, y);
    ui::RoundedImage* image = AddRoundedRectImage(card->gameObject(), ActionRowSurface, 4, false);
    image->outlineWidth = 1;
    image->outlineColor = ActionRowBorder;
    return card;
}

void Prefs::AddFullWidthDivider(engine::Transform* parent, std::string name, float y) {
    ui::RectTransform* line = CreateRect(std::move(name), parent, ContentWidth, 1, 0, y);
    auto* image = line->gameObject().AddComponent<ui::Image>();
    image->color = BorderColor;
    // Keeps the line from taking clicks where it overlaps other controls, such as the last part of
    // the release card's header toggle.
    image->raycastTarget = false;
}

// The provider is asked once; later calls return a copy of the stored release until CompleteCheck
// replaces it with the one an update check delivered.
Release Section::ResolveLatestRelease() {
    if (!latestRelease_) latestRelease_ = VirelAppReleaseInfoProvider::LatestRelease();
    return *latestRelease_;
}

// Like the three builders after it, accepts null and falls back when the field is blank once
// cleaned, so the card does not show an empty label.
std::string Prefs::BuildAppUpdateVersionText(const Release* release) {
    const std::string v = release ? CleanReleaseDisplayText(release->Version()) : std::string();
    return v.empty() ? "Latest app update" : v;
}

std::string Prefs::BuildAppUpdateTitleText(const Release* release) {
    const std::string v = release ? CleanReleaseDisplayText(release->Title()) : std::string();
    return v.empty() ? "Latest Virel Aromadesk update" : v;
}

std::string Prefs::BuildAppUpdateDateText(const Release* release) {
    const std::string v = release ? CleanReleaseDisplayText(release->ReleaseDate()) : std::string();
    return v.empty() ? "--" : v;
}

std::string Prefs::BuildAppUpdateMetaText(const Release* release) {
    const std::string v = release ? CleanReleaseDisplayText(release->ReleaseType()) : std::string();
    return "Type: " + (v.empty() ? std::string("App update") : v);
}

// Returns one to three lines. Notes that clean to nothing do not use up a place, so a heading
// followed by three notes still yields three. With no release or no usable note the single
// fallback sentence is returned.
std::vector<std::string> Prefs::BuildAppUpdateBulletLines(const Release* release) {
    std::vector<std::string> lines;
    if (release)
        for (const std::string& raw : release->ChangeLog()) {
            std::string line = CleanReleaseNoteLine(raw);
            if (!line.empty()) lines.push_back(std::move(line));
            if (lines.size() == 3) break;
        }
    if (lines.empty()) lines.emplace_back("Release notes have not been added for this app version.");
    return lines;
}

float Section::Build(engine::Transform* parent, float y) {
    const float h =
        page_.AddSectionHeader(parent, y, "App Updates", "Manage how Virel Aromadesk receives and installs updates");
    ui::RectTransform* banner =
        page_.CreateNoticeCard(parent, "App Update Notice Banner", h + 15.59375f, 73, Prefs::AccentColor);
    engine::Transform* b = &banner->transform();
    bannerBackgroundImage_ = banner->gameObject().GetComponent<ui::Image>();
    // Found by name and used without a null check, so the name must match the child that
    // CreateNoticeCard makes.
    bannerMarkerImage_ = b->Find("Notice Status Dot")->gameObject().GetComponent<ui::RoundedImage>();
    // Sits beside the dot in the banner; RefreshBanner shows one of the two at a time.
    bannerSuccessIconRoot_ =
        Prefs::CreateCheckCircleIcon(b, "App Update Success Icon", {16, 24.5f}, Prefs::SuccessColor);
    bannerTitleText_ = page_.CreateText("App Update Banner Title", b, "Check for app updates", ui::type::Body,
                                        Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(bannerTitleText_.Get(), 420, 20, 52, 17);
    bannerDetailsText_ =
        page_.CreateText("App Update Banner Details", b, VirelAppReleaseInfoProvider::BuildDisplayVersionLine(),
                         ui::type::Detail, Prefs::TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(bannerDetailsText_.Get(), 420, 18, 52, 39);
    checkButton_ = page_.CreateSmallButton(b, "Check App Updates Button", "Check for updates", 568, 16.5f, 176, 40,
                                           ButtonRole::Secondary);
    engine::Transform* button = &checkButton_->transform();
    // Also looked up by name, so it depends on how CreateSmallButton names its label.
    checkButtonText_ = button->Find("Button Label")->gameObject().GetComponent<ui::Label>();
    checkButtonText_->fontSize = ui::type::Detail;
    checkButtonText_->alignment = ui::TextAlignment::Left;
    // Overrides the button's own label layout: the text runs from 47 to 163 inside the 176 wide
    // button.
    Place(checkButtonText_.Get(), 116, 18, 47, 11);
    checkButton_->onClick.Add(page_, [this] { HandleCheckClicked(); });

    ui::Label* history = page_.CreateText("Recent App Update History Header", parent, "Latest App Update Details",
                                          ui::type::Body, Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(history, 760, 20, 0, h + 104.59375f);
    // A local copy is enough, because AddInfoCard reads the release while building and does not
    // keep the pointer.
    const Release release = ResolveLatestRelease();
    AddInfoCard(parent, h + 136.1875f, &release, detailsExpanded_);
    // The labels were created with starting texts; this brings in the real state, so a rebuild
    // during or after a check shows the right banner.
    RefreshBanner();
    return h + 136.1875f + (detailsExpanded_ ? AppUpdateCardOpenHeight : AppUpdateCardFoldedHeight);
}

// Accepts a null release, for which the text builders supply fallbacks. The folded card holds just
// the header row.
void Section::AddInfoCard(engine::Transform* parent, float y, const Release* release, bool expanded) {
    ui::RectTransform* card = page_.CreateInfoCard(parent, "App Update Info Card", y,
                                                   expanded ? AppUpdateCardOpenHeight : AppUpdateCardFoldedHeight);
    engine::Transform* c = &card->transform();
    ui::RectTransform* badge = Prefs::CreateRect("App Update Check Badge", c, 20, 20, 16, 21);
    Prefs::AddCircleImage(badge->gameObject(), Prefs::SuccessColor, false);
    ui::Label* version = page_.CreateText("App Update Version", c, Prefs::BuildAppUpdateVersionText(release),
                                          ui::type::Body, Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(version, 185, 20, 48, 13);
    ui::Label* title = page_.CreateText("App Update Details", c, Prefs::BuildAppUpdateTitleText(release),
                                        ui::type::Detail, Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(title, 360, 18, 48, 34);
    ui::Label* date = page_.CreateText("App Update Date", c, Prefs::BuildAppUpdateDateText(release), ui::type::Detail,
                                       Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(date, 112, 18, 604, 23);
    date->alignment = ui::TextAlignment::Left;
    // Covers the header at its folded height even when the card is open, so a click there folds it
    // again while the details below stay outside the toggle.
    ui::RectTransform* toggle =
        Prefs::CreateRect("App Update Header Toggle", c, Prefs::ContentWidth, AppUpdateCardFoldedHeight, 0, 0);
    auto* button = Prefs::AddClearButton(*toggle, ui::Selectable::Transition::None);
    button->onClick.Add(page_, [this] { page_.ToggleAppUpdateDetailsExpanded(); });
    if (!expanded) return;
    Prefs::AddFullWidthDivider(c, "App Update Details Divider", 62);
    ui::Label* meta = page_.CreateText("App Update Meta", c, Prefs::BuildAppUpdateMetaText(release), ui::type::Detail,
                                       Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(meta, 520, 18, 17, 83);
    // Holds at least one line, so the open card is not left without a row.
    const std::vector<std::string> lines = Prefs::BuildAppUpdateBulletLines(release);
    // One row per note: a release with one note draws no empty bullets under it.
    for (std::size_t i = 0; i < lines.size(); ++i) AddBullet(c, 116 + 24.0f * static_cast<float>(i), lines[i]);
}

// The dot is 5 high at offset 6, so its centre at 8.5 lies close to the middle of the 18 high row.
void Section::AddBullet(engine::Transform* parent, float y, const std::string& line) {
    ui::RectTransform* row = Prefs::CreateRect("App Update Bullet Row", parent, Prefs::ContentWidth, 18, 0, y);
    ui::RectTransform* dot = Prefs::CreateRect("App Update Bullet", &row->transform(), 5, 5, 17, 6);
    Prefs::AddCircleImage(dot->gameObject(), Prefs::AccentColor, false);
    ui::Label* label = page_.CreateText("App Update Bullet Text", &row->transform(), line, ui::type::Detail,
                                        Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(label, 690, 18, 33, 0);
}

// Derives the whole banner from checkInProgress_ and latestCheckResult_, so it can be called again
// at any time. A running check comes first, then the case of no result, then the result's status.
void Section::RefreshBanner() {
    ui::Label* title = bannerTitleText_.Get();
    ui::Label* details = bannerDetailsText_.Get();
    // Nothing to do before Build has made the labels or once they are gone.
    if (!title || !details) return;
    const std::string v = VirelAppReleaseInfoProvider::BuildDisplayVersionLine();
    std::string t, d, label;
    NoticeTone tone = NoticeTone::Neutral;
    // Hides an earlier result while a new check runs; that result stays stored and shows again if
    // the check ends without one.
    if (checkInProgress_) {
        t = "Checking for app updates...", d = v, label = "Checking...";
    } else if (!latestCheckResult_) {
        t = VirelAppUpdateService::IsConfigured() ? "Not checked for updates yet" : "No app update source", d = v;
        label = "Check for updates";
    } else {
        // A failure's own message goes on the banner, where the user looks.
        const VirelAppUpdateCheckResult& r = *latestCheckResult_;
        switch (r.Status()) {
            case VirelAppUpdateCheckStatus::NotConfigured:
                t = "No app update source", d = v, label = "Check again";
                break;
            case VirelAppUpdateCheckStatus::UpToDate:
                t = "You're up to date", d = v, label = "Check again", tone = NoticeTone::Success;
                break;
            case VirelAppUpdateCheckStatus::UpdateAvailable:
                t = "App update available";
                d = "Virel Aromadesk v" + r.LatestVersion() + " is ready for " +
                    services::VirelBuildVersion::GetPlatformDisplayName(services::VirelBuildVersion::CurrentPlatform()) +
                    ".";
                label = "Get update";
                break;
            // Any other status counts as a failure and is the one case that shows the result's own
            // message.
            default:
                t = "Unable to check for updates", d = r.Message(), label = "Try again", tone = NoticeTone::Failure;
                break;
        }
    }
    Prefs::SetText(title, t);
    Prefs::SetText(details, d);
    Prefs::ApplyNoticeTone(bannerBackgroundImage_.Get(), bannerMarkerImage_.Get(), tone);
    // The success icon takes the dot's place, so exactly one of them is active.
    if (ui::Graphic* dot = bannerMarkerImage_.Get()) dot->gameObject().SetActive(tone != NoticeTone::Success);
    if (ui::RectTransform* icon = bannerSuccessIconRoot_.Get())
        icon->gameObject().SetActive(tone == NoticeTone::Success);
    Prefs::SetText(checkButtonText_.Get(), label);
    if (ui::Button* button = checkButton_.Get()) {
        button->SetInteractable(!checkInProgress_);
        Prefs::StyleButton(button, ButtonRole::Secondary);
    }
}

// The button has two jobs. Once a result offers a download page a click opens it and starts no new
// check, even if opening fails; otherwise the click starts a check. Clicks during a check are
// ignored.
void Section::HandleCheckClicked() {
    if (checkInProgress_) return;
    if (latestCheckResult_ && latestCheckResult_->CanOpenDownloadPage()) {
        if (VirelAppUpdateService::TryOpenDownloadPage(&*latestCheckResult_))
            page_.ShowAppPreferencesStatus("Opening the app update page",
                                           "The operating system or public download page will handle installation.");
        return;
    }
    // Set before the call, so CompleteCheck clears it last even if the continuation runs at once.
    checkInProgress_ = true;
    RefreshBanner();
    // The section lives as long as its page.
    engine::Ref<Prefs> page = engine::MakeRef(&page_);
    VirelAppUpdateService::CheckForUpdatesAsync().ContinueWith(
        [page, this](const engine::Task<VirelAppUpdateCheckResult>& task) {
            // The reference to the page is tested before this is used, because the page, and the
            // section with it, may be gone by the time the check ends.
            if (page) CompleteCheck(task);
        });
}

void Section::CompleteCheck(const engine::Task<VirelAppUpdateCheckResult>& task) {
    // Cleared before the layout is rebuilt, so the new banner shows the finished state and an
    // enabled button.
    checkInProgress_ = false;
    // A task that failed or was cancelled has no result to read. The previous check result and
    // release are kept, and the failure is told in the status message.
    if (!task.IsCompletedSuccessfully()) {
        page_.RebuildLayoutPreservingScroll();
        page_.Refresh();
        page_.ShowAppPreferencesStatus("Unable to check for updates",
                                       "The update check did not return a result. Please try again later.");
        return;
    }
    latestCheckResult_ = task.Result();
    // Stored before the rebuild, because Build reads it for the card. A result without release
    // details leaves the known release in place.
    if (latestCheckResult_->ReleaseInfo()) latestRelease_ = *latestCheckResult_->ReleaseInfo();
    page_.RebuildLayoutPreservingScroll();
    page_.Refresh();
    switch (latestCheckResult_->Status()) {
        case VirelAppUpdateCheckStatus::UpToDate:
        case VirelAppUpdateCheckStatus::NotConfigured:  // the banner says so; nothing failed
            break;
        case VirelAppUpdateCheckStatus::UpdateAvailable:
            page_.ShowAppPreferencesStatus("App update available",
                                           "Select Get update to open the public download or store page.");
            break;
        // Groups the remaining statuses as failures, in line with the default case in
        // RefreshBanner.
        default: page_.ShowAppPreferencesStatus("Unable to check for updates", latestCheckResult_->Message()); break;
    }
}

// The page's names for the section, kept for its callers.

float Prefs::AddAppUpdatesSection(engine::Transform* parent, float y) { return appUpdates_.Build(parent, y); }
// The caller passes expanded itself; the section's own detailsExpanded_ is not consulted here.
void Prefs::AddAppUpdateInfoCard(engine::Transform* parent, float y, const AppRelease* release, bool expanded) {
    appUpdates_.AddInfoCard(parent, y, release, expanded);
}
void Prefs::AddAppUpdateBullet(engine::Transform* parent, float y, const std::string& line) {
    appUpdates_.AddBullet(parent, y, line);
}
// Returns without effect while the banner labels do not exist, so callers need not know whether
// the section is built.
void Prefs::RefreshAppUpdateBanner() { appUpdates_.RefreshBanner(); }
// Behaves like a click on the button, including the guard against a second check.
void Prefs::HandleAppUpdateCheckClicked() { appUpdates_.HandleCheckClicked(); }
// Hands out a copy, so changing it does not affect the card.
Release Prefs::ResolveLatestAppRelease() { return appUpdates_.ResolveLatestRelease(); }

}  // namespace virel::desktop
