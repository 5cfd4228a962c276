// The open inbox panel on a phone screen: Render with 20 and with 200 unread items (every inbox
// change re-renders the whole list), and one draw of the open panel at 1080x2340. Targets (release
// build): 20 rows under 4 ms, 200 rows under one 60 fps frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/render/Renderer.h"

namespace {
using namespace virel;
using Overlay = notifications::VirelNotificationInboxOverlay;

// A booted phone with `unread` unread local events in its inbox and the panel open on them.
class OpenPanel {
public:
    explicit OpenPanel(int unread) {
        engine::StaticReset::RunAll();
        engine::Debug::Console().SetEnabled(false);
        engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::Android});
        std::string pattern = (std::filesystem::temp_directory_path() / "virel-bench-inbox-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        engine::Application::SetPersistentDataPath(folder_.string());
        const engine::DateTime now(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc);
        engine::WallClock::SetFixedUtc(now);
        engine::Screen::SetSize(1080, 2340);
        ui::Canvas::CreateOverlay("Screen Canvas", 0, {375, 812}, 0, false);
        auto* inbox = notifications::VirelNotificationInboxService::EnsureInstance();
        for (int i = 0; i < unread; ++i) {
            notifications::VirelNotificationInboxItem item;
            item.Id = "local_bench_" + std::to_string(i);
            item.Title = "Scent channel " + std::to_string(i % 16 + 1) + " is running low";
            item.Body = "Order a new cassette soon so your scenes keep playing as they should.";
            item.Category = "device_alert";
            item.CreatedUtcTicks = now.AddSeconds(-60.0 * (i + 1)).Ticks();
            inbox->UpsertLocalEvent(item);
        }
        panel_ = Overlay::Show("mobile_home_top_nav", nullptr);
        engine::Engine::RunUntil([&] { return !panel_->refreshInFlight(); }, 30);
        engine::Engine::RunFrames(2);
    }
    ~OpenPanel() {
        engine::Engine::Shutdown();
        engine::StaticReset::RunAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Overlay& panel() { return *panel_; }

private:
    std::filesystem::path folder_;
    Overlay* panel_ = nullptr;
};

void InboxRender(benchmark::State& state) {
    OpenPanel open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        open.panel().Render();
        // The old rows are destroyed at the end of the frame, as after a real change.
        state.PauseTiming();
        engine::Engine::Step();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(InboxRender)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void InboxPanelDraw(benchmark::State& state) {
    OpenPanel open(20);
    for (auto _ : state) benchmark::DoNotOptimize(ui::Renderer::RenderScreen());
}
BENCHMARK(InboxPanelDraw)->Unit(benchmark::kMillisecond);

}  // namespace
