// P(a, x) and Q(a, x) to nearly full double precision for every a > 0 and
// x >= 0. The method depends on the region:
//   - a >= 20 with x within 50% of a: Temme's uniform asymptotic expansion
//     (N. M. Temme, SIAM J. Math. Anal. 10, 1979), where the series and the
//     continued fraction would need hundreds of terms;
//   - a < 1 with x < 1: the power series for P and, where P is the larger
//     tail, the small-a formula for Q (A. R. DiDonato and A. H. Morris, ACM
//     TOMS 12, 1986), which keeps Q's digits where 1 - P would lose them;
//   - otherwise the power series for P below the mean (x < a) and Legendre's
//     continued fraction for Q above it.
// The front factor x^a e^-x / Γ(a) is never formed as exp(a ln x - x -
// ln Γ(a)) for large a, where rounding a ln x alone loses the digits: it is
// √(a/2π) e^(-μ(a)) exp(a (ln(1 + t) - t)) with t = (x - a)/a and μ the
// remainder of Stirling's formula.
#include "incomplete_gamma_ratio.hpp"

#include "double_double.hpp"

#include <cmath>
#include <limits>

#include "chisquare/full_precision.hpp"

namespace ChiSquare {
namespace detail {
namespace {

#include "temme_coefficients.inc"

const double kEpsilon = std::numeric_limits<double>::epsilon() / 2;
const double kTwoPi = 6.283185307179586477;
// Measured: below these caps every series and fraction settles in the
// regions that use them (at most about 150 terms).
const int kMaxTerms = 2000;

const double kLargeShape = 10.0;     // from here the front factor goes through Stirling
const double kTemmeShape = 20.0;     // from here Temme's expansion serves near the mean
const double kTemmeWidth = 0.5;      // ... for |x/a - 1| <= 0.5, where |η| <= 0.62: 2e-17 measured
const double kSmallShape = 1.0;      // below it, the small-a formula for Q
const double kSmallShapeEnd = 1.0;   // ... for x below 1
const double kErfcUnderflow = 26.0;  // erfc(26) is about 5e-296
const double kTwoOverSqrtPi = 1.1283791670955125739;
const int kAtanhTermsDd = 14;
const double kSeriesWidthDd = 0.3;
const int kExtraLevels = 4;  // beyond where the forward pass settled
// Below it a mantissa is near the subnormals, where products lose digits;
// tails this small need no relative accuracy, only a finite logarithm.
const double kSmallestMantissa = 1e-305;
const double kEulerGamma = 0.57721566490153286061;  // |u| <= 0.2: 0.04^14 is below 1e-19

// mantissa·e^exponent for a double-double exponent: its low part goes into
// the mantissa. From 2^50 on the low part can reach units, but there e^exponent
// is far outside the doubles and the high part alone gives its logarithm to
// full relative precision.
Scaled with_exponent(double mantissa, DoubleDouble exponent) {
    if (!(std::fabs(exponent.hi) < 0x1p50)) return {mantissa, exponent.hi};
    const double lo = exponent.lo;
    return {mantissa * (std::fabs(lo) < 1e-5 ? 1.0 + lo : std::exp(lo)), exponent.hi};
}

// a ln(x/a) - (x - a), the exponent of the front factor for large a, in
// double-double.
DoubleDouble front_exponent_dd(double x, double a) {
    const DoubleDouble difference = two_sum(x, -a);
    const DoubleDouble t = difference / DoubleDouble{a, 0.0};
    // Far from a the two terms hardly cancel; kept apart, they stay finite up
    // to the largest x.
    if (std::fabs(t.hi) > kSeriesWidthDd) {
        // ln(x/a) from the double-double quotient q: ln q_hi + q_lo/q_hi.
        const DoubleDouble ratio = DoubleDouble{x, 0.0} / DoubleDouble{a, 0.0};
        const DoubleDouble log_ratio =
            ratio.hi > std::numeric_limits<double>::min() && std::isfinite(ratio.hi)
                ? log_dd(ratio.hi) + DoubleDouble{ratio.lo / ratio.hi, 0.0}
                : log_dd(x) - log_dd(a);
        const DoubleDouble exponent = log_ratio * a - difference;
        // It is never positive; past the doubles it is -inf, not inf - inf.
        return std::isnan(exponent.hi) || exponent.hi < -std::numeric_limits<double>::max()
                   ? DoubleDouble{-HUGE_VAL, 0.0}
                   : exponent;
    }
    // ln(1 + t) = 2 atanh(u) and 2u - t = -t·u give ln(1 + t) - t = -t·u + 2u³(1/3 + u²/5 + ...)
    // with u = t/(2 + t). An exponent near -700 needs about 1e-19 of itself: 2u³/3, up to 4% of
    // the whole, is summed in double-double, the rest (below 0.04%) in doubles; with it in doubles
    // Temme's tails lost 8e-15 at a = 18000, x = 0.76a. |u| <= 0.18 leaves 14 terms below 1e-21.
    const DoubleDouble u = t / (two_sum(2.0, t.hi) + DoubleDouble{t.lo, 0.0});
    const DoubleDouble u2 = u * u;
    double rest = 0.0;
    for (int k = kAtanhTermsDd; k >= 2; --k) rest = rest * u2.hi + 1.0 / (2 * k + 1);
    const DoubleDouble series = (u * u2) * 2.0 * (kOneThird + DoubleDouble{u2.hi * rest, 0.0});
    return (-(t * u) + series) * a;
}

Scaled front_factor_small_shape(double a, double x) {
    // Below 0.2 Γ(a) = Γ(1 + a)/a keeps the huge ln Γ(a) ~ -ln a out of
    // the exponent, where rounding it would cost digits.
    const bool tiny = a < 0.2;
    const double log_gamma = tiny ? log_gamma_1p(a) : std::lgamma(a);
    // a ln x needs double-double only where it is large: below 1 in size
    // its rounding stays below half a unit of the result's last place.
    const double log_x = std::log(x);
    const DoubleDouble a_log_x =
        std::fabs(a * log_x) < 1.0 ? DoubleDouble{a * log_x, 0.0} : log_dd(x) * a;
    return with_exponent(tiny ? a : 1.0, a_log_x - two_sum(x, log_gamma));
}

// √(a/2π) e^(-μ(a)): Γ(a) = √(2π/a) a^a e^-a e^μ(a) leaves it in front of
// e^(a ln(x/a) - (x - a)).
double stirling_mantissa(double a) {
    return std::sqrt(a / kTwoPi) * std::exp(-stirling_correction(a));
}

Scaled front_factor_large_shape(double a, double x) {
    return with_exponent(stirling_mantissa(a), front_exponent_dd(x, a));
}

// P(a, x) = x^a e^-x / Γ(a + 1) · Σ x^n / ((a + 1)···(a + n)).
GammaTail lower_series(double a, double x) {
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (term <= sum * kEpsilon) break;
    }
    const Scaled front = gamma_front_factor(a, x);
    return {{front.mantissa * sum / a, front.exponent}, false, front};
}

// Q(a, x) = x^a e^-x / Γ(a) · 1/(x + 1 - a - 1(1 - a)/(x + 3 - a - ...)).
// A forward pass finds how many levels the fraction needs, and the fraction
// is then evaluated backwards over them (plus a margin), which is about ten
// times more accurate than a forward product (at a = 0.9, x = 1.2: 5e-16
// against 5e-15 in 66 levels).
// The forward pass runs Wallis' recurrences A_n = b_n A_n-1 + a_n A_n-2 (and
// B alike), which divide nothing: a division per level in the chain made it
// twice as slow. By the determinant formula the last level moved the value
// by P_n / (A_n B_n-1) of itself, with P_n the product of the numerators, so
// the test has no cancellation. Both passes scale every b by s = 2^-k near
// 1/x and every numerator by s², an equivalent fraction with the same
// digits, which keeps 1/b and the numerators away from both ends of the
// doubles; its value is the fraction's divided by s.
int fraction_levels(double a, double x, double s) {
    const double big = 0x1p300;
    double numerator = 1.0;
    double denominator = (x + 1.0 - a) * s;
    double a_prev = 1.0, a_cur = 0.0, b_prev = 0.0, b_cur = 1.0;
    double product = 1.0;
    int levels = 0;
    for (;;) {
        const double a_next = denominator * a_cur + numerator * a_prev;
        const double b_next = denominator * b_cur + numerator * b_prev;
        product *= numerator;
        const bool settled = std::fabs(product) <= kEpsilon * std::fabs(a_next * b_cur);
        a_prev = a_cur;
        a_cur = a_next;
        b_prev = b_cur;
        b_cur = b_next;
        if (settled || levels >= kMaxTerms) return levels;
        if (std::fabs(a_cur) > big) {
            a_cur /= big;
            a_prev /= big;
            product /= big;
        }
        if (std::fabs(b_cur) > big) {
            b_cur /= big;
            b_prev /= big;
            product /= big;
        }
        ++levels;
        numerator = -(levels * s) * ((levels - a) * s);
        denominator = (x + (2 * levels + 1) - a) * s;
    }
}

GammaTail upper_fraction(double a, double x) {
    const double tiny = 1e-300;
    const double s = std::ldexp(1.0, -std::ilogb(x));
    double tail = 0.0;
    for (int n = fraction_levels(a, x, s) + kExtraLevels; n >= 1; --n) {
        double denominator = (x + (2 * n + 1) - a) * s + tail;
        if (std::fabs(denominator) < tiny) denominator = tiny;
        tail = -(n * s) * ((n - a) * s) / denominator;
    }
    const double h = 1.0 / ((x + 1.0 - a) * s + tail);
    const Scaled front = gamma_front_factor(a, x);
    // The fraction is about 1/x: with a tiny shape's mantissa the product can
    // underflow where the tail's logarithm is still finite.
    const double mantissa = front.mantissa * h * s;
    if (mantissa < kSmallestMantissa)
        return {{front.mantissa, front.exponent + (std::log(h) + std::log(s))}, true, front};
    return {{mantissa, front.exponent}, true, front};
}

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

// How many powers of η each C_k needs: the Taylor coefficients fall by
// about 3.5 per power, so near the mean the high powers are below 1e-19 of
// the sum (summed over the whole table with a >= 20). Near the mean is where
// large d.f. land, and Horner's rule in η is most of the expansion's time.
int temme_terms(double eta) {
    struct Reach {
        double eta;
        int terms;
    };
    constexpr Reach kReach[] = {{0.1, 12}, {0.2, 15}, {0.3, 17}, {0.4, 19}, {0.5, 21}};
    for (const Reach& r : kReach) {
        if (std::fabs(eta) <= r.eta) return r.terms;
    }
    return kTemmeTerms;
}

// Σ C_k(η) a^-k, each C_k by Horner's rule in η.
double temme_sum(double a, double eta) {
    const double inverse = 1.0 / a;
    const int terms = temme_terms(eta);
    double sum = 0.0;
    double power = 1.0;
    for (int k = 0; k < kTemmeOrders; ++k) {
        double c = 0.0;
        for (int n = terms - 1; n >= 0; --n) c = c * eta + kTemmeCoefficients[k][n];
        const double part = c * power;
        sum += part;
        if (std::fabs(part) <= std::fabs(sum) * kEpsilon * 0.125) break;
        power *= inverse;
    }
    return sum;
}

// Q = erfc(η√(a/2))/2 + e^(-aη²/2)/√(2πa) · S, P = erfc(-η√(a/2))/2 - the same.
// The argument y = |η|√(a/2) of erfc is carried in double-double: a
// relative error δ in y moves erfc(y) by 2y²δ relative.
GammaTail temme(double a, double x) {
    const DoubleDouble y_squared = -front_exponent_dd(x, a);  // aη²/2
    const double eta = std::copysign(std::sqrt(2.0 * y_squared.hi / a), x - a);
    const double y = std::sqrt(y_squared.hi);
    const double y_low = y > 0.0 ? (y_squared - two_prod(y, y)).hi / (2.0 * y) : 0.0;
    const double series = temme_sum(a, eta) / std::sqrt(kTwoPi * a);
    const bool upper = eta >= 0.0;
    const double sign = upper ? 1.0 : -1.0;
    const Scaled weight = with_exponent(1.0, -y_squared);  // e^(-aη²/2)
    const Scaled front = {stirling_mantissa(a) * weight.mantissa, weight.exponent};
    if (y < kErfcUnderflow) {
        // erfc(y + y_low) = erfc(y) - 2/√π e^(-y²) y_low to first order.
        const double erfc = std::erfc(y) - kTwoOverSqrtPi * std::exp(-y * y) * y_low;
        return {{0.5 * erfc + sign * weight.value() * series, 0.0}, upper, front};
    }
    // Here erfc(y) = e^(-y²) erfcx(y), and e^(-y²) is the weight.
    return {
        {weight.mantissa * (0.5 * erfcx_large(y) + sign * series), weight.exponent}, upper, front};
}

}  // namespace

Scaled gamma_front_factor(double a, double x) noexcept {
    return a < kLargeShape ? front_factor_small_shape(a, x) : front_factor_large_shape(a, x);
}

GammaTail gamma_tail(double a, double x) noexcept {
    if (a >= kTemmeShape && std::fabs(x - a) <= kTemmeWidth * a) return temme(a, x);
    if (a < kSmallShape && x < kSmallShapeEnd) {
        const GammaTail lower = lower_series(a, x);
        if (lower.tail.value() <= 0.5) return lower;
        return {upper_small_shape(a, x), true, lower.front};
    }
    if (x < a) return lower_series(a, x);
    return upper_fraction(a, x);
}

}  // namespace detail

namespace {

enum class Tail { lower, upper };

// Both ratios and their logarithms, with the limits and the domain in one place.
double gamma_ratio(double a, double x, Tail which, bool logarithm) {
    if (!(a > 0.0) || !(x >= 0.0) || (std::isinf(a) && std::isinf(x))) {
        return std::numeric_limits<double>::quiet_NaN();  // NaN fails the tests too
    }
    if (x == 0.0 || std::isinf(x) || std::isinf(a)) {
        const double lower = std::isinf(x) ? 1.0 : 0.0;
        const double value = which == Tail::lower ? lower : 1.0 - lower;
        return logarithm ? std::log(value) : value;
    }
    const detail::GammaTail tail = detail::gamma_tail(a, x);
    if ((which == Tail::upper) == tail.upper) {
        return logarithm ? tail.tail.log() : tail.tail.value();
    }
    const double other = tail.tail.value();
    return logarithm ? std::log1p(-other) : 1.0 - other;
}

}  // namespace

double gamma_p(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::lower, false);
}
double gamma_q(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::upper, false);
}
double log_gamma_p(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::lower, true);
}
double log_gamma_q(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::upper, true);
}

}  // namespace ChiSquare
