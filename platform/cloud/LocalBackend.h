#pragma once
// State shared by the parts of the local backend. Internal to platform/cloud.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cloud/CloudServices.h"

namespace virel::cloud::detail {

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
};

BackendState& State();

// Throws CloudServicesError naming the operation unless the services are initialised.
void RequireInitialized(std::string_view operation);
// Lower-case hexadecimal text of that many random bytes from the system's secure generator.
std::string RandomHex(std::size_t bytes);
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
