// A loopback client floods the Game Link server with legacy odor messages while the app runs at 60
// frames per second on the steady clock, with the link and the simulated device. Measures, for each
// odor command that was dispatched, the time from the client's send to the odor frame reaching the
// device; the messages handled per second; the share refused by the readiness gate; and how many
// odor frames ever waited in the link's request queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "link/connection/ConnectionManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/net/WebSocketClient.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace {

using namespace virel;
using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

// One paced frame: step, then sleep to the next 1/60 s.
void PacedStep(Clock::time_point& next) {
    engine::Engine::Step();
    next += kFrame;
    std::this_thread::sleep_until(next);
}

void GameLinkLegacyFlood(benchmark::State& state) {
    const int messagesPerFrame = static_cast<int>(state.range(0));
    engine::Debug::Console().SetEnabled(false);
    engine::Engine::Boot({engine::ClockKind::Steady, engine::RuntimePlatform::Android});
    // The analytics recorder writes its events file here.
    char dataDir[] = "/tmp/virel-bench-game-link-XXXXXX";
    if (!mkdtemp(dataDir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Application::SetPersistentDataPath(dataDir);
    for (const char* permission : {"android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN",
                                   "android.permission.ACCESS_FINE_LOCATION"})
        android::AndroidSystem::SetPermissionGranted(permission, true);
    auto radio = sim::SimRadio::Create();
    auto plugin = sim::android::SimulatedBlePlugin::Install(radio);
    auto device = radio->AddDevice(sim::DefaultDeviceDescription());
    auto* link = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();

    auto* object = engine::GameObject::Create("Game Link");
    object->SetActive(false);
    auto* catalog = object->AddComponent<session::OdorCatalogDatabase>();
    auto* bridge = object->AddComponent<triggers::VirelWebSocketBridge>();
    bridge->port = FreePort();
    bridge->verboseLogs = false;
    bridge->odorCatalogDatabase = catalog;
    object->SetActive(true);

    Clock::time_point next = Clock::now();
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    while (link->GetDiscoveredDevices().empty()) PacedStep(next);
    link->ConnectToDevice(link->GetDiscoveredDevices().front()->nativeDeviceRef);
    while (!link->CanAcceptNextOdorCommand()) PacedStep(next);

    net::WebSocketClient client;
    client.Connect(bridge->WebSocketUrl());
    while (client.State() != net::WebSocketState::Open) PacedStep(next);
    device->ClearRecords();

    // Steady time = engine real time + offset, to place the device's records on the client's clock.
    const double offset =
        std::chrono::duration<double>(Clock::now().time_since_epoch()).count() - engine::Time::Realtime();
    std::vector<double> sendTimes;
    std::vector<size_t> dispatchedMessages;
    size_t replies = 0, refused = 0, framesSeen = 0, maxOdorFramesQueued = 0, maxQueueDepth = 0;
    std::vector<double> latenciesMs;
    const std::string message = R"({"odor":"Sweet","intensity":0.5})";
    double measuredSeconds = 0;

    for (auto _ : state) {
        const auto began = Clock::now();
        const auto end = began + std::chrono::seconds(5);
        while (Clock::now() < end) {
            for (int i = 0; i < messagesPerFrame; ++i) {
                sendTimes.push_back(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
                client.SendText(message);
            }
            PacedStep(next);
            for (const auto& event : client.TakeEvents()) {
                if (event.kind != net::WebSocketClientEventKind::Binary) continue;
                if (event.data.find("\"ok\":true") != std::string::npos)
                    dispatchedMessages.push_back(replies);
                else
                    ++refused;
                ++replies;
            }
            if (const auto& queue = Kyt::MessageQueueManager::messageQueue()) {
                maxQueueDepth = std::max(maxQueueDepth, queue->size());
                maxOdorFramesQueued = std::max(
                    maxOdorFramesQueued, static_cast<size_t>(std::count_if(queue->begin(), queue->end(), [](const auto& e) {
                        return e.frame.size() > 1 && e.frame[1] == 20;
                    })));
            }
            const auto records = device->Records();
            size_t odorFrame = 0;
            for (const auto& record : records) {
                if (record.direction != sim::Direction::Received || record.bytes.size() < 2 || record.bytes[1] != 20)
                    continue;
                if (odorFrame++ < framesSeen) continue;
                if (framesSeen < dispatchedMessages.size())
                    latenciesMs.push_back((record.time + offset - sendTimes[dispatchedMessages[framesSeen]]) * 1000);
                ++framesSeen;
            }
        }
        measuredSeconds += std::chrono::duration<double>(Clock::now() - began).count();
    }

    const double p50 = Percentile(latenciesMs, 0.5), p99 = Percentile(latenciesMs, 0.99);
    const double perSecond = static_cast<double>(replies) / measuredSeconds;
    const double refusedShare = replies ? static_cast<double>(refused) / static_cast<double>(replies) : 0;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["handled_per_s"] = perSecond;
    state.counters["refused_share"] = refusedShare;
    state.counters["max_queue_depth"] = static_cast<double>(maxQueueDepth);
    state.counters["max_odor_frames_waiting"] = static_cast<double>(maxOdorFramesQueued);
    std::printf(
        "game_link flood %d msgs/frame: sent %zu, handled %zu (%.0f/s), dispatched %zu, refused %.4f, "
        "frame latency p50 %.2f ms p99 %.2f ms (target p99 < %.1f ms), max queue depth %zu, "
        "max odor frames waiting %zu\n",
        messagesPerFrame, sendTimes.size(), replies, perSecond, dispatchedMessages.size(), refusedShare, p50, p99,
        1000.0 / 60 + 20, maxQueueDepth, maxOdorFramesQueued);

    client.Close(1000, "done");
    engine::Engine::Shutdown();
    plugin.reset();
    radio.reset();
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
}
BENCHMARK(GameLinkLegacyFlood)->Arg(10)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
