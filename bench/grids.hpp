// The argument grids of the benchmarks: each of our routines and its peer
// (Boost.Math, R's libRmath, stdlib-js in node) run over the same grid, and
// the performance report measures both sides' accuracy on the very same
// points (bench/peer_values.cpp prints them). A grid is a name, the words
// the report shows for it (the benchmark's label carries them into the
// results) and its points: adding a grid is one entry in one list below.
#ifndef KESTRUNE_BENCH_GRIDS_HPP
#define KESTRUNE_BENCH_GRIDS_HPP

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace grids {

struct ChiSquarePoint {
    double value, df;
};
struct GammaPoint {
    double a, x;
};
struct QuantilePoint {
    double prob, df;
};
struct BetaPoint {
    double x, a, b;
};
struct BetaInversePoint {
    double p, q, alpha;
};
struct NoncentralPoint {
    double x, df, ncp;
};

template <typename Point>
struct Grid {
    const char* name;
    const char* description;  // what the report says the grid holds
    std::vector<Point> points;
};

// Every first value with every second one, made into a point by make.
template <typename Point, typename Make>
std::vector<Point> Cross(std::initializer_list<double> firsts,
                         std::initializer_list<double> seconds, Make make) {
    std::vector<Point> points;
    for (const double first : firsts) {
        for (const double second : seconds) points.push_back(make(first, second));
    }
    return points;
}

inline std::vector<ChiSquarePoint> ValuesByRatio(std::initializer_list<double> dfs,
                                                 std::initializer_list<double> ratios) {
    return Cross<ChiSquarePoint>(dfs, ratios, [](double df, double r) {
        return ChiSquarePoint{df * r, df};
    });
}

// value = d.f. + z·√(2·d.f.): z standard deviations from the mean.
inline std::vector<ChiSquarePoint> ValuesNearMean(std::initializer_list<double> dfs,
                                                  std::initializer_list<double> zs) {
    return Cross<ChiSquarePoint>(dfs, zs, [](double df, double z) {
        return ChiSquarePoint{df + z * std::sqrt(2.0 * df), df};
    });
}

inline std::vector<QuantilePoint> Probabilities(std::initializer_list<double> dfs,
                                                std::initializer_list<double> probs) {
    return Cross<QuantilePoint>(dfs, probs, [](double df, double prob) {
        return QuantilePoint{prob, df};
    });
}

// Uniform numbers in [0, 1) from a fixed seed, the same on every platform
// (SplitMix64, 53 bits each): grids drawn at random, as users bring them.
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
inline std::vector<Grid<ChiSquarePoint>> RandomTailGrids() {
    Uniform u;
    Grid<ChiSquarePoint> whole{"random_df_1_to_100",
                               "random: whole d.f. 1 to 100, value uniform in 0.01 to 5 times the "
                               "d.f.",
                               {}};
    Grid<ChiSquarePoint> large{
        "random_df_1e3_to_1e9",
        "random: d.f. 10^(3 + 6U), value uniform within 4 standard deviations of the d.f.",
        {}};
    for (int i = 0; i < kRandomPoints; ++i) {
        const double df = std::floor(1.0 + 100.0 * u());
        whole.points.push_back({df * (0.01 + 4.99 * u()), df});
        const double big = std::pow(10.0, 3.0 + 6.0 * u());
        large.points.push_back({big + (8.0 * u() - 4.0) * std::sqrt(2.0 * big), big});
    }
    return {whole, large};
}

// Upper-tail probabilities on the same ranges of d.f.: 10^(-10U) for whole
// d.f. 1 to 100, and uniform between the tails at 4 standard deviations for
// d.f. 10^(3 + 6U).
inline std::vector<Grid<QuantilePoint>> RandomQuantileGrids() {
    Uniform u;
    Grid<QuantilePoint> whole{
        "random_df_1_to_100", "random: whole d.f. 1 to 100, upper-tail probability 10^(-10U)", {}};
    Grid<QuantilePoint> large{
        "random_df_1e3_to_1e9",
        "random: d.f. 10^(3 + 6U), upper-tail probability uniform in 3.2e-5 to 1 - 3.2e-5",
        {}};
    for (int i = 0; i < kRandomQuantilePoints; ++i) {
        const double df = std::floor(1.0 + 100.0 * u());
        whole.points.push_back({std::pow(10.0, -10.0 * u()), df});
        const double big = std::pow(10.0, 3.0 + 6.0 * u());
        large.points.push_back({3.2e-5 + (1.0 - 6.4e-5) * u(), big});
    }
    return {whole, large};
}

// ---- The classic routines beside Boost.Math ----------------------------------
// Inside the domain where both return a value: our series and continued
// fractions raise from about 780 degrees of freedom near the mean.

inline Grid<ChiSquarePoint> ClassicTailGrid() {
    return {"classic", "d.f. 1 to 500, value 0.01 to 5 times the d.f.",
            ValuesByRatio({1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 50.0, 100.0, 500.0},
                          {0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 2.0, 5.0})};
}

inline Grid<QuantilePoint> ClassicQuantileGrid() {
    return {"classic", "d.f. 0.5 to 100, probability 0.001 to 0.999",
            Probabilities({0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 100.0},
                          {0.001, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.999})};
}

inline Grid<BetaPoint> BetaGrid() {
    Grid<BetaPoint> grid{"classic", "a 0.5 to 50, b 0.5 to 20, x 0.05 to 0.95", {}};
    for (const double a : {0.5, 2.0, 10.0, 50.0}) {
        for (const double b : {0.5, 3.0, 20.0}) {
            for (const double x : {0.05, 0.2, 0.4, 0.5, 0.6, 0.8, 0.95})
                grid.points.push_back({x, a, b});
        }
    }
    return grid;
}

inline Grid<BetaInversePoint> BetaInverseGrid() {
    Grid<BetaInversePoint> grid{"classic", "p and q 0.5 to 10, probability 0.05 to 0.95", {}};
    for (const double p : {0.5, 2.0, 10.0}) {
        for (const double q : {0.5, 2.0, 10.0}) {
            for (const double alpha : {0.05, 0.25, 0.5, 0.75, 0.95})
                grid.points.push_back({p, q, alpha});
        }
    }
    return grid;
}

// ---- The full-precision family beside Boost.Math --------------------------------

inline std::vector<Grid<GammaPoint>> GammaTailGrids() {
    Grid<GammaPoint> ordinary{
        "ordinary", "shape a 0.1 to 500 (d.f. 0.2 to 1000), x from 0.01a to 5a", {}};
    for (const double a : {0.1, 0.5, 1.0, 2.5, 5.0, 10.0, 30.0, 100.0, 500.0}) {
        for (const double ratio : {0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 2.0, 5.0})
            ordinary.points.push_back({a, a * ratio});
    }
    // Where the classic routines raise.
    Grid<GammaPoint> large{
        "large_df", "shape a 1e3 to 1e14 (d.f. 2e3 to 2e14), x within 4√a of a", {}};
    for (const double a : {1e3, 1e4, 1e5, 1e6, 1e8, 1e10, 1e12, 1e14}) {
        for (const double z : {-4.0, -2.0, -1.0, -0.3, 0.0, 0.3, 1.0, 2.0, 4.0})
            large.points.push_back({a, a + z * std::sqrt(a)});
    }
    return {ordinary, large};
}

inline std::vector<Grid<QuantilePoint>> BoostQuantileGrids() {
    return {{"ordinary", "d.f. 0.5 to 100, upper-tail probability 1e-10 to 0.999",
             Probabilities({0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 100.0},
                           {1e-10, 0.001, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.999})},
            {"large_df", "d.f. 1e3 to 1e15, upper-tail probability 0.001 to 0.999",
             Probabilities({1e3, 1e4, 1e6, 1e8, 1e10, 1e12, 1e15},
                           {0.001, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999})}};
}

// ---- The full-precision family beside R and, in node, stdlib-js -------------------
// gamma_q runs on the chi-square points as (d.f./2, value/2).

inline std::vector<Grid<ChiSquarePoint>> ChiSquareTailGrids() {
    return {{"df_1_to_100", "d.f. 1 to 100, value 0.01 to 5 times the d.f.",
             ValuesByRatio({1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 50.0, 100.0},
                           {0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 2.0, 5.0})},
            {"df_1e3_to_1e9", "d.f. 1e3 to 1e9, value within 4 standard deviations of the d.f.",
             ValuesNearMean({1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9},
                            {-4.0, -2.0, -1.0, -0.3, 0.0, 0.3, 1.0, 2.0, 4.0})},
            RandomTailGrids()[0],
            RandomTailGrids()[1]};
}

inline std::vector<Grid<QuantilePoint>> ChiSquareQuantileGrids() {
    return {{"df_1_to_100", "d.f. 1 to 100, upper-tail probability 1e-10 to 0.999",
             Probabilities({1.0, 2.0, 5.0, 10.0, 30.0, 100.0},
                           {1e-10, 0.001, 0.01, 0.05, 0.25, 0.5, 0.75, 0.95, 0.99, 0.999})},
            {"df_1e3_to_1e9", "d.f. 1e3 to 1e9, upper-tail probability 0.001 to 0.999",
             Probabilities({1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9},
                           {0.001, 0.05, 0.25, 0.5, 0.75, 0.95, 0.999})},
            RandomQuantileGrids()[0],
            RandomQuantileGrids()[1]};
}

// ---- The noncentral chi-square beside Boost.Math and R ------------------------------

// x at the mean plus z standard deviations, or a tenth of the mean where
// that is not positive.
inline std::vector<NoncentralPoint> NoncentralBody(std::initializer_list<double> dfs,
                                                   std::initializer_list<double> ncps,
                                                   std::initializer_list<double> zs) {
    std::vector<NoncentralPoint> points;
    for (const double df : dfs) {
        for (const double ncp : ncps) {
            for (const double z : zs) {
                const double mean = df + ncp;
                const double x = mean + z * std::sqrt(2 * (df + 2 * ncp));
                points.push_back({x > 0 ? x : mean / 10, df, ncp});
            }
        }
    }
    return points;
}

inline std::vector<Grid<NoncentralPoint>> NoncentralGrids() {
    return {{"ordinary",
             "d.f. 1 to 100, ncp 0.1 to 100, x from 1 standard deviation below the mean to 2.5 "
             "above",
             NoncentralBody({1.0, 2.0, 5.0, 10.0, 30.0, 100.0}, {0.1, 1.0, 10.0, 30.0, 100.0},
                            {-1.0, 0.0, 1.0, 2.5})},
            {"large", "d.f. and ncp 1e3 to 1e5, x within 2 standard deviations of the mean",
             NoncentralBody({1e3, 1e4, 1e5}, {1e3, 1e4, 1e5}, {-2.0, 0.0, 2.0})}};
}

}  // namespace grids

#endif  // KESTRUNE_BENCH_GRIDS_HPP
