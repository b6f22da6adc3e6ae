// The upper incomplete gamma ratio Q(a, x) for a < 1 and x < 1, where 1 - P
// would lose its digits. Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_SMALL_SHAPE_HPP
#define CHISQUARE_SMALL_SHAPE_HPP

#include <cmath>

#include "central/gamma_ratio_limits.hpp"
#include "central/gamma_support.hpp"
#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

// For a < 1 and x < 1: Q = 1 - x^a/Γ(1 + a) - x^a/Γ(1 + a) · a Σ (-x)^n / (n! (a + n)),
// n from 1; the first difference comes from expm1 with its digits.
Scaled upper_small_shape(double a, double x) {
    const double log_u = a * std::log(x) - log_gamma_1p(a);
    double term = 1.0;
    double sum = 0.0;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= -x / n;
        const double part = term / (a + n);
        sum += part;
        if (std::fabs(part) <= std::fabs(sum) * kEpsilon) break;
    }
    const double q = -std::expm1(log_u) - std::exp(log_u) * a * sum;
    if (q >= kSmallestMantissa) return {q, 0.0};
    // For shapes near the bottom of the doubles Q is about a·E1(x) and
    // underflows; Q/a = (1 - x^a/Γ(1 + a))/a - ... keeps its logarithm, with
    // the first part -(ln x + γ) once a·ln x has lost its digits.
    const double first = std::fabs(log_u) < kSmallestMantissa ? -(std::log(x) + kEulerGamma)
                                                              : -std::expm1(log_u) / a;
    return {first - std::exp(log_u) * sum, std::log(a)};
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_SMALL_SHAPE_HPP
