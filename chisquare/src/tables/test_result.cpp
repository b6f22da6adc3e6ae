// The p-value of a test's statistic and the NaN results (see test_result.hpp).
#include "tables/test_result.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "chisquare/central.hpp"

namespace ChiSquare {
namespace detail {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TestResult test_result(DoubleDouble statistic, double df) noexcept {
    const double x = statistic.hi;
    double p = chi2_upper(x, df);
    double log_p = log_chi2_upper(x, df);
    // Only a nonzero low part moves p. p must be above 0 because ln p is moved by ln(1 − shift/p),
    // which divides by p.
    if (statistic.lo != 0.0 && std::isfinite(x) && p > 0.0) {
        const double shift = chi2_density(x, df) * statistic.lo;
        // A negative shift can raise ln p, so it is capped at 0 to match p, which is clamped to at
        // most 1.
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
    // One vector of NaNs, one per cell, fills the expected counts, contributions and adjusted
    // residuals alike.
    const std::vector<double> nan(cells, kNaN);
    return {kNaN, nan, nan, nan};
}

}  // namespace detail
}  // namespace ChiSquare
