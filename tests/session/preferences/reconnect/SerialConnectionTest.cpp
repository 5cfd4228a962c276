// The desktop serial path of the preference service: the failure texts, the transport conflict
// rule, and a serial auto-connect whose outcome the test scripts in place of the serial transport
// this build lacks.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Task.h"
#include "tests/session/preferences/reconnect/ReconnectFixture.h"

namespace virel::session::testing {
namespace {

using Kyt::ConnectionManager;
using Transport = VirelPreferredTransport;

TEST(SerialConnectionFailureMessageTest, TextFollowsTheCodeBeforeTheFirstColon) {
    struct Case {
        const char* reason;
        const char* message;
    };
    // The code is what stands before the first colon, so "SerialHandshakeFailed:COM3:timeout" is
    // looked up as "SerialHandshakeFailed" and the rest is dropped from the text. The match is
    // exact and case-sensitive. Blank reasons get the general advice.
    const Case cases[] = {
        {"", "Serial connection failed. Try reconnecting the Virel USB cable."},
        {"  ", "Serial connection failed. Try reconnecting the Virel USB cable."},
        {"NoSupportedSerialAdapterFound", "No supported Virel USB serial adapter was found."},
        {"NoSerialPortsFound:scan=4", "No supported Virel USB serial adapter was found."},
        {"SerialHandshakeFailed:COM3:timeout",
         "The Virel USB serial adapter was found, but the device did not respond."},
        {"SerialPortOpenFailed: COM3",
         "The Virel serial port could not be opened. Close other apps using the device and try again."},
        {"NativeSerialUnavailable", "Serial connection support is unavailable on this platform."},
        {"SerialAutoConnectAlreadyRunning", "A serial connection attempt is already in progress."},
        // Any other code, also one that only begins like a known one, names the whole reason.
        {"InvalidSerialPort:COM9", "Serial connection failed: InvalidSerialPort:COM9"},
        {"SerialHandshakeFailedTwice", "Serial connection failed: SerialHandshakeFailedTwice"},
        {"serialhandshakefailed", "Serial connection failed: serialhandshakefailed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirelPreferencesService::BuildSerialConnectionFailureMessage(c.reason), c.message)
            << "reason '" << c.reason << "'";
}

TEST(DesktopPreferredTransportConflictTest, SerialAndBluetoothSwitchResolveEachOther) {
    struct Case {
        Transport preferred;
        bool bluetooth;
        bool serialSupported;
        Transport resolved;
    };
    // The Bluetooth switch wins over a preference that contradicts it: Serial with Bluetooth on
    // becomes BLE, and BLE with Bluetooth off becomes Serial. Pairs that already agree stay as
    // they are, and so do LastUsed and Manual, which name no transport to contradict.
    const Case cases[] = {
        {Transport::Serial, true, true, Transport::BLE},   {Transport::BLE, false, true, Transport::Serial},
        {Transport::Serial, false, true, Transport::Serial}, {Transport::BLE, true, true, Transport::BLE},
        {Transport::LastUsed, false, true, Transport::LastUsed}, {Transport::Manual, true, true, Transport::Manual},
        // Without serial support the choice stands.
        {Transport::Serial, true, false, Transport::Serial}, {Transport::BLE, false, false, Transport::BLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirelPreferencesService::ResolveDesktopPreferredTransportConflict(c.preferred, c.bluetooth,
                                                                                   c.serialSupported),
                  c.resolved)
            << EnumName(c.preferred) << " bluetooth=" << c.bluetooth << " serial=" << c.serialSupported;
}

// Runs the service against a scripted serial transport. A test installs its script before it
// begins a serial connection, and the script's task then decides the outcome, at once or later.
// Failure reasons do not travel in that task, which yields just a bool; they are reported through
// the link.
class SerialConnectionTest : public SharedReconnectTest {
protected:
    // The serial transport answers each auto-connect with the attempt of `serial`, recording the baud
    // rate asked for.
    void ScriptSerial(std::function<engine::Task<bool>(ConnectionManager&)> serial) {
        // The script is set on the class, not on one manager, so a later call replaces it for
        // whichever link asks next. It captures the fixture and is valid only while the fixture
        // lives.
        ConnectionManager::SetSerialAutoConnectScript(
            [this, serial = std::move(serial)](ConnectionManager& manager, int baudRate) {
                // Recorded before the attempt runs, so the rate is kept whatever the script
                // returns.
                baudRates.push_back(baudRate);
                return serial(manager);
            });
    }

    std::vector<int> baudRates;
};

TEST_F(SerialConnectionTest, OutcomeAtOnceDecidesTheResultAndTheFailureText) {
    // One row: how the scripted attempt ends, and what the service must return and explain. A
    // missing result stands for an attempt still pending when the call returns.
    struct Case {
        const char* name;
        std::optional<bool> result;  // none: still running
        const char* failure;         // reported by the transport before the result, or null
        bool begun;
        const char* reason;
    };
    // An attempt that is pending and one that has already succeeded both count as begun. Only a
    // result of false that is there at once makes the call return false.
    const Case cases[] = {
        {"running", std::nullopt, nullptr, true, ""},
        {"connected at once", true, nullptr, true, ""},
        {"port busy", false, "SerialPortOpenFailed:COM3", false,
         "The Virel serial port could not be opened. Close other apps using the device and try again."},
        {"no adapter", false, "NoSupportedSerialAdapterFound", false,
         "No supported Virel USB serial adapter was found."},
    };
    Service& service = Start();
    // Kept outside the loop so that the source of the pending task outlives its row. That attempt
    // is never completed, and the later rows can begin all the same.
    std::vector<engine::TaskCompletionSource<bool>> running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptSerial([&](ConnectionManager& manager) {
            // The reason has to be reported before the false result is handed back, because the
            // service must have its text ready when the call returns.
            if (c.failure) manager.ReportSerialAutoConnectFailed(c.failure);
            if (c.result) return engine::Task<bool>::FromResult(*c.result);
            running.emplace_back();
            return running.back().GetTask();
        });
        EXPECT_EQ(service.TryBeginSerialAutoConnection(link), c.begun);
        EXPECT_EQ(service.LastConnectionActionFailureReason(), c.reason);
        // Exactly one serial attempt per call; the record is cleared below so that the next row
        // counts from zero.
        ASSERT_EQ(baudRates.size(), 1u);
        EXPECT_EQ(baudRates[0], 115200);
        baudRates.clear();
    }
    // Without a link the call fails but also clears the text left by the "no adapter" row, so an
    // old failure is not shown for it.
    EXPECT_FALSE(service.TryBeginSerialAutoConnection(nullptr));
    EXPECT_EQ(service.LastConnectionActionFailureReason(), "");
}

TEST_F(SerialConnectionTest, WithoutASerialTransportTheAttemptFailsAtOnceAndIsRetriedOverBle) {
    StoreDefaultDevice();
    Service& service = Start();
    Step();
    // No script is installed here, so this is the build's own answer: the failure arrives inside
    // the call.
    EXPECT_FALSE(service.TryBeginSerialAutoConnection(link));
    EXPECT_EQ(service.LastConnectionActionFailureReason(),
              "Serial connection support is unavailable on this platform.");
    // The link's failure event reached the shared auto-reconnect: a retry is queued 2 s ahead.
    EXPECT_EQ(Reconnect().AutoReconnectRetryAttempts(), 1);
    // No frame has run since the failure, so the time has not moved and the tolerance can be tiny.
    EXPECT_NEAR(Reconnect().AutoReconnectNotBeforeRealtime() - Now(), 2, 1e-6);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }));
    // The queued retry takes the place of the start-up attempt: one attempt in all, not two.
    EXPECT_EQ(attempts.size(), 1u);
}

TEST_F(SerialConnectionTest, LaterSerialFailureIsRetriedUnlessAnOwnerPresentsIt) {
    StoreDefaultDevice();
    Service& service = Start();
    Step();
    // Declared before the script that refers to it, and completed by hand below to place the
    // failure after the call has returned.
    engine::TaskCompletionSource<bool> attempt;
    ScriptSerial([&](ConnectionManager&) { return attempt.GetTask(); });
    ASSERT_TRUE(service.TryBeginSerialAutoConnection(link));
    // A pending attempt is not a failure, so no retry has been counted yet.
    EXPECT_EQ(Reconnect().AutoReconnectRetryAttempts(), 0);

    // The failure reaches the service twice, as an event with the reason and as a false result.
    // The count below must still be 1, so the pair is treated as one failure.
    link->ReportSerialAutoConnectFailed("SerialHandshakeFailed:COM3");
    attempt.TrySetResult(false);
    EXPECT_EQ(service.LastConnectionActionFailureReason(),
              "The Virel USB serial adapter was found, but the device did not respond.");
    EXPECT_EQ(Reconnect().AutoReconnectRetryAttempts(), 1);

    // A new owner defers from the start, so registering it is all it takes to hold back the
    // retries.
    AddOwner("desktop_setup_flow");
    link->ReportSerialAutoConnectFailed("SerialPortOpenFailed");
    EXPECT_EQ(service.LastConnectionActionFailureReason(),
              "The Virel serial port could not be opened. Close other apps using the device and try again.");
    EXPECT_TRUE(log->Contains("[VirelPreferencesService] Foreground connection owner 'desktop_setup_flow' will "
                              "present the connection failure; no background retry was queued. "
                              "reason=SerialPortOpenFailed"));
    // The retry queued by the first failure is withdrawn as well, while the count stays at 1
    // because the second failure was not added to it.
    EXPECT_EQ(Reconnect().AutoReconnectNotBeforeRealtime(), -1);
    EXPECT_EQ(Reconnect().AutoReconnectRetryAttempts(), 1);

    // Once the service is disabled the link's serial failures no longer reach it.
    service.SetEnabled(false);
    // Had this been handled, the text would now say that no supported adapter was found.
    link->ReportSerialAutoConnectFailed("NoSerialPortsFound");
    EXPECT_EQ(service.LastConnectionActionFailureReason(),
              "The Virel serial port could not be opened. Close other apps using the device and try again.");
}

// The saved device is in range but first advertises 2 s after a scan starts.
class LateAdvertisementTest : public SerialConnectionTest {
protected:
    // Keeps the base fixture from adding its own device, which would not have the delay the helper
    // sets.
    LateAdvertisementTest() { addDefaultDevice = false; }

    // Whether the saved device is connected once it advertises, with or without a serial attempt
    // begun while the saved-device search runs.
    bool SavedDeviceConnectsOnceAdvertised(bool serialAttempt) {
        auto description = sim::DefaultDeviceDescription();
        // Set on the description before the device is created from it.
        description.timing.advertiseDelay = 2;
        device = radio->AddDevice(description);
        StoreDefaultDevice();
        Service& service = Start();
        // The attempt starts about 0.75 s after the link is created, before the device can
        // advertise, so the search is still running when the serial attempt cuts in.
        EXPECT_TRUE(RunUntil([&] { return !attempts.empty(); }));
        if (serialAttempt) {
            // This task is never completed. Whatever changes is therefore caused by beginning the
            // serial attempt, not by its outcome.
            ScriptSerial([this](ConnectionManager&) { return serialAttempt_.GetTask(); });
            EXPECT_TRUE(service.TryBeginSerialAutoConnection(link));
        }
        // Five seconds leave ample room for the 2 s delay, so false means that the device was not
        // connected although it could be seen.
        return RunUntil([&] { return link->isConnected; }, 5);
    }

private:
    engine::TaskCompletionSource<bool> serialAttempt_;
};

TEST_F(LateAdvertisementTest, SearchForTheSavedDeviceConnectsIt) {
    // The control for the next test: with the same timing and no serial attempt, the device does
    // connect within the limit.
    EXPECT_TRUE(SavedDeviceConnectsOnceAdvertised(false));
}

TEST_F(LateAdvertisementTest, SerialAttemptDropsTheSavedDeviceTarget) {
    // A connection here would mean that the search went on behind the serial attempt and took the
    // link over to BLE.
    EXPECT_FALSE(SavedDeviceConnectsOnceAdvertised(true));
}

}  // namespace
}  // namespace virel::session::testing
