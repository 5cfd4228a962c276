#include <gtest/gtest.h>

#include <cstdint>

#include "services/analytics/VirelAnalyticsSchemaCatalog.h"

namespace virel::services {
namespace {

using Catalog = VirelAnalyticsSchemaCatalog;
using Type = VirelAnalyticsParameterType;
using Value = VirelAnalyticsValue;

TEST(SchemaCatalogTest, ValidatesEventsWithTheFirstFailureAsReason) {
    struct Case {
        std::string event;
        VirelAnalyticsParameters parameters;
        std::string reason;  // empty: passes
    };
    const Case cases[] = {
        {"vad_battery_low", {{"battery_bucket", "0_10"}, {"result", "low"}}, ""},
        {"vad_battery_low", {{"battery_bucket", 10}, {"result", "low"}}, "parameter_type_mismatch:battery_bucket"},
        {"vad_app_launch", {{"result", "ok"}}, "unknown_parameter:result"},
        {"vad_app_launch", {{"surface", "mobile"}}, ""},
        {"VAD_APP_LAUNCH", {}, "unknown_event"},
        {"vad_app_launch ", {}, "unknown_event"},
        {"", {}, "unknown_event"},
        {"  ", {}, "unknown_event"},
        {"vad_connection_result", {{"result", Value()}}, "parameter_type_mismatch:result"},
        {"vad_app_launch", {{"userid", "u"}}, "unknown_parameter:userid"},
        {"vad_app_launch", {{" ", "x"}}, "unknown_parameter: "},
        {"vad_app_launch", {{"", "x"}}, "unknown_parameter:"},
        {"vad_scent_previewed", {{"channel_index", std::int64_t{2}}}, ""},
        {"vad_scent_previewed", {{"channel_index", std::int16_t{2}}}, "parameter_type_mismatch:channel_index"},
        {"vad_scent_previewed", {{"channel_index", 2u}}, "parameter_type_mismatch:channel_index"},
        {"vad_scent_previewed", {{"channel_index", 2.0}}, "parameter_type_mismatch:channel_index"},
        {"vad_scent_previewed", {{"channel_index", "2"}}, "parameter_type_mismatch:channel_index"},
        {"vad_scent_previewed", {{"dispatched", 1}}, "parameter_type_mismatch:dispatched"},
        {"vad_scent_previewed", {{"zeta", 1}, {"alpha", 2}}, "unknown_parameter:zeta"},
        {"vad_scent_previewed", {{"odor_key", "rose"}, {"dispatched", "yes"}, {"nope", 1}},
         "parameter_type_mismatch:dispatched"},
        {"vad_connection_attempt_started", {{"transport", "BLE"}, {"connection_style", Value::Enumeration("OS")}}, ""},
        {"vad_device_ready_state_changed", {{"ready", true}, {"connection_state", Value::Other("x")}},
         "parameter_type_mismatch:connection_state"},
        {"vad_mod_scent_command", {{"client_path", "p"}, {"bridge_protocol_version", 1}, {"odor_key", "k"}}, ""},
        {"vad_mod_bridge_session_started", {{"odor_key", "k"}}, "unknown_parameter:odor_key"},
        {"vad_mod_bridge_session_ended", {{"commands_failed", 0}, {"reason", "closed"}}, ""},
        {"vad_led_preference_changed", {{"old_value", "on"}, {"new_value", "off"}, {"enabled", true}},
         "unknown_parameter:enabled"},
    };
    for (const auto& c : cases) {
        std::string reason = "stale";
        EXPECT_EQ(Catalog::TryValidateEvent(c.event, &c.parameters, reason), c.reason.empty())
            << c.event << " " << c.reason;
        EXPECT_EQ(reason, c.reason) << c.event;
    }
}

TEST(SchemaCatalogTest, EveryEventPassesWithoutParameters) {
    const VirelAnalyticsParameters none;
    for (const auto& [event, parameters] : Catalog::EventParameterNames()) {
        std::string reason = "stale";
        EXPECT_TRUE(Catalog::TryValidateEvent(event, nullptr, reason)) << event;
        EXPECT_EQ(reason, "");
        EXPECT_TRUE(Catalog::TryValidateEvent(event, &none, reason)) << event;
    }
    std::string reason;
    EXPECT_FALSE(Catalog::TryValidateEvent("vad_unknown", nullptr, reason));
    EXPECT_EQ(reason, "unknown_event");
}

TEST(SchemaCatalogTest, TheTablesHoldTheFullSchema) {
    EXPECT_EQ(Catalog::EventCount(), 46);
    EXPECT_EQ(Catalog::CommonParameterNames().size(), 15u);
    EXPECT_EQ(Catalog::ParameterTypes().size(), 55u);
    std::map<Type, int> perType;
    for (const auto& [name, type] : Catalog::ParameterTypes()) ++perType[type];
    EXPECT_EQ(perType[Type::String], 38);
    EXPECT_EQ(perType[Type::Integer], 8);
    EXPECT_EQ(perType[Type::Boolean], 9);
    EXPECT_EQ(perType[Type::Float], 0);

    // A parameter without a type would make its events fail always.
    for (const auto& name : Catalog::CommonParameterNames())
        EXPECT_TRUE(Catalog::ParameterTypes().contains(name)) << name;
    for (const auto& [event, parameters] : Catalog::EventParameterNames()) {
        EXPECT_EQ(event.rfind("vad_", 0), 0u) << event;
        for (const auto& name : parameters) EXPECT_TRUE(Catalog::ParameterTypes().contains(name)) << event << " " << name;
    }

    using Names = Catalog::NameSet;
    const auto& events = Catalog::EventParameterNames();
    EXPECT_EQ(events.at("vad_mod_bridge_session_ended"),
              (Names{"mod_session_id", "client_path", "client_role", "bridge_protocol_version", "elapsed_seconds",
                     "commands_received", "commands_dispatched", "commands_failed", "reason"}));
    EXPECT_EQ(events.at("vad_mod_scent_command"),
              (Names{"mod_session_id", "client_path", "client_role", "bridge_protocol_version", "odor_key",
                     "intensity_bucket", "dispatched", "result", "reason"}));
    EXPECT_EQ(events.at("vad_cartridge_channel_snapshot"),
              (Names{"device_serial", "device_model", "cartridge_serial", "channel_index", "channel_name",
                     "burst_count", "snapshot_reason"}));
    EXPECT_EQ(events.at("vad_sleep_timer_changed"),
              (Names{"preference_key", "preference_category", "old_value", "new_value"}));
    EXPECT_EQ(events.at("vad_firmware_check_result"),
              (Names{"result", "reason", "update_available", "current_firmware_version", "latest_firmware_version"}));
}

TEST(SchemaCatalogTest, TheServicesOwnNamesAreManaged) {
    EXPECT_EQ(Catalog::PlexoManagedParameterNames().size(), 7u);
    for (const auto& name : Catalog::PlexoManagedParameterNames()) {
        EXPECT_TRUE(Catalog::IsPlexoManagedParameter(name)) << name;
        EXPECT_FALSE(Catalog::ParameterTypes().contains(name)) << name;
    }
    EXPECT_FALSE(Catalog::IsPlexoManagedParameter(""));
    EXPECT_FALSE(Catalog::IsPlexoManagedParameter("UserId"));
    EXPECT_FALSE(Catalog::IsPlexoManagedParameter("session_id"));
}

TEST(SchemaCatalogTest, ValuesMatchOnlyTheirExactKinds) {
    const std::pair<Value, Type> matches[] = {
        {Value("text"), Type::String},         {Value::Enumeration("Connected"), Type::String},
        {Value(std::int32_t{1}), Type::Integer}, {Value(std::int64_t{1}), Type::Integer},
        {Value(1.5f), Type::Float},            {Value(1.5), Type::Float},
        {Value(true), Type::Boolean},
    };
    const Value all[] = {Value(),  Value("text"), Value::Enumeration("Connected"), Value(1), Value(std::int64_t{1}),
                         Value(1.5f), Value(1.5), Value(true), Value(std::int16_t{1}), Value(std::uint64_t{1}),
                         Value::Other("x")};
    for (const auto& value : all) {
        for (auto type : {Type::String, Type::Integer, Type::Float, Type::Boolean}) {
            bool expected = false;
            for (const auto& [v, t] : matches) expected = expected || (v == value && t == type);
            EXPECT_EQ(Catalog::ValueMatchesType(value, type), expected)
                << static_cast<int>(value.kind()) << " as " << static_cast<int>(type);
        }
        EXPECT_FALSE(Catalog::ValueMatchesType(value, static_cast<Type>(7)));
    }
}

TEST(AnalyticsParametersTest, KeepInsertionOrderAndReplaceInPlace) {
    VirelAnalyticsParameters parameters{{"b", 1}, {"a", "x"}, {"b", 2}};
    parameters.Set("c", true);
    parameters.Set("a", "y");
    std::vector<std::string> names;
    for (const auto& [name, value] : parameters) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(parameters.Find("b")->Int32Value(), 2);
    EXPECT_EQ(parameters.Find("a")->Text(), "y");
    EXPECT_EQ(parameters.Find("B"), nullptr);
    EXPECT_EQ(Value(std::uint16_t{7}).Text(), "7");  // other kinds keep their text form
    EXPECT_EQ(Value(std::uint16_t{7}).kind(), Value::Kind::Other);
}

}  // namespace
}  // namespace virel::services
