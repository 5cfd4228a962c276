/*
 * Prefixes a relative path with the packed folder's name and leaves finding or loading it to
 * Assets; failures come back as an empty optional.
 */
#include "platform/engine/PackedFiles.h"

#include <string>
#include <system_error>

#include "platform/engine/Assets.h"

namespace virel::engine {

std::optional<std::vector<std::uint8_t>> PackedFiles::ReadAllBytes(std::string_view relativePath) {
    // "Videos/clip.mp4" passes; "Videos/clip" has no extension and is refused before Assets is
    // asked.
    if (relativePath.empty() || std::filesystem::path(relativePath).extension().empty()) return std::nullopt;
    return Assets::LoadBytes(std::string(FolderName) + "/" + std::string(relativePath));
}

std::optional<std::ifstream> PackedFiles::Open(std::string_view relativePath) {
    if (relativePath.empty() || std::filesystem::path(relativePath).extension().empty()) return std::nullopt;
    const auto path = Assets::Find(std::string(FolderName) + "/" + std::string(relativePath));
    std::error_code code;
    // A folder whose name contains a dot passes the extension test, so it is turned away here. The
    // error code keeps a failed file query from throwing.
    if (!path || !std::filesystem::is_regular_file(*path, code)) return std::nullopt;
    std::ifstream stream(*path, std::ios::binary);
    if (!stream) return std::nullopt;
    return stream;
}

std::optional<std::filesystem::path> PackedFiles::FolderPath() {
    // Any file of the folder shows where it is; the folder's marker file is always shipped.
    auto marker = Assets::Find(std::string(FolderName) + "/packed.txt");
    if (!marker) return std::nullopt;
    return marker->parent_path();
}

}  // namespace virel::engine
