// Quantiles of the noncentral chi-square distribution: the x with
// P(X > x) = q or P(X <= x) = p, solved for whichever probability is the
// smaller so that the equation keeps its digits. Newton's method on ln x
// solves ln T(x) = ln s for the tail T, whose slope in ln x is
// ∓ y·density/T = ∓ front/T. It starts from Patnaik's two-moment
// approximation X ≈ c·χ²(ν) with c = (df + 2ncp)/(df + ncp) and
// ν = (df + ncp)²/(df + 2ncp) (P. B. Patnaik, Biometrika 36, 1949), whose
// central quantiles the full-precision family gives for any probability; a
// bracket catches the steps that would leave the root's side.
#include <algorithm>
#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "chisquare/central.hpp"
#include "chisquare/noncentral.hpp"
#include "noncentral/noncentral_distribution.hpp"
#include "numerics/root_bracket.hpp"

namespace ChiSquare {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kNearTheEnds = 1e-250;  // starts below it (or above its inverse)

struct TailAt {
    double log_ratio;  // ln(T/s)
    double slope;      // d ln T / d ln x
};

// ln(T/s) and its slope at y = x/2 for the tail T asked for.
TailAt tail_at(double a, double mu, double y, bool upper, double s, double log_s) {
    const detail::NoncentralTail t = detail::noncentral_tail(a, mu, y, true);
    double log_tail;
    double tail_over_front;  // T/front, in the exponent where both are tiny
    if (t.upper == upper) {
        const double ratio = t.tail.value() / s;
        log_tail = ratio > 0.0 && std::isfinite(ratio) ? std::log(ratio) : t.tail.log() - log_s;
        tail_over_front = std::exp((t.tail.exponent - t.front.exponent) +
                                   std::log(t.tail.mantissa / t.front.mantissa));
    } else {
        const double tail = 1.0 - t.tail.value();
        log_tail = std::log(tail / s);
        tail_over_front = tail / t.front.value();
    }
    const double slope = 1.0 / tail_over_front;
    return {log_tail, upper ? -slope : slope};
}

double log_tail_at(double a, double mu, double y, bool upper) {
    return tail_at(a, mu, y, upper, 1.0, 0.0).log_ratio;
}

// Patnaik's approximation to the quantile, in y = x/2.
// Its moments are taken in quarters, which stay finite up to the largest df
// and ncp.
double starting_y(double df, double ncp, double s, bool upper) {
    const double mean = 0.25 * df + 0.25 * ncp;
    const double c = (0.25 * df + 0.5 * ncp) / mean;
    const double nu = 4.0 * (mean / c);
    const double x = upper ? chi2_upper_quantile(s, nu) : chi2_lower_quantile(s, nu);
    return 0.5 * c * x;
}

// The y with T(y) = s for s in (0, 1/2], df and ncp finite and above 0.
double noncentral_quantile(double df, double ncp, double s, bool upper) {
    const double a = detail::chi_square_shape(df);
    const double mu = 0.5 * ncp;
    const double log_s = std::log(s);
    const double smallest = std::numeric_limits<double>::denorm_min();
    const double largest = std::numeric_limits<double>::max();
    const double start = starting_y(df, ncp, s, upper);  // NaN where the moments underflow
    double y = start > 0.0 ? std::min(start, largest) : 1.0;
    // Where the start lies near the ends of the doubles the root may lie
    // beyond them: say so at once.
    // Below a shape of 1 the lower tail can stay far above s down to the
    // least double (about e^-μ there for a tiny shape), wherever the start.
    if (y < kNearTheEnds || (!upper && a < 1.0)) {
        const double at_smallest = log_tail_at(a, mu, smallest, upper) - log_s;
        if (upper ? at_smallest <= 0.0 : at_smallest >= 0.0) return 0.0;
    }
    if (y > 1.0 / kNearTheEnds) {
        const double at_largest = log_tail_at(a, mu, largest, upper) - log_s;
        if (upper ? at_largest >= 0.0 : at_largest <= 0.0) return HUGE_VAL;
    }

    // Newton's method on f(u) = ln T - ln s with u = ln y; y itself is
    // carried and moved by factors e^du, so that it keeps its digits.
    detail::RootBracket bracket(smallest, largest);
    for (int i = 0; i < detail::kRootSearchSteps; ++i) {
        const TailAt here = tail_at(a, mu, y, upper, s, log_s);
        const double f = here.log_ratio;
        if (f == 0.0) break;
        // T rises with y for P and falls for Q.
        bracket.narrow(y, (f > 0.0) == upper);
        const double du = -f / here.slope;
        // Above the root of an upper tail, ln Q falls like -y: a step in y
        // itself reaches the root at once where a step in ln y would crawl.
        const double next = upper && du < -0.5 ? y * (1.0 + du) : y * std::exp(du);
        // A step that leaves the bracket, or crawls, gives way to bisection.
        const double low = bracket.low(), high = bracket.high();
        if (bracket.crawling(f, du) || !(next > 0.0 && next >= low && next <= high)) {
            // Bisect, on the log scale while the bracket spans more than a
            // factor 2 (ln y has too few digits to halve a narrow one).
            y = high < 2.0 * low
                    ? low + 0.5 * (high - low)
                    : std::max(std::exp(0.5 * (std::log(low) + std::log(high))), smallest);
            bracket.bisected();
            continue;
        }
        y = next;
        if (bracket.settles(du)) break;
    }
    return y;
}

double nc_quantile(double prob, double df, double ncp, bool upper_given) {
    if (!(prob >= 0.0 && prob <= 1.0) || !(df > 0.0) || !(ncp >= 0.0)) return kNaN;
    if (upper_given ? prob == 1.0 : prob == 0.0) return 0.0;
    if (upper_given ? prob == 0.0 : prob == 1.0) return HUGE_VAL;
    if (std::isinf(df) || std::isinf(ncp)) return HUGE_VAL;
    if (0.5 * ncp == 0.0) {
        return upper_given ? chi2_upper_quantile(prob, df) : chi2_lower_quantile(prob, df);
    }
    // Solve for the smaller of the two probabilities.
    const bool solve_upper = upper_given ? prob <= 0.5 : prob > 0.5;
    const double s = upper_given == solve_upper ? prob : 1.0 - prob;  // exact above 1/2
    return 2.0 * noncentral_quantile(df, ncp, s, solve_upper);
}

}  // namespace

double nc_chi2_lower_quantile(double prob, double df, double ncp) noexcept {
    return nc_quantile(prob, df, ncp, false);
}
double nc_chi2_upper_quantile(double prob, double df, double ncp) noexcept {
    return nc_quantile(prob, df, ncp, true);
}

}  // namespace ChiSquare
