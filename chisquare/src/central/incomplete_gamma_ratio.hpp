// The regularized incomplete gamma ratios as the rest of the full-precision
// family uses them: one tail computed directly, in scaled form.
#ifndef CHISQUARE_INCOMPLETE_GAMMA_RATIO_HPP
#define CHISQUARE_INCOMPLETE_GAMMA_RATIO_HPP

#include "central/gamma_support.hpp"

namespace ChiSquare {
namespace detail {

// One tail of the gamma distribution with shape a at x: Q(a, x) where upper,
// P(a, x) otherwise. The other tail is at least 0.3, so that it is 1 - this
// one without loss of digits. front is the front factor
// x^a e^-x / Γ(a) with the same exponent where the tail is scaled, so that
// their ratio (x times the density over the tail) is free of cancellation.
struct GammaTail {
    Scaled tail;
    bool upper;
    Scaled front;
};

// For finite a > 0 and finite x > 0.
GammaTail gamma_tail(double a, double x) noexcept;

// What the tail needs of a shape a, computed once for every x at which one
// shape is evaluated (the quantiles' iterations): below 10 ln Γ(a)
// (ln Γ(1 + a) below 0.2) and 2a where a is whole or half-whole, from 10
// √(a/2π) and μ(a), the remainder of Stirling's formula.
struct GammaShape {
    double a;
    DoubleDouble log_gamma;
    double root;
    double stirling;
    int twice;
};

// For finite a > 0.
GammaShape gamma_shape(double a) noexcept;

// gamma_tail(shape.a, x), for finite x > 0.
GammaTail gamma_tail(const GammaShape& shape, double x) noexcept;

// The shape df/2 of a chi-square distribution. The smallest subnormal d.f.
// would halve to 0, outside the domain: it keeps the smallest shape instead,
// whose tails round the same (Q is about a·E1(x), below 1e-300).
inline double chi_square_shape(double df) noexcept {
    const double a = 0.5 * df;
    return a == 0.0 && df > 0.0 ? df : a;
}

// x^a e^-x / Γ(a), the factor in front of the series and fractions, for
// finite a > 0 and finite x > 0.
Scaled gamma_front_factor(double a, double x) noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_INCOMPLETE_GAMMA_RATIO_HPP
