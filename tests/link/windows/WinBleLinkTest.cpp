/*
 * Checks WinBLEManager alone, between the scripted native library and a recording link. Outgoing
 * operations are checked through Fake().calls and Fake().sent, and incoming events through
 * link.calls, which Take hands over for comparison. Native callbacks have no effect on the link
 * until Step runs, so tests raise them first, step, and then look. Connect sets up the selected
 * device that many of these operations depend on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/protocol/KytMessage.h"
#include "link/windows/BleApi.h"
#include "platform/engine/NativeLibrary.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/link/windows/WinBleTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::engine::Engine;
using virel::engine::LogType;
using virel::engine::ScopedLogCapture;
using Strings = std::vector<std::string>;

// The limit is inclusive: 512 bytes go out and 513 are refused. The oversized, empty and
// unaddressed payloads are all turned away before the library is called, which is why sent still
// holds one record afterwards.
TEST_F(WinBleTest, PayloadsUpToTheNativeBufferAreSentAndLargerOnesRefused) {
    Connect("dev1");
    ScopedLogCapture log;
    EXPECT_TRUE(ble->SendData(std::vector<std::uint8_t>(512, 7)));
    ASSERT_EQ(Fake().sent.size(), 1u);
    EXPECT_EQ(Fake().sent[0].size, 512);

    EXPECT_FALSE(ble->SendData(std::vector<std::uint8_t>(513, 7)));
    EXPECT_EQ(log->Messages(LogType::Error),
              Strings{"Windows BLE send was rejected because the 513-byte payload exceeds the 512-byte native buffer."});
    EXPECT_FALSE(ble->SendData({}));
    EXPECT_TRUE(log->Contains("Windows BLE send was skipped because the payload is empty."));
    ble->selectedDeviceId.clear();
    EXPECT_FALSE(ble->SendData(std::vector<std::uint8_t>{1}));
    EXPECT_TRUE(log->Contains(
        "Windows BLE send was skipped because its device, service, or characteristic identifier is missing."));
    EXPECT_EQ(Fake().sent.size(), 1u);

    // The library's own answer is the result.
    Connect("dev1");
    // With valid input the manager passes the library's refusal on as its own result. The fake
    // stores the record before answering, so the explicit service and characteristic can be read
    // from it despite the failure.
    Fake().sendResult = false;
    EXPECT_FALSE(ble->SendData(std::vector<std::uint8_t>{1}, "{svc}", "{chr}"));
    EXPECT_EQ(BleRecords::FieldText(Fake().sent.back().serviceUuid), "{svc}");
    EXPECT_EQ(BleRecords::FieldText(Fake().sent.back().characteristicUuid), "{chr}");
}

// The 60 bytes are a 4-byte header and seven commands of 8 bytes, 4 + 7 * 8. The third byte, 56,
// is the length of the part after the header. The first 20 bytes cover the header and two
// commands, and the seventh command starts at 4 + 6 * 8 = 52.
TEST_F(WinBleTest, TheTestWriteIsOneOdorFrameOfSevenCommands) {
    Connect("dev1");
    ASSERT_TRUE(ble->Write());
    const auto& data = Fake().sent.at(0);
    ASSERT_EQ(data.size, 60);
    const std::vector<std::uint8_t> head(data.buf, data.buf + 20);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{227, 20, 56, 0, 4, 98, 'U', 'U', 'I', 'D', '1', 0x0A, 4, 0, 'U', 'U',
                                               'I', 'D', '2', 0x0A}));
    EXPECT_EQ(std::vector<std::uint8_t>(data.buf + 52, data.buf + 60),
              (std::vector<std::uint8_t>{4, 0, 'U', 'U', 'I', 'D', '7', 0x0A}));
    EXPECT_EQ(BleRecords::FieldText(data.characteristicUuid), "{6e400002-b5a3-f393-e0a9-e50e24dcca9e}");
}

// A notification is first reported raw with its byte count, then handed to the handler for its
// characteristic. An unknown characteristic gets the raw report and a log line but no handler
// call. The battery UUID is matched here in upper case, unlike the ready UUID in the last case.
TEST_F(WinBleTest, NotificationsAreRoutedByCharacteristic) {
    struct Case {
        std::string characteristic;
        std::vector<std::string> calls;
        std::string logLine;
    };
    const Case cases[] = {
        {"{6e400005-b5a3-f393-e0a9-e50e24dcca9e}",
         {"Raw({6e400005-b5a3-f393-e0a9-e50e24dcca9e},2)", "Ready(2)"},
         "WinBLE: Ready State Received value=1"},
        {"{6e400006-b5a3-f393-e0a9-e50e24dcca9e}",
         {"Raw({6e400006-b5a3-f393-e0a9-e50e24dcca9e},2)", "ErrorStatus(2)"},
         "WinBLE: Error Update Received"},
        {"{da2e7828-fbce-4e01-ae9e-261174997c48}",
         {"Raw({da2e7828-fbce-4e01-ae9e-261174997c48},2)", "Firmware(2)"},
         "WinBLE: Firmware Update Received"},
        {"{00002A19-0000-1000-8000-00805F9B34FB}",
         {"Raw({00002A19-0000-1000-8000-00805F9B34FB},2)", "Battery(2)"},
         "WinBLE: Battery Level Received value=1"},
        // The other UUIDs are matched in the library's lower case only.
        {"{6E400005-B5A3-F393-E0A9-E50E24DCCA9E}",
         {"Raw({6E400005-B5A3-F393-E0A9-E50E24DCCA9E},2)"},
         "WinBLE: Received data from unknown characteristic: {6E400005-B5A3-F393-E0A9-E50E24DCCA9E}"},
    };
    Connect("dev1");
    for (const auto& c : cases) {
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        ScopedLogCapture log;
        // The sender is "DEV1" while "dev1" is selected, so the comparison of device IDs has to
        // ignore case. The first payload byte is the value=1 of the log lines.
        NativeData(MakeData("DEV1", c.characteristic, {1, 2}));
        EXPECT_TRUE(link.calls.empty()) << "handled off the main thread: " << c.characteristic;
        Step();
        EXPECT_EQ(link.Take(), c.calls) << c.characteristic;
        EXPECT_TRUE(log->Contains(c.logLine)) << c.logLine;
    }
}

// Bytes on this characteristic form a protocol frame: a 4-byte header whose third byte gives the
// length 3, then the text "Fir". The link sees only the raw report of 7 bytes; the decoded name
// arrives through the KytMessage event.
TEST_F(WinBleTest, DataNotificationsGoToTheFrameCodec) {
    Connect("dev1");
    std::string cartridge;
    KytMessage::OnCartridgeNameReceived.Add([&](const std::string& name) { cartridge = name; });
    NativeData(MakeData("dev1", "{6e400003-b5a3-f393-e0a9-e50e24dcca9e}", {0, 35, 3, 0, 'F', 'i', 'r'}));
    Step();
    EXPECT_EQ(link.Take(), Strings{"Raw({6e400003-b5a3-f393-e0a9-e50e24dcca9e},7)"});
    EXPECT_EQ(cartridge, "Fir");
}

// Three things make a notification disappear: a link that is not connected, a device ID other than
// the selected one, and a size of zero.
TEST_F(WinBleTest, NotificationsThatDoNotBelongToTheConnectionAreDropped) {
    ScopedLogCapture log;
    const std::string ready = "{6e400005-b5a3-f393-e0a9-e50e24dcca9e}";
    // The device is selected without Connect, so the missing connection is the only reason left
    // for the first drop.
    ble->selectedDeviceId = "dev1";
    NativeData(MakeData("dev1", ready, {1}));  // the link is not connected
    Step();
    Connect("dev1");
    NativeData(MakeData("dev2", ready, {1}));
    NativeData(MakeData("dev1", ready, {}));
    Step();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(log->Contains("WinBLE: Ignored stale notification for a non-active device. callbackDeviceId='dev2', "
                              "activeDeviceId='dev1', characteristic='" + ready + "'."));
    EXPECT_TRUE(log->Contains("WinBLE: data.buf is null or size=0. Skipping."));

    // A size past the buffer is cut to the buffer.
    auto oversized = MakeData("", ready, std::vector<std::uint8_t>(512, 1));
    // The buffer is filled completely and only the size is falsified, so 600 must be cut to 512
    // before the bytes are read. The empty device ID also shows that a callback naming no device
    // is accepted for the current connection.
    oversized.size = 600;
    NativeData(oversized);
    Step();
    EXPECT_EQ(link.Take(), (Strings{"Raw(" + ready + ",512)", "Ready(512)"}));
    EXPECT_TRUE(log->Contains("WinBLE: received invalid size=600 for the 512-byte managed buffer; truncating."));
}

// One timing case: which expectation is armed, how long afterwards the native callback comes, and
// what the link should then hear. Empty linkCalls means the callback is swallowed.
struct DisconnectCase {
    const char* name;
    bool local;  // else an expected firmware restart
    double secondsLater;
    std::vector<std::string> linkCalls;
};

// Inherits the transport fixture for its helpers and WithParamInterface for GetParam.
class WinBleDisconnectWindowTest : public WinBleTest, public ::testing::WithParamInterface<DisconnectCase> {};

// A local disconnect clears the selected device at once and arms an expectation for its callback;
// preparing for a restart arms a different one. The age of the expectation when the callback
// arrives decides whether it is swallowed, reported as a restart, or reported as an ordinary loss.
TEST_P(WinBleDisconnectWindowTest, ANativeDisconnectIsReadByTheExpectationItFallsIn) {
    const DisconnectCase& c = GetParam();
    Connect("dev1");
    if (c.local) {
        ble->Disconnect();
        EXPECT_EQ(Fake().calls, (Strings{"UnsubscribeAllCharacteristics()", "Disconnect(dev1)"}));
        EXPECT_EQ(ble->selectedDeviceId, "");
    } else {
        ASSERT_TRUE(ble->PrepareForExpectedFirmwareRestart());
    }
    // Removes the calls made by the local disconnect, so the check below sees only what the
    // callback caused.
    Fake().calls.clear();
    Engine::RunFor(c.secondsLater, 0.5);
    NativeDisconnect(u"DEV1");
    Step();
    EXPECT_EQ(link.Take(), c.linkCalls);
    if (!c.linkCalls.empty()) {
        // The clean-up uses the ID as the callback spelled it, not the selected "dev1".
        EXPECT_EQ(Fake().calls, Strings{"CleanUpDevice(DEV1)"});
        EXPECT_EQ(ble->selectedDeviceId, "");
    }
}

// Each window is tested half a second to either side of its end: 9.5 and 10.5 around ten seconds,
// 14.5 and 15.5 around fifteen. An expired restart expectation falls back to the ordinary reason.
// The lambda uses the name field as the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Windows, WinBleDisconnectWindowTest,
    ::testing::Values(DisconnectCase{"LocalWithinTenSeconds", true, 9.5, {}},
                      DisconnectCase{"LocalAfterTenSeconds", true, 10.5,
                                     {"Reason(WinBleDeviceDisconnectCallback)", "Disconnected"}},
                      DisconnectCase{"FirmwareRestartWithinFifteenSeconds", false, 14.5,
                                     {"Reason(ExpectedFirmwareRestart)", "Disconnected"}},
                      DisconnectCase{"FirmwareRestartAfterFifteenSeconds", false, 15.5,
                                     {"Reason(WinBleDeviceDisconnectCallback)", "Disconnected"}}),
    [](const auto& info) { return info.param.name; });

// The expectation belongs to dev1. The callback for dev2 is reported, since no device is selected
// any more, and leaves the expectation armed. The first callback for dev1 uses it up, so the
// second one is reported like any other loss.
TEST_F(WinBleTest, ALocalDisconnectIsConsumedOnceAndOnlyByItsDevice) {
    ScopedLogCapture log;
    Connect("dev1");
    ble->Disconnect();
    NativeDisconnect(u"dev2");  // another device: the expectation stays armed
    Step();
    EXPECT_EQ(link.Take(), (Strings{"Reason(WinBleDeviceDisconnectCallback)", "Disconnected"}));
    NativeDisconnect(u"dev1");
    Step();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_TRUE(log->Contains("WinBLE: Ignored native disconnect callback already handled by the local disconnect "
                              "path. deviceId='dev1'."));
    NativeDisconnect(u"dev1");
    Step();
    EXPECT_EQ(link.Take(), (Strings{"Reason(WinBleDeviceDisconnectCallback)", "Disconnected"}));
}

// Here dev1 is still selected, so a callback for dev2 is ignored; after a local disconnect, with
// nothing selected, the same callback would be reported.
TEST_F(WinBleTest, ADisconnectOfAnotherDeviceThanTheSelectedOneIsStale) {
    ScopedLogCapture log;
    Connect("dev1");
    NativeDisconnect(u"dev2");
    Step();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(ble->selectedDeviceId, "dev1");
    EXPECT_TRUE(log->Contains(
        "WinBLE: Ignored stale disconnect callback for a non-active device. callbackDeviceId='dev2', activeDeviceId='dev1'."));
}

TEST_F(WinBleTest, ARestartCannotBeExpectedWithoutADevice) {
    ScopedLogCapture log;
    EXPECT_FALSE(ble->PrepareForExpectedFirmwareRestart());
    EXPECT_TRUE(log->Contains("WinBLE: Cannot prepare for a firmware restart without an active device ID."));
}

// Leaves out a single entry point to show that one failed lookup disables the whole runtime.
class WinBleWithoutEnabledCheckTest : public WinBleTest {
protected:
    std::set<std::string> MissingEntryPoints() const override { return {"IsBluetoothEnabled"}; }
};

// The first failing call fixes the reason, and later operations are refused with it.
// IsBLESupported is false although its entry point exists and the fake would answer yes. Refusals
// append their own sentence to the stored reason, while the queries fall back to 0 and "Unknown
// Device".
TEST_F(WinBleWithoutEnabledCheckTest, AFailedLibraryStaysFailedAndRefusesEveryLaterOperation) {
    ScopedLogCapture log;
    EXPECT_FALSE(ble->IsBLEEnabled());
    std::string reason;
    EXPECT_FALSE(ble->IsRuntimeAvailable(&reason));
    EXPECT_EQ(reason,
              "Windows BLE native DLL enabled check failed: Unable to find an entry point named 'IsBluetoothEnabled' "
              "in native library 'BleWinrtDll.dll'.");
    EXPECT_FALSE(ble->IsBLEEnabled());
    EXPECT_FALSE(ble->IsBLESupported());

    std::string error;
    // Cleared so that the empty list at the end covers the scan, send and size requests made after
    // the failure.
    Fake().calls.clear();
    EXPECT_FALSE(ble->StartDeviceScan(&error));
    EXPECT_EQ(error, reason + " Windows BLE scan was not started.");
    EXPECT_FALSE(ble->isScanningDevices);
    Connect("dev1");
    EXPECT_FALSE(ble->SendData(std::vector<std::uint8_t>{1}));
    EXPECT_EQ(ble->GetMaxWritePayloadBytes(), 0);
    EXPECT_EQ(ble->GetDeviceName("dev1"), "Unknown Device");
    Step();  // no polling either
    EXPECT_TRUE(Fake().calls.empty());
    EXPECT_TRUE(log->Contains(reason + " Windows BLE send was not started."));
}

// The base set-up first creates the component on a working fake. The library is then replaced by
// null and the bindings are reset, so the next native call has to resolve again and fails at
// loading.
class WinBleWithoutLibraryTest : public WinBleTest {
protected:
    void SetUp() override {
        WinBleTest::SetUp();
        virel::engine::NativeLibraries::Install(std::string(kBleNativeLibrary), nullptr);
        BleApi::ResetBindings();
    }
};

TEST_F(WinBleWithoutLibraryTest, AMissingLibraryFailsTheCallThatNeededIt) {
    std::string error;
    EXPECT_FALSE(ble->StartDeviceScan(&error));
    // The text is put together around the name of the operation, here "Windows BLE scan", where
    // the missing entry point case has "enabled check". The same failure then makes the runtime
    // unavailable.
    EXPECT_EQ(error, "Windows BLE native DLL Windows BLE scan failed: Unable to load native library 'BleWinrtDll.dll'.");
    EXPECT_FALSE(ble->IsRuntimeAvailable());
}

// Enabling registers the disconnect and data callbacks and disabling withdraws them, so the
// library holds no pointer into a disabled component. The connected callback stays unregistered.
TEST_F(WinBleTest, TheCallbacksLiveAsLongAsTheComponentIsEnabled) {
    EXPECT_NE(Fake().disconnectCallback, nullptr);
    EXPECT_NE(Fake().dataCallback, nullptr);
    EXPECT_EQ(Fake().connectedCallback, nullptr);
    ASSERT_TRUE(ble->StartDeviceScan());
    Fake().calls.clear();

    ble->SetEnabled(false);
    EXPECT_EQ(Fake().disconnectCallback, nullptr);
    EXPECT_EQ(Fake().dataCallback, nullptr);
    EXPECT_EQ(Fake().calls, (Strings{"UnsubscribeAllCharacteristics()", "StopDeviceScan()"}));
    EXPECT_FALSE(ble->isScanningDevices);

    ble->SetEnabled(true);
    EXPECT_NE(Fake().disconnectCallback, nullptr);
    EXPECT_NE(Fake().dataCallback, nullptr);

    // Destroying takes effect in Step and runs two stages. Shutdown repeats the unsubscribe and
    // stop already sent by disabling, so both must tolerate having nothing to stop, and Quit comes
    // last.
    Fake().calls.clear();
    virel::engine::Destroy(object);
    Step();
    EXPECT_EQ(Fake().disconnectCallback, nullptr);
    // Disabled first, then shut down.
    EXPECT_EQ(Fake().calls, (Strings{"UnsubscribeAllCharacteristics()", "StopDeviceScan()",
                                     "UnsubscribeAllCharacteristics()", "StopDeviceScan()", "Quit()"}));
}

// Support and power are separate answers: switching Bluetooth off leaves IsBLESupported true. A
// name the library cannot supply becomes "Unknown Device".
TEST_F(WinBleTest, AdapterAndPayloadSizeQueries) {
    Fake().bluetoothEnabled = false;
    EXPECT_FALSE(ble->IsBLEEnabled());
    EXPECT_TRUE(ble->IsBLESupported());
    EXPECT_EQ(ble->GetDeviceName("dev1"), "Unknown Device");
    Fake().deviceNameAnswer = "Virel One";
    EXPECT_EQ(ble->GetDeviceName("dev1"), "Virel One");

    EXPECT_EQ(ble->GetMaxWritePayloadBytes(), 0);  // no device
    Connect("dev1");
    // The native size is clamped to the range 0 to 512: 1000 becomes 512, the size of the send
    // buffer, and -3 becomes 0.
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{244, 244}, {512, 512}, {1000, 512}, {0, 0}, {-3, 0}};
    for (const auto& [native, expected] : sizes) {
        Fake().maxWritePayload = native;
        EXPECT_EQ(ble->GetMaxWritePayloadBytes(), expected) << native;
    }
    EXPECT_EQ(Fake().calls.back(),
              "GetMaxWritePayloadBytes(dev1,{6e400001-b5a3-f393-e0a9-e50e24dcca9e},{6e400002-b5a3-f393-e0a9-e50e24dcca9e})");

    // Only the low 48 bits are printed, so the leading FFFF is dropped. Missing high bytes are
    // padded with zeros.
    EXPECT_EQ(WinBLEManager::MacToString(0xFFFFA1B2C3D4E5F6), "a1:b2:c3:d4:e5:f6");
    EXPECT_EQ(WinBLEManager::MacToString(0x0102), "00:00:00:00:01:02");
}

// A refusal leaves isSubscribed false. With one argument the default service is filled in; with
// two, the first is the service. Both requests are recorded as non-blocking, shown by the final 0.
TEST_F(WinBleTest, SubscribingMarksTheSubscriptionWhenTheLibraryAccepts) {
    Connect("dev1");
    Fake().subscribeResult = false;
    EXPECT_FALSE(ble->Subscribe("{6e400005-b5a3-f393-e0a9-e50e24dcca9e}"));
    EXPECT_FALSE(ble->isSubscribed);
    Fake().subscribeResult = true;
    EXPECT_TRUE(ble->Subscribe("{180f}", "{2a19}"));
    EXPECT_TRUE(ble->isSubscribed);
    EXPECT_EQ(Fake().calls, (Strings{"SubscribeCharacteristic(dev1,{6e400001-b5a3-f393-e0a9-e50e24dcca9e},"
                                     "{6e400005-b5a3-f393-e0a9-e50e24dcca9e},0)",
                                     "SubscribeCharacteristic(dev1,{180f},{2a19},0)"}));
}

}  // namespace
}  // namespace Kyt::testing
