// Tests of independence in a rows × cols table of counts: Pearson's X² (with
// Yates' correction on 2×2 tables), G, Cramér's V and the cell-by-cell steps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "chisquare/tables.hpp"
#include "tables/adjusted_residuals.hpp"
#include "tables/table_cells.hpp"

namespace ChiSquare {

namespace {

using detail::Cell;
using detail::DoubleDouble;

// A valid table: its counts times scale, and their row sums, column sums and
// total in double-double, every sum above 0.
struct Table {
    int rows = 0, cols = 0;
    double scale = 1.0;
    const double* counts = nullptr;  // the caller's, or scaled_counts
    std::vector<double> scaled_counts;
    std::vector<detail::Divisor> row_sums, col_sums;
    detail::Divisor total;

    double count(int i, int j) const { return counts[static_cast<std::size_t>(i) * cols + j]; }
    DoubleDouble row(int i) const { return row_sums[i].value; }
    DoubleDouble col(int j) const { return col_sums[j].value; }
    Cell cell(int i, int j) const {
        return detail::make_cell(count(i, j), total, row_sums[i], col_sums[j]);
    }
    // Yates' correction of |O − E| in the units of the scaled counts; 0 for none.
    double yates_correction(bool yates) const {
        return yates && rows == 2 && cols == 2 ? 0.5 * scale : 0.0;
    }
    DoubleDouble unscaled(DoubleDouble x) const { return {x.hi / scale, x.lo / scale}; }
};

// The first fault of a table, in the order that tables.hpp lists; empty rows
// and columns are found on the counts as given, since scaling keeps a count
// above 0 above 0 or fails.
TableProblem table_problem(const std::vector<double>& counts, int rows, int cols) {
    if (rows < 2 || cols < 2) return {TableFault::too_small, -1, -1};
    if (counts.size() / static_cast<std::size_t>(cols) != static_cast<std::size_t>(rows) ||
        counts.size() % static_cast<std::size_t>(cols) != 0)
        return {TableFault::size_mismatch, -1, -1};
    const auto at = [&](int i, int j) { return counts[static_cast<std::size_t>(i) * cols + j]; };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if (!detail::is_count(at(i, j))) return {TableFault::not_a_count, i, j};
        }
    }
    for (int i = 0; i < rows; ++i) {
        bool empty = true;
        for (int j = 0; j < cols && empty; ++j) empty = at(i, j) == 0.0;
        if (empty) return {TableFault::empty_row, i, -1};
    }
    for (int j = 0; j < cols; ++j) {
        bool empty = true;
        for (int i = 0; i < rows && empty; ++i) empty = at(i, j) == 0.0;
        if (empty) return {TableFault::empty_column, -1, j};
    }
    return {TableFault::none, -1, -1};
}

// The table scaled and summed, or the fault that keeps it from a test.
TableProblem make_table(const std::vector<double>& counts, int rows, int cols, Table& t) {
    const TableProblem problem = table_problem(counts, rows, cols);
    if (problem.kind != TableFault::none) return problem;
    t.rows = rows;
    t.cols = cols;
    t.scale = detail::range_scale(counts);
    t.counts = counts.data();
    if (t.scale != 1.0) {
        t.scaled_counts = counts;
        if (!detail::scale_values(t.scaled_counts, t.scale))
            return {TableFault::counts_too_far_apart, -1, -1};
        t.counts = t.scaled_counts.data();
    }
    // Every row and column has a count above 0, so every sum is above 0.
    std::vector<DoubleDouble> row_sums(rows), col_sums(cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            detail::add_count(row_sums[i], t.count(i, j));
            detail::add_count(col_sums[j], t.count(i, j));
        }
    }
    DoubleDouble total = {0.0, 0.0};
    for (const DoubleDouble& r : row_sums) total = total + r;
    t.total = detail::divisor(total);
    for (const DoubleDouble& r : row_sums) t.row_sums.push_back(detail::divisor(r));
    for (const DoubleDouble& c : col_sums) t.col_sums.push_back(detail::divisor(c));
    return problem;
}

// False for an invalid table.
bool make_valid_table(const std::vector<double>& counts, int rows, int cols, Table& t) {
    return make_table(counts, rows, cols, t).kind == TableFault::none;
}

double degrees_of_freedom(const Table& t) {
    return (t.rows - 1.0) * (t.cols - 1.0);
}

// X² = Σ (O·N − R·C)² / (N·R·C) of the scaled counts; with Yates'
// correction through the cells.
DoubleDouble pearson_statistic(const Table& t, bool yates) {
    DoubleDouble sum = {0.0, 0.0};
    const double correction = t.yates_correction(yates);
    for (int i = 0; i < t.rows; ++i) {
        for (int j = 0; j < t.cols; ++j) {
            if (correction != 0.0) {
                detail::add_term(sum, detail::pearson_term(t.cell(i, j), correction));
                continue;
            }
            const DoubleDouble difference =
                detail::product_difference(t.count(i, j), t.total.value, t.row(i), t.col(j));
            detail::add_term(
                sum, detail::squared_over(difference, t.total, t.row_sums[i], t.col_sums[j]));
        }
    }
    return sum;
}

// Σ [O ln(O/E) − (O − E)] in doubles, from the exact O − E, unscaled. The
// exact differences O·N − R·C, row by row, are kept for the sum in
// double-double, which would otherwise form them again (a seventh of its time).
double deviance_sum_in_doubles(const Table& t, std::vector<DoubleDouble>& differences) {
    DoubleDouble sum = {0.0, 0.0};
    const double total = t.total.value.hi;
    differences.assign(static_cast<std::size_t>(t.rows) * t.cols, DoubleDouble{0.0, 0.0});
    for (int i = 0; i < t.rows; ++i) {
        for (int j = 0; j < t.cols; ++j) {
            const double o = t.count(i, j);
            const DoubleDouble d = detail::product_difference(o, t.total.value, t.row(i), t.col(j));
            differences[static_cast<std::size_t>(i) * t.cols + j] = d;
            detail::add_term(
                sum, {detail::deviance_in_doubles(o, total, t.row(i).hi, t.col(j).hi, d.hi / total),
                      0.0});
        }
    }
    return t.unscaled(sum).hi;
}

// The same in double-double.
DoubleDouble deviance_sum(const Table& t, const std::vector<DoubleDouble>& differences) {
    DoubleDouble sum = {0.0, 0.0};
    for (int i = 0; i < t.rows; ++i) {
        for (int j = 0; j < t.cols; ++j) {
            const detail::Cell cell =
                detail::make_cell(t.count(i, j), t.total, t.row_sums[i], t.col_sums[j],
                                  differences[static_cast<std::size_t>(i) * t.cols + j]);
            detail::add_term(sum, detail::deviance_term(cell));
        }
    }
    return t.unscaled(sum);
}

// Cramér's V from X² of the scaled counts, uncorrected.
double cramers_v_of(const Table& t, DoubleDouble statistic) {
    const double smaller = std::min(t.rows, t.cols) - 1.0;
    const DoubleDouble ratio = detail::quotient(statistic, t.total.value * smaller);
    return std::min(std::sqrt(ratio.hi), 1.0);
}

// The steps take N − R, N − C and C − O as sums of the other rows, columns
// and cells, never as differences of sums, which cancel to 0 where the
// others lie below the last digit of N: d = O·N − R·C as
// O·(N − R) − R·(C − O), and the adjusted residual
// (O − E)/√(E (1 − R/N)(1 − C/N)) as d·√N / (√(R (N − R)) · √(C (N − C))).
// E and the variance are never formed for it: they underflow for counts far
// apart, where each factor here, of scaled counts, lies between 2^-1015 and
// 2^462. Fills steps (E, terms and residuals rounded) where given, and
// residuals (in double-double, unscaled) where given.
void fill_steps(const Table& t, bool yates, TestSteps* steps,
                std::vector<DoubleDouble>* residuals) {
    const int rows = t.rows, cols = t.cols;
    const double correction = t.yates_correction(yates);
    const std::vector<DoubleDouble> other_rows =
        detail::sums_of_others(rows, [&](std::size_t i) { return t.row(i); });
    const std::vector<DoubleDouble> other_cols =
        detail::sums_of_others(cols, [&](std::size_t j) { return t.col(j); });
    std::vector<DoubleDouble> row_roots, col_roots;
    for (int i = 0; i < rows; ++i)
        row_roots.push_back(detail::square_root(detail::product(t.row(i), other_rows[i])));
    for (int j = 0; j < cols; ++j)
        col_roots.push_back(detail::square_root(detail::product(t.col(j), other_cols[j])));
    const DoubleDouble root_total = detail::square_root(t.total.value);
    const double root_scale = std::sqrt(t.scale);
    for (int j = 0; j < cols; ++j) {
        const std::vector<DoubleDouble> others_in_col =
            detail::sums_of_others(rows, [&](std::size_t i) {
                return DoubleDouble{t.count(i, j), 0.0};
            });
        for (int i = 0; i < rows; ++i) {
            const std::size_t index = static_cast<std::size_t>(i) * cols + j;
            const DoubleDouble difference = detail::difference_from_others(
                t.count(i, j), t.row(i), other_rows[i], others_in_col[i]);
            if (steps != nullptr) {
                const Cell cell = detail::make_cell(t.count(i, j), t.total, t.row_sums[i],
                                                    t.col_sums[j], difference);
                steps->expected[index] = cell.expected.hi / t.scale;
                steps->contributions[index] = detail::pearson_term(cell, correction).hi / t.scale;
            }
            if (difference.hi == 0.0) continue;
            const DoubleDouble residual =
                detail::quotient(detail::product(difference, root_total),
                                 detail::product(row_roots[i], col_roots[j]));
            if (steps != nullptr) steps->adjusted_residuals[index] = residual.hi / root_scale;
            if (residuals != nullptr)
                (*residuals)[index] = {residual.hi / root_scale, residual.lo / root_scale};
        }
    }
}

TestSteps steps_of(const Table& t, bool yates) {
    const std::size_t n = static_cast<std::size_t>(t.rows) * t.cols;
    TestSteps steps = {t.unscaled(t.total.value).hi, std::vector<double>(n), std::vector<double>(n),
                       std::vector<double>(n)};
    fill_steps(t, yates, &steps, nullptr);
    return steps;
}

}  // namespace

TestResult pearson_independence(const std::vector<double>& counts, int rows, int cols,
                                bool yates) noexcept {
    return detail::run_test<TestResult>([&](TestResult& result) {
        Table t;
        if (!make_valid_table(counts, rows, cols, t)) return false;
        result =
            detail::test_result(t.unscaled(pearson_statistic(t, yates)), degrees_of_freedom(t));
        return true;
    });
}

TestResult g_independence(const std::vector<double>& counts, int rows, int cols) noexcept {
    return detail::run_test<TestResult>([&](TestResult& result) {
        Table t;
        if (!make_valid_table(counts, rows, cols, t)) return false;
        std::vector<DoubleDouble> differences;
        result = detail::g_test(deviance_sum_in_doubles(t, differences), degrees_of_freedom(t),
                                [&] { return deviance_sum(t, differences); });
        return true;
    });
}

double cramers_v(const std::vector<double>& counts, int rows, int cols) noexcept {
    return detail::run_test<double>([&](double& v) {
        Table t;
        if (!make_valid_table(counts, rows, cols, t)) return false;
        v = cramers_v_of(t, pearson_statistic(t, false));
        return true;
    });
}

TestSteps independence_steps(const std::vector<double>& counts, int rows, int cols, bool yates) {
    Table t;
    if (!make_valid_table(counts, rows, cols, t)) return detail::invalid_steps(counts.size());
    return steps_of(t, yates);
}

TableTest independence_test(const std::vector<double>& counts, int rows, int cols, bool yates) {
    Table t;
    const TableProblem problem = make_table(counts, rows, cols, t);
    if (problem.kind != TableFault::none) {
        return {detail::invalid_result(), std::numeric_limits<double>::quiet_NaN(),
                detail::invalid_steps(counts.size()), problem};
    }
    const DoubleDouble uncorrected = pearson_statistic(t, false);
    const DoubleDouble statistic =
        t.yates_correction(yates) != 0.0 ? pearson_statistic(t, true) : uncorrected;
    return {detail::test_result(t.unscaled(statistic), degrees_of_freedom(t)),
            cramers_v_of(t, uncorrected), steps_of(t, yates), problem};
}

namespace detail {

std::vector<DoubleDouble> independence_residuals(const std::vector<double>& counts, int rows,
                                                 int cols) {
    Table t;
    if (!make_valid_table(counts, rows, cols, t)) return {};
    std::vector<DoubleDouble> residuals(counts.size(), DoubleDouble{0.0, 0.0});
    fill_steps(t, false, nullptr, &residuals);
    return residuals;
}

}  // namespace detail

}  // namespace ChiSquare
