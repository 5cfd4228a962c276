/*
 * Holds named secrets in a locked map or as one file per name in an owner-only folder, with one
 * current store shared by the process. The file store uses the name itself as the file name, so
 * Get, Set and Delete pass it through IsValidName before touching the disk. Modes are corrected as
 * the folder and entries are used, and the checks look at a path itself, not at what a link points
 * to.
 */
#include "platform/storage/SecureCredentialStore.h"

#include <sys/stat.h>

#include <cerrno>

#include <utility>

#include "platform/engine/Files.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/AtomicFile.h"

namespace virel::storage {

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t EntryMode = 0600;

// Takes group and other bits away from an existing path; a link is never followed.
void TightenMode(const std::filesystem::path& path, mode_t wanted) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
    // The second test also catches missing owner bits, so the mode ends up exactly as wanted: 0644
    // and 0400 both become 0600.
    if ((info.st_mode & 077) != 0 || (info.st_mode & 0777) != wanted) ::chmod(path.c_str(), wanted);
}

// A link gives false even when it points to a regular file, and so does a missing path.
bool IsRegularFileNoFollow(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// With '/' and a leading '.' ruled out, a name always stays a single file directly inside the
// folder: "api.token" passes, "../x" and ".." do not.
bool SecureCredentialStore::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// --- In memory ---

std::optional<std::string> MemorySecureCredentialStore::Get(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemorySecureCredentialStore::Set(std::string_view name, std::string_view value) {
    // The file store applies the same rule, so a name accepted here is not refused there.
    if (!IsValidName(name)) return false;
    std::lock_guard lock(mutex_);
    values_[std::string(name)] = std::string(value);
    return true;
}

bool MemorySecureCredentialStore::Delete(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (const auto it = values_.find(name); it != values_.end()) values_.erase(it);
    return true;
}

// --- Owner-only files ---

FileSecureCredentialStore::FileSecureCredentialStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::lock_guard lock(mutex_);
    // Constructing the store creates nothing; a missing folder is made by the first Set.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder_))) return;
    TightenMode(folder_, FolderMode);
}

bool FileSecureCredentialStore::EnsureFolder() const {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder_))) {
        std::filesystem::create_directories(folder_.parent_path(), error);
        // mkdir gives the folder its narrow mode from the moment it exists. EEXIST is accepted
        // because another process may have created the path since the check above; the next test
        // decides whether it is a real folder.
        if (::mkdir(folder_.c_str(), FolderMode) != 0 && errno != EEXIST) return false;
    }
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder_, error))) return false;
    TightenMode(folder_, FolderMode);
    return true;
}

std::optional<std::string> FileSecureCredentialStore::Get(std::string_view name) const {
    if (!IsValidName(name)) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto path = EntryPath(name);
    if (!IsRegularFileNoFollow(path)) return std::nullopt;
    TightenMode(folder_, FolderMode);
    TightenMode(path, EntryMode);
    return engine::ReadFile(path);
}

bool FileSecureCredentialStore::Set(std::string_view name, std::string_view value) {
    if (!IsValidName(name)) return false;
    std::lock_guard lock(mutex_);
    if (!EnsureFolder()) return false;
    const auto path = EntryPath(name);
    if (!WriteFileAtomically(path, value, EntryMode)) return false;
    // The mode given at creation is subject to the umask, which could remove owner bits too; this
    // brings it back to 0600.
    TightenMode(path, EntryMode);
    return true;
}

bool FileSecureCredentialStore::Delete(std::string_view name) {
    if (!IsValidName(name)) return false;
    std::lock_guard lock(mutex_);
    std::error_code error;
    std::filesystem::remove(EntryPath(name), error);
    // What is left on disk decides the result, so deleting an entry that never existed succeeds.
    return !std::filesystem::exists(std::filesystem::symlink_status(EntryPath(name)));
}

// --- Process-wide ---

namespace {
std::mutex g_currentMutex;
std::shared_ptr<SecureCredentialStore> g_current = std::make_shared<MemorySecureCredentialStore>();
// Placed after the two objects its callback uses, since the statics of one source file are
// initialised in order.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { SecureCredentials::Use(nullptr); });
}  // namespace

void SecureCredentials::Use(std::shared_ptr<SecureCredentialStore> store) {
    std::lock_guard lock(g_currentMutex);
    g_current = store ? std::move(store) : std::make_shared<MemorySecureCredentialStore>();
}

std::shared_ptr<SecureCredentialStore> SecureCredentials::Current() {
    std::lock_guard lock(g_currentMutex);
    // The returned copy keeps the store alive for its caller even after Use has replaced it.
    return g_current;
}

std::optional<std::string> SecureCredentials::Get(std::string_view name) { return Current()->Get(name); }
bool SecureCredentials::Set(std::string_view name, std::string_view value) { return Current()->Set(name, value); }
bool SecureCredentials::Delete(std::string_view name) { return Current()->Delete(name); }

}  // namespace virel::storage
