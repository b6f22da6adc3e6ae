// The full-precision family against Boost.Math with its default policy:
// gamma_q and gamma_p, and the upper-tail chi-square quantile, each pair on
// the same grid. Points where Boost raises are left out of both sides' grid
// (peer_values prints them), so both time the same calls.
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <string>

#include "chisquare/central.hpp"
#include "grid_timing.hpp"

namespace {

using grids::GammaPoint;
using grids::QuantilePoint;

double BoostGammaQ(const GammaPoint& p) {
    return boost::math::gamma_q(p.a, p.x);
}

double BoostGammaP(const GammaPoint& p) {
    return boost::math::gamma_p(p.a, p.x);
}

double BoostUpperQuantile(const QuantilePoint& p) {
    return boost::math::quantile(
        boost::math::complement(boost::math::chi_squared_distribution<double>(p.df), p.prob));
}

void RegisterTails() {
    for (const auto& g : grids::GammaTailGrids()) {
        const auto q_grid = Accepted(g, BoostGammaQ);
        const auto p_grid = Accepted(g, BoostGammaP);
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_gamma_q" + suffix, q_grid,
                     [](const GammaPoint& p) { return ChiSquare::gamma_q(p.a, p.x); });
        RegisterGrid("BM_boost_gamma_q" + suffix, q_grid, BoostGammaQ);
        RegisterGrid("BM_gamma_p" + suffix, p_grid,
                     [](const GammaPoint& p) { return ChiSquare::gamma_p(p.a, p.x); });
        RegisterGrid("BM_boost_gamma_p" + suffix, p_grid, BoostGammaP);
    }
    for (const auto& g : grids::BoostQuantileGrids()) {
        const auto grid = Accepted(g, BoostUpperQuantile);
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_chi2_upper_quantile" + suffix, grid, [](const QuantilePoint& p) {
            return ChiSquare::chi2_upper_quantile(p.prob, p.df);
        });
        RegisterGrid("BM_boost_chi_squared_complement_quantile" + suffix, grid, BoostUpperQuantile);
    }
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterTails(), true);

}  // namespace
