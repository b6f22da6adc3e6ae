// The full-precision family against R's standalone math library (libRmath):
// chi2_upper beside pchisq, gamma_q beside pgamma and chi2_upper_quantile
// beside qchisq, each pair on the same chi-square grid.
#include <string>

#include "chisquare/central.hpp"
#include "grid_timing.hpp"

#define MATHLIB_STANDALONE
#include <Rmath.h>

namespace {

using grids::ChiSquarePoint;
using grids::QuantilePoint;

void RegisterAgainstR() {
    for (const auto& g : grids::ChiSquareTailGrids()) {
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_chi2_upper" + suffix, g,
                     [](const ChiSquarePoint& p) { return ChiSquare::chi2_upper(p.value, p.df); });
        RegisterGrid("BM_r_pchisq" + suffix, g,
                     [](const ChiSquarePoint& p) { return pchisq(p.value, p.df, 0, 0); });
        RegisterGrid("BM_gamma_q" + suffix, g, [](const ChiSquarePoint& p) {
            return ChiSquare::gamma_q(0.5 * p.df, 0.5 * p.value);
        });
        RegisterGrid("BM_r_pgamma" + suffix, g, [](const ChiSquarePoint& p) {
            return pgamma(0.5 * p.value, 0.5 * p.df, 1.0, 0, 0);
        });
    }
    for (const auto& g : grids::ChiSquareQuantileGrids()) {
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_chi2_upper_quantile" + suffix, g, [](const QuantilePoint& p) {
            return ChiSquare::chi2_upper_quantile(p.prob, p.df);
        });
        RegisterGrid("BM_r_qchisq" + suffix, g,
                     [](const QuantilePoint& p) { return qchisq(p.prob, p.df, 0, 0); });
    }
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterAgainstR(), true);

}  // namespace
