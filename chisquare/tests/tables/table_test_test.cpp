// The one-call tests from counts: the fault each kind of invalid input is
// named by, with its row and cell, and for valid input the very numbers of
// the separate functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "chisquare/tables.hpp"

namespace {

using ChiSquare::TableFault;

// NaN and infinity serve as counts, where they are not_a_count, and as shares, where they are
// not_a_share.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One invalid table for independence_test: counts laid out row by row in rows × cols, the fault
// expected, and the row and the cell (the column within that row) it names, -1 where the fault
// names neither.
struct TableCase {
    const char* what;
    std::vector<double> counts;
    int rows, cols;
    TableFault kind;
    int row, cell;
};

// One invalid input for goodness_of_fit_test; a faulty count or share is named as row 0 and its
// index as cell, and faults of size, total or spread name -1 for both.
struct FitCase {
    const char* what;
    std::vector<double> observed, shares;
    TableFault kind;
    int row, cell;
};

// Every number of a failed test is NaN, the steps one per count.
void ExpectAllNaN(const ChiSquare::TableTest& test, std::size_t cells) {
    // df is NaN too, although the shape alone would give it.
    for (double x : {test.result.statistic, test.result.df, test.result.p_value,
                     test.result.log_p_value, test.effect, test.steps.total})
        EXPECT_TRUE(std::isnan(x));
    // Each step keeps one entry per count given, so its size is checked first; ASSERT_EQ leaves
    // this helper at a wrong size.
    for (const auto* step :
         {&test.steps.expected, &test.steps.contributions, &test.steps.adjusted_residuals}) {
        ASSERT_EQ(step->size(), cells);
        for (double x : *step) EXPECT_TRUE(std::isnan(x));
    }
}

// The cases fix the order of checks: shape (0 × 0 is too_small, not a mismatch), then each count
// in order, then empty rows, then empty columns, then spread. In {0, 0, 0, 1, -1, NaN} as 2 × 3,
// row 0 is empty, yet -1 at index 4 is named first, as row 1, cell 1.
TEST(TableProblems, IndependenceNamesTheFirstFault) {
    const TableCase cases[] = {
        {"one row", {1, 2, 3}, 1, 3, TableFault::too_small, -1, -1},
        {"one column", {1, 2}, 2, 1, TableFault::too_small, -1, -1},
        {"no cells", {}, 0, 0, TableFault::too_small, -1, -1},
        {"five counts for 2 × 3", {1, 2, 3, 4, 5}, 2, 3, TableFault::size_mismatch, -1, -1},
        {"seven counts for 2 × 3", {1, 2, 3, 4, 5, 6, 7}, 2, 3, TableFault::size_mismatch, -1, -1},
        {"a negative count", {1, 2, 3, -4, 5, 6}, 2, 3, TableFault::not_a_count, 1, 0},
        {"NaN", {1, 2, kNaN, 4, 5, 6}, 2, 3, TableFault::not_a_count, 0, 2},
        {"infinity", {1, 2, 3, 4, 5, kInf}, 2, 3, TableFault::not_a_count, 1, 2},
        {"the first bad count, before an empty row",
         {0, 0, 0, 1, -1, kNaN},
         2,
         3,
         TableFault::not_a_count,
         1,
         1},
        {"an empty row", {1, 2, 0, 0, 5, 6}, 3, 2, TableFault::empty_row, 1, -1},
        {"the first empty row, before an empty column",
         {0, 0, 0, 1, 0, 3, 0, 0, 0},
         3,
         3,
         TableFault::empty_row,
         0,
         -1},
        {"an empty column", {1, 0, 3, 4, 0, 6}, 2, 3, TableFault::empty_column, -1, 1},
        {"counts beyond what doubles span",
         {1e300, 0, 0, 1e-300},
         2,
         2,
         TableFault::counts_too_far_apart,
         -1,
         -1},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChiSquare::TableTest test = ChiSquare::independence_test(c.counts, c.rows, c.cols);
        EXPECT_EQ(test.problem.kind, c.kind);
        EXPECT_EQ(test.problem.row, c.row);
        EXPECT_EQ(test.problem.cell, c.cell);
        // Steps are sized by the counts passed, not by rows × cols: five counts for 2 × 3 give
        // five NaN steps.
        ExpectAllNaN(test, c.counts.size());
        // Exactly the tables that the separate functions reject.
        EXPECT_TRUE(
            std::isnan(ChiSquare::pearson_independence(c.counts, c.rows, c.cols).statistic));
    }
}

// Here count faults come before a zero total, a zero total before the shares' faults, and too-wide
// counts before too-wide shares. A share must be positive and finite, so 0 is a fault.
TEST(TableProblems, GoodnessOfFitNamesTheFirstFault) {
    const FitCase cases[] = {
        {"one category", {5}, {1}, TableFault::too_small, -1, -1},
        {"a negative count", {3, -1, 2}, {1, 1, 1}, TableFault::not_a_count, 0, 1},
        {"an infinite count", {kInf, 1}, {1, 1}, TableFault::not_a_count, 0, 0},
        {"a total of 0, before the shares' faults",
         {0, 0},
         {1, 1, 1},
         TableFault::zero_total,
         -1,
         -1},
        {"three shares for two counts", {1, 2}, {1, 1, 1}, TableFault::shares_mismatch, -1, -1},
        {"a share of 0", {1, 2, 3}, {1, 0, 1}, TableFault::not_a_share, 0, 1},
        {"a negative share", {1, 2, 3}, {1, 1, -2}, TableFault::not_a_share, 0, 2},
        {"an infinite share", {1, 2}, {kInf, 1}, TableFault::not_a_share, 0, 0},
        {"a NaN share", {1, 2}, {1, kNaN}, TableFault::not_a_share, 0, 1},
        {"counts beyond what doubles span",
         {1e300, 1e-300},
         {1, 1},
         TableFault::counts_too_far_apart,
         -1,
         -1},
        {"shares beyond what doubles span",
         {10, 20},
         {1e300, 1e-300},
         TableFault::shares_too_far_apart,
         -1,
         -1},
        {"both, the counts first",
         {1e300, 1e-300},
         {1e-300, 1e300},
         TableFault::counts_too_far_apart,
         -1,
         -1},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChiSquare::TableTest test = ChiSquare::goodness_of_fit_test(c.observed, c.shares);
        EXPECT_EQ(test.problem.kind, c.kind);
        EXPECT_EQ(test.problem.row, c.row);
        EXPECT_EQ(test.problem.cell, c.cell);
        // Sized by the observed counts, so three shares against two counts give two steps.
        ExpectAllNaN(test, c.observed.size());
        EXPECT_TRUE(std::isnan(ChiSquare::pearson_goodness_of_fit(c.observed, c.shares).statistic));
    }
}

// The bits of two doubles, so that the comparison tells -0 from 0.
void ExpectSameBits(double actual, double expected) {
    // Comparing integers rather than doubles tells -0 from 0 and lets two NaNs with equal bits
    // match, which EXPECT_EQ on doubles would not.
    std::uint64_t a, e;
    std::memcpy(&a, &actual, sizeof a);
    std::memcpy(&e, &expected, sizeof e);
    EXPECT_EQ(a, e) << actual << " against " << expected;
}

// contributions and adjusted_residuals are read at the indices of expected, whose size alone is
// compared.
void ExpectSameSteps(const ChiSquare::TestSteps& actual, const ChiSquare::TestSteps& expected) {
    ExpectSameBits(actual.total, expected.total);
    ASSERT_EQ(actual.expected.size(), expected.expected.size());
    for (std::size_t k = 0; k < expected.expected.size(); ++k) {
        ExpectSameBits(actual.expected[k], expected.expected[k]);
        ExpectSameBits(actual.contributions[k], expected.contributions[k]);
        ExpectSameBits(actual.adjusted_residuals[k], expected.adjusted_residuals[k]);
    }
}

void ExpectSameResult(const ChiSquare::TestResult& actual, const ChiSquare::TestResult& expected) {
    ExpectSameBits(actual.statistic, expected.statistic);
    ExpectSameBits(actual.df, expected.df);
    ExpectSameBits(actual.p_value, expected.p_value);
    ExpectSameBits(actual.log_p_value, expected.log_p_value);
}

// With Yates' correction both off and on, the one-call test must give bit for bit the result,
// Cramér's V and steps of the separate functions, so it cannot take a different path through the
// arithmetic.
TEST(TableProblems, ValidTablesGiveTheSeparateFunctionsNumbers) {
    struct Valid {
        std::vector<double> counts;
        int rows, cols;
    };
    std::vector<double> large(100 * 100);
    // Counts 0 to 96 by a fixed stride fill the 100 × 100 table.
    for (std::size_t k = 0; k < large.size(); ++k) large[k] = static_cast<double>((k * 7919) % 97);
    large[0] = 1.0;  // no empty row or column
    const Valid tables[] = {
        {{12, 5, 7, 9}, 2, 2},
        {{0, 5, 7, 0}, 2, 2},                      // Yates' correction reaches |O − E|
        {{1e300, 1e299, 3e298, 2e300}, 2, 2},      // scaled down
        {{1e-300, 3e-301, 2e-300, 5e-301}, 2, 2},  // scaled up
        {{1e150, 0, 1, 1e-150}, 2, 2},             // far apart, yet in range
        {{10, 20, 30, 40, 50, 61}, 2, 3},
        {{3, 0, 1, 0, 4, 2, 5, 1, 0}, 3, 3},
        {large, 100, 100},
    };
    for (const Valid& t : tables) {
        for (bool yates : {false, true}) {
            SCOPED_TRACE(testing::Message() << t.rows << " × " << t.cols << ", yates " << yates);
            const ChiSquare::TableTest test =
                ChiSquare::independence_test(t.counts, t.rows, t.cols, yates);
            // A valid table reports no fault and names neither a row nor a cell.
            EXPECT_EQ(test.problem.kind, TableFault::none);
            EXPECT_EQ(test.problem.row, -1);
            EXPECT_EQ(test.problem.cell, -1);
            ExpectSameResult(test.result,
                             ChiSquare::pearson_independence(t.counts, t.rows, t.cols, yates));
            ExpectSameBits(test.effect, ChiSquare::cramers_v(t.counts, t.rows, t.cols));
            ExpectSameSteps(test.steps,
                            ChiSquare::independence_steps(t.counts, t.rows, t.cols, yates));
        }
    }
}

TEST(TableProblems, ValidCategoriesGiveTheSeparateFunctionsNumbers) {
    struct Valid {
        std::vector<double> observed, shares;
    };
    std::vector<double> many(10000), equal(10000, 1.0);
    // Counts 0 to 12 over 10000 categories with equal shares.
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<double>((k * 31) % 13);
    const Valid inputs[] = {
        {{315, 108, 101, 32}, {9, 3, 3, 1}},
        {{0, 10}, {1, 1}},
        {{1e300, 3e299, 2e300}, {0.2, 0.3, 0.5}},  // counts scaled down
        {{10, 20, 30}, {1e-300, 2e-300, 4e-300}},  // shares scaled up
        {{5, 1e-200}, {1e200, 1}},
        {many, equal},
    };
    // Goodness of fit takes no Yates flag, so each input runs once.
    for (const Valid& v : inputs) {
        SCOPED_TRACE(testing::Message() << v.observed.size() << " categories");
        const ChiSquare::TableTest test = ChiSquare::goodness_of_fit_test(v.observed, v.shares);
        EXPECT_EQ(test.problem.kind, TableFault::none);
        ExpectSameResult(test.result, ChiSquare::pearson_goodness_of_fit(v.observed, v.shares));
        ExpectSameBits(test.effect, ChiSquare::cohens_w(v.observed, v.shares));
        // The steps are compared bit for bit as well, down to the total.
        ExpectSameSteps(test.steps, ChiSquare::goodness_of_fit_steps(v.observed, v.shares));
    }
}

}  // namespace
