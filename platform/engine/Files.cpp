/*
 * Reads and writes whole files, walks folders and normalises paths, reporting failure through
 * nullopt, false or a reason text rather than leaving callers to check streams. The span overload,
 * the marked-text writer and the plain writer all end in the string_view WriteFile, and
 * ReadUtf8Text goes through ReadFile, so a change in either of those two reaches the text
 * functions as well. No state is kept between calls.
 */
#include "platform/engine/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace virel::engine {

namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code error;
    // Folders, pipes and devices are turned away before opening: a stream may open a folder
    // without complaint, and opening a pipe can block.
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

bool WriteFile(const fs::path& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " '" + path.generic_string() + "': " + std::strerror(errno);
        return false;
    };
    // Cleared so that a reason left by some earlier call is not reported as this one's.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail("Cannot open");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose may overwrite errno, so the reason for a short write is kept until the file is
    // closed.
    const int savedErrno = errno;
    // fwrite may only fill the stdio buffer; the last bytes go out here, so a full disk can first
    // show as a failed close.
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        errno = savedErrno;
        return fail("Cannot write");
    }
    if (!closed) return fail("Cannot write");
    return true;
}

bool WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

namespace {
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
}

std::optional<std::string> ReadUtf8Text(const fs::path& path) {
    auto content = ReadFile(path);
    if (content && content->starts_with(Utf8Bom)) content->erase(0, Utf8Bom.size());
    return content;
}

bool WriteUtf8TextWithBom(const fs::path& path, std::string_view text, std::string* error) {
    std::string bytes(Utf8Bom);
    bytes += text;
    return WriteFile(path, bytes, error);
}

bool CreateFolders(const fs::path& folder, std::string* error) {
    std::error_code code;
    fs::create_directories(folder, code);
    // The folder's existence decides, not the result of the creation: create_directories also
    // returns false when the folder was already there.
    if (fs::is_directory(folder)) return true;
    if (error) *error = code ? code.message() : "Not a folder: '" + folder.generic_string() + "'";
    return false;
}

std::uintmax_t FolderSize(const fs::path& folder) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a folder gives 0.
    if (!fs::is_directory(fs::symlink_status(folder, error))) return 0;
    std::uintmax_t total = 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Kept apart from the loop's error: an unreadable entry is skipped, while a failed
        // increment ends the walk with the total so far.
        std::error_code entryError;
        const fs::file_status status = it->symlink_status(entryError);
        if (entryError || !fs::is_regular_file(status)) continue;
        const std::uintmax_t size = it->file_size(entryError);
        if (!entryError) total += size;
    }
    return total;
}

bool DeleteRecursively(const fs::path& path, std::string* error) {
    // remove_all removes a link as a link and never descends through one.
    std::error_code code;
    fs::remove_all(path, code);
    if (!code) return true;
    if (error) *error = "Cannot delete '" + path.generic_string() + "': " + code.message();
    return false;
}

std::vector<fs::path> Subfolders(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code entryError;
        if (it->is_directory(entryError) && !entryError) out.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

fs::path FullPath(const fs::path& path) {
    std::error_code error;
    fs::path full = fs::absolute(path, error);
    if (error) full = path;
    full = full.lexically_normal();
    // "a/b/" is normal as "a/b/"; the folder is meant.
    if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
    return full;
}

std::string IndentedJson(const nlohmann::ordered_json& value) {
    return value.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace virel::engine
