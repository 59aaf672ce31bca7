#pragma once
// The counters of a benchmark that sets the game's frame beside the bare Box2D step
// of a copy of its world, named alike in every such benchmark so runs of different
// fights read side by side.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/StageSetups.h"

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

}  // namespace bench
