#pragma once
// The optional user-report service, found at run time by name. A build may have none, so callers
// look it up and cope with its absence; and since services differ in what they offer, each
// operation is bound separately and one the service lacks is empty.
//
// The local service (registered under ServiceName by default) appends every sent report as one
// JSON line to <data>/cloud/user-reports.jsonl (readable by the user only) and then drops it, so a
// report is written once. It has no option to forward reports to analytics.
// Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace virel::cloud {

struct UserReportService {
    // Starts a new report (dropping an unsent one); created runs on the main thread once it exists.
    std::function<void(std::function<void()> created)> createNewUserReport;
    std::function<void(const std::string& summary)> setReportSummary;
    std::function<void(const std::string& description)> setReportDescription;
    std::function<void(const std::string& key, const std::string& value)> addMetadata;
    std::function<void(const std::string& dimension, const std::string& value)> addDimensionValue;
    // Sends the ongoing report; completed(success) runs on the main thread.
    std::function<void(std::function<void(float)> progress, std::function<void(bool)> completed)> sendUserReport;
    std::function<void()> clearOngoingReport;
    // Whether a report is ongoing.
    std::function<bool()> isOngoingReport;
    // Whether report events are also sent to analytics.
    std::function<void(bool)> setSendEventsToAnalytics;
};

class UserReporting {
public:
    static constexpr std::string_view ServiceName = "Virel.Cloud.UserReporting";

    // How a service gives out its shared instance; it may have none (null).
    using InstanceAccessor = std::function<std::shared_ptr<UserReportService>()>;

    // Registers (or replaces) a service under its name; tests use it for scripted services.
    static void Register(std::string name, InstanceAccessor instance);
    // Makes the service absent.
    static void Unregister(std::string_view name);
    // The registered service's instance accessor; empty when there is no service of that name.
    static InstanceAccessor Find(std::string_view name);

    static std::filesystem::path ReportsFilePath();
};

}  // namespace virel::cloud
