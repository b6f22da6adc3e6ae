// Finite sums for the incomplete gamma ratios of whole and half-whole shapes
// below 10. Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_CLOSED_FORM_HPP
#define CHISQUARE_CLOSED_FORM_HPP

#include <cmath>

#include "central/incomplete_gamma_ratio.hpp"
#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

// Up to it e^-x stays far from the subnormals and √x below 26.
const double kClosedFormEnd = 675.0;
const double kErfHalf = 0.47;  // erf(0.47) is just below 1/2

// Whole and half-whole shapes below 10: the recurrence Q(b + 1, x) =
// Q(b, x) + x^b e^-x/Γ(b + 1) from Q(1, x) = e^-x or Q(1/2, x) = erfc(√x)
// gives Q(a, x) as a finite sum of positive terms, each within a few
// roundings, where the fraction (or for a = 1/2 the small-a formula) would
// take many levels. For a = 1/2 below erf(√x) = 1/2 the sum is P = erf(√x).
// √x is carried in double-double: erfc(y + δ) = erfc(y) - 2/√π e^(-y²) δ to
// first order.
bool closed_form_serves(const GammaShape& shape, double x) {
    return shape.twice > 0 && x <= kClosedFormEnd && (x >= shape.a || shape.twice == 1);
}

GammaTail closed_form(const GammaShape& shape, double x) {
    const double a = shape.a;
    const double w = std::exp(-x);
    double b = 0.0;     // Q(b, x) is reached
    double term = w;    // x^b e^-x/Γ(b + 1)
    double tail = 0.0;  // Q(b, x)
    bool upper = true;
    if (shape.twice % 2 == 1) {
        const double y = std::sqrt(x);
        const DoubleDouble square = two_prod(y, y);
        const double y_low = ((x - square.hi) - square.lo) / (2.0 * y);
        const double correction = kTwoOverSqrtPi * w * y_low;
        b = 0.5;
        term = kTwoOverSqrtPi * y * w;
        upper = !(shape.twice == 1 && y < kErfHalf);
        tail = upper ? std::erfc(y) - correction : std::erf(y) + correction;
    }
    while (b < a) {
        tail += term;
        b += 1.0;
        term *= x / b;
    }
    // x^a e^-x/Γ(a) = a·x^a e^-x/Γ(a + 1).
    return {{tail, 0.0}, upper, {a * term, 0.0}};
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_CLOSED_FORM_HPP
