#pragma once
// The local stand-in of the maker's app-update server: the release manifest it would serve is the
// file <data>/cloud/app-update/release-manifest.json. Nothing is requested from anywhere; a person
// or a test publishes a manifest by writing the file. Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace virel::cloud {

class AppUpdateManifest {
public:
    static std::filesystem::path FilePath();
    // The manifest's text, or nullopt when none is published. Throws CloudServicesError when it
    // cannot be read or is larger than maxBytes.
    static std::optional<std::string> Read(std::uint64_t maxBytes);
    static bool IsPublished();
};

}  // namespace virel::cloud
