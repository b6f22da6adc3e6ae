// The argument grids on which the noncentral chi-square tails are timed
// beside Boost.Math and R, and their accuracy measured: shared by the
// benchmarks and by the program that prints every side's values.
#ifndef KESTRUNE_BENCH_NONCENTRAL_GRIDS_HPP
#define KESTRUNE_BENCH_NONCENTRAL_GRIDS_HPP

#include <cmath>
#include <vector>

namespace noncentral_grids {

struct Point {
    double x, df, ncp;
};

struct Grid {
    const char* name;
    std::vector<Point> points;
};

// x at the mean plus z standard deviations, or a tenth of the mean where
// that is not positive.
inline double Body(double df, double ncp, double z) {
    const double mean = df + ncp;
    const double x = mean + z * std::sqrt(2 * (df + 2 * ncp));
    return x > 0 ? x : mean / 10;
}

// Ordinary: d.f. 1 to 100, ncp 0.1 to 100, x across the body. Large: d.f.
// and ncp from 1e3 to 1e5 within two standard deviations of the mean.
inline std::vector<Grid> Grids() {
    Grid ordinary{"ordinary", {}};
    for (const double df : {1.0, 2.0, 5.0, 10.0, 30.0, 100.0}) {
        for (const double ncp : {0.1, 1.0, 10.0, 30.0, 100.0}) {
            for (const double z : {-1.0, 0.0, 1.0, 2.5})
                ordinary.points.push_back({Body(df, ncp, z), df, ncp});
        }
    }
    Grid large{"large", {}};
    for (const double df : {1e3, 1e4, 1e5}) {
        for (const double ncp : {1e3, 1e4, 1e5}) {
            for (const double z : {-2.0, 0.0, 2.0})
                large.points.push_back({Body(df, ncp, z), df, ncp});
        }
    }
    return {ordinary, large};
}

}  // namespace noncentral_grids

#endif  // KESTRUNE_BENCH_NONCENTRAL_GRIDS_HPP
