// Timing a routine over a fixed grid, and the grid a peer accepts: shared by
// the benchmarks that set our routines beside a peer's on the same points.
#ifndef KESTRUNE_BENCH_GRID_TIMING_HPP
#define KESTRUNE_BENCH_GRID_TIMING_HPP

#include <benchmark/benchmark.h>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "grids.hpp"

// Reports the time per call of one routine: each benchmark iteration runs
// over the whole grid.
inline void CountCalls(benchmark::State& state, std::size_t callsPerIteration) {
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(callsPerIteration),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The points of a grid where the peer returns a value rather than raising, so
// that both sides time the same calls.
template <typename Point, typename Peer>
grids::Grid<Point> Accepted(const grids::Grid<Point>& grid, Peer peer) {
    grids::Grid<Point> kept{grid.name, grid.description, {}};
    for (const Point& p : grid.points) {
        try {
            peer(p);
            kept.points.push_back(p);
        } catch (const std::exception&) {
        }
    }
    return kept;
}

// Registers the benchmark `name`, each iteration of which calls `call` on every
// point of the grid; it reports the time per call, and its label says what
// the grid holds ("72 points: d.f. 1 to 500, ..."), for the report.
template <typename Point, typename Call>
void RegisterGrid(const std::string& name, const grids::Grid<Point>& grid, Call call) {
    const std::string label = std::to_string(grid.points.size()) + " points: " + grid.description;
    benchmark::RegisterBenchmark(name.c_str(), [grid, call, label](benchmark::State& state) {
        for (auto _ : state) {
            for (const Point& p : grid.points) benchmark::DoNotOptimize(call(p));
        }
        CountCalls(state, grid.points.size());
        state.SetLabel(label);
    });
}

#endif  // KESTRUNE_BENCH_GRID_TIMING_HPP
