// The recorder's own device events from a connection to the simulated device over the real link,
// with the status model, the session supervisor and the preference service in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/services/analytics/RecorderTestSupport.h"
#include "tests/session/supervisor/SessionOnSimulatedDeviceTest.h"

namespace virel::services::testing {
namespace {

using Service = VirelAnalyticsService;
using storage::Prefs;

// python3 -c 'import hashlib;print(hashlib.sha256(b"VD-000123").hexdigest()[:16])'
constexpr const char* kHashDeviceSerial = "762e3f31d966fb2a";   // the default device's "VD-000123"
// python3 -c 'import hashlib;print(hashlib.sha256(b"C0001234").hexdigest()[:16])'
constexpr const char* kHashCartridgeSerial = "0c245877084bbb31";  // its cartridge's "C0001234"

// Joins the session fixture, which brings the simulated device and the link, with a recorder that
// has a data folder of its own. A test starts a session, runs until a condition holds, then reads
// the events file and the dedupe keys in Prefs.
class DeviceAnalyticsOnDeviceTest : public session::testing::SessionOnDeviceTest {
protected:
    void SetUp() override {
        SessionOnDeviceTest::SetUp();
        dataDir_ = UseFreshDataFolder();
        Service::Bootstrap();
    }
    void TearDown() override {
        // The session goes down first, so the folder is removed after its users have ended.
        SessionOnDeviceTest::TearDown();
        RemoveFolder(dataDir_);
    }

    static bool Has(const std::string& event) {
        const auto names = EventNames();
        return std::find(names.begin(), names.end(), event) != names.end();
    }
    // An event recorded before the call ends the wait at once, so a true result shows that the
    // event exists and not that a new one came.
    bool RunUntilRecorded(const std::string& event, double maxSeconds = 5) {
        return RunUntil([&] { return Has(event); }, maxSeconds);
    }

    std::filesystem::path dataDir_;
};

TEST_F(DeviceAnalyticsOnDeviceTest, ErrorsActiveAtConnectAreKeyedByTheDeviceOnceItsSerialIsKnown) {
    auto description = sim::DefaultDeviceDescription();
    // The error is active before the connection, when the recorder has no serial yet. The stored
    // key must carry the hash of VD-000123 and not "unknown", which shows that the code waited for
    // the serial.
    description.errors = {5};
    StartSession(description);
    ConnectReady();
    ASSERT_TRUE(RunUntilLoaded());
    Step();
    const auto seen = Sent("vad_hardware_error_seen");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["error_code"], 5);
    EXPECT_EQ(Prefs::GetString(Service::HardwareErrorDedupeKey), std::string("hw:") + kHashDeviceSerial + ":5");
}

TEST_F(DeviceAnalyticsOnDeviceTest, AConnectedSessionRecordsItsDeviceAndTheErrorsTheDeviceReports) {
    auto description = sim::DefaultDeviceDescription();
    // Puts channel 3 at a count that is reported as depleted, so exactly one such event is
    // expected below.
    description.cartridge->channels[3].burstCount = 39800;
    StartSession(description);
    ConnectReady();
    ASSERT_TRUE(RunUntilLoaded());
    Step();

    const auto started = Sent("vad_connection_attempt_started");
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back()["transport"], "BLE");
    EXPECT_EQ(started.back()["connection_style"], "manual_scan");
    EXPECT_EQ(started.back()["reason"], "manual_ble_connect");
    const auto result = Sent("vad_connection_result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["result"], "success");
    ASSERT_EQ(Sent("vad_device_status_init_result").size(), 1u);
    EXPECT_EQ(Sent("vad_device_status_init_result")[0]["result"], "success");

    const auto identities = Sent("vad_device_identity_observed");
    ASSERT_FALSE(identities.empty());
    EXPECT_EQ(identities.back()["device_serial"], "VD-000123");
    const auto cartridges = Sent("vad_cartridge_identity_observed");
    ASSERT_FALSE(cartridges.empty());
    EXPECT_EQ(cartridges.back()["cartridge_serial"], "C0001234");
    // One snapshot per active channel with the counts the device holds.
    int loadSnapshots = 0;
    for (const auto& s : Sent("vad_cartridge_channel_snapshot")) {
        // Snapshots can carry other reasons too; the count below is about those taken when loading
        // finished, 16 for the default cartridge.
        if (s["snapshot_reason"] != "initialization_complete") continue;
        ++loadSnapshots;
        if (s["channel_index"] == 3) {
            EXPECT_EQ(s["burst_count"], 39800);
        }
    }
    EXPECT_EQ(loadSnapshots, 16);
    const auto depleted = Sent("vad_channel_depleted");
    ASSERT_EQ(depleted.size(), 1u);
    EXPECT_EQ(depleted[0]["channel_index"], 3);
    EXPECT_EQ(depleted[0]["channel_name"], "ocean");
    // The stored key holds the hash of the cartridge serial, while the identity event carries the
    // serial itself.
    EXPECT_EQ(Prefs::GetString(Service::DepletedChannelDedupeKey),
              std::string("depleted:") + kHashCartridgeSerial + ":3");

    // Error status bytes from the device.
    device->SetErrorCodes({5, 5, 7});
    ASSERT_TRUE(RunUntilRecorded("vad_hardware_error_seen"));
    // The wait above ends at the first matching event. The extra time lets a repeated one show up
    // before the count is checked, where the doubled 5 must have given a single event.
    Run(0.2);
    const auto seen = Sent("vad_hardware_error_seen");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["error_code"], 5);
    EXPECT_EQ(seen[1]["error_code"], 7);
    const std::string h = kHashDeviceSerial;
    EXPECT_EQ(Prefs::GetString(Service::HardwareErrorDedupeKey), "hw:" + h + ":5|hw:" + h + ":7");
    // The new list is compared with the one before: 5 has gone and is cleared, 7 is still there
    // and gives nothing.
    device->SetErrorCodes({7});
    ASSERT_TRUE(RunUntilRecorded("vad_hardware_error_cleared"));
    const auto cleared = Sent("vad_hardware_error_cleared");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0]["error_code"], 5);

    link->Disconnect();
    ASSERT_TRUE(RunUntilRecorded("vad_device_disconnected"));
    EXPECT_FALSE(Sent("vad_device_disconnected")[0]["reason"].get<std::string>().empty());

    // A restart over the same store: the depleted channel is not reported again.
    engine::DestroyImmediate(&Service::Instance()->gameObject());
    std::filesystem::remove(cloud::Analytics::EventsFilePath());
    Service::Bootstrap();
    completions.clear();
    link->ConnectToDevice(Discover()->nativeDeviceRef);
    ASSERT_TRUE(RunUntilLoaded());
    Step();
    EXPECT_EQ(Sent("vad_device_status_init_result").size(), 1u);
    EXPECT_FALSE(Sent("vad_cartridge_channel_snapshot").empty());  // per run
    // Channel 3 still holds 39800 bursts and would qualify again; the key stored by the first
    // recorder keeps it silent, while status and snapshots are recorded anew.
    EXPECT_TRUE(Sent("vad_channel_depleted").empty());
}

TEST_F(DeviceAnalyticsOnDeviceTest, ALostLinkIsADisconnectAndTheBackgroundReconnectAnAttempt) {
    StartSession(sim::DefaultDeviceDescription());
    ConnectReady();
    ASSERT_TRUE(RunUntilLoaded());
    device->DropLink("link lost");
    ASSERT_TRUE(RunUntilRecorded("vad_auto_reconnect_attempt", 10));
    const auto disconnected = Sent("vad_device_disconnected");
    // The background attempt is already recorded here, so a count of one shows that reconnecting
    // adds no second disconnect.
    ASSERT_EQ(disconnected.size(), 1u);
    // The text given to DropLink does not reach the event; the reason is the link's own word in
    // lower case.
    EXPECT_EQ(disconnected[0]["reason"], "androidgattdisconnected");  // the link's "AndroidGattDisconnected"
    const auto attempt = Sent("vad_auto_reconnect_attempt");
    EXPECT_EQ(attempt[0]["surface"], "background");
    EXPECT_EQ(attempt[0]["connection_style"], "auto_reconnect");
    EXPECT_EQ(attempt[0]["result"], "started");
}

TEST_F(DeviceAnalyticsOnDeviceTest, AConnectAttemptThatTimesOutIsAFailedResultAndAFailedPairing) {
    StartSession(sim::DefaultDeviceDescription());
    // The device answers after 10 seconds and the wait below ends at 9, so the failure has to come
    // from the attempt timing out and not from a late answer.
    device->DelayConnected(10);
    link->ConnectToDevice(Discover()->nativeDeviceRef);
    ASSERT_TRUE(RunUntilRecorded("vad_ble_pairing_failed", 9));
    const auto names = EventNames();
    const auto result = std::find(names.begin(), names.end(), "vad_connection_result");
    ASSERT_NE(result, names.end());
    // Neighbouring entries fix the order: first the result, then the pairing failure, with nothing
    // between.
    EXPECT_EQ(*(result + 1), "vad_ble_pairing_failed");
    for (const auto& p : {Sent("vad_connection_result")[0], Sent("vad_ble_pairing_failed")[0]}) {
        EXPECT_EQ(p["transport"], "BLE");
        EXPECT_EQ(p["result"], "failed");
        EXPECT_EQ(p["reason"], "connectattempttimeout");
    }
}

TEST_F(DeviceAnalyticsOnDeviceTest, CartridgeRemovalAndInsertionAreRecorded) {
    StartSession(sim::DefaultDeviceDescription());
    ConnectReady();
    ASSERT_TRUE(RunUntilSettingsRead());
    Step();
    // Removal and insertion are both read from the error codes: code 1 appearing is the removal,
    // its disappearance the insertion.
    device->SetErrorCodes({1});
    ASSERT_TRUE(RunUntilRecorded("vad_cartridge_removed"));
    device->SetErrorCodes({});
    ASSERT_TRUE(RunUntilRecorded("vad_cartridge_inserted"));
    // Code 1 is a hardware error as well; it clears with the insertion.
    EXPECT_EQ(Sent("vad_hardware_error_seen")[0]["error_code"], 1);
    EXPECT_EQ(Sent("vad_hardware_error_cleared")[0]["error_code"], 1);
}

}  // namespace
}  // namespace virel::services::testing
