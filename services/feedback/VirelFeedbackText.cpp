// The feedback service's text rules: codes, cuts, the backend payload and the user report's texts.
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "services/build/VirelBuildVersion.h"
#include "services/device/VirelDeviceReader.h"
#include "services/feedback/VirelFeedbackService.h"

namespace virel::services {
namespace {

using engine::text::Trim;

using virel::engine::text::IsBlank;

// Returns the trimmed text, not the original: " Bug " gives "Bug", and blank text gives the
// fallback.
std::string OrDefault(std::string_view value, std::string_view fallback) {
    std::string trimmed = Trim(value);
    return trimmed.empty() ? std::string(fallback) : trimmed;
}

}  // namespace

// A separator is held back until the next kept character arrives, so "Bug  Report!" becomes
// "bug_report": the two spaces make one "_" and the "!" makes none. Bytes of non-ASCII characters
// count as separators too, so "Café 2" gives "caf_2". Text that isn't blank but holds no letter or
// digit, such as "!!!", gives an empty code, not "unknown".
std::string VirelFeedbackService::NormalizeCode(std::string_view value) {
    if (IsBlank(value)) return "unknown";
    std::string code;
    bool pendingSeparator = false;
    for (const char c : engine::text::ToLowerInvariant(value)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // The empty check drops a separator run at the start; one at the end stays pending and
            // is never written.
            if (pendingSeparator && !code.empty()) code += '_';
            pendingSeparator = false;
            code += c;
        } else {
            pendingSeparator = true;
        }
    }
    return code;
}

std::string VirelFeedbackService::Truncate(std::string_view value, int maxLength) {
    // Must come before the cast: a negative length turned into size_t would be a huge limit and
    // cut nothing.
    if (maxLength <= 0) return {};
    return engine::text::TruncateUtf16(value, static_cast<size_t>(maxLength));
}

std::string VirelFeedbackService::SafeDisplayValue(std::string_view value) {
    if (IsBlank(value)) return "Unknown";
    // Trimming first keeps leading spaces from using up part of the 128 units.
    return Truncate(Trim(value), 128);
}

// Matches on the normalized code, so "Bug Report" and "bug-report" both give "bug". A compliment
// is folded into "feedback", and anything unlisted, blank included, becomes "other".
std::string VirelFeedbackService::ResolveBackendCategory(std::string_view feedbackType) {
    const std::string code = NormalizeCode(feedbackType);
    if (code == "bug" || code == "bug_report") return "bug";
    if (code == "feature" || code == "feature_request") return "feature_request";
    if (code == "feedback" || code == "general_feedback" || code == "compliment") return "feedback";
    return "other";
}

// Only four codes pass through. Blank text normalizes to "unknown" and so ends as "medium",
// whereas the user report's metadata keeps the "unknown".
std::string VirelFeedbackService::ResolveBackendSeverity(std::string_view severity) {
    const std::string code = NormalizeCode(severity);
    if (code == "low" || code == "medium" || code == "high" || code == "critical") return code;
    return "medium";
}

// The three editor platforms share one code. The return after the switch answers for a platform
// value that has no case.
std::string VirelFeedbackService::ResolveBackendPlatform() {
    using engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::IPhonePlayer: return "ios";
        case RuntimePlatform::OSXPlayer: return "desktop_mac";
        case RuntimePlatform::WindowsPlayer: return "desktop_windows";
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::LinuxEditor: return "editor";
        case RuntimePlatform::LinuxPlayer: return "unknown";
    }
    return "unknown";
}

// The order decides when several links are up: serial and BLE together give "serial". A link that
// is connected by none of the three named ways gives "unknown", and no link data at all gives
// "none".
std::string VirelFeedbackService::ResolveBackendTransport() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "none";
    if (link->serialConnected) return "serial";
    if (link->bleConnected) return "ble";
    if (link->companionBridgeConnected) return "websocket";
    return link->connected ? "unknown" : "none";
}

// Report counterpart of ResolveBackendTransport, with the same precedence but a finer fallback: a
// named connection type is returned as a code, so "Wi-Fi" gives "wi_fi" where the backend gets
// "unknown" or "none". That name is used even when the link isn't connected.
std::string VirelFeedbackService::ResolveTransport() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "none";
    if (link->serialConnected) return "serial";
    if (link->bleConnected) return "ble";
    if (link->companionBridgeConnected) return "websocket";
    if (IsBlank(link->connectionType)) return link->connected ? "connected" : "none";
    return NormalizeCode(link->connectionType);
}

// Missing link data is "unknown", kept apart from a link that is there but down. A serial or
// companion bridge connection counts as connected even if the general flag is false.
std::string VirelFeedbackService::ResolveConnectionState() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "unknown";
    return link->connected || link->serialConnected || link->companionBridgeConnected ? "connected" : "disconnected";
}

std::string VirelFeedbackService::ResolveFirmwareVersion() {
    const auto device = VirelDeviceReader::Device();
    // The version field can hold the device's error marker instead of a version; it is matched in
    // any letter case and with outer spaces ignored, so " error " also gives "unknown".
    if (!device || IsBlank(device->firmwareVersion) ||
        engine::text::EqualsIgnoreCase(Trim(device->firmwareVersion), DeviceStatusErrorValue))
        return "unknown";
    return Truncate(Trim(device->firmwareVersion), 64);
}

// The cases don't overlap: 429 reads as busy, 503 as unavailable, 403 as not authorized. Whatever
// matches none of them, such as 400 or 0, gets the last sentence.
std::string VirelFeedbackService::BuildBackendFailureDetails(std::int64_t statusCode) {
    if (statusCode == 408 || statusCode == 429) return "The feedback service is busy. Wait a moment and try again.";
    if (statusCode >= 500) return "The feedback service is temporarily unavailable. Try again later.";
    if (statusCode == 401 || statusCode == 403)
        return "This build could not be authorized by the feedback service. Try again later.";
    if (statusCode == 404) return "The feedback service is not available for this build. Try again later.";
    return "The feedback service could not accept the submission. Review the report and try again.";
}

std::string VirelFeedbackService::BuildBackendPayload(const VirelFeedbackSubmission& s, const std::string& supportId) {
    const bool system = s.IncludeSystemInfo;
    // An ordered_json writes keys in the order they are first assigned, so the order of the
    // statements below is the order of the payload.
    nlohmann::ordered_json body;
    body["message"] = Truncate(s.WhatHappened, 4000);
    body["category"] = ResolveBackendCategory(s.FeedbackType);
    body["severity"] = ResolveBackendSeverity(s.Severity);
    body["surface"] = Truncate(NormalizeCode(s.Surface), 96);
    body["platform"] = ResolveBackendPlatform();
    body["allowContact"] = false;
    body["includeDiagnostics"] = system;
    body["contactEmail"] = "";
    body["stepsToReproduce"] = Truncate(s.StepsToReproduce, 2000);
    body["expectedBehavior"] = Truncate(s.ExpectedBehavior, 2000);
    body["appVersion"] = Truncate(VirelBuildVersion::MarketingVersion(), 128);
    body["buildNumber"] = Truncate(VirelBuildVersion::DiagnosticBuildIdentity(), 128);
    // Without system info these two keys stay in the body with empty text, whereas "supportId" is
    // left out altogether.
    body["os"] = system ? Truncate(engine::SystemInfo::OperatingSystem(), 128) : "";
    body["deviceModel"] = system ? Truncate(engine::SystemInfo::DeviceModel(), 128) : "";
    if (system && !IsBlank(supportId)) body["supportId"] = Truncate(Trim(supportId), 256);
    body["plexoUserReportId"] = "";
    // These two go in whatever IncludeSystemInfo says; in the report's metadata the same kind of
    // values need it to be set.
    body["transport"] = ResolveBackendTransport();
    body["connectionState"] = ResolveConnectionState();
    // Form texts are the user's; a byte that is not UTF-8 becomes U+FFFD instead of failing the send.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A bug report with blank topic and severity gives "Bug Report - General - Unspecified"; a
// compliment leaves severity out. The cut to 120 applies to the joined text, so a long topic can
// push the severity off the end.
std::string VirelFeedbackService::BuildSummary(const VirelFeedbackSubmission& s) {
    const std::string topic = OrDefault(s.Topic, "General");
    if (IsCompliment(s)) return Truncate("Compliment - " + topic, 120);
    return Truncate(OrDefault(s.FeedbackType, "Feedback") + " - " + topic + " - " + OrDefault(s.Severity, "Unspecified"),
                    120);
}

// Lays the form out as headed sections separated by empty lines, with a metadata block last. A
// compliment returns early with its own headings and without severity or steps. Form texts are cut
// to 4000 here, while the backend payload allows 2000 for expected behavior and steps.
std::string VirelFeedbackService::BuildDescription(const VirelFeedbackSubmission& s) {
    std::string text;
    // Ends every line with a newline, the last one included; an empty value makes the gap between
    // sections.
    const auto line = [&text](std::string_view value) {
        text += value;
        text += '\n';
    };
    const std::string includedSystemInfo = std::string("Included system info: ") + (s.IncludeSystemInfo ? "Yes" : "No");
    if (IsCompliment(s)) {
        line("What they enjoyed:");
        line(Truncate(s.WhatHappened, 4000));
        if (!IsBlank(s.ExpectedBehavior)) {
            line("");
            line("Anything else:");
            line(Truncate(s.ExpectedBehavior, 4000));
        }
        line("");
        line("Feedback metadata:");
        line("Type: " + SafeDisplayValue(s.FeedbackType));
        line("Topic: " + SafeDisplayValue(s.Topic));
        line("Surface: " + SafeDisplayValue(s.Surface));
        line(includedSystemInfo);
        return text;
    }
    // This heading and the expected behavior one are written even if their text is blank; only the
    // steps section is dropped when empty.
    line("What happened:");
    line(Truncate(s.WhatHappened, 4000));
    line("");
    line("Expected behavior:");
    line(Truncate(s.ExpectedBehavior, 4000));
    if (!IsBlank(s.StepsToReproduce)) {
        line("");
        line("Steps to reproduce:");
        line(Truncate(s.StepsToReproduce, 4000));
    }
    line("");
    line("Feedback metadata:");
    line("Type: " + SafeDisplayValue(s.FeedbackType));
    line("Severity: " + SafeDisplayValue(s.Severity));
    line("Topic: " + SafeDisplayValue(s.Topic));
    line("Surface: " + SafeDisplayValue(s.Surface));
    line(includedSystemInfo);
    return text;
}

std::vector<std::pair<std::string, std::string>> VirelFeedbackService::BuildFeedbackMetadata(
    const VirelFeedbackSubmission& s, const std::string& supportId) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Every pair passes through here, so the 64 and 256 limits hold for all of them. A blank key
    // drops the pair, but a blank value is kept.
    const auto add = [&pairs](std::string_view key, std::string_view value) {
        if (IsBlank(key)) return;
        pairs.emplace_back(Truncate(key, 64), Truncate(value, 256));
    };
    add("feedback_type", NormalizeCode(s.FeedbackType));
    add("feedback_severity", NormalizeCode(s.Severity));
    add("feedback_topic", NormalizeCode(s.Topic));
    add("surface", NormalizeCode(s.Surface));
    add("include_system_info", s.IncludeSystemInfo ? "true" : "false");
    // Cut-off for consent: the five pairs above go with every report, those below only with system
    // info. A new pair that describes the device or app belongs after this line.
    if (!s.IncludeSystemInfo) return pairs;
    using engine::Application;
    using engine::SystemInfo;
    add("app_version", Application::Version());
    // The engine carries no version string of its own, and runs without a graphics device.
    add("plexo_version", "unknown");
    add("platform", engine::RuntimePlatformName(Application::Platform()));
    add("os", SystemInfo::OperatingSystem());
    add("device_model", SystemInfo::DeviceModel());
    add("device_type", Application::IsMobilePlatform() ? "Handheld" : "Desktop");
    add("graphics_device", "headless");
    add("system_memory_mb", std::to_string(SystemInfo::SystemMemorySizeMb()));
    add("scene", engine::SceneManager::GetActiveScene().name);
    // Uses the finer ResolveTransport, so this value can differ from the payload's "transport".
    add("transport", ResolveTransport());
    add("connection_state", ResolveConnectionState());
    add("firmware_version", ResolveFirmwareVersion());
    if (!IsBlank(supportId)) add("support_id", Trim(supportId));
    return pairs;
}

}  // namespace virel::services
