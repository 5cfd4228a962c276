// Sending one event: the schema check, the common parameters of the moment of sending and the
// conversion of parameter values for the cloud services.
#include <array>
#include <exception>
#include <optional>

#include "platform/cloud/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "services/analytics/VirelAnalyticsSchemaCatalog.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/build/VirelBuildVersion.h"
#include "services/device/VirelDeviceReader.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::services {
namespace {

// Applies to text values only, in SetParameter. Enumeration names are normalized there and not
// cut.
constexpr int kMaxTextParameterLength = 128;

// The values serve as indexes into kCommonParameterKeys and into the names built in
// AddCommonParameters. A new entry goes before kCommonParameterCount, which sizes both arrays.
enum CommonParameter : std::size_t {
    kSessionId,
    kAppVersion,
    kBuildNumber,
    kOs,
    kScene,
    kSurface,
    kTransport,
    kConnectionStyle,
    kConnectionState,
    kBleSupported,
    kSerialSupported,
    kWebSocketSupported,
    kFirmwareVersion,
    kScentPack,
    kOnboardingComplete,
    kCommonParameterCount
};

// Must follow the order of CommonParameter exactly. Too many keys fail to compile, but a missing
// one does not: it leaves an empty view at the end, and swapped keys would send values under each
// other's names.
constexpr std::array<std::string_view, kCommonParameterCount> kCommonParameterKeys = {
    "session_id",       "app_version",      "build_number",  "os",
    "scene",            "surface",          "transport",     "connection_style",
    "connection_state", "ble_supported",    "serial_supported", "websocket_supported",
    "firmware_version", "scent_pack",       "onboarding_complete"};

}  // namespace

bool VirelAnalyticsService::RecordNow(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                                      std::string_view surface) {
    std::string reason;
    // Checks the name and the event's own parameters before anything is built. The common
    // parameters are added later and are not part of this check.
    if (!VirelAnalyticsSchemaCatalog::TryValidateEvent(eventName, parameters, reason)) {
        engine::Debug::LogWarning("[VirelAnalyticsService] Analytics event rejected by local schema. event=" +
                                  std::string(eventName) + ", reason=" + reason);
        return false;
    }
    // Covers building as well as sending. A standard exception becomes a warning and a false
    // result, so a failing event does not interrupt the code that raised it.
    try {
        cloud::AnalyticsEvent event{std::string(eventName)};
        // An upper bound: with 4 parameters of its own an event reserves 15 + 4 = 19, though
        // missing values and managed names are left out later.
        event.Reserve(kCommonParameterCount + (parameters ? parameters->size() : 0));
        AddCommonParameters(event, surface);
        // Set after the common ones, so an event's own value of a common name wins.
        if (parameters)
            for (const auto& [key, value] : *parameters) AddParameter(event, key, value);
        cloud::Analytics::RecordEvent(event);
        // True means that the call returned without throwing; it says nothing about delivery.
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("[VirelAnalyticsService] Failed to record analytics event '" +
                                  std::string(eventName) + "'. " + e.what());
        return false;
    }
}

void VirelAnalyticsService::AddCommonParameters(cloud::AnalyticsEvent& event, std::string_view surface) const {
    // The keys' names as AddParameter makes them, worked out once: every event carries them all.
    static const std::array<std::optional<std::string>, kCommonParameterCount> names = [] {
        // An entry left empty marks a key that is not sent, because its name normalizes to nothing
        // or is managed elsewhere.
        std::array<std::optional<std::string>, kCommonParameterCount> result;
        for (std::size_t i = 0; i < kCommonParameterCount; ++i) {
            std::string name = NormalizeParameterKey(kCommonParameterKeys[i]);
            if (!name.empty() && !VirelAnalyticsSchemaCatalog::IsPlexoManagedParameter(name))
                result[i] = std::move(name);
        }
        return result;
    }();
    const auto add = [&](CommonParameter key, const VirelAnalyticsValue& value) {
        if (names[key] && !value.IsMissing()) SetParameter(event, *names[key], value);
    };
    const bool blankSurface = engine::text::Trim(surface).empty();
    const session::VirelPreferencesService* preferences = preferencesService_.Get();
    add(kSessionId, sessionId_);
    add(kAppVersion, VirelBuildVersion::MarketingVersion());
    add(kBuildNumber, VirelBuildVersion::DiagnosticBuildIdentity());
    add(kOs, engine::SystemInfo::OperatingSystem());
    add(kScene, engine::SceneManager::GetActiveScene().name);
    // A surface that is empty or only spaces is replaced by the current one.
    add(kSurface, blankSurface ? ResolveCurrentSurface() : std::string(surface));
    add(kTransport, ResolveTransport());
    add(kConnectionStyle, ResolveConnectionStyle());
    add(kConnectionState, ResolveConnectionState());
    add(kBleSupported, IsBleSupportedByPlatform());
    add(kSerialSupported, false);
    add(kWebSocketSupported, IsWebSocketSupportedByPlatform());
    add(kFirmwareVersion, ResolveFirmwareVersion());
    add(kScentPack, ResolveScentPack());
    // Without a preference service this is sent as false, not left out.
    add(kOnboardingComplete, preferences && preferences->OnboardingComplete());
}

void VirelAnalyticsService::AddParameter(cloud::AnalyticsEvent& event, std::string_view key,
                                         const VirelAnalyticsValue& value) {
    // Returning here leaves a common parameter of the same name in place, so a missing value does
    // not erase it.
    if (value.IsMissing()) return;
    std::string name = NormalizeParameterKey(key);
    if (name.empty() || VirelAnalyticsSchemaCatalog::IsPlexoManagedParameter(name)) return;
    SetParameter(event, std::move(name), value);
}

// Expects a finished name and a present value: both callers normalize the name, skip managed names
// and drop missing values first. The typed cases keep numbers and flags from being sent as text.
void VirelAnalyticsService::SetParameter(cloud::AnalyticsEvent& event, std::string name,
                                         const VirelAnalyticsValue& value) {
    using Kind = VirelAnalyticsValue::Kind;
    switch (value.kind()) {
        case Kind::Boolean: event.SetParameter(std::move(name), value.BoolValue()); return;
        case Kind::Int32: event.SetParameter(std::move(name), value.Int32Value()); return;
        case Kind::Int64: event.SetParameter(std::move(name), value.Int64Value()); return;
        case Kind::Single: event.SetParameter(std::move(name), value.SingleValue()); return;
        case Kind::Double: event.SetParameter(std::move(name), value.DoubleValue()); return;
        case Kind::Enumeration: event.SetParameter(std::move(name), NormalizeCode(value.Text())); return;
        case Kind::Text:
        case Kind::Other:
        case Kind::Missing:
            event.SetParameter(std::move(name), Truncate(value.Text(), kMaxTextParameterLength));
            return;
    }
}

std::string VirelAnalyticsService::ResolveTransport() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "None";
    // Tested before the device state, so a companion connection is "WebSocket" even if the state
    // reads as serial.
    if (link->activeTransportMode == Kyt::API::KytConnectionTransportMode::CompanionWebSocket) return "WebSocket";
    return link->deviceState == Kyt::API::DeviceState::SERIAL_STATE ? "Serial" : "BLE";
}

std::string VirelAnalyticsService::ResolveConnectionStyle() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "unknown";
    // There is no attempt source at this point, so the name of the transport mode takes its place
    // as the third argument.
    return BuildConnectionStyle(link->deviceState, link->bleStyle,
                                Kyt::API::TransportModeName(link->activeTransportMode));
}

std::string VirelAnalyticsService::ResolveConnectionState() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "none";
    // Connected wins if both flags are set. "none" means there is no link to read, while
    // "disconnected" means a link exists but is idle.
    if (link->connected) return "connected";
    return link->connecting ? "connecting" : "disconnected";
}

std::string VirelAnalyticsService::ResolveFirmwareVersion() {
    const auto device = VirelDeviceReader::Device();
    // With no device the result is an empty string, as it is for the scent pack below.
    return device ? NormalizeVersion(device->firmwareVersion) : std::string();
}

std::string VirelAnalyticsService::ResolveScentPack() {
    const auto device = VirelDeviceReader::Device();
    return device ? NormalizeCode(device->scentPackName) : std::string();
}

}  // namespace virel::services
