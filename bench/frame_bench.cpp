// The cost of one frame of the runtime: per-behaviour Update dispatch, and idle objects.
#include <benchmark/benchmark.h>

#include "engine/runtime/world.h"

namespace {

class Ticker : public engine::Behaviour {
public:
    void Update() override { ++ticks; }
    long long ticks = 0;
};

class Idle : public engine::Behaviour {};

template <class T>
void FrameWith(benchmark::State& state) {
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateGameObject("b")->AddComponent<T>();
    world.Step(1.0f / 60.0f);  // starts, and idle components drop out of the call lists
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["behaviours"] = count;
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_FrameUpdatingBehaviours(benchmark::State& state) { FrameWith<Ticker>(state); }
void BM_FrameIdleBehaviours(benchmark::State& state) { FrameWith<Idle>(state); }

} // namespace

BENCHMARK(BM_FrameUpdatingBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);
