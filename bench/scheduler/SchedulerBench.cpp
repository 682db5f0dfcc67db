// One frame of the loop with 100 pending delayed calls and 100 running routines, and the heap allocations it
// makes.

#include <benchmark/benchmark.h>

#include "bench/common/AllocationCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Scheduler.h"

namespace {

class Host : public engine::Component {
public:
    int ticks = 0;
};

engine::Routine Ticker(int& n) {
    for (;;) {
        ++n;
        co_await engine::WaitForSeconds{0.05f};
    }
}

void BM_SchedulerFrame(benchmark::State& state) {
    engine::Engine services;
    Host& host = engine::GameObject::Create("host").AddComponent<Host>();
    int routineSteps = 0;
    for (int i = 0; i < 100; ++i) {
        // Half far in the future, half repeating often, as a level's timers are.
        if (i % 2 == 0)
            host.Invoke("Later", 1.0e9f + static_cast<float>(i), [&host] { ++host.ticks; });
        else
            host.InvokeRepeating("Tick", 0.0f, 0.05f, [&host] { ++host.ticks; });
        host.StartCoroutine("Ticker", Ticker(routineSteps));
    }
    engine::Loop::Run(10, 1.0f / 60.0f);  // settle
    long frames = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        engine::Loop::Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames));
    state.counters["invokes"] = static_cast<double>(engine::Scheduler::Get().pendingInvokes());
    state.counters["routines"] = static_cast<double>(engine::Scheduler::Get().runningRoutines());
    benchmark::DoNotOptimize(routineSteps);
}
BENCHMARK(BM_SchedulerFrame);

}  // namespace

BENCHMARK_MAIN();
