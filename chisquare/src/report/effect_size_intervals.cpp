// Cramér's V and Cohen's w with their intervals, from the noncentralities
// λ at which the observed X² lies at either tail of the noncentral
// chi-square (see report.hpp).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "chisquare/noncentral.hpp"
#include "chisquare/report.hpp"
#include "chisquare/tables.hpp"
#include "numerics/bracketed_root.hpp"
#include "numerics/guarded_double_double.hpp"
#include "report/report_input.hpp"

namespace ChiSquare {

namespace {

// Where X′ lies x: its standard score by Patnaik's two-moment chi-square
// (mean ν + λ, variance 2(ν + 2λ)) made normal by Wilson and Hilferty's
// cube root. No digits are promised; it starts the searches near λ.
double approximate_score(double x, double df, double lambda) {
    const double mean = df + lambda;
    const double c = 2.0 * (df + 2.0 * lambda) / (9.0 * mean * mean);
    return (std::cbrt(x / mean) - (1.0 - c)) / std::sqrt(c);
}

// ln of the normal tail beyond score, for the approximate equations only.
double log_normal_tail(double score) {
    return std::log(0.5 * std::erfc(score / std::sqrt(2.0)));
}

// The root of the approximate increasing equation f, a cheap function, on
// [0, +inf), to some 1e-7: bracketed by steps from start that begin at step
// and double, then narrowed by Brent's method; 0 where f(0) >= 0.
template <typename F>
double approximate_root(F f, double start, double step) {
    const double f_zero = f(0.0);
    if (!(f_zero < 0.0)) return 0.0;
    double low = 0.0, f_low = f_zero;
    double high = start, f_high = start > 0.0 ? f(start) : f_zero;
    if (f_high < 0.0) {
        do {
            low = high;
            f_low = f_high;
            high = low + step;
            f_high = f(high);
            step *= 2.0;
        } while (f_high < 0.0 && high < 0x1p1000);
    } else {
        for (;;) {
            const double below = high - step;
            if (below <= 0.0) break;
            const double f_below = f(below);
            if (f_below < 0.0) {
                low = below;
                f_low = f_below;
                break;
            }
            high = below;
            f_high = f_below;
            step *= 2.0;
        }
    }
    return detail::bracketed_root(f, low, high, f_low, f_high, 1e-7 * (high + 1.0));
}

// The root of the increasing f on [0, +inf), given f(0) < 0, from guess,
// with slope an estimate of f′ there: one Newton step with that slope, then
// secant steps, each kept inside the bracket the signs so far give (halving
// it where a step would leave it). A secant step that moves λ by less than
// a few units in its last place ends the search: from the approximation's
// start (within some 1e-3) that takes three or four evaluations of f.
template <typename F>
double refined_root(F f, double f_zero, double guess, double slope) {
    double low = 0.0, high = HUGE_VAL;
    const auto narrow = [&](double lambda, double value) {
        if (value < 0.0) {
            low = std::max(low, lambda);
        } else {
            high = std::min(high, lambda);
        }
    };
    const auto inside = [&](double lambda, double fallback) {
        if (lambda > low && lambda < high) return lambda;
        return std::isfinite(high) ? 0.5 * (low + high) : fallback;
    };
    double x0 = guess > 0.0 ? guess : 0.0, f0 = x0 > 0.0 ? f(x0) : f_zero;
    narrow(x0, f0);
    double x1 = inside(x0 - f0 / slope, 2.0 * x0 + 1.0);
    for (int step = 0; step < detail::kBracketedRootSteps; ++step) {
        const double f1 = f(x1);
        if (f1 == 0.0) return x1;
        if (std::isnan(f1)) return f1;
        narrow(x1, f1);
        const double secant = std::isfinite(f0) && std::isfinite(f1) && f1 != f0
                                  ? x1 - f1 * (x1 - x0) / (f1 - f0)
                                  : HUGE_VAL;
        // A step this small after one of under 1e-4 is the last: it may
        // round back onto x1, or just past a bracket end that x1 is. (After
        // a larger one it may come of a far point whose f is huge, where the
        // tail is a step function of λ, its spread below λ's last digit.)
        if (std::fabs(secant - x1) <= 4.0 * DBL_EPSILON * x1 && std::fabs(x1 - x0) <= 1e-4 * x1)
            return std::clamp(secant, low, high);
        const double x2 = inside(secant, 2.0 * x1 + 1.0);
        if (std::isfinite(high) && high - low <= 4.0 * DBL_EPSILON * high) return x2;
        x0 = x1;
        f0 = f1;
        x1 = x2;
    }
    return x1;
}

// f′(λ) estimated from the approximate f by a central difference.
template <typename F>
double approximate_slope(F f, double lambda) {
    const double h = 1e-4 * lambda + 1e-6;
    return (f(lambda + h) - f(std::max(0.0, lambda - h))) /
           (lambda + h - std::max(0.0, lambda - h));
}

// λ_L and λ_U for X² = x with df d.f. and tails of tail = (1 − level)/2.
struct Noncentralities {
    double lower, upper;
};

Noncentralities noncentralities(double x, double df, double tail) {
    if (std::isinf(x)) return {HUGE_VAL, HUGE_VAL};
    // Where 9 deviations of X′ (the most that a level short of 1 asks, for
    // α/2 down to 2^-54) lie below half a unit in the last place of x − ν,
    // the tail is a step function of λ at λ = x − ν: both bounds are there.
    const double centre = x - df;
    if (centre > 0.0 && 9.0 * std::sqrt(2.0 * (df + 2.0 * x)) < 0x1p-54 * centre)
        return {centre, centre};
    const double log_tail = std::log(tail);
    // The approximate searches start where X′'s mean is x, λ = x − ν, in
    // steps of its deviation there.
    const double start = std::max(centre, 0.0);
    const double step = std::sqrt(2.0 * (df + 2.0 * start));
    Noncentralities n = {0.0, 0.0};
    // ln P(X′ > x) − ln tail, increasing in λ.
    const auto upper_tail = [&](double lambda) {
        return log_nc_chi2_upper(x, df, lambda) - log_tail;
    };
    const double upper_at_zero = upper_tail(0.0);
    if (upper_at_zero < 0.0) {
        const auto approximate = [&](double lambda) {
            return log_normal_tail(approximate_score(x, df, lambda)) - log_tail;
        };
        const double guess = approximate_root(approximate, start, step);
        n.lower =
            refined_root(upper_tail, upper_at_zero, guess, approximate_slope(approximate, guess));
    }
    // ln tail − ln P(X′ <= x), increasing in λ.
    const auto lower_tail = [&](double lambda) {
        return log_tail - std::log(nc_chi2_lower(x, df, lambda));
    };
    const double lower_at_zero = lower_tail(0.0);
    if (lower_at_zero < 0.0) {
        const auto approximate = [&](double lambda) {
            return log_tail - log_normal_tail(-approximate_score(x, df, lambda));
        };
        const double guess = approximate_root(approximate, start, step);
        n.upper =
            refined_root(lower_tail, lower_at_zero, guess, approximate_slope(approximate, guess));
    }
    // Where the tail is nearly a step function of λ the two roots meet, and
    // their last digits may cross.
    n.lower = std::min(n.lower, n.upper);
    return n;
}

}  // namespace

Interval cramers_v_interval(const std::vector<double>& counts, int rows, int cols,
                            double level) noexcept {
    if (!detail::is_level(level)) return detail::invalid_interval();
    const TestResult x2 = pearson_independence(counts, rows, cols);
    if (std::isnan(x2.statistic)) return detail::invalid_interval();
    const double scale = detail::exact_total(counts).hi * (std::min(rows, cols) - 1.0);
    const Noncentralities n = noncentralities(x2.statistic, x2.df, 0.5 * (1.0 - level));
    const auto v = [&](double lambda) { return std::min(std::sqrt(lambda / scale), 1.0); };
    return {v(x2.statistic), v(n.lower), v(n.upper)};
}

Interval cohens_w_interval(const std::vector<double>& observed,
                           const std::vector<double>& expected_shares, double level) noexcept {
    if (!detail::is_level(level)) return detail::invalid_interval();
    const TestResult x2 = pearson_goodness_of_fit(observed, expected_shares);
    if (std::isnan(x2.statistic)) return detail::invalid_interval();
    const double total = detail::exact_total(observed).hi;
    const Noncentralities n = noncentralities(x2.statistic, x2.df, 0.5 * (1.0 - level));
    const auto w = [&](double lambda) { return std::sqrt(lambda / total); };
    return {w(x2.statistic), w(n.lower), w(n.upper)};
}

}  // namespace ChiSquare
