// The phone flow on the designed scene "MainMobile" and a connected simulated device: binding the
// scene (ResolveReferences with its passes), the controller's own work in an idle Home frame (frames
// with the controller enabled against frames with it disabled) and one RefreshUi on Home. Targets
// (release build): binding under 50 ms, the idle frame's controller work under 20 us, RefreshUi
// under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/support/EngineFrames.h"
#include "bench/support/SimulatedPhone.h"
#include "link/connection/ConnectionManager.h"
#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MainMobileScene.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/storage/KeyValueStore.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"

namespace {
using namespace virel;
using namespace virel::bench;
using Clock = std::chrono::steady_clock;
using mobile::MainMobileFlowController;
using mobile::Page;

void MobileFlow(benchmark::State& state) {
    auto phone = BootSimulatedPhone(1080, 2340, "virel-mobile-flow-bench");
    // A phone that finished onboarding: the flow opens the scan, the bench taps the device's row.
    storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
    // The scene has to be registered before LoadScene can find it by name, and one frame is
    // stepped before the session objects are added beside it.
    mobile::MainMobileScene::Register();
    mobile::MainMobileScene::InstallSettings({});
    engine::SceneManager::LoadScene(std::string(MainMobileFlowController::SceneName));
    engine::Engine::Step(kFrame);
    engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    engine::GameObject::Create("App Manager")->AddComponent<session::VirelAppManager>();
    engine::GameObject::Create("Global Loading Blocker")->AddComponent<session::AppLoadingBlocker>();
    session::VirelSharedAutoReconnect::Install();
    session::VirelPreferencesService::EnsureInstance();
    mobile::MainMobileFlowBootstrap::Register();
    // The controller is looked up only after the bootstrap is registered; everything below drives
    // the flow through this pointer.
    auto* flow = MainMobileFlowController::activeInstance();
    if (!flow) {
        state.SkipWithError("no flow controller");
        return;
    }
    // Row 0 can only be pressed once the scan list has a row, so frames are run until one appears,
    // for at most 5 s of app time.
    engine::Engine::RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }, 5, kFrame);
    flow->HandleScanningRowPressed(0);
    const bool home = engine::Engine::RunUntil([&] { return flow->currentPage() == Page::Home; }, 30, kFrame);
    // Three more seconds pass after Home is reached, so that what follows a page change is over
    // before any frame is timed.
    engine::Engine::RunFor(3, kFrame);
    if (!home) {
        state.SkipWithError("the flow did not reach Home");
        return;
    }

    // The samples are gathered outside the benchmark loop and summarised after it. Binding times
    // are kept in milliseconds, the other three in microseconds.
    std::vector<double> binding, idle, withoutFlow, refresh;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            const auto began = Clock::now();
            flow->ResolveReferences();
            // The sample is taken before WireButtons and the two frames that follow, so it holds
            // ResolveReferences alone. Those steps still have to run in each round, to wire the
            // newly bound nodes and to let the replaced ones go before the next binding.
            binding.push_back(Microseconds(Clock::now() - began) / 1000.0);
            flow->WireButtons();
            engine::Engine::RunFrames(2, kFrame);  // the replaced nodes go at the end of the frame
        }
        // After twenty rebindings the flow is put back on Home and given five frames, so the idle
        // samples do not include that work.
        flow->SetPage(Page::Home, true);
        engine::Engine::RunFrames(5, kFrame);
        // Frames with and without the controller alternate in blocks of 300 instead of two long
        // runs, so a slow drift in the machine's speed falls on both sides alike. Ten blocks give
        // 3000 samples of each kind per iteration.
        for (int block = 0; block < 10; ++block) {
            for (int i = 0; i < 300; ++i) idle.push_back(TimedStep());
            flow->SetEnabled(false);
            for (int i = 0; i < 300; ++i) withoutFlow.push_back(TimedStep());
            flow->SetEnabled(true);
            // Re-enabling the controller may cost extra work, so five untimed frames pass before
            // the next block counts as idle.
            engine::Engine::RunFrames(5, kFrame);
        }
        // RefreshUi is called back to back with no engine step between, so a sample holds the call
        // itself and none of the frame work it may cause later.
        for (int i = 0; i < 500; ++i) {
            const auto began = Clock::now();
            flow->RefreshUi();
            refresh.push_back(Microseconds(Clock::now() - began));
        }
    }

    // Means are subtracted, not medians, because work done only now and then would vanish from a
    // median: 600 us in one frame of 60 adds 10 us to the mean and leaves the p50 where it was. As
    // a difference of two noisy figures it can come out slightly negative.
    const double flowWork = Mean(idle) - Mean(withoutFlow);
    state.counters["binding_p50_ms"] = Percentile(binding, 0.5);
    state.counters["flow_us_per_idle_frame"] = flowWork;
    state.counters["refresh_ui_p50_us"] = Percentile(refresh, 0.5);
    // The percentile at 1.0 is the largest sample, printed as the maximum.
    std::printf(
        "mobile_flow: binding MainMobile p50 %.2f ms, max %.2f ms over %zu runs (target < 50 ms); the controller's "
        "work in an idle Home frame %.2f us (target < 20 us; idle frame p50 %.1f us with it, %.1f us without); "
        "RefreshUi on Home p50 %.1f us, p99 %.1f us over %zu calls (target < 1000 us)\n",
        Percentile(binding, 0.5), Percentile(binding, 1.0), binding.size(), flowWork, Percentile(idle, 0.5),
        Percentile(withoutFlow, 0.5), Percentile(refresh, 0.5), Percentile(refresh, 0.99), refresh.size());

    ShutDownSimulatedPhone(phone);
}

}  // namespace

// One iteration is enough because the body repeats each measurement itself. The time the library
// reports spans the whole body, so the counters and the printed line are the figures to read.
BENCHMARK(MobileFlow)->Iterations(1)->Unit(benchmark::kMillisecond);
