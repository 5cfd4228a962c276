/*
 * Keeps a registry of user report services by name and supplies the local one, which collects a
 * report in memory and appends it to a file as one JSON line when sent. The functions of a local
 * service share one optional report: creating fills it, the setters change it, and sending or
 * clearing empties it. Callbacks are posted to the main thread, so they run after the call that
 * took them has returned.
 */
#include "platform/cloud/UserReporting.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/LocalBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/WallClock.h"

namespace virel::cloud {
namespace {

constexpr std::string_view kReportsFile = "user-reports.jsonl";

// The lists start as arrays, so a report without entries writes [] and not null.
struct Report {
    std::string summary;
    std::string description;
    nlohmann::ordered_json metadata = nlohmann::ordered_json::array();
    nlohmann::ordered_json dimensions = nlohmann::ordered_json::array();
};

// The local service: one report at a time, written out when sent.
std::shared_ptr<UserReportService> MakeLocalService() {
    // Held by shared pointer because each function below keeps a copy of it; an empty optional
    // means no report is under way, and the setters then do nothing.
    auto report = std::make_shared<std::optional<Report>>();
    auto service = std::make_shared<UserReportService>();
    service->createNewUserReport = [report](std::function<void()> created) {
        // Replaces a report still under way, dropping its contents.
        report->emplace();
        if (created) engine::MainThread::Post(std::move(created));
    };
    service->setReportSummary = [report](const std::string& summary) {
        if (*report) (*report)->summary = summary;
    };
    service->setReportDescription = [report](const std::string& description) {
        if (*report) (*report)->description = description;
    };
    service->addMetadata = [report](const std::string& key, const std::string& value) {
        // The inner pairs make an object, so the array gains an entry such as
        // {"key":"a","value":"b"}. A key added twice gives two entries, in order.
        if (*report) (*report)->metadata.push_back({{"key", key}, {"value", value}});
    };
    service->addDimensionValue = [report](const std::string& dimension, const std::string& value) {
        if (*report) (*report)->dimensions.push_back({{"dimension", dimension}, {"value", value}});
    };
    service->sendUserReport = [report](std::function<void(float)> progress, std::function<void(bool)> completed) {
        bool success = false;
        // With no report, or before the services are initialised, nothing is written and completed
        // receives false.
        if (*report && detail::State().state == ServicesState::Initialized) {
            nlohmann::ordered_json line{{"reporttimestamp", engine::WallClock::UtcNow().ToString("o")},
                                        {"installationid", detail::State().installationId},
                                        {"summary", (*report)->summary},
                                        {"description", (*report)->description},
                                        {"metadata", (*report)->metadata},
                                        {"dimensions", (*report)->dimensions}};
            try {
                // Invalid UTF-8 in the user's text is replaced. By default dump would throw a JSON
                // exception, which the handler below does not catch. A failed write keeps the
                // report, so it can be sent again.
                detail::AppendLine(UserReporting::ReportsFilePath(),
                                   line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                success = true;
                // A sent report is done: sending again writes nothing twice.
                report->reset();
            } catch (const CloudServicesError& error) {
                engine::Debug::LogWarning(std::string("[UserReporting] Report not written. ") + error.what());
            }
        }
        // One posted function makes both calls, so progress comes before completed. Progress is
        // reported once, as 1.0, and only on success.
        engine::MainThread::Post([progress = std::move(progress), completed = std::move(completed), success] {
            if (success && progress) progress(1.0f);
            if (completed) completed(success);
        });
    };
    service->clearOngoingReport = [report] { report->reset(); };
    service->isOngoingReport = [report] { return report->has_value(); };
    return service;
}

struct Registry {
    std::map<std::string, UserReporting::InstanceAccessor, std::less<>> services;
};

Registry MakeDefaultRegistry() {
    Registry registry;
    // The accessor holds one instance, so every lookup reaches the same service and its ongoing
    // report.
    registry.services.emplace(std::string(UserReporting::ServiceName),
                              [instance = MakeLocalService()] { return instance; });
    return registry;
}

Registry& TheRegistry() {
    static Registry registry = MakeDefaultRegistry();
    return registry;
}

// Drops the services registered since and puts a new local one in place, without a report.
[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { TheRegistry() = MakeDefaultRegistry(); });

}  // namespace

void UserReporting::Register(std::string name, InstanceAccessor instance) {
    TheRegistry().services.insert_or_assign(std::move(name), std::move(instance));
}

void UserReporting::Unregister(std::string_view name) {
    auto& services = TheRegistry().services;
    if (const auto it = services.find(name); it != services.end()) services.erase(it);
}

UserReporting::InstanceAccessor UserReporting::Find(std::string_view name) {
    const auto& services = TheRegistry().services;
    const auto it = services.find(name);
    // An unknown name gives an empty accessor; calling it would throw, so test it first.
    return it == services.end() ? InstanceAccessor() : it->second;
}

std::filesystem::path UserReporting::ReportsFilePath() {
    const auto& state = detail::State();
    // The folder is empty until a start has set it. After that the path stays with the folder of
    // that start.
    return (state.directory.empty() ? CloudServices::DataDirectory() : state.directory) / kReportsFile;
}

}  // namespace virel::cloud
