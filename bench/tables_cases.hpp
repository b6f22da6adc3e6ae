// The tables on which the tests from counts are timed beside the plain
// formulas and their accuracy measured: shared by the benchmarks and by the
// program that prints both sides' values.
#ifndef KESTRUNE_BENCH_TABLE_TESTS_CASES_HPP
#define KESTRUNE_BENCH_TABLE_TESTS_CASES_HPP

#include <cmath>
#include <random>
#include <vector>

namespace tables_cases {

constexpr int kSide = 100;  // the tables are kSide × kSide

// 100×100 counts drawn uniformly from 0 to 1e9, the same every run.
inline std::vector<double> LargeTable() {
    std::mt19937_64 generator(13);
    std::uniform_int_distribution<long long> count(0, 1000000000);
    std::vector<double> counts(kSide * kSide);
    for (double& c : counts) c = static_cast<double>(count(generator));
    return counts;
}

// 100×100 counts near independence, u_i·v_j up to 1e9 moved by about their
// square root: p is a normal double, so G takes its double-double pass.
inline std::vector<double> NearIndependentTable() {
    std::mt19937_64 generator(13);
    std::uniform_real_distribution<double> margin(1000.0, 31000.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> u(kSide), v(kSide), counts;
    for (double& x : u) x = std::round(margin(generator));
    for (double& x : v) x = std::round(margin(generator));
    for (const double a : u) {
        for (const double b : v)
            counts.push_back(std::round(a * b + noise(generator) * std::sqrt(a * b)));
    }
    return counts;
}

// Table 0 is LargeTable, table 1 the near-independent one.
inline std::vector<double> Table(int which) {
    return which == 0 ? LargeTable() : NearIndependentTable();
}

// Fisher's test sums the tables beyond the observed one's probability,
// outward until the rest is negligible: the work is largest where the
// observed table lies a few standard deviations (about 80 at N = 1e5, 250
// at 1e6) from the most probable one. Each case is a quarter of N and that
// distance; its table is [[q + s, q − s], [q − s, q + s]].
struct FisherCase {
    long long quarter, shift;
};

inline std::vector<FisherCase> FisherCases() {
    return {{25000, 0}, {25000, 40}, {25000, 160}, {25000, 1000}, {250000, 500}};
}

}  // namespace tables_cases

#endif  // KESTRUNE_BENCH_TABLE_TESTS_CASES_HPP
