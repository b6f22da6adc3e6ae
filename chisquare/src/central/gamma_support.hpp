// Building blocks of the full-precision family: functions whose direct
// formulas lose digits, written so that they keep them.
#ifndef CHISQUARE_GAMMA_SUPPORT_HPP
#define CHISQUARE_GAMMA_SUPPORT_HPP

#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

// ln x in double-double for a finite x > 0.
DoubleDouble log_dd(double x) noexcept;

// ln x for a double-double x with x.hi finite and above 0: ln x.hi plus
// x.lo/x.hi, which is ln(1 + x.lo/x.hi) to within 2^-107.
inline DoubleDouble log_dd(DoubleDouble x) noexcept {
    return log_dd(x.hi) + DoubleDouble{x.lo / x.hi, 0.0};
}

// atanh(u) - u = u³/3 + u⁵/5 + u⁷/7 + ... in double-double for |u| <= 1/3,
// within about 1e-19 of itself: ln(1 + t) = 2 atanh(t/(2 + t)) rests on it.
DoubleDouble atanh_excess_dd(DoubleDouble u) noexcept;

// The same sum in doubles, for |u| <= 1/3: within a few units of its last
// place.
double atanh_excess(double u) noexcept;

// Σ v^j/(2j + 7), the part of (atanh(u) - u)/u³ beyond 1/3 + v/5 for
// v = u² <= 1/9, and both sums from it: a caller that needs both shares it.
double atanh_rest(double v) noexcept;
DoubleDouble atanh_excess_dd(DoubleDouble u, double rest) noexcept;
double atanh_excess(double u, double rest) noexcept;

// μ(a) = ln Γ(a) - ((a - 1/2) ln a - a + ln √(2π)), the remainder of
// Stirling's formula, for a >= 10.
double stirling_correction(double a) noexcept;

// ln Γ(1 + a) for 0 <= a < 1, accurate relative to itself also for tiny a,
// where 1 + a would round a away.
double log_gamma_1p(double a) noexcept;

// 2a where it is a whole number from 1 to 19 (a = df/2 for whole d.f. below
// 20, the usual case of chi-square), else 0.
int twice_half_whole(double a) noexcept;

// ln Γ(a) for 0 < a < 10: for whole and half-whole a to double-double
// precision from (a - 1)! or (2a - 2)!!; elsewhere lgamma's double.
DoubleDouble log_gamma_small(double a) noexcept;

// ln Γ(k/2) in double-double for whole k from 1 to 100, as sums of the
// logarithms of the factors of (k/2 - 1)! or of √π (1/2)(3/2)···(k/2 - 1).
DoubleDouble log_gamma_half_whole(int twice) noexcept;

// erfc(y)·exp(y²) for y >= 26, where erfc itself underflows.
double erfcx_large(double y) noexcept;

// A positive number written as mantissa·e^exponent, which keeps its
// logarithm where the number itself underflows.
struct Scaled {
    double mantissa;
    double exponent;
    double value() const noexcept;
    double log() const noexcept;
};

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_GAMMA_SUPPORT_HPP
