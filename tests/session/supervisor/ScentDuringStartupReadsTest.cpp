// A scent asked for right after a connect, while the status model's start-up requests and the
// settings sync's reads wait in the link's request queue: it must not wait for all of them.
#include <gtest/gtest.h>

#include <memory>

#include "link/odor/OdorAsset.h"
#include "link/protocol/MessageQueueManager.h"
#include "tests/session/supervisor/SessionOnSimulatedDeviceTest.h"

namespace virel::session::testing {
namespace {

using Kyt::MessageQueueManager;

constexpr int kOdorantCommands = 20;

// Waiting requests that only read the device: each is answered by the next type up.
int WaitingReads() {
    const auto& queue = MessageQueueManager::messageQueue();
    if (!queue) return 0;
    int reads = 0;
    for (const auto& entry : *queue)
        if (entry.kind == MessageQueueManager::EntryKind::Request && entry.frame[1] != kOdorantCommands &&
            !MessageQueueManager::IsNoResponseMessage(entry.frame[1]))
            ++reads;
    return reads;
}

class ScentDuringStartupReadsTest : public SessionOnDeviceTest {};

TEST_F(ScentDuringStartupReadsTest, AScentAskedForWhileTheStartupReadsWaitReachesTheDeviceBeforeThem) {
    StartSession(Described("3.5.1"));
    const auto found = Discover();
    ASSERT_TRUE(found);
    link->ConnectToDevice(found->nativeDeviceRef);
    // Ready, with a good part of the start-up still to be read.
    constexpr int kReadsBehind = 5;
    ASSERT_TRUE(RunUntil([] { return WaitingReads() >= kReadsBehind; }));
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    ASSERT_GE(WaitingReads(), kReadsBehind);
    device->ClearRecords();

    auto rose = std::make_shared<Kyt::OdorAsset>("Rose");
    rose->odorName = "Rose";
    ASSERT_TRUE(link->PlayOdor(rose.get(), 255));
    ASSERT_TRUE(RunUntil([&] { return CountOf(kOdorantCommands) == 1; }, 2));
    // Written at most after the request that was in flight: the waiting reads come after it.
    EXPECT_LE(device->ReceivedTypes().size(), 2u) << ::testing::PrintToString(device->ReceivedTypes());
    EXPECT_GE(WaitingReads(), kReadsBehind - 1);

    // The reads were only put back, not lost.
    EXPECT_TRUE(RunUntilSettingsRead());
    EXPECT_EQ(completions, std::vector<bool>{true});
}

}  // namespace
}  // namespace virel::session::testing
