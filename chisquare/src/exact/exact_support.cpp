/*
 * Checks and converts counts to whole numbers with their margins, tabulates log-factorials and
 * turns class sums into p-values for the exact tests. read_table validates one cell at a time and
 * fills the margins as it goes. tie_bounds sets the band of log-probabilities that count as tied
 * with the observed one. exact_result scales the sums of relative probabilities by the observed
 * probability to give p and mid-p.
 */
#include "exact/exact_support.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "central/gamma_support.hpp"

namespace ChiSquare {
namespace detail {

namespace {
// The value of every field in an invalid result.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// ln(1 + 1e-7) and ln(1 − 1e-7), to double-double accuracy (mpmath).
const DoubleDouble kLogAbove = {9.9999995000000333e-08, -1.3460588444676388e-24};
// Together with kLogAbove, this defines a tie as a probability within a relative 1e-7 of the
// observed one.
const DoubleDouble kLogBelow = {-1.0000000500000033e-07, -2.083723302690471e-24};
}  // namespace

// NaN fails the comparisons and infinity fails the bound, so both are rejected, as are fractions.
bool is_whole_count(double x, double largest) noexcept {
    return x >= 0.0 && x <= largest && std::floor(x) == x;
}

bool read_table(const std::vector<double>& counts, int rows, int cols, double largest_total,
                WholeTable& table) noexcept {
    // Both sides are at least 2 before the product is taken, so the size test cannot be met by a
    // negative count of rows or columns.
    if (rows < 2 || cols < 2 || counts.size() != static_cast<std::size_t>(rows) * cols)
        return false;
    table.rows = rows;
    table.cols = cols;
    table.cells.assign(counts.size(), 0);
    table.row_sums.assign(rows, 0);
    table.col_sums.assign(cols, 0);
    table.total = 0;
    double total = 0.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double x = counts[static_cast<std::size_t>(i) * cols + j];
            if (!is_whole_count(x, largest_total)) return false;
            total += x;  // exact: every partial sum is a whole number below 2^53
            // The total is checked after each cell, so the int64 margins stay within
            // largest_total; e.g. with a bound of 10, cells 6 and 5 fail at the second.
            if (total > largest_total) return false;
            const auto n = static_cast<std::int64_t>(x);
            table.cells[static_cast<std::size_t>(i) * cols + j] = n;
            table.row_sums[i] += n;
            table.col_sums[j] += n;
            table.total += n;
        }
    }
    // A zero margin leaves a row or column that no table can vary, and such tables are refused.
    for (std::int64_t r : table.row_sums)
        if (r == 0) return false;
    for (std::int64_t c : table.col_sums)
        if (c == 0) return false;
    return true;
}

std::vector<DoubleDouble> log_factorials(std::int64_t n) {
    std::vector<DoubleDouble> table(static_cast<std::size_t>(n) + 1);
    table[0] = {0.0, 0.0};
    // Entry k holds ln k!, built as ln(k−1)! + ln k; the table has n + 1 entries.
    for (std::int64_t k = 1; k <= n; ++k) table[k] = table[k - 1] + log_dd(static_cast<double>(k));
    return table;
}

TieBounds tie_bounds(DoubleDouble observed) noexcept {
    return {observed + kLogBelow, observed + kLogAbove};
}

ExactResult exact_result(const ClassSums& sums, DoubleDouble log_observed) noexcept {
    // Both sums include the observed outcome, so they are at least 1.
    const DoubleDouble total = sums.less + sums.tied;
    // Halving both parts of a double-double is exact, so mid = less + tied/2 loses nothing here.
    const DoubleDouble mid = sums.less + DoubleDouble{sums.tied.hi * 0.5, sums.tied.lo * 0.5};
    // The sums are relative to P_obs, so adding ln P_obs gives ln p.
    const DoubleDouble log_p = log_observed + log_dd(total);
    const DoubleDouble log_mid = log_observed + log_dd(mid);
    ExactResult r;
    // The clamps keep rounding from pushing p or mid-p above 1.
    r.log_p_value = std::min(log_p.hi, 0.0);
    r.p_value = std::min(exp_dd(log_p), 1.0);
    r.mid_p_value = std::min(exp_dd(log_mid), 1.0);
    // An exact result comes from no sampling, so both fields are 0.
    r.samples = 0.0;
    r.standard_error = 0.0;
    return r;
}

ExactResult invalid_exact_result() noexcept {
    return {kNaN, kNaN, kNaN, kNaN, kNaN};
}

}  // namespace detail
}  // namespace ChiSquare
