// Prints the peers' values on every point of the benchmark grids, so that
// the performance report (bench/performance_report.py) can give each side's
// accuracy on the very points it timed. Our values come from the one
// evaluator of the module (tools/accuracy/chisquare_eval), which the report
// runs on the same arguments; the node benchmark takes its points from the
// chi2_upper lines. One line a point, hexadecimal floats, "raise" where the
// peer raises:
//   ROUTINE GRID ARGUMENTS... PEER...
//     gamma_q, gamma_p and chi2_upper_quantile beside Boost.Math; chi2_upper,
//     gamma_q and chi2_upper_quantile beside R; nc_chi2_upper beside Boost.Math
//     and R (two peer values)
//   table T ROWS COLS COUNTS...
//   pearson_independence T STATISTIC P        (the plain formulas' values)
//   g_independence T STATISTIC P
//   independence_steps T CELL E CONTRIBUTION ADJUSTED_RESIDUAL
//   fisher_exact_2x2 QUARTER SHIFT P
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <vector>

#include "grids.hpp"
#include "noncentral_peers.hpp"
#include "tables_cases.hpp"
#include "tables_peers.hpp"

namespace {

// "routine grid args..." and then each peer's value, or "raise".
template <typename... Peer>
void Print(const char* routine, const char* grid, std::initializer_list<double> args,
           Peer... peers) {
    std::printf("%s %s", routine, grid);
    for (const double a : args) std::printf(" %a", a);
    const auto print = [](auto peer) {
        try {
            const double v = peer();
            std::printf(" %a", v);
        } catch (const std::exception&) {
            std::printf(" raise");
        }
    };
    (print(peers), ...);
    std::printf("\n");
}

void PrintCentral() {
    for (const auto& g : grids::GammaTailGrids()) {
        for (const grids::GammaPoint& p : g.points) {
            Print("gamma_q", g.name, {p.a, p.x}, [&] { return boost::math::gamma_q(p.a, p.x); });
            Print("gamma_p", g.name, {p.a, p.x}, [&] { return boost::math::gamma_p(p.a, p.x); });
        }
    }
    for (const auto& g : grids::BoostQuantileGrids()) {
        for (const grids::QuantilePoint& p : g.points) {
            Print("chi2_upper_quantile", g.name, {p.prob, p.df}, [&] {
                return boost::math::quantile(boost::math::complement(
                    boost::math::chi_squared_distribution<double>(p.df), p.prob));
            });
        }
    }
    for (const auto& g : grids::ChiSquareTailGrids()) {
        for (const grids::ChiSquarePoint& p : g.points) {
            Print("chi2_upper", g.name, {p.value, p.df},
                  [&] { return pchisq(p.value, p.df, 0, 0); });
            const double a = 0.5 * p.df, x = 0.5 * p.value;
            Print("gamma_q", g.name, {a, x}, [&] { return pgamma(x, a, 1.0, 0, 0); });
        }
    }
    for (const auto& g : grids::ChiSquareQuantileGrids()) {
        for (const grids::QuantilePoint& p : g.points) {
            Print("chi2_upper_quantile", g.name, {p.prob, p.df},
                  [&] { return qchisq(p.prob, p.df, 0, 0); });
        }
    }
}

void PrintNoncentral() {
    for (const auto& g : grids::NoncentralGrids()) {
        for (const grids::NoncentralPoint& p : g.points) {
            Print(
                "nc_chi2_upper", g.name, {p.x, p.df, p.ncp}, [&] { return BoostNcUpper(p); },
                [&] { return RNcUpper(p); });
        }
    }
}

void PrintTables() {
    using tables_cases::kSide;
    for (int t = 0; t < 2; ++t) {
        const std::vector<double> counts = tables_cases::Table(t);
        std::printf("table %d %d %d", t, kSide, kSide);
        for (const double c : counts) std::printf(" %a", c);
        std::printf("\n");
        for (const auto& [name, peer] :
             {std::make_pair("pearson_independence", tables_peers::PlainPearson),
              std::make_pair("g_independence", tables_peers::PlainG)}) {
            const ChiSquare::TestResult r = peer(counts, kSide, kSide);
            std::printf("%s %d %a %a\n", name, t, r.statistic, r.p_value);
        }
        if (t != 0) continue;  // the steps are timed on the first table alone
        const ChiSquare::TestSteps steps = tables_peers::PlainSteps(counts, kSide, kSide);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            std::printf("independence_steps %d %zu %a %a %a\n", t, i, steps.expected[i],
                        steps.contributions[i], steps.adjusted_residuals[i]);
        }
    }
    for (const tables_cases::FisherCase& c : tables_cases::FisherCases()) {
        const double q = static_cast<double>(c.quarter), s = static_cast<double>(c.shift);
        std::printf("fisher_exact_2x2 %lld %lld %a\n", c.quarter, c.shift,
                    tables_peers::PlainFisher(q + s, q - s, q - s, q + s));
    }
}

}  // namespace

int main() {
    PrintCentral();
    PrintNoncentral();
    PrintTables();
    return 0;
}
