// The desktop Preferences page with a connected simulated device: building the page (both tabs),
// one Refresh (a repaint) and one rebuild keeping the scroll positions. Targets (release build):
// build under 30 ms, repaint under 2 ms, rebuild under 35 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/support/EngineFrames.h"
#include "bench/support/FirstDevice.h"
#include "bench/support/SimulatedPhone.h"
#include "bench/support/Figures.h"
#include "desktop/preferences/DesktopPreferencesController.h"
#include "link/connection/ConnectionManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/rect/Canvas.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"

namespace {
using namespace virel;
using Clock = std::chrono::steady_clock;
using Prefs = desktop::DesktopPreferencesController;
using bench::kFrame;
using bench::Milliseconds;
using bench::Percentile;
using bench::BootSimulatedPhone;
using bench::ShutDownSimulatedPhone;

// Takes its own samples with a steady clock, because one benchmark iteration mixes builds,
// repaints, rebuilds and untimed frames. An iteration gives 10 builds, 10 x 50 = 500 repaints and
// 10 x 5 = 50 rebuilds.
void DesktopPreferences(benchmark::State& state) {
    auto phone = BootSimulatedPhone(1920, 1080, "virel-desktop-preferences-bench");
    auto* link = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    engine::GameObject::Create("App Manager")->AddComponent<session::VirelAppManager>();
    session::VirelSharedAutoReconnect::Install();
    session::VirelPreferencesService::EnsureInstance();
    // A null result means the device connected; otherwise the text is the reason reported for
    // skipping.
    if (const char* failure = bench::ConnectFirstDevice(*link, kFrame, true, 10)) {
        state.SkipWithError(failure);
        return;
    }
    // Pairing is followed by reads from the device, so two engine seconds pass before the first
    // page is timed.
    engine::Engine::RunFor(2, kFrame);
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();

    // Declared outside the loops so that the percentiles cover the samples of all ten pages.
    std::vector<double> build, repaint, rebuild;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* object =
                &ui::RectTransform::Create("Desktop Preferences Screen Runtime", ui::RectTransform::Of(*canvas))
                     ->gameObject();
            // Only AddComponent falls between the two clock readings. Creating the host object
            // comes before them and the page's first frame after, so neither counts as build time.
            const auto began = Clock::now();
            Prefs* page = object->AddComponent<Prefs>();
            build.push_back(Milliseconds(Clock::now() - began));
            engine::Engine::Step(kFrame);
            // No frame is stepped between these calls, so a sample holds the work Refresh does
            // itself and not what the engine does later in the frame.
            for (int r = 0; r < 50; ++r) {
                const auto t = Clock::now();
                page->Refresh();
                repaint.push_back(Milliseconds(Clock::now() - t));
            }
            // Unlike the repaints, each rebuild gets a frame of its own, outside the timed part,
            // so replaced pages do not pile up and slow the next sample.
            for (int r = 0; r < 5; ++r) {
                const auto t = Clock::now();
                page->RebuildLayoutPreservingScroll();
                rebuild.push_back(Milliseconds(Clock::now() - t));
                engine::Engine::Step(kFrame);  // the old page goes at the end of the frame
            }
            // The object goes with the step that follows, so the next page is built on a canvas
            // without this one.
            engine::Destroy(object);
            engine::Engine::Step(kFrame);
        }
    }

    // The counters carry medians, which one slow sample hardly moves; the printed line adds the
    // maximum, as percentile 1.0.
    state.counters["build_p50_ms"] = Percentile(build, 0.5);
    state.counters["repaint_p50_ms"] = Percentile(repaint, 0.5);
    state.counters["rebuild_p50_ms"] = Percentile(rebuild, 0.5);
    std::printf(
        "desktop_preferences: build p50 %.2f ms, max %.2f ms over %zu builds (target < 30 ms); Refresh p50 %.3f ms, "
        "mean %.3f ms, p99 %.3f ms over %zu calls (target < 2 ms); rebuild keeping scroll p50 %.2f ms, max %.2f ms "
        "over %zu (target < 35 ms)\n",
        Percentile(build, 0.5), Percentile(build, 1.0), build.size(), Percentile(repaint, 0.5), bench::Mean(repaint),
        Percentile(repaint, 0.99), repaint.size(), Percentile(rebuild, 0.5), Percentile(rebuild, 1.0), rebuild.size());

    ShutDownSimulatedPhone(phone);
}

}  // namespace

// One iteration is enough since the samples are taken inside it. The time the library prints spans
// the whole loop, so judge the targets by the counters.
BENCHMARK(DesktopPreferences)->Iterations(1)->Unit(benchmark::kMillisecond);
