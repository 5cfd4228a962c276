/*
 * Builds the analytics schema once and answers questions about it. BuildSchema fills the managed
 * names, the common names, the parameter types and each event's own parameters, and
 * IndexAllowedParameters then merges these into one lookup table per event. TryValidateEvent reads
 * just that table, while the accessors return references to the sets and maps behind it. To add an
 * event, list it in BuildSchema and give each new parameter a type, or events that carry the
 * parameter fail as a type mismatch.
 */
#include "services/analytics/VirelAnalyticsSchemaCatalog.h"

#include <initializer_list>
#include <optional>
#include <unordered_map>

#include "platform/cloud/Analytics.h"
#include "platform/engine/Text.h"

namespace virel::services {
namespace {

using NameSet = VirelAnalyticsSchemaCatalog::NameSet;
using Type = VirelAnalyticsParameterType;

NameSet Set(std::initializer_list<std::string_view> names = {}) { return NameSet(names.begin(), names.end()); }

// The base is taken by value, so a caller's own set stays unchanged. A name present in both
// appears once.
NameSet Join(NameSet base, std::initializer_list<std::string_view> more) {
    base.insert(more.begin(), more.end());
    return base;
}

NameSet PreferenceParameters() { return Set({"preference_key", "preference_category", "old_value", "new_value"}); }

// Shared by the three mod bridge events, so a change here reaches all of them.
NameSet ModBridgeIdentityParameters() {
    return Set({"mod_session_id", "client_path", "client_role", "bridge_protocol_version"});
}

// Four identity names and five more; with the fifteen common ones the event may carry 24
// parameters.
NameSet ModScentCommandParameters() {
    return Join(ModBridgeIdentityParameters(), {"odor_key", "intensity_bucket", "dispatched", "result", "reason"});
}

NameSet ModBridgeSessionEndedParameters() {
    return Join(ModBridgeIdentityParameters(),
                {"elapsed_seconds", "commands_received", "commands_dispatched", "commands_failed", "reason"});
}

// Each parameter an event may carry, with its type when the schema gives one: what a check asks of
// the sets and maps above, in one lookup. Views into the schema's own names, which live as long.
using AllowedParameters = std::unordered_map<std::string_view, std::optional<Type>>;

// allowedByEvent holds views into strings owned by the other members. Those strings sit in the
// nodes of sets and maps, so moving a Schema keeps the views valid, while the views in a copy
// would still point into the schema it was copied from.
struct Schema {
    NameSet managed;
    NameSet common;
    std::map<std::string, Type, std::less<>> types;
    std::map<std::string, NameSet, std::less<>> events;
    std::unordered_map<std::string_view, AllowedParameters> allowedByEvent;
};

// Must run after the types and events are filled in. An event added later would be missing from
// the index and fail as unknown, and a type added later would not be seen.
void IndexAllowedParameters(Schema& schema) {
    // A missing type is no error at this point. It is kept as nullopt, which TryValidateEvent
    // turns into a mismatch once the parameter is used.
    const auto typeOf = [&](std::string_view name) -> std::optional<Type> {
        const auto type = schema.types.find(name);
        return type == schema.types.end() ? std::nullopt : std::optional(type->second);
    };
    for (const auto& [event, own] : schema.events) {
        AllowedParameters& allowed = schema.allowedByEvent[event];
        // emplace keeps an entry that is already there, so a name both common and own is held
        // once. For "vad_app_session_ended" the result is the fifteen common names plus
        // "elapsed_seconds", sixteen in all.
        for (const std::string& name : schema.common) allowed.emplace(name, typeOf(name));
        for (const std::string& name : own) allowed.emplace(name, typeOf(name));
    }
}

Schema BuildSchema() {
    Schema schema;
    // Serves the accessor and IsPlexoManagedParameter; TryValidateEvent does not consult it.
    schema.managed = NameSet(cloud::Analytics::ManagedParameterNames.begin(), cloud::Analytics::ManagedParameterNames.end());
    schema.common = Set({"session_id", "app_version", "build_number", "os", "scene", "surface", "transport",
                         "connection_style", "connection_state", "ble_supported", "serial_supported",
                         "websocket_supported", "firmware_version", "scent_pack", "onboarding_complete"});

    // A parameter has one type across all events. If a name were listed twice, the type given
    // first would stand.
    const auto addTypes = [&](Type type, std::initializer_list<std::string_view> names) {
        for (auto name : names) schema.types.emplace(name, type);
    };
    addTypes(Type::String,
             {"session_id", "app_version", "build_number", "os", "scene", "surface", "transport", "connection_style",
              "connection_state", "firmware_version", "scent_pack", "device_serial", "device_model",
              "cartridge_serial", "snapshot_reason", "load_mode", "result", "legacy_event", "reason", "flow", "step",
              "permission", "battery_bucket", "current_firmware_version", "latest_firmware_version", "choice",
              "odor_key", "intensity_bucket", "channel_name", "remaining_bucket", "best_by_age_bucket",
              "preference_key", "preference_category", "old_value", "new_value", "mod_session_id", "client_path",
              "client_role"});
    addTypes(Type::Integer, {"burst_count", "elapsed_seconds", "channel_index", "error_code", "bridge_protocol_version",
                             "commands_received", "commands_dispatched", "commands_failed"});
    // No parameter is declared as Float, although ValueMatchesType can check that type.
    addTypes(Type::Boolean, {"ble_supported", "serial_supported", "websocket_supported", "onboarding_complete",
                             "enabled", "ready", "update_available", "dispatched", "muted"});

    // Each listed event gets its own copy of the set. A second call for the same event would
    // change nothing, so all of an event's parameters belong in one call.
    const auto addEvents = [&](std::initializer_list<std::string_view> names, const NameSet& parameters) {
        for (auto name : names) schema.events.emplace(name, parameters);
    };
    // An empty set still lets the event carry the common parameters.
    addEvents({"vad_app_launch", "vad_app_session_started"}, Set());
    addEvents({"vad_app_session_ended"}, Set({"elapsed_seconds"}));
    addEvents({"vad_scene_loaded"}, Set({"load_mode"}));
    addEvents({"vad_developer_mode_toggled"}, Set({"enabled", "result"}));
    addEvents({"vad_legacy_event_intent"}, Set({"legacy_event", "result", "reason"}));
    addEvents({"vad_onboarding_step_viewed"}, Set({"flow", "step"}));
    addEvents({"vad_onboarding_connection_method_selected"}, Set({"flow"}));
    addEvents({"vad_onboarding_permission_result"}, Set({"flow", "permission", "result", "reason"}));
    addEvents({"vad_connection_attempt_started", "vad_connection_result", "vad_device_disconnected",
               "vad_ble_pairing_failed", "vad_serial_auto_connect_failed"},
              Set({"result", "reason"}));
    addEvents({"vad_firmware_download_result", "vad_firmware_update_result"}, Set({"result", "reason"}));
    addEvents({"vad_auto_reconnect_attempt", "vad_device_status_init_result"}, Set({"result"}));
    addEvents({"vad_device_ready_state_changed"}, Set({"ready", "result"}));
    addEvents({"vad_device_identity_observed"}, Set({"device_serial", "device_model"}));
    addEvents({"vad_cartridge_identity_observed"}, Set({"device_serial", "device_model", "cartridge_serial"}));
    addEvents({"vad_cartridge_channel_snapshot"}, Set({"device_serial", "device_model", "cartridge_serial",
                                                       "channel_index", "channel_name", "burst_count",
                                                       "snapshot_reason"}));
    addEvents({"vad_firmware_check_started"}, Set());
    addEvents({"vad_firmware_check_result"}, Set({"result", "reason", "update_available", "current_firmware_version",
                                                  "latest_firmware_version"}));
    addEvents({"vad_firmware_update_choice"}, Set({"choice"}));
    addEvents({"vad_scent_previewed", "vad_scent_play_failed"},
              Set({"odor_key", "channel_index", "intensity_bucket", "dispatched", "result", "reason"}));
    // The bucket parameters are typed String, so a bare battery number under this key would fail
    // the check.
    addEvents({"vad_battery_low"}, Set({"battery_bucket", "result"}));
    addEvents({"vad_cartridge_inserted", "vad_cartridge_removed"}, Set());
    addEvents({"vad_channel_depleted"}, Set({"channel_index", "channel_name", "remaining_bucket", "result"}));
    addEvents({"vad_cartridge_best_by_expired"}, Set({"best_by_age_bucket", "result"}));
    addEvents({"vad_hardware_error_seen", "vad_hardware_error_cleared"}, Set({"error_code", "result"}));
    // old_value and new_value are typed String for all of these events, so a preference that is a
    // number or a switch has to be passed as text.
    addEvents({"vad_connection_preference_changed", "vad_notification_preference_changed",
               "vad_led_preference_changed", "vad_sleep_timer_changed", "vad_calibration_intensity_changed",
               "vad_app_color_scheme_changed", "vad_preference_changed"},
              PreferenceParameters());
    addEvents({"vad_scent_lab_channel_enabled_changed"}, Set({"enabled", "muted", "result"}));
    addEvents({"vad_scent_lab_detail_viewed"}, Set());
    addEvents({"vad_mod_bridge_session_started"}, ModBridgeIdentityParameters());
    addEvents({"vad_mod_scent_command"}, ModScentCommandParameters());
    addEvents({"vad_mod_bridge_session_ended"}, ModBridgeSessionEndedParameters());
    // Last step, because the index is computed from everything added above.
    IndexAllowedParameters(schema);
    return schema;
}

// The first caller builds the schema, and the language makes concurrent first callers wait for it.
// It is const afterwards, so references into it stay valid until the program shuts down.
const Schema& TheSchema() {
    static const Schema schema = BuildSchema();
    return schema;
}

using virel::engine::text::IsBlank;

}  // namespace

const NameSet& VirelAnalyticsSchemaCatalog::PlexoManagedParameterNames() { return TheSchema().managed; }

const NameSet& VirelAnalyticsSchemaCatalog::CommonParameterNames() { return TheSchema().common; }

const std::map<std::string, VirelAnalyticsParameterType, std::less<>>& VirelAnalyticsSchemaCatalog::ParameterTypes() {
    return TheSchema().types;
}

const std::map<std::string, NameSet, std::less<>>& VirelAnalyticsSchemaCatalog::EventParameterNames() {
    return TheSchema().events;
}

int VirelAnalyticsSchemaCatalog::EventCount() { return static_cast<int>(TheSchema().events.size()); }

bool VirelAnalyticsSchemaCatalog::IsPlexoManagedParameter(std::string_view name) {
    return !name.empty() && TheSchema().managed.contains(name);
}

// For "vad_app_session_ended", an Int32 "elapsed_seconds" passes, a Double gives
// "parameter_type_mismatch:elapsed_seconds", and "flow" gives "unknown_parameter:flow" because
// that event does not list it.
bool VirelAnalyticsSchemaCatalog::TryValidateEvent(std::string_view eventName,
                                                   const VirelAnalyticsParameters* parameters,
                                                   std::string& failureReason) {
    // Cleared first so that a reason left by an earlier call cannot outlast a success.
    failureReason.clear();
    const auto& schema = TheSchema();
    const auto event = IsBlank(eventName) ? schema.allowedByEvent.end() : schema.allowedByEvent.find(eventName);
    if (event == schema.allowedByEvent.end()) {
        failureReason = "unknown_event";
        return false;
    }
    // Comes after the event lookup, so an unknown name fails even without parameters.
    if (!parameters) return true;
    for (const auto& [key, value] : *parameters) {
        const auto allowed = IsBlank(key) ? event->second.end() : event->second.find(key);
        if (allowed == event->second.end()) {
            failureReason = "unknown_parameter:" + key;
            return false;
        }
        // The missing type is tested first, since an empty optional must not be dereferenced.
        if (!allowed->second || !ValueMatchesType(value, *allowed->second)) {
            failureReason = "parameter_type_mismatch:" + key;
            return false;
        }
    }
    return true;
}

// Compares kinds without converting. Both integer widths satisfy Integer, an enumeration satisfies
// String, and an Int32 does not satisfy Float.
bool VirelAnalyticsSchemaCatalog::ValueMatchesType(const VirelAnalyticsValue& value,
                                                   VirelAnalyticsParameterType expectedType) {
    using Kind = VirelAnalyticsValue::Kind;
    const Kind kind = value.kind();
    switch (expectedType) {
        case Type::String: return kind == Kind::Text || kind == Kind::Enumeration;
        case Type::Integer: return kind == Kind::Int32 || kind == Kind::Int64;
        case Type::Float: return kind == Kind::Single || kind == Kind::Double;
        case Type::Boolean: return kind == Kind::Boolean;
    }
    // Reached only by a value outside the four enumerators, which matches nothing.
    return false;
}

}  // namespace virel::services
