// 1,000 sphere sources and a 5,000-particle source around a moving listener, 600 frames: mean and
// worst frame time, and heap allocations per source tick (counted by the replaced operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Particles.h"
#include "spatial/OlfactoryEpithelium.h"
#include "spatial/sources/OdorantParticleSystem.h"
#include "spatial/sources/OdorantShapes.h"

namespace {
// Atomic because threads may allocate at the same time. Relaxed order is enough, as only the count
// matters and no other data is published through it.
std::atomic<long> g_allocations{0};
}

// Replaces the global allocator for the whole program, so the total includes the library's own
// allocations and only differences taken around a step mean something. The default array form
// calls this one and is counted too; direct malloc calls are not.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a zero-size request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must call free, because the memory came from malloc; the compiler may choose the
// sized one.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace virel::engine;
using namespace Kyt::Components;

void BM_SpatialSources(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Boot({ClockKind::Virtual, RuntimePlatform::Android});
        auto asset = std::make_shared<Kyt::OdorAsset>("Rose");
        asset->odorName = "Rose";
        auto* head = GameObject::Create("Head");
        head->AddComponent<OlfactoryEpithelium>();
        for (int i = 0; i < 1000; ++i) {
            auto* o = GameObject::Create("Sphere");
            // A grid of 32 columns, 0.5 apart: source 33 lands at x 0.5, z 0.5, and the last one,
            // 999, at x 3.5, z 15.5.
            o->transform().localPosition = {static_cast<float>(i % 32) * 0.5f, 1.5f, static_cast<float>(i / 32) * 0.5f};
            o->AddComponent<OdorantSphere>()->odorAsset = asset;
        }
        auto* fire = GameObject::Create("Fire");
        auto* system = fire->AddComponent<ParticleSystem>();
        system->maxParticles = 5000;
        system->simulationSpace = ParticleSystemSimulationSpace::World;
        std::vector<Particle> particles(5000);
        // 50 rows of 100 particles, 0.1 apart, which covers 9.9 by 4.9 at the height of the
        // spheres.
        for (int i = 0; i < 5000; ++i)
            particles[i] = {{static_cast<float>(i % 100) * 0.1f, 1.5f, static_cast<float>(i / 100) * 0.1f}, {}, 1e6f};
        system->SetParticles(particles);
        fire->AddComponent<OdorantParticleSystem>()->odorAsset = asset;
        // Warm-up: every source started and through the gate, the collected list at its size.
        Engine::RunFrames(120);

        double total = 0, worst = 0;
        long allocations = 0;
        int ticks = 0;
        for (int frame = 0; frame < 600; ++frame) {
            // The head moves 0.05 per frame along the middle of the grid, from x 0 to 14.95 at
            // frame 299, then jumps back to 0 and crosses once more. It is moved before the clock
            // starts.
            head->transform().localPosition = {static_cast<float>(frame % 300) * 0.05f, 1.6f, 8};
            const long before = g_allocations.load();
            const auto start = std::chrono::steady_clock::now();
            Engine::Step();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // Read straight after the step, so the bookkeeping below is not counted.
            allocations += g_allocations.load() - before;
            // The counter describes one frame, so it is added up after each step.
            ticks += OlfactoryEpithelium::OdorantsProcessingThisFrame;
            OlfactoryEpithelium::_odorantCommands.clear();  // no link: keep the list from filling up
            total += ms;
            worst = std::max(worst, ms);
        }
        state.counters["mean_frame_ms"] = total / 600;
        state.counters["worst_frame_ms"] = worst;
        state.counters["ticks"] = ticks;
        // Without ticks the ratio is reported as 0 instead of dividing by zero; 300 allocations
        // over 600,000 ticks would give 0.0005.
        state.counters["allocations_per_tick"] = ticks ? static_cast<double>(allocations) / ticks : 0;
        std::printf("spatial_sources: %d source ticks over 600 frames, %ld heap allocations (target 0), mean frame "
                    "%.3f ms, worst %.3f ms\n",
                    ticks, allocations, total / 600, worst);
        Engine::Shutdown();
    }
}
// The library's time includes building the scene and the warm-up, so the counters carry the frame
// figures.
BENCHMARK(BM_SpatialSources)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
