#pragma once
// The local stand-in of the maker's firmware release service: a catalogue folder,
// <data>/cloud/firmware-releases, that holds the latest release's record (latest.json, a release
// record of the code-hosting API) and its firmware image beside it, named by the record's asset.
// Nothing is requested from anywhere; a person or a test publishes a release by writing the files.
// An empty folder publishes nothing. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace virel::cloud {

class FirmwareReleases {
public:
    static constexpr std::string_view LatestReleaseFileName = "latest.json";

    static std::filesystem::path CatalogueDirectory();
    // The catalogue holds a release record.
    static bool HasLatestRelease();
    // The record's text. Throws CloudServicesError when there is none, it cannot be read, or it is
    // larger than maxBytes.
    static std::string ReadLatestRelease(std::uint64_t maxBytes);
    // The bytes of the catalogue's file of that name. Throws CloudServicesError for a name that is
    // not a plain file name of the folder, a missing or unreadable file, or one larger than maxBytes.
    static std::vector<std::uint8_t> ReadAsset(std::string_view fileName, std::uint64_t maxBytes);
};

}  // namespace virel::cloud
