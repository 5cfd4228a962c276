/*
 * Tests the link layer's helpers: the main-thread queue, object paths, the colour gradient, byte
 * and intensity conversion, odorant commands, and the binding of the device link. Tests that need
 * objects or frames use a fixture and advance time themselves with Step or Run, so they can look
 * at the state before and after a frame. The plain tests work on values and static functions. Much
 * of the tested state is static and outlives a test, which is why several tests also cover the
 * reset functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "link/KytRuntimeState.h"
#include "link/helper/GradientColor.h"
#include "link/helper/MainThreadDispatcher.h"
#include "link/helper/TransformExtensions.h"
#include "link/log/KytLog.h"
#include "link/odor/OdorAsset.h"
#include "link/odor/OdorIntensityUtility.h"
#include "link/protocol/ByteHelper.h"
#include "link/protocol/KytMessage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EngineTest.h"

namespace Kyt::testing {
namespace {
using Helper::MainThreadDispatcher;
using virel::engine::Engine;
using virel::engine::GameObject;
using virel::engine::ScopedLogCapture;

class DispatcherTest : public virel::testing::EngineTest {};

// Action 1 is queued before the thread starts, so it must come out ahead of 2 to 4. Joining the
// thread before the step ensures that all actions are queued by then and that the vectors are
// touched by one thread at a time. Only the three actions from the thread record where they ran,
// hence three flags for four numbers.
TEST_F(DispatcherTest, RunsActionsFromOtherThreadsInOrderOnTheNextFrame) {
    MainThreadDispatcher::Init();
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->gameObject().name(), "MainThreadDispatcher");
    EXPECT_EQ(MainThreadDispatcher::Instance(), dispatcher);

    std::vector<int> ran;
    std::vector<bool> onMain;
    MainThreadDispatcher::ExecuteOnMainThread([&] { ran.push_back(1); });
    std::thread platform([&] {
        // The index is captured by value because the action runs after the loop has ended; a
        // reference to it would dangle.
        for (int i = 2; i <= 4; ++i)
            MainThreadDispatcher::ExecuteOnMainThread([&, i] {
                ran.push_back(i);
                onMain.push_back(virel::engine::MainThread::IsMainThread());
            });
        // An empty action must be tolerated: an exception leaving the thread's function would end
        // the whole process.
        MainThreadDispatcher::ExecuteOnMainThread({});
    });
    platform.join();
    // Even the action posted on the main thread itself waits for the frame; nothing runs inside
    // the posting call.
    EXPECT_TRUE(ran.empty());
    Engine::Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST_F(DispatcherTest, ActionsPostedDuringTheDrainRunInIt) {
    MainThreadDispatcher::Init();
    int ran = 0;
    MainThreadDispatcher::ExecuteOnMainThread([&] {
        ++ran;
        MainThreadDispatcher::ExecuteOnMainThread([&] { ++ran; });
    });
    Engine::Step();
    EXPECT_EQ(ran, 2);
}

// An exception ends the drain for that frame and is logged once. The faulty action has already
// left the queue: if it stayed, it would throw again in the second step and action 2 would never
// run.
TEST_F(DispatcherTest, AThrowingActionDefersTheRestToTheNextFrame) {
    MainThreadDispatcher::Init();
    std::vector<int> ran;
    MainThreadDispatcher::ExecuteOnMainThread([] { throw std::runtime_error("platform fault"); });
    MainThreadDispatcher::ExecuteOnMainThread([&] { ran.push_back(2); });
    ScopedLogCapture log;
    Engine::Step();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(log->Messages(virel::engine::LogType::Exception).size(), 1u);
    EXPECT_TRUE(log->Contains("platform fault"));
    Engine::Step();
    EXPECT_EQ(ran, std::vector<int>{2});
}

// Reset clears the cached pointer and the queue but destroys no object, so the next Instance call
// finds the same component instead of adding another.
TEST_F(DispatcherTest, ResetForgetsTheInstanceAndDropsQueuedActions) {
    MainThreadDispatcher* first = MainThreadDispatcher::Instance();
    bool ran = false;
    MainThreadDispatcher::ExecuteOnMainThread([&] { ran = true; });
    MainThreadDispatcher::ResetRuntimeState();
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
    Engine::Step();
    EXPECT_FALSE(ran);
    // The old object stays and is found again.
    EXPECT_EQ(MainThreadDispatcher::Instance(), first);

    virel::engine::Destroy(&first->gameObject());
    Engine::Step();
    // The first pointer is dangling by now and a new object may even reuse its address, so the
    // proof is a non-null result and exactly one dispatcher in the scene.
    MainThreadDispatcher* second = MainThreadDispatcher::Instance();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(virel::engine::FindObjectsOfType<MainThreadDispatcher>(true).size(), 1u);
}

TEST_F(DispatcherTest, GetPathNamesEveryAncestor) {
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm", &body->transform());
    GameObject* hand = GameObject::Create("Hand", &arm->transform());
    EXPECT_EQ(TransformExtensions::GetPath(hand->transform()), "/Body/Arm/Hand");
    EXPECT_EQ(TransformExtensions::GetPath(body->transform()), "/Body");
}

TEST(GradientColorTest, RedEmptyYellowHalfGreenFull) {
    // Holds only if nothing earlier in the process left a gradient behind; the reset at the end
    // restores that state.
    EXPECT_FALSE(GradientColor::gradient.has_value());
    GradientColor::Init();
    ASSERT_TRUE(GradientColor::gradient.has_value());
    const auto& g = *GradientColor::gradient;
    EXPECT_EQ(g.Evaluate(0), virel::engine::Color(1, 0, 0, 1));
    // The middle colour is a key of its own: blending red and green halfway would give (0.5, 0.5,
    // 0) instead.
    EXPECT_EQ(g.Evaluate(0.5f), virel::engine::Color(1, 235.0f / 255, 4.0f / 255, 1));
    EXPECT_EQ(g.Evaluate(1), virel::engine::Color(0, 1, 0, 1));
    EXPECT_EQ(GradientColor::colorKey.size(), 3u);
    EXPECT_EQ(GradientColor::alphaKey.size(), 2u);
    GradientColor::ResetRuntimeState();
    EXPECT_FALSE(GradientColor::gradient.has_value());
    EXPECT_TRUE(GradientColor::colorKey.empty());
}

TEST(ByteHelperTest, ThreeByteIntegersAndByteText) {
    // The high byte comes first: 300 is 0x00012C. Bits above the low 24 are dropped, so 0x7A123456
    // loses its 0x7A.
    EXPECT_EQ(ByteHelper::ConvertIntTo3Bytes(300), (std::array<std::uint8_t, 3>{0x00, 0x01, 0x2C}));
    EXPECT_EQ(ByteHelper::ConvertIntTo3Bytes(0x7A123456), (std::array<std::uint8_t, 3>{0x12, 0x34, 0x56}));
    EXPECT_EQ(ByteHelper::ConvertIntTo3Bytes(-1), (std::array<std::uint8_t, 3>{0xFF, 0xFF, 0xFF}));
    // Reading back is unsigned: the three bytes written for -1 return as 16777215, not as -1.
    const std::uint8_t max[] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ByteHelper::Convert3BytesToInt(max), (1 << 24) - 1);
    const auto bytes = ByteHelper::ConvertIntTo3Bytes(10000);
    EXPECT_EQ(ByteHelper::Convert3BytesToInt(bytes), 10000);
    const std::uint8_t short2[] = {1, 2};
    EXPECT_THROW(ByteHelper::Convert3BytesToInt(short2), std::out_of_range);
    const std::uint8_t two[] = {10, 255};
    EXPECT_EQ(ByteHelper::CovertToReadableByteString(two), "0x0A, 0xFF");
    EXPECT_EQ(ByteHelper::CovertToReadableByteString({}), "");
}

TEST(OdorIntensityUtilityTest, ConvertsToTheDeviceByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        std::uint8_t out;
    };
    // Fractions are cut, not rounded (12.9 gives 12), and finite values are clamped to 0 to 255.
    // Anything not finite gives 0, positive infinity included.
    for (Case c : {Case{300, 255}, Case{12.9f, 12}, Case{-4, 0}, Case{255, 255}, Case{nan, 0}, Case{inf, 0}, Case{-inf, 0}})
        EXPECT_EQ(OdorIntensityUtility::ByteScaleFloatToByte(c.in), c.out) << c.in;
    // Here 0.5 * 255 = 127.5 is cut to 127. Positive infinity clamps to 255, unlike in the
    // function above; NaN still gives 0.
    for (Case c : {Case{-0.2f, 0}, Case{0.5f, 127}, Case{1, 255}, Case{7, 255}, Case{nan, 0}, Case{inf, 255}})
        EXPECT_EQ(OdorIntensityUtility::NormalizedToByte(c.in), c.out) << c.in;
}

TEST(OdorantCommandTest, PacketTextsAndIntensityUpdate) {
    OdorAsset asset("Lavender Asset");
    asset.odorName = "Lav";
    OdorantCommand command(asset, API::OdorantAlgorithm::AVERAGE, 100);
    EXPECT_EQ(command.Name, "Lavender Asset");
    EXPECT_EQ(command.OdorString, "Lav");
    EXPECT_EQ(command.StringID, -1);
    EXPECT_EQ(command.StringByteSize, 3);
    EXPECT_EQ(command.PacketSize, 6);
    // The packet is the algorithm byte, the intensity, the name's bytes and a closing 0x0A: 1 + 1
    // + 3 + 1 = 6. It carries the odor name, while the texts below use the asset's name.
    EXPECT_EQ(command.GetPacket(), (Bytes{4, 100, 'L', 'a', 'v', 0x0A}));
    EXPECT_EQ(command.ToString(), "N:Lavender Asset A:4 I:100");
    EXPECT_EQ(command.ToCsv(), "Lavender Asset,Ambient,100");

    command.UpdateIntensity(7);
    EXPECT_EQ(command.Intensity, 7);
    // The new intensity must reach the packet too, not just the field.
    EXPECT_EQ(command.GetPacket()[1], 7);

    OdorantCommand burst("n", "Café", API::OdorantAlgorithm::Max, 9, 12);
    EXPECT_EQ(burst.StringByteSize, 5);  // UTF-8 bytes, not characters
    EXPECT_EQ(burst.ToCsv(), "n,Burst,9");
}

class OdorantManagerTest : public LinkTest {};

// Ten equal commands stay ten, and sixteen stay sixteen: the manager neither merges duplicates nor
// cuts the list at these sizes.
TEST_F(OdorantManagerTest, KeepsEveryCommandForTheFramesToSpread) {
    EXPECT_EQ(OdorantManager::instance(), odorant);
    const OdorantCommand c("n", "Rose", API::OdorantAlgorithm::AVERAGE, 1, -1);
    for (int i = 0; i < 10; ++i) odorant->AddCommand(c);
    EXPECT_EQ(odorant->_commands.size(), 10u);

    odorant->ClearCommands();
    EXPECT_FALSE(odorant->HasCommandsToSend());
    const std::vector<OdorantCommand> sixteen(16, c);
    odorant->AddCommands(sixteen);
    EXPECT_EQ(odorant->_commands.size(), 16u);
    EXPECT_TRUE(odorant->HasCommandsToSend());

    // After the component is destroyed and a frame has passed, the static accessor must give null,
    // not a stale pointer.
    virel::engine::Destroy(odorant);
    Step();
    EXPECT_EQ(OdorantManager::instance(), nullptr);
}

// The link object itself is still alive here; it is the end of the owner that makes the binding
// read as null. A frame queued afterwards must not reach the old link.
TEST_F(LinkTest, BindingReadsAsAbsentOnceItsOwnerIsGone) {
    auto* owner = GameObject::Create("Owner");
    DeviceLink::Bind(&link, owner);
    EXPECT_EQ(DeviceLink::Current(), &link);
    virel::engine::Destroy(owner);
    Step();
    EXPECT_EQ(DeviceLink::Current(), nullptr);
    MessageQueueManager::Add(Frame(Bytes{0, 12, 0, 0}));
    Run(0.05);
    EXPECT_TRUE(link.writes.empty());
}

// Moves each static away from its default first, so that a reset which skipped one would show.
TEST_F(LinkTest, ResetForPlayModeClearsThePluginStatics) {
    int raised = 0;
    KytMessage::OnCSVCanUpload.Add([&] { ++raised; });
    MessageQueueManager::OnTimeOut.Add([&] { ++raised; });
    MessageQueueManager::Add(Frame(Bytes{0, 12, 0, 0}));
    MessageQueueManager::bIsDoingOTA = true;
    KytLog::Configure(API::KytLogLevel::Off, API::KytLogCategory::BLE);
    GradientColor::Init();
    MainThreadDispatcher::Instance();

    KytRuntimeState::ResetForPlayMode();
    EXPECT_EQ(DeviceLink::Current(), nullptr);
    EXPECT_EQ(OdorantManager::instance(), nullptr);
    EXPECT_TRUE(KytMessage::OnCSVCanUpload.Empty());
    EXPECT_TRUE(MessageQueueManager::OnTimeOut.Empty());
    EXPECT_FALSE(MessageQueueManager::messageQueue().has_value());
    EXPECT_FALSE(MessageQueueManager::bIsDoingOTA);
    EXPECT_EQ(KytLog::GetLevel(), API::KytLogLevel::Warning);
    EXPECT_FALSE(GradientColor::gradient.has_value());
    // The reset must drop the subscribers and the pending frame without raising either event on
    // the way.
    EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace Kyt::testing
