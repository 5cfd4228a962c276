// Throughput of a firmware upload: the real uploader and the simulated device over the Android
// front, on the virtual clock, a 1 MiB image with the device's SMP reply delay at 30 ms. One request
// is in flight at a time, so the ceiling is the image size over (packets at the chunk size chosen
// for that MTU x reply delay); the figures are bytes per second and the share of that ceiling, at
// MTU 247 and 185, with 1 ms frames (target at least 90 %) and at 60 frames per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/FirstDevice.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "link/connection/ConnectionManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "tests/firmware/support/McubootTestImage.h"

namespace {
using namespace virel::engine;
using Kyt::ConnectionManager;
using virel::firmware::MCUBootDFU;

constexpr double kReplyDelay = 0.03;
constexpr size_t kImageBytes = 1024 * 1024;

void FirmwareUpload(benchmark::State& state) {
    const int mtu = static_cast<int>(state.range(0));
    const double frame = state.range(1) / 1000000.0;
    Debug::Console().SetEnabled(false);
    virel::testing::McubootTestImage image;
    image.bodyBytes = kImageBytes - 32 - 40;
    const auto file = image.Build();

    for (auto _ : state) {
        state.PauseTiming();
        Engine::Boot({ClockKind::Virtual, RuntimePlatform::Android});
        for (const char* permission : {"android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN"})
            virel::android::AndroidSystem::SetPermissionGranted(permission, true);
        auto radio = virel::sim::SimRadio::Create();
        auto plugin = virel::sim::android::SimulatedBlePlugin::Install(radio);
        auto description = virel::sim::DefaultDeviceDescription();
        description.mtu = mtu;
        description.timing.smpReplyDelay = kReplyDelay;
        radio->AddDevice(description);
        auto* link = GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
        if (const char* failure = virel::bench::ConnectFirstDevice(*link, frame, true)) {
            state.SkipWithError(failure);
            break;
        }
        Engine::RunFor(0.5, frame);
        auto* dfu = GameObject::Create("MCUBootDFU")->AddComponent<MCUBootDFU>();
        dfu->logDfuMetrics = false;
        double start = -1, end = -1;
        bool finished = false, ok = false;
        MCUBootDFU::OnDfuProgress.Add([&](float p) {
            if (p == 0 && start < 0) start = Time::Realtime();
            if (p >= 1 && end < 0) end = Time::Realtime();
        });
        MCUBootDFU::OnDfuFinished.Add([&](bool success) {
            finished = true;
            ok = success;
        });
        // The sizes the run will choose on this link.
        dfu->SetFullImageHash(MCUBootDFU::ComputeMCUBootImageHash(file));
        const int chunk = dfu->ResolveUploadChunkSize(static_cast<int>(file.size()));
        const int first = dfu->ResolveFirstPacketImageBytes(static_cast<int>(file.size()));
        state.ResumeTiming();

        dfu->StartCoroutine(dfu->PerformDFU(file));
        while (!finished) Engine::Step(frame);

        state.PauseTiming();
        if (!ok || start < 0 || end < 0) {
            state.SkipWithError("the upload did not finish");
            break;
        }
        const double seconds = end - start;
        const double packets = 1 + std::ceil(static_cast<double>(file.size() - static_cast<size_t>(first)) / chunk);
        const double rate = static_cast<double>(file.size()) / seconds;
        const double ceiling = static_cast<double>(file.size()) / (packets * kReplyDelay);
        state.counters["bytes_per_s"] = rate;
        state.counters["ceiling_bytes_per_s"] = ceiling;
        state.counters["ratio_pct"] = 100 * rate / ceiling;
        state.counters["chunk"] = chunk;
        state.counters["packets"] = packets;
        state.counters["upload_virtual_s"] = seconds;
        Engine::Shutdown();
        plugin.reset();
        radio.reset();
        StaticReset::RunAll();
        state.ResumeTiming();
    }
    Debug::Console().SetEnabled(true);
}

}  // namespace

// MTU, frame length in microseconds.
BENCHMARK(FirmwareUpload)
    ->ArgNames({"mtu", "frame_us"})
    ->Args({247, 1000})
    ->Args({185, 1000})
    ->Args({247, 16667})
    ->Args({185, 16667})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
