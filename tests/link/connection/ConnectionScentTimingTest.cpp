// Frame by frame on the virtual clock: how many frames a scent takes from the link to the simulated
// device, and how soon the device's ready notification lets the next one through. The queue's pump
// ticks, then waits 0.02 s, so on 1/60 s frames it ticks on every other frame.
#include <cmath>

#include "sim/Gatt.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::engine::Time;

// Plays a scent from its Update as soon as the gate is open, as the Game Link does with a message
// it handles. It updates after the link's components, being added after them.
class PlayWhenReady final : public virel::engine::Component {
    VIREL_COMPONENT("Tests.PlayWhenReady")
public:
    ConnectionManager* link = nullptr;
    std::shared_ptr<OdorAsset> odor = Rose();
    bool armed = false;
    std::uint64_t playedFrame = 0;

protected:
    void Update() override {
        if (!armed || !link->CanAcceptNextOdorCommand()) return;
        ASSERT_TRUE(link->PlayOdor(odor.get(), 255));
        armed = false;
        playedFrame = Time::FrameCount();
    }
};

bool IsReadyAgain(const virel::sim::GattRecord& record) {
    return record.direction == virel::sim::Direction::Sent && record.characteristic == virel::sim::gatt::kReady &&
           record.bytes == Bytes{1};
}

struct TimingCase {
    const char* name;
    double burstDuration;
    int framesFromReadyToDevice;  // 0 when the ready frame's pump tick is due, else 1
};

class ConnectionScentTimingTest : public ConnectionTest, public ::testing::WithParamInterface<TimingCase> {
protected:
    ConnectionScentTimingTest() { addDefaultDevice = false; }
    void SetUp() override {
        ConnectionTest::SetUp();
        auto description = virel::sim::DefaultDeviceDescription();
        description.timing.burstDuration = GetParam().burstDuration;
        device = radio->AddDevice(description);
    }

    // The frame in which the device came to hold that many odor frames: this one when it already
    // does, else the first of at most maxFrames stepped one at a time; 0 when it never did.
    std::uint64_t StepUntilOdorFrames(std::size_t count, int maxFrames) {
        for (int i = 0;; ++i) {
            if (ReceivedOdorPackets(*device).size() >= count) return Time::FrameCount();
            if (i == maxFrames) return 0;
            Step();
        }
    }
};

TEST_P(ConnectionScentTimingTest, ScentGoesOutAtTheFirstDueTickAndReadinessInTheFrameItArrives) {
    ConnectReady();
    auto* player = link->gameObject().AddComponent<PlayWhenReady>();
    player->link = link;
    Step();  // the player starts

    player->armed = true;
    const std::uint64_t firstWrite = StepUntilOdorFrames(1, 3);
    ASSERT_NE(firstWrite, 0u);
    EXPECT_LE(firstWrite - player->playedFrame, 1u) << "a scent waits at most one frame for the pump";
    // Written in the frame of the tick, not delivered a frame later.
    const auto records = device->Records();
    const auto write = std::find_if(records.begin(), records.end(), [](const virel::sim::GattRecord& r) {
        return r.direction == virel::sim::Direction::Received && r.characteristic == virel::sim::gatt::kWrite;
    });
    ASSERT_NE(write, records.end());
    EXPECT_DOUBLE_EQ(write->time, Now());

    player->armed = true;
    const double busyFor = 0.02 + GetParam().burstDuration;  // the default ready drop, then the burst
    std::uint64_t readyFrame = 0;
    for (int i = 0; i < 120 && !readyFrame; ++i) {
        Step();
        const auto now = device->Records();
        if (std::any_of(now.begin(), now.end(), IsReadyAgain)) readyFrame = Time::FrameCount();
    }
    ASSERT_NE(readyFrame, 0u) << "the device never reported ready again";
    EXPECT_EQ(readyFrame - firstWrite, static_cast<std::uint64_t>(std::ceil(busyFor / kFrame)));
    // The notification reopened the gate in the frame's updates that handed it out.
    EXPECT_EQ(player->playedFrame, readyFrame);

    const std::uint64_t secondWrite = StepUntilOdorFrames(2, 3);
    ASSERT_NE(secondWrite, 0u);
    EXPECT_EQ(secondWrite - readyFrame, static_cast<std::uint64_t>(GetParam().framesFromReadyToDevice));
    EXPECT_EQ((secondWrite - firstWrite) % 2, 0u) << "the pump keeps ticking every other frame";
}

INSTANTIATE_TEST_SUITE_P(Bursts, ConnectionScentTimingTest,
                         ::testing::Values(
                             // Ready 1.02 s after the write: 62 frames, a tick frame.
                             TimingCase{"OneSecond", 1.0, 0},
                             // Ready 0.07 s after the write: 5 frames, between ticks.
                             TimingCase{"FiftyMilliseconds", 0.05, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kyt::testing
