#include "services/feedback/VirelFeedbackService.h"

#include <cstdlib>

#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/net/HttpClient.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::services {
namespace {

using engine::Debug;
using engine::Task;
using engine::text::Trim;
using Instances = engine::SingleInstance<VirelFeedbackService>;

constexpr std::string_view kLogPrefix = "[VirelFeedbackService] ";
constexpr int kInitializationWaitLimit = 100;
constexpr double kInitializationWaitSeconds = 0.1;

using virel::engine::text::IsBlank;

}  // namespace

VirelFeedbackService* VirelFeedbackService::Instance() { return Instances::Instance(); }

void VirelFeedbackService::Bootstrap() { EnsureInstance(); }

VirelFeedbackService* VirelFeedbackService::EnsureInstance() { return Instances::EnsureInstance(RootName); }

void VirelFeedbackService::OnDestroy() { Instances::Release(this); }

Task<VirelFeedbackSubmitResult> VirelFeedbackService::SubmitAsync(std::optional<VirelFeedbackSubmission> submission) {
    return EnsureInstance()->SubmitInternalAsync(std::move(submission));
}

bool VirelFeedbackService::IsCompliment(const VirelFeedbackSubmission& submission) {
    return NormalizeCode(submission.FeedbackType) == "compliment";
}

std::optional<VirelFeedbackSubmitResult> VirelFeedbackService::ValidateSubmission(
    const std::optional<VirelFeedbackSubmission>& submission) {
    if (!submission) return VirelFeedbackSubmitResult::Invalid("Feedback was empty.");
    const bool compliment = IsCompliment(*submission);
    if (IsBlank(submission->WhatHappened))
        return VirelFeedbackSubmitResult::Invalid(compliment ? "Tell us what you enjoyed before sending your compliment."
                                                             : "Add what happened before sending feedback.");
    if (!compliment && IsBlank(submission->ExpectedBehavior))
        return VirelFeedbackSubmitResult::Invalid("Add what you expected before sending feedback.");
    return std::nullopt;
}

Task<VirelFeedbackSubmitResult> VirelFeedbackService::SubmitInternalAsync(
    std::optional<VirelFeedbackSubmission> submission) {
    if (auto invalid = ValidateSubmission(submission)) co_return *invalid;
    const VirelFeedbackSubmission form = *submission;

    std::string supportId;
    if (form.IncludeSystemInfo) supportId = co_await VirelAnalyticsService::GetSupportIdAsync();
    const FeedbackBackendConfig config = ResolveBackendConfig();
    if (!config.IsConfigured()) {
        VirelFeedbackSubmitResult fallback = co_await TrySubmitPlexoUserReportAsync(form, supportId);
        co_return fallback;
    }

    const std::string token = co_await GetBackendAccessTokenAsync();
    if (IsBlank(token))
        co_return VirelFeedbackSubmitResult::Failed(
            "The feedback service could not establish a secure app session. Check your connection and try again.");

    const BackendSubmitResult backend = co_await SubmitToBackendAsync(config, form, supportId, token);
    if (!backend.Success) co_return VirelFeedbackSubmitResult::Failed(backend.Details);

    if (!config.SubmitPlexoUserReport || !form.IncludeSystemInfo)
        co_return VirelFeedbackSubmitResult::Submitted("Your feedback was submitted to the Virel feedback backend.");

    // The diagnostic report is best effort: its failure never undoes the delivered feedback.
    const auto report = co_await TrySubmitPlexoUserReportAsync(form, supportId);
    if (report.Success())
        co_return VirelFeedbackSubmitResult::Submitted("Your feedback was submitted and a diagnostic report was sent.");
    co_return VirelFeedbackSubmitResult::Submitted(
        "Your feedback was submitted. The optional Plexo diagnostic report was not sent.");
}

const FeedbackBackendConfig& VirelFeedbackService::ResolveBackendConfig() {
    if (cachedBackendConfig_) return *cachedBackendConfig_;
    FeedbackBackendConfig config = FeedbackBackendConfig::Disabled();

    if (const auto text = engine::Assets::LoadText(BackendConfigResourceName); text && !IsBlank(*text)) {
        std::string error;
        FeedbackBackendConfig parsed;
        if (FeedbackBackendConfig::TryParseFile(*text, parsed, error))
            config = parsed;
        else
            Debug::LogWarning(std::string(kLogPrefix) + "Could not parse VirelFeedbackBackendConfig resource. " + error);
    }

    const char* variable = std::getenv(std::string(BackendEndpointEnvironmentVariable).c_str());
    if (variable && !IsBlank(variable)) {
        config.Enabled = true;
        config.Endpoint = Trim(variable);
    }

    if (config.Enabled && !IsBlank(config.Endpoint) && !config.IsConfigured()) {
        // Only an https address (http on loopback) may receive the form and the bearer token.
        Debug::LogWarning(std::string(kLogPrefix) +
                          "Custom feedback backend endpoint is not an https address; Plexo User Reporting fallback "
                          "will be used if available. endpoint=" +
                          config.EndpointForLog());
    } else if (!config.IsConfigured()) {
        Debug::Log(std::string(kLogPrefix) +
                   "Custom feedback backend config is not present; Plexo User Reporting fallback will be used if "
                   "available.");
    } else {
        Debug::Log(std::string(kLogPrefix) + "Custom feedback backend configured. endpoint=" + config.EndpointForLog() +
                   ", plexo_user_report=" + (config.SubmitPlexoUserReport ? "enabled" : "disabled"));
    }
    cachedBackendConfig_ = std::move(config);
    return *cachedBackendConfig_;
}

Task<std::string> VirelFeedbackService::GetBackendAccessTokenAsync() {
    co_await EnsurePlexoServicesInitializedAsync();
    if (!servicesReady_) co_return std::string();
    std::exception_ptr error;
    try {
        if (!cloud::Authentication::IsSignedIn()) co_await cloud::Authentication::SignInAnonymouslyAsync();
        if (cloud::Authentication::IsSignedIn()) co_return Trim(cloud::Authentication::AccessToken());
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        Debug::LogWarning(std::string(kLogPrefix) + "Plexo Authentication failed before feedback submission. " +
                          ResolveExceptionMessage(error));
    co_return std::string();
}

Task<void> VirelFeedbackService::EnsurePlexoServicesInitializedAsync() {
    if (servicesReady_) co_return;
    if (!initializationTask_.Valid()) initializationTask_ = InitializePlexoServicesAsync();
    co_await initializationTask_;
}

Task<void> VirelFeedbackService::InitializePlexoServicesAsync() {
    if (initializationStarted_) co_return;
    initializationStarted_ = true;
    using cloud::CloudServices;
    using cloud::ServicesState;
    std::exception_ptr error;
    try {
        // Another part of the app may be starting the services already: give it up to 10 s.
        for (int waits = 0; CloudServices::State() == ServicesState::Initializing && waits < kInitializationWaitLimit;
             ++waits)
            co_await engine::Tasks::Delay(kInitializationWaitSeconds);
        if (CloudServices::State() == ServicesState::Initialized) {
            servicesReady_ = true;
        } else {
            co_await CloudServices::InitializeAsync();
            servicesReady_ = CloudServices::State() == ServicesState::Initialized;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        servicesReady_ = false;
        Debug::LogWarning(std::string(kLogPrefix) + "Plexo Services initialization failed. Feedback submit will no-op. " +
                          ResolveExceptionMessage(error));
    }
}

Task<VirelFeedbackService::BackendSubmitResult> VirelFeedbackService::SubmitToBackendAsync(
    FeedbackBackendConfig config, VirelFeedbackSubmission submission, std::string supportId, std::string token) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = config.Endpoint;
    request.body = BuildBackendPayload(submission, supportId);
    request.timeoutSeconds = SendBackendTimeoutSeconds;
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + Trim(token)}};
    const net::HttpResponse response = co_await net::HttpClient::Shared().Send(std::move(request));

    const long status = response.statusCode;
    if (status >= 200 && status <= 299) {
        Debug::Log(std::string(kLogPrefix) + "Custom feedback backend submit succeeded. status=" +
                   std::to_string(status) + ", endpoint=" + config.EndpointForLog());
        co_return BackendSubmitResult{true, {}};
    }
    Debug::LogWarning(std::string(kLogPrefix) + "Custom feedback backend submit failed. status=" +
                      std::to_string(status) + ", endpoint=" + config.EndpointForLog() + ". Response content omitted.");
    if (status == 0)
        co_return BackendSubmitResult{false,
                                      "The feedback backend could not be reached. Check your connection and try again."};
    co_return BackendSubmitResult{false, BuildBackendFailureDetails(status)};
}

std::string VirelFeedbackService::ResolvePlexoProjectIdForLog() {
    const std::string projectId = cloud::CloudServices::ProjectId();
    return IsBlank(projectId) ? "missing" : projectId;
}

std::string VirelFeedbackService::ResolveExceptionMessage(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

}  // namespace virel::services
