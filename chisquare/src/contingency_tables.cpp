// Tests of independence in a rows × cols table of counts: Pearson's X² (with
// Yates' correction on 2×2 tables), G, Cramér's V and the cell-by-cell steps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "chisquare/table_tests.hpp"
#include "table_cells.hpp"

namespace ChiSquare {

namespace {

using detail::Cell;
using detail::DoubleDouble;

// A valid table: its counts times scale, and their row sums, column sums and
// total in double-double.
struct Table {
    int rows = 0, cols = 0;
    double scale = 1.0;
    // Row by row, already multiplied by scale: cell (i, j) sits at i·cols + j.
    std::vector<double> counts;
    std::vector<DoubleDouble> row_sums, col_sums;
    DoubleDouble total, inverse_total;

    double count(int i, int j) const { return counts[static_cast<std::size_t>(i) * cols + j]; }
    Cell cell(int i, int j) const {
        return detail::make_cell(count(i, j), total, inverse_total, row_sums[i], col_sums[j]);
    }
    // Yates' correction of |O − E| in the units of the scaled counts; 0 for none.
    double yates_correction(bool yates) const {
        // The 0.5 is multiplied by scale so that it stays half a count of the original table; only
        // a 2×2 table gets it.
        return yates && rows == 2 && cols == 2 ? 0.5 * scale : 0.0;
    }
    // Scaling every count by s scales X², G and the deviations by s, so dividing by scale gives
    // the statistic of the caller's counts.
    DoubleDouble unscaled(DoubleDouble x) const { return {x.hi / scale, x.lo / scale}; }
};

// False for an invalid table.
bool make_table(const std::vector<double>& counts, int rows, int cols, Table& t) {
    // The size is checked by division and remainder, so rows·cols is never formed and cannot
    // overflow; e.g. 6 counts and 3 columns give 2 rows.
    if (rows < 2 || cols < 2 ||
        counts.size() / static_cast<std::size_t>(cols) != static_cast<std::size_t>(rows) ||
        counts.size() % static_cast<std::size_t>(cols) != 0 ||
        !std::all_of(counts.begin(), counts.end(), detail::is_count))
        return false;
    t.rows = rows;
    t.cols = cols;
    t.scale = detail::range_scale(counts);
    t.counts = counts;
    // With a scale of 1, the copied counts stay as they were.
    if (t.scale != 1.0)
        for (double& v : t.counts) v *= t.scale;
    t.row_sums.assign(rows, {0.0, 0.0});
    t.col_sums.assign(cols, {0.0, 0.0});
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            detail::add_count(t.row_sums[i], t.count(i, j));
            detail::add_count(t.col_sums[j], t.count(i, j));
        }
    }
    // The total is taken over all counts, not from the row sums.
    t.total = detail::exact_total(t.counts);
    t.inverse_total = DoubleDouble{1.0, 0.0} / t.total;
    // A zero margin would give expected counts of 0 in a whole row or column; such tables, and so
    // an all-zero one, are rejected.
    const auto zero = [](DoubleDouble s) { return s.hi == 0.0; };
    return std::none_of(t.row_sums.begin(), t.row_sums.end(), zero) &&
           std::none_of(t.col_sums.begin(), t.col_sums.end(), zero);
}

double degrees_of_freedom(const Table& t) {
    // Computed in doubles, e.g. a 3×4 table gives 2·3 = 6.
    return (t.rows - 1.0) * (t.cols - 1.0);
}

// X² = Σ (O·N − R·C)² / (N·R·C) = (1/N) Σ_i (1/R_i) Σ_j (O·N − R·C)² / C_j,
// with the reciprocals taken once per row and column: no division per cell.
DoubleDouble pearson_statistic(const Table& t, bool yates) {
    DoubleDouble sum = {0.0, 0.0};
    const double correction = t.yates_correction(yates);
    // With a correction, each cell goes through pearson_term, because the factored form below has
    // no place for it.
    if (correction != 0.0) {
        for (int i = 0; i < t.rows; ++i) {
            for (int j = 0; j < t.cols; ++j)
                sum = sum + detail::pearson_term(t.cell(i, j), correction);
        }
        return t.unscaled(sum);
    }
    const DoubleDouble one = {1.0, 0.0};
    std::vector<DoubleDouble> inverse_cols(t.cols);
    for (int j = 0; j < t.cols; ++j) inverse_cols[j] = one / t.col_sums[j];
    for (int i = 0; i < t.rows; ++i) {
        DoubleDouble row = {0.0, 0.0};
        for (int j = 0; j < t.cols; ++j) {
            const DoubleDouble d =
                detail::product_difference(t.count(i, j), t.total, t.row_sums[i], t.col_sums[j]);
            row = row + d * d * inverse_cols[j];
        }
        sum = sum + row / t.row_sums[i];
    }
    // One division by N over the whole sum, then back to the caller's units.
    return t.unscaled(sum / t.total);
}

// Σ [O ln(O/E) − (O − E)] in doubles, from the exact O − E.
double deviance_in_doubles(const Table& t) {
    DoubleDouble sum = {0.0, 0.0};
    // Only the high parts are used here: expected counts come from doubles, while O − E is the
    // exact O·N − R·C divided by N.
    const double total = t.total.hi;
    for (int i = 0; i < t.rows; ++i) {
        for (int j = 0; j < t.cols; ++j) {
            const double o = t.count(i, j);
            const DoubleDouble d =
                detail::product_difference(o, t.total, t.row_sums[i], t.col_sums[j]);
            const double expected = t.row_sums[i].hi * t.col_sums[j].hi / total;
            // Each term is a double, but the sum is kept in double-double.
            sum = sum + DoubleDouble{detail::deviance_in_doubles(o, expected, d.hi / total), 0.0};
        }
    }
    return t.unscaled(sum).hi;
}

// Passed to g_test as a callable, so it runs only if g_test calls it.
DoubleDouble deviance_in_double_double(const Table& t) {
    DoubleDouble sum = {0.0, 0.0};
    for (int i = 0; i < t.rows; ++i) {
        for (int j = 0; j < t.cols; ++j) sum = sum + detail::deviance_term(t.cell(i, j));
    }
    return t.unscaled(sum);
}

}  // namespace

TestResult pearson_independence(const std::vector<double>& counts, int rows, int cols,
                                bool yates) noexcept {
    // An allocation failure gives the invalid result instead of leaving this noexcept function.
    try {
        Table t;
        if (!make_table(counts, rows, cols, t)) return detail::invalid_result();
        return detail::test_result(pearson_statistic(t, yates), degrees_of_freedom(t));
    } catch (const std::bad_alloc&) {
        return detail::invalid_result();
    }
}

TestResult g_independence(const std::vector<double>& counts, int rows, int cols) noexcept {
    try {
        Table t;
        if (!make_table(counts, rows, cols, t)) return detail::invalid_result();
        return detail::g_test(deviance_in_doubles(t), degrees_of_freedom(t),
                              [&t] { return deviance_in_double_double(t); });
    } catch (const std::bad_alloc&) {
        return detail::invalid_result();
    }
}

double cramers_v(const std::vector<double>& counts, int rows, int cols) noexcept {
    try {
        Table t;
        if (!make_table(counts, rows, cols, t)) return detail::invalid_result().statistic;
        // V = √(X² / (N·(min(r, c) − 1))); e.g. X² = 8, N = 100 in a 2×3 table gives √0.08 ≈
        // 0.283.
        const double smaller = std::min(rows, cols) - 1.0;
        // pearson_statistic returns unscaled X², so N must be unscaled too.
        const DoubleDouble ratio = pearson_statistic(t, false) / (t.unscaled(t.total) * smaller);
        // The cap keeps rounding from lifting V above 1.
        return std::min(std::sqrt(ratio.hi), 1.0);
    } catch (const std::bad_alloc&) {
        return detail::invalid_result().statistic;
    }
}

// Not noexcept: an allocation failure propagates to the caller.
TestSteps independence_steps(const std::vector<double>& counts, int rows, int cols, bool yates) {
    Table t;
    if (!make_table(counts, rows, cols, t)) return detail::invalid_steps(counts.size());
    const std::size_t n = counts.size();
    TestSteps steps = {t.unscaled(t.total).hi, std::vector<double>(n), std::vector<double>(n),
                       std::vector<double>(n)};
    const double correction = t.yates_correction(yates);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const std::size_t index = static_cast<std::size_t>(i) * cols + j;
            const Cell cell = t.cell(i, j);
            steps.expected[index] = cell.expected.hi / t.scale;
            steps.contributions[index] = detail::pearson_term(cell, correction).hi / t.scale;
            // Var(O − E) = E (1 − row/N)(1 − col/N) = E (N − row)(N − col)/N².
            const DoubleDouble variance = cell.expected * ((t.total - t.row_sums[i]) / t.total) *
                                          ((t.total - t.col_sums[j]) / t.total);
            // Both the deviation and the variance scale with s, so (s·d)/√(s·v) = √s·d/√v, and
            // dividing by √scale restores the original units.
            steps.adjusted_residuals[index] =
                cell.deviation.hi / std::sqrt(variance.hi) / std::sqrt(t.scale);
        }
    }
    return steps;
}

}  // namespace ChiSquare
