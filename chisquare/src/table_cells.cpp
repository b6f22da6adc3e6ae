// The cell arithmetic of the table tests (see table_cells.hpp).
#include "table_cells.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "chisquare/full_precision.hpp"
#include "exact_sum.hpp"

namespace ChiSquare {
namespace detail {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The deviance by its series where |v| is below this, by the logarithm
// above. At 0.25 the logarithm's term x ln(x/m) is at most 4.6 times the
// deviance, so its rounding costs at most that factor.
const double kSeriesLimit = 0.25;
// 1/5, 1/7, ..., 1/33: the coefficients of Σ w^j / (2j + 1) after 1/3. With
// w = v² <= 1/16 the fifteen of them leave less than 1e-20 of the deviance.
const double kInverseOdd[] = {1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                              1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23,
                              1.0 / 25, 1.0 / 27, 1.0 / 29, 1.0 / 31, 1.0 / 33};

// The exponent beyond which counts are scaled: with the largest count below
// 2^200, sums of up to 2^31 counts stay below 2^231, and the squares of the
// products that X² divides, (O·N − R·C)², below 2^926.
const int kScaleLimit = 200;

// 1/5 + w/7 + w²/9 + ...: the atanh series after its first term, until the
// powers of w fall below 1e-20 (near independence w is tiny, and two or
// three terms do).
double series_rest(double w) noexcept {
    double rest = 0.0;
    double power = 1.0;
    for (const double coefficient : kInverseOdd) {
        rest += coefficient * power;
        power *= w;
        if (power < 1e-20) break;
    }
    return rest;
}

DoubleDouble log_of(DoubleDouble x) noexcept {
    return log_dd(x.hi) + DoubleDouble{x.lo / x.hi, 0.0};
}

}  // namespace

// With whole sums below 2^53 every factor is a double, and the two exact
// products need one accurate sum; otherwise the partial products go into an
// expansion.
DoubleDouble product_difference(double o, DoubleDouble a, DoubleDouble b, DoubleDouble c) noexcept {
    if (a.lo == 0.0 && b.lo == 0.0 && c.lo == 0.0)
        return accurate_sum(two_prod(o, a.hi), -two_prod(b.hi, c.hi));
    ExactSum sum;
    sum.add_product({o, 0.0}, a);
    sum.add_product(-b, c);
    return sum.value();
}

Cell make_cell(double observed, DoubleDouble a, DoubleDouble inverse_a, DoubleDouble b,
               DoubleDouble c) noexcept {
    Cell cell;
    cell.observed = observed;
    cell.a = a;
    cell.b = b;
    cell.c = c;
    cell.expected = b * c * inverse_a;
    cell.difference = product_difference(observed, a, b, c);
    cell.deviation = cell.difference * inverse_a;
    return cell;
}

DoubleDouble pearson_term(const Cell& cell, double correction) noexcept {
    if (cell.expected.hi == 0.0) return {0.0, 0.0};  // E below the least double
    if (correction == 0.0) return cell.deviation * cell.deviation / cell.expected;
    // (|O − E| − correction)·a = |O·a − b·c| − correction·a, exactly; at or
    // below 0 the correction takes all of |O − E|.
    ExactSum reduced;
    const double sign = cell.difference.hi < 0.0 ? -1.0 : 1.0;
    reduced.add_product({cell.observed * sign, 0.0}, cell.a);
    reduced.add_product(cell.b * -sign, cell.c);
    reduced.add_product({-correction, 0.0}, cell.a);
    const DoubleDouble corrected = reduced.value();
    if (corrected.hi <= 0.0) return {0.0, 0.0};
    const DoubleDouble deviation = corrected / cell.a;
    return deviation * deviation / cell.expected;
}

DoubleDouble deviance_term(const Cell& cell) noexcept {
    if (cell.observed == 0.0) return cell.expected;
    return deviance(cell.observed, cell.expected, cell.deviation);
}

DoubleDouble deviance(double x, DoubleDouble m, DoubleDouble d) noexcept {
    const DoubleDouble v = d / (m + DoubleDouble{x, 0.0});
    if (std::fabs(v.hi) < kSeriesLimit) {
        // x ln(x/m) = 2x atanh(v), and 2xv − d = d·v: so the deviance is
        // d·v + 2x·v·w·(1/3 + w/5 + w²/7 + ...) with w = v², no cancellation.
        const DoubleDouble w = v * v;
        const DoubleDouble inner = kOneThird + DoubleDouble{w.hi * series_rest(w.hi), 0.0};
        return d * v + (v * (2.0 * x)) * (w * inner);
    }
    const DoubleDouble ratio = DoubleDouble{x, 0.0} / m;
    const DoubleDouble log_ratio =
        ratio.hi >= DBL_MIN && ratio.hi <= DBL_MAX ? log_of(ratio) : log_dd(x) - log_of(m);
    return log_ratio * x - d;
}

double deviance_in_doubles(double x, double m, double d) noexcept {
    if (x == 0.0) return m;
    const double v = d / (m + x);
    if (std::fabs(v) < kSeriesLimit) {
        const double w = v * v;
        return d * v + (2.0 * x * v) * (w * (1.0 / 3 + w * series_rest(w)));
    }
    // ln(x/m) = ln(1 + d/m), whose argument comes from the exact d.
    const double z = d / m;
    return x * (std::fabs(z) < 1.0 ? std::log1p(z) : std::log(x / m)) - d;
}

DoubleDouble exact_total(const std::vector<double>& values) noexcept {
    DoubleDouble sum = {0.0, 0.0};
    for (const double v : values) add_count(sum, v);
    return sum;
}

double range_scale(const std::vector<double>& values) noexcept {
    double largest = 0.0;
    for (const double v : values) largest = std::max(largest, v);
    if (largest == 0.0) return 1.0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    if (exponent >= -kScaleLimit && exponent <= kScaleLimit) return 1.0;
    return std::ldexp(1.0, -2 * (exponent / 2));
}

TestResult test_result(DoubleDouble statistic, double df) noexcept {
    const double x = statistic.hi;
    double p = chi2_upper(x, df);
    double log_p = log_chi2_upper(x, df);
    if (statistic.lo != 0.0 && std::isfinite(x) && p > 0.0) {
        const double shift = chi2_density(x, df) * statistic.lo;
        log_p = std::min(log_p + std::log1p(-shift / p), 0.0);
        p = std::clamp(p - shift, 0.0, 1.0);
    }
    return {x, df, p, log_p};
}

bool needs_double_double(const TestResult& result) noexcept {
    return result.p_value >= DBL_MIN;
}

TestResult invalid_result() noexcept {
    return {kNaN, kNaN, kNaN, kNaN};
}

TestSteps invalid_steps(std::size_t cells) {
    const std::vector<double> nan(cells, kNaN);
    return {kNaN, nan, nan, nan};
}

}  // namespace detail
}  // namespace ChiSquare
