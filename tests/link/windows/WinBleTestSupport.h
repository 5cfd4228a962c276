/*
 * Lets a test steer the Windows BLE transport and read its effects as an ordered list of strings.
 * The transport's questions are answered from public fields that the test sets, while its
 * notifications are appended to calls, which Take hands over and empties. SetUp installs the fake
 * library, creates the transport, attaches the link and runs one frame, in that order, so the
 * native callbacks are registered before a test raises one.
 */
#pragma once
// A device link that records what the Windows transport tells it, and a fixture with the transport
// started against the fake native library.
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/windows/WinBLEManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Text.h"
#include "tests/link/windows/FakeBleLibrary.h"
#include "tests/support/EngineTest.h"

namespace Kyt::testing {

// Tests compare these strings word for word, so a changed format breaks their expectations. Binary
// payloads appear only as a byte count; their contents are not recorded.
class RecordingWinBleLink final : public IWinBleLink {
public:
    bool IsSupportedBleDeviceName(std::string_view name) const override {
        return virel::engine::text::StartsWithIgnoreCase(name, "Virel");
    }
    void OnAdvertisementReceived(const std::string& name, const std::string& deviceId,
                                 std::shared_ptr<const WindowsBleDevice> device, std::optional<int> rssi) override {
        // A missing signal strength is written as 0 and cannot be told from a real 0 in the
        // record.
        calls.push_back("Advertisement(" + name + "," + deviceId + "," + std::to_string(rssi.value_or(0)) + ")");
        // Take does not clear this list, so it grows over the whole test.
        devices.push_back(std::move(device));
    }
    bool IsConnectAttemptRunning() const override { return attemptRunning; }
    std::string ConnectingDeviceId() const override { return connectingDeviceId; }
    bool IsConnected() const override { return connected; }
    // Follows the same field as IsConnected, so a connected link here is a BLE link.
    bool IsConnectedOverBle() const override { return connected; }
    std::uint32_t ConnectionSessionId() const override { return sessionId; }
    void ExpectDeviceModelReadOnNextConnection() override { calls.push_back("ExpectDeviceModelRead"); }
    void InitConnected() override { calls.push_back("InitConnected"); }
    void RaiseRawCharacteristicNotification(const std::string& uuid, std::span<const std::uint8_t> data) override {
        calls.push_back("Raw(" + uuid + "," + std::to_string(data.size()) + ")");
    }
    void OnDeviceReadyStateNotify(const std::vector<std::uint8_t>& data) override {
        calls.push_back("Ready(" + std::to_string(data.size()) + ")");
    }
    void RaiseErrorUpdateResponse(std::span<const std::uint8_t> data) override {
        calls.push_back("ErrorStatus(" + std::to_string(data.size()) + ")");
    }
    void OnBatteryLevelNotify(std::span<const std::uint8_t> data) override {
        calls.push_back("Battery(" + std::to_string(data.size()) + ")");
    }
    void RaiseFirmwareUpdateResponse(std::span<const std::uint8_t> data) override {
        calls.push_back("Firmware(" + std::to_string(data.size()) + ")");
    }
    // The session and device id are recorded but not checked. Returning true means the transport
    // never meets a link that refuses an outdated session.
    bool TrySetConnectedDeviceModelReadPending(bool pending, std::uint32_t session, const std::string& id) override {
        calls.push_back("ModelPending(" + std::string(pending ? "true" : "false") + "," + std::to_string(session) +
                        "," + id + ")");
        return true;
    }
    bool TrySetConnectedDeviceModel(const std::string& model, std::uint32_t session, const std::string& id) override {
        calls.push_back("Model(" + model + "," + std::to_string(session) + "," + id + ")");
        return true;
    }
    void QueueDisconnectReason(const std::string& reason) override { calls.push_back("Reason(" + reason + ")"); }
    void Disconnected() override { calls.push_back("Disconnected"); }
    void RaiseBleInitError(const std::string& text) override { calls.push_back("InitError(" + text + ")"); }

    // Leaves calls empty, so a second Take without new events returns an empty list.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<const WindowsBleDevice>> devices;
    bool attemptRunning = false;
    std::string connectingDeviceId;
    bool connected = false;
    std::uint32_t sessionId = 1;
};

class WinBleTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // MissingEntryPoints is virtual and is called here, not in a constructor, so a derived
        // fixture's override takes effect.
        InstallFakeBleLibrary(MissingEntryPoints());
        object = virel::engine::GameObject::Create("WinBLE");
        ble = object->AddComponent<WinBLEManager>();
        // Set before the first frame, so the transport does not run one without a link.
        ble->ConnectionManagerRef = WinBleLinkRef(&link);
        Step();  // Start registers the callbacks
    }
    // Names the library functions the fake leaves out. A derived fixture overrides it to imitate a
    // library that lacks them.
    virtual std::set<std::string> MissingEntryPoints() const { return {}; }

    static void Step(double dt = 1.0 / 60.0) { virel::engine::Engine::Step(dt); }
    // Calls the registered native callback from a thread of its own, as the library does.
    static void NativeDisconnect(const std::u16string& deviceId) {
        // The join ends the callback before this function returns. The captured reference
        // therefore stays valid, and the test continues only after the native call is over.
        std::thread native([&] { Fake().disconnectCallback(deviceId.c_str()); });
        native.join();
    }
    static void NativeData(const BleRecords::BLEData& data) {
        std::thread native([&] { Fake().dataCallback(&data); });
        native.join();
    }
    // A connected device whose notifications are accepted.
    void Connect(const std::string& deviceId = "dev1") {
        // Only sets the state of a connection, without a scan or an attempt, so the link's record
        // stays empty.
        ble->selectedDeviceId = deviceId;
        link.connected = true;
    }

    RecordingWinBleLink link;
    virel::engine::GameObject* object = nullptr;
    WinBLEManager* ble = nullptr;
};

}  // namespace Kyt::testing
