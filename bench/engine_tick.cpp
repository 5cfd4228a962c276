// Cost of one frame of the engine: idle components, live routines, main-thread posting, and destroying.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace {
using namespace virel::engine;

// Overrides no callbacks, so a frame full of these shows the engine's own overhead. It also serves
// as the host that routines are started on.
class Idle : public Component {
    VIREL_COMPONENT("Bench.Idle")
};

// Never finishes: it waits for the next frame each time it is resumed, which keeps the number of
// live routines constant during a run.
Routine Forever() {
    for (;;) co_await NextFrame{};
}

void IdleFrameWith1000Components(benchmark::State& state) {
    Engine::Boot();
    for (int i = 0; i < 1000; ++i) GameObject::Create("o")->AddComponent<Idle>();
    // One frame before timing, so that first-frame work for the new components is not measured.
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
    // A rate inverted is time per item: with 1000 resumes a frame, a 100 us frame comes out as 100
    // ns per resume.
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(FrameWith1000LiveRoutines)->Unit(benchmark::kMicrosecond);

// Destroying one object with N children, each with a component running a routine, beside N objects
// that stay (a scene closing, a list of cards going): the time per destroyed object should not grow
// with N.
void DestroyTreeOfObjectsWithRoutines(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::Boot();
    for (int i = 0; i < count; ++i) GameObject::Create("stays")->AddComponent<Idle>()->StartCoroutine(Forever());
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* root = GameObject::Create("doomed");
        for (int i = 0; i < count; ++i)
            GameObject::Create("card", &root->transform())->AddComponent<Idle>()->StartCoroutine(Forever());
        // Runs a frame untimed so the new routines are under way before their objects are
        // destroyed.
        Engine::Step();
        state.ResumeTiming();
        // Destroy and the following step are timed together, because the removal is completed at
        // the end of the frame.
        Destroy(root);
        Engine::Step();
    }
    // Divides by the children only, leaving out the root: 2 ms for 1000 children reads as 2 us
    // each.
    state.counters["per_destroyed_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Shutdown();
}
// Each size is four times the last, so cost that is linear in N leaves per_destroyed_object level,
// while quadratic cost makes it about four times larger at each step.
BENCHMARK(DestroyTreeOfObjectsWithRoutines)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The same number destroyed one by one as scene roots: each also leaves its scene's list of roots.
void DestroyObjectsWithRoutines(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::Boot();
    for (int i = 0; i < count; ++i) GameObject::Create("stays")->AddComponent<Idle>()->StartCoroutine(Forever());
    for (auto _ : state) {
        state.PauseTiming();
        // Without a common parent, the objects have to be remembered one by one. The pointers are
        // used only up to the Destroy calls, before the step that removes the objects.
        std::vector<GameObject*> doomed;
        for (int i = 0; i < count; ++i) {
            doomed.push_back(GameObject::Create("doomed"));
            doomed.back()->AddComponent<Idle>()->StartCoroutine(Forever());
        }
        Engine::Step();
        state.ResumeTiming();
        for (GameObject* object : doomed) Destroy(object);
        Engine::Step();
    }
    state.counters["per_destroyed_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(DestroyObjectsWithRoutines)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void PostAndDrain10000Actions(benchmark::State& state) {
    Engine::Boot();
    int sink = 0;
    for (auto _ : state) {
        // The actions capture sink by reference, so they must run while this function is active.
        // Draining directly, without an engine step, limits the time to posting and running: 1000
        // us an iteration means 0.1 us an action.
        for (int i = 0; i < 10000; ++i) MainThread::Post([&sink] { ++sink; });
        MainThread::Drain();
    }
    // Uses the total so that the increments cannot be optimised away.
    benchmark::DoNotOptimize(sink);
    Engine::Shutdown();
}
BENCHMARK(PostAndDrain10000Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
