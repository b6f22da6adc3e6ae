// Finite sums for the incomplete gamma ratios of whole and half-whole shapes
// up to 50 (d.f. up to 100). Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_CLOSED_FORM_HPP
#define CHISQUARE_CLOSED_FORM_HPP

#include <cmath>

#include "central/front_factor.hpp"
#include "central/gamma_ratio_limits.hpp"
#include "central/incomplete_gamma_ratio.hpp"
#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

// Up to it e^-x stays far from the subnormals and √x below 26.
const double kClosedFormEnd = 675.0;
const double kErfHalf = 0.47;  // erf(0.47) is just below 1/2
// Up to it, from the mean on, the downward sum takes fewer operations than
// the continued fraction (measured: some 45 terms at a = 50, x = 1.4a,
// against 46 levels of the fraction's two passes).
const double kDownwardSumEnd = 50.0;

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

// Whole and half-whole shapes from 10 to 50 at x >= a: the same sum taken
// downwards from its largest term x^(a-1) e^-x/Γ(a), the front factor over
// x: Q(a, x) = x^(a-1) e^-x/Γ(a) (1 + (a-1)/x + (a-1)(a-2)/x² + ...), which
// ends at the term in x^0 for whole a and leaves erfc(√x) for half-whole a.
// From the mean on each term is below the one before, so the sum stops once
// a term no longer moves it; the early terms carry it, each within a few
// roundings, and the front factor keeps its digits as for the fraction.
// Its terms' ratios are divisions off the chain of dependent products.
bool downward_sum_serves(double a, double x) {
    return a >= kLargeShape && a <= kDownwardSumEnd && x >= a && 2.0 * a == std::floor(2.0 * a);
}

GammaTail downward_sum(const GammaShape& shape, double x) {
    const double a = shape.a;
    // The terms below half a unit of the sum would each round away: what
    // each addition drops is kept apart (Fast2Sum: the sum is never below
    // the term), off the chain of dependent additions.
    double term = 1.0;
    double sum = 1.0;
    double dropped = 0.0;
    bool settled = false;
    for (double e = a - 1.0; e >= 1.0; e -= 1.0) {  // from x^e to x^(e-1)
        term *= e / x;
        const double next = sum + term;
        dropped += term - (next - sum);
        sum = next;
        if (term <= kEpsilon * sum) {
            settled = true;
            break;
        }
    }
    // x^(a-1) e^-x/Γ(a) from ln Γ(a) in double-double: the whole exponent
    // (a - 1) ln x - x - ln Γ(a) keeps some 30 digits, at fewer operations
    // than the front factor through Stirling's formula takes.
    const DoubleDouble exponent = log_dd(x) * (a - 1.0) - DoubleDouble{x, 0.0} -
                                  log_gamma_half_whole(static_cast<int>(2.0 * a));
    const Scaled largest = with_exponent(1.0, exponent);
    const Scaled front = {largest.mantissa * x, largest.exponent};
    const Scaled upper = {largest.mantissa * (sum + dropped), largest.exponent};
    if (settled || a == std::floor(a)) return {upper, true, front};
    // Down to x^(1/2) the sum has not settled, so x is near a and e^-x far
    // from the subnormals: Q(1/2, x) = erfc(√x) completes it.
    const double y = std::sqrt(x);
    const DoubleDouble square = two_prod(y, y);
    const double y_low = ((x - square.hi) - square.lo) / (2.0 * y);
    const double rest = std::erfc(y) - kTwoOverSqrtPi * std::exp(-x) * y_low;
    return {{upper.value() + rest, 0.0}, true, front};
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_CLOSED_FORM_HPP
