/*
 * Packs the files of a folder into a zip, lists a zip's entries and unpacks one within limits,
 * using libzip. ReadEntries turns the archive's directory into a list whose positions are libzip's
 * own entry indexes. ExtractZip puts that whole list through RefuseZipEntries before it creates
 * anything, then holds each file to its declared size and deletes the destination if a step fails.
 * Creation builds the archive under a temporary name and renames it into place.
 */
#include "platform/storage/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/engine/Files.h"
#include "platform/storage/AtomicFile.h"

namespace virel::storage {

namespace fs = std::filesystem;

namespace {

// Also bounds the memory ExtractEntry needs for data, however large the entry is.
constexpr std::size_t kChunkBytes = 64 * 1024;

// Always returns false, so a caller can record the reason and fail in one statement. A null error
// drops the reason.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// zip_discard frees the archive without writing it, so an early return in CreateZipFromFolder
// drops the pending entries.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The text belongs to zipError, so it is copied before zip_error_fini releases it.
std::string OpenError(int code) {
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    std::string text = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return text;
}

ZipHandle OpenForReading(const fs::path& archive, std::string* error) {
    int code = 0;
    zip_t* handle = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!handle) Fail(error, "cannot open " + archive.filename().string() + ": " + OpenError(code));
    return ZipHandle(handle);
}

// Archives made on Unix keep the file mode in the upper 16 bits of the attributes: 0xA1FF0000
// shifted down is 0120777, whose type bits say symbolic link. For other systems, or when no type
// is recorded, a trailing slash or backslash marks a folder.
ZipEntryKind KindOf(zip_t* archive, zip_uint64_t index, std::string_view name) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    const bool folderName = !name.empty() && (name.back() == '/' || name.back() == '\\');
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const unsigned mode = attributes >> 16;
        switch (mode & S_IFMT) {
        case 0: break;  // no type recorded: go by the name
        // A regular file with a folder's name contradicts itself; RefuseZipEntries turns Other
        // away.
        case S_IFREG: return folderName ? ZipEntryKind::Other : ZipEntryKind::File;
        case S_IFDIR: return ZipEntryKind::Folder;
        case S_IFLNK: return ZipEntryKind::SymbolicLink;
        default: return ZipEntryKind::Other;
        }
    }
    return folderName ? ZipEntryKind::Folder : ZipEntryKind::File;
}

// The name with "\" read as "/" and a folder's one trailing "/" dropped.
std::string NormalName(const ZipEntry& entry) {
    // RefuseName checks this form and ExtractZip writes to it, so both see the same path. Because
    // backslashes are converted first, "..\x" is caught as a ".." part. Only one slash is dropped,
    // so folder "a//" becomes "a/" and is refused for its empty last part.
    std::string name = entry.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (entry.kind == ZipEntryKind::Folder && !name.empty() && name.back() == '/') name.pop_back();
    return name;
}

std::optional<std::string> RefuseName(const ZipEntry& entry) {
    const std::string name = NormalName(entry);
    if (name.empty()) return "an entry has an empty name";
    if (name.front() == '/') return "absolute entry name";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "entry name with a drive letter";
    // Takes the name apart at each slash: "a/../b" gives "a" and then "..", which is refused.
    // Without a further slash, the part runs to the end of the name.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = std::string_view(name).substr(start, end == std::string::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return "entry name with an empty, \".\" or \"..\" part";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A path handed to the system as a C string would end at the NUL and name a different file.
    if (name.find('\0') != std::string::npos) return "entry name with a NUL";
    return std::nullopt;
}

bool ExtractEntry(zip_t* archive, zip_uint64_t index, const ZipEntry& entry, const fs::path& target,
                  std::string* error) {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) return Fail(error, "cannot read entry " + entry.name + ": " + zip_strerror(archive));
    // O_EXCL makes a second entry with the same name fail the extraction instead of overwriting
    // the first.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + entry.name + ": " + std::strerror(errno));
    std::array<char, kChunkBytes> buffer;
    std::uint64_t total = 0;
    bool ok = true;
    while (ok) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            ok = Fail(error, "cannot inflate entry " + entry.name + ": " + zip_file_strerror(file.get()));
        } else if (got == 0) {
            break;
        } else {
            total += static_cast<std::uint64_t>(got);
            // Checked before writing, so the file never grows past the size that RefuseZipEntries
            // counted. With 100000 bytes declared and full chunks, the first 65536 are written;
            // the second chunk brings the total to 131072 and is not.
            if (total > entry.size) ok = Fail(error, "entry " + entry.name + " is larger than it declares");
            else if (!WriteAllToFd(fd, buffer.data(), static_cast<std::size_t>(got)))
                ok = Fail(error, "cannot write " + entry.name + ": " + std::strerror(errno));
        }
    }
    if (ok && total != entry.size) ok = Fail(error, "entry " + entry.name + " is smaller than it declares");
    // The close runs on every path, but its error is reported only when nothing failed earlier,
    // which keeps the first reason.
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot write " + entry.name + ": " + std::strerror(errno));
    return ok;
}

std::vector<ZipEntry> ReadEntries(zip_t* archive) {
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        ZipEntry entry;
        // An entry whose details cannot be read is still added, because ExtractZip uses the
        // position in this list as libzip's index.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) == 0) {
            if (stat.valid & ZIP_STAT_NAME) entry.name = stat.name;
            if (stat.valid & ZIP_STAT_SIZE) entry.size = stat.size;
            if (stat.valid & ZIP_STAT_COMP_SIZE) entry.compressedSize = stat.comp_size;
        }
        entry.kind = KindOf(archive, static_cast<zip_uint64_t>(i), entry.name);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Media formats that are compressed already: deflating them again costs time and saves nothing.
bool IsCompressedMedia(const fs::path& file) {
    std::string extension = file.extension().string();
    // Lower-casing makes ".PNG" match. The unsigned char parameter matters because tolower is
    // undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 13> kCompressed = {
        ".png", ".jpg", ".jpeg", ".gif", ".webp", ".mp4", ".m4v", ".mov", ".webm", ".mp3", ".m4a", ".aac", ".ogg"};
    return std::find(kCompressed.begin(), kCompressed.end(), extension) != kCompressed.end();
}

}  // namespace

bool CreateZipFromFolder(const fs::path& folder, const fs::path& archive, std::string* error) {
    std::error_code code;
    if (!fs::is_directory(fs::symlink_status(folder, code))) return Fail(error, "not a folder: " + folder.string());
    std::vector<fs::path> files;
    // Only regular files directly in the folder are taken; subfolders and links are passed over.
    for (const auto& item : fs::directory_iterator(folder, code)) {
        if (item.is_regular_file(code) && !item.is_symlink(code)) files.push_back(item.path());
    }
    if (code) return Fail(error, "cannot list " + folder.string() + ": " + code.message());
    // Directory order is unspecified, so sorting gives the same entry order for the same set of
    // files.
    std::sort(files.begin(), files.end());

    // The temporary file sits beside the archive so that the rename stays within one file system.
    // The process id keeps two processes apart, and the remove clears a leftover of the same name,
    // which ZIP_EXCL would reject.
    fs::path temp = archive;
    temp += ".part." + std::to_string(::getpid());
    fs::remove(temp, code);
    int openCode = 0;
    ZipHandle handle(zip_open(temp.c_str(), ZIP_CREATE | ZIP_EXCL, &openCode));
    if (!handle) return Fail(error, "cannot create " + archive.filename().string() + ": " + OpenError(openCode));
    for (const fs::path& file : files) {
        // The file source reads the file in chunks when the archive is written on close.
        zip_source_t* source = zip_source_file(handle.get(), file.c_str(), 0, -1);
        if (!source) return Fail(error, "cannot read " + file.filename().string() + ": " + zip_strerror(handle.get()));
        const zip_int64_t index =
            zip_file_add(handle.get(), file.filename().c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // libzip takes over the source only when the add succeeds; after a failure it is still
        // ours to free.
        if (index < 0) {
            zip_source_free(source);
            return Fail(error, "cannot add " + file.filename().string() + ": " + zip_strerror(handle.get()));
        }
        const zip_int32_t method = IsCompressedMedia(file) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(handle.get(), static_cast<zip_uint64_t>(index), method, 0) != 0)
            return Fail(error, "cannot compress " + file.filename().string() + ": " + zip_strerror(handle.get()));
    }
    // The files are read, compressed and written here. A failed close leaves the archive open, so
    // the handle still owns it and discards it on return.
    if (zip_close(handle.get()) != 0) {
        const std::string reason = zip_strerror(handle.get());
        fs::remove(temp, code);
        return Fail(error, "cannot write " + archive.filename().string() + ": " + reason);
    }
    // A successful close has already freed the archive; without the release, ZipCloser would free
    // it again.
    handle.release();
    // An archive of no entries is not written by the library; write the bare end record.
    if (files.empty() && !fs::exists(temp, code)) {
        // The bytes after the four given ones are zero, which stands for no entries and no
        // comment.
        static constexpr char kEmpty[22] = {'P', 'K', 5, 6};
        if (!engine::WriteFile(temp, std::string_view(kEmpty, sizeof kEmpty), error)) return false;
    }
    fs::rename(temp, archive, code);
    if (code) {
        fs::remove(temp, code);
        return Fail(error, "cannot rename to " + archive.filename().string());
    }
    return true;
}

// Applies no limits: names and sizes are returned as the archive declares them, and
// RefuseZipEntries is the step that judges them.
std::optional<std::vector<ZipEntry>> ListZipEntries(const fs::path& archive, std::string* error) {
    const ZipHandle handle = OpenForReading(archive, error);
    if (!handle) return std::nullopt;
    return ReadEntries(handle.get());
}

// Returns the reason for refusing, so an empty result means the list is accepted. The sizes are
// those declared in the archive; ExtractEntry later holds the real data to them.
std::optional<std::string> RefuseZipEntries(const std::vector<ZipEntry>& entries, const ZipLimits& limits) {
    if (entries.size() > limits.maxEntries)
        return "more than " + std::to_string(limits.maxEntries) + " entries";
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.kind == ZipEntryKind::SymbolicLink) return "symbolic link entry";
        if (entry.kind == ZipEntryKind::Other) return "entry that is not a file or folder";
        if (auto reason = RefuseName(entry)) return reason;
        // Compares with the room left because adding first could overflow. With a limit of 100 and
        // 70 used, an entry of 40 exceeds the remaining 30 and is refused.
        if (entry.size > limits.maxTotalBytes - std::min(total, limits.maxTotalBytes))
            return "declared sizes above " + std::to_string(limits.maxTotalBytes) + " bytes";
        // Applies only above the floor size, and a ratio of 0 turns it off before the division.
        // With a ratio of 100, an entry of 1000000 bytes needs at least 10000 compressed bytes, so
        // 9999 is refused. A compressed size of 0 counts as 1.
        if (limits.maxCompressionRatio > 0 && entry.size > limits.ratioFloorBytes &&
            std::max<std::uint64_t>(entry.compressedSize, 1) < entry.size / limits.maxCompressionRatio)
            return "an entry that inflates more than " + std::to_string(limits.maxCompressionRatio) + " times";
        total += entry.size;
    }
    return std::nullopt;
}

bool ExtractZip(const fs::path& archive, const fs::path& destination, const ZipLimits& limits, std::string* error) {
    const ZipHandle handle = OpenForReading(archive, error);
    if (!handle) return false;
    const std::vector<ZipEntry> entries = ReadEntries(handle.get());
    if (auto reason = RefuseZipEntries(entries, limits)) return Fail(error, *reason);

    std::error_code code;
    // The destination must be new, and even a dangling link counts as existing. That is why the
    // clean-up below can delete the whole folder without losing earlier content.
    if (fs::exists(fs::symlink_status(destination, code))) return Fail(error, "already exists: " + destination.string());
    if (!fs::create_directory(destination, code)) return Fail(error, "cannot create " + destination.string());
    bool ok = true;
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        // Joining an absolute path would replace the destination altogether; RefuseName has
        // already turned such names away.
        const fs::path target = destination / fs::path(NormalName(entries[i]));
        if (entries[i].kind == ZipEntryKind::Folder) {
            ok = engine::CreateFolders(target, error);
            continue;
        }
        // An archive need not list a file's parent folders, or may list them later, so they are
        // created here.
        ok = engine::CreateFolders(target.parent_path(), error) &&
             ExtractEntry(handle.get(), static_cast<zip_uint64_t>(i), entries[i], target, error);
    }
    if (!ok) engine::DeleteRecursively(destination);
    return ok;
}

}  // namespace virel::storage
