// Loopback WebSocket round trips through the main-thread event queue at 60 frames per second; the
// server's owner echoes each message in its per-frame processing. Burst: every client sends all its
// messages at once (the most the loop gets through). Paced: every client sends a batch each frame
// (a steady load). Reports messages per second and the latency from socket read to main-thread
// handling (p50, p99).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/Figures.h"
#include "platform/net/WebSocketClient.h"
#include "platform/net/WebSocketServer.h"

namespace {
using namespace virel::net;
using virel::bench::Percentile;
using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::microseconds(16667);

void RoundTrips(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int perClient = static_cast<int>(state.range(1));
    const int perFrame = static_cast<int>(state.range(2));  // 0: all at once
    WebSocketServer server;
    if (!server.Start(0).Ok()) {
        state.SkipWithError("server did not start");
        return;
    }
    const std::string url = "ws://127.0.0.1:" + std::to_string(server.Port()) + "/";
    std::vector<double> latenciesMs;
    double seconds = 0;
    long delivered = 0;

    for (auto _ : state) {
        std::vector<std::unique_ptr<WebSocketClient>> peers;
        for (int i = 0; i < clients; ++i) {
            peers.push_back(std::make_unique<WebSocketClient>());
            peers.back()->Connect(url);
        }
        auto handle = [&](const WebSocketServerEvent& e) {
            if (e.kind != WebSocketServerEventKind::Message) return;
            latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - e.receivedAt).count());
            server.Send(e.connectionId, e.data, false);
        };
        // Connect first; the clock starts with the first message.
        while (std::any_of(peers.begin(), peers.end(), [](auto& p) { return p->State() == WebSocketState::Connecting; })) {
            server.ProcessEvents(handle);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto start = Clock::now();
        int sent = 0;
        auto sendBatch = [&](int count) {
            for (int m = 0; m < count && sent < perClient; ++m, ++sent) {
                for (auto& p : peers) p->SendText("odor:cookie:128");
            }
        };
        sendBatch(perFrame == 0 ? perClient : perFrame);
        const long expected = static_cast<long>(clients) * perClient;
        long echoed = 0;
        auto nextFrame = Clock::now();
        while (echoed < expected && Clock::now() - start < std::chrono::seconds(30)) {
            if (perFrame > 0) sendBatch(perFrame);
            server.ProcessEvents(handle);
            for (auto& p : peers) {
                for (const auto& e : p->TakeEvents()) echoed += e.kind == WebSocketClientEventKind::Text ? 1 : 0;
            }
            nextFrame += kFrame;
            std::this_thread::sleep_until(nextFrame);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        delivered += echoed;
        for (auto& p : peers) p->Close(1000, "done");
        server.ProcessEvents(handle);
    }
    server.Stop();
    state.counters["msgs_per_s"] = static_cast<double>(delivered) / seconds;
    state.counters["p50_ms"] = Percentile(latenciesMs, 0.50);
    state.counters["p99_ms"] = Percentile(latenciesMs, 0.99);
    state.counters["frame_ms"] = std::chrono::duration<double, std::milli>(kFrame).count();
}
BENCHMARK(RoundTrips)
    ->Args({1, 40000, 0})
    ->Args({1, 48000, 400})
    ->Args({32, 2000, 0})
    ->Args({32, 1500, 13})
    ->ArgNames({"clients", "per_client", "per_frame"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
