// Cramér's V and Cohen's w with their intervals, from the noncentralities
// λ at which the observed X² lies at either tail of the noncentral
// chi-square (see report.hpp).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chisquare/central.hpp"
#include "chisquare/noncentral.hpp"
#include "chisquare/report.hpp"
#include "chisquare/tables.hpp"
#include "numerics/bracketed_root.hpp"
#include "numerics/guarded_double_double.hpp"
#include "report/report_input.hpp"

namespace ChiSquare {

namespace {

// The root of the increasing f on [0, +inf), given f(0) < 0, searched from
// guess in steps that start at step and double until they pass it.
template <typename F>
double root_above_zero(F f, double f_zero, double guess, double step) {
    double low = 0.0, f_low = f_zero;
    double high = guess, f_high = guess > 0.0 ? f(guess) : f_zero;
    if (f_high < 0.0) {
        for (;;) {
            low = high;
            f_low = f_high;
            high = low + step;
            f_high = f(high);
            if (!(f_high < 0.0)) break;
            step *= 2.0;
        }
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
    return detail::bracketed_root(f, low, high, f_low, f_high, 0.0);
}

// λ_L and λ_U for X² = x with df d.f. and tails of tail = (1 − level)/2.
struct Noncentralities {
    double lower, upper;
};

Noncentralities noncentralities(double x, double df, double tail) {
    if (std::isinf(x)) return {HUGE_VAL, HUGE_VAL};
    const double log_tail = std::log(tail);
    // Where X′ is about normal, with mean df + λ and variance 2(df + 2λ),
    // x lies z of its deviations above or below the mean at λ = (s² − 2 df)/4
    // for s = √(4z² + 4x − 2 df) ∓ 2z.
    const double z = std::sqrt(chi2_upper_quantile(2.0 * tail, 1.0));
    const double root = std::sqrt(std::max(0.0, 4.0 * z * z + 4.0 * x - 2.0 * df));
    const auto guess = [&](double s) {
        const double lambda = std::max(0.0, (s * s - 2.0 * df) / 4.0);
        return std::pair<double, double>{lambda, 0.5 * std::sqrt(2.0 * (df + 2.0 * lambda))};
    };
    Noncentralities n = {0.0, 0.0};
    // ln P(X′ > x) − ln tail, increasing in λ.
    const auto upper_tail = [&](double lambda) {
        return log_nc_chi2_upper(x, df, lambda) - log_tail;
    };
    const double upper_at_zero = upper_tail(0.0);
    if (upper_at_zero < 0.0) {
        const auto g = guess(std::max(0.0, root - 2.0 * z));
        n.lower = root_above_zero(upper_tail, upper_at_zero, g.first, g.second);
    }
    // ln tail − ln P(X′ <= x), increasing in λ.
    const auto lower_tail = [&](double lambda) {
        return log_tail - std::log(nc_chi2_lower(x, df, lambda));
    };
    const double lower_at_zero = lower_tail(0.0);
    if (lower_at_zero < 0.0) {
        const auto g = guess(root + 2.0 * z);
        n.upper = root_above_zero(lower_tail, lower_at_zero, g.first, g.second);
    }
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
    const auto bound = [&](double lambda) { return std::min(std::sqrt(lambda / scale), 1.0); };
    return {cramers_v(counts, rows, cols), bound(n.lower), bound(n.upper)};
}

Interval cohens_w_interval(const std::vector<double>& observed,
                           const std::vector<double>& expected_shares, double level) noexcept {
    if (!detail::is_level(level)) return detail::invalid_interval();
    const TestResult x2 = pearson_goodness_of_fit(observed, expected_shares);
    if (std::isnan(x2.statistic)) return detail::invalid_interval();
    const double total = detail::exact_total(observed).hi;
    const Noncentralities n = noncentralities(x2.statistic, x2.df, 0.5 * (1.0 - level));
    return {cohens_w(observed, expected_shares), std::sqrt(n.lower / total),
            std::sqrt(n.upper / total)};
}

}  // namespace ChiSquare
