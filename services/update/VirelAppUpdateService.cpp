/*
 * Obtains the release manifest and turns the outcome into a result with a status and a sentence.
 * CheckForUpdatesAsync hands out one shared task for the internal coroutine, which reads the local
 * manifest when the configured address is blank and sends a web request otherwise; both ways end
 * in EvaluateManifest. The cached configuration, the running task and the time of the last page
 * opening sit in one State object, which a static reset replaces. TryOpenDownloadPage works on a
 * finished result and limits how often a page opens.
 */
#include "services/update/VirelAppUpdateService.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/cloud/AppUpdateManifest.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Net.h"
#include "services/build/VirelBuildVersion.h"

namespace virel::services {
namespace {

using engine::Debug;
using engine::Task;
using Status = VirelAppUpdateCheckStatus;

constexpr const char* kUnreachable = "The update server could not be reached. Please try again later.";
constexpr const char* kInvalidManifest = "The update server returned invalid release information.";
// A UTF-8 text of more bytes than this is sure to be longer than the character limit.
constexpr std::uint64_t kMaximumManifestBytes = 3 * VirelAppUpdateService::MaximumManifestCharacters;

struct AppUpdateConfig {
    std::string manifestUrl;
    int requestTimeoutSeconds = VirelAppUpdateService::DefaultRequestTimeoutSeconds;
};

struct State {
    // Empty means not read yet. A read that gave only defaults is stored too, so a missing asset
    // is not looked up again until the cache is cleared.
    std::optional<AppUpdateConfig> cachedConfig;
    Task<VirelAppUpdateCheckResult> inFlightCheck;
    // Minus infinity lets the first opening through at any clock reading; starting at 0 would
    // refuse it during the first two seconds.
    double lastExternalOpenRealtime = -std::numeric_limits<double>::infinity();
};

// The object is built on first use, so code running during static initialization cannot meet it
// unbuilt.
State& TheState() {
    static State state;
    return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { TheState() = State(); });

// Defaults for a missing, blank or unreadable asset; no log line.
AppUpdateConfig ReadConfig() {
    AppUpdateConfig config;
    const auto text = engine::Assets::LoadText(VirelAppUpdateService::ConfigResourcePath);
    if (!text || engine::text::Trim(*text).empty()) return config;
    // The last argument turns exceptions off; a syntax error gives a discarded value, tested next.
    const auto root = nlohmann::json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return config;
    const auto url = root.find("manifestUrl");
    const auto timeout = root.find("requestTimeoutSeconds");
    // All or nothing: a time-out written as text also discards a good address. Null counts as a
    // wrong type here, unlike in the manifest's fields.
    if ((url != root.end() && !url->is_string()) || (timeout != root.end() && !timeout->is_number_integer()))
        return config;
    if (url != root.end()) config.manifestUrl = url->get<std::string>();
    if (timeout != root.end()) {
        const auto seconds = timeout->get<std::int64_t>();
        // Limits the value to the range of int before the cast, which could otherwise change it.
        // The real bounds come later: 100000000000 becomes the largest int here and 60 in
        // RequestTimeoutSeconds.
        config.requestTimeoutSeconds = static_cast<int>(std::clamp<std::int64_t>(
            seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return config;
}

// The reference points into the cache, so it must not be kept across ClearCachedConfig.
const AppUpdateConfig& LoadConfig() {
    auto& state = TheState();
    if (!state.cachedConfig) state.cachedConfig = ReadConfig();
    return *state.cachedConfig;
}

}  // namespace

bool VirelAppUpdateService::IsConfigured() {
    const std::string url = ConfiguredManifestUrl();
    // The local manifest counts only when no address is set; an address that fails the test is not
    // replaced by it.
    return url.empty() ? cloud::AppUpdateManifest::IsPublished() : IsSafePublicUrl(url);
}

std::string VirelAppUpdateService::ConfiguredManifestUrl() { return Clean(LoadConfig().manifestUrl); }

int VirelAppUpdateService::RequestTimeoutSeconds() {
    // A configured 3 becomes 5 and 90 becomes 60.
    return std::clamp(LoadConfig().requestTimeoutSeconds, MinimumRequestTimeoutSeconds, MaximumRequestTimeoutSeconds);
}

// Forces the next access to read the asset again; a running check and the opening cooldown are
// left alone.
void VirelAppUpdateService::ClearCachedConfig() { TheState().cachedConfig.reset(); }

std::string VirelAppUpdateService::Clean(std::string_view value) { return engine::text::Trim(value); }

bool VirelAppUpdateService::IsSafePublicUrl(std::string_view url) {
    const std::string cleaned = Clean(url);
    if (cleaned.empty()) return false;
    const auto parsed = net::ParseUrl(cleaned);
    return parsed && parsed->scheme == "https" && !engine::text::Trim(parsed->host).empty();
}

Task<VirelAppUpdateCheckResult> VirelAppUpdateService::CheckForUpdatesAsync() {
    auto& state = TheState();
    // Validity is tested first because no task exists before the first check. Storing the new task
    // is what lets the next caller join it.
    if (!state.inFlightCheck.Valid() || state.inFlightCheck.IsCompleted())
        state.inFlightCheck = CheckForUpdatesInternalAsync();
    return state.inFlightCheck;
}

bool VirelAppUpdateService::TryOpenDownloadPage(const VirelAppUpdateCheckResult* result) {
    if (!result || !result->CanOpenDownloadPage()) return false;
    auto& state = TheState();
    const double now = engine::Time::Realtime();
    // After an opening at 10.0 s, a call at 11.5 s is refused and one at 12.0 s passes. Refused
    // calls leave the stored time alone, so repeated clicks do not lengthen the wait.
    if (now - state.lastExternalOpenRealtime < ExternalOpenCooldownSeconds) return false;
    state.lastExternalOpenRealtime = now;
    engine::Application::OpenURL(result->DownloadUrl());
    return true;
}

Task<VirelAppUpdateCheckResult> VirelAppUpdateService::CheckForUpdatesInternalAsync() {
    const std::string installedVersion = VirelBuildVersion::MarketingVersion();
    const std::int32_t installedBuild = VirelBuildVersion::PlatformBuildNumber();
    const VirelReleasePlatform platform = VirelBuildVersion::CurrentPlatform();
    // The lambdas capture locals by reference; these live in the coroutine's frame and so stay
    // valid across the co_await.
    const auto bare = [&](Status status, const char* message) {
        return VirelAppUpdateCheckResult(status, installedVersion, installedBuild, "", 0, "", message, std::nullopt);
    };

    const auto evaluate = [&](const std::string& body) {
        // The byte limit on reading is only a coarse bound: 300000 ASCII characters fit within its
        // 786432 bytes but exceed the 262144 allowed here.
        if (engine::text::Trim(body).empty() || engine::text::Utf16Length(body) > MaximumManifestCharacters)
            return bare(Status::InvalidManifest, kInvalidManifest);
        return EvaluateManifest(body, platform, installedVersion, installedBuild);
    };
    const auto notConfigured = [&] {
        return bare(Status::NotConfigured, "The app update server URL has not been configured yet.");
    };

    const std::string manifestUrl = ConfiguredManifestUrl();
    if (manifestUrl.empty()) {
        // The local stand-in of the update server.
        try {
            const auto body = cloud::AppUpdateManifest::Read(kMaximumManifestBytes);
            // No body means there is no local manifest, which is reported as not configured and
            // not as a failure.
            co_return body ? evaluate(*body) : notConfigured();
        } catch (const cloud::CloudServicesError& e) {
            Debug::LogWarning(std::string("[VirelAppUpdateService] Local app update manifest unusable. ") + e.what());
        }
        co_return bare(Status::InvalidManifest, kInvalidManifest);
    }
    // Refused before any request is made.
    if (!IsSafePublicUrl(manifestUrl)) co_return notConfigured();

    try {
        net::HttpRequest request;
        request.url = manifestUrl;
        request.headers = {{"Accept", "application/json"}};
        request.timeoutSeconds = RequestTimeoutSeconds();
        request.maxDownloadBytes = kMaximumManifestBytes;
        const net::HttpResponse response = co_await net::HttpClient::Shared().Send(std::move(request));

        // Has to come before the general failure test, which would report an oversized answer as
        // an unreachable server.
        if (response.error == net::HttpErrorKind::TooLarge) co_return bare(Status::InvalidManifest, kInvalidManifest);
        if (!response.Succeeded() || response.statusCode < 200 || response.statusCode > 299) {
            Debug::LogWarning("[VirelAppUpdateService] App update manifest request failed. status=" +
                              std::to_string(response.statusCode) + ". Response content omitted.");
            co_return bare(Status::Failed, kUnreachable);
        }
        co_return evaluate(response.body);
    } catch (const std::exception& e) {
        // Logs the exception's type and not its message, in keeping with the line above that omits
        // the response.
        Debug::LogWarning("[VirelAppUpdateService] App update check failed. reason=" + engine::ExceptionTypeName(e) +
                          ".");
    }
    co_return bare(Status::Failed, kUnreachable);
}

}  // namespace virel::services
