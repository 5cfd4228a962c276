/*
 * Replaces a file's contents so that a reader opening the path gets either the old bytes or the
 * new ones, not a mix. The bytes go to a temporary file in the target's folder, are synced and
 * renamed over the target, and then the folder is synced. A failure up to the rename leaves the
 * target as it was. If only the folder sync fails, the result is false although the new contents
 * are already in place.
 */
#include "platform/storage/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/engine/StaticReset.h"

namespace virel::storage {

bool WriteAllToFd(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: 4 taken out of 10 leaves 6, sent from data + 4 on
        // the next pass.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace {
std::atomic<unsigned> g_tempCounter{0};
std::atomic<bool> g_failBeforeRename{false};
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { g_failBeforeRename = false; });

bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Creates a new, uniquely named file next to the target; returns its descriptor or -1.
int CreateTemp(const std::filesystem::path& target, std::filesystem::path& tempPath, unsigned mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target;
        // Target a.json, process 42 and counter 7 give a.json.tmp.42.7; the atomic counter keeps
        // threads apart.
        tempPath += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(g_tempCounter.fetch_add(1));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        // Only a name already taken is retried, with the next counter value.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return WriteFileAtomically(path, bytes, 0666);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    if (path.empty() || !path.has_filename()) return false;
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    const std::filesystem::path folder = absolute.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;

    std::filesystem::path tempPath;
    const int fd = CreateTemp(absolute, tempPath, mode);
    if (fd < 0) return false;
    bool ok = WriteAllToFd(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    // The flag is cleared only if write, sync and close succeeded; an earlier failure leaves it
    // set.
    if (ok && g_failBeforeRename.exchange(false)) ok = false;
    if (ok) ok = ::rename(tempPath.c_str(), absolute.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename is on disk only once the folder entry is.
    return SyncFolder(folder);
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void FailNextWriteBeforeRename() { g_failBeforeRename = true; }

}  // namespace virel::storage
