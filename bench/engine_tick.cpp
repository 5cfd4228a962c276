// Cost of one frame of the engine: idle components, live routines, main-thread posting.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace {
using namespace virel::engine;

class Idle : public Component {
    VIREL_COMPONENT("Bench.Idle")
};

Routine Forever() {
    for (;;) co_await NextFrame{};
}

void IdleFrameWith1000Components(benchmark::State& state) {
    Engine::Boot();
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Idle>();
    Engine::Step();
    for (auto _ : state) Engine::Step();
    Engine::Shutdown();
}
BENCHMARK(IdleFrameWith1000Components)->Unit(benchmark::kMicrosecond);

void FrameWith1000LiveRoutines(benchmark::State& state) {
    Engine::Boot();
    auto* host = GameObject::Create("host")->AddComponent<Idle>();
    for (int i = 0; i < 1000; ++i) host->StartCoroutine(Forever());
    Engine::Step();
    for (auto _ : state) Engine::Step();
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(FrameWith1000LiveRoutines)->Unit(benchmark::kMicrosecond);

void PostAndDrain10000Actions(benchmark::State& state) {
    Engine::Boot();
    int sink = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) MainThread::Post([&sink] { ++sink; });
        MainThread::Drain();
    }
    benchmark::DoNotOptimize(sink);
    Engine::Shutdown();
}
BENCHMARK(PostAndDrain10000Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
