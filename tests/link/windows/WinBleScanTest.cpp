/*
 * Drives the Windows BLE transport against a scripted native library and checks what it passes on
 * to the device link. The tests queue results in the fake's device, service, characteristic and
 * read queues, advance the engine with Step, and compare the calls the link recorded. Since Take
 * empties that record, a comparison covers only what happened after the previous one. An accepted
 * service scan that also saw the device-information service starts the model read, and the later
 * fixtures build on that point.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/windows/BleApi.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Log.h"
#include "tests/link/windows/WinBleTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::engine::LogType;
using virel::engine::ScopedLogCapture;
using Strings = std::vector<std::string>;

constexpr std::string_view kPrimary = "{6e400001-b5a3-f393-e0a9-e50e24dcca9e}";
constexpr std::string_view kDeviceInformation = "{0000180a-0000-1000-8000-00805f9b34fb}";
constexpr std::string_view kModel = "{00002a24-0000-1000-8000-00805f9b34fb}";

// The send record is 512 data bytes, a two-byte size and three UTF-16 ids of 512 bytes each: 512 +
// 2 + 3 * 512 = 2050. The ids therefore start at bytes 514, 1026 and 1538, which are the offsets
// read below.
TEST_F(WinBleTest, RecordsCrossTheLibraryInTheirFixedLayout) {
    EXPECT_EQ(sizeof(BleRecords::DeviceUpdate), 832u);
    EXPECT_EQ(sizeof(BleRecords::Service), 200u);
    EXPECT_EQ(sizeof(BleRecords::Characteristic), 400u);
    EXPECT_EQ(sizeof(BleRecords::BLEData), 2050u);
    EXPECT_EQ(sizeof(BleRecords::ErrorMessage), 2048u);

    Connect("dev1");
    const std::uint8_t payload[] = {0xAB, 0xCD, 0xEF};
    ASSERT_TRUE(ble->SendData(payload));
    ASSERT_EQ(Fake().sent.size(), 1u);
    // Reading the record as bytes pins the offsets themselves. Comparing through the struct's
    // members would still pass if a field moved.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&Fake().sent[0]);
    EXPECT_EQ(raw[0], 0xAB);
    EXPECT_EQ(raw[2], 0xEF);
    EXPECT_EQ(raw[512] | raw[513] << 8, 3);                        // size, little-endian
    EXPECT_EQ(raw[514], 'd');                                      // device id, UTF-16
    EXPECT_EQ(raw[515], 0);
    EXPECT_EQ(raw[1026], '{');                                     // service
    // Each UTF-16 character takes two bytes, so character 8 of the braced id lies at 1538 + 16 =
    // 1554.
    EXPECT_EQ(raw[1538 + 2 * 8], '2');                             // "{6e40000" then the '2' of the write UUID
    EXPECT_EQ(Fake().calls, Strings{"SendData(0)"});               // never blocking
}

TEST_F(WinBleTest, ADeviceIsReportedOnceAsSoonAsItHasASupportedName) {
    ScopedLogCapture log;
    ASSERT_TRUE(ble->StartDeviceScan());
    EXPECT_TRUE(ble->isScanningDevices);
    // The filter handed to the library has no braces, while the service ids the library reports
    // back carry them.
    EXPECT_EQ(Fake().requiredServices, Strings{"6e400001-b5a3-f393-e0a9-e50e24dcca9e"});
    EXPECT_EQ(Fake().calls, Strings{"StartDeviceScan(0)"});
    EXPECT_TRUE(ble->StartDeviceScan());  // already scanning: nothing new starts
    EXPECT_EQ(Fake().calls.size(), 1u);

    auto& polls = Fake().devicePolls;
    // Neither update is reported: the first has no name yet, and the second has a name that does
    // not start with "Virel". Both names are still stored under their MAC address, and the first
    // device can qualify later.
    polls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0xA1B2C3D4E5F6, "", -70, "dev-a")});
    polls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0x0000112233445566, "Headphones", -50)});
    Step();
    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(ble->deviceName.at(0xA1B2C3D4E5F6), "");
    EXPECT_EQ(ble->deviceName.at(0x0000112233445566), "Headphones");

    polls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0xA1B2C3D4E5F6, "Virel One", -61, "dev-a")});
    // This name is supported too, but the MAC was reported by the update just before it. It causes
    // no second advertisement, and the stored name stays "Virel One".
    polls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0xA1B2C3D4E5F6, "Virel Renamed", -40, "dev-a")});
    polls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0x0000112233445566, "Headphones", -50)});
    Step();
    EXPECT_EQ(link.Take(), Strings{"Advertisement(Virel One,dev-a,-61)"});
    ASSERT_EQ(link.devices.size(), 1u);
    EXPECT_EQ(link.devices[0]->macAddress, 0xA1B2C3D4E5F6u);
    EXPECT_EQ(link.devices[0]->deviceName, "Virel One");
    EXPECT_EQ(ble->deviceName.at(0xA1B2C3D4E5F6), "Virel One");
    EXPECT_TRUE(log->Contains("WinBLE: Supported BLE device found name='Virel One' mac=A1B2C3D4E5F6 rssi=-61."));

    // A new scan forgets what the last one saw.
    ASSERT_TRUE(ble->StopDeviceScan());
    ASSERT_TRUE(ble->StartDeviceScan());
    polls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0xA1B2C3D4E5F6, "Virel One", -61, "dev-a")});
    Step();
    EXPECT_EQ(link.Take(), Strings{"Advertisement(Virel One,dev-a,-61)"});
}

// Each update has its own MAC and a supported name, so the number of advertisements equals the
// number of updates read. Of the 70 queued, 64 come out in the first frame and the other 6 stay
// queued for the next, so the limit delays updates without dropping them.
TEST_F(WinBleTest, AtMostSixtyFourDeviceUpdatesAreReadInOneFrame) {
    ASSERT_TRUE(ble->StartDeviceScan());
    for (std::uint64_t mac = 1; mac <= 70; ++mac)
        Fake().devicePolls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(mac, "Virel " + std::to_string(mac))});
    Step();
    EXPECT_EQ(link.Take().size(), 64u);
    Step();
    EXPECT_EQ(link.Take().size(), 6u);
}

TEST_F(WinBleTest, AFinishedScanReportsTheNativeErrorToTheLink) {
    ScopedLogCapture log;
    ASSERT_TRUE(ble->StartDeviceScan());
    // The FINISHED entry carries no text of its own. The transport gets the reason from the
    // library's error message, so it has to be in place before Step reads the entry.
    Fake().error = "The radio was turned off.";
    Fake().devicePolls.push_back({ScanStatus::FINISHED, {}});
    Step();
    EXPECT_FALSE(ble->isScanningDevices);
    EXPECT_EQ(link.Take(), Strings{"InitError(The radio was turned off.)"});
    EXPECT_EQ(ble->lastError, "The radio was turned off.");
    EXPECT_TRUE(log->Contains("Windows BLE scan failed: The radio was turned off."));

    // A scan that ends cleanly reports nothing.
    Fake().error = "Ok";
    // The text "Ok" counts as no error. The paired scan ends through the same device queue as the
    // ordinary one.
    ASSERT_TRUE(ble->StartPairedDeviceScan());
    Fake().devicePolls.push_back({ScanStatus::FINISHED, {}});
    Step();
    EXPECT_TRUE(link.calls.empty());
}

TEST_F(WinBleTest, AScanTheLibraryRefusesDoesNotStart) {
    // The refusal shows up as an error message after the start call, and the caller gets that text
    // through the optional error argument.
    Fake().errorAfterScanStart = "Bluetooth adapter not found.";
    std::string error;
    EXPECT_FALSE(ble->StartDeviceScan(&error));
    EXPECT_EQ(error, "Bluetooth adapter not found.");
    EXPECT_FALSE(ble->isScanningDevices);
    // A failed status is no failure of the library itself.
    EXPECT_TRUE(ble->IsRuntimeAvailable());
}

// One row holds the link's state, the outcome of the native scan, and the calls and warning
// expected from them. Each rejected row breaks a single condition, so its warning can be tied to
// that condition.
struct ServiceScanCase {
    const char* name;
    bool attemptRunning;
    // Compared with the selected id "DEV1" without regard to case: "dev1" belongs to the attempt,
    // "DEV2" does not.
    std::string connectingDeviceId;
    bool scanSucceeded;
    // Used as the rejection text when the scan failed. "Ok" is no usable reason, so a generic
    // sentence takes its place.
    std::string nativeError;
    std::vector<std::string> services;
    std::vector<std::string> linkCalls;
    std::string rejection;  // empty when accepted
};

// WinBleTest already brings in the test base class, so only the parameter interface is added.
// TestWithParam would bring in a second copy of that base.
class WinBleServiceScanTest : public WinBleTest, public ::testing::WithParamInterface<ServiceScanCase> {};

TEST_P(WinBleServiceScanTest, OnlyTheActiveAttemptsSuccessfulScanWithThePrimaryServiceCompletesTheConnection) {
    const ServiceScanCase& c = GetParam();
    ScopedLogCapture log;
    link.attemptRunning = c.attemptRunning;
    link.connectingDeviceId = c.connectingDeviceId;
    link.connected = true;  // the model read needs the link up
    link.sessionId = 7;
    ble->selectedDeviceId = "DEV1";
    Fake().lastServiceScanSuccessful = c.scanSucceeded;
    Fake().error = c.nativeError;
    ble->StartServiceScan();
    EXPECT_TRUE(ble->isScanningServices);
    // The services and the FINISHED entry are all read within the single Step below, so the list
    // of found services is complete when the completion is judged. The list is kept even when the
    // scan is rejected.
    for (const auto& uuid : c.services) Fake().servicePolls.push_back({ScanStatus::AVAILABLE, uuid});
    Fake().servicePolls.push_back({ScanStatus::FINISHED, ""});
    Step();
    EXPECT_FALSE(ble->isScanningServices);
    EXPECT_EQ(ble->servicesFound, c.services);
    EXPECT_EQ(link.Take(), c.linkCalls);
    const auto warnings = log->Messages(LogType::Warning);
    if (c.rejection.empty()) {
        EXPECT_TRUE(warnings.empty());
    } else {
        EXPECT_EQ(warnings, Strings{"WinBLE: Rejecting service discovery completion; " + c.rejection +
                                    ". deviceId='DEV1'."});
    }
}

// The rows need std::string values, and a string_view does not convert to one implicitly.
const std::string kP(kPrimary);
const std::string kDis(kDeviceInformation);

// The last row spells the device-information id in capitals, which shows that service ids match in
// any case. Its link calls are ordered: the link is told to expect a model before InitConnected,
// and the pending state follows the connection. The generator at the end turns the row's name into
// the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinBleServiceScanTest,
    ::testing::Values(
        ServiceScanCase{"NoAttempt", false, "DEV1", true, "", {kP}, {},
                        "service scan completion did not belong to the active connect attempt"},
        ServiceScanCase{"OtherDevice", true, "DEV2", true, "", {kP}, {},
                        "service scan completion did not belong to the active connect attempt"},
        ServiceScanCase{"NativeFailure", true, "dev1", false, "GATT unreachable.", {kP}, {}, "GATT unreachable."},
        ServiceScanCase{"SilentFailure", true, "dev1", false, "Ok", {kP}, {},
                        "Native service discovery completed without a successful result."},
        ServiceScanCase{"NoPrimary", true, "dev1", true, "", {kDis}, {},
                        "required Virel service was not found in the current scan"},
        ServiceScanCase{"Primary", true, "dev1", true, "", {kP}, {"InitConnected"}, ""},
        ServiceScanCase{"PrimaryAndDeviceInformation",
                        true,
                        "dev1",
                        true,
                        "",
                        {kP, "{0000180A-0000-1000-8000-00805F9B34FB}"},
                        {"ExpectDeviceModelRead", "InitConnected", "ModelPending(true,7,DEV1)"},
                        ""}),
    [](const auto& info) { return info.param.name; });

class WinBleModelReadTest : public WinBleTest {
protected:
    // An accepted connection of DEV1 in session 7 with the model read started.
    void AcceptConnection() {
        // The attempt must be running for the same device as selectedDeviceId, or the completion
        // would be rejected and no model read would start.
        link.attemptRunning = true;
        link.connectingDeviceId = "DEV1";
        link.connected = true;
        link.sessionId = 7;
        ble->selectedDeviceId = "DEV1";
        ble->StartServiceScan();
        Fake().servicePolls.push_back({ScanStatus::AVAILABLE, std::string(kPrimary)});
        Fake().servicePolls.push_back({ScanStatus::AVAILABLE, std::string(kDeviceInformation)});
        Fake().servicePolls.push_back({ScanStatus::FINISHED, ""});
        Step();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // carry on without an accepted connection.
        ASSERT_EQ(link.Take(), (Strings{"ExpectDeviceModelRead", "InitConnected", "ModelPending(true,7,DEV1)"}));
        // Drops the calls made while connecting, so a test that expects a cancel sees that call
        // alone.
        Fake().calls.clear();
    }
};

TEST_F(WinBleModelReadTest, TheModelNumberReachesTheLinkForItsSession) {
    AcceptConnection();
    // No read result is queued yet, so the read stays open and the link hears nothing.
    Step();  // still processing
    EXPECT_TRUE(link.calls.empty());
    const std::string model = "Virel Core";
    // The result names the device "dev1" while "DEV1" is selected. It is still accepted, and the
    // link receives the selected spelling.
    Fake().readPolls.push_back({ScanStatus::AVAILABLE,
                                MakeData("dev1", std::string(kModel), {model.begin(), model.end()},
                                         std::string(kDeviceInformation))});
    Step();
    EXPECT_EQ(link.Take(), (Strings{"ModelPending(false,7,DEV1)", "Model(Virel Core,7,DEV1)"}));
}

// The result's id ends in 2a25, whereas the model's ends in 2a24. Such a result ends the read: the
// pending state is cleared, no model is passed on, and the connection stays.
TEST_F(WinBleModelReadTest, AReadOfAnotherCharacteristicLeavesTheModelUnknown) {
    AcceptConnection();
    Fake().readPolls.push_back({ScanStatus::AVAILABLE, MakeData("DEV1", "{00002a25-0000-1000-8000-00805f9b34fb}",
                                                                {'x'}, std::string(kDeviceInformation))});
    ScopedLogCapture log;
    Step();
    EXPECT_EQ(link.Take(), Strings{"ModelPending(false,7,DEV1)"});
    EXPECT_TRUE(log->Contains("[Kyt BLE] Device model was unavailable; existing BLE connection remains active."));
}

TEST_F(WinBleModelReadTest, AReadThatTakesLongerThanFiveSecondsIsCancelled) {
    AcceptConnection();
    ScopedLogCapture log;
    // The two runs stop at about 4.9 and 5.1 seconds, one 0.1-second frame either side of the
    // limit, so the exact frame in which it expires does not matter.
    virel::engine::Engine::RunFor(4.9, 0.1);
    EXPECT_TRUE(link.calls.empty());
    virel::engine::Engine::RunFor(0.2, 0.1);
    EXPECT_EQ(link.Take(), Strings{"ModelPending(false,7,DEV1)"});
    EXPECT_EQ(Fake().calls, Strings{"CancelCharacteristicRead()"});
    EXPECT_TRUE(log->Contains("[Kyt BLE] Optional device-model read timed out; existing BLE connection remains active."));
}

TEST_F(WinBleModelReadTest, ANewSessionCancelsTheRead) {
    AcceptConnection();
    link.sessionId = 8;
    Step();
    // The pending state is cleared for session 7, in which the read began, and not for the current
    // session 8. The link can thus tell which connection the message belongs to.
    EXPECT_EQ(link.Take(), Strings{"ModelPending(false,7,DEV1)"});
    EXPECT_EQ(Fake().calls, Strings{"CancelCharacteristicRead()"});
}

class WinBleWithoutModelReadsTest : public WinBleModelReadTest {
protected:
    // SetUp calls this before the transport exists, so the library lacks the entry point from the
    // start.
    std::set<std::string> MissingEntryPoints() const override { return {"StartCharacteristicRead"}; }
};

TEST_F(WinBleWithoutModelReadsTest, ALibraryWithoutModelReadsKeepsTheConnection) {
    ScopedLogCapture log;
    link.attemptRunning = true;
    link.connectingDeviceId = "DEV1";
    link.connected = true;
    ble->selectedDeviceId = "DEV1";
    ble->StartServiceScan();
    Fake().servicePolls.push_back({ScanStatus::AVAILABLE, std::string(kPrimary)});
    Fake().servicePolls.push_back({ScanStatus::AVAILABLE, std::string(kDeviceInformation)});
    Fake().servicePolls.push_back({ScanStatus::FINISHED, ""});
    Step();
    // The session is 1 because the link's default is left alone. The read is still announced here,
    // since the missing entry point only shows once the read is attempted; the pending state then
    // goes straight to false.
    EXPECT_EQ(link.Take(), (Strings{"ExpectDeviceModelRead", "InitConnected", "ModelPending(false,1,DEV1)"}));
    EXPECT_TRUE(log->Contains(
        "[Kyt BLE] Native DLL does not support device-model reads; existing BLE connection remains active."));
    // A missing optional entry point must not mark the whole library as unavailable.
    EXPECT_TRUE(ble->IsRuntimeAvailable());

    // The next connection no longer expects a model.
    ble->StartServiceScan();
    Fake().servicePolls.push_back({ScanStatus::AVAILABLE, std::string(kPrimary)});
    Fake().servicePolls.push_back({ScanStatus::AVAILABLE, std::string(kDeviceInformation)});
    Fake().servicePolls.push_back({ScanStatus::FINISHED, ""});
    Step();
    EXPECT_EQ(link.Take(), Strings{"InitConnected"});
}

TEST_F(WinBleTest, CharacteristicsAreNamedByTheirDescriptionAndTheDataCharacteristicIsSelected) {
    ble->selectedDeviceId = "dev1";
    ble->selectedServiceId = std::string(kPrimary);
    ble->StartCharacteristicScan();
    EXPECT_EQ(Fake().calls, Strings{"ScanCharacteristics(dev1,{6e400001-b5a3-f393-e0a9-e50e24dcca9e})"});
    // The placeholder description is not used as a name. The characteristic is filed under its own
    // id instead, so several without a description do not end up sharing one key.
    Fake().characteristicPolls.push_back(
        {ScanStatus::AVAILABLE, "{6e400002-b5a3-f393-e0a9-e50e24dcca9e}", "no description available"});
    Fake().characteristicPolls.push_back({ScanStatus::AVAILABLE, "{6e400003-b5a3-f393-e0a9-e50e24dcca9e}", "Data"});
    Fake().characteristicPolls.push_back({ScanStatus::FINISHED, "", ""});
    Step();
    EXPECT_FALSE(ble->isScanningCharacteristics);
    EXPECT_EQ(ble->selectedCharacteristicId, "{6e400003-b5a3-f393-e0a9-e50e24dcca9e}");
    EXPECT_EQ(ble->characteristicNames.at("Data"), "{6e400003-b5a3-f393-e0a9-e50e24dcca9e}");
    EXPECT_EQ(ble->characteristicNames.at("{6e400002-b5a3-f393-e0a9-e50e24dcca9e}"),
              "{6e400002-b5a3-f393-e0a9-e50e24dcca9e}");
    EXPECT_EQ(ble->charctersticsFound.size(), 2u);
}

}  // namespace
}  // namespace Kyt::testing
