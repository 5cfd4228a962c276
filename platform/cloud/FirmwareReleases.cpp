/*
 * Reads the firmware catalogue folder through ReadWholeFile, which applies the size limit; nothing
 * is cached, so each call sees the files as they are now.
 */
#include "platform/cloud/FirmwareReleases.h"

#include <system_error>

#include "platform/cloud/LocalBackend.h"

namespace virel::cloud {
namespace {

// A name of a file directly in the folder: no separator, not "." or "..", not hidden.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::filesystem::path FirmwareReleases::CatalogueDirectory() { return CloudServices::DataDirectory() / "firmware-releases"; }

bool FirmwareReleases::HasLatestRelease() {
    // With an error code, a folder that is missing or cannot be read counts as no release instead
    // of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(CatalogueDirectory() / LatestReleaseFileName, error);
}

std::string FirmwareReleases::ReadLatestRelease(std::uint64_t maxBytes) {
    return detail::ReadWholeFile(CatalogueDirectory() / LatestReleaseFileName, maxBytes);
}

std::vector<std::uint8_t> FirmwareReleases::ReadAsset(std::string_view fileName, std::uint64_t maxBytes) {
    // The release record has its own reader and is refused as an asset.
    if (!IsPlainFileName(fileName) || fileName == LatestReleaseFileName)
        throw CloudServicesError("The firmware catalogue has no file named \"" + std::string(fileName) + "\".");
    const std::string bytes = detail::ReadWholeFile(CatalogueDirectory() / std::string(fileName), maxBytes);
    // Each char is converted to an unsigned byte, so 0xFF arrives as 255 even where char is
    // signed.
    return {bytes.begin(), bytes.end()};
}

}  // namespace virel::cloud
