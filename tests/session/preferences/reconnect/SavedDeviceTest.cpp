// The saved device: what a connection records, the rename, whether there is something to
// reconnect to and why not, and the last-connected summary.
#include <gtest/gtest.h>

#include "platform/engine/WallClock.h"
#include "session/preferences/VirelPreferenceValues.h"
#include "session/preferences/reconnect/VirelSavedDevice.h"
#include "tests/session/preferences/reconnect/ReconnectFixture.h"

namespace virel::session::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using engine::WallClock;
using Transport = VirelPreferredTransport;

TEST_F(SharedReconnectTest, NativeBleConnectionRecordsTheDeviceAndARenameIsCutToSixLetters) {
    // With the clock fixed, the recorded connection time can be compared tick for tick.
    const DateTime now(2026, 3, 4, 15, 5, 0, DateTimeKind::Utc);
    WallClock::SetFixedUtc(now);
    Service& service = Start();
    int changes = 0;
    // Subscribed before the connection, so the count takes in every notification the recording
    // raises.
    service.PreferencesChanged.Add([&] { ++changes; });
    ConnectReady();
    const auto description = sim::DefaultDeviceDescription();
    EXPECT_EQ(service.LastBleDeviceId(), description.id);
    EXPECT_EQ(service.LastBleDeviceName(), description.name);
    EXPECT_EQ(service.LastTransport(), Transport::BLE);
    EXPECT_EQ(service.LastConnectedUtcTicks(), now.Ticks());
    EXPECT_EQ(storage::Prefs::GetString(Service::LastBleDeviceIdKey), description.id);
    // Id, name, transport and time are recorded together under a single notification.
    EXPECT_EQ(changes, 1);

    // Spaces are trimmed before the cut: "  ABCDEFGH " becomes "ABCDEFGH", then "ABCDEF". Cutting
    // first would spend two of the six places on the leading spaces and leave "ABCD".
    service.SaveConnectedBleDeviceName("  ABCDEFGH ");
    EXPECT_EQ(service.LastBleDeviceName(), "ABCDEF");
    EXPECT_EQ(storage::Prefs::GetString(Service::LastBleDeviceNameKey), "ABCDEF");
    EXPECT_EQ(changes, 2);
    // The name already stored and a blank one both leave the value alone and raise no
    // notification, so the count stays at 2.
    service.SaveConnectedBleDeviceName("ABCDEF");
    service.SaveConnectedBleDeviceName("   ");
    EXPECT_EQ(changes, 2);

    // Not connected: a rename is taken only when the last transport is BLE.
    link->Disconnect();
    // The earlier connection left BLE as the last transport, so this is accepted with the link
    // down. "Kitchen" has seven letters and loses the last.
    service.SaveConnectedBleDeviceName("Kitchen");
    EXPECT_EQ(service.LastBleDeviceName(), "Kitche");
    // Six characters, not six bytes: "a" and six "é" keep the first five "é" whole.
    service.SaveConnectedBleDeviceName("a\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9");
    // In UTF-8 the kept text takes 1 + 5 * 2 = 11 bytes. A cut after six bytes would split the
    // third "é" and leave invalid text.
    EXPECT_EQ(service.LastBleDeviceName(), "a\u00E9\u00E9\u00E9\u00E9\u00E9");
}

TEST_F(SharedReconnectTest, RenameWhileDisconnectedNeedsBleAsTheLastTransport) {
    // Both values are stored before the service starts, so that it picks them up as the state of
    // an earlier run.
    storage::Prefs::SetInt(Service::LastTransportKey, static_cast<int>(Transport::LastUsed));
    storage::Prefs::SetString(Service::LastBleDeviceNameKey, "Old");
    Service& service = Start();
    service.SaveConnectedBleDeviceName("New");
    EXPECT_EQ(service.LastBleDeviceName(), "Old");
}

// One row: a change applied to a service with a saved device and its switches on, then the two
// answers expected. The reason may be empty even without a target, as when auto-reconnect is
// merely switched off.
struct TargetCase {
    const char* name;
    void (*change)(VirelPreferencesService&);
    bool target;
    const char* unavailable;
};

TEST_F(SharedReconnectTest, TargetAndUnavailableReasonFollowTheConnectionPreferences) {
    const TargetCase cases[] = {
        {"saved device", [](Service&) {}, true, ""},
        {"manual", [](Service& s) { s.SetPreferredTransport(Transport::Manual); }, false,
         "Preferred connection is set to Manual."},
        {"bluetooth off", [](Service& s) { s.SetBluetoothEnabled(false); }, false,
         "Preferred connection is set to Manual."},
        {"nearby off", [](Service& s) { s.SetNearbyPermissionEnabled(false); }, false,
         "Nearby is off in App Preferences."},
        {"manual before nearby",
         [](Service& s) {
             // Both obstacles hold at the end, and Manual is the one named although Nearby was
             // switched off first. The reason follows a fixed rank, not the order of the changes.
             s.SetNearbyPermissionEnabled(false);
             s.SetPreferredTransport(Transport::Manual);
         },
         false, "Preferred connection is set to Manual."},
        {"nearby before missing device",
         [](Service& s) {
             // Nearby outranks the missing device, so the text names the switch even though there
             // is also nothing saved to connect to.
             s.ForgetSavedDevice();
             s.SetNearbyPermissionEnabled(false);
         },
         false, "Nearby is off in App Preferences."},
        {"no saved device", [](Service& s) { s.ForgetSavedDevice(); }, false, "No saved Bluetooth device."},
        {"auto-reconnect off", [](Service& s) { s.SetAutoReconnectEnabled(false); }, false, ""},
        {"serial becomes last used", [](Service& s) { s.SetPreferredTransport(Transport::Serial); }, true, ""},
    };
    Service& service = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one service, so each must first undo what the row before it did. The
        // saved device is written back and loaded, then the switches are turned on; without this,
        // a forgotten device or a Manual choice would leak into the next row.
        StoreDefaultDevice();
        service.Load();
        service.SetAutoReconnectEnabled(true);
        service.SetNearbyPermissionEnabled(true);
        service.SetBluetoothEnabled(true);
        c.change(service);
        EXPECT_EQ(service.HasAutoReconnectTarget(), c.target);
        EXPECT_EQ(service.BuildPreferredConnectionUnavailableReason(), c.unavailable);
        // A re-arming change with a target queues the check.
        if (c.target) {
            // The time is -1 when nothing is queued, so a value at or after the present shows that
            // a check is waiting.
            EXPECT_GE(Reconnect().AutoReconnectNotBeforeRealtime(), Now());
        }
    }
}

TEST_F(SharedReconnectTest, OnboardingRecordsTheConnectedDeviceAndLiftsTheSuppression) {
    Service& service = Start();
    // Both switches start off, so finding them on later proves that the onboarding call turned
    // them on.
    service.SetAutoReconnectEnabled(false);
    service.SetBluetoothEnabled(false);
    ConnectReady();
    // The saved device is forgotten while the link is up. The id expected below can then only come
    // from the connected device, not from what the connection stored earlier.
    service.ForgetSavedDevice();
    service.SuppressAutoReconnectForCurrentSession();
    const DateTime now(2026, 3, 4, 15, 5, 0, DateTimeKind::Utc);
    // Fixed only after the connection, so that matching ticks prove the onboarding call recorded
    // the time itself.
    WallClock::SetFixedUtc(now);
    int changes = 0;
    std::vector<VirelPreferenceChange> detailed;
    service.PreferencesChanged.Add([&] { ++changes; });
    service.PreferenceChangedDetailed.Add([&](const VirelPreferenceChange& change) { detailed.push_back(change); });

    // Manual is passed on purpose: the result must still be BLE.
    service.RecordOnboardingConnectionPreference(Transport::Manual);
    EXPECT_TRUE(service.OnboardingComplete());
    EXPECT_EQ(service.PreferredTransport(), Transport::BLE);
    EXPECT_EQ(service.LastTransport(), Transport::BLE);
    EXPECT_TRUE(service.BluetoothEnabled());
    EXPECT_TRUE(service.AutoReconnectEnabled());
    EXPECT_EQ(service.LastBleDeviceId(), sim::DefaultDeviceDescription().id);
    EXPECT_EQ(service.LastConnectedUtcTicks(), now.Ticks());
    EXPECT_EQ(storage::Prefs::GetInt(Service::PreferredTransportKey, -1), static_cast<int>(Transport::BLE));
    EXPECT_EQ(storage::Prefs::GetInt(Service::OnboardingCompleteKey, -1), 1);
    // Several values change, but the general notification is raised once, after which listeners
    // can read them all.
    EXPECT_EQ(changes, 1);
    // The detailed events come in this order and cover just these two preferences; the switches
    // and the saved device change without one. The old transport reads "Manual" because Bluetooth
    // was switched off above.
    const std::vector<VirelPreferenceChange> expected = {
        {"onboarding_complete", "onboarding", "false", "true", "onboarding"},
        {"preferred_transport", "connection", "Manual", "BLE", "onboarding"},
    };
    EXPECT_EQ(detailed, expected);
    // Lifting the suppression queues nothing by itself while the link is up.
    EXPECT_EQ(Reconnect().AutoReconnectNotBeforeRealtime(), -1);

    WallClock::UseSystemClock();

    // The suppression is lifted: a dropped link is reconnected.
    device->DropLink();
    EXPECT_TRUE(RunUntil([&] { return attempts.size() == 1 && link->isConnected; }));

    // Every choice ends as BLE on this build.
    for (const Transport choice : {Transport::LastUsed, Transport::Serial, static_cast<Transport>(9)}) {
        // Going back to Manual before each choice makes the BLE result the work of the call, not a
        // leftover of the previous round.
        service.SetPreferredTransport(Transport::Manual);
        service.RecordOnboardingConnectionPreference(choice);
        EXPECT_EQ(service.PreferredTransport(), Transport::BLE) << static_cast<int>(choice);
    }
}

TEST(SavedDeviceConnectionStateTest, BleNeedsNearbyAndSerialIsNeverBegun) {
    using DeviceState = Kyt::API::DeviceState;
    for (const bool nearby : {true, false}) {
        SCOPED_TRACE(nearby ? "nearby on" : "nearby off");
        VirelPreferenceValues values;
        values.nearbyPermissionEnabled = nearby;
        for (const DeviceState resolved : {VirelPreferencesService::ResolvePreferredDeviceState(),
                                           VirelPreferencesService::ResolveNewDevicePairingState()})
            EXPECT_EQ(VirelSavedDevice::CanBeginConnectionForState(values, resolved), nearby);
        // Only the BLE states depend on Nearby. Serial is refused and the other two states are
        // allowed with the switch on or off, which is why these checks sit inside the loop.
        EXPECT_FALSE(VirelSavedDevice::CanBeginConnectionForState(values, DeviceState::SERIAL_STATE));
        EXPECT_TRUE(VirelSavedDevice::CanBeginConnectionForState(values, DeviceState::NO_STATE));
        EXPECT_TRUE(VirelSavedDevice::CanBeginConnectionForState(values, DeviceState::BT_STATE));
    }
}

TEST(SavedDeviceSummaryTest, LastConnectedSummaryInLocalTime) {
    // Two hours ahead of UTC, the fixed time is 22:00 on March 6 locally. 13:05 UTC then reads
    // 3:05 PM today, and 07:00 UTC on March 5 reads 9:00 AM yesterday. March 4 is two days back
    // and gets a date without a time.
    WallClock::SetLocalOffset(TimeSpan(2, 0, 0));
    WallClock::SetFixedUtc(DateTime(2026, 3, 6, 20, 0, 0, DateTimeKind::Utc));
    struct Case {
        std::int64_t ticks;
        const char* summary;
    };
    const Case cases[] = {
        {DateTime(2026, 3, 6, 13, 5, 0, DateTimeKind::Utc).Ticks(), "Today at 3:05 PM"},
        // 23:30 UTC the day before is already today in local time.
        {DateTime(2026, 3, 5, 23, 30, 0, DateTimeKind::Utc).Ticks(), "Today at 1:30 AM"},
        {DateTime(2026, 3, 5, 7, 0, 0, DateTimeKind::Utc).Ticks(), "Yesterday at 9:00 AM"},
        {DateTime(2026, 3, 4, 10, 0, 0, DateTimeKind::Utc).Ticks(), "Mar 4, 2026"},
        {0, "Not recorded"},
        {-5, "Not recorded"},
        {DateTime::MaxTicks + 1, "Not recorded"},
    };
    for (const auto& c : cases) {
        VirelPreferenceValues values;
        // Zero, negative ticks and ticks above the maximum are no usable date, so they must be
        // turned away before any conversion to local time.
        values.lastConnectedUtcTicks = c.ticks;
        EXPECT_EQ(VirelSavedDevice::BuildLastConnectedSummary(values), c.summary) << c.ticks;
    }
    // Offset and clock are global, and this test has no fixture to restore them. The checks above
    // do not abort the test, so these lines are reached even when one fails.
    WallClock::UseSystemLocalOffset();
    WallClock::UseSystemClock();
}

}  // namespace
}  // namespace virel::session::testing
