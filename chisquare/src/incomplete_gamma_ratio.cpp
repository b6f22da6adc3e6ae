// P(a, x) and Q(a, x) to nearly full double precision for every a > 0 and
// x >= 0. The method depends on the region:
//   - a >= 30 with x within 35% of a: Temme's uniform asymptotic expansion
//     (N. M. Temme, SIAM J. Math. Anal. 10, 1979), where the series and the
//     continued fraction would need hundreds of terms;
//   - whole and half-whole a below 10 (d.f. below 20) with x from a up to
//     675, and a = 1/2 for every x up to 675: finite sums from e^-x or
//     erfc(√x);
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

#include <cmath>
#include <limits>

#include "chisquare/full_precision.hpp"
#include "double_double.hpp"
#include "math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

#include "temme_coefficients.inc"

const double kEpsilon = std::numeric_limits<double>::epsilon() / 2;
// Measured: below these caps every series and fraction settles in the
// regions that use them (at most about 150 terms).
const int kMaxTerms = 2000;

const double kLargeShape = 10.0;  // from here the front factor goes through Stirling
const double kTinyShape = 0.2;    // below it the front factor takes Γ(a) as Γ(1 + a)/a
// Temme's expansion serves near the mean from a = 30, for |x/a - 1| <= 0.35,
// where |η| <= 0.41. Beyond, and below a = 30, the series and the fraction
// take fewer operations (measured: the expansion's orders fall only as a^-k,
// and its powers of η as 0.45|η|).
const double kTemmeShape = 30.0;
const double kTemmeWidth = 0.35;
const double kSmallShape = 1.0;      // below it, the small-a formula for Q
const double kSmallShapeEnd = 1.0;   // ... for x below 1
const double kErfcUnderflow = 26.0;  // erfc(26) is about 5e-296
// Up to it e^-x stays far from the subnormals and √x below 26.
const double kClosedFormEnd = 675.0;
const double kErfHalf = 0.47;  // erf(0.47) is just below 1/2
// ln(1 + t) - t goes through atanh for |u| = |t/(2 + t)| up to it, t from
// -1/2 to 1; beyond, the two terms hardly cancel.
const double kAtanhReach = 1.0 / 3;
// Below it the correction 2a (atanh(u) - u) is summed in doubles, within
// about 2e-17 absolute, which passes into e^exponent as its relative error.
const double kPlainCorrection = 1.0 / 32;
const int kExtraLevels = 4;  // beyond where the forward pass settled
// Below it a mantissa is near the subnormals, where products lose digits;
// tails this small need no relative accuracy, only a finite logarithm.
const double kSmallestMantissa = 1e-305;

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
    // Halved, the sum stays finite up to the largest doubles.
    const DoubleDouble half_sum = two_sum(0.5 * x, 0.5 * a);
    // Far from a the two terms hardly cancel; kept apart, they stay finite up
    // to the largest x.
    if (!(std::fabs(difference.hi) <= 2.0 * kAtanhReach * half_sum.hi)) {
        // ln(x/a) from the double-double quotient.
        const DoubleDouble ratio = DoubleDouble{x, 0.0} / DoubleDouble{a, 0.0};
        const DoubleDouble log_ratio =
            ratio.hi > std::numeric_limits<double>::min() && std::isfinite(ratio.hi)
                ? log_dd(ratio)
                : log_dd(x) - log_dd(a);
        const DoubleDouble exponent = log_ratio * a - difference;
        // It is never positive; past the doubles it is -inf, not inf - inf.
        return std::isnan(exponent.hi) || exponent.hi < -std::numeric_limits<double>::max()
                   ? DoubleDouble{-HUGE_VAL, 0.0}
                   : exponent;
    }
    // With t = x/a - 1 and u = t/(2 + t) = (x - a)/(x + a): ln(1 + t) = 2 atanh(u) and
    // 2u - t = -t·u, so a (ln(1 + t) - t) = -(x - a) u + 2a (atanh(u) - u). The first
    // term is a double-double product; the second is at most 14% of the whole, and where
    // it is small doubles carry it.
    // The quotient through one reciprocal, whose division can start before
    // the difference is known: q·half_sum is exact as a double-double, so the
    // remainder puts back what q lost however it rounded.
    const double inverse = 1.0 / half_sum.hi;
    const DoubleDouble half_difference = {0.5 * difference.hi, 0.5 * difference.lo};
    const double q = half_difference.hi * inverse;
    const DoubleDouble remainder = half_difference - half_sum * q;
    const DoubleDouble u = normalized(q, remainder.hi * inverse);
    const DoubleDouble main = -(difference * u);
    // a times the excess first: 2a overflows for a above half the largest double.
    const double correction = 2.0 * (a * atanh_excess(u.hi));
    if (std::fabs(correction) < kPlainCorrection) return main + DoubleDouble{correction, 0.0};
    const DoubleDouble scaled = atanh_excess_dd(u) * a;
    return main + DoubleDouble{2.0 * scaled.hi, 2.0 * scaled.lo};
}

Scaled front_factor_small_shape(const GammaShape& shape, double x) {
    const double a = shape.a;
    // a ln x needs double-double only where it is large: below 1 in size
    // its rounding stays below half a unit of the result's last place.
    const double log_x = std::log(x);
    const DoubleDouble a_log_x =
        std::fabs(a * log_x) < 1.0 ? DoubleDouble{a * log_x, 0.0} : log_dd(x) * a;
    return with_exponent(a < kTinyShape ? a : 1.0,
                         a_log_x - (DoubleDouble{x, 0.0} + shape.log_gamma));
}

// √(a/2π) e^(-μ(a)): Γ(a) = √(2π/a) a^a e^-a e^μ(a) leaves it in front of
// e^(a ln(x/a) - (x - a)).
double stirling_mantissa(const GammaShape& shape) {
    return shape.root * std::exp(-shape.stirling);
}

// The same with e^(-μ(a)) moved into the exponent, which saves an exp.
// Far outside the doubles μ does not matter, and -inf stays -inf.
Scaled front_factor_large_shape(const GammaShape& shape, double x) {
    const DoubleDouble exponent = front_exponent_dd(x, shape.a);
    if (!(std::fabs(exponent.hi) < 0x1p50)) return {shape.root, exponent.hi};
    return with_exponent(shape.root, exponent + DoubleDouble{-shape.stirling, 0.0});
}

Scaled front_factor(const GammaShape& shape, double x) {
    return shape.a < kLargeShape ? front_factor_small_shape(shape, x)
                                 : front_factor_large_shape(shape, x);
}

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
    const double s_squared = s * s;
    const double step = 2.0 * s;
    double numerator = 1.0;
    double denominator = (x + 1.0 - a) * s;
    double a_prev = 1.0, a_cur = 0.0, b_prev = 0.0, b_cur = 1.0;
    double product = 1.0;
    double n = 0.0;
    // One level: the recurrences, then the next level's coefficients. Only
    // the count of levels depends on these, not the digits: the backward pass
    // forms its own.
    const auto advance = [&] {
        const double a_next = denominator * a_cur + numerator * a_prev;
        const double b_next = denominator * b_cur + numerator * b_prev;
        product *= numerator;
        a_prev = a_cur;
        a_cur = a_next;
        b_prev = b_cur;
        b_cur = b_next;
        n += 1.0;
        numerator = n * (a - n) * s_squared;
        denominator += step;
    };
    // Two levels a turn, the test after the second: one level too many
    // costs nothing, since the backward pass adds a margin anyway.
    for (int levels = 1;; levels += 2) {
        advance();
        advance();
        if (std::fabs(product) <= kEpsilon * std::fabs(a_cur * b_prev) || levels >= kMaxTerms)
            return levels;
        // A_n/B_n tends to the fraction, near 1 here, so A and B grow alike.
        if (std::fabs(b_cur) > big) {
            a_cur /= big;
            a_prev /= big;
            b_cur /= big;
            b_prev /= big;
            product /= big * big;
        }
    }
}

GammaTail upper_fraction(const GammaShape& shape, double x) {
    const double a = shape.a;
    const double s = std::ldexp(1.0, -std::ilogb(x));
    // The backward pass carries the tail beyond level n as a ratio p/q, so
    // that no level divides: a division in the chain was most of the pass's
    // time. The digits are those of the divided form; powers of two keep p
    // and q inside the doubles.
    const double big = 0x1p500;
    double p = 0.0;
    double q = 1.0;
    for (double n = fraction_levels(a, x, s) + kExtraLevels; n >= 1.0; n -= 1.0) {
        const double numerator = -(n * s) * ((n - a) * s);
        const double next_q = (x + (2.0 * n + 1.0) - a) * s * q + p;
        p = numerator * q;
        q = next_q;
        const double size = std::fabs(q);
        if (size > big) {
            p /= big;
            q /= big;
        } else if (size < 1.0 / big && size > 0.0) {
            p *= big;
            q *= big;
        }
    }
    const double h = q / ((x + 1.0 - a) * s * q + p);
    const Scaled front = front_factor(shape, x);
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

// The tail and, where with_front, the front factor.
GammaTail tail_of(const GammaShape& shape, double x, bool with_front) {
    const double a = shape.a;
    if (in_temme_region(a, x)) return temme(shape, x, with_front);
    if (closed_form_serves(shape, x)) return closed_form(shape, x);
    if (a < kSmallShape && x < kSmallShapeEnd) {
        const GammaTail lower = lower_series(shape, x);
        if (lower.tail.value() <= 0.5) return lower;
        return {upper_small_shape(a, x), true, lower.front};
    }
    if (x < a) return lower_series(shape, x);
    return upper_fraction(shape, x);
}

}  // namespace

GammaShape gamma_shape(double a) noexcept {
    GammaShape shape = {a, {0.0, 0.0}, 0.0, 0.0, 0};
    if (a < kLargeShape) {
        // Below 0.2 Γ(a) = Γ(1 + a)/a keeps the huge ln Γ(a) ~ -ln a out of
        // the exponent, where rounding it would cost digits.
        shape.log_gamma = a < kTinyShape ? DoubleDouble{log_gamma_1p(a), 0.0} : log_gamma_small(a);
        shape.twice = twice_half_whole(a);
    } else {
        shape.root = std::sqrt(a / kTwoPi);
        shape.stirling = stirling_correction(a);
    }
    return shape;
}

Scaled gamma_front_factor(double a, double x) noexcept {
    return front_factor(gamma_shape(a), x);
}

GammaTail gamma_tail(const GammaShape& shape, double x) noexcept {
    return tail_of(shape, x, true);
}

GammaTail gamma_tail(double a, double x) noexcept {
    return tail_of(gamma_shape(a), x, true);
}

}  // namespace detail

namespace {

enum class Tail { lower, upper };

// Both ratios and their logarithms, with the limits and the domain in one place.
double gamma_ratio(double a, double x, Tail which, bool logarithm) {
    if (!(a > 0.0) || !(x >= 0.0) || (std::isinf(a) && std::isinf(x))) {
        // A NaN argument fails these comparisons and lands here too.
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0 || std::isinf(x) || std::isinf(a)) {
        const double lower = std::isinf(x) ? 1.0 : 0.0;
        const double value = which == Tail::lower ? lower : 1.0 - lower;
        return logarithm ? std::log(value) : value;
    }
    // Temme's tail alone needs nothing of the shape but a.
    const detail::GammaShape shape = detail::in_temme_region(a, x)
                                         ? detail::GammaShape{a, {0.0, 0.0}, 0.0, 0.0, 0}
                                         : detail::gamma_shape(a);
    const detail::GammaTail tail = detail::tail_of(shape, x, false);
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
