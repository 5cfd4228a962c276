// The recorder's own device events, with its sources raised directly: a link object, the status
// model on a fake status link, and the preference service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/services/analytics/RecorderTestSupport.h"
#include "tests/session/status/StatusTestSupport.h"

namespace virel::services::testing {
namespace {

using engine::Engine;
using Service = VirelAnalyticsService;
using storage::Prefs;

// Each is the first 16 hexadecimal digits of a SHA-256, computed with
// python3 -c 'import hashlib;print(hashlib.sha256(b"D-100").hexdigest()[:16])'
constexpr const char* kHashD100 = "08c3036b083e5423";          // "D-100"
constexpr const char* kHashC1 = "07e9a9696557f5c8";            // "C-1"
constexpr const char* kHashC2 = "8f1687a73b9df1b3";            // "C-2"
constexpr const char* kHashStarterPack = "e9018cecf13403c8";  // "Starter Pack"

// Raises the link's callbacks, sets the status model and calls the recorder's handlers by hand, so
// an event can be traced to one call without a simulated device. Tests then compare the events
// file and the dedupe strings in Prefs, where keys are joined with "|".
class DeviceAnalyticsTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        // Fixes today as 2026-05-10 with no offset between local time and UTC, so the day counts
        // of the best-by test do not depend on when or where it runs.
        engine::WallClock::SetFixedUtc(engine::DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc));
        engine::WallClock::SetLocalOffset(engine::TimeSpan(0));
        statusLink.model = "Virel One";
        session::DeviceStatusLink::Install(&statusLink);
        // The link and the status model exist before Bootstrap, and a frame runs after it, because
        // the recorder picks up its link while the engine steps.
        link = engine::GameObject::Create("Link")->AddComponent<Kyt::ConnectionManager>();
        status = engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
        Service::Bootstrap();
        Engine::Step();
        std::filesystem::remove(cloud::Analytics::EventsFilePath());  // the launch events
    }
    void TearDown() override {
        // The installed link is a member of this fixture, so it is withdrawn before the fixture
        // goes away.
        session::DeviceStatusLink::Uninstall(&statusLink);
        RecorderTest::TearDown();
    }

    static Service& Recorder() { return *Service::Instance(); }
    static session::VirelPreferencesService& Preferences() { return *session::VirelPreferencesService::Instance(); }

    // A new run of the recorder over the same store.
    static void RestartRecorder() {
        // The link and the status model keep their state; a test that needs them fresh has to
        // reset them itself, as the battery cases do.
        engine::DestroyImmediate(&Service::Instance()->gameObject());
        Service::Bootstrap();
        Engine::Step();
        std::filesystem::remove(cloud::Analytics::EventsFilePath());
    }

    // The model's cartridge, as its replies would leave it.
    void LoadCartridge(std::string serial, std::string packName, const std::vector<int>& burstCounts) {
        // Writes the fields directly, which records nothing by itself: a test then calls
        // HandleDeviceInitComplete or turns analytics on to make the recorder look.
        status->cartridgeSerial = std::move(serial);
        status->scentPackName = std::move(packName);
        // Replaces the whole list, so names and counts of an earlier cartridge do not linger.
        status->channelData.assign(burstCounts.size(), session::TubeData{});
        for (size_t i = 0; i < burstCounts.size(); ++i) {
            status->channelData[i].name = "Scent " + std::to_string(i);
            status->channelData[i].burstCount = burstCounts[i];
        }
        // Marks loading as finished. Error codes of a device without a serial wait only while this
        // is false.
        status->initDataLoaded = true;
    }

    static std::vector<std::string> Values(const std::string& event, const std::string& parameter) {
        std::vector<std::string> values;
        // dump() yields JSON text, so strings keep their quotes ("\"0_10\"") while numbers and
        // booleans are bare ("5", "true"). Expected values must be written the same way.
        for (const auto& p : Sent(event)) values.push_back(p[parameter].dump());
        return values;
    }

    session::testing::FakeStatusLink statusLink;
    Kyt::ConnectionManager* link = nullptr;
    session::DeviceStatus* status = nullptr;
};

TEST_F(DeviceAnalyticsTest, TheRecorderFollowsANewLinkAndHearsTheStatusModelOnlyWhileEnabled) {
    engine::DestroyImmediate(&link->gameObject());
    link = engine::GameObject::Create("New Link")->AddComponent<Kyt::ConnectionManager>();
    // The recorder was attached to the destroyed link; this frame lets it find the new one.
    // Without it the raise below would reach nobody.
    Engine::Step();
    link->OnBLEConnected.Raise();
    EXPECT_EQ(EventNames(), std::vector<std::string>{"vad_connection_result"});

    Recorder().SetEnabled(false);
    // 0.1 is low enough to report, but the recorder is not listening. Enabling it does not catch
    // up on the level either, and the missed level does not use up the one report of this run:
    // 0.05 is recorded, and 0.04 after it is not.
    status->SetBatteryLevel01(0.1f);
    Recorder().SetEnabled(true);
    EXPECT_TRUE(Sent("vad_battery_low").empty());
    status->SetBatteryLevel01(0.05f);
    status->SetBatteryLevel01(0.04f);
    EXPECT_EQ(Values("vad_battery_low", "battery_bucket"), std::vector<std::string>{"\"0_10\""});
}

TEST_F(DeviceAnalyticsTest, PreferenceChangesAreRecordedUnderTheEventOfTheirCategory) {
    struct Case {
        const char* category;
        const char* surface;
        const char* event;
        const char* recordedSurface;
    };
    // The category picks the event, and a category without an event of its own falls back to
    // vad_preference_changed. The surface is passed on, except that a blank one becomes
    // "preferences".
    const Case cases[] = {
        {"connection", "preferences", "vad_connection_preference_changed", "preferences"},
        {"notification", "preferences", "vad_notification_preference_changed", "preferences"},
        {"led", "preferences", "vad_led_preference_changed", "preferences"},
        {"sleep", "preferences", "vad_sleep_timer_changed", "preferences"},
        {"calibration", "preferences", "vad_calibration_intensity_changed", "preferences"},
        {"appearance", "preferences", "vad_app_color_scheme_changed", "preferences"},
        {"privacy", "preferences", "vad_preference_changed", "preferences"},
        {"Connection", "onboarding", "vad_preference_changed", "onboarding"},  // exact comparison
        {"app", "  ", "vad_preference_changed", "preferences"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(cloud::Analytics::EventsFilePath());
        // The braces fill key, category, old value, new value and surface, in that order. The
        // events file was removed just before, so one line is expected per case.
        Recorder().HandlePreferenceChanged({"some_key", c.category, "Old Value", "new value", c.surface});
        const auto lines = EventLines();
        ASSERT_EQ(lines.size(), 1u) << c.category;
        EXPECT_EQ(lines[0]["eventname"], c.event) << c.category;
        const auto& p = lines[0]["parameters"];
        EXPECT_EQ(p["surface"], c.recordedSurface) << c.category;
        EXPECT_EQ(p["preference_key"], "some_key");
        EXPECT_EQ(p["preference_category"], c.category);
        EXPECT_EQ(p["old_value"], "Old Value");  // not normalised
        EXPECT_EQ(p["new_value"], "new value");
    }

    // Through the service itself.
    std::filesystem::remove(cloud::Analytics::EventsFilePath());
    // Negating the current value makes this a real change whatever the default is.
    Preferences().SetAutoReconnectEnabled(!Preferences().AutoReconnectEnabled());
    Preferences().SetCrashReportsEnabled(false);
    EXPECT_EQ(EventNames(),
              (std::vector<std::string>{"vad_connection_preference_changed", "vad_preference_changed"}));
    // The switch was on before the call, and booleans are recorded as the words "true" and
    // "false".
    EXPECT_EQ(Sent("vad_preference_changed")[0]["old_value"], "true");
}

TEST_F(DeviceAnalyticsTest, TurningAnalyticsOnRecordsWhatWasNotRecordedYetAndTurningItOffNothing) {
    status->deviceSerial = "D-100";
    LoadCartridge("C-1", "Starter Pack", {10, 20});
    Preferences().SetAnalyticsEnabled(false);
    // Not even the change that turns analytics off is written, so the file does not come into
    // being.
    EXPECT_FALSE(std::filesystem::exists(cloud::Analytics::EventsFilePath()));

    Preferences().SetAnalyticsEnabled(true);
    // What was missed comes first: device, cartridge, then one snapshot for each of the two
    // channels. The preference change that caused it is last.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"vad_device_identity_observed", "vad_cartridge_identity_observed",
                                                      "vad_cartridge_channel_snapshot",
                                                      "vad_cartridge_channel_snapshot", "vad_preference_changed"}));
    const auto snapshots = Sent("vad_cartridge_channel_snapshot");
    EXPECT_EQ(snapshots[1]["device_serial"], "D-100");
    // Model and channel names are normalised ("Virel One" to virel_one, "Scent 1" to scent_1),
    // while serials keep their spelling.
    EXPECT_EQ(snapshots[1]["device_model"], "virel_one");
    EXPECT_EQ(snapshots[1]["cartridge_serial"], "C-1");
    EXPECT_EQ(snapshots[1]["channel_index"], 1);
    EXPECT_EQ(snapshots[1]["channel_name"], "scent_1");
    EXPECT_EQ(snapshots[1]["burst_count"], 20);
    EXPECT_EQ(snapshots[1]["snapshot_reason"], "analytics_enabled");
    const auto change = Sent("vad_preference_changed");
    EXPECT_EQ(change[0]["preference_key"], "analytics_enabled");
    EXPECT_EQ(change[0]["new_value"], "true");

    // Off and on again: only the change; the rest was recorded in this run.
    Preferences().SetAnalyticsEnabled(false);
    Preferences().SetAnalyticsEnabled(true);
    // Five events from before plus one: switching off adds nothing, and switching on adds its own
    // change but no identity or snapshot again.
    EXPECT_EQ(EventNames().size(), 6u);
    EXPECT_EQ(EventNames().back(), "vad_preference_changed");
    // A changed count is a new snapshot.
    Recorder().HandleCartridgeBurstCountObserved("C-1", 1, 21);
    // The same count for the same channel is dropped, so the list reads 10, 20, 21 and not 21
    // twice.
    Recorder().HandleCartridgeBurstCountObserved("C-1", 1, 21);
    EXPECT_EQ(Values("vad_cartridge_channel_snapshot", "burst_count"), (std::vector<std::string>{"10", "20", "21"}));
    EXPECT_EQ(Sent("vad_cartridge_channel_snapshot")[2]["snapshot_reason"], "eeprom_response");
}

TEST_F(DeviceAnalyticsTest, IdentitiesAreCleanedAndRecordedOncePerRunAndModel) {
    auto& recorder = Recorder();
    status->deviceSerial = "D-100";
    // Placeholders are recognised after trimming and without regard to case, and blank serials
    // count as missing.
    for (const char* placeholder : {"ERROR", " unknown ", "N/A", "null", "", "  "})
        recorder.HandleDeviceSerialObserved(placeholder);
    for (const char* placeholder : {"12345678", "Error"}) recorder.HandleCartridgeSerialObserved(placeholder);
    EXPECT_TRUE(EventNames().empty());

    // The blank, the control character and the newline go, leaving VD-9. The literal is split
    // because \x019 would otherwise be read as a single escape.
    recorder.HandleDeviceSerialObserved(" VD-\x01" "9\n");
    recorder.HandleDeviceSerialObserved("vd-9");  // the same, ignoring case
    recorder.HandleDeviceSerialObserved("12345678");  // a placeholder of cartridges only
    recorder.HandleCartridgeSerialObserved(" C-1 ");
    // The first spelling is the one recorded; vd-9 adds nothing.
    EXPECT_EQ(Values("vad_device_identity_observed", "device_serial"),
              (std::vector<std::string>{"\"VD-9\"", "\"12345678\""}));
    const auto cartridge = Sent("vad_cartridge_identity_observed");
    ASSERT_EQ(cartridge.size(), 1u);
    EXPECT_EQ(cartridge[0]["device_serial"], "D-100");  // the model's serial, cleaned
    EXPECT_EQ(cartridge[0]["cartridge_serial"], "C-1");
    EXPECT_EQ(cartridge[0]["device_model"], "virel_one");

    // Another connected model makes new keys.
    statusLink.model = "Virel Core";
    // The earlier C-1 came through the handler and the status model does not hold it yet. It is
    // set here so that the model change has a cartridge to record again.
    status->cartridgeSerial = "C-1";
    recorder.HandleDeviceModelChanged("Virel Core");
    recorder.HandleDeviceSerialObserved("VD-9");
    // The first two entries come from the old model. The model change records the current device
    // once under virel_core, and the VD-9 observed after it is new again, because the model is
    // part of the key.
    EXPECT_EQ(Values("vad_device_identity_observed", "device_model"),
              (std::vector<std::string>{"\"virel_one\"", "\"virel_one\"", "\"virel_core\"", "\"virel_core\""}));
    EXPECT_EQ(Values("vad_device_identity_observed", "device_serial").back(), "\"VD-9\"");
    EXPECT_EQ(Sent("vad_cartridge_identity_observed").size(), 2u);

    // A refused event is not remembered: it is recorded once analytics is back on.
    Preferences().SetAnalyticsEnabled(false);
    // The opposite of hardware error codes, which are stored even when first seen with analytics
    // off and then stay silent.
    recorder.HandleDeviceSerialObserved("VD-10");
    Preferences().SetAnalyticsEnabled(true);
    recorder.HandleDeviceSerialObserved("VD-10");
    EXPECT_EQ(Values("vad_device_identity_observed", "device_serial").back(), "\"VD-10\"");
}

TEST_F(DeviceAnalyticsTest, ALowBatteryIsRecordedOncePerRunWithItsBucket) {
    struct Case {
        std::vector<int> percents;  // from the link
        float level;                // then from the status model; negative: none
        std::vector<std::string> buckets;
    };
    // 21 percent is not low, 20 is the top of 11_20 and 10 the top of 0_10. The first low reading
    // settles the bucket for the run: 20, 10, 5, 0 gives 11_20 and no second event. The status
    // model's fraction shares that one report, and 0.2 counts as 20 percent.
    const Case cases[] = {
        {{21, 100}, -1, {}},
        {{21, 20}, -1, {"\"11_20\""}},
        {{10}, -1, {"\"0_10\""}},
        {{20, 10, 5, 0}, 0.05f, {"\"11_20\""}},
        {{50}, 0.15f, {"\"11_20\""}},
        {{}, 0.2f, {"\"11_20\""}},
    };
    for (const auto& c : cases) {
        RestartRecorder();
        // The link outlives the recorder, so a percent it remembers from the previous case must
        // not influence this one.
        link->ClearBatteryPercentCache();
        for (const int percent : c.percents) link->SetBatteryPercent(percent, "test");
        if (c.level >= 0) status->SetBatteryLevel01(c.level);
        EXPECT_EQ(Values("vad_battery_low", "battery_bucket"), c.buckets) << ::testing::PrintToString(c.percents);
        for (const auto& p : Sent("vad_battery_low")) EXPECT_EQ(p["result"], "low");
    }
}

TEST_F(DeviceAnalyticsTest, ReadinessIsRecordedWhenItDiffersFromTheLastRecordedOne) {
    // Five raises hold three changes: true, false, true. The repeats in between add nothing.
    for (const bool ready : {true, true, false, false, true}) link->OnDeviceReadyStateChanged.Raise(ready);
    EXPECT_EQ(Values("vad_device_ready_state_changed", "ready"), (std::vector<std::string>{"true", "false", "true"}));
    EXPECT_EQ(Values("vad_device_ready_state_changed", "result"),
              (std::vector<std::string>{"\"ready\"", "\"not_ready\"", "\"ready\""}));
    // Remembered also while refused.
    Preferences().SetAnalyticsEnabled(false);
    link->OnDeviceReadyStateChanged.Raise(false);
    Preferences().SetAnalyticsEnabled(true);
    // The last event says true, but the refused false has already replaced it as the known state.
    // This false is therefore no change, and the count stays 3.
    link->OnDeviceReadyStateChanged.Raise(false);
    EXPECT_EQ(Sent("vad_device_ready_state_changed").size(), 3u);
}

TEST_F(DeviceAnalyticsTest, ConnectionAttemptsResultsAndFailures) {
    link->OnBLEConnectionAttemptFailed.Raise("ConnectAttemptTimeout");
    link->AutoConnectSerial(0, false);  // unavailable in this build: started, then failed
    link->OnBLEConnected.Raise();
    link->OnBLEDisconnected.Raise();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"vad_connection_result", "vad_ble_pairing_failed",
                                                      "vad_connection_attempt_started", "vad_connection_result",
                                                      "vad_serial_auto_connect_failed", "vad_connection_result",
                                                      "vad_device_disconnected"}));
    const auto lines = EventLines();
    for (int i : {0, 1}) {
        const auto& p = lines[i]["parameters"];
        EXPECT_EQ(p["transport"], "BLE");
        EXPECT_EQ(p["result"], "failed");
        EXPECT_EQ(p["reason"], "connectattempttimeout");
    }
    const auto& started = lines[2]["parameters"];
    EXPECT_EQ(started["transport"], "Serial");
    EXPECT_EQ(started["connection_style"], "serial_auto");
    EXPECT_EQ(started["result"], "started");
    EXPECT_EQ(started["reason"], "serial_auto_connect_unavailable");
    for (int i : {3, 4}) {
        EXPECT_EQ(lines[i]["parameters"]["transport"], "Serial");
        EXPECT_EQ(lines[i]["parameters"]["reason"], "nativeserialunavailable");
    }
    EXPECT_EQ(lines[5]["parameters"]["result"], "success");
    // A success still carries the reason field, with an empty text.
    EXPECT_EQ(lines[5]["parameters"]["reason"], "");
    EXPECT_EQ(lines[6]["parameters"]["result"], "disconnected");
}

TEST_F(DeviceAnalyticsTest, HardwareErrorsAreSeenOncePerDeviceAndClearedEachTimeTheyGo) {
    status->deviceSerial = " D-100 ";  // hashed trimmed
    const std::string h = kHashD100;
    link->RaiseErrorUpdateResponse(Kyt::Bytes{5, 5, 7});
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"5", "7"}));
    EXPECT_EQ(Prefs::GetString(Service::HardwareErrorDedupeKey), "hw:" + h + ":5|hw:" + h + ":7");
    // Compared with the previous list of 5 and 7, the 5 is missing and is cleared.
    link->RaiseErrorUpdateResponse(Kyt::Bytes{7});
    EXPECT_EQ(Values("vad_hardware_error_cleared", "error_code"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Sent("vad_hardware_error_cleared")[0]["result"], "cleared");
    // Sleep and "no error" are no codes: the rest clears.
    link->RaiseErrorUpdateResponse(Kyt::Bytes{0, 2});
    // Codes 0 and 2 were ignored, so the list before already counted as empty and cleared 7. This
    // one has nothing left to clear.
    link->RaiseErrorUpdateResponse(Kyt::Bytes{});
    EXPECT_EQ(Values("vad_hardware_error_cleared", "error_code"), (std::vector<std::string>{"5", "7"}));
    // 5 is active again, but its key is stored, so only 1 is reported as seen.
    link->RaiseErrorUpdateResponse(Kyt::Bytes{1, 5});
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"5", "7", "1"}));

    // First seen while analytics is off: stored, never reported.
    Preferences().SetAnalyticsEnabled(false);
    link->RaiseErrorUpdateResponse(Kyt::Bytes{1, 5, 9});
    Preferences().SetAnalyticsEnabled(true);
    link->RaiseErrorUpdateResponse(Kyt::Bytes{9});
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"5", "7", "1"}));
    // Keys stand in order of first sight, with 9 at the end although no event was sent for it.
    EXPECT_EQ(Prefs::GetString(Service::HardwareErrorDedupeKey),
              "hw:" + h + ":5|hw:" + h + ":7|hw:" + h + ":1|hw:" + h + ":9");

    // The next run: an active code starts unknown, and goes as "cleared" without a new "seen".
    RestartRecorder();
    // The key of 9 was loaded from the store, so it is not seen again. It still becomes active in
    // this run, which is what lets the 0 after it clear it.
    link->RaiseErrorUpdateResponse(Kyt::Bytes{9});
    link->RaiseErrorUpdateResponse(Kyt::Bytes{0});
    EXPECT_TRUE(Sent("vad_hardware_error_seen").empty());
    EXPECT_EQ(Values("vad_hardware_error_cleared", "error_code"), (std::vector<std::string>{"9"}));
    // Another device, still loading without its serial: the code waits for the serial, and is
    // keyed as unknown when the start-up ends without one.
    status->deviceSerial = "";
    // The waiting tested next depends on this: no cartridge was loaded here, so start-up still
    // counts as unfinished.
    ASSERT_FALSE(status->initDataLoaded);
    link->RaiseErrorUpdateResponse(Kyt::Bytes{9});
    EXPECT_TRUE(Sent("vad_hardware_error_seen").empty());
    // A failed start-up ends the wait as well. The key changes from the device's hash to
    // "unknown", so 9 is reported although it is stored for D-100.
    Service::Instance()->HandleDeviceInitComplete(false);
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"9"}));
    EXPECT_TRUE(Prefs::GetString(Service::HardwareErrorDedupeKey).ends_with("|hw:unknown:9"));
    // And one whose serial arrives: keyed by it.
    link->RaiseErrorUpdateResponse(Kyt::Bytes{9, 4});
    // 4 is new but held back until a serial arrives, so the list still shows 9 alone.
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"9"}));
    status->deviceSerial = " D-100 ";
    // Writing the field alone does not tell the recorder. This call releases the waiting 4 under
    // the hash of D-100, and 9 is not reported again.
    Service::Instance()->HandleDeviceSerialObserved(status->deviceSerial);
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"9", "4"}));
    EXPECT_TRUE(Prefs::GetString(Service::HardwareErrorDedupeKey).ends_with("|hw:" + h + ":4"));
}

TEST_F(DeviceAnalyticsTest, ADepletedChannelIsReportedOncePerCartridgeAndChannel) {
    // The limit is 39800 and includes that count: channel 1 with 40000 and channel 3 with 39800
    // are depleted, channel 2 with 39799 is not.
    LoadCartridge("C-1", "Starter Pack", {0, 40000, 39799, 39800});
    status->channelData[3].name = "Rose Garden";
    Recorder().HandleDeviceInitComplete(true);
    const auto depleted = Sent("vad_channel_depleted");
    ASSERT_EQ(depleted.size(), 2u);
    EXPECT_EQ(depleted[0]["channel_index"], 1);
    EXPECT_EQ(depleted[1]["channel_index"], 3);
    EXPECT_EQ(depleted[1]["channel_name"], "rose_garden");
    EXPECT_EQ(depleted[1]["remaining_bucket"], "empty");
    EXPECT_EQ(depleted[1]["result"], "depleted");

    Recorder().HandleDeviceInitComplete(true);
    RestartRecorder();
    // The new recorder takes the keys of channels 1 and 3 from the store and stays silent.
    Recorder().HandleDeviceInitComplete(true);
    EXPECT_TRUE(Sent("vad_channel_depleted").empty());

    // Another cartridge in the slot; one without a serial is keyed by its pack, one with neither by
    // "unknown".
    LoadCartridge("C-2", "Starter Pack", {0, 0, 0, 39800});
    Recorder().HandleDeviceInitComplete(true);
    LoadCartridge("", "Starter Pack", {0, 0, 0, 39800});
    Recorder().HandleDeviceInitComplete(true);
    // A blank serial counts as none, and with no pack name left the key falls back to "unknown".
    // Cartridge C-2, the pack and "unknown" make three keys for channel 3 and so three events.
    LoadCartridge(" ", "", {0, 0, 0, 39800});
    Recorder().HandleDeviceInitComplete(true);
    // A failed start-up reports no depleted channel but does record its own result, checked at the
    // end.
    Recorder().HandleDeviceInitComplete(false);
    EXPECT_EQ(Sent("vad_channel_depleted").size(), 3u);
    const std::string c1 = kHashC1, c2 = kHashC2, pack = kHashStarterPack;
    EXPECT_EQ(Prefs::GetString(Service::DepletedChannelDedupeKey),
              "depleted:" + c1 + ":1|depleted:" + c1 + ":3|depleted:" + c2 + ":3|depleted:" + pack +
                  ":3|depleted:unknown:3");
    EXPECT_EQ(Values("vad_device_status_init_result", "result").back(), "\"failed\"");
}

TEST_F(DeviceAnalyticsTest, AnExpiredCartridgeIsReportedOnceWithTheAgeOfItsBestByDate) {
    // Today is 2026-05-10; the best-by date is three months after the first use.
    struct Case {
        const char* firstUse;
        const char* bucket;  // "": nothing
        const char* bestBy;
    };
    // The dates sit on both sides of each bucket edge. First use on 2026-02-09 gives a best-by
    // date of 2026-05-09, one day ago; 02-03 gives 7 days and 02-02 gives 8, 01-10 gives 30 and
    // 01-09 gives 31, 2025-11-09 gives 90 and 11-08 gives 91.
    const Case cases[] = {
        {"2026-02-10", "", ""},                                // best by today
        {"2026-02-09", "1_7_days", "20260509"},        {"2026-02-03", "1_7_days", "20260503"},
        {"2026-02-02", "8_30_days", "20260502"},       {"2026-01-10", "8_30_days", "20260410"},
        {"2026-01-09", "31_90_days", "20260409"},      {"2025-11-09", "31_90_days", "20260209"},
        {"2025-11-08", "90_plus_days", "20260208"},    {"2026-06-01", "", ""},
    };
    ASSERT_TRUE(status->BeginConnectionSession(&statusLink));
    int serial = 0;
    for (const auto& c : cases) {
        std::filesystem::remove(cloud::Analytics::EventsFilePath());
        // A serial of its own for each case, C-1 to C-9, so no key stored by an earlier case can
        // match.
        const std::string cartridge = "C-" + std::to_string(++serial);
        // Reply 33 carries the cartridge serial and reply 57 the date of first use; the model
        // works out the rest as it would from a connected device.
        status->OnHandleResponse(Kyt::Frame(session::testing::ScriptedDevice::TextReply(33, cartridge)));
        status->OnHandleResponse(Kyt::Frame(session::testing::ScriptedDevice::TextReply(57, c.firstUse)));
        Recorder().HandleDeviceInitComplete(true);
        const auto expired = Sent("vad_cartridge_best_by_expired");
        if (*c.bucket == '\0') {
            EXPECT_TRUE(expired.empty()) << c.firstUse;
            continue;
        }
        ASSERT_EQ(expired.size(), 1u) << c.firstUse;
        EXPECT_EQ(expired[0]["best_by_age_bucket"], c.bucket) << c.firstUse;
        EXPECT_EQ(expired[0]["result"], "expired");
        // The key joins the hashed serial and the best-by date without dashes, so the second case
        // ends in :20260509.
        EXPECT_TRUE(Prefs::GetString(Service::ExpiredCartridgeDedupeKey)
                        .ends_with("expired:" + Service::HashStable(cartridge) + ":" + c.bestBy))
            << c.firstUse;
        // A second completed start-up finds the key stored, and the count stays at one.
        Recorder().HandleDeviceInitComplete(true);
        EXPECT_EQ(Sent("vad_cartridge_best_by_expired").size(), 1u) << c.firstUse;
    }
    // The keys above were built with the hash function under test, so one value is compared with a
    // digest computed elsewhere.
    EXPECT_EQ(Service::HashStable("C-1"), kHashC1);
}

TEST_F(DeviceAnalyticsTest, DedupeSetsLoadEveryNonBlankPieceAsStored) {
    // Cut at "|", this gives two empty pieces and a blank one, which are dropped, and the keys of
    // 4, 5 with a trailing space, and 6.
    Prefs::SetString(Service::HardwareErrorDedupeKey,
                     std::string("|hw:") + kHashD100 + ":4|| |hw:" + kHashD100 + ":5 |hw:" + kHashD100 + ":6");
    status->deviceSerial = "D-100";
    // The recorder from SetUp started before this string was stored; the new one loads it.
    RestartRecorder();
    link->RaiseErrorUpdateResponse(Kyt::Bytes{4, 5, 6});
    // "…:5 " is not "…:5": pieces are not trimmed.
    EXPECT_EQ(Values("vad_hardware_error_seen", "error_code"), (std::vector<std::string>{"5"}));
    const std::string h = kHashD100;
    // The odd piece is written back as it was, and the proper key of 5 is added after 6.
    EXPECT_EQ(Prefs::GetString(Service::HardwareErrorDedupeKey),
              "hw:" + h + ":4|hw:" + h + ":5 |hw:" + h + ":6|hw:" + h + ":5");
}

TEST_F(DeviceAnalyticsTest, SerialCleanUpAndTheStableHash) {
    struct Case {
        std::string serial;
        bool cartridge;
        std::string expected;
    };
    // Control characters go from the middle too, including \x7F and the two-byte \xC2\x85, while
    // accented letters stay. Placeholders are matched after trimming, and 12345678 is one for
    // cartridges but a valid device serial. 130 characters are cut to 128.
    const Case cases[] = {
        {" AB-1 ", false, "AB-1"},         {"A\tB\x7F" "C", false, "ABC"},  {"n/a", true, ""},
        {"12345678", true, ""},            {"12345678", false, "12345678"}, {" 12345678 ", true, ""},
        {std::string(130, 'x') + " ", false, std::string(128, 'x')},
        {"Ünïcödé\xC2\x85", false, "Ünïcödé"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Service::NormalizeHardwareSerial(c.serial, c.cartridge), c.expected) << c.serial;
    // This hash trims its input first, unlike DataAnalyticsEvents::HashStable, which takes the
    // serial exactly as passed. The two give different keys for a padded serial.
    EXPECT_EQ(Service::HashStable(" D-100\t"), kHashD100);
    // A blank input gives the word itself and not a digest, which is where "unknown" in the dedupe
    // keys comes from.
    EXPECT_EQ(Service::HashStable("  "), "unknown");
}

}  // namespace
}  // namespace virel::services::testing
