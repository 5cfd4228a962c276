// The Firmware Updates section: the status banner whose button checks for a release or opens the
// setup flow's installer, the latest-release card, and the check itself.
#include <cmath>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Color;
using firmware::QimUploadManager;
using Kyt::ConnectionManager;
using Prefs = DesktopPreferencesController;
using Section = DesktopPreferencesFirmwareSection;
using NoticeTone = DesktopPreferencesNoticeTone;
using ButtonRole = Prefs::ButtonRole;
using Weight = DesktopTypographyWeight;
using session::DeviceStatus;
using session::VirelFirmwareCheckResult;
using session::VirelFirmwareCheckStatus;
namespace text = engine::text;

namespace {

// Shared wording. A check that finds nothing newer and an install that was verified both title the
// banner with this text, and the two below serve both as the default while a check runs and as the
// override CheckRoutine sets.
constexpr std::string_view kUpToDate = "You're up to date";
constexpr std::string_view kChecking = "Checking for firmware updates...";
constexpr std::string_view kHangTight = "Hang tight!";

// Accepts a null label and does nothing, so callers can pass Ref::Get() straight in. The arguments
// run width, height, x, y, measured from the parent's top left corner.
void Place(ui::Label* label, float w, float h, float x, float y) {
    if (label) Prefs::SetTopLeft(*ui::RectTransform::Of(label->gameObject()), w, h, x, y);
}

// Calls SetActive only when the object's own flag differs, so the repaints that run on every
// refresh don't switch widgets that are already right. It looks at activeSelf, not at whether the
// parents are active.
void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// A missing connection manager counts as not connected, which spares the callers a separate null
// test.
bool IsConnected(const ConnectionManager* link) { return link && link->isConnected; }

}  // namespace

// ---- texts ----

std::string Prefs::BuildFirmwareVersionDisplay(std::string_view firmwareVersion) {
    // Gives the version one leading v: "1.2.0" becomes "v1.2.0", while "v1.2.0" and "V1.2.0" stay
    // as they are. An empty version stays empty instead of turning into a lone "v".
    std::string v = Clean(firmwareVersion, "");
    if (v.empty() || v[0] == 'v' || v[0] == 'V') return v;
    return "v" + v;
}

// Title for a banner with no override and no check running. It tests the connection first and the
// version second, in the same order as BuildDefaultFirmwareBannerDetails, so that title and
// details describe the same case; keep the two in step.
std::string Prefs::BuildDefaultFirmwareBannerTitle(bool connected, std::string_view firmwareVersion) {
    if (!connected) return "Connect Virel to check updates";
    return session::VirelPreferencesService::IsValidFirmwareVersion(firmwareVersion) ? "Not checked for updates yet"
                                                                                      : "Firmware version unavailable";
}

// Also supplies the installed-version sentence for finished checks: CheckRoutine calls it with
// connected set to true and appends its own text. For "1.2.0" that sentence is "Virel Firmware
// v1.2.0", without a full stop, so that more words can follow.
std::string Prefs::BuildDefaultFirmwareBannerDetails(bool connected, std::string_view firmwareVersion) {
    if (!connected) return "Connect your Virel device to read the installed firmware version.";
    if (session::VirelPreferencesService::IsValidFirmwareVersion(firmwareVersion))
        return "Virel Firmware " + BuildFirmwareVersionDisplay(firmwareVersion);
    return "Connected device has not reported its firmware version yet.";
}

// Returns the version raw. Whoever puts it on a label has to escape it: the card does so when it
// sets the text, and the "update available" message is escaped with the rest of the banner in
// RefreshBanner.
std::string Section::BuildLatestVersionText() const {
    if (!latestFirmwareRelease_ || text::IsBlank(latestFirmwareRelease_->version)) return "Latest firmware";
    return latestFirmwareRelease_->version;
}

// Two fallbacks tell two cases apart: no release held at all asks for a check, while a release
// whose title is empty after cleaning gets a generic name.
std::string Section::BuildLatestTitleText() const {
    if (!latestFirmwareRelease_) return "Check for updates to load release details";
    const std::string title = Prefs::CleanReleaseDisplayText(latestFirmwareRelease_->title);
    return title.empty() ? "Latest Virel firmware release" : title;
}

// Shows the publishing day in the user's own time zone, so it can differ from the day in the
// release data: something published at 02:00 UTC shows the day before for a user five hours
// behind. A blank date gives "--".
std::string Section::BuildLatestDateText() const {
    if (!latestFirmwareRelease_ || text::IsBlank(latestFirmwareRelease_->publishedAt)) return "--";
    engine::DateTime parsed;
    // Text that can't be parsed is returned untouched rather than hidden, which is why the caller
    // escapes the result.
    if (!engine::DateTime::TryParse(text::Trim(latestFirmwareRelease_->publishedAt), parsed))
        return latestFirmwareRelease_->publishedAt;
    // A value without a zone is read as UTC.
    return engine::DateTime::SpecifyKind(parsed, engine::DateTimeKind::Utc).ToLocalTime().ToString("MMM d, yyyy");
}

// Sizes from 1048576 bytes up are shown in MB with one decimal, so 1572864 gives "1.5 MB". Smaller
// ones are rounded up to whole KB: 1500 gives (1500 + 1023) / 1024 = 2 KB, and a single byte still
// shows 1 KB instead of 0. Zero or a negative size counts as unknown.
std::string Prefs::FormatFirmwareAssetSize(int bytes) {
    if (bytes <= 0) return "Size: --";
    if (bytes >= 1048576)
        return "Size: " + text::FormatNumber(static_cast<float>(bytes) / 1048576.0f, "0.0") + " MB";
    return "Size: " + std::to_string((static_cast<long long>(bytes) + 1023) / 1024) + " KB";
}

// Joins type, size and source with the page's separator. The last part tells whether the release
// details came from a cached response or from GitHub itself.
std::string Section::BuildLatestMetaText() const {
    if (!latestFirmwareRelease_) return "Check for updates to fetch the latest release from GitHub";
    return "Type: Firmware release" + std::string(Prefs::StatusSeparator) +
           Prefs::FormatFirmwareAssetSize(latestFirmwareRelease_->assetSizeBytes) +
           std::string(Prefs::StatusSeparator) + (latestFirmwareRelease_->usedCachedResponse ? "Cached" : "GitHub");
}

// Returns one to three lines and never an empty list, so the expanded card has at least its first
// row filled, if only with a message that there are no notes.
std::vector<std::string> Section::BuildLatestBulletLines() const {
    if (!latestFirmwareRelease_) return {"Check for updates to load the latest firmware release notes."};
    std::vector<std::string> lines;
    // Line endings are unified first so the loop below has to look for "\n" alone. "\r\n" is
    // replaced before the single "\r"; the other way round each Windows line ending would become
    // two breaks.
    const std::string body = text::Replace(text::Replace(latestFirmwareRelease_->body, "\r\n", "\n"), "\r", "\n");
    std::size_t start = 0;
    // The limit of three matches the three rows AddHistoryCard creates; raising it alone shows
    // nothing more, because the repaint walks the rows. Lines that are empty after cleaning don't
    // count towards it. For "a\nb" start goes 0, 2, 4, and 4 is past the size of 3, so the loop
    // ends. A body ending in a break gives one last empty piece at start == size, which substr
    // allows.
    while (lines.size() < 3 && start <= body.size()) {
        // The last line has no break after it: find then returns npos, which min brings down to
        // the body's size.
        const std::size_t end = std::min(body.find('\n', start), body.size());
        std::string line = Prefs::CleanReleaseNoteLine(std::string_view(body).substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.empty()) lines.emplace_back("Release notes were not provided for this firmware.");
    return lines;
}

// ---- layout ----

float Section::Build(engine::Transform* parent, float y) {
    // The offsets below count from the bottom of the section header, a. The banner starts at a +
    // 16 and is 73 high, so it ends at a + 89; the card's heading sits at a + 104 and the card at
    // a + 136. A change to one height means moving what comes after it.
    const float a = page_.AddSectionHeader(parent, y, "Firmware Updates",
                                           "Keep your Virel device running with the latest performance and stability "
                                           "improvements");
    ui::RectTransform* banner =
        page_.CreateNoticeCard(parent, "Preferences Update Notice Banner", a + 16, 73, Prefs::SuccessColor);
    // The marker dot is found by its child name and the result is used at once, so that name has
    // to stay the same as the one CreateNoticeCard gives it. The spinner and the success icon are
    // put at one and the same spot because RefreshBannerVisual shows no more than one of them.
    engine::Transform* b = &banner->transform();
    updateBannerBackgroundImage_ = banner->gameObject().GetComponent<ui::Image>();
    updateBannerMarkerImage_ = b->Find("Notice Status Dot")->gameObject().GetComponent<ui::RoundedImage>();
    updateBannerSpinnerRoot_ = Prefs::CreateSpinnerIcon(b, "Update Banner Spinner", {16, 24.5f}, Prefs::AccentColor);
    updateBannerSuccessIconRoot_ =
        Prefs::CreateCheckCircleIcon(b, "Update Banner Success Icon", {16, 24.5f}, Prefs::SuccessColor);
    // Title and details start empty, and Build does not fill them. The words, the icon and the
    // button's state come from RefreshBanner, which therefore has to run after a build.
    updateBannerTitleText_ = page_.CreateText("Update Banner Title", b, "", ui::type::Control, Prefs::TextPrimary,
                                              ui::FontStyle::Bold, Weight::Regular);
    Place(updateBannerTitleText_.Get(), 410, 20, 44, 14);
    updateBannerDetailsText_ = page_.CreateText("Update Banner Details", b, "", ui::type::Compact, Prefs::TextSecondary,
                                                ui::FontStyle::Normal, Weight::Regular);
    Place(updateBannerDetailsText_.Get(), 496, 18, 44, 40);
    checkUpdatesButton_ =
        page_.CreateSmallButton(b, "Check Updates", "Check for updates", 568, 16.5f, 176, 40, ButtonRole::Secondary);
    engine::Transform* button = &checkUpdatesButton_->transform();
    // The label is kept so that RefreshBanner can switch it between "Check for updates" and
    // "Install Update". It is moved to x = 47 and aligned left to leave room for the refresh icon.
    checkUpdatesButtonText_ = button->Find("Button Label")->gameObject().GetComponent<ui::Label>();
    checkUpdatesButtonText_->fontSize = ui::type::Detail;
    checkUpdatesButtonText_->alignment = ui::TextAlignment::Left;
    Place(checkUpdatesButtonText_.Get(), 116, 18, 47, 11);
    Prefs::AddRefreshIcon(button, DesktopButtonStyle::SecondaryLabel);
    // One handler serves both of the button's meanings. HandleActionClicked decides at the moment
    // of the click from the last check result, not from the words on the button.
    checkUpdatesButton_->onClick.Add(page_, [this] { HandleActionClicked(); });

    ui::Label* header = page_.CreateText("Update Status Header", parent, "Latest Firmware Details", ui::type::Body,
                                         Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(header, 760, 22, 0, a + 104);
    // The fold state picks both the card's height here and the bottom edge returned below; the two
    // must agree or whatever the page puts under this section would overlap the card or leave a
    // gap.
    AddHistoryCard(parent, "Firmware History Card", a + 136, firmwareHistoryExpanded_);
    return a + 136 +
           (firmwareHistoryExpanded_ ? Prefs::FirmwareHistoryExpandedHeight : Prefs::FirmwareHistoryCollapsedHeight);
}

// Builds the card folded or open and fills it through RefreshLatestDetailsCard before returning.
// It only appends to the list of bullet rows, so the rows of an earlier card must have been
// dropped with ForgetBulletRows first, or the repaint would hand lines to the old rows.
void Section::AddHistoryCard(engine::Transform* parent, std::string name, float y, bool expanded) {
    ui::RectTransform* card =
        page_.CreateInfoCard(parent, std::move(name), y,
                             expanded ? Prefs::FirmwareHistoryExpandedHeight : Prefs::FirmwareHistoryCollapsedHeight);
    engine::Transform* c = &card->transform();
    Prefs::AddFirmwareHistoryCheckIcon(c, {16, 21}, Prefs::SuccessColor);
    latestFirmwareVersionText_ =
        page_.CreateText("Latest Firmware Version", c, ui::EscapeRichText(BuildLatestVersionText()), ui::type::Body,
                         Prefs::TextPrimary, ui::FontStyle::Normal, Weight::Medium);
    Place(latestFirmwareVersionText_.Get(), 185, 20, 48, 13);
    latestFirmwareTitleText_ = page_.CreateText("Latest Firmware Details", c, BuildLatestTitleText(), ui::type::Detail,
                                                Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(latestFirmwareTitleText_.Get(), 360, 18, 48, 34);
    // The "--" is a placeholder; the refresh at the end of this method puts in the real date, if
    // there is one.
    latestFirmwareDateText_ = page_.CreateText("Latest Firmware Date", c, "--", ui::type::Detail, Prefs::InfoIconColor,
                                               ui::FontStyle::Normal, Weight::Regular);
    Place(latestFirmwareDateText_.Get(), 112, 18, 604, 23);
    latestFirmwareDateText_->alignment = ui::TextAlignment::Left;
    Prefs::AddChevronDownIcon(c, {726, 22}, Prefs::InfoIconColor, expanded);
    // The clickable area is as high as the folded card, so in the open card only the header strip
    // folds it and a click on the notes does nothing.
    ui::RectTransform* toggle = Prefs::CreateRect("Firmware History Header Toggle", c, Prefs::ContentWidth,
                                                  Prefs::FirmwareHistoryCollapsedHeight, 0, 0);
    auto* button = Prefs::AddClearButton(*toggle, ui::Selectable::Transition::None);
    // Goes through the page instead of flipping the section's flag here, because a new fold
    // changes the card's height and widgets and so needs a rebuild.
    button->onClick.Add(page_, [this] { page_.ToggleFirmwareHistoryExpanded(); });
    // A folded card has neither the meta line nor bullet rows. The empty row list is what later
    // tells RefreshLatestDetailsCard to leave out the release notes.
    if (!expanded) {
        RefreshLatestDetailsCard();
        return;
    }
    Prefs::AddFullWidthDivider(c, "Firmware History Divider", 62);
    latestFirmwareMetaText_ = page_.CreateText("Latest Firmware Meta", c, "", ui::type::Detail, Prefs::InfoIconColor,
                                               ui::FontStyle::Normal, Weight::Regular);
    Place(latestFirmwareMetaText_.Get(), 520, 18, 17, 83);
    // The rows stand 24 apart and start out empty. Their number sets how many note lines can be
    // seen.
    for (float rowY : {116.0f, 140.0f, 164.0f}) latestFirmwareBulletBindings_.push_back(AddHistoryBullet(c, rowY, ""));
    RefreshLatestDetailsCard();
}

// Creates one row with its dot and label and hands back both, without recording them:
// AddHistoryCard stores the binding, and any other caller gets a row that no refresh touches.
Section::BulletBinding Section::AddHistoryBullet(engine::Transform* parent, float y, const std::string& line) {
    ui::RectTransform* row = Prefs::CreateRect("Latest Firmware Bullet Row", parent, Prefs::ContentWidth, 18, 0, y);
    Prefs::AddCircleImage(Prefs::CreateRect("Latest Firmware Bullet", &row->transform(), 5, 5, 17, 6)->gameObject(),
                          Prefs::AccentColor, false);
    ui::Label* label = page_.CreateText("Latest Firmware Bullet Text", &row->transform(), line, ui::type::Detail,
                                        Prefs::InfoIconColor, ui::FontStyle::Normal, Weight::Regular);
    Place(label, 690, 18, 33, 0);
    return {row, label};
}

// ---- repaint ----

void Section::RefreshLatestDetailsCard() {
    // With no release in memory the cached one is loaded and kept, so the card can show details
    // before a check has run. A release already held, such as the one from the last check, is not
    // replaced.
    if (!latestFirmwareRelease_) latestFirmwareRelease_ = QimUploadManager::LoadCachedLatestFirmwareRelease();
    // The stored version and an unparsable date are shown as the release service gave them.
    Prefs::SetText(latestFirmwareVersionText_.Get(), ui::EscapeRichText(BuildLatestVersionText()));
    Prefs::SetText(latestFirmwareTitleText_.Get(), BuildLatestTitleText());
    Prefs::SetText(latestFirmwareDateText_.Get(), ui::EscapeRichText(BuildLatestDateText()));
    Prefs::SetText(latestFirmwareMetaText_.Get(), BuildLatestMetaText());
    // No rows means the card is folded, and the notes need not be split.
    if (latestFirmwareBulletBindings_.empty()) return;
    const std::vector<std::string> lines = BuildLatestBulletLines();
    for (std::size_t i = 0; i < latestFirmwareBulletBindings_.size(); ++i) {
        const BulletBinding& binding = latestFirmwareBulletBindings_[i];
        // Rows without a line are hidden instead of showing a dot beside nothing. With a single
        // note line the first row stays and the other two go; a later release with more lines
        // brings them back.
        if (ui::RectTransform* row = binding.Row.Get()) SetShown(&row->gameObject(), i < lines.size());
        if (i < lines.size()) Prefs::SetText(binding.Text.Get(), lines[i]);
    }
}

// Repaints the whole section from its state. Each text is chosen in the same order: an override
// first, then the checking text, then the default for the current connection. Title and details
// are chosen separately, so overrides are set and cleared as a pair.
void Section::RefreshBanner() {
    ConnectionManager* link = ConnectionManager::instance();
    const DeviceStatus* status = DeviceStatus::instance();
    const bool connected = IsConnected(link);
    // The version counts only while the device is connected. Without a connection or a status
    // object it is empty, so a value left from an earlier connection isn't shown as installed.
    const std::string version = connected && status ? Prefs::Clean(status->firmwareVersion, "") : std::string();
    const std::string title = !firmwareStatusOverride_.empty() ? firmwareStatusOverride_
                              : firmwareCheckInProgress_       ? std::string(kChecking)
                                                         : Prefs::BuildDefaultFirmwareBannerTitle(connected, version);
    const std::string details = !firmwareDetailsOverride_.empty() ? firmwareDetailsOverride_
                                : firmwareCheckInProgress_
                                    ? std::string(kHangTight)
                                    : Prefs::BuildDefaultFirmwareBannerDetails(connected, version);
    // Overrides are stored as plain text and escaped here, at the one place where they reach the
    // labels. Text passed to SetBannerOverride must not be escaped beforehand, or the escaping
    // would be done twice.
    Prefs::SetText(updateBannerTitleText_.Get(), ui::EscapeRichText(title));
    Prefs::SetText(updateBannerDetailsText_.Get(), ui::EscapeRichText(details));
    RefreshBannerVisual();
    RefreshLatestDetailsCard();
    // The offer comes from the stored result, not from the banner's words, so the button says
    // "Install Update" as long as that result is kept, even when a failed attempt has changed the
    // banner.
    const bool offered = latestFirmwareCheckResult_ && latestFirmwareCheckResult_->HasUpdate();
    if (ui::Button* button = checkUpdatesButton_.Get()) {
        SetShown(&button->gameObject(), !firmwareCheckInProgress_);
        button->SetInteractable(!firmwareCheckInProgress_);
        // An offered update is the way on; a check is not.
        Prefs::StyleButton(button, offered ? ButtonRole::Primary : ButtonRole::Secondary);
    }
    Prefs::SetText(checkUpdatesButtonText_.Get(), offered ? "Install Update" : "Check for updates");
}

// Adds the given angle to the current rotation, so the caller sets the speed through the size and
// frequency of its calls. Nothing turns while the spinner or one of its parents is inactive.
void Section::SpinSpinner(float degrees) {
    ui::RectTransform* spinner = updateBannerSpinnerRoot_.Get();
    if (spinner && spinner->gameObject().activeInHierarchy())
        spinner->transform().localRotation =
            spinner->transform().localRotation * engine::Quaternion::Euler(0, 0, degrees);
}

// Draws one of three looks: the spinner while checking, the check icon after a success, and the
// dot for everything else, failures included. Checking comes first, so a tone left from earlier
// can't show through.
void Section::RefreshBannerVisual() {
    ui::Label* title = updateBannerTitleText_.Get();
    ui::Label* details = updateBannerDetailsText_.Get();
    ui::Graphic* dot = updateBannerMarkerImage_.Get();
    ui::RectTransform* spinner = updateBannerSpinnerRoot_.Get();
    const bool checking = firmwareCheckInProgress_;
    // The banner's own state, not its words: only a check that said so is drawn as a success.
    const NoticeTone tone = firmwareStatusOverride_.empty() ? NoticeTone::Neutral : firmwareBannerTone_;
    const bool success = !checking && tone == NoticeTone::Success;
    Prefs::ApplyNoticeTone(updateBannerBackgroundImage_.Get(), dot, checking ? NoticeTone::Neutral : tone);
    if (dot) SetShown(&dot->gameObject(), !checking && !success);
    if (spinner) {
        SetShown(&spinner->gameObject(), checking);
        // Puts the hidden spinner back to its starting angle, so the next check doesn't begin
        // where the last one stopped.
        if (!checking) spinner->transform().localRotation = engine::Quaternion::identity;
    }
    if (ui::RectTransform* icon = updateBannerSuccessIconRoot_.Get()) SetShown(&icon->gameObject(), success);
    if (ui::Button* button = checkUpdatesButton_.Get()) SetShown(&button->gameObject(), !checking);
    const bool dotShown = !checking && !success;
    // The dot look uses a bold, smaller title at x = 44; beside the spinner or the check icon the
    // title is larger, of medium weight and moved to x = 52. Both sets of values are written each
    // time because the same label changes between the looks.
    if (title) {
        title->fontSize = dotShown ? ui::type::Control : ui::type::Body;
        const ui::FontStyle style = dotShown ? ui::FontStyle::Bold : ui::FontStyle::Normal;
        title->fontStyle = style;
        page_.ApplyRuntimeTypography(title, style, dotShown ? Weight::Bold : Weight::Medium);
        if (dotShown)
            Place(title, 410, 20, 44, 14);
        else
            Place(title, 420, 20, 52, 17);
    }
    if (details) {
        details->fontSize = dotShown ? ui::type::Compact : ui::type::Detail;
        if (dotShown)
            Place(details, 496, 18, 44, 40);
        else
            Place(details, 420, 18, 52, 39);
    }
}

// ---- the check and the installer ----

void Section::SetBannerOverride(const std::string& title, const std::string& details, NoticeTone tone) {
    firmwareStatusOverride_ = title;
    firmwareDetailsOverride_ = details;
    firmwareBannerTone_ = tone;
}

void Section::ClearBannerOverride() {
    firmwareStatusOverride_.clear();
    firmwareDetailsOverride_.clear();
    firmwareBannerTone_ = NoticeTone::Neutral;
}

// Clears the flag itself because a stopped routine doesn't reach the lines at its end that would
// do so; left set, it would keep the button hidden and block StartCheck. The banner text stays,
// and the callers that want it gone clear it.
void Section::StopCheckRoutine() {
    if (firmwareCheckRoutine_) page_.StopCoroutine(firmwareCheckRoutine_);
    firmwareCheckRoutine_ = {};
    firmwareCheckInProgress_ = false;
}

// With no check running this returns early, so the outcome of a finished check is still on the
// banner when the user comes back to the page.
void Section::ResetActiveCheckForDisable() {
    if (!firmwareCheckInProgress_ && !firmwareCheckRoutine_) return;
    StopCheckRoutine();
    ClearBannerOverride();
}

// A result belongs to the device it was made for, so an offer must not outlive a change of
// connection. The release details are kept, as they describe the published firmware and not the
// device.
void Section::ResetCheckStateForConnectionChange() {
    StopCheckRoutine();
    latestFirmwareCheckResult_.reset();
    ClearBannerOverride();
}

void Section::StartCheck() {
    // Either sign of a running check is enough to ignore the call, so two checks can't write to
    // the same banner and result.
    if (firmwareCheckInProgress_ || firmwareCheckRoutine_) return;
    firmwareCheckRoutine_ = page_.StartCoroutine(CheckRoutine());
    // A check answered at once (the local release catalogue) finished inside the call: keeping its
    // handle would read as a check still running, and leaving the page would wipe its outcome.
    if (!firmwareCheckInProgress_) firmwareCheckRoutine_ = {};
}

// An offered update is installed only if the device connected now still reports the version the
// check was made against. For instance, after a check on a device with 1.2.0, swapping in one with
// 1.1.0 leads to a new check instead of the installer.
void Section::HandleActionClicked() {
    if (latestFirmwareCheckResult_ && latestFirmwareCheckResult_->HasUpdate()) {
        ConnectionManager* link = ConnectionManager::instance();
        const DeviceStatus* status = DeviceStatus::instance();
        // Without a status object the version is empty and goes through the same validity test as
        // any other unusable version.
        const std::string installed = status ? status->firmwareVersion : std::string();
        if (IsConnected(link) && session::VirelPreferencesService::IsValidFirmwareVersion(installed) &&
            QimUploadManager::AreFirmwareVersionsEquivalent(installed,
                                                            latestFirmwareCheckResult_->DeviceFirmwareVersion)) {
            DesktopSetupFlowController* flow = DesktopSetupFlowController::TryGetInstance();
            // The offer is kept when the installer can't be opened here, so the button goes on
            // saying "Install Update" and a later click tries again.
            if (!flow) {
                SetBannerOverride("Firmware update unavailable",
                                  "The firmware installer is not available in this scene.", NoticeTone::Failure);
                page_.Refresh();
                engine::Debug::LogWarning(
                    "[DesktopPreferencesController] Cannot install firmware because "
                    "DesktopSetupFlowController was not found.",
                    &page_);
                return;
            }
            // The choice is recorded only after the flow reports that it opened, so refused
            // attempts aren't counted as installs begun.
            if (flow->OpenFirmwareUpdateFromPreferences()) {
                services::VirelAnalyticsService::RecordFirmwareUpdateChoice("desktop_preferences", "open_update_flow");
                return;
            }
            SetBannerOverride("Connect Virel to install the update",
                              "Reconnect your Virel, then check for firmware updates again.", NoticeTone::Failure);
            page_.Refresh();
            return;
        }
        // The old offer is dropped before the refresh so the button no longer promises an install,
        // and control then falls through to StartCheck, which makes a fresh result for the device
        // now connected.
        latestFirmwareCheckResult_.reset();
        SetBannerOverride("Rechecking firmware update",
                          "The connected Virel changed or its firmware version needs to be confirmed.");
        page_.Refresh();
    }
    StartCheck();
}

// A valid verified version decides the outcome by itself, whatever isWarning says. Without one,
// the message is shown as a failure or as a neutral notice. If the message is blank too, banner
// and result stay as they were. It doesn't repaint, so the caller has to refresh the page.
void Section::ShowUpdateOutcome(const std::string& statusMessage, bool isWarning, const std::string& verifiedVersion) {
    if (session::VirelPreferencesService::IsValidFirmwareVersion(verifiedVersion)) {
        // Replaces the offer that led to the install with an up-to-date result for the new
        // version, so the next click on the button isn't measured against the old one.
        latestFirmwareCheckResult_ = VirelFirmwareCheckResult::ForStatus(VirelFirmwareCheckStatus::UpToDate,
                                                                         verifiedVersion, "", latestFirmwareRelease_);
        const std::string details = text::IsBlank(statusMessage)
                                        ? "Firmware " + text::Trim(verifiedVersion) + " was installed and verified."
                                        : statusMessage;
        SetBannerOverride(std::string(kUpToDate), details, NoticeTone::Success);
    } else if (!text::IsBlank(statusMessage)) {
        SetBannerOverride(isWarning ? "Firmware update needs attention" : "Firmware update available", statusMessage,
                          isWarning ? NoticeTone::Failure : NoticeTone::Neutral);
    }
}

// Marks the check as running, waits for the service, stores release and result, turns the status
// into banner text and repaints. It has no guard against a second run and doesn't store its own
// handle; StartCheck does both.
engine::Routine Section::CheckRoutine() {
    firmwareCheckInProgress_ = true;
    SetBannerOverride(std::string(kChecking), std::string(kHangTight));
    // Repaints before the wait so that the spinner shows and the button disappears while the
    // service works.
    page_.Refresh();
    session::VirelPreferencesService* service = page_.preferencesService();
    if (!service) service = session::VirelPreferencesService::EnsureInstance();
    // The slot is shared with the callback, which holds its own reference. If this routine is
    // stopped during the wait, a late answer still has somewhere valid to go and simply isn't
    // read.
    auto reported = std::make_shared<std::optional<VirelFirmwareCheckResult>>();
    engine::Routine check = service->CheckFirmwareUpdateStatus(
        Prefs::FirmwareVersionReadTimeoutSeconds, [reported](const VirelFirmwareCheckResult& r) { *reported = r; });
    co_await std::move(check);
    // The release is stored before the texts are built, because the "update available" message
    // names its version through BuildLatestVersionText. A result without a release leaves the
    // earlier details on the card.
    if (*reported && (*reported)->LatestRelease) latestFirmwareRelease_ = (*reported)->LatestRelease;
    // Assigned even when no result came, so an offer from an earlier check doesn't survive one
    // that gave no answer.
    latestFirmwareCheckResult_ = *reported;
    // Reads the result without testing for it, so it may be called only in the branch where one
    // was reported. The note is added when the release carries a cache warning.
    const auto cacheNote = [&]() -> std::string {
        const auto& release = (*reported)->LatestRelease;
        return release && !text::IsBlank(release->cacheWarning) ? " Showing cached release details." : "";
    };
    const std::string tag = "[DesktopPreferencesController] ";
    constexpr std::string_view kUnreachable = "The firmware update service could not be reached. Try again later.";
    if (!*reported) {
        SetBannerOverride("Unable to check for updates", std::string(kUnreachable), NoticeTone::Failure);
        engine::Debug::LogWarning(tag + "Firmware update check did not return a result.", &page_);
    } else {
        const VirelFirmwareCheckResult& r = **reported;
        const std::string unavailable =
            tag + "Device firmware version unavailable; cannot check firmware update. connected=";
        // Every case leaves a title, details and a tone in place of the checking text. Technical
        // error messages go to the log, while the banner gets fixed wording.
        switch (r.Status) {
            case VirelFirmwareCheckStatus::NoConnectedDevice:
                SetBannerOverride("Connect Virel to check updates",
                                  "Connect your Virel device, then try checking for updates again.");
                engine::Debug::LogWarning(unavailable + "False", &page_);
                break;
            case VirelFirmwareCheckStatus::DeviceFirmwareUnavailable:
                SetBannerOverride("Firmware version unavailable",
                                  "Connected device has not reported its firmware version yet.", NoticeTone::Failure);
                engine::Debug::LogWarning(unavailable + "True", &page_);
                break;
            case VirelFirmwareCheckStatus::ServiceUnavailable:
                SetBannerOverride("Unable to check for updates",
                                  "Firmware update services are not available in this scene.", NoticeTone::Failure);
                engine::Debug::LogWarning(tag + engine::LogSafe(r.ErrorMessage), &page_);
                break;
            case VirelFirmwareCheckStatus::Failed:
                SetBannerOverride("Unable to check for updates", std::string(kUnreachable), NoticeTone::Failure);
                engine::Debug::LogWarning(tag + "Firmware update check failed: " + engine::LogSafe(r.ErrorMessage),
                                          &page_);
                break;
            case VirelFirmwareCheckStatus::UpToDate:
                SetBannerOverride(std::string(kUpToDate),
                                  Prefs::BuildDefaultFirmwareBannerDetails(true, r.DeviceFirmwareVersion) + cacheNote(),
                                  NoticeTone::Success);
                break;
            // The installed version is put in front, as in "Virel Firmware v1.2.0 is installed; no
            // firmware release is published." The tone stays neutral, since nothing was compared
            // and so no success can be claimed.
            case VirelFirmwareCheckStatus::NotConfigured:
                SetBannerOverride("No firmware update offered",
                                  Prefs::BuildDefaultFirmwareBannerDetails(true, r.DeviceFirmwareVersion) +
                                      " is installed; no firmware release is published.");
                break;
            // The tone stays neutral here; the emphasis lies on the button, which RefreshBanner
            // restyles as primary when the stored result offers an update.
            case VirelFirmwareCheckStatus::UpdateAvailable:
                SetBannerOverride("Firmware update available", "A newer firmware version is available: " +
                                                                   BuildLatestVersionText() + "." + cacheNote());
                break;
        }
    }
    // Flag and handle are cleared before the last refresh, since that refresh reads the flag to
    // hide the spinner and bring the button back.
    firmwareCheckInProgress_ = false;
    firmwareCheckRoutine_ = {};
    page_.Refresh();
}

// The page's names for the section, kept for its callers.

float Prefs::AddFirmwareSection(engine::Transform* parent, float y) { return firmware_.Build(parent, y); }
void Prefs::AddFirmwareHistoryCard(engine::Transform* parent, std::string name, float y, bool expanded) {
    firmware_.AddHistoryCard(parent, std::move(name), y, expanded);
}
Prefs::FirmwareBulletBinding Prefs::AddFirmwareHistoryBullet(engine::Transform* parent, float y,
                                                             const std::string& text) {
    return firmware_.AddHistoryBullet(parent, y, text);
}
std::string Prefs::BuildLatestFirmwareVersionText() const { return firmware_.BuildLatestVersionText(); }
std::string Prefs::BuildLatestFirmwareTitleText() const { return firmware_.BuildLatestTitleText(); }
std::string Prefs::BuildLatestFirmwareDateText() const { return firmware_.BuildLatestDateText(); }
std::string Prefs::BuildLatestFirmwareMetaText() const { return firmware_.BuildLatestMetaText(); }
std::vector<std::string> Prefs::BuildLatestFirmwareBulletLines() const { return firmware_.BuildLatestBulletLines(); }
// Not a pure repaint: with no release held, it first tries to load the cached one.
void Prefs::RefreshLatestFirmwareDetailsCard() { firmware_.RefreshLatestDetailsCard(); }
void Prefs::RefreshFirmwareBannerVisual() { firmware_.RefreshBannerVisual(); }
// The guarded way to begin a check. FirmwareCheckRoutine below hands out the bare routine, so
// whoever runs that one has to make sure that no other check is running.
void Prefs::StartFirmwareCheck() { firmware_.StartCheck(); }
engine::Routine Prefs::FirmwareCheckRoutine() { return firmware_.CheckRoutine(); }
void Prefs::HandleFirmwareActionClicked() { firmware_.HandleActionClicked(); }
void Prefs::SetFirmwareBannerOverride(const std::string& title, const std::string& details, NoticeTone tone) {
    firmware_.SetBannerOverride(title, details, tone);
}
void Prefs::ClearFirmwareBannerOverride() { firmware_.ClearBannerOverride(); }
// Leaves the banner's words in place; a caller that stops a check and wants the checking text gone
// also has to clear the override.
void Prefs::StopFirmwareCheckRoutine() { firmware_.StopCheckRoutine(); }
void Prefs::ResetFirmwareCheckStateForConnectionChange() { firmware_.ResetCheckStateForConnectionChange(); }

}  // namespace virel::desktop
