#pragma once
// The texts and measures of the Device Settings firmware section: the release's version, date and
// size lines, its notes cleaned of markdown, and the heights the notes need at a given lane width.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/style/TypeScale.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"

namespace virel::mobile {

inline constexpr int FirmwareParsedReleaseNoteLimit = 8;
inline constexpr int FirmwareUpdateVisibleNoteCount = 4;
inline constexpr int FirmwareLatestDetailsVisibleNoteCount = 2;
inline constexpr int FirmwareBulletMaxVisibleLines = 2;
inline constexpr int FirmwareLatestNotesMaxVisibleLines = 5;
inline constexpr float FirmwareLatestCollapsedHeight = 48;
inline constexpr float FirmwareLatestExpandedHeight = 189;
inline constexpr float FirmwareUpdateNoticeHeight = 319;
inline constexpr float FirmwareBulletFontSize = ui::type::Detail;
inline constexpr float FirmwareBulletLineHeight = 15;
inline constexpr float FirmwareBulletMinHeight = 18;
inline constexpr float FirmwareBulletGap = 8;
inline constexpr float FirmwareMoreChangesHeight = 16;
inline constexpr float FirmwareUpdateNotesTop = 40;
inline constexpr float FirmwareUpdateNotesBottomPadding = 14;
inline constexpr float FirmwareLatestNotesLineHeight = 14;
inline constexpr std::string_view FirmwareDetailsSeparator = " \xC2\xB7 ";
inline constexpr std::string_view FirmwareReleaseNotesMissingText = "Release notes were not provided";

using FirmwareRelease = std::optional<session::VirelFirmwareReleaseMetadata>;

// "--" for text that is not meaningful, else the trimmed text with a leading "v".
std::string FormatFirmwareVersion(std::string_view version);
// Turns an asset or version text into "v1.2.3"; "Latest firmware" when nothing is left.
std::string BuildFirmwareDisplayVersion(std::string_view text);

std::string BuildLatestFirmwareVersionText(const FirmwareRelease& release);
std::string BuildLatestFirmwareTitleText(const FirmwareRelease& release);
// "MMM d, yyyy" in the phone's local time; a zone-less time counts as UTC.
std::string BuildLatestFirmwareDateText(const FirmwareRelease& release);
// Binary units: "Size: 1.5 MB", "Size: 2 KB", "Size: --".
std::string FormatFirmwareAssetSize(int64_t bytes);
std::string BuildLatestFirmwareMetaText(const FirmwareRelease& release);
// "from v1.2.0" for the installed version text, "from --" without one.
std::string BuildFirmwareUpdateFromVersionText(std::string_view installedVersion);
std::string BuildFirmwareUpdateSizeAndDateText(const FirmwareRelease& release);

// Cleaned note text; empty when the line is dropped (headings, images).
std::string CleanReleaseNoteLine(std::string_view line);
bool IsFirmwareReleaseHeaderLine(std::string_view line);
std::vector<std::string> BuildLatestFirmwareBulletLines(const FirmwareRelease& release);
std::string BuildLatestFirmwareNotesText(const std::vector<std::string>& lines);
std::vector<std::string> BuildFirmwareUpdateDisplayNotes(const std::vector<std::string>& lines);
std::string BuildFirmwareMoreChangesText(int remaining);

int EstimateWrappedLineCount(std::string_view text, float width, float fontSize, int maximumLines);
float ResolveFirmwareLatestNotesTextWidth(float contentWidth);
float ResolveLatestFirmwareNotesHeight(std::string_view notesText, float contentWidth);
float ResolveLatestFirmwareDetailsHeight(std::string_view notesText, float contentWidth);
float ResolveFirmwareBulletTextWidth(float contentWidth);
float ResolveFirmwareBulletHeight(std::string_view line, float contentWidth);
float ResolveFirmwareUpdateNotesCardHeight(const std::vector<std::string>& displayNotes, float contentWidth);
float ResolveFirmwareUpdateNoticeHeight(const std::vector<std::string>& displayNotes, float contentWidth);
float ResolveFirmwareUpdateInstallButtonY(const std::vector<std::string>& displayNotes, float contentWidth);

}  // namespace virel::mobile
