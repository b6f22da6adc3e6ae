#include "central/gamma_support.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

// Stirling's series B_2k / (2k (2k - 1)) a^(1 - 2k); at a = 10 the ninth
// term is below 1e-18 of the first.
const double kStirling[] = {1.0 / 12,   -1.0 / 360,      1.0 / 1260, -1.0 / 1680,
                            1.0 / 1188, -691.0 / 360360, 1.0 / 156,  -3617.0 / 122400};

// ln Γ(1 + a) = -γa + Σ (-1)^k ζ(k)/k a^k; below 0.2 the 25 terms from
// k = 2 leave less than 1e-18.
const double kLogGammaSeriesEnd = 0.2;
const double kZetaOverK[] = {
    0.8224670334241132,   -0.40068563438653143,  0.27058080842778454,  -0.20738555102867398,
    0.16955717699740819,  -0.14404989676884611,  0.12550966952474304,  -0.11133426586956469,
    0.10009945751278181,  -0.090954017145829041, 0.083353840546109004, -0.076932516411352195,
    0.07143294629536133,  -0.066668705882420465, 0.062500955141213038, -0.058823978658684585,
    0.055555767627403614, -0.052631679379616658, 0.050000047698101693, -0.047619070330142226,
    0.045454556293204669, -0.043478266053040261, 0.041666669150341208, -0.040000001192140137,
    0.038461539034675182,
};

// Laplace's continued fraction for erfc(y)·e^(y²)·√π: at y >= 26 sixteen
// levels leave less than 1e-20.
const int kErfcxLevels = 16;

// 1/3 and 1/5 as double-doubles.
const DoubleDouble kOneThird = {0.3333333333333333, 1.850371707708594e-17};
const DoubleDouble kOneFifth = {0.2, -1.1102230246251566e-17};

// Σ u^(2j)/(2j + 7) for j from 0, the part of (atanh(u) - u)/u³ beyond
// 1/3 + u²/5, in doubles. Enough terms that the next would move
// atanh(u) - u by less than 1e-19 of itself: with v = u², the next one is
// below 3v²·v^j/(2j + 7) of it.
const double kInverseOdd[] = {1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17,
                              1.0 / 19, 1.0 / 21, 1.0 / 23, 1.0 / 25, 1.0 / 27, 1.0 / 29,
                              1.0 / 31, 1.0 / 33, 1.0 / 35, 1.0 / 37, 1.0 / 39};

// The 17 terms from v = 0.04 on in Estrin's scheme: pairs, then pairs of
// pairs by v², v⁴ and v⁸, a chain of five products where Horner's rule
// has seventeen. Near the mean of large shapes this is most of the front
// factor's time.
double atanh_rest_long(double v) {
    const double* c = kInverseOdd;
    const double v2 = v * v;
    const double v4 = v2 * v2;
    const double v8 = v4 * v4;
    const double q0 = (c[0] + c[1] * v) + (c[2] + c[3] * v) * v2;
    const double q1 = (c[4] + c[5] * v) + (c[6] + c[7] * v) * v2;
    const double q2 = (c[8] + c[9] * v) + (c[10] + c[11] * v) * v2;
    const double q3 = (c[12] + c[13] * v) + (c[14] + c[15] * v) * v2;
    return (q0 + q1 * v4) + ((q2 + q3 * v4) + c[16] * v8) * v8;
}

}  // namespace

double atanh_rest(double v) noexcept {
    if (v >= 0.04) return atanh_rest_long(v);
    const int terms = v < 1e-9 ? 1 : v < 1e-4 ? 3 : v < 4e-3 ? 6 : 11;
    double rest = 0.0;
    for (int j = terms - 1; j >= 0; --j) rest = rest * v + kInverseOdd[j];
    return rest;
}

DoubleDouble atanh_excess_dd(DoubleDouble u, double rest) noexcept {
    // 1/3 and u²/5 (up to 7% of the sum) in double-double; the rest is
    // below 0.6% of the sum, so doubles carry it to 1e-19 of the sum.
    const DoubleDouble v = u * u;
    const DoubleDouble inner = kOneThird + v * (kOneFifth + DoubleDouble{v.hi * rest, 0.0});
    return (u * v) * inner;
}

DoubleDouble atanh_excess_dd(DoubleDouble u) noexcept {
    return atanh_excess_dd(u, atanh_rest(u.hi * u.hi));
}

double atanh_excess(double u, double rest) noexcept {
    const double v = u * u;
    return u * v * (1.0 / 3 + v * (0.2 + v * rest));
}

double atanh_excess(double u) noexcept {
    return atanh_excess(u, atanh_rest(u * u));
}

namespace {

// ln m for m in [√½, √2) as 2 atanh(s) with s = (m - 1)/(m + 1), |s| <= 0.172,
// to about 1e-22 of itself. It fills the table below.
DoubleDouble log_by_series(double m) {
    const DoubleDouble s = DoubleDouble{m - 1.0, 0.0} / two_sum(m, 1.0);
    return (s + atanh_excess_dd(s)) * 2.0;
}

// ln c for the points c = i/128 from 90/128 to 182/128, which cover [√½, √2].
const int kLogPoints = 128;
const int kFirstLogPoint = 90;
const int kLastLogPoint = 182;
struct LogTable {
    DoubleDouble at[kLastLogPoint - kFirstLogPoint + 1];
};

LogTable make_log_table() {
    LogTable table{};
    for (int i = kFirstLogPoint; i <= kLastLogPoint; ++i)
        table.at[i - kFirstLogPoint] = log_by_series(static_cast<double>(i) / kLogPoints);
    return table;
}

// ln 2 as a head of 42 bits, so that k times it is exact for every binary
// exponent k of a double, and a tail: together within 2e-31 of ln 2.
const double kLog2Head = 0x1.62e42fefa38p-1;
const double kLog2Tail = 0x1.ef35793c7673p-45;

}  // namespace

// ln x = k ln 2 + ln c + ln(m/c) with m in [√½, √2) and c the nearest point
// of the table, and ln(m/c) = 2 atanh(s) with s = (m - c)/(m + c), |s| <=
// 1/360: there 2(atanh(s) - s) is below 3e-6 of ln(m/c) and doubles carry
// it. m - c is exact. Exponents such as a ln(x/a) for a of 1e4 need the
// logarithm to about 1e-22 of itself: their rounding passes straight into
// e^exponent.
DoubleDouble log_dd(double x) noexcept {
    static const LogTable table = make_log_table();
    // The binary exponent and the mantissa m in [1, 2) from the bits, scaling
    // subnormals up first.
    int shift = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= 0x1p54;
        shift = 54;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    int exponent = static_cast<int>(bits >> 52) - 1023 - shift;
    bits = (bits & 0x000fffffffffffffu) | 0x3ff0000000000000u;
    double m = 0.0;
    std::memcpy(&m, &bits, sizeof m);
    if (m >= 1.0 / kSqrtHalf) {
        m *= 0.5;
        ++exponent;
    }
    const int i = static_cast<int>(m * kLogPoints + 0.5);
    const double c = static_cast<double>(i) / kLogPoints;
    const DoubleDouble s = DoubleDouble{m - c, 0.0} / two_sum(m, c);
    const DoubleDouble log_m = table.at[i - kFirstLogPoint] +
                               DoubleDouble{2.0 * s.hi, 2.0 * s.lo + 2.0 * atanh_excess(s.hi)};
    const double k = static_cast<double>(exponent);
    return DoubleDouble{k * kLog2Head, k * kLog2Tail} + log_m;
}

namespace {

// ln √π as a double-double.
const DoubleDouble kLogSqrtPi = {0x1.250d048e7a1bdp-1, 0x1.7abf2ad8d5088p-58};
const int kHalfIntegerShapes = 19;  // a = k/2 for k from 1 to 19, below 10

// ln Γ(k/2): Γ(n) = (n - 1)! and Γ(m + 1/2) = √π (2m - 1)!!/2^m, whose
// products of whole numbers stay exact in doubles this far (up to 17!).
struct HalfIntegerLogGamma {
    DoubleDouble at[kHalfIntegerShapes + 1];
};

HalfIntegerLogGamma make_half_integer_log_gamma() {
    HalfIntegerLogGamma table{};
    double factorial = 1.0;         // (n - 1)!
    double double_factorial = 1.0;  // (2m - 1)!!/2^m
    for (int k = 1; k <= kHalfIntegerShapes; ++k) {
        if (k % 2 == 0) {
            const int n = k / 2;
            if (n > 1) factorial *= n - 1;
            table.at[k] = log_dd(factorial);
        } else {
            const int m = k / 2;
            if (m > 0) double_factorial *= (2 * m - 1) * 0.5;
            table.at[k] = kLogSqrtPi + log_dd(double_factorial);
        }
    }
    return table;
}

}  // namespace

int twice_half_whole(double a) noexcept {
    const double k = 2.0 * a;
    return k >= 1.0 && k <= kHalfIntegerShapes && k == std::floor(k) ? static_cast<int>(k) : 0;
}

DoubleDouble log_gamma_small(double a) noexcept {
    if (const int k = twice_half_whole(a)) {
        static const HalfIntegerLogGamma table = make_half_integer_log_gamma();
        return table.at[k];
    }
    return {std::lgamma(a), 0.0};
}

namespace {

const int kLargestTwice = 100;

struct HalfWholeLogGamma {
    DoubleDouble at[kLargestTwice + 1];
};

HalfWholeLogGamma make_half_whole_log_gamma() {
    HalfWholeLogGamma table{};
    table.at[1] = kLogSqrtPi;                 // Γ(1/2) = √π
    table.at[2] = {0.0, 0.0};                 // Γ(1) = 1
    for (int k = 3; k <= kLargestTwice; ++k)  // Γ(b + 1) = b Γ(b), b = k/2 - 1
        table.at[k] = table.at[k - 2] + log_dd(0.5 * k - 1.0);
    return table;
}

}  // namespace

DoubleDouble log_gamma_half_whole(int twice) noexcept {
    static const HalfWholeLogGamma table = make_half_whole_log_gamma();
    return table.at[twice];
}

double stirling_correction(double a) noexcept {
    const double r = 1.0 / (a * a);
    double sum = 0.0;
    for (int k = static_cast<int>(std::size(kStirling)) - 1; k >= 0; --k)
        sum = sum * r + kStirling[k];
    return sum / a;
}

double log_gamma_1p(double a) noexcept {
    if (a >= kLogGammaSeriesEnd) return std::lgamma(1.0 + a);
    double sum = 0.0;
    for (int k = static_cast<int>(std::size(kZetaOverK)) - 1; k >= 0; --k)
        sum = sum * a + kZetaOverK[k];
    return a * (sum * a - kEulerGamma);
}

double erfcx_large(double y) noexcept {
    double tail = y;
    for (int k = kErfcxLevels; k >= 1; --k) tail = y + 0.5 * k / tail;
    return kInvSqrtPi / tail;
}

double Scaled::value() const noexcept {
    // The mantissa can be far from 1 (up to about 1e150 for huge a), so
    // fold it into the exponent before exp underflows on its own.
    if (exponent == 0.0) return mantissa;
    if (exponent > -700.0) return mantissa * std::exp(exponent);
    if (!(mantissa > 0.0 && mantissa < HUGE_VAL && exponent > -HUGE_VAL))
        return std::exp(exponent + std::log(mantissa));
    // The sum in double-double: rounded to a double near -700 it would keep
    // some 600 units of its last place, 6e-14 of a value that a large
    // mantissa lifts back into the doubles.
    const DoubleDouble sum = DoubleDouble{exponent, 0.0} + log_dd(mantissa);
    return std::exp(sum.hi) * (1.0 + sum.lo);
}

double Scaled::log() const noexcept {
    return std::log(mantissa) + exponent;
}

}  // namespace detail
}  // namespace ChiSquare
