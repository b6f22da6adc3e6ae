// Timing a routine over a fixed grid, and the grid a peer accepts: shared by
// the benchmarks that set our routines beside a peer's on the same points.
#ifndef KESTRUNE_BENCH_GRID_TIMING_HPP
#define KESTRUNE_BENCH_GRID_TIMING_HPP

#include <benchmark/benchmark.h>

#include <exception>
#include <string>
#include <vector>

#include "grids.hpp"

// The points of a grid where the peer returns a value rather than raising, so
// that both sides time the same calls.
template <typename Point, typename Peer>
std::vector<Point> Accepted(const std::vector<Point>& points, Peer peer) {
    std::vector<Point> kept;
    for (const Point& p : points) {
        try {
            peer(p);
            kept.push_back(p);
        } catch (const std::exception&) {
        }
    }
    return kept;
}

// Registers the benchmark `name`, each iteration of which calls `call` on every
// point of the grid; it reports the time per call.
template <typename Point, typename Call>
void RegisterGrid(const std::string& name, const std::vector<Point>& grid, Call call) {
    benchmark::RegisterBenchmark(name.c_str(), [grid, call](benchmark::State& state) {
        for (auto _ : state) {
            for (const Point& p : grid) benchmark::DoNotOptimize(call(p));
        }
        CountCalls(state, grid.size());
    });
}

#endif  // KESTRUNE_BENCH_GRID_TIMING_HPP
