// The regularized incomplete gamma ratios as the rest of the full-precision
// family uses them: the smaller tail computed directly, in scaled form.
#ifndef CHISQUARE_INCOMPLETE_GAMMA_RATIO_HPP
#define CHISQUARE_INCOMPLETE_GAMMA_RATIO_HPP

#include "gamma_support.hpp"

namespace ChiSquare {
namespace detail {

// One tail of the gamma distribution with shape a at x: Q(a, x) where upper,
// P(a, x) otherwise. It is the smaller tail, or at least 0.3, so that the
// other is 1 - it without loss of digits. front is the front factor
// x^a e^-x / Γ(a) with the same exponent where the tail is scaled, so that
// their ratio (x times the density over the tail) is free of cancellation.
struct GammaTail {
    Scaled tail;
    bool upper;
    Scaled front;
};

// For finite a > 0 and finite x > 0.
GammaTail gamma_tail(double a, double x) noexcept;

// x^a e^-x / Γ(a), the factor in front of the series and fractions, for
// finite a > 0 and finite x > 0.
Scaled gamma_front_factor(double a, double x) noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_INCOMPLETE_GAMMA_RATIO_HPP
