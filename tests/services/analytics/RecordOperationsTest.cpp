/*
 * Runs the recorder's public operations and compares the events they produce, in order, with the
 * exact event name, surface and own parameters. The fixture gets the launch events out of the way
 * and then hands out just the lines added since the last look, so one recorder can serve a whole
 * table of cases. Parameters shared by many events are filtered out before the comparison unless a
 * case lists them. A separate test covers the suppression of repeated onboarding steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/odor/OdorAsset.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "services/analytics/VirelAnalyticsSchemaCatalog.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::services::testing {
namespace {

using Service = VirelAnalyticsService;
using json = nlohmann::ordered_json;

struct Expected {
    std::string event;
    // Compared on its own, because OwnParameters drops the surface as a common parameter unless
    // the case lists it.
    std::string surface;
    json parameters;  // the event's own parameters, exactly (in any order)
};

// Keeps a position in the growing list of event lines, so that a test sees the events of its
// latest call and not those of earlier ones.
class RecordOperationsTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        Service::Bootstrap();
        engine::Engine::Step();  // launch and session start are out of the way
        // Taken after the frame has run, so the start of the list that Recorded skips already
        // includes the launch events.
        skip_ = EventLines().size();
    }
    // The events recorded since the last call.
    std::vector<json> Recorded() {
        auto lines = EventLines();
        // Relies on the list only growing within a test: with fewer lines than skip_, the start of
        // this range would lie past its end.
        std::vector<json> fresh(lines.begin() + static_cast<std::ptrdiff_t>(skip_), lines.end());
        // Moving the mark makes the call consuming: a second call with nothing recorded in between
        // returns an empty vector.
        skip_ = lines.size();
        return fresh;
    }
    // The parameters that are not common ones (common names an event sets itself included when listed).
    static json OwnParameters(const json& line, const json& expected) {
        json own = json::object();
        // An unlisted common parameter is dropped and so goes unchecked, while an unexpected
        // parameter of any other name stays in and fails the comparison. A listed parameter that
        // the event lacks fails too, since it is then missing from the result.
        for (const auto& [key, value] : line["parameters"].items())
            if (expected.contains(key) || !VirelAnalyticsSchemaCatalog::CommonParameterNames().count(key))
                own[key] = value;
        return own;
    }

    // Number of event lines already handed out or passed over by SetUp.
    std::size_t skip_ = 0;
};

TEST_F(RecordOperationsTest, EachOperationRecordsItsEventsWithTheirParameters) {
    // The lambdas in the table hold these two assets by reference, so they must outlive the loop
    // that runs them. The odor name is preferred when set, giving sea_breeze and not asset_name;
    // without one the asset's own name is used.
    Kyt::OdorAsset named("Asset Name");
    named.odorName = "Sea Breeze";
    Kyt::OdorAsset unnamed("Pine Forest");
    struct Case {
        std::string label;
        // Deferred, so that building the table records nothing and each case's events appear only
        // when its turn comes.
        std::function<void()> record;
        // A list, because one operation can send several events: a preview that was not dispatched
        // sends the preview and then a play failure with the same parameters.
        std::vector<Expected> expected;
    };
    // Several rows hold rules that are easy to break. A dispatched preview reports an empty reason
    // even when one is passed ("ignored"). Negative counts and protocol versions are raised to 0,
    // as with -3 and -1. Firmware versions are only trimmed, so "v3.4.1" keeps its dots while the
    // reason "HTTP 404" becomes http_404. An event without parameters of its own needs
    // json::object(), since empty braces would make a null that does not equal an empty object.
    const Case cases[] = {
        {"developer mode",
         [] { Service::RecordDeveloperModeToggled(true, "device_tools"); },
         {{"vad_developer_mode_toggled", "device_tools", {{"enabled", true}, {"result", "enabled"}}}}},
        {"permission",
         [] { Service::RecordOnboardingPermissionResult("Mobile", "Nearby Devices", "Denied", "User Declined"); },
         {{"vad_onboarding_permission_result", "onboarding",
           {{"flow", "mobile"}, {"permission", "nearby_devices"}, {"result", "denied"}, {"reason", "user_declined"}}}}},
        {"usb is serial",
         [] { Service::RecordOnboardingConnectionMethodSelected("Desktop", "USB", "Manual Scan"); },
         {{"vad_onboarding_connection_method_selected", "onboarding",
           {{"flow", "desktop"},
            {"transport", "Serial"},
            {"connection_style", "manual_scan"},
            {"surface", "onboarding"}}}}},
        {"ble is a code",
         [] { Service::RecordOnboardingConnectionMethodSelected("mobile", "BLE", "system picker"); },
         {{"vad_onboarding_connection_method_selected", "onboarding",
           {{"flow", "mobile"},
            {"transport", "ble"},
            {"connection_style", "system_picker"},
            {"surface", "onboarding"}}}}},
        {"empty transport",
         [] { Service::RecordOnboardingConnectionMethodSelected("mobile", "", ""); },
         {{"vad_onboarding_connection_method_selected", "onboarding",
           {{"flow", "mobile"}, {"transport", "Unknown"}, {"connection_style", ""}, {"surface", "onboarding"}}}}},
        {"firmware check started",
         [] { Service::RecordFirmwareCheckStarted("desktop_preferences"); },
         {{"vad_firmware_check_started", "desktop_preferences", json::object()}}},
        {"firmware check result",
         [] { Service::RecordFirmwareCheckResult("mobile", "Update Available", true, "", " 3.2.0 ", "v3.4.1"); },
         {{"vad_firmware_check_result", "mobile",
           {{"result", "update_available"}, {"reason", ""}, {"update_available", true},
            {"current_firmware_version", "3.2.0"}, {"latest_firmware_version", "v3.4.1"}}}}},
        {"firmware choice",
         [] { Service::RecordFirmwareUpdateChoice("mobile", "Remind Me Later"); },
         {{"vad_firmware_update_choice", "mobile", {{"choice", "remind_me_later"}}}}},
        {"firmware download",
         [] { Service::RecordFirmwareDownloadResult("mobile", "Failed", "HTTP 404"); },
         {{"vad_firmware_download_result", "mobile", {{"result", "failed"}, {"reason", "http_404"}}}}},
        {"firmware update",
         [] { Service::RecordFirmwareUpdateResult("mobile", "Success", ""); },
         {{"vad_firmware_update_result", "mobile", {{"result", "success"}, {"reason", ""}}}}},
        {"dispatched preview",
         [] { Service::RecordScentPreview("scent_lab", "Rose Garden", 2, 255.0f, true, "ignored"); },
         {{"vad_scent_previewed", "scent_lab",
           {{"odor_key", "rose_garden"}, {"channel_index", 2}, {"intensity_bucket", "76_100"}, {"dispatched", true},
            {"result", "success"}, {"reason", ""}}}}},
        {"failed preview",
         [] { Service::RecordScentPreview("scent_lab", "rose", 0, 0.26f, false, "play_not_dispatched"); },
         {{"vad_scent_previewed", "scent_lab",
           {{"odor_key", "rose"}, {"channel_index", 0}, {"intensity_bucket", "26_50"}, {"dispatched", false},
            {"result", "failed"}, {"reason", "play_not_dispatched"}}},
          {"vad_scent_play_failed", "scent_lab",
           {{"odor_key", "rose"}, {"channel_index", 0}, {"intensity_bucket", "26_50"}, {"dispatched", false},
            {"result", "failed"}, {"reason", "play_not_dispatched"}}}}},
        {"preview of an asset's odor name",
         [&] { Service::RecordScentPreview("mobile", &named, 1, -1.0f, true, ""); },
         {{"vad_scent_previewed", "mobile",
           {{"odor_key", "sea_breeze"}, {"channel_index", 1}, {"intensity_bucket", "0_25"}, {"dispatched", true},
            {"result", "success"}, {"reason", ""}}}}},
        {"preview of an asset's name",
         [&] { Service::RecordScentPreview("mobile", &unnamed, 3, 0.25f, true, ""); },
         {{"vad_scent_previewed", "mobile",
           {{"odor_key", "pine_forest"}, {"channel_index", 3}, {"intensity_bucket", "0_25"}, {"dispatched", true},
            {"result", "success"}, {"reason", ""}}}}},
        {"mod bridge start",
         [] { Service::RecordModBridgeSessionStarted("Session 7", "Named Pipe", "Game Client", -3); },
         {{"vad_mod_bridge_session_started", "mod_bridge",
           {{"mod_session_id", "session_7"}, {"client_path", "named_pipe"}, {"client_role", "game_client"},
            {"bridge_protocol_version", 0}}}}},
        {"mod scent command",
         [] { Service::RecordModScentCommand("s", "ws", "game", 2, "Smoke", 64.0f, false, "Device Busy"); },
         {{"vad_mod_scent_command", "mod_bridge",
           {{"mod_session_id", "s"}, {"client_path", "ws"}, {"client_role", "game"}, {"bridge_protocol_version", 2},
            {"odor_key", "smoke"}, {"intensity_bucket", "26_50"}, {"dispatched", false}, {"result", "failed"},
            {"reason", "device_busy"}}}}},
        {"mod bridge end",
         [] { Service::RecordModBridgeSessionEnded("s", "ws", "game", 2, 120, 10, -1, 4, "Client Closed"); },
         {{"vad_mod_bridge_session_ended", "mod_bridge",
           {{"mod_session_id", "s"}, {"client_path", "ws"}, {"client_role", "game"}, {"bridge_protocol_version", 2},
            {"elapsed_seconds", 120}, {"commands_received", 10}, {"commands_dispatched", 0}, {"commands_failed", 4},
            {"reason", "client_closed"}}}}},
        {"older event",
         [] { Service::RecordLegacyQorIntent("Custom Scent Created", "legacy_qor"); },
         {{"vad_legacy_event_intent", "legacy_qor",
           {{"legacy_event", "custom_scent_created"}, {"result", "raw_payload_suppressed"},
            {"reason", "legacy_event_uses_unapproved_payload"}}}}},
    };
    for (const auto& c : cases) {
        c.record();
        // Read directly after the call, so these lines belong to this case alone.
        const auto recorded = Recorded();
        // Stops the test on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(recorded.size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const Expected& e = c.expected[i];
            EXPECT_EQ(recorded[i]["eventname"], e.event) << c.label;
            EXPECT_EQ(recorded[i]["parameters"]["surface"], e.surface) << c.label;
            // Both sides go through text into the plain json type, which sorts its keys. The
            // ordered type used elsewhere in this file also compares key order, so the same
            // parameters in another order would count as different.
            EXPECT_EQ(nlohmann::json::parse(OwnParameters(recorded[i], e.parameters).dump()),
                      nlohmann::json::parse(e.parameters.dump()))
                << c.label;
        }
    }
}

TEST_F(RecordOperationsTest, ARepeatedOnboardingStepOfAFlowIsRecordedOnce) {
    Service::RecordOnboardingStepViewed("mobile", "Welcome");
    // Dropped as a repeat, because flow and step are compared after normalization and both
    // spellings give mobile/welcome.
    Service::RecordOnboardingStepViewed("Mobile", "welcome");
    Service::RecordOnboardingStepViewed("desktop", "Welcome");  // another flow
    Service::RecordOnboardingStepViewed("mobile", "Pair Device");
    // Recorded again, because pair_device came in between in this flow: a step is suppressed when
    // it repeats the latest one, not when it was seen at some earlier time.
    Service::RecordOnboardingStepViewed("mobile", "Welcome");
    // A flow or step that normalizes to nothing is not recorded: " " and "!!" both become empty,
    // so these two calls add no entry to the list below.
    Service::RecordOnboardingStepViewed(" ", "Welcome");
    Service::RecordOnboardingStepViewed("mobile", "!!");
    std::vector<std::string> steps;
    for (const auto& p : Sent("vad_onboarding_step_viewed")) {
        EXPECT_EQ(p["surface"], "onboarding");
        steps.push_back(p["flow"].get<std::string>() + "/" + p["step"].get<std::string>());
    }
    // Seven calls leave four events, in the order of the calls: the second is a repeat and the
    // last two have an empty part.
    EXPECT_EQ(steps, (std::vector<std::string>{"mobile/welcome", "desktop/welcome", "mobile/pair_device",
                                               "mobile/welcome"}));
}

}  // namespace
}  // namespace virel::services::testing
