// Sending one event: the schema check, the common parameters of the moment of sending and the
// conversion of parameter values for the cloud services.
#include <exception>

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

constexpr int kMaxTextParameterLength = 128;
constexpr std::size_t kCommonParameterCount = 15;

}  // namespace

bool VirelAnalyticsService::RecordNow(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                                      std::string_view surface) {
    std::string reason;
    if (!VirelAnalyticsSchemaCatalog::TryValidateEvent(eventName, parameters, reason)) {
        engine::Debug::LogWarning("[VirelAnalyticsService] Analytics event rejected by local schema. event=" +
                                  std::string(eventName) + ", reason=" + reason);
        return false;
    }
    try {
        cloud::AnalyticsEvent event{std::string(eventName)};
        event.Reserve(kCommonParameterCount + (parameters ? parameters->size() : 0));
        AddCommonParameters(event, surface);
        // Set after the common ones, so an event's own value of a common name wins.
        if (parameters)
            for (const auto& [key, value] : *parameters) AddParameter(event, key, value);
        cloud::Analytics::RecordEvent(event);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("[VirelAnalyticsService] Failed to record analytics event '" +
                                  std::string(eventName) + "'. " + e.what());
        return false;
    }
}

void VirelAnalyticsService::AddCommonParameters(cloud::AnalyticsEvent& event, std::string_view surface) const {
    const bool blankSurface = engine::text::Trim(surface).empty();
    const session::VirelPreferencesService* preferences = preferencesService_.Get();
    AddParameter(event, "session_id", sessionId_);
    AddParameter(event, "app_version", VirelBuildVersion::MarketingVersion());
    AddParameter(event, "build_number", VirelBuildVersion::DiagnosticBuildIdentity());
    AddParameter(event, "os", engine::SystemInfo::OperatingSystem());
    AddParameter(event, "scene", engine::SceneManager::GetActiveScene().name);
    AddParameter(event, "surface", blankSurface ? ResolveCurrentSurface() : std::string(surface));
    AddParameter(event, "transport", ResolveTransport());
    AddParameter(event, "connection_style", ResolveConnectionStyle());
    AddParameter(event, "connection_state", ResolveConnectionState());
    AddParameter(event, "ble_supported", IsBleSupportedByPlatform());
    AddParameter(event, "serial_supported", false);
    AddParameter(event, "websocket_supported", IsWebSocketSupportedByPlatform());
    AddParameter(event, "firmware_version", ResolveFirmwareVersion());
    AddParameter(event, "scent_pack", ResolveScentPack());
    AddParameter(event, "onboarding_complete", preferences && preferences->OnboardingComplete());
}

void VirelAnalyticsService::AddParameter(cloud::AnalyticsEvent& event, std::string_view key,
                                         const VirelAnalyticsValue& value) {
    if (value.IsMissing()) return;
    std::string name = NormalizeParameterKey(key);
    if (name.empty() || VirelAnalyticsSchemaCatalog::IsPlexoManagedParameter(name)) return;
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
    if (link->activeTransportMode == Kyt::API::KytConnectionTransportMode::CompanionWebSocket) return "WebSocket";
    return link->deviceState == Kyt::API::DeviceState::SERIAL_STATE ? "Serial" : "BLE";
}

std::string VirelAnalyticsService::ResolveConnectionStyle() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "unknown";
    return BuildConnectionStyle(link->deviceState, link->bleStyle,
                                Kyt::API::TransportModeName(link->activeTransportMode));
}

std::string VirelAnalyticsService::ResolveConnectionState() {
    const auto link = VirelDeviceReader::Link();
    if (!link) return "none";
    if (link->connected) return "connected";
    return link->connecting ? "connecting" : "disconnected";
}

std::string VirelAnalyticsService::ResolveFirmwareVersion() {
    const auto device = VirelDeviceReader::Device();
    return device ? NormalizeVersion(device->firmwareVersion) : std::string();
}

std::string VirelAnalyticsService::ResolveScentPack() {
    const auto device = VirelDeviceReader::Device();
    return device ? NormalizeCode(device->scentPackName) : std::string();
}

}  // namespace virel::services
