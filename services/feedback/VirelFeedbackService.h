#pragma once
// Delivers the feedback form: to the app maker's backend (one JSON POST with the bearer token of an
// anonymous cloud sign-in), else, or additionally as a diagnostic report, to the cloud services'
// optional user-report service. Main thread only; every wait is awaited.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "services/feedback/VirelFeedbackBackendConfig.h"
#include "services/feedback/VirelFeedbackSubmission.h"

namespace virel::cloud {
struct UserReportService;
}

namespace virel::services {

class VirelFeedbackService final : public engine::Component {
    VIREL_COMPONENT("VirelFeedbackService")

public:
    static constexpr std::string_view RootName = "Virel Feedback Service";
    static constexpr std::string_view BackendConfigResourceName = "VirelFeedbackBackendConfig";
    static constexpr std::string_view BackendEndpointEnvironmentVariable = "VIREL_FEEDBACK_ENDPOINT";
    static constexpr int SendBackendTimeoutSeconds = 20;
    static constexpr int CreateReportTimeoutMs = 5000;
    static constexpr int SendReportTimeoutMs = 30000;
    static constexpr std::string_view DeviceStatusErrorValue = "ERROR";
    static constexpr double SuccessNoticeDurationSeconds = 5.0;

    static VirelFeedbackService* Instance();
    // Runs before the first scene: creates the service.
    static void Bootstrap();
    // The instance, else a service found in the scenes, else a new persistent "Virel Feedback Service".
    static VirelFeedbackService* EnsureInstance();

    // A missing form is invalid. Completes with a result for every expected outcome; faults only
    // when something unexpected escapes.
    static engine::Task<VirelFeedbackSubmitResult> SubmitAsync(std::optional<VirelFeedbackSubmission> submission);

    // Settings of the first submission of this run, kept for the rest of it.
    const FeedbackBackendConfig& ResolveBackendConfig();
    bool ServicesReady() const { return servicesReady_; }

    // --- Text rules of the payload and the report ---
    // a-z and 0-9 kept (lower-cased), each run of anything else one "_", no "_" at either end;
    // blank gives "unknown".
    static std::string NormalizeCode(std::string_view value);
    // The first maxLength UTF-16 code units, never splitting a character.
    static std::string Truncate(std::string_view value, int maxLength);
    // Trimmed and cut to 128; blank gives "Unknown".
    static std::string SafeDisplayValue(std::string_view value);
    static std::string ResolveBackendCategory(std::string_view feedbackType);
    static std::string ResolveBackendSeverity(std::string_view severity);
    static std::string ResolveBackendPlatform();
    static std::string ResolveBackendTransport();
    static std::string ResolveTransport();
    static std::string ResolveConnectionState();
    static std::string ResolveFirmwareVersion();
    static std::string BuildBackendFailureDetails(std::int64_t statusCode);
    // Compact JSON with the backend's keys in order; "supportId" only with system info and an id.
    static std::string BuildBackendPayload(const VirelFeedbackSubmission& submission, const std::string& supportId);
    static std::string BuildSummary(const VirelFeedbackSubmission& submission);
    static std::string BuildDescription(const VirelFeedbackSubmission& submission);
    // Key and value pairs of the report's metadata, in order.
    static std::vector<std::pair<std::string, std::string>> BuildFeedbackMetadata(
        const VirelFeedbackSubmission& submission, const std::string& supportId);

protected:
    void OnDestroy() override;

private:
    struct BackendSubmitResult {
        bool Success = false;
        std::string Details;
    };
    using UserReportServicePtr = std::shared_ptr<cloud::UserReportService>;

    engine::Task<VirelFeedbackSubmitResult> SubmitInternalAsync(std::optional<VirelFeedbackSubmission> submission);
    static std::optional<VirelFeedbackSubmitResult> ValidateSubmission(
        const std::optional<VirelFeedbackSubmission>& submission);
    static bool IsCompliment(const VirelFeedbackSubmission& submission);
    engine::Task<std::string> GetBackendAccessTokenAsync();
    engine::Task<void> EnsurePlexoServicesInitializedAsync();
    engine::Task<void> InitializePlexoServicesAsync();
    static engine::Task<BackendSubmitResult> SubmitToBackendAsync(FeedbackBackendConfig config,
                                                                  VirelFeedbackSubmission submission,
                                                                  std::string supportId, std::string token);
    engine::Task<VirelFeedbackSubmitResult> TrySubmitPlexoUserReportAsync(VirelFeedbackSubmission submission,
                                                                          std::string supportId);
    static engine::Task<bool> BuildAndSendUserReportAsync(UserReportServicePtr service,
                                                          VirelFeedbackSubmission submission, std::string supportId);
    static engine::Task<bool> WaitForOngoingReportAsync(UserReportServicePtr service, int timeoutMs);
    static void AddFeedbackMetadata(cloud::UserReportService& service, const VirelFeedbackSubmission& submission,
                                    const std::string& supportId);
    static void AddFeedbackDimensions(cloud::UserReportService& service, const VirelFeedbackSubmission& submission);
    static std::string ResolvePlexoProjectIdForLog();
    static std::string ResolveExceptionMessage(std::exception_ptr error);

    bool servicesReady_ = false;
    bool initializationStarted_ = false;
    bool userReportingOptionsApplied_ = false;
    engine::Task<void> initializationTask_;
    std::optional<FeedbackBackendConfig> cachedBackendConfig_;
};

}  // namespace virel::services
