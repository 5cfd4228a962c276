// The feedback service's user report through the cloud services' optional user-report service.
#include <stdexcept>

#include "platform/cloud/CloudServices.h"
#include "platform/cloud/UserReporting.h"
#include "platform/engine/Log.h"
#include "services/feedback/VirelFeedbackService.h"

namespace virel::services {
namespace {

using engine::Debug;
using engine::Task;
using engine::TaskCompletionSource;

constexpr std::string_view kLogPrefix = "[VirelFeedbackService] ";
// Must stay equal to the 50 ms step that WaitForOngoingReportAsync counts by, or its timeout would
// drift from the time really waited.
constexpr double kOngoingReportPollSeconds = 0.05;

}  // namespace

// Turns each way the report can end into a result: no accessor or no service object is
// NotConfigured; failed initialization, an exception while sending or an unsuccessful send is
// Failed. The try covers just the option and the send, so an exception from initialization or from
// the accessor goes on to the caller.
Task<VirelFeedbackSubmitResult> VirelFeedbackService::TrySubmitPlexoUserReportAsync(VirelFeedbackSubmission submission,
                                                                                    std::string supportId) {
    // Looked up before initialization, so a build without the report service returns without
    // starting the cloud services.
    const auto accessor = cloud::UserReporting::Find(cloud::UserReporting::ServiceName);
    if (!accessor) {
        Debug::LogWarning(std::string(kLogPrefix) + "Plexo User Reporting package is not available. Feedback submit no-op.");
        co_return VirelFeedbackSubmitResult::NotConfigured();
    }
    co_await EnsurePlexoServicesInitializedAsync();
    // The awaited call returns nothing, so this flag is what tells whether initialization worked.
    if (!servicesReady_)
        co_return VirelFeedbackSubmitResult::Failed("Plexo Services could not initialize, so the feedback report was not sent.");
    const UserReportServicePtr service = accessor();
    if (!service) co_return VirelFeedbackSubmitResult::NotConfigured();

    std::exception_ptr error;
    bool sent = false;
    try {
        if (!userReportingOptionsApplied_) {
            // Set before the call, so the option is tried once per component, even if the setter
            // is absent or throws.
            userReportingOptionsApplied_ = true;
            if (service->setSendEventsToAnalytics) service->setSendEventsToAnalytics(false);
        }
        sent = co_await BuildAndSendUserReportAsync(service, submission, supportId);
    } catch (...) {
        // Keeps the exception alive past the handler. Its message goes to the log, while the user
        // gets a fixed sentence.
        error = std::current_exception();
    }
    if (error) {
        Debug::LogWarning(std::string(kLogPrefix) + "Feedback submit failed. " + ResolveExceptionMessage(error));
        co_return VirelFeedbackSubmitResult::Failed("Plexo User Reporting could not submit the report.");
    }
    if (sent) co_return VirelFeedbackSubmitResult::Submitted("Your report was submitted through Plexo User Reporting.");
    co_return VirelFeedbackSubmitResult::Failed("Plexo User Reporting returned an unsuccessful submission result.");
}

// Creates the report, waits for it, fills it and sends it, in that order. The parameters are taken
// by value so that the coroutine owns them across its waits.
Task<bool> VirelFeedbackService::BuildAndSendUserReportAsync(UserReportServicePtr service,
                                                             VirelFeedbackSubmission submission, std::string supportId) {
    // Only these four functions are required; the others are tested where they are used. The throw
    // ends up in the catch of TrySubmitPlexoUserReportAsync.
    if (!service->createNewUserReport || !service->setReportSummary || !service->setReportDescription ||
        !service->sendUserReport)
        throw std::runtime_error("Plexo User Reporting API is missing one or more required methods.");

    TaskCompletionSource<bool> created;
    // The callback holds its own copy of the source, so a call that comes after the timeout
    // doesn't touch this coroutine's locals.
    service->createNewUserReport([created] { created.TrySetResult(true); });
    const bool createdInTime =
        co_await engine::Tasks::WhenCompletedOrTimeout(created.GetTask(), CreateReportTimeoutMs / 1000.0);
    // A missed callback isn't final: the poll below decides whether a report exists. The two waits
    // can add up to about 10 seconds.
    if (!createdInTime)
        Debug::LogWarning(std::string(kLogPrefix) +
                          "Plexo User Reporting did not invoke CreateNewUserReport callback before timeout; continuing "
                          "with report fields.");
    const bool ongoing = co_await WaitForOngoingReportAsync(service, CreateReportTimeoutMs);
    if (!ongoing) {
        Debug::LogWarning(std::string(kLogPrefix) +
                          "Plexo User Reporting did not create an ongoing report before timeout.");
        co_return false;
    }

    // The service keeps metadata on the ongoing report, so it goes in once the report exists.
    AddFeedbackMetadata(*service, submission, supportId);
    service->setReportSummary(BuildSummary(submission));
    service->setReportDescription(BuildDescription(submission));
    AddFeedbackDimensions(*service, submission);

    const std::string projectId = ResolvePlexoProjectIdForLog();
    Debug::Log(std::string(kLogPrefix) + "Submitting Plexo User Report. project_id=" + projectId +
               ", type=" + NormalizeCode(submission.FeedbackType) + ", topic=" + NormalizeCode(submission.Topic) +
               ", surface=" + NormalizeCode(submission.Surface));

    TaskCompletionSource<bool> completed;
    service->sendUserReport([](float) {}, [completed](bool success) { completed.TrySetResult(success); });
    // Kept in a variable because the wait tells only whether the callback came in time; its
    // success value is read from the task afterwards.
    const Task<bool> completion = completed.GetTask();
    const bool sentInTime = co_await engine::Tasks::WhenCompletedOrTimeout(completion, SendReportTimeoutMs / 1000.0);
    if (!sentInTime) {
        Debug::LogWarning(std::string(kLogPrefix) + "Plexo User Reporting submit timed out.");
        co_return false;
    }
    const bool success = completion.IsCompletedSuccessfully() && completion.Result();
    Debug::Log(std::string(kLogPrefix) + "Plexo User Reporting submit callback returned " +
               (success ? "success" : "failure") + ". project_id=" + projectId);
    // Cleared on success only; a failed or timed-out send returns with the ongoing report left in
    // place.
    if (success && service->clearOngoingReport) service->clearOngoingReport();
    co_return success;
}

// Polls until the report exists. With 5000 ms it makes up to 100 delays of 50 ms and one last
// check at the limit; a timeout of 0 checks once without waiting. The count adds up nominal
// delays, not clock time. A service that can't tell whether a report is ongoing is taken as ready.
Task<bool> VirelFeedbackService::WaitForOngoingReportAsync(UserReportServicePtr service, int timeoutMs) {
    if (!service) co_return false;
    if (!service->isOngoingReport) co_return true;
    for (int elapsedMs = 0;; elapsedMs += 50) {
        if (elapsedMs >= timeoutMs) co_return service->isOngoingReport();
        if (service->isOngoingReport()) co_return true;
        co_await engine::Tasks::Delay(kOngoingReportPollSeconds);
    }
}

void VirelFeedbackService::AddFeedbackMetadata(cloud::UserReportService& service,
                                               const VirelFeedbackSubmission& submission, const std::string& supportId) {
    if (!service.addMetadata) return;
    for (const auto& [key, value] : BuildFeedbackMetadata(submission, supportId)) service.addMetadata(key, value);
}

// Sends the same four codes as the first metadata pairs, under capitalized names and cut to 128
// instead of 256. None of them depends on IncludeSystemInfo.
void VirelFeedbackService::AddFeedbackDimensions(cloud::UserReportService& service,
                                                 const VirelFeedbackSubmission& submission) {
    if (!service.addDimensionValue) return;
    const auto add = [&service](std::string_view dimension, const std::string& value) {
        service.addDimensionValue(Truncate(dimension, 64), Truncate(value, 128));
    };
    add("Category", NormalizeCode(submission.FeedbackType));
    add("Severity", NormalizeCode(submission.Severity));
    add("Topic", NormalizeCode(submission.Topic));
    add("Surface", NormalizeCode(submission.Surface));
}

}  // namespace virel::services
