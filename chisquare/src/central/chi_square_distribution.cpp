// The chi-square distribution through the incomplete gamma ratios: with
// k = df/2, P(X <= v) = P(k, v/2) and P(X >= v) = Q(k, v/2).
#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "central/tiny_value_tails.hpp"
#include "chisquare/central.hpp"
#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace {

using detail::DoubleDouble;

const double kTinyShape = 0.2;    // below it Γ(a) = Γ(1 + a)/a, whose logarithm keeps its digits
const double kLargeShape = 10.0;  // from here Γ(a) through Stirling's series

// ln Γ(a) for kTinyShape <= a < kLargeShape, in double-double. ln Γ(a)
// reaches 12.8 below 10, where one unit in its last place is 1.8e-15 of f.
// Above 2, Γ(a) = (a - 1)···(a - n) Γ(a - n) with a - n in [1, 2), where
// |ln Γ| < 0.13 leaves lgamma's rounding far below f's.
DoubleDouble log_gamma_moderate(double a) {
    if (a <= 2.0) return {std::lgamma(a), 0.0};
    double shifted = a - 1.0;  // exact, as every a - k down to 1
    DoubleDouble product = {shifted, 0.0};
    while (shifted >= 2.0) {
        shifted -= 1.0;
        product = product * shifted;
    }
    return detail::log_dd(product.hi) +
           DoubleDouble{product.lo / product.hi + std::lgamma(shifted), 0.0};
}

// ln of the density f = x^(a-1) e^-x / (2 Γ(a)) with a = df/2, x = value/2,
// in double-double: a relative error δ of ln f becomes |ln f|·δ of f, so at
// ln f near -700 plain doubles would cost up to 1e-13. For finite df > 0 and
// finite value > 0; -inf where the exponent lies beyond the doubles.
DoubleDouble log_density(double df, double value) {
    const double a = detail::chi_square_shape(df);
    const double x = 0.5 * value;
    if (a >= kLargeShape) {
        // x^a e^-x / Γ(a) as a mantissa √(a/2π) e^(-μ(a)) times e^(a ln(x/a) - (x - a)).
        // The least subnormal value halves to 0, where x^(a-1) has long underflowed.
        if (x == 0.0) return {-HUGE_VAL, 0.0};
        const detail::Scaled front = detail::gamma_front_factor(a, x);
        if (!(front.exponent > -std::numeric_limits<double>::max())) return {-HUGE_VAL, 0.0};
        return DoubleDouble{front.exponent, 0.0} + detail::log_dd(front.mantissa) -
               detail::log_half(value) - detail::kLog2;
    }
    const DoubleDouble log_x = detail::log_half(value);
    const DoubleDouble power = log_x * (0.5 * df) - log_x;  // (a - 1) ln x
    if (a >= kTinyShape)
        return power - DoubleDouble{x, 0.0} - log_gamma_moderate(a) - detail::kLog2;
    // ln a from df itself: the least subnormal d.f. has no double half.
    const DoubleDouble log_a = detail::log_dd(df) - detail::kLog2;
    return power + log_a - detail::two_sum(x, detail::log_gamma_1p(0.5 * df)) - detail::kLog2;
}

}  // namespace

double chi2_lower(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return 0.0;
    if (detail::halves_inexactly(value, df)) return detail::tiny_value_tails(value, df).lower;
    return gamma_p(detail::chi_square_shape(df), 0.5 * value);
}

double chi2_upper(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return 1.0;
    if (detail::halves_inexactly(value, df)) return detail::tiny_value_tails(value, df).upper;
    return gamma_q(detail::chi_square_shape(df), 0.5 * value);
}

double log_chi2_lower(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return -HUGE_VAL;
    // ln P keeps its digits however far P lies below the doubles: the first
    // term of the series serves at every d.f. where the half rounds.
    if (value > 0.0 && value < 2 * DBL_MIN && df > 0.0)
        return detail::tiny_value_tails(value, df).log_lower;
    return log_gamma_p(detail::chi_square_shape(df), 0.5 * value);
}

double log_chi2_upper(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return 0.0;
    if (detail::halves_inexactly(value, df)) return detail::tiny_value_tails(value, df).log_upper;
    return log_gamma_q(detail::chi_square_shape(df), 0.5 * value);
}

double chi2_density(double value, double df) noexcept {
    const double a = detail::chi_square_shape(df);
    if (std::isnan(value) || !(df > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(a)) return value == HUGE_VAL ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    if (value < 0.0 || value == HUGE_VAL) return 0.0;
    if (value == 0.0) return a < 1.0 ? HUGE_VAL : (a == 1.0 ? 0.5 : 0.0);
    // e^(hi + lo) = e^hi (1 + lo): |lo| is below 1e-13 wherever f is a double.
    const DoubleDouble log_f = log_density(df, value);
    return std::exp(log_f.hi) * (1.0 + log_f.lo);
}

}  // namespace ChiSquare
