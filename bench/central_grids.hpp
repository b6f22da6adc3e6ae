// The argument grids on which the full-precision family and its Boost.Math
// counterparts are timed and their accuracy measured: shared by the
// benchmarks and by the program that prints both sides' values.
#ifndef KESTRUNE_BENCH_FULL_PRECISION_GRIDS_HPP
#define KESTRUNE_BENCH_FULL_PRECISION_GRIDS_HPP

#include <cmath>
#include <initializer_list>
#include <vector>

namespace central_grids {

template <typename Point>
struct NamedGrid {
    const char* name;
    std::vector<Point> points;
};

struct GammaPoint {
    double a, x;
};
using TailGrid = NamedGrid<GammaPoint>;

// Shapes 0.1 to 500 with x from far below to far above each; and shapes 1e3
// to 1e14 (d.f. 2e3 to 2e14) within 4 standard deviations of the mean, where
// the classic routines raise.
inline std::vector<TailGrid> TailGrids() {
    TailGrid ordinary{"ordinary", {}};
    for (const double a : {0.1, 0.5, 1.0, 2.5, 5.0, 10.0, 30.0, 100.0, 500.0}) {
        for (const double ratio : {0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 2.0, 5.0})
            ordinary.points.push_back({a, a * ratio});
    }
    TailGrid large{"large_df", {}};
    for (const double a : {1e3, 1e4, 1e5, 1e6, 1e8, 1e10, 1e12, 1e14}) {
        for (const double z : {-4.0, -2.0, -1.0, -0.3, 0.0, 0.3, 1.0, 2.0, 4.0})
            large.points.push_back({a, a + z * std::sqrt(a)});
    }
    return {ordinary, large};
}

struct QuantilePoint {
    double prob, df;
};
using QuantileGrid = NamedGrid<QuantilePoint>;

// Every d.f. with every probability.
inline QuantileGrid CrossGrid(const char* name, std::initializer_list<double> dfs,
                              std::initializer_list<double> probs) {
    QuantileGrid grid{name, {}};
    for (const double df : dfs) {
        for (const double prob : probs) grid.points.push_back({prob, df});
    }
    return grid;
}

inline std::vector<QuantileGrid> QuantileGrids() {
    return {CrossGrid("ordinary", {0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 100.0},
                      {1e-10, 0.001, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.999}),
            CrossGrid("large_df", {1e3, 1e4, 1e6, 1e8, 1e10, 1e12, 1e15},
                      {0.001, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999})};
}

// The chi-square grids on which the family meets R's standalone library:
// d.f. 1 to 100 with values from far below to far above the d.f., and d.f.
// 1e3 to 1e9 within 4 standard deviations of the mean. gamma_q runs on the
// same points as (df/2, value/2).
struct ChiSquarePoint {
    double value, df;
};
using ChiSquareGrid = NamedGrid<ChiSquarePoint>;

inline std::vector<ChiSquareGrid> ChiSquareTailGrids() {
    ChiSquareGrid ordinary{"df_1_to_100", {}};
    for (const double df : {1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        for (const double ratio : {0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 2.0, 5.0})
            ordinary.points.push_back({df * ratio, df});
    }
    ChiSquareGrid large{"df_1e3_to_1e9", {}};
    for (const double df : {1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9}) {
        for (const double z : {-4.0, -2.0, -1.0, -0.3, 0.0, 0.3, 1.0, 2.0, 4.0})
            large.points.push_back({df + z * std::sqrt(2.0 * df), df});
    }
    return {ordinary, large};
}

// Upper-tail probabilities on the same two ranges of d.f.
inline std::vector<QuantileGrid> ChiSquareQuantileGrids() {
    return {CrossGrid("df_1_to_100", {1.0, 2.0, 5.0, 10.0, 30.0, 100.0},
                      {1e-10, 0.001, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.999}),
            CrossGrid("df_1e3_to_1e9", {1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9},
                      {0.001, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999})};
}

}  // namespace central_grids

#endif  // KESTRUNE_BENCH_FULL_PRECISION_GRIDS_HPP
