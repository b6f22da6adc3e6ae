// The argument grids on which the full-precision family and its Boost.Math
// counterparts are timed and their accuracy measured: shared by the
// benchmarks and by the program that prints both sides' values.
#ifndef KESTRUNE_BENCH_FULL_PRECISION_GRIDS_HPP
#define KESTRUNE_BENCH_FULL_PRECISION_GRIDS_HPP

#include <cmath>
#include <cstdint>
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
// 1e3 to 1e9 within 4 standard deviations of the mean; and the same two
// regions drawn at random, as users bring them. gamma_q runs on the same
// points as (df/2, value/2).
struct ChiSquarePoint {
    double value, df;
};
using ChiSquareGrid = NamedGrid<ChiSquarePoint>;

// Uniform numbers in [0, 1) from a fixed seed, the same on every platform
// (SplitMix64, 53 bits each).
class Uniform {
public:
    double operator()() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }

private:
    std::uint64_t state_ = 25;
};

const int kRandomPoints = 100;
// Fewer for the quantiles: mpmath takes minutes for one reference near 1e9 d.f.
const int kRandomQuantilePoints = 30;

// Whole d.f. 1 to 100 with values uniform in [0.01, 5] times the d.f.; and
// d.f. 10^(3 + 6U) with values uniform within 4 standard deviations of it.
inline std::vector<ChiSquareGrid> RandomTailGrids() {
    Uniform u;
    ChiSquareGrid whole{"random_df_1_to_100", {}};
    ChiSquareGrid large{"random_df_1e3_to_1e9", {}};
    for (int i = 0; i < kRandomPoints; ++i) {
        const double df = std::floor(1.0 + 100.0 * u());
        whole.points.push_back({df * (0.01 + 4.99 * u()), df});
        const double big = std::pow(10.0, 3.0 + 6.0 * u());
        large.points.push_back({big + (8.0 * u() - 4.0) * std::sqrt(2.0 * big), big});
    }
    return {whole, large};
}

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
    const std::vector<ChiSquareGrid> random = RandomTailGrids();
    return {ordinary, large, random[0], random[1]};
}

// Upper-tail probabilities on the same ranges of d.f.; on the random ones
// 10^(-10U) for whole d.f. 1 to 100, and uniform between the tails at 4
// standard deviations for d.f. 10^(3 + 6U).
inline std::vector<QuantileGrid> RandomQuantileGrids() {
    Uniform u;
    QuantileGrid whole{"random_df_1_to_100", {}};
    QuantileGrid large{"random_df_1e3_to_1e9", {}};
    for (int i = 0; i < kRandomQuantilePoints; ++i) {
        const double df = std::floor(1.0 + 100.0 * u());
        whole.points.push_back({std::pow(10.0, -10.0 * u()), df});
        const double big = std::pow(10.0, 3.0 + 6.0 * u());
        large.points.push_back({3.2e-5 + (1.0 - 6.4e-5) * u(), big});
    }
    return {whole, large};
}

inline std::vector<QuantileGrid> ChiSquareQuantileGrids() {
    const std::vector<QuantileGrid> random = RandomQuantileGrids();
    return {CrossGrid("df_1_to_100", {1.0, 2.0, 5.0, 10.0, 30.0, 100.0},
                      {1e-10, 0.001, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.999}),
            CrossGrid("df_1e3_to_1e9", {1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9},
                      {0.001, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999}),
            random[0], random[1]};
}

}  // namespace central_grids

#endif  // KESTRUNE_BENCH_FULL_PRECISION_GRIDS_HPP
