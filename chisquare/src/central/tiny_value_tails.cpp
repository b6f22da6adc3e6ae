// Chi-square tails at values whose half is subnormal, and ln(value/2) for
// every value.
#include "central/tiny_value_tails.hpp"

#include <cfloat>
#include <cmath>

#include "central/gamma_support.hpp"
#include "central/incomplete_gamma_ratio.hpp"

namespace ChiSquare {
namespace detail {

DoubleDouble log_half(double value) noexcept {
    return log_dd(value) - kLog2;
}

// To within a relative x, far below a rounding, P is the first term of its
// series, x^a/Γ(1 + a), with ln x from the value itself: a relative error δ
// of x becomes a·δ of P.
bool halves_inexactly(double value, double df) noexcept {
    return value > 0.0 && value < 2 * DBL_MIN && df > 0.0 && df < 2.0;
}

TinyValueTails tiny_value_tails(double value, double df, double shift) noexcept {
    const double a = chi_square_shape(df);
    const DoubleDouble log_p = log_half(value) * a - two_sum(log_gamma_1p(a), shift);
    const double p = std::exp(log_p.hi) * (1.0 + log_p.lo);
    // 1 - e^(hi + lo) = -expm1(hi) - e^hi·lo, to keep Q's digits where P is near 1.
    const double q = -std::expm1(log_p.hi) - std::exp(log_p.hi) * log_p.lo;
    return {p, q, log_p.hi + log_p.lo, p <= 0.5 ? std::log1p(-p) : std::log(q)};
}

}  // namespace detail
}  // namespace ChiSquare
