// The tests from counts against the reference table of exact fractions and
// mpmath (tables/tables_reference.txt): every case of the table for every
// function, invalid input included; then the limits of the contract that a
// table of finite values cannot hold.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_promises.hpp"
#include "chisquare/tables.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

// ---- The reference table ---------------------------------------------------------

struct Case {
    std::string region, description;
    std::string kind;  // "table", "fit" or "fisher"
    int rows = 0, cols = 0;
    std::vector<double> counts, shares;
    std::map<std::string, std::vector<double>> expected;  // function -> values

    const std::vector<double>* find(const std::string& function) const {
        const auto it = expected.find(function);
        return it == expected.end() ? nullptr : &it->second;
    }
};

std::vector<Case> ReadCases() {
    std::ifstream in(CHISQUARE_TABLES_REFERENCE);
    EXPECT_TRUE(in) << "cannot open " << CHISQUARE_TABLES_REFERENCE;
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "case") {
            cases.emplace_back();
            cases.back().region = f.at(1);
            cases.back().description = f.at(2);
            continue;
        }
        Case& c = cases.back();
        if (f[0] == "table") {
            c.kind = f[0];
            c.rows = std::stoi(f.at(1));
            c.cols = std::stoi(f.at(2));
            c.counts = Numbers(f.at(3));
        } else if (f[0] == "fit") {
            c.kind = f[0];
            c.counts = Numbers(f.at(1));
            c.shares = Numbers(f.at(2));
        } else if (f[0] == "fisher") {
            c.kind = f[0];
            c.counts = Numbers(f.at(1));
        } else {
            c.expected[f[0]] = Numbers(f.at(1));
        }
    }
    return cases;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = ReadCases();
    return cases;
}

// ---- Tolerances -------------------------------------------------------------------

// The accuracy that tables.hpp promises: the statistics, effect sizes, steps
// and Fisher's p relative, p relative where it is at least 1e-300 (below,
// relative to 1e-300), ln p relative to max(1, |ln p|). G, where p is below
// the least normal double, comes from a sum in doubles with a promise of its
// own.
enum class Statistic { kPearson, kG };

void ExpectTestResult(const TestResult& got, const std::vector<double>& want,
                      Statistic statistic = Statistic::kPearson) {
    ASSERT_EQ(want.size(), 4u);
    const double tolerance = statistic == Statistic::kG && want[2] < DBL_MIN
                                 ? kPromiseTablesStatisticGInDoubles
                                 : kPromiseTablesStatistic;
    EXPECT_TRUE(RelativelyNear("statistic", got.statistic, want[0], tolerance));
    EXPECT_TRUE(RelativelyNear("df", got.df, want[1], 0.0));
    EXPECT_TRUE(TailNear("p", got.p_value, want[2], kPromiseTablesP));
    EXPECT_TRUE(LogNear("ln p", got.log_p_value, want[3], kPromiseTablesLogP));
}

void ExpectSteps(const TestSteps& got, const Case& c, bool yates) {
    const std::vector<double>* expected = c.find("expected");
    if (expected == nullptr) return;
    const std::vector<double>& contributions =
        *c.find(yates ? "yates_contributions" : "contributions");
    const std::vector<double>& residuals = *c.find("adjusted_residuals");
    ASSERT_EQ(got.expected.size(), expected->size());
    for (std::size_t i = 0; i < expected->size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        EXPECT_TRUE(RelativelyNear("E", got.expected[i], (*expected)[i], kPromiseTablesStep));
        EXPECT_TRUE(RelativelyNear("contribution", got.contributions[i], contributions[i],
                                   kPromiseTablesStep));
        EXPECT_TRUE(RelativelyNear("adjusted residual", got.adjusted_residuals[i], residuals[i],
                                   kPromiseTablesStep));
    }
}

std::string Describe(const Case& c) {
    return c.region + ": " + c.description;
}

// ---- The reference table, function by function ---------------------------------------

TEST(TablesReference, Independence) {
    int checked = 0;
    for (const Case& c : Cases()) {
        if (c.kind != "table") continue;
        SCOPED_TRACE(Describe(c));
        for (const bool yates : {false, true}) {
            const std::vector<double>* want =
                c.find(yates ? "pearson_independence_yates" : "pearson_independence");
            if (want == nullptr) continue;
            SCOPED_TRACE(yates ? "pearson_independence with Yates" : "pearson_independence");
            ExpectTestResult(pearson_independence(c.counts, c.rows, c.cols, yates), *want);
            const TestSteps steps = independence_steps(c.counts, c.rows, c.cols, yates);
            ExpectSteps(steps, c, yates);
            if (std::isnan((*want)[0])) {
                EXPECT_TRUE(std::isnan(steps.total));
                for (const double e : steps.expected) EXPECT_TRUE(std::isnan(e));
            }
            ++checked;
        }
        {
            SCOPED_TRACE("g_independence");
            ExpectTestResult(g_independence(c.counts, c.rows, c.cols), *c.find("g_independence"),
                             Statistic::kG);
        }
        EXPECT_TRUE(RelativelyNear("cramers_v", cramers_v(c.counts, c.rows, c.cols),
                                   c.find("cramers_v")->at(0), kPromiseTablesEffect));
    }
    EXPECT_GT(checked, 20);
}

TEST(TablesReference, GoodnessOfFit) {
    int checked = 0;
    for (const Case& c : Cases()) {
        if (c.kind != "fit") continue;
        SCOPED_TRACE(Describe(c));
        {
            SCOPED_TRACE("pearson_goodness_of_fit");
            ExpectTestResult(pearson_goodness_of_fit(c.counts, c.shares),
                             *c.find("pearson_goodness_of_fit"));
        }
        {
            SCOPED_TRACE("g_goodness_of_fit");
            ExpectTestResult(g_goodness_of_fit(c.counts, c.shares), *c.find("g_goodness_of_fit"),
                             Statistic::kG);
        }
        EXPECT_TRUE(RelativelyNear("cohens_w", cohens_w(c.counts, c.shares),
                                   c.find("cohens_w")->at(0), kPromiseTablesEffect));
        ExpectSteps(goodness_of_fit_steps(c.counts, c.shares), c, false);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(TablesReference, FisherExact) {
    int checked = 0;
    for (const Case& c : Cases()) {
        const std::vector<double>* want = c.find("fisher_exact_2x2");
        if (want == nullptr) continue;
        SCOPED_TRACE(Describe(c));
        const std::vector<double>& n = c.counts;
        EXPECT_TRUE(RelativelyNear("fisher_exact_2x2", fisher_exact_2x2(n[0], n[1], n[2], n[3]),
                                   want->at(0), kPromiseTablesFisherP));
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// ---- Limits of the contract -----------------------------------------------------------

// Counts beyond 2^±200 are scaled by a power of two: the statistic of
// 2^s·{1, 2, 3, 1} is 2^s times that of {1, 2, 3, 1}, N (ad − bc)²/(R1 R2 C1 C2)
// = 7·25/144, whatever s; subnormal counts too (the scale itself must then
// stay a double: 2^1060 would be infinite).
TEST(TablesLimits, CountsBeyondTheScaleLimitsKeepTheirStatistic) {
    for (const int s : {-1060, -1000, -900, -201, 201, 900}) {
        const double unit = std::ldexp(1.0, s);
        const TestResult r = pearson_independence({unit, 2 * unit, 3 * unit, unit}, 2, 2);
        EXPECT_TRUE(RelativelyNear("statistic", r.statistic, std::ldexp(175.0 / 144.0, s),
                                   kPromiseTablesStatistic))
            << "scale 2^" << s;
    }
}

// A statistic beyond the largest double cannot be returned: it is +inf with
// p = 0 and ln p = -inf, never NaN.
TEST(TablesLimits, StatisticBeyondTheLargestDoubleIsInfinite) {
    const double huge = 0x1p1023;  // X² = N = 2^1024
    const TestResult r = pearson_independence({huge, 0, 0, huge}, 2, 2);
    EXPECT_EQ(r.statistic, kInf);
    EXPECT_EQ(r.p_value, 0.0);
    EXPECT_EQ(r.log_p_value, -kInf);
}

// A count far below the others, alone in its row and column, still makes X²
// what it is for any table of two unrelated blocks: N. Its product with N is
// all of O − E; with the largest count at 2^-200 that product once
// underflowed, and X² came out 0.
TEST(TablesLimits, ACountFarBelowTheOthersKeepsItsBlock) {
    const struct {
        int largest, least;
    } cases[] = {{-200, -900}, {-200, -1050}, {0, -1070}, {512, -500}, {1000, 100}};
    for (const auto& c : cases) {
        const double large = std::ldexp(1.0, c.largest), small = std::ldexp(1.0, c.least);
        const TestResult r = pearson_independence({large, 0, 0, small}, 2, 2);
        EXPECT_TRUE(
            RelativelyNear("statistic", r.statistic, large + small, kPromiseTablesStatistic))
            << "counts 2^" << c.largest << " and 2^" << c.least;
    }
}

// Counts far below the largest of their table lose digits as subnormal
// numbers, but the results stay numbers in their ranges. Fuzz finds: products
// of sums that overflowed into NaN, a deviance rounded below 0, and Yates'
// correction, scaled with the counts, whose product with N overflowed.
TEST(TablesLimits, CountsFarApartStayNumbers) {
    const struct {
        const char* what;
        int rows, cols;
        std::vector<double> counts;
    } cases[] = {
        {"the largest double beside small counts",
         4,
         3,
         {2, 11, 10, 4, 25, 30, 5, 18, 15, 2, 0, DBL_MAX}},
        {"a deviance near 0", 2, 3, {0x1.bfcp-4, 0x1.40aff0fd77a04p-974, 0x1.bfcp-4, 2e-323, 0, 0}},
        {"Yates' correction scaled up with subnormal counts",
         2,
         2,
         {0, 0x1.f06b8d720ff03p-976, 0x0.000000000004fp-1022, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double df = (c.rows - 1.0) * (c.cols - 1.0);
        for (const TestResult& r : {pearson_independence(c.counts, c.rows, c.cols),
                                    pearson_independence(c.counts, c.rows, c.cols, true),
                                    g_independence(c.counts, c.rows, c.cols)}) {
            EXPECT_GE(r.statistic, 0.0);
            EXPECT_EQ(r.df, df);
            EXPECT_TRUE(r.p_value >= 0.0 && r.p_value <= 1.0) << r.p_value;
            EXPECT_LE(r.log_p_value, 0.0);
        }
        const double v = cramers_v(c.counts, c.rows, c.cols);
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
    }
}

// Counts spread wider than doubles can hold at once (2^512 beside 2^-1064)
// give NaN. Fuzz finds: a row whose counts underflowed when scaled was taken
// as a row of zeros, and a count alone in its row and column was lost, which
// made X² 1e-139 instead of 1.3e154.
TEST(TablesLimits, CountsSpreadBeyondTheDoublesGiveNaN) {
    const struct {
        const char* what;
        int rows, cols;
        std::vector<double> counts;
    } cases[] = {
        {"a row that underflows when scaled",
         3,
         3,
         {0x1p51, 0x1.f06d5a4bf631fp511, 4, 4, 4, 23, 0x0.00000000003ffp-1022, 0, 0}},
        {"a count alone in its row and column",
         3,
         5,
         {16, 0x1.f06d5a4bf631fp+511, 0x1.cdp+57, 9, 0, 0, 0, 0, 0, 0x1.b3807ce44f31p-864, 0,
          0x1.84p-6, 0, 0, 0}},
    };
    const std::vector<double> nan(4, std::nan(""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTestResult(pearson_independence(c.counts, c.rows, c.cols), nan);
        ExpectTestResult(g_independence(c.counts, c.rows, c.cols), nan);
        EXPECT_TRUE(std::isnan(cramers_v(c.counts, c.rows, c.cols)));
    }
    ExpectTestResult(pearson_goodness_of_fit({0x1p512, 0x1p-700}, {1, 1}), nan);
    ExpectTestResult(pearson_goodness_of_fit({1, 1}, {0x1p512, 0x1p-700}), nan);
}

// Adjusted residuals where the other rows or shares lie below the last digit
// of the total, so that N − R cancelled to 0 (NaN and ±inf for the first
// table), or where E times the variance's shares underflowed (±inf). The
// expected values are mpmath's at 50 digits, from the doubles' exact values.
TEST(TablesLimits, AdjustedResidualsOfCountsFarApart) {
    const struct {
        const char* what;
        int rows, cols;  // 0 for goodness of fit
        std::vector<double> counts, shares, residuals;
    } cases[] = {
        {"the other rows below N's last digit",
         2,
         2,
         {1.42725e45, 0, 2.81475e14, 2.27374e-13},
         {},
         {1073743413.8245883798, -1073743413.8245883798, -1073743413.8245883798,
          1073743413.8245883798}},
        {"an expected count that underflows", 2, 2, {1, 0, 0, 1e-320}, {}, {1, -1, -1, 1}},
        {"an expected count that underflows, for goodness of fit",
         0,
         0,
         {0x1p60, 1},
         {0x1p100, 0x1p-1070},
         {-1.1793632577567316721e+167, 1.1793632577567316721e+167}},
        {"the other shares below S's last digit",
         0,
         0,
         {1.42725e45, 2.81475e14, 2.27374e-13},
         {1.42725e45, 2.81475e14, 4.54748e-13},
         {1.3552545940488340396e-20, 2.6727643150106540196e-51, -3.3717502873136973039e-7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TestSteps steps = c.rows == 0 ? goodness_of_fit_steps(c.counts, c.shares)
                                            : independence_steps(c.counts, c.rows, c.cols);
        ASSERT_EQ(steps.adjusted_residuals.size(), c.residuals.size());
        for (std::size_t i = 0; i < c.residuals.size(); ++i) {
            EXPECT_TRUE(RelativelyNear("adjusted residual", steps.adjusted_residuals[i],
                                       c.residuals[i], kPromiseTablesStep))
                << "cell " << i;
        }
    }
}

// Yates' correction applies to 2×2 tables alone; larger tables ignore the flag.
TEST(TablesLimits, YatesLeavesLargerTablesAlone) {
    const std::vector<double> counts = {10, 20, 30, 40, 15, 25};
    const TestResult plain = pearson_independence(counts, 2, 3);
    const TestResult flagged = pearson_independence(counts, 2, 3, true);
    EXPECT_EQ(plain.statistic, flagged.statistic);
    EXPECT_EQ(plain.p_value, flagged.p_value);
}

}  // namespace
