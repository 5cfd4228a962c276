// The Firmware Updates section: the status banner whose button checks for a release or opens the
// setup flow's installer, and the latest-release card.
#include <cmath>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/text/RichText.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Color;
using firmware::QimUploadManager;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Weight = DesktopTypographyWeight;
using session::DeviceStatus;
using session::VirelFirmwareCheckResult;
using session::VirelFirmwareCheckStatus;
namespace text = engine::text;

namespace {

constexpr std::string_view kUpToDate = "You're up to date";
constexpr std::string_view kChecking = "Checking for firmware updates...";
constexpr std::string_view kHangTight = "Hang tight!";

void Place(ui::Label* label, float w, float h, float x, float y) {
    if (label) Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

bool IsConnected(const ConnectionManager* link) { return link && link->isConnected; }

}  // namespace

// ---- texts ----

std::string Prefs::BuildFirmwareVersionDisplay(std::string_view firmwareVersion) {
    std::string v = Clean(firmwareVersion, "");
    if (v.empty() || v[0] == 'v' || v[0] == 'V') return v;
    return "v" + v;
}

std::string Prefs::BuildDefaultFirmwareBannerTitle(bool connected, std::string_view firmwareVersion) {
    if (!connected) return "Connect Virel to check updates";
    return session::VirelPreferencesService::IsValidFirmwareVersion(firmwareVersion) ? "Not checked for updates yet"
                                                                                      : "Firmware version unavailable";
}

std::string Prefs::BuildDefaultFirmwareBannerDetails(bool connected, std::string_view firmwareVersion) {
    if (!connected) return "Connect your Virel device to read the installed firmware version.";
    if (session::VirelPreferencesService::IsValidFirmwareVersion(firmwareVersion))
        return "Virel Firmware " + BuildFirmwareVersionDisplay(firmwareVersion);
    return "Connected device has not reported its firmware version yet.";
}

std::string Prefs::BuildLatestFirmwareVersionText() const {
    if (!latestFirmwareRelease || text::IsBlank(latestFirmwareRelease->version)) return "Latest firmware";
    return latestFirmwareRelease->version;
}

std::string Prefs::BuildLatestFirmwareTitleText() const {
    if (!latestFirmwareRelease) return "Check for updates to load release details";
    const std::string title = CleanReleaseDisplayText(latestFirmwareRelease->title);
    return title.empty() ? "Latest Virel firmware release" : title;
}

std::string Prefs::BuildLatestFirmwareDateText() const {
    if (!latestFirmwareRelease || text::IsBlank(latestFirmwareRelease->publishedAt)) return "--";
    engine::DateTime parsed;
    if (!engine::DateTime::TryParse(text::Trim(latestFirmwareRelease->publishedAt), parsed))
        return latestFirmwareRelease->publishedAt;
    // A value without a zone is read as UTC.
    return engine::DateTime::SpecifyKind(parsed, engine::DateTimeKind::Utc).ToLocalTime().ToString("MMM d, yyyy");
}

std::string Prefs::FormatFirmwareAssetSize(int bytes) {
    if (bytes <= 0) return "Size: --";
    if (bytes >= 1048576)
        return "Size: " + text::FormatNumber(static_cast<float>(bytes) / 1048576.0f, "0.0") + " MB";
    return "Size: " + std::to_string((static_cast<long long>(bytes) + 1023) / 1024) + " KB";
}

std::string Prefs::BuildLatestFirmwareMetaText() const {
    if (!latestFirmwareRelease) return "Check for updates to fetch the latest release from GitHub";
    return "Type: Firmware release" + std::string(StatusSeparator) +
           FormatFirmwareAssetSize(latestFirmwareRelease->assetSizeBytes) + std::string(StatusSeparator) +
           (latestFirmwareRelease->usedCachedResponse ? "Cached" : "GitHub");
}

std::vector<std::string> Prefs::BuildLatestFirmwareBulletLines() const {
    if (!latestFirmwareRelease) return {"Check for updates to load the latest firmware release notes."};
    std::vector<std::string> lines;
    const std::string body = text::Replace(text::Replace(latestFirmwareRelease->body, "\r\n", "\n"), "\r", "\n");
    std::size_t start = 0;
    while (lines.size() < 3 && start <= body.size()) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        std::string line = CleanReleaseNoteLine(std::string_view(body).substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.empty()) lines.emplace_back("Release notes were not provided for this firmware.");
    return lines;
}

// ---- layout ----

float Prefs::AddFirmwareSection(engine::Transform* parent, float y) {
    const float a = AddSectionHeader(parent, y, "Firmware Updates",
                                     "Keep your Virel device running with the latest performance and stability "
                                     "improvements");
    ui::RectTransform* banner = CreateNoticeCard(parent, "Preferences Update Notice Banner", a + 16, 73, SuccessColor);
    engine::Transform* b = &banner->transform();
    updateBannerBackgroundImage = banner->gameObject().GetComponent<ui::Image>();
    updateBannerMarkerImage = b->Find("Notice Status Dot")->gameObject().GetComponent<ui::RoundedImage>();
    updateBannerSpinnerRoot = CreateSpinnerIcon(b, "Update Banner Spinner", {16, 24.5f}, AccentColor);
    updateBannerSuccessIconRoot = CreateCheckCircleIcon(b, "Update Banner Success Icon", {16, 24.5f}, SuccessColor);
    updateBannerTitleText = CreateText("Update Banner Title", b, "", 15, TextPrimary,
                                       ui::FontStyle::Bold, Weight::Regular);
    Place(updateBannerTitleText.Get(), 410, 20, 44, 14);
    updateBannerDetailsText = CreateText("Update Banner Details", b, "", 13,
                                         TextSecondary, ui::FontStyle::Normal, Weight::Regular);
    Place(updateBannerDetailsText.Get(), 496, 18, 44, 40);
    checkUpdatesButton =
        CreateSmallButton(b, "Check Updates", "Check for updates", 568, 16.5f, 176, 40, ButtonRole::Secondary);
    engine::Transform* button = &checkUpdatesButton->transform();
    checkUpdatesButtonText = button->Find("Button Label")->gameObject().GetComponent<ui::Label>();
    checkUpdatesButtonText->fontSize = 12;
    checkUpdatesButtonText->alignment = ui::TextAlignment::Left;
    Place(checkUpdatesButtonText.Get(), 116, 18, 47, 11);
    AddRefreshIcon(button, DesktopButtonStyle::SecondaryLabel);
    checkUpdatesButton->onClick.Add(*this, [this] { HandleFirmwareActionClicked(); });

    ui::Label* header = CreateText("Update Status Header", parent, "Latest Firmware Details", 14, TextPrimary,
                                   ui::FontStyle::Normal, Weight::Medium);
    Place(header, 760, 22, 0, a + 104);
    AddFirmwareHistoryCard(parent, "Firmware History Card", a + 136, firmwareHistoryExpanded);
    return a + 136 + (firmwareHistoryExpanded ? FirmwareHistoryExpandedHeight : FirmwareHistoryCollapsedHeight);
}

void Prefs::AddFirmwareHistoryCard(engine::Transform* parent, std::string name, float y, bool expanded) {
    ui::RectTransform* card = CreateInfoCard(parent, std::move(name), y,
                                             expanded ? FirmwareHistoryExpandedHeight : FirmwareHistoryCollapsedHeight);
    engine::Transform* c = &card->transform();
    AddFirmwareHistoryCheckIcon(c, {16, 21}, SuccessColor);
    latestFirmwareVersionText = CreateText("Latest Firmware Version", c, ui::EscapeRichText(BuildLatestFirmwareVersionText()),
                                           14, TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(latestFirmwareVersionText.Get(), 185, 20, 48, 13);
    latestFirmwareTitleText = CreateText("Latest Firmware Details", c, BuildLatestFirmwareTitleText(), 12, InfoIconColor,
                                         ui::FontStyle::Normal, Weight::Regular);
    Place(latestFirmwareTitleText.Get(), 360, 18, 48, 34);
    latestFirmwareDateText = CreateText("Latest Firmware Date", c, "--", 12, InfoIconColor, ui::FontStyle::Normal,
                                        Weight::Regular);
    Place(latestFirmwareDateText.Get(), 112, 18, 604, 23);
    latestFirmwareDateText->alignment = ui::TextAlignment::Left;
    AddChevronDownIcon(c, {726, 22}, InfoIconColor, expanded);
    ui::RectTransform* toggle =
        CreateRect("Firmware History Header Toggle", c, ContentWidth, FirmwareHistoryCollapsedHeight, 0, 0);
    auto* button = AddClearButton(*toggle, ui::Selectable::Transition::None);
    button->onClick.Add(*this, [this] { ToggleFirmwareHistoryExpanded(); });
    if (!expanded) {
        RefreshLatestFirmwareDetailsCard();
        return;
    }
    AddFullWidthDivider(c, "Firmware History Divider", 62);
    latestFirmwareMetaText = CreateText("Latest Firmware Meta", c, "", 12, InfoIconColor, ui::FontStyle::Normal,
                                        Weight::Regular);
    Place(latestFirmwareMetaText.Get(), 520, 18, 17, 83);
    for (float rowY : {116.0f, 140.0f, 164.0f}) latestFirmwareBulletBindings.push_back(AddFirmwareHistoryBullet(c, rowY, ""));
    RefreshLatestFirmwareDetailsCard();
}

Prefs::FirmwareBulletBinding Prefs::AddFirmwareHistoryBullet(engine::Transform* parent, float y, const std::string& line) {
    ui::RectTransform* row = CreateRect("Latest Firmware Bullet Row", parent, ContentWidth, 18, 0, y);
    AddCircleImage(CreateRect("Latest Firmware Bullet", &row->transform(), 5, 5, 17, 6)->gameObject(), AccentColor, false);
    ui::Label* label = CreateText("Latest Firmware Bullet Text", &row->transform(), line, 12, InfoIconColor,
                                  ui::FontStyle::Normal, Weight::Regular);
    Place(label, 690, 18, 33, 0);
    return {row, label};
}

// ---- repaint ----

void Prefs::RefreshLatestFirmwareDetailsCard() {
    if (!latestFirmwareRelease) latestFirmwareRelease = QimUploadManager::LoadCachedLatestFirmwareRelease();
    // The stored version and an unparsable date are shown as the release service gave them.
    SetText(latestFirmwareVersionText.Get(), ui::EscapeRichText(BuildLatestFirmwareVersionText()));
    SetText(latestFirmwareTitleText.Get(), BuildLatestFirmwareTitleText());
    SetText(latestFirmwareDateText.Get(), ui::EscapeRichText(BuildLatestFirmwareDateText()));
    SetText(latestFirmwareMetaText.Get(), BuildLatestFirmwareMetaText());
    if (latestFirmwareBulletBindings.empty()) return;
    const std::vector<std::string> lines = BuildLatestFirmwareBulletLines();
    for (std::size_t i = 0; i < latestFirmwareBulletBindings.size(); ++i) {
        const FirmwareBulletBinding& binding = latestFirmwareBulletBindings[i];
        if (ui::RectTransform* row = binding.Row.Get()) SetShown(&row->gameObject(), i < lines.size());
        if (i < lines.size()) SetText(binding.Text.Get(), lines[i]);
    }
}

void Prefs::RefreshFirmwareBanner() {
    ConnectionManager* link = ConnectionManager::instance();
    const DeviceStatus* status = DeviceStatus::instance();
    const bool connected = IsConnected(link);
    const std::string version = connected && status ? Clean(status->firmwareVersion, "") : std::string();
    const std::string title = !firmwareStatusOverride.empty() ? firmwareStatusOverride
                              : firmwareCheckInProgress       ? std::string(kChecking)
                                                              : BuildDefaultFirmwareBannerTitle(connected, version);
    const std::string details = !firmwareDetailsOverride.empty() ? firmwareDetailsOverride
                                : firmwareCheckInProgress        ? std::string(kHangTight)
                                                                 : BuildDefaultFirmwareBannerDetails(connected, version);
    SetText(updateBannerTitleText.Get(), ui::EscapeRichText(title));
    SetText(updateBannerDetailsText.Get(), ui::EscapeRichText(details));
    RefreshFirmwareBannerVisual();
    RefreshLatestFirmwareDetailsCard();
    const bool offered = latestFirmwareCheckResult && latestFirmwareCheckResult->HasUpdate();
    if (ui::Button* button = checkUpdatesButton.Get()) {
        SetShown(&button->gameObject(), !firmwareCheckInProgress);
        button->SetInteractable(!firmwareCheckInProgress);
        // An offered update is the way on; a check is not.
        StyleButton(button, offered ? ButtonRole::Primary : ButtonRole::Secondary);
    }
    SetText(checkUpdatesButtonText.Get(), offered ? "Install Update" : "Check for updates");
}

void Prefs::RefreshFirmwareBannerVisual() {
    ui::Label* title = updateBannerTitleText.Get();
    ui::Label* details = updateBannerDetailsText.Get();
    ui::Graphic* dot = updateBannerMarkerImage.Get();
    ui::RectTransform* spinner = updateBannerSpinnerRoot.Get();
    const bool checking = firmwareCheckInProgress;
    // The banner's own state, not its words: only a check that said so is drawn as a success.
    const NoticeTone tone = firmwareStatusOverride.empty() ? NoticeTone::Neutral : firmwareBannerTone;
    const bool success = !checking && tone == NoticeTone::Success;
    ApplyNoticeTone(updateBannerBackgroundImage.Get(), dot, checking ? NoticeTone::Neutral : tone);
    if (dot) SetShown(&dot->gameObject(), !checking && !success);
    if (spinner) {
        SetShown(&spinner->gameObject(), checking);
        if (!checking) spinner->transform().localRotation = engine::Quaternion::identity;
    }
    if (ui::RectTransform* icon = updateBannerSuccessIconRoot.Get()) SetShown(&icon->gameObject(), success);
    if (ui::Button* button = checkUpdatesButton.Get()) SetShown(&button->gameObject(), !checking);
    const bool dotShown = !checking && !success;
    if (title) {
        title->fontSize = dotShown ? 15 : 14;
        const ui::FontStyle style = dotShown ? ui::FontStyle::Bold : ui::FontStyle::Normal;
        title->fontStyle = style;
        ApplyRuntimeTypography(title, style, dotShown ? Weight::Bold : Weight::Medium);
        if (dotShown)
            Place(title, 410, 20, 44, 14);
        else
            Place(title, 420, 20, 52, 17);
    }
    if (details) {
        details->fontSize = dotShown ? 13 : 12;
        if (dotShown)
            Place(details, 496, 18, 44, 40);
        else
            Place(details, 420, 18, 52, 39);
    }
}

// ---- the check and the installer ----

void Prefs::ClearFirmwareBannerOverride() {
    firmwareStatusOverride.clear();
    firmwareDetailsOverride.clear();
    firmwareBannerTone = NoticeTone::Neutral;
}

void Prefs::StopFirmwareCheckRoutine() {
    if (firmwareCheckRoutine) StopCoroutine(firmwareCheckRoutine);
    firmwareCheckRoutine = {};
    firmwareCheckInProgress = false;
}

void Prefs::ResetFirmwareCheckStateForConnectionChange() {
    StopFirmwareCheckRoutine();
    latestFirmwareCheckResult.reset();
    ClearFirmwareBannerOverride();
}

void Prefs::StartFirmwareCheck() {
    if (firmwareCheckInProgress || firmwareCheckRoutine) return;
    firmwareCheckRoutine = StartCoroutine(FirmwareCheckRoutine());
    // A check answered at once (the local release catalogue) finished inside the call: keeping its
    // handle would read as a check still running, and leaving the page would wipe its outcome.
    if (!firmwareCheckInProgress) firmwareCheckRoutine = {};
}

void Prefs::HandleFirmwareActionClicked() {
    if (latestFirmwareCheckResult && latestFirmwareCheckResult->HasUpdate()) {
        ConnectionManager* link = ConnectionManager::instance();
        const DeviceStatus* status = DeviceStatus::instance();
        const std::string installed = status ? status->firmwareVersion : std::string();
        if (IsConnected(link) && session::VirelPreferencesService::IsValidFirmwareVersion(installed) &&
            QimUploadManager::AreFirmwareVersionsEquivalent(installed, latestFirmwareCheckResult->DeviceFirmwareVersion)) {
            DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance();
            if (!flow) {
                SetFirmwareBannerOverride("Firmware update unavailable",
                                          "The firmware installer is not available in this scene.", NoticeTone::Failure);
                Refresh();
                engine::Debug::LogWarning("[DesktopPreferencesController] Cannot install firmware because "
                                          "DesktopSetupFlowController was not found.",
                                          this);
                return;
            }
            if (flow->OpenFirmwareUpdateFromPreferences()) {
                services::VirelAnalyticsService::RecordFirmwareUpdateChoice("desktop_preferences", "open_update_flow");
                return;
            }
            SetFirmwareBannerOverride("Connect Virel to install the update",
                                      "Reconnect your Virel, then check for firmware updates again.", NoticeTone::Failure);
            Refresh();
            return;
        }
        latestFirmwareCheckResult.reset();
        SetFirmwareBannerOverride("Rechecking firmware update",
                                  "The connected Virel changed or its firmware version needs to be confirmed.");
        Refresh();
    }
    StartFirmwareCheck();
}

engine::Routine Prefs::FirmwareCheckRoutine() {
    firmwareCheckInProgress = true;
    SetFirmwareBannerOverride(std::string(kChecking), std::string(kHangTight));
    Refresh();
    session::VirelPreferencesService* service = preferencesService_.Get();
    if (!service) service = session::VirelPreferencesService::EnsureInstance();
    auto reported = std::make_shared<std::optional<VirelFirmwareCheckResult>>();
    engine::Routine check = service->CheckFirmwareUpdateStatus(
        FirmwareVersionReadTimeoutSeconds, [reported](const VirelFirmwareCheckResult& r) { *reported = r; });
    co_await std::move(check);
    if (*reported && (*reported)->LatestRelease) latestFirmwareRelease = (*reported)->LatestRelease;
    latestFirmwareCheckResult = *reported;
    const auto cacheNote = [&]() -> std::string {
        const auto& release = (*reported)->LatestRelease;
        return release && !text::IsBlank(release->cacheWarning) ? " Showing cached release details." : "";
    };
    const std::string tag = "[DesktopPreferencesController] ";
    constexpr std::string_view kUnreachable = "The firmware update service could not be reached. Try again later.";
    if (!*reported) {
        SetFirmwareBannerOverride("Unable to check for updates", std::string(kUnreachable), NoticeTone::Failure);
        engine::Debug::LogWarning(tag + "Firmware update check did not return a result.", this);
    } else {
        const VirelFirmwareCheckResult& r = **reported;
        const std::string unavailable =
            tag + "Device firmware version unavailable; cannot check firmware update. connected=";
        switch (r.Status) {
            case VirelFirmwareCheckStatus::NoConnectedDevice:
                SetFirmwareBannerOverride("Connect Virel to check updates",
                                          "Connect your Virel device, then try checking for updates again.");
                engine::Debug::LogWarning(unavailable + "False", this);
                break;
            case VirelFirmwareCheckStatus::DeviceFirmwareUnavailable:
                SetFirmwareBannerOverride("Firmware version unavailable",
                                          "Connected device has not reported its firmware version yet.",
                                          NoticeTone::Failure);
                engine::Debug::LogWarning(unavailable + "True", this);
                break;
            case VirelFirmwareCheckStatus::ServiceUnavailable:
                SetFirmwareBannerOverride("Unable to check for updates",
                                          "Firmware update services are not available in this scene.",
                                          NoticeTone::Failure);
                engine::Debug::LogWarning(tag + engine::LogSafe(r.ErrorMessage), this);
                break;
            case VirelFirmwareCheckStatus::Failed:
                SetFirmwareBannerOverride("Unable to check for updates", std::string(kUnreachable), NoticeTone::Failure);
                engine::Debug::LogWarning(tag + "Firmware update check failed: " + engine::LogSafe(r.ErrorMessage), this);
                break;
            case VirelFirmwareCheckStatus::UpToDate:
                SetFirmwareBannerOverride(std::string(kUpToDate),
                                          BuildDefaultFirmwareBannerDetails(true, r.DeviceFirmwareVersion) + cacheNote(),
                                          NoticeTone::Success);
                break;
            case VirelFirmwareCheckStatus::NotConfigured:
                SetFirmwareBannerOverride("No firmware update offered",
                                          BuildDefaultFirmwareBannerDetails(true, r.DeviceFirmwareVersion) +
                                              " is installed; no firmware release is published.");
                break;
            case VirelFirmwareCheckStatus::UpdateAvailable:
                SetFirmwareBannerOverride("Firmware update available", "A newer firmware version is available: " +
                                                                           BuildLatestFirmwareVersionText() + "." +
                                                                           cacheNote());
                break;
        }
    }
    firmwareCheckInProgress = false;
    firmwareCheckRoutine = {};
    Refresh();
}

}  // namespace virel::desktop
