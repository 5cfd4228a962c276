/*
 * Requests made through the fake link are noted in its list, framed and queued; the queue writes
 * them to the scripted device, which notes each write and feeds its reply back into the same
 * queue. The fixture wires both ends to the model through static hooks, so set-up must put them in
 * place before the model exists and tear-down must take them out again. Tests change the public
 * fields of the link and the device to shape a run, then compare what was asked for with what was
 * written. The two lists use different clocks: scaled time for requests, real time for writes.
 */
#pragma once
// The device status model on the real request queue: a fake link for the session side (connection
// state, session id, transport state, model, battery) that frames and queues requests as the link
// does, and a scripted device behind the queue that answers each request from a few fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "link/protocol/DeviceLink.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"
#include "tests/support/EngineTest.h"

namespace virel::session::testing {

class FakeStatusLink final : public DeviceStatusLink {
public:
    struct Issue {
        int type;
        int tube;
        double time;  // scaled time of the call
    };

    bool IsConnected() const override { return connected; }
    std::uint32_t ConnectionSessionId() const override { return sessionId; }
    std::string GetActiveDeviceId() const override { return deviceId; }
    DeviceState GetDeviceState() const override { return state; }
    // The transport state alone is not enough: a link in BLE_STATE with connected set to false
    // still reports no BLE connection.
    bool IsBleConnected() const override { return connected && state == DeviceState::BLE_STATE; }
    bool IsConnectedDeviceModelReadPending() const override { return modelReadPending; }
    std::string ConnectedDeviceModel() const override { return model; }
    int ActiveScentChannelCount() const override {
        // Spaces around the model and its letter case do not matter, so " virel core " gives 10.
        // Every other model, including the empty one before a model is known, gives 16.
        return engine::text::EqualsIgnoreCase(engine::text::Trim(model), "Virel Core") ? 10 : 16;
    }
    // A level of 0 counts as a reading; only a negative value means there is none.
    bool HasBatteryPercent() const override { return batteryPercent >= 0; }
    int LastBatteryPercent() const override { return batteryPercent; }
    std::uint8_t GetDeviceSetStateValue(DeviceState s) const override { return static_cast<std::uint8_t>(s); }
    void SendData(int messageType, int tube, std::span<const std::uint8_t> data) override {
        // Noted before the connection check, so a test can also see requests made while
        // disconnected, which never reach the queue.
        issued.push_back({messageType, tube, engine::Time::Now()});
        if (!connected) return;
        // A frame that tests false is not queued; the request then shows up in the issued list
        // only.
        if (Kyt::Frame frame = Kyt::KytMessage::CreateMessage(messageType, tube, data)) Kyt::MessageQueueManager::Add(frame);
    }
    void SendData(int messageType, int tube, std::string_view text) override {
        // Goes through the byte overload, so a text request is noted once. The payload is the
        // characters alone, with no terminating zero.
        SendData(messageType, tube,
                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    engine::ListenerList<int>& BatteryPercentChanged() override { return batteryChanged; }

    void RaiseBattery(int percent) {
        // Stored before the event is raised, so a listener that asks the link for the last
        // percentage gets the new one.
        batteryPercent = percent;
        batteryChanged.Raise(percent);
    }

    bool connected = true;
    std::uint32_t sessionId = 1;
    std::string deviceId = "AA:BB";
    DeviceState state = DeviceState::BLE_STATE;
    bool modelReadPending = false;
    std::string model;
    int batteryPercent = -1;
    engine::Event<int> batteryChanged;
    std::vector<Issue> issued;
};

// Answers each request the way the device does, from its fields; a first-use write is stored and
// read back. Silent: receives but never answers.
class ScriptedDevice final : public Kyt::IDeviceLink {
public:
    struct Received {
        Kyt::Bytes bytes;
        double time;  // real time of the write
    };

    void Send(const Kyt::Frame& frame) override {
        // Noted before the checks below, so writes to a silent device and frames too short to
        // answer are still counted.
        received.push_back({frame.bytes(), engine::Time::Realtime()});
        // Answer reads the type at byte 1 and takes the payload from byte 4 on, so it needs the
        // whole four-byte header.
        if (silent || frame.size() < 4) return;
        if (auto reply = Answer(frame.bytes())) Kyt::MessageQueueManager::HandleResponse(Kyt::Frame(*reply));
    }
    bool IsConnected() const override { return true; }
    void DeivceManagedMultiUploadCsv() override {}
    int GetMaxWritePayloadBytes() const override { return maxWrite; }

    // Puts the four-byte header before the payload: zero, type, payload length, zero. Reply(26,
    // {3, 1}) gives 0, 26, 2, 0, 3, 1. The length is a single byte, so a payload must stay within
    // 255 bytes.
    static Kyt::Bytes Reply(int type, const Kyt::Bytes& payload) {
        Kyt::Bytes out{0, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(payload.size()), 0};
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    static Kyt::Bytes TextReply(int type, std::string_view text) { return Reply(type, Kyt::Bytes(text.begin(), text.end())); }

    std::vector<int> ReceivedTypes() const {
        std::vector<int> types;
        for (const auto& r : received) types.push_back(r.bytes[1]);
        return types;
    }
    int CountOf(int type) const {
        const auto types = ReceivedTypes();
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }

    bool silent = false;
    int maxWrite = 0;  // 0: the link reports no limit
    std::string packName = "PackA";
    std::string cartridgeSerial = "A1";
    std::string fillDate = "2026-01-10";
    std::string firstUseDate = "2026-01-12";
    std::string deviceSerial = "D-100";
    std::string firmware = "3.4.0";
    std::string hardware = "2";
    std::string name = "Virel1";
    // A raw byte on the 0..255 scale, not a percentage: 204 of 255 is 80 %.
    std::uint8_t battery = 204;
    std::vector<std::string> scentNames = std::vector<std::string>(16);
    std::vector<Received> received;

private:
    // Picks the reply from the request type. The reply type is the next one up, except for 46,
    // which answers under its own number. An empty result means that nothing is sent back.
    std::optional<Kyt::Bytes> Answer(const Kyt::Bytes& request) {
        const int type = request[1];
        // The channel is the first payload byte; a request without a payload is taken as channel
        // 0.
        const std::uint8_t channel = request.size() > 4 ? request[4] : 0;
        switch (type) {
            case 4: return TextReply(5, firmware);
            case 6: return TextReply(7, name);
            case 8: return TextReply(9, deviceSerial);
            case 10: return TextReply(11, hardware);
            case 12: return Reply(13, {battery});
            // The three bytes after the channel form one big-endian number that differs per
            // channel: channel 3 sends 0, 3, 7, which is 3 * 256 + 7 = 775.
            case 23: return Reply(24, {channel, 0, static_cast<std::uint8_t>(channel), 7});
            case 25: return Reply(26, {channel, 1});
            case 28: {
                Kyt::Bytes payload{channel};
                const std::string scent = channel < scentNames.size() ? scentNames[channel] : "";
                payload.insert(payload.end(), scent.begin(), scent.end());
                return Reply(29, payload);
            }
            case 30: return TextReply(31, fillDate);
            case 32: return TextReply(33, cartridgeSerial);
            case 34: return TextReply(35, packName);
            case 46: return Reply(46, {channel, static_cast<std::uint8_t>(channel * 10), 128, 255});
            case 56: return TextReply(57, firstUseDate);
            case 58:
                // Everything after the header is the date. A write with no payload stores an empty
                // date, which the next type 56 request then reads back.
                firstUseDate = std::string(request.begin() + 4, request.end());
                return std::nullopt;
            default: return std::nullopt;
        }
    }
};

class StatusTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Pins the date, so results that depend on today's date do not change with the day the
        // tests run.
        engine::WallClock::SetFixedUtc(engine::DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc));
        for (size_t i = 0; i < device.scentNames.size(); ++i) device.scentNames[i] = "Scent" + std::to_string(i);
        auto* linkObject = engine::GameObject::Create("Link");
        linkObject->AddComponent<Kyt::MessageQueueManager>();
        Kyt::DeviceLink::Bind(&device);
        DeviceStatusLink::Install(&link);
        // Created after the queue, the device and the link are in place, so the model's first
        // requests have somewhere to go.
        status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        DeviceStatus::OnInitComplete.Add([this](bool ok) { completions.push_back(ok); });
        // The completion listener is already added here and no frame has run yet, so what a test
        // changes now holds from the model's first frame.
        BeforeFirstFrame();
        Step();
    }
    // Objects made here wake in the model's first frame, before any Start.
    virtual void BeforeFirstFrame() {}
    void TearDown() override {
        // Undoes the set-up in reverse order. The hooks hold pointers to members of this fixture,
        // so they are released before the engine is torn down and the members are destroyed.
        DeviceStatusLink::Uninstall(&link);
        Kyt::DeviceLink::Unbind(&device);
        engine::WallClock::UseSystemClock();
        EngineTest::TearDown();
    }

    static constexpr double kFrame = 0.01;
    static void Step() { engine::Engine::Step(kFrame); }
    static void Run(double seconds) { engine::Engine::RunFor(seconds, kFrame); }
    bool RunUntilCompleted(double maxSeconds = 30) {
        // Stops at the first completion, whether it reports success or failure; the value in
        // completions has to be checked separately.
        return engine::Engine::RunUntil([this] { return !completions.empty(); }, maxSeconds, kFrame);
    }
    // A reply as if the device had sent it unasked, handed out at the next frame.
    static void Deliver(const Kyt::Bytes& bytes) {
        Kyt::MessageQueueManager::HandleResponse(Kyt::Frame(bytes));
        Step();
    }
    // Starts the next connection session of the link, bound to the model.
    void NewSession() {
        // The link stays connected throughout, so the changed id is what marks the new session.
        // The lists are emptied so that later counts cover this session only; the device's fields
        // and the queue are left as they are.
        ++link.sessionId;
        completions.clear();
        device.received.clear();
        link.issued.clear();
    }

    ScriptedDevice device;
    FakeStatusLink link;
    DeviceStatus* status = nullptr;
    std::vector<bool> completions;
};

}  // namespace virel::session::testing
