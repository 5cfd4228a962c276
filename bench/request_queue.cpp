// Pace of the device request queue at 60 frames per second on the virtual clock: 100 firmware
// version requests to the simulated device over the Android front, one in flight at a time. The
// queue's pacing ceiling is one request per max(pump tick, the device's reply delay); the figure
// is the share of it reached, and the frames each request takes. Target: at least 85 %.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/support/FirstDevice.h"
#include "bench/support/SimulatedPhone.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "sim/DeviceDescription.h"

namespace {
using namespace virel::engine;
using Kyt::ConnectionManager;
using Kyt::MessageQueueManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRequests = 100;
constexpr int kFirmwareVersionRequest = 4;

void RequestQueue(benchmark::State& state) {
    auto phone = virel::bench::BootSimulatedPhone(1080, 2340, "virel-request-queue-bench");
    auto* link = GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
    if (const char* failure = virel::bench::ConnectFirstDevice(*link, kFrame, true)) {
        state.SkipWithError(failure);
        virel::bench::ShutDownSimulatedPhone(phone);
        return;
    }
    Engine::RunFor(1, kFrame);  // the device's first notifications

    int completed = 0;
    MessageQueueManager::OnRequestCompleted.Add([&](const Kyt::Frame& request, const Kyt::Frame&) {
        if (request[1] == kFirmwareVersionRequest) ++completed;
    });
    double seconds = 0;
    for (auto _ : state) {
        completed = 0;
        const double began = Time::Realtime();
        for (int i = 0; i < kRequests; ++i)
            MessageQueueManager::Add(Kyt::KytMessage::CreateMessage(kFirmwareVersionRequest, -1));
        Engine::RunUntil([&] { return completed >= kRequests; }, 60, kFrame);
        seconds = Time::Realtime() - began;
    }
    const double perRequest = seconds / std::max(completed, 1);
    const double ceiling =
        std::max<double>(MessageQueueManager::sendRate, virel::sim::DefaultDeviceDescription().timing.replyDelay);
    state.counters["share_of_ceiling"] = ceiling / perRequest;
    std::printf("request_queue: %d of %d requests in %.2f s at 60 fps, %.1f ms (%.2f frames) each; %.1f %% of the "
                "pacing ceiling of one per %.0f ms (target at least 85 %%)\n",
                completed, kRequests, seconds, perRequest * 1000, perRequest / kFrame, 100 * ceiling / perRequest,
                ceiling * 1000);
    virel::bench::ShutDownSimulatedPhone(phone);
}

}  // namespace

BENCHMARK(RequestQueue)->Iterations(1)->Unit(benchmark::kMillisecond);
