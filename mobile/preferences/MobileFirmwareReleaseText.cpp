/*
 * Builds the placeholder-safe strings shown for an optional firmware release and estimates how
 * tall its notes will be. A release body goes through BuildLatestFirmwareBulletLines, which cleans
 * and filters it into a capped list. That list then becomes either one joined text or the display
 * notes for the update card. The height functions build on one another and all rest on
 * EstimateWrappedLineCount, a character-count guess, not a font measurement. The functions keep no
 * state between calls, so a height matches the notes only if given the same text and width.
 */
#include "mobile/preferences/MobileFirmwareReleaseText.h"

#include <algorithm>
#include <cmath>

#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"

namespace virel::mobile {

namespace text = engine::text;
using View = MainMobileFlowController::MobilePreferencesRuntimeView;

namespace {

constexpr std::string_view LatestFirmwareText = "Latest firmware";

bool StartsWithV(std::string_view value) { return !value.empty() && (value[0] == 'v' || value[0] == 'V'); }

// An existing prefix keeps its case: "V2.0" stays "V2.0", while "2.0" becomes "v2.0".
std::string WithVersionPrefix(std::string value) { return StartsWithV(value) ? value : "v" + value; }

std::string TrimChars(std::string_view value, std::string_view chars) {
    const auto first = value.find_first_not_of(chars);
    // Text made up only of the given characters ends here; substr would throw if it started at
    // npos.
    if (first == std::string_view::npos) return {};
    const auto last = value.find_last_not_of(chars);
    return std::string(value.substr(first, last - first + 1));
}

std::string SplitNewlinesNormalized(std::string_view value) {
    // Pairs must be replaced first. Otherwise "\r\n" would turn into two newlines and add a blank
    // row to the line estimate.
    std::string normalized = text::Replace(value, "\r\n", "\n");
    return text::Replace(normalized, "\r", "\n");
}

}  // namespace

std::string FormatFirmwareVersion(std::string_view version) {
    if (!View::IsMeaningful(version)) return "--";
    return WithVersionPrefix(text::Trim(version));
}

std::string BuildFirmwareDisplayVersion(std::string_view raw) {
    std::string value = View::CleanReleaseDisplayText(raw);
    // Catches the fallback label itself, so it is never stripped and prefixed like a version.
    if (value.empty() || text::EqualsIgnoreCase(value, LatestFirmwareText)) return std::string(LatestFirmwareText);
    // At this point "VIREL_Firmware_1-2-3.bin" shrinks to "__1-2-3", becomes "..1.2.3" once the
    // separators are dots, and is trimmed to "1.2.3" before the prefix is added.
    for (std::string_view part : {".bin", "VIREL", "Firmware"}) value = text::Replace(value, part, "");
    std::replace(value.begin(), value.end(), '_', '.');
    std::replace(value.begin(), value.end(), '-', '.');
    value = TrimChars(value, ". _-");
    // A name with no version in it, such as "VIREL_Firmware.bin", is empty by now and would
    // otherwise show as a bare "v".
    if (value.empty()) return std::string(LatestFirmwareText);
    return WithVersionPrefix(std::move(value));
}

std::string BuildLatestFirmwareVersionText(const FirmwareRelease& release) {
    if (!release || text::IsBlank(release->version)) return std::string(LatestFirmwareText);
    return text::Trim(release->version);
}

std::string BuildLatestFirmwareTitleText(const FirmwareRelease& release) {
    if (!release) return "Check for updates to load release details";
    std::string title = View::CleanReleaseDisplayText(release->title);
    return title.empty() ? "Latest Virel firmware release" : title;
}

std::string BuildLatestFirmwareDateText(const FirmwareRelease& release) {
    if (!release || text::IsBlank(release->publishedAt)) return "--";
    const std::string trimmed = text::Trim(release->publishedAt);
    engine::DateTime parsed;
    // A date that cannot be parsed is shown as it was received, not hidden.
    if (!engine::DateTime::TryParse(trimmed, parsed)) return trimmed;
    // The kind has to be settled before ToLocalTime, since the conversion can move the date to a
    // neighbouring day.
    if (parsed.Kind() == engine::DateTimeKind::Unspecified)
        parsed = engine::DateTime::SpecifyKind(parsed, engine::DateTimeKind::Utc);
    return parsed.ToLocalTime().ToString("MMM d, yyyy");
}

std::string FormatFirmwareAssetSize(int64_t bytes) {
    if (bytes <= 0) return "Size: --";
    if (bytes < 1'048'576) return "Size: " + text::FormatNumber(static_cast<double>(bytes) / 1024, "0") + " KB";
    return "Size: " + text::FormatNumber(static_cast<double>(bytes) / 1'048'576, "0.0") + " MB";
}

std::string BuildLatestFirmwareMetaText(const FirmwareRelease& release) {
    if (!release) return "Check for updates to fetch the latest release from GitHub";
    return "Firmware release" + std::string(FirmwareDetailsSeparator) + FormatFirmwareAssetSize(release->assetSizeBytes) +
           std::string(FirmwareDetailsSeparator) + (release->usedCachedResponse ? "Cached" : "GitHub");
}

std::string BuildFirmwareUpdateFromVersionText(std::string_view installedVersion) {
    const std::string display = BuildFirmwareDisplayVersion(installedVersion);
    // The fallback label coming back means that no installed version was found.
    if (display.empty() || display == LatestFirmwareText) return "from --";
    return "from " + display;
}

std::string BuildFirmwareUpdateSizeAndDateText(const FirmwareRelease& release) {
    const int64_t size = release ? release->assetSizeBytes : 0;
    std::string sizeText = FormatFirmwareAssetSize(size);
    // The label is cut only when a number follows it; an unknown size keeps the full "Size: --".
    if (size > 0) sizeText = sizeText.substr(std::string_view("Size: ").size());
    return sizeText + std::string(FirmwareDetailsSeparator) + BuildLatestFirmwareDateText(release);
}

std::string CleanReleaseNoteLine(std::string_view line) {
    std::string value = View::CleanReleaseDisplayText(line);
    if (value.empty() || value.starts_with("#") || value.starts_with("![")) return {};
    static constexpr std::string_view Bullet = "\xE2\x80\xA2";
    // Repeats so that stacked markers go too: "- * Fix" ends as "Fix". Each pass removes at least
    // one byte, so the loop ends.
    for (;;) {
        if (value.starts_with("-") || value.starts_with("*"))
            value = text::Trim(std::string_view(value).substr(1));
        else if (value.starts_with(Bullet))
            value = text::Trim(std::string_view(value).substr(Bullet.size()));
        else
            break;
    }
    // Checkboxes are tested after the bullets because a task item reads "- [x] Done"; both forms
    // are three characters long.
    if (value.starts_with("[ ]") || text::StartsWithIgnoreCase(value, "[x]"))
        value = text::Trim(std::string_view(value).substr(3));
    // 137 units plus three dots keep the result within 140. Trailing whitespace is erased so the
    // dots follow the last word directly.
    if (text::Utf16Length(value) > 140) {
        std::string cut = text::TruncateUtf16(value, 137);
        cut.erase(cut.find_last_not_of(" \t\r\n\v\f") + 1);
        value = cut + "...";
    }
    return value;
}

bool IsFirmwareReleaseHeaderLine(std::string_view line) {
    if (text::IsBlank(line)) return true;
    const std::string trimmed = text::Trim(line);
    // Headings must match the whole line, so "(Hotfix)" is a header but "Hotfix for pairing" is
    // not.
    const std::string bare = text::Trim(TrimChars(trimmed, "()"));
    for (std::string_view heading :
         {"Patch", "Hotfix", "Minor", "Major", "Release", "Release notes", "Changelog", "Changes"})
        if (text::EqualsIgnoreCase(bare, heading)) return true;
    // A short line with a digit counts as a version title if it starts with "v" or contains the
    // product word, like "v1.2.3". Longer lines stay notes even when they open with a version.
    if (text::Utf16Length(trimmed) > 24) return false;
    const bool hasDigit = std::any_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; });
    return hasDigit && (StartsWithV(trimmed) || text::ContainsIgnoreCase(trimmed, "VIREL"));
}

std::vector<std::string> BuildLatestFirmwareBulletLines(const FirmwareRelease& release) {
    std::vector<std::string> lines;
    if (!release) return lines;
    for (const std::string& piece : text::Split(SplitNewlinesNormalized(release->body), "\n")) {
        std::string cleaned = CleanReleaseNoteLine(piece);
        if (cleaned.empty() || IsFirmwareReleaseHeaderLine(cleaned)) continue;
        lines.push_back(std::move(cleaned));
        // Counted after filtering, so dropped headings and blank lines do not use up the limit.
        if (static_cast<int>(lines.size()) >= FirmwareParsedReleaseNoteLimit) break;
    }
    return lines;
}

std::string BuildFirmwareMoreChangesText(int remaining) {
    return "+ " + std::to_string(remaining) + (remaining == 1 ? " more change" : " more changes");
}

// Five lines give two "- " rows and "+ 3 more changes".
std::string BuildLatestFirmwareNotesText(const std::vector<std::string>& lines) {
    if (lines.empty()) return std::string(FirmwareReleaseNotesMissingText);
    std::vector<std::string> shown;
    const int count = static_cast<int>(lines.size());
    const int visible = std::min(count, FirmwareLatestDetailsVisibleNoteCount);
    for (int i = 0; i < visible; ++i) shown.push_back("- " + lines[i]);
    if (count > visible) shown.push_back(BuildFirmwareMoreChangesText(count - visible));
    return text::Join(shown, "\n");
}

std::vector<std::string> BuildFirmwareUpdateDisplayNotes(const std::vector<std::string>& lines) {
    if (lines.empty()) return {std::string(FirmwareReleaseNotesMissingText)};
    return lines;
}

// Treats a character as 0.52 of the font size wide. At width 232 and size 11 that is 40 characters
// per line, so 100 characters take 3 lines.
int EstimateWrappedLineCount(std::string_view value, float width, float fontSize, int maximumLines) {
    const int maximum = std::max(1, maximumLines);
    if (text::IsBlank(value)) return 1;
    const double perLine = std::floor(width / std::max(1.0, fontSize * 0.52));
    // The 1e9 cap keeps the cast within int range, and a width that is not finite falls back to
    // 12. The same minimum keeps the divisor positive for tiny or negative widths.
    const int charactersPerLine =
        std::isfinite(perLine) ? std::max(12, static_cast<int>(std::min(perLine, 1e9))) : 12;
    int total = 0;
    for (const std::string& piece : text::Split(SplitNewlinesNormalized(value), "\n")) {
        // An empty piece still takes up one row.
        const auto length = std::max<std::size_t>(1, text::Utf16Length(piece));
        total += std::max(1, static_cast<int>((length + charactersPerLine - 1) / charactersPerLine));
        if (total >= maximum) return maximum;
    }
    return std::max(1, total);
}

float ResolveFirmwareLatestNotesTextWidth(float contentWidth) {
    // Width 360 gives 232; below 278 the result stays at 150.
    return std::max(150.0f, std::max(0.0f, contentWidth - 104) - 24);
}

float ResolveLatestFirmwareNotesHeight(std::string_view notesText, float contentWidth) {
    const int lines = EstimateWrappedLineCount(notesText, ResolveFirmwareLatestNotesTextWidth(contentWidth), 11,
                                               FirmwareLatestNotesMaxVisibleLines);
    // One or two lines stay at 34, three need 44 and the maximum of five needs 72.
    return std::max(34.0f, lines * FirmwareLatestNotesLineHeight + 2);
}

float ResolveLatestFirmwareDetailsHeight(std::string_view notesText, float contentWidth) {
    // With the notes between 34 and 72 high, the result runs from 219 to 257.
    return std::max(FirmwareLatestExpandedHeight, ResolveLatestFirmwareNotesHeight(notesText, contentWidth) + 167 + 18);
}

float ResolveFirmwareBulletTextWidth(float contentWidth) { return std::max(120.0f, contentWidth - 68); }

float ResolveFirmwareBulletHeight(std::string_view line, float contentWidth) {
    const int lines = EstimateWrappedLineCount(line, ResolveFirmwareBulletTextWidth(contentWidth),
                                               FirmwareBulletFontSize, FirmwareBulletMaxVisibleLines);
    // One line gives 18, two give 32.
    return std::max(FirmwareBulletMinHeight, lines * FirmwareBulletLineHeight + 2);
}

// Six one-line notes show four: 40 + 4 * 18 + 3 * 8 + 24 for the more-changes row + 14 = 174.
float ResolveFirmwareUpdateNotesCardHeight(const std::vector<std::string>& displayNotes, float contentWidth) {
    const int count = static_cast<int>(displayNotes.size());
    const int shown = std::min(FirmwareUpdateVisibleNoteCount, count);
    float height = FirmwareUpdateNotesTop;
    for (int i = 0; i < shown; ++i) height += ResolveFirmwareBulletHeight(displayNotes[i], contentWidth);
    // Gaps lie only between rows; without the test an empty list would subtract one.
    if (shown > 1) height += FirmwareBulletGap * static_cast<float>(shown - 1);
    if (count > shown) height += FirmwareBulletGap + FirmwareMoreChangesHeight;
    height += FirmwareUpdateNotesBottomPadding;
    return std::max(136.0f, height);
}

float ResolveFirmwareUpdateInstallButtonY(const std::vector<std::string>& displayNotes, float contentWidth) {
    return ResolveFirmwareUpdateNotesCardHeight(displayNotes, contentWidth) + 111 + 16;
}

float ResolveFirmwareUpdateNoticeHeight(const std::vector<std::string>& displayNotes, float contentWidth) {
    // The smallest card, 136, puts the button at 263 and the total at 319, equal to
    // FirmwareUpdateNoticeHeight. Change these numbers together.
    return std::max(FirmwareUpdateNoticeHeight,
                    ResolveFirmwareUpdateInstallButtonY(displayNotes, contentWidth) + 40 + 16);
}

}  // namespace virel::mobile
