// The firmware section of Device Settings (status banner, details card, update notice) and the
// firmware badge of the main page's device card.
#include <algorithm>

#include "firmware/release/QimUploadManager.h"
#include "mobile/preferences/MobileFirmwareReleaseText.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/style/TypeScale.h"
#include "platform/ui/text/RichText.h"
#include "session/status/DeviceStatus.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::mobile {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using session::VirelFirmwareCheckStatus;

namespace {

// One look of the status banner. The two string views refer to string literals, so the struct may
// be copied freely; `fallback` is what AddImageIcon draws when no sprite is found for `iconName`.
struct FirmwareBannerStyle {
    Color fill, border, icon, title, detail;
    std::string_view iconName, fallback;
};

}  // namespace

// An install under way keeps the notice up by itself, even with no check result held, so its
// button can go on showing the download. Otherwise only an UpdateAvailable result brings it up.
bool View::ShouldShowFirmwareUpdateNotice() const {
    return firmwareInstallInProgress_ ||
           (lastFirmwareCheckResult_ && lastFirmwareCheckResult_->Status == VirelFirmwareCheckStatus::UpdateAvailable);
}

// The card's height depends on this flag and moves what lies below it, so the content is built
// anew instead of being resized. Refresh has to come second: the rebuild creates the labels with
// placeholder captions, and Refresh writes the current ones.
void View::ToggleFirmwareDetailsExpanded() {
    firmwareDetailsExpanded_ = !firmwareDetailsExpanded_;
    RebuildDeviceSettingsContentPreservingScroll();
    Refresh();
}

// Lays out either the update notice or the banner with the details card, and returns the y at
// which the next section may start, 46 below the last element. The notice replaces both of the
// others, so the banner's labels and the history rows are not made while it shows.
float View::AddFirmwareSection(ui::RectTransform* parent, float y) {
    AddDeviceSectionLabel(parent, y, "FIRMWARE");
    const float top = y + 49;
    if (ShouldShowFirmwareUpdateNotice()) {
        // AddFirmwareUpdateNotice works out the same notes again from latestFirmwareRelease_. The
        // release must not change between the two, or the height reserved here would not fit what
        // is drawn.
        const auto notes = BuildFirmwareUpdateDisplayNotes(BuildLatestFirmwareBulletLines(latestFirmwareRelease_));
        const float height = ResolveFirmwareUpdateNoticeHeight(notes, contentWidth_);
        AddFirmwareUpdateNotice(parent, top, height);
        return top + height + 46;
    }
    AddFirmwareStatusBanner(parent, top);
    // The banner starts at y + 49 and is 56 high, so it ends at y + 105; the card at y + 120
    // leaves a gap of 15. With y = 0 and a card 48 high, the section returns 120 + 48 + 46 = 214.
    return y + 120 + AddLatestFirmwareDetailsCard(parent, y + 120) + 46;
}

// Chooses colours and icon from the state at the time of building. The two captions are only
// placeholders: their labels are kept in firmwareValueText_ and firmwareDetailText_, through which
// RefreshFirmwareSummary writes the real ones.
void View::AddFirmwareStatusBanner(ui::RectTransform* parent, float y) {
    const auto& result = lastFirmwareCheckResult_;
    const FirmwareBannerStyle success{SuccessFillColor,  SuccessBorderColor, SuccessTextColor, SuccessTextColor,
                                      TextTertiaryColor, "check_circle",     "OK"};
    const FirmwareBannerStyle danger{DangerSoftColor,
                                     FirmwareErrorBadgeTextColor,
                                     FirmwareErrorBadgeTextColor,
                                     FirmwareErrorBadgeTextColor,
                                     TextTertiaryColor,
                                     "status_warning",
                                     "!"};
    // The neutral look is the starting point and stays for the states not named below: no result
    // yet, NoConnectedDevice and NotConfigured.
    FirmwareBannerStyle style{NeutralSoftColor,  BorderColor, TextSecondaryColor, TextPrimaryColor,
                              TextTertiaryColor, "status_info", "i"};
    // A running check is tested first, so it wins over a result still held. It changes the icon
    // only and keeps the neutral fill and border.
    if (firmwareCheckInProgress_) {
        style.icon = AccentColor;
        style.iconName = "app_update_package";
        style.fallback = "...";
    } else if (result && result->Status == VirelFirmwareCheckStatus::UpToDate) {
        style = success;
    } else if (result && (result->Status == VirelFirmwareCheckStatus::DeviceFirmwareUnavailable ||
                          result->Status == VirelFirmwareCheckStatus::ServiceUnavailable ||
                          result->Status == VirelFirmwareCheckStatus::Failed)) {
        style = danger;
    }
    auto* banner =
        AddRoundedRect(parent, "Firmware Status Banner", true, 0, y, contentWidth_, 56, style.fill, 12);
    SetOutline(banner, style.border, 1);
    // The whole banner is the button. The chevron takes no touches of its own, so a press on it
    // reaches the banner as well.
    AddButton(banner, [this] { Invoke(FirmwareCheckPressed); });
    AddImageIcon(banner, "Firmware Banner Icon", LoadPreferencesIconSprite(style.iconName), std::nullopt,
                 style.fallback, 13, 19, 18, 18, Color(0, 0, 0, 0), style.icon);
    firmwareValueText_ = AddText(banner, "Firmware Banner Title", "Virel is up to date", MobileTypographyWeight::Medium,
                                 43, 10, 220, 18, ui::type::Detail, style.title);
    firmwareDetailText_ = AddText(banner, "Firmware Banner Detail", "Firmware details unavailable",
                                  MobileTypographyWeight::Regular, 43, 30, 236, 16, ui::type::Caption, style.detail);
    // The chevron is 16 wide and ends 34 short of the right edge: a banner 350 wide has it from
    // 300 to 316. The lower bound of 0 keeps the offset from going negative before the last 2 are
    // taken off.
    AddChevron(banner, std::max(0.0f, contentWidth_ - 48) - 2, 20, TextTertiaryColor);
}

// Builds the card closed or open and returns its height, from which AddFirmwareSection places what
// follows. Closed, it holds only the header line at a fixed height.
float View::AddLatestFirmwareDetailsCard(ui::RectTransform* parent, float y) {
    // These notes serve for measuring only. RefreshFirmwareHistoryRows builds the same text for
    // the label when a release is held, so both must keep using the same two builders or the text
    // would outgrow its row.
    const std::string notes = BuildLatestFirmwareNotesText(BuildLatestFirmwareBulletLines(latestFirmwareRelease_));
    const float height = firmwareDetailsExpanded_ ? ResolveLatestFirmwareDetailsHeight(notes, contentWidth_)
                                                  : FirmwareLatestCollapsedHeight;
    auto* card = AddCard(parent, "Latest Firmware Details Card", 0, y, contentWidth_, height, 12);
    // AddCard makes a surface that ignores touches; AddButton switches them on, which lets a press
    // anywhere on the card open or close it.
    AddButton(card, [this] { ToggleFirmwareDetailsExpanded(); });
    AddText(card, "Latest Firmware Details Header", "Latest Firmware Details", MobileTypographyWeight::Medium, 48, 15,
            210, 18, ui::type::Detail, TextPrimaryColor);
    AddImageIcon(card, "Latest Firmware Details Icon", LoadPreferencesIconSprite("firmware_history"),
                 std::nullopt, "H", 16, 12, 20, 20, AccentSoftColor, AccentColor);
    AddDisclosureChevron(card, std::max(0.0f, contentWidth_ - 48), 16, TextTertiaryColor, firmwareDetailsExpanded_);
    if (firmwareDetailsExpanded_) {
        AddFullWidthDivider(card, 48);
        // The order of these three calls is a contract: RefreshFirmwareHistoryRows finds the rows
        // by index, with the version at 0, the release info at 1 and the notes at 2. The rows are
        // appended, so the list must be empty when the card is built. They start 45 apart; only
        // the notes, being last, may grow.
        AddFirmwareDetailsRow(card, 49, "Latest firmware", "Check for updates to load release details", "--", 16, 1);
        AddFirmwareDetailsRow(card, 94, "Release info", "No release information is available", "", 16, 1);
        AddFirmwareDetailsRow(card, 139, "Notes", "Release notes not loaded yet", "",
                              ResolveLatestFirmwareNotesHeight(notes, contentWidth_), FirmwareLatestNotesMaxVisibleLines);
    }
    return height;
}

// Adds one row with a title and detail on the left and a date on the right, and appends its three
// labels to firmwareHistoryRows_ so that a refresh can rewrite them without a rebuild.
void View::AddFirmwareDetailsRow(ui::RectTransform* parent, float y, std::string_view title, std::string_view detail,
                                 std::string_view date, float detailHeight, int detailLines) {
    // `a` is the left edge of the date column, which is 88 wide and ends 16 from the right; `c` is
    // the width left for the texts. At a content width of 350, a = 246 and c = 222, so texts
    // starting at 16 end at 238, 8 before the date. The minimum widths below take over on narrow
    // content, where texts may reach into the date column.
    const float a = std::max(0.0f, contentWidth_ - 16 - 88), c = a - 24;
    const std::string name(title);
    FirmwareHistoryRowBinding row;
    row.versionText = AddText(parent, name + " Version", title, MobileTypographyWeight::Medium, 16, y + 9,
                              std::max(82.0f, c), 17, ui::type::Detail, TextPrimaryColor);
    auto* detailText = AddText(parent, name + " Detail", detail, MobileTypographyWeight::Regular, 16, y + 28,
                               std::max(150.0f, c), detailHeight, ui::type::Caption, TextTertiaryColor);
    // Wrapping, ellipsis and the line limit belong together: long text first fills the permitted
    // lines and is then cut with an ellipsis. The limit is held at 1 or more, so a count of zero
    // still shows a line.
    detailText->wordWrapping = true;
    detailText->overflowMode = ui::TextOverflow::Ellipsis;
    detailText->maxVisibleLines = std::max(1, detailLines);
    detailText->alignment = ui::TextAlignment::TopLeft;  // wrapped notes read from the row's top
    row.detailText = detailText;
    auto* dateText =
        AddText(parent, name + " Date", date, MobileTypographyWeight::Regular, a, y + 15, 88, 16, 10, TextTertiaryColor);
    dateText->alignment = ui::TextAlignment::Right;
    row.dateText = dateText;
    firmwareHistoryRows_.push_back(std::move(row));
}

// Draws the notice into the height the caller has worked out. Its texts are written once, here,
// and no refresh touches them, so a change of release or install state needs a rebuild to show.
void View::AddFirmwareUpdateNotice(ui::RectTransform* parent, float y, float height) {
    const auto notes = BuildFirmwareUpdateDisplayNotes(BuildLatestFirmwareBulletLines(latestFirmwareRelease_));
    const std::string version = BuildFirmwareDisplayVersion(BuildLatestFirmwareVersionText(latestFirmwareRelease_));
    // The inner width leaves a margin of 16 on both sides and stays at least 1, so the card and
    // the button keep a positive width.
    const float inner = std::max(1.0f, contentWidth_ - 32);
    auto* notice = AddRoundedRect(parent, "Firmware Update Notice Banner", false, 0, y, contentWidth_, height,
                                  WarningSoftColor, 12);
    SetOutline(notice, FirmwareUpdateBorderColor, 1);
    AddImageIcon(notice, "Firmware Update Warning Icon", LoadPreferencesIconSprite("status_warning"),
                 std::nullopt, "!", 16, 15, 18, 18, Color(0, 0, 0, 0), FirmwareUpdateBadgeTextColor);
    AddText(notice, "Firmware Update Header", "Update available", MobileTypographyWeight::SemiBold, 44, 14, 180, 20,
            ui::type::Body, FirmwareUpdateBadgeTextColor);
    // The version comes from the release record, so it is escaped and any markup characters in it
    // show as plain text. The badge and the "from" label further down share a right edge 32 inside
    // the notice: w - 86 + 54 and w - 102 + 70 both give w - 32.
    auto* badge =
        AddText(notice, "Firmware Update Version Badge", ui::EscapeRichText(version), MobileTypographyWeight::Regular,
                std::max(0.0f, contentWidth_ - 86), 15, 54, 17, ui::type::Detail, FirmwareUpdateBadgeTextColor);
    badge->alignment = ui::TextAlignment::Right;
    auto* divider = NewRect("Firmware Update Header Divider", notice);
    SetTopLeft(divider, 0, 48, contentWidth_, 1);
    auto* dividerImage = divider->gameObject().AddComponent<ui::Image>();
    dividerImage->color = FirmwareUpdateBorderColor;
    dividerImage->raycastTarget = false;
    AddText(notice, "Firmware Update Title", "Firmware " + ui::EscapeRichText(version), MobileTypographyWeight::Medium,
            16, 64, 180, 20, ui::type::Body, TextPrimaryColor);
    AddText(notice, "Firmware Update Meta",
            ui::EscapeRichText(BuildFirmwareUpdateSizeAndDateText(latestFirmwareRelease_)),
            MobileTypographyWeight::Regular, 16, 86, 180, 17, ui::type::Detail, TextTertiaryColor);
    auto* from = AddText(notice, "Firmware Update From Version",
                         ui::EscapeRichText(BuildFirmwareUpdateFromVersionText(ResolveInstalledFirmwareVersion())),
                         MobileTypographyWeight::Regular, std::max(0.0f, contentWidth_ - 102), 80, 70, 18,
                         ui::type::Detail, TextTertiaryColor);
    from->alignment = ui::TextAlignment::Right;

    auto* card = AddRoundedRect(notice, "Firmware Update Whats New Card", false, 16, 111, inner,
                                ResolveFirmwareUpdateNotesCardHeight(notes, contentWidth_), SurfaceColor, 4);
    AddText(card, "Firmware Update Whats New Header", "What's New", MobileTypographyWeight::Medium, 12, 12, 180, 18,
            ui::type::Detail, TextPrimaryColor);
    // bulletY runs down the card. It advances by the same ResolveFirmwareBulletHeight that
    // AddFirmwareUpdateBullet gives its label, so a wrapped note pushes the following ones down
    // instead of overlapping them.
    float bulletY = FirmwareUpdateNotesTop;
    const int count = static_cast<int>(notes.size());
    // Only the first notes get a bullet and the rest are counted. If the limit were 3, five notes
    // would give three bullets and a caption for 2 more; two notes would give two bullets and no
    // caption, and no notes leave the card with its header alone.
    const int shown = std::min(FirmwareUpdateVisibleNoteCount, count);
    for (int i = 0; i < shown; ++i) {
        AddFirmwareUpdateBullet(card, bulletY, notes[i]);
        bulletY += ResolveFirmwareBulletHeight(notes[i], contentWidth_) + FirmwareBulletGap;
    }
    // bulletY already includes the gap after the last bullet, so the caption needs no offset of
    // its own.
    if (count > shown) {
        auto* more = AddText(card, "More Changes Text", BuildFirmwareMoreChangesText(count - shown),
                             MobileTypographyWeight::Medium, 24, bulletY, ResolveFirmwareBulletTextWidth(contentWidth_),
                             FirmwareMoreChangesHeight, ui::type::Caption, TextTertiaryColor);
        more->wordWrapping = false;
        more->overflowMode = ui::TextOverflow::Ellipsis;
    }

    // The button's place is derived from the same notes as the height of the card above it, which
    // keeps it below that card however far the notes wrap.
    auto* install = AddRoundedRect(notice, "Firmware Update Install Button", true, 16,
                                   ResolveFirmwareUpdateInstallButtonY(notes, contentWidth_), inner, 40,
                                   FirmwareUpdateButtonColor, 2);
    // The flag is read at the moment of the press, while SetInteractable below uses its value at
    // build time. Either one stops a second install from being asked for while one is running.
    auto* button = AddButton(install, [this] {
        if (!firmwareInstallInProgress_) Invoke(FirmwareInstallPressed);
    });
    button->SetInteractable(!firmwareInstallInProgress_);
    // The icon sits left of the centred caption, which spans the whole button. At a content width
    // of 350 the button is 318 wide and the icon starts at 159 - 68 = 91. A longer caption would
    // run into it, as the 68 is fixed.
    AddImageIcon(install, "Firmware Update Install Icon", LoadPreferencesIconSprite("app_update_package"), std::nullopt,
                 "D", (contentWidth_ - 32) * 0.5f - 68, 12, 16, 16, Color(0, 0, 0, 0), Color(1, 1, 1, 1));
    auto* label = AddText(install, "Firmware Update Install Text",
                          firmwareInstallInProgress_ ? "Downloading Update..." : "Install Update",
                          MobileTypographyWeight::Medium, 0, 12, inner, 16, ui::type::Detail, Color(1, 1, 1, 1));
    label->alignment = ui::TextAlignment::Center;
}

// Draws a dot and the note beside it. The dot covers y + 7 to y + 11, level with the first line,
// and the text starts at 24, clear of the dot, which ends at 16. The note is measured as written
// but escaped for display.
void View::AddFirmwareUpdateBullet(ui::RectTransform* parent, float y, std::string_view line) {
    AddRoundedRect(parent, "Bullet", false, 12, y + 7, 4, 4, FirmwareUpdateBadgeTextColor, 2);
    auto* text = AddText(parent, "Bullet Text", ui::EscapeRichText(line), MobileTypographyWeight::Regular, 24, y,
                         ResolveFirmwareBulletTextWidth(contentWidth_),
                         ResolveFirmwareBulletHeight(line, contentWidth_), ui::type::Detail, TextTertiaryColor);
    text->wordWrapping = true;
    text->overflowMode = ui::TextOverflow::Ellipsis;
    text->maxVisibleLines = FirmwareBulletMaxVisibleLines;
    text->alignment = ui::TextAlignment::TopLeft;  // the first line beside the dot
}

// A held check result decides, even if its version is empty; the live device status is asked only
// when there is no result. With neither, the answer is an empty string.
std::string View::ResolveInstalledFirmwareVersion() const {
    if (lastFirmwareCheckResult_) return lastFirmwareCheckResult_->DeviceFirmwareVersion;
    auto* status = session::DeviceStatus::instance();
    return status ? status->firmwareVersion : std::string();
}

// Sets the text and colours of the main page's badge. The connection is judged first, so a result
// left from an earlier check does not show once the device is gone. "Current" is the starting
// value and also stands for a connected device that has not been checked.
void View::RefreshMainFirmwareBadge(bool connected) {
    std::string_view text = "Current";
    Color fill = SuccessFillColor, colour = SuccessTextColor;
    if (!connected) {
        auto* preferences = session::VirelPreferencesService::Instance();
        text = preferences && preferences->HasSavedConnection() ? "Saved" : "Offline";
        fill = NeutralSoftColor;
        colour = TextSecondaryColor;
    } else if (lastFirmwareCheckResult_) {
        switch (lastFirmwareCheckResult_->Status) {
            case VirelFirmwareCheckStatus::UpdateAvailable:
                text = "Update";
                fill = FirmwareUpdateBadgeFillColor;
                colour = FirmwareUpdateBadgeTextColor;
                break;
            // Neither state has anything to install, so the badge keeps "Current".
            case VirelFirmwareCheckStatus::UpToDate:
            case VirelFirmwareCheckStatus::NotConfigured:
                break;
            // Whatever remains counts as an error here, including NoConnectedDevice, and so would
            // any status added later that gets no case above.
            default:
                text = "Error";
                fill = FirmwareErrorBadgeFillColor;
                colour = FirmwareErrorBadgeTextColor;
        }
    }
    if (auto* image = mainBadgeImage_.Get()) {
        image->color = fill;
        image->outlineWidth = 0;
    }
    if (auto* label = mainBadgeText_.Get()) {
        SetText(label, text);
        label->color = colour;
    }
}

// Picks the banner's title and detail in order of precedence: a running check, then the last
// result, then what is known of the device itself. A new status needs its own branch before the
// connection tests, or it would be described as not checked.
void View::RefreshFirmwareSummary(bool connected, std::string_view firmwareText) {
    std::string title, detail;
    const auto& result = lastFirmwareCheckResult_;
    const auto installed = [](std::string_view version) { return FormatFirmwareVersion(version) + " - Installed on this Virel"; };
    using S = VirelFirmwareCheckStatus;
    if (firmwareCheckInProgress_) {
        title = "Checking for firmware updates...", detail = "Hang tight!";
    } else if (result && result->Status == S::NoConnectedDevice) {
        title = "Connect Virel to check firmware", detail = "Connect your Virel to check firmware details";
    } else if (result && result->Status == S::DeviceFirmwareUnavailable) {
        title = "Firmware version unavailable", detail = "Firmware data is not available yet";
    } else if (result && result->Status == S::ServiceUnavailable) {
        title = "Unable to check for updates", detail = "Firmware update services are unavailable";
    } else if (result && result->Status == S::Failed) {
        title = "Unable to check for updates", detail = "The update service could not be reached";
    } else if (result && result->Status == S::NotConfigured) {
        title = "No firmware update offered", detail = installed(result->DeviceFirmwareVersion);
    } else if (result && result->Status == S::UpToDate) {
        title = "Virel is up to date", detail = installed(result->DeviceFirmwareVersion);
    } else if (result && result->Status == S::UpdateAvailable) {
        title = "Firmware update available", detail = "Latest: " + BuildLatestFirmwareVersionText(latestFirmwareRelease_);
    } else if (connected && IsMeaningful(firmwareText)) {
        // ResolveFirmwareText gives "--" when it has no valid version. IsMeaningful rejects that,
        // so such a device falls to the next branch instead of reading as "-- - Installed on this
        // Virel".
        title = "Not checked for updates yet", detail = installed(firmwareText);
    } else if (connected) {
        title = "Firmware unavailable", detail = "Firmware data is not available yet";
    } else {
        title = "Connect Virel to check firmware", detail = "Connect your Virel to check firmware details";
    }
    // SetText skips a label that is not there, so this may run while the update notice stands in
    // the banner's place. The titles are fixed texts, but the details can hold version strings and
    // are therefore escaped.
    SetText(firmwareValueText_.Get(), title);
    SetText(firmwareDetailText_.Get(), ui::EscapeRichText(detail));
}

// Fills the rows of the open details card. Without rows there is nothing to write, and the early
// return saves building the texts.
void View::RefreshFirmwareHistoryRows() {
    if (firmwareHistoryRows_.empty()) return;
    const auto& release = latestFirmwareRelease_;
    struct Texts {
        std::string version, detail, date;
    };
    // The entries follow the order in which AddLatestFirmwareDetailsCard adds its rows. With a
    // release, the first row shows the version in its title, the release title below it and the
    // date at the right; without one, the texts are the same placeholders the card is built with.
    const Texts texts[] = {
        release ? Texts{BuildLatestFirmwareVersionText(release), BuildLatestFirmwareTitleText(release),
                        BuildLatestFirmwareDateText(release)}
                : Texts{"Latest firmware", "Check for updates to load release details", "--"},
        {"Release info",
         release ? BuildLatestFirmwareMetaText(release) : std::string("No release information is available"), ""},
        {"Notes",
         release ? BuildLatestFirmwareNotesText(BuildLatestFirmwareBulletLines(release))
                 : std::string("Release notes not loaded yet"),
         ""},
    };
    // The loop stops at the shorter of the two lists, so fewer rows than texts cannot lead to a
    // read past the end.
    for (std::size_t i = 0; i < std::size(texts) && i < firmwareHistoryRows_.size(); ++i) {
        SetText(firmwareHistoryRows_[i].versionText.Get(), ui::EscapeRichText(texts[i].version));
        SetText(firmwareHistoryRows_[i].detailText.Get(), ui::EscapeRichText(texts[i].detail));
        SetText(firmwareHistoryRows_[i].dateText.Get(), ui::EscapeRichText(texts[i].date));
    }
}

}  // namespace virel::mobile
