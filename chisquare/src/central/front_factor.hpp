// The front factor x^a e^-x / Γ(a) of the incomplete gamma ratios, scaled:
// directly for small shapes, through Stirling's formula and a double-double
// exponent for large ones. Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_FRONT_FACTOR_HPP
#define CHISQUARE_FRONT_FACTOR_HPP

#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {
namespace {

const double kLargeShape = 10.0;  // from here the front factor goes through Stirling
const double kTinyShape = 0.2;    // below it the front factor takes Γ(a) as Γ(1 + a)/a
// ln(1 + t) - t goes through atanh for |u| = |t/(2 + t)| up to it, t from
// -1/2 to 1; beyond, the two terms hardly cancel.
const double kAtanhReach = 1.0 / 3;
// Below it the correction 2a (atanh(u) - u) is summed in doubles, within
// about 2e-17 absolute, which passes into e^exponent as its relative error.
const double kPlainCorrection = 1.0 / 32;

// mantissa·e^exponent for a double-double exponent: its low part goes into
// the mantissa. From 2^50 on the low part can reach units, but there e^exponent
// is far outside the doubles and the high part alone gives its logarithm to
// full relative precision.
Scaled with_exponent(double mantissa, DoubleDouble exponent) {
    if (!(std::fabs(exponent.hi) < 0x1p50)) return {mantissa, exponent.hi};
    const double lo = exponent.lo;
    return {mantissa * (std::fabs(lo) < 1e-5 ? 1.0 + lo : std::exp(lo)), exponent.hi};
}

// a ln(x/a) - (x - a), the exponent of the front factor for large a, in
// double-double.
DoubleDouble front_exponent_dd(double x, double a) {
    const DoubleDouble difference = two_sum(x, -a);
    // Halved, the sum stays finite up to the largest doubles.
    const DoubleDouble half_sum = two_sum(0.5 * x, 0.5 * a);
    // Far from a the two terms hardly cancel; kept apart, they stay finite up
    // to the largest x.
    if (!(std::fabs(difference.hi) <= 2.0 * kAtanhReach * half_sum.hi)) {
        // ln(x/a) from the double-double quotient.
        const DoubleDouble ratio = DoubleDouble{x, 0.0} / DoubleDouble{a, 0.0};
        const DoubleDouble log_ratio =
            ratio.hi > std::numeric_limits<double>::min() && std::isfinite(ratio.hi)
                ? log_dd(ratio)
                : log_dd(x) - log_dd(a);
        const DoubleDouble exponent = log_ratio * a - difference;
        // It is never positive; past the doubles it is -inf, not inf - inf.
        return std::isnan(exponent.hi) || exponent.hi < -std::numeric_limits<double>::max()
                   ? DoubleDouble{-HUGE_VAL, 0.0}
                   : exponent;
    }
    // With t = x/a - 1 and u = t/(2 + t) = (x - a)/(x + a): ln(1 + t) = 2 atanh(u) and
    // 2u - t = -t·u, so a (ln(1 + t) - t) = -(x - a) u + 2a (atanh(u) - u). The first
    // term is a double-double product; the second is at most 14% of the whole, and where
    // it is small doubles carry it.
    // The quotient through one reciprocal, whose division can start before
    // the difference is known: q·half_sum is exact as a double-double, so the
    // remainder puts back what q lost however it rounded.
    const double inverse = 1.0 / half_sum.hi;
    const DoubleDouble half_difference = {0.5 * difference.hi, 0.5 * difference.lo};
    const double q = half_difference.hi * inverse;
    const DoubleDouble remainder = half_difference - half_sum * q;
    const DoubleDouble u = normalized(q, remainder.hi * inverse);
    const DoubleDouble main = -(difference * u);
    // a times the excess first: 2a overflows for a above half the largest double.
    // Both forms share the series' far terms.
    const double v = u.hi * u.hi;
    const double rest = atanh_rest(v);
    const double excess = u.hi * v * (1.0 / 3 + v * (0.2 + v * rest));  // atanh_excess(u.hi, rest)
    const double correction = 2.0 * (a * excess);
    if (std::fabs(correction) < kPlainCorrection) return main + DoubleDouble{correction, 0.0};
    const DoubleDouble scaled = atanh_excess_dd(u, rest) * a;
    return main + DoubleDouble{2.0 * scaled.hi, 2.0 * scaled.lo};
}

Scaled front_factor_small_shape(const GammaShape& shape, double x) {
    const double a = shape.a;
    // a ln x needs double-double only where it is large: below 1 in size
    // its rounding stays below half a unit of the result's last place.
    const double log_x = std::log(x);
    const DoubleDouble a_log_x =
        std::fabs(a * log_x) < 1.0 ? DoubleDouble{a * log_x, 0.0} : log_dd(x) * a;
    return with_exponent(a < kTinyShape ? a : 1.0,
                         a_log_x - (DoubleDouble{x, 0.0} + shape.log_gamma));
}

// √(a/2π) e^(-μ(a)): Γ(a) = √(2π/a) a^a e^-a e^μ(a) leaves it in front of
// e^(a ln(x/a) - (x - a)).
double stirling_mantissa(const GammaShape& shape) {
    return shape.root * std::exp(-shape.stirling);
}

// The same with e^(-μ(a)) moved into the exponent, which saves an exp.
// Far outside the doubles μ does not matter, and -inf stays -inf.
Scaled front_factor_large_shape(const GammaShape& shape, double x) {
    const DoubleDouble exponent = front_exponent_dd(x, shape.a);
    if (!(std::fabs(exponent.hi) < 0x1p50)) return {shape.root, exponent.hi};
    return with_exponent(shape.root, exponent + DoubleDouble{-shape.stirling, 0.0});
}

Scaled front_factor(const GammaShape& shape, double x) {
    return shape.a < kLargeShape ? front_factor_small_shape(shape, x)
                                 : front_factor_large_shape(shape, x);
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_FRONT_FACTOR_HPP
