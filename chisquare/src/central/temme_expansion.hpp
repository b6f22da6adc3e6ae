// Temme's uniform asymptotic expansion of the incomplete gamma ratios for
// large a near the mean (N. M. Temme, SIAM J. Math. Anal. 10, 1979).
// Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_TEMME_EXPANSION_HPP
#define CHISQUARE_TEMME_EXPANSION_HPP

#include <cmath>

#include "central/front_factor.hpp"
#include "central/gamma_ratio_limits.hpp"
#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

#include "central/temme_coefficients.inc"

// Temme's expansion serves near the mean from a = 30, for |x/a - 1| <= 0.35,
// where |η| <= 0.41. Beyond, and below a = 30, the series and the fraction
// take fewer operations (measured: the expansion's orders fall only as a^-k,
// and its powers of η as 0.45|η|).
const double kTemmeShape = 30.0;
const double kTemmeWidth = 0.35;
const double kErfcUnderflow = 26.0;  // erfc(26) is about 5e-296

// Bounds on the Taylor coefficients of C_k(η): |d_kn| <= scale·ratio^n.
// With |η| <= 0.41 the terms from n on then add at most 1.25·scale·(ratio·|η|)^n.
struct CoefficientBound {
    double ratio;
    double scale;
};

struct TemmeBounds {
    CoefficientBound order[kTemmeOrders];
};

constexpr TemmeBounds temme_bounds() {
    TemmeBounds bounds{};
    for (int k = 0; k < kTemmeOrders; ++k) {
        // C_0's coefficients fall faster than the others'.
        const double ratio = k == 0 ? 0.3 : 0.45;
        double scale = 0.0;
        double inverse_power = 1.0;
        for (int n = 0; n < kTemmeTerms; ++n) {
            const double d = kTemmeCoefficients[k][n];
            const double size = (d < 0.0 ? -d : d) * inverse_power;
            if (size > scale) scale = size;
            inverse_power /= ratio;
        }
        bounds.order[k] = {ratio, scale};
    }
    return bounds;
}

constexpr TemmeBounds kTemmeBounds = temme_bounds();
const double kTemmeTailFactor = 1.25;  // 1/(1 - 0.45·0.41), the geometric tail

// Σ C_k(η) a^-k, for inverse = 1/a, to within tolerance (absolute), each C_k by Horner's rule in
// η over the powers that matter. Each order may drop terms worth a
// sixteenth of the tolerance; the orders stop where the next is worth a
// quarter of it, since the following ones fall by 10 times each (a >= 30).
// Near the mean, where large d.f. land, a few terms of two or three orders
// do.
double temme_sum(double inverse, double eta, double tolerance) {
    const double size = std::fabs(eta);
    double sum = 0.0;
    double power = 1.0;  // a^-k
    for (int k = 0; k < kTemmeOrders; ++k) {
        const CoefficientBound& b = kTemmeBounds.order[k];
        double left = kTemmeTailFactor * b.scale * power;  // what the terms from n on add
        if (left <= 0.25 * tolerance) break;
        const double reach = b.ratio * size;
        int terms = 0;
        while (terms < kTemmeTerms && left > tolerance / 16) {
            left *= reach;
            ++terms;
        }
        double c = 0.0;
        for (int n = terms - 1; n >= 0; --n) c = c * eta + kTemmeCoefficients[k][n];
        sum += c * power;
        power *= inverse;
    }
    return sum;
}

// Q = erfc(η√(a/2))/2 + e^(-aη²/2)/√(2πa) · S, P = erfc(-η√(a/2))/2 - the same.
// The argument y = |η|√(a/2) of erfc is carried in double-double: a
// relative error δ in y moves erfc(y) by 2y²δ relative. The front factor is
// formed only where the caller asks for it.
GammaTail temme(const GammaShape& shape, double x, bool with_front) {
    const double a = shape.a;
    const DoubleDouble y_squared = -front_exponent_dd(x, a);  // aη²/2
    const double y = std::sqrt(y_squared.hi);
    const double inverse_root_a = 1.0 / std::sqrt(a);
    const double eta = std::copysign(kSqrtTwo * y * inverse_root_a, x - a);
    const bool upper = eta >= 0.0;
    const double sign = upper ? 1.0 : -1.0;
    const Scaled weight = with_exponent(1.0, -y_squared);  // e^(-aη²/2)
    const Scaled front = {with_front ? stirling_mantissa(shape) * weight.mantissa : 0.0,
                          weight.exponent};
    // The series term is at most a sixth of the erfc term in size and of the
    // opposite sign only where that term is the larger, so S needs, absolute,
    // an eighth of a rounding unit of erfc(y)/2 over e^(-y²)/√(2πa). By
    // erfc(y) e^(y²) >= 1/(√π (y + 1)) that is at least the tolerance below,
    // known before erfc, so that both can proceed at once.
    const double tolerance = kEpsilon * kSqrtTwo / 16 / (inverse_root_a * (y + 1.0));
    const double series =
        temme_sum(inverse_root_a * inverse_root_a, eta, tolerance) * inverse_root_a / kSqrtTwoPi;
    if (y < kErfcUnderflow) {
        const double w = weight.value();
        // erfc(y + y_low) = erfc(y) - 2/√π e^(-y²) y_low to first order.
        const double y_low = y > 0.0 ? (y_squared - two_prod(y, y)).hi / (2.0 * y) : 0.0;
        const double half = 0.5 * (std::erfc(y) - kTwoOverSqrtPi * w * y_low);
        return {{half + sign * w * series, 0.0}, upper, front};
    }
    // Here erfc(y) = e^(-y²) erfcx(y), and e^(-y²) is the weight.
    return {
        {weight.mantissa * (0.5 * erfcx_large(y) + sign * series), weight.exponent}, upper, front};
}

bool in_temme_region(double a, double x) {
    return a >= kTemmeShape && std::fabs(x - a) <= kTemmeWidth * a;
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_TEMME_EXPANSION_HPP
