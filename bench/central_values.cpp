// Prints, for every point of the full-precision benchmark grids, our value and
// the peer's (Boost.Math's, or R's on the chi-square grids) as hexadecimal
// floats (or "raise" where Boost raises), one line each: "routine grid arg1
// arg2 ours peer". bench/performance_report.py compares both with mpmath, so
// that the timings come with the accuracy of each side on the very same grid;
// the node benchmark takes its points from the chi2_upper lines.
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cstdio>
#include <exception>

#include "central_grids.hpp"
#include "chisquare/central.hpp"

#define MATHLIB_STANDALONE
#include <Rmath.h>

namespace {

using namespace central_grids;

template <typename Peer>
void Print(const char* routine, const char* grid, double first, double second, double ours,
           Peer peer) {
    std::printf("%s %s %a %a %a ", routine, grid, first, second, ours);
    try {
        std::printf("%a\n", peer());
    } catch (const std::exception&) {
        std::printf("raise\n");
    }
}

}  // namespace

int main() {
    for (const TailGrid& g : TailGrids()) {
        for (const GammaPoint& p : g.points) {
            Print("gamma_q", g.name, p.a, p.x, ChiSquare::gamma_q(p.a, p.x),
                  [&] { return boost::math::gamma_q(p.a, p.x); });
            Print("gamma_p", g.name, p.a, p.x, ChiSquare::gamma_p(p.a, p.x),
                  [&] { return boost::math::gamma_p(p.a, p.x); });
        }
    }
    for (const QuantileGrid& g : QuantileGrids()) {
        for (const QuantilePoint& p : g.points) {
            Print("chi2_upper_quantile", g.name, p.prob, p.df,
                  ChiSquare::chi2_upper_quantile(p.prob, p.df), [&] {
                      return boost::math::quantile(boost::math::complement(
                          boost::math::chi_squared_distribution<double>(p.df), p.prob));
                  });
        }
    }
    for (const ChiSquareGrid& g : ChiSquareTailGrids()) {
        for (const ChiSquarePoint& p : g.points) {
            Print("chi2_upper", g.name, p.value, p.df, ChiSquare::chi2_upper(p.value, p.df),
                  [&] { return pchisq(p.value, p.df, 0, 0); });
            const double a = 0.5 * p.df, x = 0.5 * p.value;
            Print("gamma_q", g.name, a, x, ChiSquare::gamma_q(a, x),
                  [&] { return pgamma(x, a, 1.0, 0, 0); });
        }
    }
    for (const QuantileGrid& g : ChiSquareQuantileGrids()) {
        for (const QuantilePoint& p : g.points) {
            Print("chi2_upper_quantile", g.name, p.prob, p.df,
                  ChiSquare::chi2_upper_quantile(p.prob, p.df),
                  [&] { return qchisq(p.prob, p.df, 0, 0); });
        }
    }
    return 0;
}
