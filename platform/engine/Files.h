#pragma once
// File and folder helpers. None of them follows a symbolic link unless it says so.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace virel::engine {

// The whole file, or nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Writes the bytes to path, replacing a file there (not atomically: see storage/AtomicFile.h for
// that). On failure returns false with the reason in error, when given.
bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
bool WriteFile(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// A UTF-8 text file without its byte order mark, if it has one; nullopt as for ReadFile.
std::optional<std::string> ReadUtf8Text(const std::filesystem::path& path);
// Writes UTF-8 text behind a byte order mark (as operators' editors on other systems expect).
bool WriteUtf8TextWithBom(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
// Creates the folder and every missing parent. True when it exists as a folder afterwards;
// otherwise false with the reason in error, when given.
bool CreateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

// The sum of the sizes of the regular files in the folder and all its subfolders; a symbolic link
// counts nothing and is not entered. 0 for a missing folder; entries that cannot be read are skipped.
std::uintmax_t FolderSize(const std::filesystem::path& folder);
// Removes path and, for a folder, everything below it. A symbolic link is removed as a link, at
// the top or anywhere below: its target stays. True when nothing is left at path (also when there
// was nothing); otherwise false with the reason in error, when given.
bool DeleteRecursively(const std::filesystem::path& path, std::string* error = nullptr);
// The folder's direct subfolders, sorted by name; a symbolic link to a folder is listed (it is an
// entry of this folder), a link to anything else is not. Empty for a missing folder.
std::vector<std::filesystem::path> Subfolders(const std::filesystem::path& folder);
// Absolute (against the working folder) and lexically normal ("." and ".." folded, no repeated
// separators), without a trailing separator except for the root. Resolves no link.
std::filesystem::path FullPath(const std::filesystem::path& path);

// JSON text indented by four blanks a level, keys in the value's order; text that is not valid
// UTF-8 is replaced by U+FFFD.
std::string IndentedJson(const nlohmann::ordered_json& value);

}  // namespace virel::engine
