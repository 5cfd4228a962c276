// Idle frames of the shipped scenes as the app runs them: the host's own run on the virtual clock
// (the simulated device paired where the scene needs one), each frame's whole engine step timed
// from one frame start to the next once the scene has settled. Then the phone's Home on the steady
// clock, paced to 60 fps as a user's phone runs it, for the share of a core the process takes.
// Beside each frame's wall time the bench keeps the time the main thread spent on the CPU in it:
// where the two part at the p99, the slow frames were waits for a core (a loaded machine), not work.
// Targets (release build): an idle Home frame under 50 us on the phone and on the desktop,
// AdminApp under 80 us, Minigames under 500 us; idle Home under 1 % of a core. Beside that share
// the bench prints the share of a loop that only sleeps until each frame: what the machine itself
// charges for waking a thread 60 times a second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/host/AppHost.h"
#include "bench/support/Figures.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/ui/text/TextEngine.h"

namespace {
using namespace virel;
using Clock = std::chrono::steady_clock;

struct IdleRun {
    std::vector<double> frameUs;  // whole engine steps, frame start to frame start
    std::vector<double> frameCpuUs;  // the main thread's CPU time over the same spans
    double cpuSeconds = 0, wallSeconds = 0;  // over the measured frames
    size_t layoutsBuilt = 0;  // text layouts shaped during the measured frames
};

double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the app for settle + measure seconds of app time and times the frames after settle in which
// idle() holds (the scene is where it should be).
IdleRun RunIdle(app::RunOptions options, double settle, double measure, const std::function<bool()>& idle) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("virel-idle-frames-bench-" + options.firstScene);
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir.string();
    options.forSeconds = settle + measure;
    options.logOff = true;
    IdleRun run;
    bool measuring = false;
    Clock::time_point last;
    double lastCpuUs = 0;
    double cpuAtStart = 0;
    size_t layoutsAtStart = 0;
    Clock::time_point wallAtStart;
    double firstFrameAt = -1;  // app time counts from the run's first frame: a virtual clock starts well above 0
    engine::FrameHooks::Register(engine::FrameHookPoint::FrameStart, [&] {
        const auto now = Clock::now();
        if (firstFrameAt < 0) firstFrameAt = engine::Time::UnscaledNow();
        // The bench's own clock reads are kept out of the share of a core it measures: the thread's
        // CPU time is read each frame only on the virtual clock, the process's twice a second.
        const double cpuUs = options.virtualClock ? ThreadCpuMicroseconds() : 0;
        // On the steady clock the scene is checked when the CPU time is read, not every frame.
        bool check = options.virtualClock;
        if (measuring) {
            run.frameUs.push_back(bench::Microseconds(now - last));
            run.frameCpuUs.push_back(cpuUs - lastCpuUs);
            run.layoutsBuilt = ui::TextLayoutsBuilt() - layoutsAtStart;
            if (const double wall = std::chrono::duration<double>(now - wallAtStart).count();
                wall - run.wallSeconds >= 0.5) {
                run.cpuSeconds = CpuSeconds() - cpuAtStart;
                run.wallSeconds = wall;
                check = true;
            }
        } else if (engine::Time::UnscaledNow() - firstFrameAt >= settle && idle()) {
            measuring = true;
            cpuAtStart = CpuSeconds();
            layoutsAtStart = ui::TextLayoutsBuilt();
            wallAtStart = now;
        }
        if (measuring && check && !idle()) {
            std::fprintf(stderr, "idle_frames: %s left its idle screen while measured\n", options.firstScene.c_str());
            measuring = false;
        }
        last = now;
        lastCpuUs = cpuUs;
    });
    app::RunApp(options);
    engine::StaticReset::RunAll();  // forgets the hook
    std::filesystem::remove_all(dataDir);
    return run;
}

bool PhoneOnHome() {
    auto* flow = mobile::MainMobileFlowController::activeInstance();
    return flow && flow->currentPage() == mobile::Page::Home;
}

bool DesktopOnHome() {
    const auto* home = engine::GameObject::Find(desktop::DesktopSetupScreenParts::HomeScreenName);
    return home && home->activeInHierarchy();
}

app::RunOptions Options(std::string scene, bool virtualClock, bool pairFirst,
                        engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
    app::RunOptions options;
    options.firstScene = std::move(scene);
    options.virtualClock = virtualClock;
    options.pairFirst = pairFirst;
    options.platform = platform;
    return options;
}

void Report(benchmark::State& state, const char* name, const IdleRun& run, double targetUs) {
    if (run.frameUs.empty()) {
        state.SkipWithError((std::string(name) + " never settled").c_str());
        return;
    }
    const double p50 = bench::Percentile(run.frameUs, 0.5), p99 = bench::Percentile(run.frameUs, 0.99);
    state.counters[std::string(name) + "_p50_us"] = p50;
    std::printf("idle_frames: %-13s idle frame p50 %8.1f us, p99 %8.1f us, mean %8.1f us over %zu frames "
                "(target < %.0f us); on the thread's CPU p50 %.1f us, p99 %.1f us; %.2f text layouts shaped per "
                "frame\n",
                name, p50, p99, bench::Mean(run.frameUs), run.frameUs.size(), targetUs,
                bench::Percentile(run.frameCpuUs, 0.5), bench::Percentile(run.frameCpuUs, 0.99),
                static_cast<double>(run.layoutsBuilt) / static_cast<double>(run.frameUs.size()));
}

// The share of a core that a loop costs which only sleeps until its next frame at 60 fps: what
// this machine charges for waking a thread 60 times a second, whatever the thread then does.
double BareFrameLoopShare() {
    constexpr int kFrames = 300;
    const double cpuBegan = CpuSeconds();
    const auto began = Clock::now();
    auto next = began;
    for (int i = 0; i < kFrames; ++i) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - began).count();
    return 100 * (CpuSeconds() - cpuBegan) / wall;
}

void IdleFrames(benchmark::State& state) {
    for (auto _ : state) {
        Report(state, "phone Home", RunIdle(Options("MainMobile", true, true), 25, 20, PhoneOnHome), 50);
        Report(state, "desktop Home",
               RunIdle(Options("MainDesktop", true, true, engine::RuntimePlatform::WindowsPlayer), 25, 20,
                       DesktopOnHome),
               50);
        Report(state, "AdminApp", RunIdle(Options("AdminApp", true, false), 5, 20, [] { return true; }), 80);
        Report(state, "Minigames", RunIdle(Options("Minigames", true, false), 5, 10, [] { return true; }), 500);

        const IdleRun steady = RunIdle(Options("MainMobile", false, true), 20, 10, PhoneOnHome);
        if (steady.wallSeconds <= 0) {
            state.SkipWithError("the steady-clock phone never reached Home");
            continue;
        }
        const double share = 100 * steady.cpuSeconds / steady.wallSeconds;
        state.counters["phone_home_cpu_percent"] = share;
        const double bare = BareFrameLoopShare();
        state.counters["bare_frame_loop_cpu_percent"] = bare;
        std::printf("idle_frames: phone Home on the steady clock: %.2f %% of a core over %.1f s and %zu frames "
                    "(target < 1 %%); a loop that only sleeps until each frame takes %.2f %% here\n",
                    share, steady.wallSeconds, steady.frameUs.size(), bare);
    }
}

}  // namespace

BENCHMARK(IdleFrames)->Iterations(1)->Unit(benchmark::kSecond);
