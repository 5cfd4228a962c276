#include "platform/cloud/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/cloud/LocalBackend.h"
#include "platform/engine/Application.h"
#include "platform/engine/WallClock.h"

namespace virel::cloud {
namespace {

constexpr std::string_view kEventsFile = "analytics-events.jsonl";
constexpr std::string_view kPreviousEventsFile = "analytics-events.1.jsonl";

// Event lines are written straight into their text, as the JSON library would write them: building
// a document and dumping it cost more than everything else an event does.
void AppendJson(std::string& out, const nlohmann::json& value) {
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendString(std::string& out, std::string_view text) {
    // Printable ASCII without quote or backslash needs no escape; the rest (control characters,
    // UTF-8, invalid bytes to replace) is left to the library.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (!plain) return AppendJson(out, std::string(text));
    out += '"';
    out += text;
    out += '"';
}

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendValue(std::string& out, const AnalyticsValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                AppendString(out, v);
            else if constexpr (std::is_same_v<T, bool>)
                out += v ? "true" : "false";
            else if constexpr (std::is_integral_v<T>)
                AppendInteger(out, v);
            else
                AppendJson(out, v);  // the library's shortest form of floats
        },
        value);
}

// "key": with the separator before it unless it opens its object.
void AppendKey(std::string& out, std::string_view key) {
    if (out.back() != '{') out += ',';
    AppendString(out, key);
    out += ':';
}

void AppendMember(std::string& out, std::string_view key, std::string_view text) {
    AppendKey(out, key);
    AppendString(out, text);
}

[[noreturn]] void FailOn(const std::string& what, const std::filesystem::path& file, int error) {
    throw CloudServicesError(what + " " + file.filename().string() + ": " + std::strerror(error));
}

// Appends the front lines of the batch that fit below the size bound in one write and removes
// them from the batch; returns false when the file is too full for the next line.
bool AppendFittingLines(detail::BackendState& state, const std::filesystem::path& file) {
    std::uintmax_t size = 0;
    const int fd = state.eventsFile.Open(file, size);
    std::string chunk;
    std::size_t lines = 0;
    for (const auto& line : state.eventBatch) {
        // A file that is still empty takes a line whatever its size.
        if (size + chunk.size() > 0 && size + chunk.size() + line.size() > Analytics::MaxEventsFileBytes) break;
        chunk += line;
        ++lines;
    }
    std::size_t written = 0;
    if (const int error = detail::WriteAll(fd, chunk, written); error != 0) {
        // The part that reached the file is cut back off, so the lines kept are not doubled.
        const bool cut = written == 0 || ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        state.eventsFile.Close();
        FailOn(cut ? "Could not write" : "Could not write or cut back", file, error);
    }
    state.eventBatchBytes -= chunk.size();
    state.eventBatch.erase(state.eventBatch.begin(), state.eventBatch.begin() + static_cast<std::ptrdiff_t>(lines));
    return state.eventBatch.empty();
}

}  // namespace

namespace detail {

AppendedFile::AppendedFile(AppendedFile&& other) noexcept { *this = std::move(other); }

AppendedFile& AppendedFile::operator=(AppendedFile&& other) noexcept {
    if (this == &other) return *this;
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
    return *this;
}

int AppendedFile::Open(const std::filesystem::path& path, std::uintmax_t& size) {
    struct stat info {};
    if (fd_ >= 0 && path == path_ && ::stat(path.c_str(), &info) == 0 && info.st_dev == device_ &&
        info.st_ino == inode_) {
        size = static_cast<std::uintmax_t>(info.st_size);
        return fd_;
    }
    Close();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) FailOn("Could not open", path, errno);
    if (::fstat(fd, &info) != 0) {
        const int saved = errno;
        ::close(fd);
        FailOn("Could not read the size of", path, saved);
    }
    fd_ = fd;
    path_ = path;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    size = static_cast<std::uintmax_t>(info.st_size);
    return fd_;
}

void AppendedFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace detail

void AnalyticsEvent::SetParameter(std::string name, AnalyticsValue value) {
    for (auto& [key, existing] : parameters_) {
        if (key == name) {
            existing = std::move(value);
            return;
        }
    }
    parameters_.emplace_back(std::move(name), std::move(value));
}

std::string Analytics::UserId() {
    detail::RequireInitialized("Reading the analytics user id");
    return detail::State().installationId;
}

void Analytics::RecordEvent(const AnalyticsEvent& event) {
    detail::RequireInitialized("Recording an analytics event");
    auto& state = detail::State();
    if (state.consent.analytics != ConsentStatus::Granted) return;

    std::string text = "{";
    text.reserve(1024);
    AppendMember(text, "eventname", event.Name());
    AppendMember(text, "eventid", detail::UniqueHex(16));
    AppendMember(text, "eventtimestamp", engine::WallClock::UtcNow().ToString("o"));
    AppendMember(text, "platform", engine::RuntimePlatformName(engine::Application::Platform()));
    AppendMember(text, "sessionid", state.sessionId);
    AppendMember(text, "installationid", state.installationId);
    if (state.signedIn) AppendMember(text, "playerid", state.playerId);
    AppendMember(text, "userid", state.installationId);
    AppendKey(text, "parameters");
    text += '{';
    for (const auto& [name, value] : event.Parameters()) {
        AppendKey(text, name);
        AppendValue(text, value);
    }
    text += "}}\n";
    state.eventBatchBytes += text.size();
    state.eventBatch.push_back(std::move(text));
    // Only while writes fail (or nothing writes) can the batch grow this far: it keeps the newest.
    while (state.eventBatchBytes > MaxEventsFileBytes && state.eventBatch.size() > 1) {
        state.eventBatchBytes -= state.eventBatch.front().size();
        state.eventBatch.pop_front();
    }
}

void Analytics::WriteBatch() {
    auto& state = detail::State();
    if (state.eventBatch.empty()) return;
    const auto path = EventsFilePath();
    while (!AppendFittingLines(state, path)) {
        std::error_code error;
        std::filesystem::rename(path, PreviousEventsFilePath(), error);
        if (error) FailOn("Could not rotate", path, error.value());
    }
}

std::size_t Analytics::BatchBytes() { return detail::State().eventBatchBytes; }

void Analytics::Flush() {
    detail::RequireInitialized("Flushing analytics");
    WriteBatch();
    const auto path = EventsFilePath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;  // nothing recorded yet
        throw CloudServicesError("Could not open " + path.filename().string() + ": " + std::strerror(errno));
    }
    const int result = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    if (result != 0) throw CloudServicesError("Could not flush " + path.filename().string() + ": " + std::strerror(saved));
}

std::filesystem::path Analytics::EventsFilePath() {
    const auto& state = detail::State();
    return (state.directory.empty() ? CloudServices::DataDirectory() : state.directory) / kEventsFile;
}

std::filesystem::path Analytics::PreviousEventsFilePath() {
    return EventsFilePath().parent_path() / kPreviousEventsFile;
}

}  // namespace virel::cloud
