#pragma once
// The app's packed files (what ships under assets/StreamingAssets), read whole by relative path
// such as "MediaLibraryAssets/Videos/Forest_Stream.mp4". Names that are absolute or contain a ".."
// part are refused, as for Assets, and so are names without an extension.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace virel::engine {

class PackedFiles {
public:
    static constexpr std::string_view FolderName = "StreamingAssets";

    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view relativePath);
    // The same file open for reading in chunks, under the same name rules; none when missing.
    static std::optional<std::ifstream> Open(std::string_view relativePath);
    // The packed folder itself, for "file://" addresses; none when the app ships without one.
    static std::optional<std::filesystem::path> FolderPath();
};

}  // namespace virel::engine
