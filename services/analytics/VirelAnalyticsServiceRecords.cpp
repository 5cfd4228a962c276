// The static record operations: each builds its parameters in a fixed order and records one event.
#include <algorithm>

#include "services/analytics/VirelAnalyticsService.h"

namespace virel::services {
namespace {

using Service = VirelAnalyticsService;

// Gives the free helpers and the members below one short way to normalize text. The result can be
// empty, which RecordOnboardingStepViewed checks for.
std::string Code(std::string_view text) { return Service::NormalizeCode(text); }

const char* SuccessOrFailed(bool dispatched) { return dispatched ? "success" : "failed"; }

// A reason is kept only for a failure. With dispatched true and the reason "timeout" the result is
// an empty string, so a successful event never carries a leftover reason.
std::string FailureReason(bool dispatched, std::string_view reason) {
    return dispatched ? std::string() : Code(reason);
}

// Builds the four parameters shared by the three mod bridge events, so they can be matched by
// session. It returns a new set each time, which callers may extend with Set. A negative protocol
// version is recorded as 0.
VirelAnalyticsParameters ModBridgeIdentity(std::string_view modSessionId, std::string_view clientPath,
                                           std::string_view clientRole, int bridgeProtocolVersion) {
    return {{"mod_session_id", Code(modSessionId)},
            {"client_path", Code(clientPath)},
            {"client_role", Code(clientRole)},
            {"bridge_protocol_version", std::max(bridgeProtocolVersion, 0)}};
}

// Common end of both RecordScentPreview overloads. The key must arrive already normalized, as it
// is moved into the parameters unchanged. The intensity is reduced to a bucket, so the exact value
// is not recorded.
void RecordScentPreviewOfKey(std::string_view surface, std::string odorKey, int channelIndex, float intensity,
                             bool dispatched, std::string_view reason) {
    const VirelAnalyticsParameters parameters{
        {"odor_key", std::move(odorKey)},
        {"channel_index", channelIndex},
        {"intensity_bucket", Service::BuildIntensityBucket(intensity)},
        {"dispatched", dispatched},
        {"result", SuccessOrFailed(dispatched)},
        {"reason", FailureReason(dispatched, reason)}};
    Service::Record("vad_scent_previewed", &parameters, surface);
    // A failed preview makes two events with the same parameters: vad_scent_previewed with the
    // result "failed", then vad_scent_play_failed. Adding both counts together would therefore
    // count each failure twice.
    if (!dispatched) Service::Record("vad_scent_play_failed", &parameters, surface);
}

}  // namespace

void VirelAnalyticsService::RecordDeveloperModeToggled(bool enabled, std::string_view surface) {
    const VirelAnalyticsParameters parameters{{"enabled", enabled}, {"result", enabled ? "enabled" : "disabled"}};
    Record("vad_developer_mode_toggled", &parameters, surface);
}

// Records a step only when it differs from the last one seen in the same flow. The views "pair",
// "pair", "done", "pair" give three events, since going back to an earlier step counts as a new
// view. It works on the instance because the last steps are kept there.
void VirelAnalyticsService::RecordOnboardingStepViewed(std::string_view flow, std::string_view step) {
    VirelAnalyticsService* service = EnsureInstance();
    const std::string flowCode = Code(flow);
    const std::string stepCode = Code(step);
    // Tested after normalizing, so text that normalizes to nothing is dropped as well. Without
    // this, an empty flow would take an entry in the map.
    if (flowCode.empty() || stepCode.empty()) return;
    // The comparison uses normalized codes on both sides, so two spellings that normalize to the
    // same code count as one step.
    const auto last = service->lastOnboardingStepByFlow_.find(flowCode);
    if (last != service->lastOnboardingStepByFlow_.end() && last->second == stepCode) return;
    // Kept whatever the recording gives, so a refused step is not retried on every view.
    service->lastOnboardingStepByFlow_[flowCode] = stepCode;
    const VirelAnalyticsParameters parameters{{"flow", flowCode}, {"step", stepCode}};
    service->RecordInternal("vad_onboarding_step_viewed", &parameters, "onboarding");
}

void VirelAnalyticsService::RecordOnboardingConnectionMethodSelected(std::string_view flow, std::string_view transport,
                                                                     std::string_view connectionStyle) {
    // The surface is given both as a parameter and as the argument of Record. They must stay
    // equal: on sending, the event's own parameter is set after the common one and replaces it.
    const VirelAnalyticsParameters parameters{{"flow", Code(flow)},
                                              {"transport", NormalizeTransport(transport)},
                                              {"connection_style", Code(connectionStyle)},
                                              {"surface", "onboarding"}};
    Record("vad_onboarding_connection_method_selected", &parameters, "onboarding");
}

void VirelAnalyticsService::RecordOnboardingPermissionResult(std::string_view flow, std::string_view permission,
                                                             std::string_view result, std::string_view reason) {
    // The reason is passed on for every result, unlike in the scent events, where success clears
    // it. A caller with nothing to explain passes an empty one.
    const VirelAnalyticsParameters parameters{
        {"flow", Code(flow)}, {"permission", Code(permission)}, {"result", Code(result)}, {"reason", Code(reason)}};
    Record("vad_onboarding_permission_result", &parameters, "onboarding");
}

void VirelAnalyticsService::RecordFirmwareCheckStarted(std::string_view surface) {
    // Null parameters are allowed: RecordNow then reserves room for the common ones alone and adds
    // nothing of the event's own.
    Record("vad_firmware_check_started", nullptr, surface);
}

void VirelAnalyticsService::RecordFirmwareCheckResult(std::string_view surface, std::string_view result,
                                                      bool updateAvailable, std::string_view reason,
                                                      std::string_view currentFirmwareVersion,
                                                      std::string_view latestFirmwareVersion) {
    // Versions go through NormalizeVersion and not Code, the same way ResolveFirmwareVersion
    // treats the common firmware_version, so the values can be compared with each other.
    const VirelAnalyticsParameters parameters{{"result", Code(result)},
                                              {"reason", Code(reason)},
                                              {"update_available", updateAvailable},
                                              {"current_firmware_version", NormalizeVersion(currentFirmwareVersion)},
                                              {"latest_firmware_version", NormalizeVersion(latestFirmwareVersion)}};
    Record("vad_firmware_check_result", &parameters, surface);
}

void VirelAnalyticsService::RecordFirmwareUpdateChoice(std::string_view surface, std::string_view choice) {
    const VirelAnalyticsParameters parameters{{"choice", Code(choice)}};
    Record("vad_firmware_update_choice", &parameters, surface);
}

// Covers the download alone; installing has its own event in RecordFirmwareUpdateResult with the
// same two parameters. The outcome is the caller's text, normalized, and no fixed list of results
// is enforced here.
void VirelAnalyticsService::RecordFirmwareDownloadResult(std::string_view surface, std::string_view result,
                                                         std::string_view reason) {
    const VirelAnalyticsParameters parameters{{"result", Code(result)}, {"reason", Code(reason)}};
    Record("vad_firmware_download_result", &parameters, surface);
}

void VirelAnalyticsService::RecordFirmwareUpdateResult(std::string_view surface, std::string_view result,
                                                       std::string_view reason) {
    const VirelAnalyticsParameters parameters{{"result", Code(result)}, {"reason", Code(reason)}};
    Record("vad_firmware_update_result", &parameters, surface);
}

void VirelAnalyticsService::RecordScentPreview(std::string_view surface, std::string_view odorKey, int channelIndex,
                                               float intensity, bool dispatched, std::string_view reason) {
    RecordScentPreviewOfKey(surface, Code(odorKey), channelIndex, intensity, dispatched, reason);
}

// Differs from the overload above only in where the key comes from: ResolveOdorKey derives it from
// the asset, and it is then normalized in the same way, so both forms give matching odor_key
// values.
void VirelAnalyticsService::RecordScentPreview(std::string_view surface, const Kyt::OdorAsset* odorAsset,
                                               int channelIndex, float intensity, bool dispatched,
                                               std::string_view reason) {
    RecordScentPreviewOfKey(surface, Code(ResolveOdorKey(odorAsset)), channelIndex, intensity, dispatched, reason);
}

// The three mod bridge operations use the fixed surface "mod_bridge", whatever screen is showing.
void VirelAnalyticsService::RecordModBridgeSessionStarted(std::string_view modSessionId, std::string_view clientPath,
                                                          std::string_view clientRole, int bridgeProtocolVersion) {
    const auto parameters = ModBridgeIdentity(modSessionId, clientPath, clientRole, bridgeProtocolVersion);
    Record("vad_mod_bridge_session_started", &parameters, "mod_bridge");
}

void VirelAnalyticsService::RecordModScentCommand(std::string_view modSessionId, std::string_view clientPath,
                                                  std::string_view clientRole, int bridgeProtocolVersion,
                                                  std::string_view odorKey, float intensity, bool dispatched,
                                                  std::string_view reason) {
    // Not const, because Set extends the shared identity. The identity comes first and the
    // command's own values follow.
    auto parameters = ModBridgeIdentity(modSessionId, clientPath, clientRole, bridgeProtocolVersion);
    parameters.Set("odor_key", Code(odorKey));
    parameters.Set("intensity_bucket", BuildIntensityBucket(intensity));
    parameters.Set("dispatched", dispatched);
    parameters.Set("result", SuccessOrFailed(dispatched));
    parameters.Set("reason", FailureReason(dispatched, reason));
    Record("vad_mod_scent_command", &parameters, "mod_bridge");
}

void VirelAnalyticsService::RecordModBridgeSessionEnded(std::string_view modSessionId, std::string_view clientPath,
                                                        std::string_view clientRole, int bridgeProtocolVersion,
                                                        int elapsedSeconds, int commandsReceived,
                                                        int commandsDispatched, int commandsFailed,
                                                        std::string_view reason) {
    auto parameters = ModBridgeIdentity(modSessionId, clientPath, clientRole, bridgeProtocolVersion);
    // Each number is held at zero or above by itself: an elapsed time of -5 is recorded as 0. The
    // counts are not checked against each other, so dispatched and failed need not add up to
    // received.
    parameters.Set("elapsed_seconds", std::max(elapsedSeconds, 0));
    parameters.Set("commands_received", std::max(commandsReceived, 0));
    parameters.Set("commands_dispatched", std::max(commandsDispatched, 0));
    parameters.Set("commands_failed", std::max(commandsFailed, 0));
    // Taken as given and normalized, since a session that ended normally can have a reason too.
    parameters.Set("reason", Code(reason));
    Record("vad_mod_bridge_session_ended", &parameters, "mod_bridge");
}

// Notes that an old event was raised without passing on its content. Only its normalized name and
// two fixed codes are recorded; the payload is not even an argument, so it cannot slip through.
void VirelAnalyticsService::RecordLegacyQorIntent(std::string_view legacyEventName, std::string_view surface) {
    const VirelAnalyticsParameters parameters{{"legacy_event", Code(legacyEventName)},
                                              {"result", "raw_payload_suppressed"},
                                              {"reason", "legacy_event_uses_unapproved_payload"}};
    Record("vad_legacy_event_intent", &parameters, surface);
}

}  // namespace virel::services
