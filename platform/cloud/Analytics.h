#pragma once
// Analytics events of the cloud services. The local backend keeps each recorded event as one JSON
// line in <data>/cloud/analytics-events.jsonl, so the user can see exactly what would be uploaded:
//   {"eventname":"vad_app_launch","eventid":"…","eventtimestamp":"2026-01-02T03:04:05.0000000Z",
//    "platform":"Android","sessionid":"…","installationid":"…","userid":"…","parameters":{…}}
// ("playerid" follows "installationid" once signed in). Like an upload buffer, the store is bounded:
// recorded events wait in a batch that the app writes at the end of frames (WriteBatch), and the
// file is rotated at MaxEventsFileBytes into analytics-events.1.jsonl, which keeps the one previous
// file.
// Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace virel::cloud {

using AnalyticsValue = std::variant<std::string, bool, std::int32_t, std::int64_t, float, double>;

// An event of a name and typed parameters, in the order they were first set.
class AnalyticsEvent {
public:
    explicit AnalyticsEvent(std::string name) : name_(std::move(name)) {}
    // Room for that many parameters without growing.
    void Reserve(std::size_t parameterCount) { parameters_.reserve(parameterCount); }

    const std::string& Name() const { return name_; }
    // A later set of the same name replaces the value and keeps its place.
    void SetParameter(std::string name, AnalyticsValue value);
    const std::vector<std::pair<std::string, AnalyticsValue>>& Parameters() const { return parameters_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, AnalyticsValue>> parameters_;
};

class Analytics {
public:
    // The fields the services fill in on every event themselves: event timestamp, event id,
    // platform, session id, installation id, player id and user id.
    static constexpr std::array<std::string_view, 7> ManagedParameterNames = {
        "eventtimestamp", "eventid", "platform", "sessionid", "installationid", "playerid", "userid"};

    // The analytics user id of this installation (kept across runs). Throws CloudServicesError
    // unless the services are initialised.
    static std::string UserId();
    // A line that would take the events file past this size goes to a fresh file; the full one
    // becomes the previous file, replacing the one before. The store never holds more than twice this.
    static constexpr std::uintmax_t MaxEventsFileBytes = 16'000'000;

    // Adds the event to the batch when the analytics consent is granted and drops it otherwise.
    // Throws CloudServicesError unless the services are initialised.
    static void RecordEvent(const AnalyticsEvent& event);
    // Appends the batch to the events file in recording order, rotating it where it fills up.
    // Throws CloudServicesError when a write fails; what was not written stays in the batch for the
    // next call, which keeps at most MaxEventsFileBytes of the newest lines while writes fail.
    static void WriteBatch();
    // The bytes of the lines waiting in the batch.
    static std::size_t BatchBytes();
    // Writes the batch and makes the events durable (the local stand-in for an upload). Throws
    // CloudServicesError unless the services are initialised, or when that fails.
    static void Flush();

    static std::filesystem::path EventsFilePath();
    static std::filesystem::path PreviousEventsFilePath();
};

}  // namespace virel::cloud
