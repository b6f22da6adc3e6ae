// The report family against its reference table of exact fractions and
// mpmath (report/report_reference.txt): every row for its function, invalid
// input included; then what a table of values cannot show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_promises.hpp"
#include "chisquare/report.hpp"
#include "chisquare/tables.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

// ---- The reference table ---------------------------------------------------------

// One line of the table: its function, description and fields after them.
struct Row {
    std::string function, description;
    std::vector<std::string> fields;
};

std::vector<Row> ReadRows() {
    std::ifstream in(CHISQUARE_REPORT_REFERENCE);
    EXPECT_TRUE(in) << "cannot open " << CHISQUARE_REPORT_REFERENCE;
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Row row;
        row.fields = Fields(line);
        row.function = row.fields.at(0);
        row.description = row.fields.at(1);
        row.fields.erase(row.fields.begin(), row.fields.begin() + 2);
        rows.push_back(row);
    }
    return rows;
}

// The rows of one function.
std::vector<Row> RowsOf(const std::string& function) {
    static const std::vector<Row> all = ReadRows();
    std::vector<Row> rows;
    for (const Row& row : all)
        if (row.function == function) rows.push_back(row);
    EXPECT_FALSE(rows.empty()) << "no " << function << " rows";
    return rows;
}

Adjustment AdjustmentNamed(const std::string& name) {
    if (name == "bonferroni") return Adjustment::bonferroni;
    if (name == "holm") return Adjustment::holm;
    if (name == "benjamini_hochberg") return Adjustment::benjamini_hochberg;
    EXPECT_EQ(name, "none");
    return Adjustment::none;
}

// ---- Tolerances: the promises of report.hpp ----------------------------------------

// Bounds and estimates: relative, or absolute near 0.
const double kIntervalTolerance = kPromiseReportInterval;
const double kIntervalFloor = kPromiseReportIntervalNearZero;
// Cell p: relative down to 1e-300 (of p from the exact residuals).
const double kCellPTolerance = kPromiseReportCellP;

// A bound or estimate: 0, +inf and NaN exactly where the reference has them.
testing::AssertionResult BoundNear(const char* what, double got, double want) {
    if (want == 0.0 || std::isinf(want)) {
        if (got == want) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << what << " got " << testing::PrintToString(got) << ", want exactly " << want;
    }
    return Within(what, got, want, std::fmax(std::fabs(want), kIntervalFloor / kIntervalTolerance),
                  kIntervalTolerance);
}

void ExpectInterval(const Interval& got, const double* want) {
    EXPECT_TRUE(BoundNear("estimate", got.estimate, want[0]));
    EXPECT_TRUE(BoundNear("lower", got.lower, want[1]));
    EXPECT_TRUE(BoundNear("upper", got.upper, want[2]));
}

void ExpectCellP(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_TRUE(TailNear("p", got[i], want[i], kCellPTolerance));
    }
}

// ---- Against the reference table ---------------------------------------------------

TEST(ReportReference, CramersVInterval) {
    for (const Row& row : RowsOf("v_interval")) {
        SCOPED_TRACE(row.description);
        const std::vector<double> size = Numbers(row.fields.at(0));
        const double level = Numbers(row.fields.at(1)).at(0);
        const std::vector<double> want = Numbers(row.fields.at(3));
        ExpectInterval(cramers_v_interval(Numbers(row.fields.at(2)), static_cast<int>(size.at(0)),
                                          static_cast<int>(size.at(1)), level),
                       want.data());
    }
}

TEST(ReportReference, CohensWInterval) {
    for (const Row& row : RowsOf("w_interval")) {
        SCOPED_TRACE(row.description);
        const double level = Numbers(row.fields.at(0)).at(0);
        const std::vector<double> want = Numbers(row.fields.at(3));
        ExpectInterval(
            cohens_w_interval(Numbers(row.fields.at(1)), Numbers(row.fields.at(2)), level),
            want.data());
    }
}

TEST(ReportReference, CellPValues) {
    for (const Row& row : RowsOf("cell_p")) {
        SCOPED_TRACE(row.description + ", " + row.fields.at(0));
        const std::vector<double> size = Numbers(row.fields.at(1));
        ExpectCellP(cell_p_values(Numbers(row.fields.at(2)), static_cast<int>(size.at(0)),
                                  static_cast<int>(size.at(1)), AdjustmentNamed(row.fields.at(0))),
                    Numbers(row.fields.at(3)));
    }
}

TEST(ReportReference, CategoryPValues) {
    for (const Row& row : RowsOf("category_p")) {
        SCOPED_TRACE(row.description + ", " + row.fields.at(0));
        ExpectCellP(category_p_values(Numbers(row.fields.at(1)), Numbers(row.fields.at(2)),
                                      AdjustmentNamed(row.fields.at(0))),
                    Numbers(row.fields.at(3)));
    }
}

TEST(ReportReference, TwoByTwoMeasures) {
    for (const Row& row : RowsOf("two_by_two")) {
        SCOPED_TRACE(row.description);
        const std::vector<double> cells = Numbers(row.fields.at(0));
        const double level = Numbers(row.fields.at(1)).at(0);
        const std::vector<double> want = Numbers(row.fields.at(2));
        ASSERT_EQ(want.size(), 12u);
        const TwoByTwoMeasures got =
            two_by_two_measures(cells.at(0), cells.at(1), cells.at(2), cells.at(3), level);
        {
            SCOPED_TRACE("odds ratio");
            ExpectInterval(got.odds_ratio, &want[0]);
        }
        {
            SCOPED_TRACE("conditional odds ratio");
            ExpectInterval(got.conditional_odds_ratio, &want[3]);
        }
        {
            SCOPED_TRACE("relative risk");
            ExpectInterval(got.relative_risk, &want[6]);
        }
        {
            SCOPED_TRACE("risk difference");
            ExpectInterval(got.risk_difference, &want[9]);
        }
    }
}

// ---- Beyond the table ----------------------------------------------------------------

// Where X′'s spread lies below the last digit of x − ν (counts of 1e40 and
// more), the tail is a step function of λ and both bounds sit at the
// estimate; the noncentral tails, far out of their range at 1e250, are not
// asked. No mpmath sum reaches these noncentralities.
TEST(CramersVInterval, StepFunctionTailPutsBothBoundsAtTheEstimate) {
    for (const double scale : {1e40, 1e123, 1e250}) {
        SCOPED_TRACE(scale);
        const std::vector<double> counts = {3 * scale, 1 * scale, 1.5 * scale,
                                            2 * scale, 0,         1.2 * scale};
        const Interval v = cramers_v_interval(counts, 2, 3);
        EXPECT_TRUE(RelativelyNear("lower", v.lower, v.estimate, kIntervalTolerance));
        EXPECT_TRUE(RelativelyNear("upper", v.upper, v.estimate, kIntervalTolerance));
        EXPECT_LE(v.lower, v.upper);
    }
}

// An Adjustment outside the four gives NaN for every cell, not the p unadjusted.
TEST(CellPValues, UnknownAdjustmentIsInvalid) {
    const std::vector<double> p = cell_p_values({12, 5, 7, 9}, 2, 2, static_cast<Adjustment>(7));
    ASSERT_EQ(p.size(), 4u);
    for (double v : p) EXPECT_TRUE(std::isnan(v));
}

}  // namespace
