// The tests from counts, against their speed goals: a 100×100 table with
// counts up to 1e9 in under 1 ms, and Fisher's exact test of a table with a
// total of 1e5 in under 10 ms. No peer computes these; the figures stand
// alone in the performance report. Each iteration is one call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "chisquare/table_tests.hpp"
#include "grids.hpp"

namespace {

// 100×100 counts drawn uniformly from 0 to 1e9, the same every run.
std::vector<double> LargeTable() {
    std::mt19937_64 generator(13);
    std::uniform_int_distribution<long long> count(0, 1000000000);
    std::vector<double> counts(100 * 100);
    for (double& c : counts) c = static_cast<double>(count(generator));
    return counts;
}

// 100×100 counts near independence, u_i·v_j up to 1e9 moved by about their
// square root: p is a normal double, so G takes its double-double pass.
std::vector<double> NearIndependentTable() {
    std::mt19937_64 generator(13);
    std::uniform_real_distribution<double> margin(1000.0, 31000.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> u(100), v(100), counts;
    for (double& x : u) x = std::round(margin(generator));
    for (double& x : v) x = std::round(margin(generator));
    for (const double a : u) {
        for (const double b : v)
            counts.push_back(std::round(a * b + noise(generator) * std::sqrt(a * b)));
    }
    return counts;
}

// The table is the benchmark's argument: 0 for LargeTable, 1 for the
// near-independent one.
std::vector<double> TableOf(const benchmark::State& state) {
    return state.range(0) == 0 ? LargeTable() : NearIndependentTable();
}

void BM_pearson_independence_100x100(benchmark::State& state) {
    const std::vector<double> counts = TableOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ChiSquare::pearson_independence(counts, 100, 100));
    CountCalls(state, 1);
}
BENCHMARK(BM_pearson_independence_100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_g_independence_100x100(benchmark::State& state) {
    const std::vector<double> counts = TableOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(ChiSquare::g_independence(counts, 100, 100));
    CountCalls(state, 1);
}
BENCHMARK(BM_g_independence_100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_independence_steps_100x100(benchmark::State& state) {
    const std::vector<double> counts = TableOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(ChiSquare::independence_steps(counts, 100, 100));
    CountCalls(state, 1);
}
BENCHMARK(BM_independence_steps_100x100)->Arg(0)->Unit(benchmark::kMicrosecond);

// Fisher's test sums the tables beyond the observed one's probability,
// outward until the rest is negligible: the work is largest where the
// observed table lies a few standard deviations (about 80 at N = 1e5, 250
// at 1e6) from the most probable one. The arguments: a quarter of N, and
// that distance.
void BM_fisher_exact_2x2(benchmark::State& state) {
    const double quarter = static_cast<double>(state.range(0));
    const double shift = static_cast<double>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChiSquare::fisher_exact_2x2(quarter + shift, quarter - shift,
                                                             quarter - shift, quarter + shift));
    }
    CountCalls(state, 1);
}
BENCHMARK(BM_fisher_exact_2x2)
    ->Args({25000, 0})
    ->Args({25000, 40})
    ->Args({25000, 160})
    ->Args({25000, 1000})
    ->Args({250000, 500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
