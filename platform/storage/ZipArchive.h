#pragma once
// Plain zip archives: made from a folder's files, listed, and extracted under name and size rules
// that keep an outside archive from writing anywhere but the folder it is extracted into.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace virel::storage {

enum class ZipEntryKind { File, Folder, SymbolicLink, Other };

struct ZipEntry {
    std::string name;         // as stored, "\" not yet read as "/"
    std::uint64_t size = 0;   // declared uncompressed size
    ZipEntryKind kind = ZipEntryKind::File;
    std::uint64_t compressedSize = 0;
};

struct ZipLimits {
    std::size_t maxEntries = 64;
    std::uint64_t maxTotalBytes = std::uint64_t{4} << 30;  // sum of the declared sizes
    // An entry above ratioFloorBytes may inflate to at most this many times its stored size; 0 for
    // no limit. A small entry may compress as well as it likes.
    std::uint64_t maxCompressionRatio = 0;
    std::uint64_t ratioFloorBytes = std::uint64_t{1} << 20;
};

// Zips the folder's regular files (not its subfolders or links) at the archive's root, sorted by
// name: compressed media (PNG, JPEG, MP4 and the like, by extension) stored as they are, the
// others deflated. The archive is written under a temporary name beside its target
// and renamed over it once complete, so a failed run leaves an existing archive as it was. Files
// are read in chunks while the archive is written.
bool CreateZipFromFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                         std::string* error = nullptr);

// The entries of the central directory in archive order; nullopt (reason in error) when the file
// is missing or not a zip archive.
std::optional<std::vector<ZipEntry>> ListZipEntries(const std::filesystem::path& archive, std::string* error = nullptr);

// Why the entries may not be extracted, or nullopt when they may: a name (with "\" read as "/")
// that is absolute, starts with a drive letter or has an empty, "." or ".." part; a link or other
// entry that is neither a file nor a folder; too many entries; declared sizes above the limit; an
// entry that inflates beyond the compression ratio.
std::optional<std::string> RefuseZipEntries(const std::vector<ZipEntry>& entries, const ZipLimits& limits = {});

// Extracts every entry into destination, which must not exist yet and is created. The whole
// archive is checked first (RefuseZipEntries) and nothing is written when it is refused. Entries
// are streamed in chunks; one that inflates to more or fewer bytes than it declares fails the
// extraction. On any failure destination is removed again and the reason is in error.
bool ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& destination,
                const ZipLimits& limits = {}, std::string* error = nullptr);

}  // namespace virel::storage
