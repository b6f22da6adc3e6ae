// The incomplete beta function and its inverse against Boost.Math.
#include <boost/math/special_functions/beta.hpp>

#include "chisquare/chisquare.hpp"
#include "grid_timing.hpp"

namespace {

using grids::BetaPoint;

struct InversePoint {
    double p, q, logBeta, alpha;
};

// ln B(p, q) is the caller's part of BetaRatioInverse, so it is computed
// here, outside the timed loop.
grids::Grid<InversePoint> InverseGrid() {
    const auto points = grids::BetaInverseGrid();
    grids::Grid<InversePoint> grid{points.name, points.description, {}};
    for (const grids::BetaInversePoint& g : points.points) {
        const double logBeta =
            ChiSquare::LNGAMMA(g.p) + ChiSquare::LNGAMMA(g.q) - ChiSquare::LNGAMMA(g.p + g.q);
        grid.points.push_back({g.p, g.q, logBeta, g.alpha});
    }
    return grid;
}

void RegisterBeta() {
    const auto grid = grids::BetaGrid();
    RegisterGrid("BM_BetaInc", grid,
                 [](const BetaPoint& p) { return ChiSquare::BetaInc(p.x, p.a, p.b); });
    RegisterGrid("BM_boost_ibeta", grid,
                 [](const BetaPoint& p) { return boost::math::ibeta(p.a, p.b, p.x); });
    const auto inverse = InverseGrid();
    RegisterGrid("BM_BetaRatioInverse", inverse, [](const InversePoint& g) {
        int fault = 0;
        return ChiSquare::BetaRatioInverse(g.p, g.q, g.logBeta, g.alpha, fault);
    });
    RegisterGrid("BM_boost_ibeta_inv", inverse,
                 [](const InversePoint& g) { return boost::math::ibeta_inv(g.p, g.q, g.alpha); });
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterBeta(), true);

}  // namespace
