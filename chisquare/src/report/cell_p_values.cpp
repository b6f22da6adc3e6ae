// Each cell's p from its adjusted residual, and the adjustments for the
// number of cells (see report.hpp).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

#include "chisquare/central.hpp"
#include "chisquare/report.hpp"
#include "numerics/double_double.hpp"
#include "tables/adjusted_residuals.hpp"

namespace ChiSquare {

namespace {

// P(χ²₁ >= r²). Near 1e-300 p moves about 1400 times as much as r in
// relative terms, so r comes in double-double, as the steps have it before
// rounding, and the low part of r² corrects p to first order:
// P(χ²₁ >= s + δ) = P(χ²₁ >= s) − δ·f(s) for the density f.
double two_sided_p(detail::DoubleDouble r) {
    const detail::DoubleDouble square = r * r;
    const double p = chi2_upper(square.hi, 1.0);
    if (square.lo == 0.0 || !(p > 0.0)) return p;
    return std::clamp(p - chi2_density(square.hi, 1.0) * square.lo, 0.0, 1.0);
}

// p adjusted over its n values in place, as R's p.adjust: the indices are
// sorted stably by p, so tied p meet the same running maximum or minimum.
void adjust(std::vector<double>& p, Adjustment adjustment) {
    const std::size_t n = p.size();
    const double count = static_cast<double>(n);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    switch (adjustment) {
        case Adjustment::none:
            return;
        case Adjustment::bonferroni:
            for (double& value : p) value = std::min(1.0, count * value);
            return;
        case Adjustment::holm: {
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t i, std::size_t j) { return p[i] < p[j]; });
            double running = 0.0;
            for (std::size_t rank = 0; rank < n; ++rank) {
                double& value = p[order[rank]];
                running = std::max(running, std::min(1.0, (count - rank) * value));
                value = running;
            }
            return;
        }
        case Adjustment::benjamini_hochberg: {
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t i, std::size_t j) { return p[i] > p[j]; });
            double running = 1.0;
            for (std::size_t rank = 0; rank < n; ++rank) {
                double& value = p[order[rank]];
                running = std::min(running, count * value / (count - rank));
                value = running;
            }
            return;
        }
    }
    std::fill(p.begin(), p.end(), std::numeric_limits<double>::quiet_NaN());
}

// The adjusted p of the residuals, or NaN for each of size counts where
// there are none (invalid input).
std::vector<double> adjusted_p_values(const std::vector<detail::DoubleDouble>& residuals,
                                      std::size_t size, Adjustment adjustment) {
    std::vector<double> p(size, std::numeric_limits<double>::quiet_NaN());
    if (residuals.size() != size) return p;
    std::transform(residuals.begin(), residuals.end(), p.begin(), two_sided_p);
    // No NaN may meet the sort, whose order it would break.
    if (std::any_of(p.begin(), p.end(), [](double x) { return std::isnan(x); })) {
        std::fill(p.begin(), p.end(), std::numeric_limits<double>::quiet_NaN());
        return p;
    }
    adjust(p, adjustment);
    return p;
}

}  // namespace

std::vector<double> cell_p_values(const std::vector<double>& counts, int rows, int cols,
                                  Adjustment adjustment) {
    return adjusted_p_values(detail::independence_residuals(counts, rows, cols), counts.size(),
                             adjustment);
}

std::vector<double> category_p_values(const std::vector<double>& observed,
                                      const std::vector<double>& expected_shares,
                                      Adjustment adjustment) {
    return adjusted_p_values(detail::goodness_of_fit_residuals(observed, expected_shares),
                             observed.size(), adjustment);
}

}  // namespace ChiSquare
