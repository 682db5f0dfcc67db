// Cost of raising a bus event with 1, 4 and 16 handlers, and the heap allocations a raise makes (the goal is
// 0).

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/AllocationCounter.h"
#include "game/core/EventSlot.h"
#include "game/core/TypeReward.h"

namespace {

struct Handler {
    // Crash adds 1 and Reward adds level + amount, so each raise leaves a trace in memory that the
    // benchmark can read afterwards.
    long long hits = 0;
    void Crash() { ++hits; }
    void Reward(bool, int level, game::TypeReward, int amount) { hits += level + amount; }
};

void BM_RaiseNoArgs(benchmark::State& state) {
    std::vector<Handler> handlers(static_cast<size_t>(state.range(0)));
    game::EventSlot<> slot;
    // The vector has its full size before the first Bind and never grows, so the bound addresses
    // stay valid.
    for (Handler& h : handlers) slot.Bind<&Handler::Crash>(&h);
    // Read after binding, so whatever the Bind calls allocate stays out of the per-raise figure.
    const long long before = bench::Allocations();
    for (auto _ : state) slot.RaiseIfBound();
    const long long allocations = bench::Allocations() - before;
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Uses a handler's result after the loop, so the optimiser can't treat the counting as dead
    // work.
    benchmark::DoNotOptimize(handlers.front().hits);
}
BENCHMARK(BM_RaiseNoArgs)->Arg(1)->Arg(4)->Arg(16);

void BM_RaiseFourArgs(benchmark::State& state) {
    std::vector<Handler> handlers(static_cast<size_t>(state.range(0)));
    game::EventSlot<bool, int, game::TypeReward, int> slot;
    for (Handler& h : handlers) slot.Bind<&Handler::Reward>(&h);
    const long long before = bench::Allocations();
    int level = 0;
    // The mask keeps the level within 0 to 63 and changes it every raise: the first passes 1 and
    // adds 101 to hits, the 64th passes 0 and adds 100.
    for (auto _ : state) slot.RaiseIfBound(true, ++level & 63, game::TypeReward::coint, 100);
    const long long allocations = bench::Allocations() - before;
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(handlers.front().hits);
}
BENCHMARK(BM_RaiseFourArgs)->Arg(1)->Arg(4)->Arg(16);

// A handler that unbinds and rebinds itself every raise: the removal is marked during the raise and the list
// compacted after it, in place once its capacity has grown.
struct Churner {
    game::EventSlot<>* slot = nullptr;
    void Crash() {
        // Unbinding comes first, so the handler ends each raise bound once and the list doesn't
        // gain an entry per raise.
        slot->Unbind<&Churner::Crash>(this);
        slot->Bind<&Churner::Crash>(this);
    }
};

// The argument counts the plain handlers only; with 4, five are bound, the churner included.
void BM_RaiseWhileHandlerRebinds(benchmark::State& state) {
    game::EventSlot<> slot;
    Churner churner{&slot};
    std::vector<Handler> handlers(static_cast<size_t>(state.range(0)));
    slot.Bind<&Churner::Crash>(&churner);
    for (Handler& h : handlers) slot.Bind<&Handler::Crash>(&h);
    const long long before = bench::Allocations();
    for (auto _ : state) slot.Raise();
    // Allocations from early list growth count too, spread over the run: 2 in 1000 raises would
    // show as 0.002.
    state.counters["allocs_per_raise"] = benchmark::Counter(
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RaiseWhileHandlerRebinds)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
