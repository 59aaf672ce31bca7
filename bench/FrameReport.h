#pragma once
// The counters of a benchmark that sets the game's frame beside the bare Box2D step
// of a copy of its world, named alike in every such benchmark so runs of different
// fights read side by side.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "bench/RawBox2DCopy.h"
#include "bench/StageSetups.h"
#include "engine/physics/PhysicsWorld.h"

namespace bench {

// `frame`: every frame's time; `stepFrame`: the frames among them that stepped the
// world; `bare`: the copy's steps (each sample sorted in place).
inline void ReportFrameVsBare(benchmark::State& state, std::vector<double>& frame,
                              std::vector<double>& stepFrame, std::vector<double>& bare, long frames,
                              long allocations) {
    const Spread f = SpreadOf(frame), fs = SpreadOf(stepFrame), b = SpreadOf(bare);
    state.counters["frame_median_us"] = f.median;
    state.counters["frame_p99_us"] = f.p99;
    state.counters["stepframe_median_us"] = fs.median;
    state.counters["stepframe_p99_us"] = fs.p99;
    state.counters["stepframe_over_bare"] = b.median > 0 ? fs.median / b.median : 0;
    state.counters["bare_median_us"] = b.median;
    state.counters["bare_p99_us"] = b.p99;
    state.counters["frame_over_bare"] = b.median > 0 ? f.median / b.median : 0;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
    state.counters["allocs"] = double(allocations);
}

// The benchmark's loop over a fight (anything with a `scene` and a `Frame()`): a
// quarter second of it before the copy of its world is made, so the copy's shots
// fly on as the game's do (see Poses), then each timed game frame beside the copy's
// bare steps, with `allocations` (the program's allocation counter) read around the
// frame alone. watch() runs between frames, untimed, for the benchmark's own counters.
template <class Fight, class Watch>
void MeasureFrameVsBare(benchmark::State& state, Fight& fight, const std::atomic<long>& allocationCount,
                        Watch&& watch) {
    auto& physics = *fight.scene->template GetSystem<ember::PhysicsWorld>();
    const Poses earlier = PosesOf(physics);
    for (int i = 0; i < 30; ++i) fight.Frame();
    RawCopy raw(physics, fight.scene->time.fixedDeltaTime, &earlier);
    std::vector<double> frame, stepFrame, bare;
    frame.reserve(1 << 16);
    stepFrame.reserve(1 << 16);
    bare.reserve(1 << 16);
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long steps = physics.stepCount();
        const long before = allocationCount.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        fight.Frame();
        const auto t1 = Clock::now();
        allocations += allocationCount.load(std::memory_order_relaxed) - before;
        ++frames;
        const double us = Microseconds(t0, t1);
        frame.push_back(us);
        // Frames that step the world, beside the bare steps alone.
        if (physics.stepCount() != steps) stepFrame.push_back(us);
        raw.Advance(ember::kHeadlessFrameTime, bare);
        state.PauseTiming();
        watch();
        state.ResumeTiming();
    }
    ReportFrameVsBare(state, frame, stepFrame, bare, frames, allocations);
    state.counters["bodies"] = double(physics.bodyCount());
    state.counters["moving_kinematic_in_copy"] = double(raw.MovingKinematicBodies());
}

}  // namespace bench
