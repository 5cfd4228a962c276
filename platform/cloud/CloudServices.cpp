/*
 * Runs the start of the cloud services and holds the helpers the backend parts share: the state
 * object, random ids, and reading and appending files. InitializeAsync marks the state
 * Initializing and calls Start, which awaits the optional hook, sets the data folder, loads or
 * creates the ids and only then sets Initialized. All of it works on one BackendState reached
 * through detail::State(). The generation number ties a running start to the state it began with,
 * so a start that resumes after a static reset leaves the new state alone.
 */
#include "platform/cloud/CloudServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include "platform/cloud/LocalBackend.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/AtomicFile.h"

namespace virel::cloud {
namespace detail {
namespace {

constexpr std::string_view kInstallationFile = "installation.json";

// The number has to survive the reset. A fresh BackendState begins at 0 again, and a start of
// generation 0 still waiting in its hook would take the new state for its own.
[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] {
    auto& state = State();
    const auto generation = state.generation + 1;
    state = BackendState{};
    state.generation = generation;
});

bool IsId(const nlohmann::json& value) { return value.is_string() && !value.get<std::string>().empty(); }

// Loads the installation's ids, creating them on the first start (or when the file is unreadable).
void OpenInstallation(BackendState& state) {
    std::error_code error;
    std::filesystem::create_directories(state.directory, error);
    if (error) throw CloudServicesError("Could not create the cloud services folder: " + error.message());
    const auto text = engine::ReadFile(state.directory / kInstallationFile);
    if (text) {
        // With exceptions turned off, bad text parses to a discarded value that is no object, so a
        // damaged file falls through to new ids below.
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_object() && IsId(json.value("installationId", nlohmann::json()))) {
            state.installationId = json["installationId"].get<std::string>();
            // A file without a player id is normal before the first sign-in; the id then stays
            // empty.
            if (IsId(json.value("playerId", nlohmann::json()))) state.playerId = json["playerId"].get<std::string>();
            return;
        }
    }
    // 16 bytes give an id of 32 hex digits. Both ids must be set before SaveInstallation, which
    // takes them from the shared state.
    state.installationId = RandomHex(16);
    state.playerId.clear();
    if (!SaveInstallation()) throw CloudServicesError("Could not store the installation id.");
}

engine::Task<void> Start(std::uint64_t generation) {
    auto& state = State();
    try {
        if (state.startHook) co_await state.startHook();
        // The hook's task may finish after a reset. Going on would fill the new state with the
        // folder and ids of the old start.
        if (State().generation != generation) co_return;
        state.directory = CloudServices::DataDirectory();
        OpenInstallation(state);
        state.sessionId = RandomHex(16);
        // Set last, so RequireInitialized passes only once the folder and the ids are in place.
        state.state = ServicesState::Initialized;
    } catch (...) {
        // After a reset the state may belong to a newer start and must not be set back. Otherwise
        // the ids are cleared, so a retry begins from nothing. The exception faults the task in
        // both cases.
        if (State().generation == generation) {
            state.state = ServicesState::Uninitialized;
            state.installationId.clear();
            state.playerId.clear();
        }
        throw;
    }
}

}  // namespace

// Built on first use, so static initialisers and resets in other files can reach it in any order.
BackendState& State() {
    static BackendState state;
    return state;
}

void RequireInitialized(std::string_view operation) {
    if (State().state != ServicesState::Initialized)
        throw CloudServicesError(std::string(operation) + " needs the cloud services to be initialized.");
}

namespace {

void SecureRandomBytes(void* out, std::size_t bytes) {
    if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(bytes)) != 1)
        throw CloudServicesError("The secure random generator failed.");
}

// The high four bits come first: the byte 0x3f becomes "3f".
std::string Hex(const unsigned char* raw, std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.resize(bytes * 2);
    for (std::size_t i = 0; i < bytes; ++i) {
        hex[2 * i] = kDigits[raw[i] >> 4];
        hex[2 * i + 1] = kDigits[raw[i] & 0xF];
    }
    return hex;
}

// xoshiro256**: a few nanoseconds a word; seeded from the secure generator, its ids collide no
// more often than random ones.
class FastGenerator {
public:
    FastGenerator() {
        // An all-zero state maps to itself and would yield 0 for ever, so such a seed is drawn
        // again.
        do SecureRandomBytes(state_, sizeof state_);
        while ((state_[0] | state_[1] | state_[2] | state_[3]) == 0);
    }
    // The result and t come from the state before it is mixed. The order of the xor lines matters:
    // the third and fourth use words that the first two have just changed.
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

private:
    // k must lie between 1 and 63, as a shift by 64 is undefined; the calls use 7 and 45.
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state_[4];
};

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    SecureRandomBytes(raw.data(), bytes);
    return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

std::string UniqueHex(std::size_t bytes) {
    // One generator per thread needs no lock. The first call on a thread seeds it and throws if
    // the secure generator fails.
    thread_local FastGenerator generator;
    std::string raw(bytes, '\0');
    for (std::size_t i = 0; i < bytes; i += sizeof(std::uint64_t)) {
        const std::uint64_t word = generator.Next();
        // The last word is cut to fit: for 12 bytes the second round copies only 4 of its 8.
        std::memcpy(raw.data() + i, &word, std::min(sizeof word, bytes - i));
    }
    return Hex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

int WriteAll(int fd, std::string_view text, std::size_t& written) {
    written = 0;
    while (written < text.size()) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        // A signal interrupted the call before it wrote anything, so the same rest is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that makes no progress would repeat without end, so it is reported as a full
        // disk.
        if (n == 0) return ENOSPC;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

void AppendLine(const std::filesystem::path& file, std::string_view text) {
    // The newline is joined on first so that text and newline go out in the same write.
    std::string line(text);
    line += '\n';
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) throw CloudServicesError("Could not open " + file.filename().string() + ": " + std::strerror(errno));
    // The user's data: a file made by an earlier build with wider access is narrowed too (where the
    // file system keeps modes at all).
    [[maybe_unused]] const int narrowed = ::fchmod(fd, 0600);
    std::size_t written = 0;
    // The error is returned as a value, so close() cannot overwrite it through errno before the
    // message is built.
    const int error = WriteAll(fd, line, written);
    ::close(fd);
    if (error != 0) throw CloudServicesError("Could not write " + file.filename().string() + ": " + std::strerror(error));
}

std::string ReadWholeFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
    const std::string label = file.filename().string();
    std::error_code error;
    // A folder, or a path whose status cannot be read, ends here too and gets the same message.
    if (!std::filesystem::is_regular_file(file, error)) throw CloudServicesError("There is no file " + label + ".");
    const auto size = std::filesystem::file_size(file, error);
    if (error) throw CloudServicesError("Could not read " + label + ": " + error.message());
    const std::string tooLarge = label + " is larger than " + std::to_string(maxBytes) + " bytes.";
    // Tested before reading, so an oversized file is not loaded into memory first.
    if (size > maxBytes) throw CloudServicesError(tooLarge);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CloudServicesError("Could not open " + label + ".");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw CloudServicesError("Could not read " + label + ".");
    // The file may have grown since its size was read.
    if (bytes.size() > maxBytes) throw CloudServicesError(tooLarge);
    return bytes;
}

bool SaveInstallation() {
    const auto& state = State();
    nlohmann::json json{{"installationId", state.installationId}};
    // An empty id is left out, and OpenInstallation reads the missing key back as not yet created.
    if (!state.playerId.empty()) json["playerId"] = state.playerId;
    return storage::WriteFileAtomically(state.directory / kInstallationFile, json.dump());
}

}  // namespace detail

ServicesState CloudServices::State() { return detail::State().state; }

engine::Task<void> CloudServices::InitializeAsync() {
    auto& state = detail::State();
    if (state.state == ServicesState::Initialized) return engine::Task<void>::Completed();
    if (state.state == ServicesState::Initializing) return state.initialization;
    state.state = ServicesState::Initializing;
    // Taken before Start runs, because the hook is called inside that call and could reset the
    // state; the check below then keeps the old task out of the new state.
    const auto generation = state.generation;
    auto task = detail::Start(generation);
    // A start that finished at once has already set the state; keep the task only while it runs.
    if (!task.IsCompleted() && state.generation == generation) state.initialization = task;
    return task;
}

ConsentState CloudServices::GetConsent() { return detail::State().consent; }

void CloudServices::SetConsent(const ConsentState& consent) { detail::State().consent = consent; }

std::string CloudServices::ProjectId() { return detail::State().projectId; }

void CloudServices::SetProjectId(std::string projectId) { detail::State().projectId = std::move(projectId); }

std::filesystem::path CloudServices::DataDirectory() {
    return std::filesystem::path(engine::Application::PersistentDataPath()) / "cloud";
}

void CloudServices::SetStartHook(std::function<engine::Task<void>()> hook) {
    detail::State().startHook = std::move(hook);
}

}  // namespace virel::cloud
