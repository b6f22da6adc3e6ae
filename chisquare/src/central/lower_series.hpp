// The power series of the lower incomplete gamma ratio P(a, x). Included by
// incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_LOWER_SERIES_HPP
#define CHISQUARE_LOWER_SERIES_HPP

#include "central/front_factor.hpp"
#include "central/gamma_ratio_limits.hpp"

namespace ChiSquare {
namespace detail {
namespace {

// P(a, x) = x^a e^-x / Γ(a + 1) · Σ x^n / ((a + 1)···(a + n)).
GammaTail lower_series(const GammaShape& shape, double x) {
    const double a = shape.a;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (term <= sum * kEpsilon) break;
    }
    const Scaled front = front_factor(shape, x);
    return {{front.mantissa * sum / a, front.exponent}, false, front};
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_LOWER_SERIES_HPP
