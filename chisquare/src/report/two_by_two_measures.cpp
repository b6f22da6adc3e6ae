// The odds ratio, the conditional odds ratio, the relative risk and the
// risk difference of a 2×2 table, each with its interval (see report.hpp).
#include <algorithm>
#include <cmath>
#include <limits>

#include "chisquare/central.hpp"
#include "chisquare/report.hpp"
#include "numerics/bracketed_root.hpp"
#include "report/noncentral_hypergeometric.hpp"
#include "report/report_input.hpp"

namespace ChiSquare {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_count(double x) {
    return x >= 0.0 && std::isfinite(x);
}

// estimate · e^(±z·se).
Interval log_normal_interval(double estimate, double log_estimate, double z, double se) {
    return {estimate, std::exp(log_estimate - z * se), std::exp(log_estimate + z * se)};
}

// Woolf's interval; with 0.5 added to every cell where one is 0.
Interval odds_ratio(double a, double b, double c, double d, double z) {
    if (a == 0.0 || b == 0.0 || c == 0.0 || d == 0.0) {
        a += 0.5;
        b += 0.5;
        c += 0.5;
        d += 0.5;
    }
    const double se = std::sqrt(1.0 / a + 1.0 / b + 1.0 / c + 1.0 / d);
    // As (a/b)(d/c): ad and bc would overflow or underflow first.
    return log_normal_interval((a / b) * (d / c), std::log(a / b) + std::log(d / c), z, se);
}

// Katz's interval, 1/a − 1/(a+b) formed as b/(a(a+b)); with 0.5 added to
// every cell where a or c is 0.
Interval relative_risk(double a, double b, double c, double d, double z) {
    if (a == 0.0 || c == 0.0) {
        a += 0.5;
        b += 0.5;
        c += 0.5;
        d += 0.5;
    }
    const double first = a / (a + b), second = c / (c + d);
    const double se = std::sqrt(b / (a * (a + b)) + d / (c * (c + d)));
    return log_normal_interval(first / second, std::log(first / second), z, se);
}

// How far the Wilson score interval of x events in x + y trials reaches
// below and above x/(x + y). Its ends are the roots of
// (n + z²)p² − (2x + z²)p + x²/n = 0 for n = x + y; their distances from
// x/n, p·z(z + s)/(2x + z(z + s)) below and q·z(z + s)/(2y + z(z + s))
// above, with s = √(z² + 4xy/n) and q = y/n, cancel nowhere.
struct WilsonReach {
    double below, above;
};

WilsonReach wilson_reach(double x, double y, double z) {
    const double n = x + y;
    const double s = std::sqrt(z * z + 4.0 * x * (y / n));
    const double zs = z * (z + s);
    return {x / n * zs / (2.0 * x + zs), y / n * zs / (2.0 * y + zs)};
}

// Newcombe's hybrid score interval: the difference less and more the root
// sums of the squared Wilson reaches on the sides that widen it.
Interval risk_difference(double a, double b, double c, double d, double z) {
    const WilsonReach first = wilson_reach(a, b, z), second = wilson_reach(c, d, z);
    const double difference = a / (a + b) - c / (c + d);
    return {difference, difference - std::hypot(first.below, second.above),
            difference + std::hypot(first.above, second.below)};
}

// The root of the increasing f in t, from guess in steps that start at step
// and double until they pass it; no further than |t| = 700 (e^t is a double).
template <typename F>
double increasing_root(F f, double guess, double step) {
    const double limit = 700.0;
    double low = std::clamp(guess, -limit, limit), f_low = f(low);
    double high = low, f_high = f_low;
    if (f_low < 0.0) {
        while (f_high < 0.0 && high < limit) {
            low = high;
            f_low = f_high;
            high = std::fmin(high + step, limit);
            f_high = f(high);
            step *= 2.0;
        }
    } else {
        while (f_low > 0.0 && low > -limit) {
            high = low;
            f_high = f_low;
            low = std::fmax(low - step, -limit);
            f_low = f(low);
            step *= 2.0;
        }
    }
    // ψ's relative error is t's absolute one: 2^-56 is below its rounding.
    return detail::bracketed_root(f, low, high, f_low, f_high, 0x1p-55);
}

bool is_whole(double x) {
    return std::floor(x) == x;
}

// The conditional maximum-likelihood estimate and the exact interval, in
// t = ln ψ; the searches start from Woolf's estimate and bounds.
Interval conditional_odds_ratio(double a, double b, double c, double d, double z, double tail) {
    if (!is_whole(a) || !is_whole(b) || !is_whole(c) || !is_whole(d) || !(a + b + c + d < 0x1p53))
        return {kNaN, kNaN, kNaN};
    const detail::NoncentralHypergeometric h(a + b, c + d, a + c);
    const Interval woolf = odds_ratio(a + 0.5, b + 0.5, c + 0.5, d + 0.5, z);
    const double guess = std::log(woolf.estimate);
    const double step = 0.5 * std::log(woolf.upper / woolf.estimate) / std::fmax(z, 1.0);
    const double log_tail = std::log(tail);
    Interval result = {0.0, 0.0, HUGE_VAL};
    if (a > h.least() && a < h.largest()) {
        result.estimate = std::exp(
            increasing_root([&](double t) { return h.at(t, a).mean_excess; }, guess, step));
    } else if (a == h.largest()) {
        result.estimate = HUGE_VAL;
    }
    if (a > h.least()) {
        const auto f = [&](double t) { return h.at(t, a).log_upper - log_tail; };
        result.lower = std::exp(increasing_root(f, std::log(woolf.lower), step));
    }
    if (a < h.largest()) {
        const auto f = [&](double t) { return log_tail - h.at(t, a).log_lower; };
        result.upper = std::exp(increasing_root(f, std::log(woolf.upper), step));
    }
    return result;
}

}  // namespace

TwoByTwoMeasures two_by_two_measures(double a, double b, double c, double d,
                                     double level) noexcept {
    const bool valid = is_count(a) && is_count(b) && is_count(c) && is_count(d) &&
                       detail::is_level(level) && a + b > 0.0 && c + d > 0.0 && a + c > 0.0 &&
                       b + d > 0.0;
    if (!valid) {
        const Interval nan = detail::invalid_interval();
        return {nan, nan, nan, nan};
    }
    const double tail = 0.5 * (1.0 - level);
    const double z = std::sqrt(chi2_upper_quantile(2.0 * tail, 1.0));
    return {odds_ratio(a, b, c, d, z), conditional_odds_ratio(a, b, c, d, z, tail),
            relative_risk(a, b, c, d, z), risk_difference(a, b, c, d, z)};
}

}  // namespace ChiSquare
