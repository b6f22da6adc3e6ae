// The tests from counts, against their goals (a 100×100 table with counts up
// to 1e9 in under 1 ms, and Fisher's exact test of a table with a total of
// 1e5 in under 10 ms), each beside its peer in the same run: the plain
// formulas in doubles, with p from libRmath (tables_peers.hpp). Each
// iteration is one call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "chisquare/tables.hpp"
#include "grid_timing.hpp"
#include "tables_cases.hpp"
#include "tables_peers.hpp"

namespace {

using tables_cases::kSide;

// The benchmark's argument picks the table (tables_cases::Table).
template <typename Test>
void TimeTable(benchmark::State& state, Test test) {
    const std::vector<double> counts = tables_cases::Table(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(test(counts, kSide, kSide));
    CountCalls(state, 1);
}

void BM_pearson_independence_100x100(benchmark::State& state) {
    TimeTable(state, [](const std::vector<double>& counts, int rows, int cols) {
        return ChiSquare::pearson_independence(counts, rows, cols);
    });
}
BENCHMARK(BM_pearson_independence_100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_plain_pearson_100x100(benchmark::State& state) {
    TimeTable(state, tables_peers::PlainPearson);
}
BENCHMARK(BM_plain_pearson_100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_g_independence_100x100(benchmark::State& state) {
    TimeTable(state, ChiSquare::g_independence);
}
BENCHMARK(BM_g_independence_100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_plain_g_100x100(benchmark::State& state) {
    TimeTable(state, tables_peers::PlainG);
}
BENCHMARK(BM_plain_g_100x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_independence_steps_100x100(benchmark::State& state) {
    TimeTable(state, [](const std::vector<double>& counts, int rows, int cols) {
        return ChiSquare::independence_steps(counts, rows, cols);
    });
}
BENCHMARK(BM_independence_steps_100x100)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_plain_steps_100x100(benchmark::State& state) {
    TimeTable(state, tables_peers::PlainSteps);
}
BENCHMARK(BM_plain_steps_100x100)->Arg(0)->Unit(benchmark::kMicrosecond);

// The arguments: a quarter of N and the observed table's distance from the
// most probable one (tables_cases::FisherCases).
void FisherArgs(benchmark::internal::Benchmark* b) {
    for (const tables_cases::FisherCase& c : tables_cases::FisherCases())
        b->Args({static_cast<int64_t>(c.quarter), static_cast<int64_t>(c.shift)});
    b->Unit(benchmark::kMicrosecond);
}

template <typename Test>
void TimeFisher(benchmark::State& state, Test test) {
    const double quarter = static_cast<double>(state.range(0));
    const double shift = static_cast<double>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            test(quarter + shift, quarter - shift, quarter - shift, quarter + shift));
    }
    CountCalls(state, 1);
}

void BM_fisher_exact_2x2(benchmark::State& state) {
    TimeFisher(state, ChiSquare::fisher_exact_2x2);
}
BENCHMARK(BM_fisher_exact_2x2)->Apply(FisherArgs);

void BM_plain_fisher_2x2(benchmark::State& state) {
    TimeFisher(state, tables_peers::PlainFisher);
}
BENCHMARK(BM_plain_fisher_2x2)->Apply(FisherArgs);

}  // namespace
