// The App Updates section: the banner that checks the release manifest or opens the download page,
// the latest release card, the release-text cleaning shared with the firmware card, and the info
// card and full-width divider other sections reuse.
#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Text.h"
#include "services/build/VirelBuildVersion.h"
#include "services/update/VirelAppUpdateService.h"

namespace virel::desktop {

using engine::Color;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
using services::VirelAppReleaseInfoProvider;
using services::VirelAppUpdateCheckResult;
using services::VirelAppUpdateCheckStatus;
using services::VirelAppUpdateService;
using Release = services::VirelAppReleaseInfo::AppReleaseEntry;
namespace text = engine::text;

namespace {

constexpr float AppUpdateCardOpenHeight = 189, AppUpdateCardFoldedHeight = 62.78125f;

void Place(ui::Label* label, float w, float h, float x, float y) {
    Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string TrimEnd(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

}  // namespace

std::string Prefs::CleanReleaseDisplayText(std::string_view raw) {
    if (text::IsBlank(raw)) return {};
    std::string s = text::Trim(raw);
    for (std::string_view mark : {"**", "__", "`", "<", ">"}) s = text::Replace(s, mark, "");
    return s;
}

std::string Prefs::CleanReleaseNoteLine(std::string_view raw) {
    if (StartsWith(text::Trim(raw), "```")) return {};
    std::string s = CleanReleaseDisplayText(raw);
    if (s.empty() || StartsWith(s, "#") || StartsWith(s, "![")) return {};
    while (StartsWith(s, "-") || StartsWith(s, "*") || StartsWith(s, "\xE2\x80\xA2"))
        s = text::Trim(std::string_view(s).substr(StartsWith(s, "\xE2\x80\xA2") ? 3 : 1));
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
    image->raycastTarget = false;
}

Release Prefs::ResolveLatestAppRelease() {
    if (!latestAppRelease) latestAppRelease = VirelAppReleaseInfoProvider::LatestRelease();
    return *latestAppRelease;
}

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

float Prefs::AddAppUpdatesSection(engine::Transform* parent, float y) {
    const float h = AddSectionHeader(parent, y, "App Updates", "Manage how Virel Aromadesk receives and installs updates");
    ui::RectTransform* banner = CreateNoticeCard(parent, "App Update Notice Banner", h + 15.59375f, 73, AccentColor);
    engine::Transform* b = &banner->transform();
    appUpdateBannerBackgroundImage = banner->gameObject().GetComponent<ui::Image>();
    appUpdateBannerMarkerImage = b->Find("Notice Status Dot")->gameObject().GetComponent<ui::RoundedImage>();
    appUpdateBannerSuccessIconRoot = CreateCheckCircleIcon(b, "App Update Success Icon", {16, 24.5f}, SuccessColor);
    appUpdateBannerTitleText = CreateText("App Update Banner Title", b, "Check for app updates", 14, TextPrimary,
                                          ui::FontStyle::Normal, Weight::Medium);
    Place(appUpdateBannerTitleText.Get(), 420, 20, 52, 17);
    appUpdateBannerDetailsText = CreateText("App Update Banner Details", b,
                                            VirelAppReleaseInfoProvider::BuildDisplayVersionLine(), 12, TextSecondary,
                                            ui::FontStyle::Normal, Weight::Regular);
    Place(appUpdateBannerDetailsText.Get(), 420, 18, 52, 39);
    appUpdateCheckButton =
        CreateSmallButton(b, "Check App Updates Button", "Check for updates", 568, 16.5f, 176, 40, ButtonRole::Secondary);
    engine::Transform* button = &appUpdateCheckButton->transform();
    appUpdateCheckButtonText = button->Find("Button Label")->gameObject().GetComponent<ui::Label>();
    appUpdateCheckButtonText->fontSize = 12;
    appUpdateCheckButtonText->alignment = ui::TextAlignment::Left;
    Place(appUpdateCheckButtonText.Get(), 116, 18, 47, 11);
    appUpdateCheckButton->onClick.Add(*this, [this] { HandleAppUpdateCheckClicked(); });

    ui::Label* history = CreateText("Recent App Update History Header", parent, "Latest App Update Details", 14,
                                    TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(history, 760, 20, 0, h + 104.59375f);
    const Release release = ResolveLatestAppRelease();
    AddAppUpdateInfoCard(parent, h + 136.1875f, &release, appUpdateDetailsExpanded);
    RefreshAppUpdateBanner();
    return h + 136.1875f + (appUpdateDetailsExpanded ? AppUpdateCardOpenHeight : AppUpdateCardFoldedHeight);
}

void Prefs::AddAppUpdateInfoCard(engine::Transform* parent, float y, const Release* release, bool expanded) {
    ui::RectTransform* card = CreateInfoCard(parent, "App Update Info Card", y,
                                             expanded ? AppUpdateCardOpenHeight : AppUpdateCardFoldedHeight);
    engine::Transform* c = &card->transform();
    ui::RectTransform* badge = CreateRect("App Update Check Badge", c, 20, 20, 16, 21);
    AddCircleImage(badge->gameObject(), SuccessColor, false);
    ui::Label* version = CreateText("App Update Version", c, BuildAppUpdateVersionText(release), 14, TextPrimary,
                                    ui::FontStyle::Normal, Weight::Medium);
    Place(version, 185, 20, 48, 13);
    ui::Label* title = CreateText("App Update Details", c, BuildAppUpdateTitleText(release), 12, InfoIconColor,
                                  ui::FontStyle::Normal, Weight::Regular);
    Place(title, 360, 18, 48, 34);
    ui::Label* date = CreateText("App Update Date", c, BuildAppUpdateDateText(release), 12, InfoIconColor,
                                 ui::FontStyle::Normal, Weight::Regular);
    Place(date, 112, 18, 604, 23);
    date->alignment = ui::TextAlignment::Left;
    ui::RectTransform* toggle = CreateRect("App Update Header Toggle", c, ContentWidth, AppUpdateCardFoldedHeight, 0, 0);
    auto* button = AddClearButton(*toggle, ui::Selectable::Transition::None);
    button->onClick.Add(*this, [this] { ToggleAppUpdateDetailsExpanded(); });
    if (!expanded) return;
    AddFullWidthDivider(c, "App Update Details Divider", 62);
    ui::Label* meta = CreateText("App Update Meta", c, BuildAppUpdateMetaText(release), 12, InfoIconColor,
                                 ui::FontStyle::Normal, Weight::Regular);
    Place(meta, 520, 18, 17, 83);
    const std::vector<std::string> lines = BuildAppUpdateBulletLines(release);
    // One row per note: a release with one note draws no empty bullets under it.
    for (std::size_t i = 0; i < lines.size(); ++i) AddAppUpdateBullet(c, 116 + 24.0f * static_cast<float>(i), lines[i]);
}

void Prefs::AddAppUpdateBullet(engine::Transform* parent, float y, const std::string& line) {
    ui::RectTransform* row = CreateRect("App Update Bullet Row", parent, ContentWidth, 18, 0, y);
    ui::RectTransform* dot = CreateRect("App Update Bullet", &row->transform(), 5, 5, 17, 6);
    AddCircleImage(dot->gameObject(), AccentColor, false);
    ui::Label* label = CreateText("App Update Bullet Text", &row->transform(), line, 12, InfoIconColor,
                                  ui::FontStyle::Normal, Weight::Regular);
    Place(label, 690, 18, 33, 0);
}

void Prefs::RefreshAppUpdateBanner() {
    ui::Label* title = appUpdateBannerTitleText.Get();
    ui::Label* details = appUpdateBannerDetailsText.Get();
    if (!title || !details) return;
    const std::string v = VirelAppReleaseInfoProvider::BuildDisplayVersionLine();
    std::string t, d, label;
    NoticeTone tone = NoticeTone::Neutral;
    if (appUpdateCheckInProgress) {
        t = "Checking for app updates...", d = v, label = "Checking...";
    } else if (!latestAppUpdateCheckResult) {
        t = VirelAppUpdateService::IsConfigured() ? "Not checked for updates yet" : "No app update source", d = v;
        label = "Check for updates";
    } else {
        // A failure's own message goes on the banner, where the user looks.
        const VirelAppUpdateCheckResult& r = *latestAppUpdateCheckResult;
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
            default:
                t = "Unable to check for updates", d = r.Message(), label = "Try again", tone = NoticeTone::Failure;
                break;
        }
    }
    SetText(title, t);
    SetText(details, d);
    ApplyNoticeTone(appUpdateBannerBackgroundImage.Get(), appUpdateBannerMarkerImage.Get(), tone);
    if (ui::Graphic* dot = appUpdateBannerMarkerImage.Get()) dot->gameObject().SetActive(tone != NoticeTone::Success);
    if (ui::RectTransform* icon = appUpdateBannerSuccessIconRoot.Get())
        icon->gameObject().SetActive(tone == NoticeTone::Success);
    SetText(appUpdateCheckButtonText.Get(), label);
    if (ui::Button* button = appUpdateCheckButton.Get()) {
        button->SetInteractable(!appUpdateCheckInProgress);
        StyleButton(button, ButtonRole::Secondary);
    }
}

void Prefs::HandleAppUpdateCheckClicked() {
    if (appUpdateCheckInProgress) return;
    if (latestAppUpdateCheckResult && latestAppUpdateCheckResult->CanOpenDownloadPage()) {
        if (VirelAppUpdateService::TryOpenDownloadPage(&*latestAppUpdateCheckResult))
            ShowAppPreferencesStatus("Opening the app update page",
                                     "The operating system or public download page will handle installation.");
        return;
    }
    appUpdateCheckInProgress = true;
    RefreshAppUpdateBanner();
    engine::Ref<Prefs> self = engine::MakeRef(this);
    VirelAppUpdateService::CheckForUpdatesAsync().ContinueWith(
        [self](const engine::Task<VirelAppUpdateCheckResult>& task) {
            if (self) self->CompleteAppUpdateCheck(task);
        });
}

void Prefs::CompleteAppUpdateCheck(const engine::Task<VirelAppUpdateCheckResult>& task) {
    appUpdateCheckInProgress = false;
    if (!task.IsCompletedSuccessfully()) {
        RebuildLayoutPreservingScroll();
        Refresh();
        ShowAppPreferencesStatus("Unable to check for updates",
                                 "The update check did not return a result. Please try again later.");
        return;
    }
    latestAppUpdateCheckResult = task.Result();
    if (latestAppUpdateCheckResult->ReleaseInfo()) latestAppRelease = *latestAppUpdateCheckResult->ReleaseInfo();
    RebuildLayoutPreservingScroll();
    Refresh();
    switch (latestAppUpdateCheckResult->Status()) {
        case VirelAppUpdateCheckStatus::UpToDate:
        case VirelAppUpdateCheckStatus::NotConfigured:  // the banner says so; nothing failed
            break;
        case VirelAppUpdateCheckStatus::UpdateAvailable:
            ShowAppPreferencesStatus("App update available", "Select Get update to open the public download or store page.");
            break;
        default:
            ShowAppPreferencesStatus("Unable to check for updates", latestAppUpdateCheckResult->Message());
            break;
    }
}

}  // namespace virel::desktop
