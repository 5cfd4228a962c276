// The scent lab with 16 cards on a connected simulated device, without drawing: the cards' own
// per-frame work (a frame with the cards enabled against one with their components disabled), the
// whole idle frame, and a frame in which a preview locks every card. Targets (release build): the
// cards' work under 20 us per frame, the idle frame p99 under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceStatus.h"
#include "bench/support/EngineFrames.h"
#include "bench/support/FirstDevice.h"
#include "bench/support/SimulatedPhone.h"
#include "session/supervisor/VirelAppManager.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "views/scentlab/ScentLabCardListController.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/scentlab/ScentLabScentCardController.h"

namespace {
using namespace virel;
using namespace virel::bench;
using Clock = std::chrono::steady_clock;
using Card = views::ScentLabScentCardController;

// The device, scene and cards are set up once, and the loop then times its own frames with a
// steady clock. The figures to read are the counters and the printed line; the time the library
// reports covers idle blocks, previews and waits together.
void ScentLabFrame(benchmark::State& state) {
    auto phone = BootSimulatedPhone(1080, 2340, "virel-scent-lab-bench");
    auto* link = engine::GameObject::Create("ConnectionManager")->AddComponent<Kyt::ConnectionManager>();
    engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    engine::GameObject::Create("App Manager")->AddComponent<session::VirelAppManager>();
    session::VirelSharedAutoReconnect::Install();
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    Card::Bootstrap();
    views::RegisterScentLabScenes();
    // Loaded last, so the session objects and the card bootstrap are in place before the scene's
    // components start.
    engine::SceneManager::LoadScene("ScentLab", engine::LoadSceneMode::Additive);

    // With false the helper returns as soon as it has asked for the connection; the wait below
    // covers the link coming up and the device's data arriving.
    if (const char* failure = bench::ConnectFirstDevice(*link, kFrame, false)) {
        state.SkipWithError(failure);
        return;
    }
    auto* list = engine::FindObjectOfType<views::ScentLabCardListController>();
    const bool loaded = engine::Engine::RunUntil(
        [&] {
            return session::DeviceStatus::instance()->initDataLoaded && preferences->HasCompleteDeviceSettingsReadback();
        },
        30, kFrame);
    // Three more engine seconds let work begun by the load finish, so it doesn't fall into the
    // first idle samples.
    engine::Engine::RunFor(3, kFrame);
    // The check for 16 also guarantees that cards isn't empty, which the modulo in the preview
    // loop relies on.
    if (!loaded || !list || list->SpawnedCards().size() != 16) {
        state.SkipWithError("the scent lab did not load its 16 cards");
        return;
    }
    std::vector<Card*> cards;
    // These raw pointers are taken once, so nothing in the measured loop may make the list replace
    // its cards.
    for (const auto& card : list->SpawnedCards()) cards.push_back(card.Get());

    std::vector<double> idle, withoutCards, locking;
    for (auto _ : state) {
        // Idle frames, alternating blocks with the cards' components on and off.
        for (int block = 0; block < 10; ++block) {
            // Ten blocks of 300 give 3,000 samples on each side. Alternating spreads slow drift,
            // such as a change in processor speed, over both sides instead of loading it on one.
            for (int i = 0; i < 300; ++i) idle.push_back(TimedStep());
            for (Card* card : cards) card->SetEnabled(false);
            for (int i = 0; i < 300; ++i) withoutCards.push_back(TimedStep());
            for (Card* card : cards) card->SetEnabled(true);
            // Untimed frames, so the cost of enabling the cards again stays out of the next idle
            // block.
            engine::Engine::RunFrames(5, kFrame);
        }
        // Previews: the frame of the press and the frame after, in which every card shows the lock.
        for (int i = 0; i < 40; ++i) {
            // 40 presses over 16 cards: the first eight are pressed three times, the others twice.
            Card* card = cards[static_cast<size_t>(i) % cards.size()];
            // TimedStep would time the step alone; this sample has to include the press itself.
            const auto began = Clock::now();
            card->PlayPreview();
            engine::Engine::Step(kFrame);
            locking.push_back(Microseconds(Clock::now() - began));
            // Both waits are needed before the next press, which could otherwise meet a card still
            // blocked or a busy link. Each gives up after 5 engine seconds, and the loop goes on
            // either way.
            engine::Engine::RunUntil([] { return !Card::IsGlobalPlaybackBlocked(); }, 5, kFrame);
            engine::Engine::RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 5, kFrame);
        }
    }

    // A difference of two means, so noise can push a very small value below zero. Means of 412 us
    // and 398 us give 14 us for the cards.
    const double cardsWork = Mean(idle) - Mean(withoutCards);
    state.counters["cards_us_per_frame"] = cardsWork;
    state.counters["idle_frame_p50_us"] = Percentile(idle, 0.5);
    // With 3,000 samples this is index 2970 of the sorted list, so 29 frames are ranked slower.
    state.counters["idle_frame_p99_us"] = Percentile(idle, 0.99);
    state.counters["locking_frame_p50_us"] = Percentile(locking, 0.5);
    state.counters["locking_frame_max_us"] = Percentile(locking, 1.0);
    std::printf(
        "scent_lab_frame: 16 cards; cards' own work %.2f us/frame (target < 20 us); idle frame p50 %.1f us, p99 %.1f "
        "us (target p99 < 1000 us) over %zu frames; preview frame that locks every card p50 %.1f us, max %.1f us "
        "over %zu previews\n",
        cardsWork, Percentile(idle, 0.5), Percentile(idle, 0.99), idle.size(), Percentile(locking, 0.5),
        Percentile(locking, 1.0), locking.size());

    ShutDownSimulatedPhone(phone);
}

}  // namespace

// One iteration is enough, since a single pass already holds 6,000 timed steps and 40 previews.
BENCHMARK(ScentLabFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
