/*
 * Runs simulated devices on the virtual clock and checks the bytes and times a connected transport
 * sees. A test adds a device to the fixture's radio, attaches a recording client, subscribes it,
 * writes frames and then advances the engine so that delayed notifications arrive. What the client
 * recorded is compared with the device's own memory, histories and log. Attaching comes before
 * subscribing and writing, since a device without a link refuses writes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "sim/SimRadio.h"
#include "tests/sim/SimRadioFixture.h"

namespace virel::sim {
namespace {

using engine::Engine;

// Builds a command: 0, the type, the payload length, 0, then the payload. Frame(13, {204}) gives
// 0, 13, 1, 0, 204. The length is one byte, so a payload above 255 bytes would wrap it.
Bytes Frame(uint8_t type, Bytes payload = {}) {
    Bytes out{0, type, static_cast<uint8_t>(payload.size()), 0};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The length counts three bytes besides the name: the 4, the intensity and the closing 0x0A.
// "Mint" gives 4 + 3 = 7, and 11 bytes in all with the header.
Bytes OdorFrame(const std::string& odor, uint8_t intensity) {
    Bytes out{227, 20, static_cast<uint8_t>(odor.size() + 3), 0, 4, intensity};
    out.insert(out.end(), odor.begin(), odor.end());
    out.push_back(0x0A);
    return out;
}

// A transport that records what the device sends it.
class RecordingClient final : public GattClient {
public:
    struct Seen {
        double time;
        std::string characteristic;
        Bytes value;
    };
    // Keeps a reference, so the device must outlive the client for as long as notifications can
    // arrive.
    explicit RecordingClient(SimulatedDevice& device) : device_(device) {}
    void OnNotification(const std::string&, const std::string& characteristic, const Bytes& value) override {
        // The lock allows a notification from another thread while a test reads. The time is taken
        // from the device's clock at delivery, which is what the delay checks compare.
        std::lock_guard lock(mutex_);
        seen_.push_back({device_.Now(), characteristic, value});
    }
    void OnLinkLost(const std::string& reason) override {
        std::lock_guard lock(mutex_);
        lost_.push_back(reason);
    }
    // Returns copies in order of arrival, so a test can keep a result while more notifications
    // come in. It must ask again to see the new ones.
    std::vector<Seen> On(std::string_view characteristic) const {
        std::lock_guard lock(mutex_);
        std::vector<Seen> out;
        for (const auto& s : seen_)
            if (s.characteristic == characteristic) out.push_back(s);
        return out;
    }
    std::vector<std::string> Lost() const {
        std::lock_guard lock(mutex_);
        return lost_;
    }
    // Forgets notifications but keeps the reasons for lost links.
    void Clear() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    SimulatedDevice& device_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
    std::vector<std::string> lost_;
};

class SimulatedDeviceTest : public testing::SimRadioTest {
protected:
    // Connects a recording client and subscribes it to the four notifying characteristics.
    std::shared_ptr<RecordingClient> Connect(SimulatedDevice& device) {
        auto client = std::make_shared<RecordingClient>(device);
        // Attach and Subscribe return an error name, or nothing on success, so EXPECT_FALSE means
        // that the call worked.
        EXPECT_FALSE(device.Attach(client));
        for (auto [service, characteristic] :
             {std::pair{gatt::kPrimaryService, gatt::kData}, std::pair{gatt::kPrimaryService, gatt::kReady},
              std::pair{gatt::kBatteryService, gatt::kBatteryLevel},
              std::pair{gatt::kPrimaryService, gatt::kErrorStatus}})
            EXPECT_FALSE(device.Subscribe(client.get(), std::string(service), std::string(characteristic)));
        return client;
    }
    // Returns whether the device took the frame. An answer comes later as a notification, once the
    // engine has run.
    bool Write(SimulatedDevice& device, RecordingClient& client, const Bytes& frame) {
        return device.Write(&client, std::string(gatt::kPrimaryService), std::string(gatt::kWrite), frame);
    }
};

TEST_F(SimulatedDeviceTest, RepliesAfterItsDelayOnTheDataCharacteristic) {
    auto device = radio->AddDevice(DefaultDeviceDescription());
    auto client = Connect(*device);
    const double start = engine::Time::Realtime();
    ASSERT_TRUE(Write(*device, *client, Frame(12)));
    ASSERT_TRUE(Engine::RunUntil([&] { return !client->On(gatt::kData).empty(); }, 1.0));
    auto replies = client->On(gatt::kData);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].value, Frame(13, {204}));  // 80 %
    // Virtual time makes the delay exact, so the tolerance covers floating point rounding and not
    // scheduling jitter.
    EXPECT_NEAR(replies[0].time - start, device->Description().timing.replyDelay, 1e-9);
    EXPECT_EQ(device->ReceivedFrames(), std::vector<Bytes>{Frame(12)});
    EXPECT_EQ(device->SentReplies(), std::vector<Bytes>{Frame(13, {204})});
}

TEST_F(SimulatedDeviceTest, SettersAreSilentAndAFirstUseDateReadsBack) {
    DeviceDescription d = DefaultDeviceDescription();
    d.cartridge->firstUseDate = "";
    auto device = radio->AddDevice(d);
    auto client = Connect(*device);
    // Lets whatever connecting set off arrive first, so that Clear leaves an empty record for the
    // setters.
    Engine::RunFor(0.2);
    client->Clear();
    for (const Bytes& setter : {Frame(16, {2}), Frame(27, {1, 5}), Frame(36, {1, 0, 0, 0}), Frame(37, {1, 'X'}),
                                Frame(40, {'D', 'e', 'n'}), Frame(52, {1}), Frame(53, {40}), Frame(54, {5}),
                                Frame(55, {9}), Frame(58, {'2', '0', '2', '6', '-', '1', '0', '-', '0', '5'})})
        Write(*device, *client, setter);
    Engine::RunFor(0.5);
    EXPECT_TRUE(client->On(gatt::kData).empty());
    Write(*device, *client, Frame(56));
    Engine::RunFor(0.1);
    auto replies = client->On(gatt::kData);
    ASSERT_EQ(replies.size(), 1u);
    // The date starts after the four header bytes.
    EXPECT_EQ(std::string(replies[0].value.begin() + 4, replies[0].value.end()), "2026-10-05");
    EXPECT_EQ(device->Memory().deviceName, "Den");
    EXPECT_EQ(device->AdvertisedName(), "Virel-7F3A") << "a name write leaves the advertised name";
}

TEST_F(SimulatedDeviceTest, ReadyDropsAndReturnsAroundEachBurst) {
    auto device = radio->AddDevice(DefaultDeviceDescription());
    auto client = Connect(*device);
    Engine::RunFor(0.2);
    const double start = engine::Time::Realtime();
    // Mint starts a burst at 0 s and Rose another at 0.5 s, so the two overlap if a burst lasts
    // longer than that.
    Write(*device, *client, OdorFrame("Mint", 191));
    Engine::RunFor(0.5);
    // A second command during the burst keeps ready at 0 until the later burst is over.
    Write(*device, *client, OdorFrame("Rose", 64));
    EXPECT_FALSE(device->IsReady());
    Engine::RunFor(2.0);
    auto ready = client->On(gatt::kReady);
    // Nothing was cleared since connecting, so two entries also show that subscribing to ready
    // sends no first value, unlike battery level and error status.
    ASSERT_EQ(ready.size(), 2u);
    const auto& timing = device->Description().timing;
    EXPECT_EQ(ready[0].value, Bytes{0});
    EXPECT_NEAR(ready[0].time - start, timing.readyDropDelay, 1e-9);
    EXPECT_EQ(ready[1].value, Bytes{1});
    // The return of ready is measured from the second command. If the end of the first burst
    // raised it, the 1 would arrive about 0.5 s too early.
    EXPECT_GT(ready[1].time - start, 0.5 + timing.burstDuration);
    EXPECT_TRUE(device->IsReady());

    auto played = device->PlayedOdors();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].odor, "Mint");
    EXPECT_EQ(played[0].intensity, 191);
    EXPECT_EQ(played[0].channel, 1);
    EXPECT_EQ(played[1].odor, "Rose");
    EXPECT_EQ(played[1].intensity, 64);
    // Two odors were played but this channel counts one more burst, so Rose was charged to another
    // channel.
    EXPECT_EQ(device->Memory().channels[1].burstCount, DefaultDeviceDescription().cartridge->channels[1].burstCount + 1);
}

TEST_F(SimulatedDeviceTest, BatteryErrorStatusAndSleepNotify) {
    DeviceDescription d = DefaultDeviceDescription();
    // With no cartridge the device has an active error code from the start, here 1.
    d.cartridge.reset();
    auto device = radio->AddDevice(d);
    auto client = Connect(*device);
    Engine::RunFor(0.2);
    ASSERT_EQ(client->On(gatt::kBatteryLevel).size(), 1u) << "the value once notifications are on";
    EXPECT_EQ(client->On(gatt::kBatteryLevel)[0].value, Bytes{80});
    EXPECT_EQ(client->On(gatt::kErrorStatus)[0].value, Bytes{1}) << "no cartridge";

    // Three changes are made before one engine step. The battery value and both new status lists
    // must be delivered by that step.
    device->SetBattery(42);
    device->SetErrorCodes({113});
    device->Sleep();
    Engine::Step();
    EXPECT_EQ(client->On(gatt::kBatteryLevel).back().value, Bytes{42});
    auto status = client->On(gatt::kErrorStatus);
    ASSERT_EQ(status.size(), 3u);
    // The notification carries the whole set of active codes, not the change. 113 joins the 1 for
    // the missing cartridge and does not replace it.
    EXPECT_EQ(status[1].value, (Bytes{1, 113}));
    // Codes are in ascending order and not in the order they arose: sleep adds 2 after 113 was
    // set, yet it is sent before it.
    EXPECT_EQ(status[2].value, (Bytes{1, 2, 113}));
    EXPECT_TRUE(device->IsSleeping());

    // An odor command wakes it first.
    Write(*device, *client, OdorFrame("Mint", 10));
    Engine::Step();
    EXPECT_FALSE(device->IsSleeping());
    // Waking takes the 2 out again and sends the shorter list.
    EXPECT_EQ(client->On(gatt::kErrorStatus).back().value, (Bytes{1, 113}));

    DeviceDescription fine = DefaultDeviceDescription();
    // The radio finds devices by id, so a second device next to the default one gets its own.
    fine.id = "OTHER";
    auto other = radio->AddDevice(fine);
    auto otherClient = Connect(*other);
    Engine::RunFor(0.2);
    EXPECT_EQ(otherClient->On(gatt::kErrorStatus).at(0).value, Bytes{0}) << "nothing active";
}

TEST_F(SimulatedDeviceTest, ReplyFaultsSilenceDropAndDelay) {
    auto device = radio->AddDevice(DefaultDeviceDescription());
    auto client = Connect(*device);
    Engine::RunFor(0.2);
    // The first argument is the position of the reply, counted from 1, not a frame type. Types 4,
    // 6, 8 and 10 would be answered with 5, 7, 9 and 11, so 7 is lost and 9 comes a second late.
    device->DropReply(2);
    device->DelayReply(3, 1.0);
    for (uint8_t type : {4, 6, 8, 10}) Write(*device, *client, Frame(type));
    Engine::RunFor(0.2);
    auto replies = client->On(gatt::kData);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].value[1], 5);
    EXPECT_EQ(replies[1].value[1], 11) << "the second is lost and the third still on its way";
    Engine::RunFor(1.0);
    replies = client->On(gatt::kData);
    ASSERT_EQ(replies.size(), 3u);
    // A delayed reply does not hold back later ones: 11 came in time and 9 arrives after it.
    EXPECT_EQ(replies[2].value[1], 9);

    device->SetSilent(true);
    Write(*device, *client, Frame(12));
    Write(*device, *client, Frame(52, {1}));
    Engine::RunFor(0.5);
    EXPECT_EQ(client->On(gatt::kData).size(), 3u);
    EXPECT_TRUE(device->Memory().ledDarkMode) << "a silent device still applies setters";
    device->SetSilent(false);
    Write(*device, *client, Frame(12));
    Engine::RunFor(0.5);
    // One more reply, not two: the query written during the silence is not answered afterwards.
    EXPECT_EQ(client->On(gatt::kData).size(), 4u);
}

TEST_F(SimulatedDeviceTest, ConnectionFaults) {
    auto device = radio->AddDevice(DefaultDeviceDescription());
    const double connectDelay = device->Description().timing.connectDelay;
    // PlanConnect tells how the next attempt would go without making a link. It can still change
    // state, as a planned failure is used up by the call that reports it.
    EXPECT_EQ(device->PlanConnect().outcome, ConnectPlan::Outcome::Connect);
    EXPECT_DOUBLE_EQ(device->PlanConnect().delay, connectDelay);

    device->DelayConnected(3);
    // The fault adds to the configured delay and does not replace it.
    EXPECT_DOUBLE_EQ(device->PlanConnect().delay, connectDelay + 3);
    device->FailNextConnect("GATT_ERROR");
    auto failed = device->PlanConnect();
    EXPECT_EQ(failed.outcome, ConnectPlan::Outcome::Fail);
    EXPECT_EQ(failed.reason, "GATT_ERROR");
    EXPECT_EQ(device->PlanConnect().outcome, ConnectPlan::Outcome::Connect) << "only the next attempt fails";
    device->SetConnectNeverCompletes(true);
    EXPECT_EQ(device->PlanConnect().outcome, ConnectPlan::Outcome::Never);

    device->RefuseSubscription("6E400005-B5A3-F393-E0A9-E50E24DCCA9E");
    auto client = std::make_shared<RecordingClient>(*device);
    // The connect faults shape the plan alone. Attach makes the link directly and succeeds
    // although connecting is set never to complete.
    EXPECT_FALSE(device->Attach(client));
    // A device holds one client at a time, so a second one is turned away while the first is
    // attached.
    EXPECT_EQ(device->Attach(std::make_shared<RecordingClient>(*device)), "DeviceBusy");
    EXPECT_EQ(device->Subscribe(client.get(), std::string(gatt::kPrimaryService), std::string(gatt::kReady)),
              "GATT_REQUEST_NOT_SUPPORTED");
    EXPECT_EQ(device->Subscribe(client.get(), "", "2a19"), std::nullopt) << "short form, no service";
    EXPECT_EQ(device->Subscribe(client.get(), std::string(gatt::kPrimaryService), std::string(gatt::kWrite)),
              "NotifyNotSupported");
    // The data characteristic exists, but under another service, and a lookup with a service given
    // must match both.
    EXPECT_EQ(device->Subscribe(client.get(), std::string(gatt::kBatteryService), std::string(gatt::kData)),
              "CharacteristicNotFound");
    EXPECT_FALSE(device->IsAdvertising());

    device->DropLink("out of range");
    Engine::Step();
    EXPECT_EQ(client->Lost(), std::vector<std::string>{"out of range"});
    EXPECT_FALSE(device->IsConnected());
    // Subscriptions end with the link, so a client that attaches again has to subscribe again.
    EXPECT_TRUE(device->Subscriptions().empty());
    EXPECT_FALSE(Write(*device, *client, Frame(12))) << "no writes without a link";
}

TEST_F(SimulatedDeviceTest, DeviceLogAppendsJsonLines) {
    auto path = std::filesystem::path(::testing::TempDir()) / "virel-device-log.jsonl";
    // A file left by an earlier run would upset the line count. The line written next shows that
    // opening the log appends.
    std::filesystem::remove(path);
    std::ofstream(path) << "earlier line\n";
    ASSERT_TRUE(radio->OpenDeviceLog(path.string()));
    auto device = radio->AddDevice(DefaultDeviceDescription());
    // Attaches by hand and subscribes to data alone. Connect would also subscribe to battery level
    // and error status, whose first values are sent notifications and could add lines to the log.
    auto client = std::make_shared<RecordingClient>(*device);
    device->Attach(client);
    device->Subscribe(client.get(), std::string(gatt::kPrimaryService), std::string(gatt::kData));
    const double start = engine::Time::Realtime();
    Write(*device, *client, Frame(12));
    Engine::RunFor(0.2);

    // The radio still has the log open here, so lines must reach the file as they are written and
    // not when it is closed.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
    auto received = nlohmann::json::parse(lines[1]);
    // Virtual time stands still between reading start and the write, so the two times are equal.
    EXPECT_DOUBLE_EQ(received["time"].get<double>(), start);
    EXPECT_EQ(received["device"], "C8:4B:10:7F:3A:01");
    EXPECT_EQ(received["direction"], "received");
    EXPECT_EQ(received["service"], gatt::kPrimaryService);
    EXPECT_EQ(received["characteristic"], gatt::kWrite);
    // Two hex digits per byte without separators: 0, 12, 0, 0. The reply below ends in cc, which
    // is 204.
    EXPECT_EQ(received["bytes"], "000c0000");
    auto sent = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(sent["direction"], "sent");
    EXPECT_EQ(sent["characteristic"], gatt::kData);
    EXPECT_EQ(sent["bytes"], "000d0100cc");
}

TEST_F(SimulatedDeviceTest, SeveralDevicesKeepTheirOwnState) {
    DeviceDescription second = DefaultDeviceDescription();
    second.id = "D2";
    second.firmware = "3.1.0";
    auto one = radio->AddDevice(DefaultDeviceDescription());
    auto two = radio->AddDevice(second);
    EXPECT_EQ(radio->Devices().size(), 2u);
    EXPECT_EQ(radio->Find("D2"), two);
    auto c1 = Connect(*one);
    auto c2 = Connect(*two);
    Write(*one, *c1, Frame(4));
    Write(*two, *c2, Frame(4));
    Engine::RunFor(0.2);
    EXPECT_EQ(c1->On(gatt::kData).at(0).value, Frame(5, {'3', '.', '4', '.', '0'}));
    EXPECT_EQ(c2->On(gatt::kData).at(0).value, Frame(5, {'3', '.', '1', '.', '0'}));
    radio->RemoveDevice("D2");
    // The radio forgets the device at once, though the test's own pointer still keeps the object
    // alive.
    EXPECT_EQ(radio->Find("D2"), nullptr);
}

}  // namespace
}  // namespace virel::sim
