#include "platform/cloud/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/cloud/LocalBackend.h"
#include "platform/engine/Application.h"
#include "platform/engine/WallClock.h"

namespace virel::cloud {
namespace {

constexpr std::string_view kEventsFile = "analytics-events.jsonl";

nlohmann::json ToJson(const AnalyticsValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

void AnalyticsEvent::SetParameter(std::string_view name, AnalyticsValue value) {
    for (auto& [key, existing] : parameters_) {
        if (key == name) {
            existing = std::move(value);
            return;
        }
    }
    parameters_.emplace_back(std::string(name), std::move(value));
}

std::string Analytics::UserId() {
    detail::RequireInitialized("Reading the analytics user id");
    return detail::State().installationId;
}

void Analytics::RecordEvent(const AnalyticsEvent& event) {
    detail::RequireInitialized("Recording an analytics event");
    const auto& state = detail::State();
    if (state.consent.analytics != ConsentStatus::Granted) return;

    nlohmann::ordered_json line;
    line["eventname"] = event.Name();
    line["eventid"] = detail::RandomHex(16);
    line["eventtimestamp"] = engine::WallClock::UtcNow().ToString("o");
    line["platform"] = engine::RuntimePlatformName(engine::Application::Platform());
    line["sessionid"] = state.sessionId;
    line["installationid"] = state.installationId;
    if (state.signedIn) line["playerid"] = state.playerId;
    line["userid"] = state.installationId;
    auto& parameters = line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : event.Parameters()) parameters[name] = ToJson(value);
    detail::AppendLine(EventsFilePath(), line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Analytics::Flush() {
    detail::RequireInitialized("Flushing analytics");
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

}  // namespace virel::cloud
