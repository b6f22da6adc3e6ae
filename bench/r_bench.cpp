// The full-precision family against R's standalone math library (libRmath):
// chi2_upper beside pchisq, gamma_q beside pgamma and chi2_upper_quantile
// beside qchisq, each pair on the same chi-square grid.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "central_grids.hpp"
#include "chisquare/central.hpp"
#include "grid_timing.hpp"

#define MATHLIB_STANDALONE
#include <Rmath.h>

namespace {

using central_grids::ChiSquareGrid;
using central_grids::ChiSquarePoint;
using central_grids::QuantileGrid;
using central_grids::QuantilePoint;

void RegisterAgainstR() {
    for (const ChiSquareGrid& g : central_grids::ChiSquareTailGrids()) {
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_chi2_upper" + suffix, g.points,
                     [](const ChiSquarePoint& p) { return ChiSquare::chi2_upper(p.value, p.df); });
        RegisterGrid("BM_r_pchisq" + suffix, g.points,
                     [](const ChiSquarePoint& p) { return pchisq(p.value, p.df, 0, 0); });
        RegisterGrid("BM_gamma_q" + suffix, g.points, [](const ChiSquarePoint& p) {
            return ChiSquare::gamma_q(0.5 * p.df, 0.5 * p.value);
        });
        RegisterGrid("BM_r_pgamma" + suffix, g.points, [](const ChiSquarePoint& p) {
            return pgamma(0.5 * p.value, 0.5 * p.df, 1.0, 0, 0);
        });
    }
    for (const QuantileGrid& g : central_grids::ChiSquareQuantileGrids()) {
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_chi2_upper_quantile" + suffix, g.points, [](const QuantilePoint& p) {
            return ChiSquare::chi2_upper_quantile(p.prob, p.df);
        });
        RegisterGrid("BM_r_qchisq" + suffix, g.points,
                     [](const QuantilePoint& p) { return qchisq(p.prob, p.df, 0, 0); });
    }
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterAgainstR(), true);

}  // namespace
