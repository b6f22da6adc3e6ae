// The report family against its goal: Cramér's V with its interval for a
// 10×10 table within 50 µs, on tables from near independence (one bound to
// find) to strong association and counts of 1e9 (both bounds, far from 0).
// Beside it, the cell p of the same tables and the 2×2 measures, whose
// conditional odds ratio sums its distribution over some √N tables. Each
// iteration is one call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "chisquare/report.hpp"
#include "grids.hpp"

namespace {

constexpr int kSide = 10;

// Table 0: counts 10 + (7i + 3j + ij) mod 23, a mild association (V = 0.10);
// 1: counts near 1000 moved by normal noise, near independence (lower bound
// 0); 2: 100 on the diagonal and 10 elsewhere (V = 0.47); 3: counts of 1e9
// to 1.2e9 in a pattern (X² about 2e8).
std::vector<double> Table(int which) {
    std::vector<double> counts;
    std::mt19937_64 generator(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            switch (which) {
                case 0:
                    counts.push_back(10.0 + (7 * i + 3 * j + i * j) % 23);
                    break;
                case 1:
                    counts.push_back(std::round(1000.0 + 31.0 * noise(generator)));
                    break;
                case 2:
                    counts.push_back(i == j ? 100.0 : 10.0);
                    break;
                default:
                    counts.push_back(1e9 * (1.0 + 0.1 * ((i * j) % 3)));
                    break;
            }
        }
    }
    return counts;
}

void BM_cramers_v_interval_10x10(benchmark::State& state) {
    const std::vector<double> counts = Table(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ChiSquare::cramers_v_interval(counts, kSide, kSide));
    CountCalls(state, 1);
}
BENCHMARK(BM_cramers_v_interval_10x10)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_cell_p_values_10x10(benchmark::State& state) {
    const std::vector<double> counts = Table(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ChiSquare::cell_p_values(counts, kSide, kSide, ChiSquare::Adjustment::holm));
    CountCalls(state, 1);
}
BENCHMARK(BM_cell_p_values_10x10)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The table [[12, 5], [7, 9]] times 10^k: N = 33·10^k.
void BM_two_by_two_measures(benchmark::State& state) {
    const double scale = std::pow(10.0, static_cast<double>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ChiSquare::two_by_two_measures(12 * scale, 5 * scale, 7 * scale, 9 * scale));
    CountCalls(state, 1);
}
BENCHMARK(BM_two_by_two_measures)->DenseRange(0, 6, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
