// The chi-square tail probability and percentage point against Boost.Math.
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include "chisquare/chisquare.hpp"
#include "grid_timing.hpp"

namespace {

using grids::ChiSquarePoint;
using grids::QuantilePoint;

// Times each classic routine beside Boost on the same classic grid, with no Accepted filtering,
// because these grids stay where both sides return a value.
void RegisterClassicGamma() {
    const auto tails = grids::ClassicTailGrid();
    RegisterGrid("BM_prob_chi2", tails,
                 [](const ChiSquarePoint& p) { return ChiSquare::prob_chi2(p.value, p.df); });
    // The chi-square upper tail becomes gamma_q at shape d.f./2 and x value/2; for example, value
    // 10 with d.f. 4 becomes gamma_q(2, 5).
    RegisterGrid("BM_boost_gamma_q", tails, [](const ChiSquarePoint& p) {
        return boost::math::gamma_q(p.df * 0.5, p.value * 0.5);
    });
    const auto quantiles = grids::ClassicQuantileGrid();
    RegisterGrid("BM_point_chi2", quantiles,
                 [](const QuantilePoint& p) { return ChiSquare::point_chi2(p.prob, p.df); });
    // Without complement, Boost reads prob as the lower-tail probability.
    RegisterGrid("BM_boost_chi_squared_quantile", quantiles, [](const QuantilePoint& p) {
        return boost::math::quantile(boost::math::chi_squared_distribution<double>(p.df), p.prob);
    });
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterClassicGamma(), true);

}  // namespace
