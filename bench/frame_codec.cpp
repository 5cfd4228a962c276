// Frames built and parsed per second by the device protocol codec.
#include <benchmark/benchmark.h>

#include "link/odor/OdorantManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace {
using namespace virel::engine;
using Kyt::Bytes;
using Kyt::KytMessage;

// Engine with the link's odor list, the console quiet (the reader logs every frame).
class CodecScope {
public:
    // The engine has to be running before the object that holds the odor list is created.
    CodecScope() {
        Engine::Boot();
        Debug::Console().SetEnabled(false);
        odorant = GameObject::Create("Link")->AddComponent<Kyt::OdorantManager>();
    }
    // The message queue's state is static and would carry over into the next benchmark, so it is
    // reset here, before the engine shuts down. The console is shared too and is switched back on.
    ~CodecScope() {
        Kyt::MessageQueueManager::ResetRuntimeState();
        Debug::Console().SetEnabled(true);
        Engine::Shutdown();
    }
    // Not owned: it belongs to the engine's object and must not be used after the scope ends.
    Kyt::OdorantManager* odorant;
};

void BuildRequest(benchmark::State& state) {
    CodecScope scope;
    for (auto _ : state) benchmark::DoNotOptimize(KytMessage::CreateMessage(28, 3));
    // One frame per iteration, so the items per second are frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildRequest);

void BuildTextFrame(benchmark::State& state) {
    CodecScope scope;
    // Filled once outside the loop, so the 24-byte text's own allocation is not timed.
    const Bytes name(24, 'n');
    for (auto _ : state) benchmark::DoNotOptimize(KytMessage::CreateMessage(40, -1, name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildTextFrame);

void BuildOdorFrameOfNineCommands(benchmark::State& state) {
    CodecScope scope;
    // The commands are added once, under distinct names Scent0 to Scent8, leaving only the
    // building of frames in the timed loop.
    for (int i = 0; i < 9; ++i)
        scope.odorant->AddCommand(Kyt::OdorantCommand("n", "Scent" + std::to_string(i), Kyt::API::OdorantAlgorithm::AVERAGE,
                                                      200, -1));
    for (auto _ : state) benchmark::DoNotOptimize(KytMessage::CreateOdorantCommandFrames());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BuildOdorFrameOfNineCommands);

void ParseScentNameReply(benchmark::State& state) {
    CodecScope scope;
    // Byte 2 is the payload length and must follow any change of the name: 9 is one byte plus the
    // eight letters of Lavender, after the first four bytes.
    const Bytes reply{0, 29, 9, 0, 2, 'L', 'a', 'v', 'e', 'n', 'd', 'e', 'r'};
    int names = 0;
    Kyt::KytMessage::OnScentNameReceived.Add([&](const std::string&, int) { ++names; });
    int n = 0;
    for (auto _ : state) {
        KytMessage::ReceiveMessage(reply);
        // The reader hands every reply to the queue; drop them now and then as a flush would.
        if (++n % 1024 == 0) Kyt::MessageQueueManager::ClearPendingMessagesForDisconnect();
    }
    benchmark::DoNotOptimize(names);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseScentNameReply);

void ParseUnframedUploadPosition(benchmark::State& state) {
    CodecScope scope;
    // Read as a frame, byte 2 would announce 44 payload bytes where none follow.
    const Bytes packet{241, 0x01, 0x2C};
    for (auto _ : state) KytMessage::ReceiveMessage(packet);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseUnframedUploadPosition);

}  // namespace
