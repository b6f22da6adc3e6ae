// The cell arithmetic of the table tests (see table_cells.hpp).
#include "tables/table_cells.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "central/gamma_support.hpp"
#include "numerics/exact_sum.hpp"

namespace ChiSquare {
namespace detail {

namespace {

// The deviance by its series where |v| is below this, by the logarithm
// above. At 0.25 the logarithm's term x ln(x/m) is at most 4.6 times the
// deviance, so its rounding costs at most that factor.
const double kSeriesLimit = 0.25;
// Below it the series' part beyond its first term needs no double-double.
const double kSmallRatio = 1e-3;
// The largest count is scaled to about 2^kTargetExponent unless its exponent
// lies in [kLowestExponent, kHighestExponent] already. Below 2^200, sums of
// up to 2^31 counts stay below 2^231 and the products of two sums below
// 2^462. From 2^60 up, its product with any count, down to the least
// subnormal, is a normal double: the product O·N of a count far below the
// others keeps its digits, where it is all of O − E.
const int kLowestExponent = 60;
const int kHighestExponent = 200;
const int kTargetExponent = 100;

// The deviance is never below 0; rounding near 0 must not make it so.
DoubleDouble at_least_zero(DoubleDouble x) noexcept {
    return x.hi < 0.0 ? DoubleDouble{0.0, 0.0} : x;
}

}  // namespace

DoubleDouble difference_from_others(double o, DoubleDouble b, DoubleDouble a_minus_b,
                                    DoubleDouble c_minus_o) noexcept {
    ExactSum sum;
    sum.add_product({o, 0.0}, a_minus_b);
    sum.add_product(-b, c_minus_o);
    return sum.value();
}

Divisor divisor(DoubleDouble value) noexcept {
    return {value, quotient({1.0, 0.0}, value)};
}

DoubleDouble divided(DoubleDouble x, const Divisor& d) noexcept {
    return moderate(d.inverse.hi) ? product(x, d.inverse) : quotient(x, d.value);
}

Cell make_cell(double observed, const Divisor& a, const Divisor& b, const Divisor& c) noexcept {
    return make_cell(observed, a, b, c, product_difference(observed, a.value, b.value, c.value));
}

Cell make_cell(double observed, const Divisor& a, const Divisor& b, const Divisor& c,
               DoubleDouble difference) noexcept {
    Cell cell;
    cell.observed = observed;
    cell.a = a;
    cell.b = b;
    cell.c = c;
    cell.expected = divided(b.value * c.value, a);
    cell.difference = difference;
    cell.deviation = divided(cell.difference, a);
    return cell;
}

DoubleDouble squared_over(DoubleDouble difference, const Divisor& a, const Divisor& b,
                          const Divisor& c) noexcept {
    if (difference.hi == 0.0) return {0.0, 0.0};
    return divided(product(divided(difference, b), divided(difference, c)), a);
}

DoubleDouble pearson_term(const Cell& cell, double correction) noexcept {
    if (correction == 0.0) return squared_over(cell.difference, cell.a, cell.b, cell.c);
    // Where the correction is plainly more than |O − E| it takes all of it;
    // its product with N, below, could overflow for counts scaled far up.
    if (correction > 2.0 * std::fabs(cell.deviation.hi)) return {0.0, 0.0};
    // (|O − E| − correction)·a = |O·a − b·c| − correction·a, exactly; at or
    // below 0 the correction takes all of |O − E|.
    ExactSum reduced;
    const double sign = cell.difference.hi < 0.0 ? -1.0 : 1.0;
    reduced.add_product({cell.observed * sign, 0.0}, cell.a.value);
    reduced.add_product(cell.b.value * -sign, cell.c.value);
    reduced.add_product({-correction, 0.0}, cell.a.value);
    const DoubleDouble corrected = reduced.value();
    if (corrected.hi <= 0.0) return {0.0, 0.0};
    return squared_over(corrected, cell.a, cell.b, cell.c);
}

DoubleDouble deviance_term(const Cell& cell) noexcept {
    const double x = cell.observed;
    if (x == 0.0) return cell.expected;
    if (cell.expected.hi < DBL_MIN) {
        // E underflows (a count far below the others): ln E from the margins,
        // which are above 0, since scaling refuses a count or share that it
        // would lose to underflow.
        const DoubleDouble log_m =
            log_dd(cell.b.value) + log_dd(cell.c.value) - log_dd(cell.a.value);
        return at_least_zero((log_dd(x) - log_m) * x - cell.deviation);
    }
    return deviance(x, cell.expected, cell.deviation);
}

DoubleDouble deviance(double x, DoubleDouble m, DoubleDouble d) noexcept {
    const DoubleDouble v = d / (m + DoubleDouble{x, 0.0});
    if (std::fabs(v.hi) < kSeriesLimit) {
        // x ln(x/m) = 2x atanh(v), and 2xv − d = d·v: so the deviance is
        // d·v + 2x (atanh(v) − v), two terms of one sign, no cancellation.
        // The second is at most 2|v|/3 of the first: below kSmallRatio its
        // rounding in doubles stays below 1e-19 of the term.
        const DoubleDouble excess = std::fabs(v.hi) < kSmallRatio
                                        ? DoubleDouble{2.0 * x * atanh_excess(v.hi), 0.0}
                                        : atanh_excess_dd(v) * (2.0 * x);
        return d * v + excess;
    }
    const double q = x / m.hi;
    const DoubleDouble log_ratio =
        q >= DBL_MIN && moderate(q) ? log_dd(DoubleDouble{x, 0.0} / m) : log_dd(x) - log_dd(m);
    return at_least_zero(log_ratio * x - d);
}

double deviance_in_doubles(double x, double a, double b, double c, double d) noexcept {
    const double m = b * c / a;
    if (x == 0.0) return m;
    const double v = d / (m + x);
    if (std::fabs(v) < kSeriesLimit) {
        return d * v + 2.0 * x * atanh_excess(v);
    }
    // ln(x/m) = ln(1 + d/m), whose argument comes from the exact d; far from
    // 1, ln x − ln m, with ln m from the margins where m underflows.
    const double z = d / m;
    double log_ratio;
    if (std::fabs(z) < 1.0) {
        log_ratio = std::log1p(z);
    } else if (x / m >= DBL_MIN && moderate(x / m)) {
        log_ratio = std::log(x / m);
    } else {
        const double log_m = m >= DBL_MIN ? std::log(m) : std::log(b) + std::log(c) - std::log(a);
        log_ratio = std::log(x) - log_m;
    }
    return std::max(x * log_ratio - d, 0.0);
}

double range_scale(const std::vector<double>& values) noexcept {
    double largest = 0.0;
    for (const double v : values) largest = std::max(largest, v);
    if (largest == 0.0) return 1.0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    if (exponent >= kLowestExponent && exponent <= kHighestExponent) return 1.0;
    // An even power of two, so that the steps can take its square root; a
    // normal double itself, so that its reciprocal is one too.
    const int shift = kTargetExponent - exponent;
    return std::ldexp(1.0, std::clamp(shift - (shift & 1), -1022, 1022));
}

bool scale_values(std::vector<double>& values, double scale) noexcept {
    bool kept = true;
    for (double& v : values) {
        const double scaled = v * scale;
        kept = kept && (scaled > 0.0 || v == 0.0);
        v = scaled;
    }
    return kept;
}

}  // namespace detail
}  // namespace ChiSquare
