// CPU per frame of a connected, idle device link: the request queue's pump and flush, the
// main-thread dispatcher and the link's own frame work, with the simulated device in range.
#include <benchmark/benchmark.h>

#include "bench/support/FirstDevice.h"
#include "link/connection/ConnectionManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"

namespace {
using namespace virel::engine;
using Kyt::ConnectionManager;

constexpr double kFrame = 1.0 / 60.0;

void LinkIdleFrame(benchmark::State& state) {
    Debug::Console().SetEnabled(false);
    Engine::Boot({ClockKind::Virtual, RuntimePlatform::Android});
    // The permissions are granted and the device is put on the radio before the link component
    // exists, so the connect attempt below finds both in place.
    for (const char* permission : {"android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN"})
        virel::android::AndroidSystem::SetPermissionGranted(permission, true);
    auto radio = virel::sim::SimRadio::Create();
    auto plugin = virel::sim::android::SimulatedBlePlugin::Install(radio);
    radio->AddDevice(virel::sim::DefaultDeviceDescription());
    auto* link = GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
    if (const char* failure = virel::bench::ConnectFirstDevice(*link, kFrame, true)) {
        state.SkipWithError(failure);
        return;
    }
    Engine::RunFor(1, kFrame);  // the device's first notifications

    // The count starts after connecting and the settling second, so the frames counter covers the
    // timed steps alone.
    const auto firstFrame = Time::FrameCount();
    // One iteration is one engine step of 1/60 s on the virtual clock: 10000 iterations simulate
    // about 167 s of an idle link, however fast the machine gets through them.
    for (auto _ : state) Engine::Step(kFrame);

    state.counters["frames"] = static_cast<double>(Time::FrameCount() - firstFrame);
    // A 0 here means the link was down when the loop ended, so the time per frame is not purely
    // that of a connected link.
    state.counters["connected"] = link->isConnected ? 1 : 0;
    // The counters above read the link and the frame count, so they must come before the shutdown.
    Engine::Shutdown();
    plugin.reset();
    radio.reset();
    StaticReset::RunAll();
    Debug::Console().SetEnabled(true);
}

}  // namespace

BENCHMARK(LinkIdleFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);
