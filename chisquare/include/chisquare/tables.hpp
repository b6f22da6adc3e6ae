// ChiSquare, the tables family: tests from counts. Pearson's X² and the G
// test of independence in a table and of goodness of fit, Cramér's V and
// Cohen's w, and Fisher's exact test of a 2×2 table.
//
// None of the tests raises or keeps state. Invalid input gives NaN in every
// number of the result (as does a failed allocation of the margins):
//   - a count that is negative, NaN or infinite;
//   - sizes that do not match (counts.size() != rows·cols, or not as many
//     shares as observed counts);
//   - fewer than 2 rows or 2 columns, or fewer than 2 categories;
//   - a row or column that sums to 0 (for goodness of fit, a total of 0);
//   - an expected share that is not a finite number above 0.
// independence_test and goodness_of_fit_test (below) also name the fault.
// Counts need not be whole numbers, except for Fisher's test.
//
// Accuracy against exact fractions and mpmath on tables of counts up to 1e12
// (N beyond 2^53), from 2×2 to 100×100, near independence and far from it,
// sparse, with Yates' correction, and for goodness of fit, as promised in
// chisquare/accuracy_promises.tsv (measured in docs/accuracy.md):
//   - statistic (all): 2.3e-16, relative: X² and G are the exact values
//     rounded. O − E comes from the exact difference O·N − R·C, never from
//     two rounded doubles, and the terms, none of which is negative, are
//     summed in double-double;
//   - statistic (g_in_doubles): 8e-16, relative, for G where p is below the
//     least normal double: there it comes from a quicker pass in doubles;
//   - p (all): 1.6e-15, relative wherever p is at least 1e-300;
//   - log_p (all): 9e-16, of max(1, |ln p|), also where p underflows;
//   - effect (all): 2.3e-16, relative, for Cramér's V and Cohen's w;
//   - step (all): 2.3e-16, relative, for each step (see TestSteps);
//   - fisher_p (all): 1.6e-15, relative, for Fisher's p for totals up to 1e6.
// This holds wherever the row, column and grand sums are exact in
// double-double: for whole numbers up to 2^106, and for other counts unless
// they span more than some 2^50 in magnitude. Otherwise the sums' rounding,
// 2^-106 of them, limits O − E where it is that small relative to E.
// Counts are scaled by a power of two first, which keeps the products of
// sums clear of overflow and underflow; a statistic beyond the largest
// double is +inf, with p = 0 and ln p = -inf. Counts more than some 2^1120
// (1e337) below the largest of their table keep fewer digits, as subnormal
// numbers when scaled; a table where a count above 0 would be lost to
// underflow when scaled (its counts spanning more than some 2^1170 to
// 2^1270) gives NaN in every field: no double arithmetic holds both ends
// of it.
#ifndef CHISQUARE_TABLES_HPP
#define CHISQUARE_TABLES_HPP

#include <vector>

namespace ChiSquare {

struct TestResult {
    double statistic;    // Pearson's X², or G
    double df;           // (rows − 1)(cols − 1), or categories − 1
    double p_value;      // P(X >= statistic) for X chi-square with df d.f.
    double log_p_value;  // ln p_value: finite where p_value underflows to 0
};

// The test of independence of rows and columns. counts holds rows × cols
// cells, row by row; E = row sum · column sum / N for each cell.
// X² = Σ (O − E)²/E; with yates, on a 2×2 table only (ignored on larger
// tables), each |O − E| is first reduced by min(0.5, |O − E|).
TestResult pearson_independence(const std::vector<double>& counts, int rows, int cols,
                                bool yates = false) noexcept;

// G = 2 Σ O ln(O/E) over the same table; cells with O = 0 add nothing. It is
// summed as 2 Σ [O ln(O/E) − (O − E)], whose terms are never negative.
TestResult g_independence(const std::vector<double>& counts, int rows, int cols) noexcept;

// The tests of goodness of fit: expected_shares are positive weights, one
// per category, scaled to the observed total (9:3:3:1 is as good as
// 0.5625, 0.1875, 0.1875, 0.0625). d.f. = categories − 1.
TestResult pearson_goodness_of_fit(const std::vector<double>& observed,
                                   const std::vector<double>& expected_shares) noexcept;
TestResult g_goodness_of_fit(const std::vector<double>& observed,
                             const std::vector<double>& expected_shares) noexcept;

// Cramér's V = √(X² / (N (min(rows, cols) − 1))), from the uncorrected X²;
// in [0, 1].
double cramers_v(const std::vector<double>& counts, int rows, int cols) noexcept;

// Cohen's w = √(X² / N) of a goodness-of-fit test; +inf where X² is.
double cohens_w(const std::vector<double>& observed,
                const std::vector<double>& expected_shares) noexcept;

// Fisher's exact test of the 2×2 table [[a, b], [c, d]]: the two-sided p, the
// sum of the probabilities of all tables with the same margins whose
// probability is at most the observed table's times (1 + 1e-7). The counts
// must be whole numbers and their total below 2^53 (else NaN, as for the
// invalid kinds above). The tables are summed one by one until the rest is
// below 1e-18 of the sum, so the time grows with the spread of the
// distribution, as √N at the most: some 0.02 ms for N = 1e5, 60 ms for
// N = 1e12, seconds near 2^53.
double fisher_exact_2x2(double a, double b, double c, double d) noexcept;

// The steps behind a test, one number per cell in the order of the counts.
// Unlike the tests they allocate what they return, and so can raise
// std::bad_alloc; invalid input gives NaN throughout. Each step, E, term
// and adjusted residual, keeps the promise "step" above: O − E and the variance come from
// the sums of the other rows, columns or shares, never from N − R, which
// cancels where they lie below N's last digit. For counts far below the
// largest of their table (see above) E and the term can underflow to 0; the
// adjusted residual is formed without them and keeps its digits.
struct TestSteps {
    double total;                            // N, the sum of the counts
    std::vector<double> expected;            // E
    std::vector<double> contributions;       // each cell's term of X² (with yates, corrected)
    std::vector<double> adjusted_residuals;  // (O − E) / √(variance of O − E)
};

// For a table: the adjusted residual is (O − E) / √(E (1 − row/N)(1 − col/N)),
// about standard normal under independence.
TestSteps independence_steps(const std::vector<double>& counts, int rows, int cols,
                             bool yates = false);

// For goodness of fit: (O − E) / √(E (1 − share)), the share scaled to sum to 1.
TestSteps goodness_of_fit_steps(const std::vector<double>& observed,
                                const std::vector<double>& expected_shares);

// Why a table has no test: the first fault found, in the order listed.
enum class TableFault {
    none,
    too_small,             // fewer than 2 rows or 2 columns; fewer than 2 categories
    size_mismatch,         // counts.size() != rows·cols
    not_a_count,           // a count that is negative, NaN or infinite (at row, cell)
    empty_row,             // a row whose counts are all 0 (at row)
    empty_column,          // a column whose counts are all 0 (at cell)
    zero_total,            // goodness of fit: every count is 0
    shares_mismatch,       // not as many expected shares as categories
    not_a_share,           // a share that is not a finite number above 0 (at cell)
    counts_too_far_apart,  // a count above 0 would underflow when scaled
    shares_too_far_apart,  // likewise for a share
};

// A fault and where it lies, from 0: the row and the cell (the column of a
// table, the category of a goodness of fit); -1 where the fault has none.
struct TableProblem {
    TableFault kind;
    int row;
    int cell;
};

// A whole test from counts in one call: the table is checked, scaled and
// summed once for the statistic, its effect size and its steps. Each number
// is bit for bit what the separate functions above give for the same input.
// Where problem.kind is not none, every number is NaN (the steps one per
// count). Like the steps, it allocates and so can raise std::bad_alloc.
struct TableTest {
    TestResult result;
    double effect;  // Cramér's V (from the uncorrected X²), or Cohen's w
    TestSteps steps;
    TableProblem problem;
};

// Pearson's X² test of independence, as pearson_independence, with
// cramers_v and independence_steps. The faults in their order: too_small,
// size_mismatch, not_a_count (the first, row by row), empty_row (the
// first), empty_column (the first), counts_too_far_apart.
TableTest independence_test(const std::vector<double>& counts, int rows, int cols,
                            bool yates = false);

// Pearson's X² test of goodness of fit, as pearson_goodness_of_fit, with
// cohens_w and goodness_of_fit_steps. The faults in their order (row is 0
// where a cell is named): too_small, not_a_count, zero_total,
// shares_mismatch, not_a_share, counts_too_far_apart, shares_too_far_apart.
TableTest goodness_of_fit_test(const std::vector<double>& observed,
                               const std::vector<double>& expected_shares);

}  // namespace ChiSquare

#endif  // CHISQUARE_TABLES_HPP
