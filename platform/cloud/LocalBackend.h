#pragma once
// State shared by the parts of the local backend. Internal to platform/cloud.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/cloud/CloudServices.h"

namespace virel::cloud::detail {

// A file appended to again and again, kept open between appends; opened afresh once the file at
// its path is no longer the one held (removed, rotated away or replaced).
class AppendedFile {
public:
    AppendedFile() = default;
    AppendedFile(AppendedFile&& other) noexcept;
    AppendedFile& operator=(AppendedFile&& other) noexcept;
    ~AppendedFile() { Close(); }

    // The descriptor of the file at path (created, readable by the user only) and its size;
    // throws CloudServicesError naming the file.
    int Open(const std::filesystem::path& path, std::uintmax_t& size);
    void Close();

private:
    int fd_ = -1;
    std::filesystem::path path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

struct BackendState {
    ServicesState state = ServicesState::Uninitialized;
    engine::Task<void> initialization;  // while Initializing
    std::uint64_t generation = 0;        // bumped by every reset, so a stale start changes nothing
    std::function<engine::Task<void>()> startHook;
    ConsentState consent;
    std::string projectId;

    std::filesystem::path directory;  // set when the start begins
    std::string installationId;
    std::string playerId;             // created on the first sign-in
    std::string sessionId;            // new for every start
    bool signedIn = false;
    std::string accessToken;          // memory only
    std::string accountUser;          // the signed-in account's user name; empty for anonymous
    std::string anonymousPlayerId;    // the installation's id while an account is signed in

    std::deque<std::string> eventBatch;  // analytics lines not yet written, each ending in a newline
    std::size_t eventBatchBytes = 0;
    AppendedFile eventsFile;
};

BackendState& State();

// Throws CloudServicesError naming the operation unless the services are initialised.
void RequireInitialized(std::string_view operation);
// Lower-case hexadecimal text of that many random bytes from the system's secure generator.
std::string RandomHex(std::size_t bytes);
// The same text from a fast generator seeded once per thread from the secure one: for ids that
// must not repeat but need not be secret, such as event ids.
std::string UniqueHex(std::size_t bytes);
// Writes all of text to the file descriptor, retrying short writes; 0, or the errno of the write
// that failed, with written telling how much reached the file.
int WriteAll(int fd, std::string_view text, std::size_t& written);
// Appends text and a newline to the file in one write, creating it readable by the user only;
// throws CloudServicesError.
void AppendLine(const std::filesystem::path& file, std::string_view text);
// The whole file; throws CloudServicesError naming it when it is missing, unreadable or larger
// than maxBytes.
std::string ReadWholeFile(const std::filesystem::path& file, std::uint64_t maxBytes);
// Writes the installation's ids to <directory>/installation.json; false on failure.
bool SaveInstallation();

}  // namespace virel::cloud::detail
