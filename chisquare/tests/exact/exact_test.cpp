// The exact tests against exact fractions (exact/exact_reference.txt): every
// case for p, mid-p and ln p, invalid input included; ties, permutations and
// transposes; 2×2 tables beside fisher_exact_2x2; the Monte Carlo estimates
// against the exact p, and their draws against a second implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accuracy_promises.hpp"
#include "chisquare/exact.hpp"
#include "chisquare/tables.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

// The promises of exact.hpp: p and mid-p relative where p ≥ 1e-300, ln p
// relative to max(1, |ln p|) everywhere; Monte Carlo within 4 standard errors.
const double kExactTolerance = kPromiseExactP;
const double kLogTolerance = kPromiseExactLogP;
const double kStandardErrors = kPromiseExactMonteCarlo;

struct Case {
    std::string description, kind;  // kind: "fisher" or "multinomial"
    int rows = 0, cols = 0;
    std::vector<double> counts, shares;
    bool invalid = false;
    double p = 0, mid_p = 0, log_p = 0;
    std::string same;         // cases with one label share their p
    double pearson_p = -1.0;  // exact p of Pearson's X², where given
    std::uint64_t seed = 0;   // pearson_monte_carlo's p for seed and samples,
    double samples = 0.0;     // where given
    double monte_carlo_p = 0.0;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> read;
        std::ifstream in(CHISQUARE_EXACT_REFERENCE);
        EXPECT_TRUE(in) << "cannot open " << CHISQUARE_EXACT_REFERENCE;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const std::vector<std::string> f = Fields(line);
            if (f[0] == "case") {
                read.emplace_back();
                read.back().description = f.at(1);
                continue;
            }
            Case& c = read.back();
            if (f[0] == "fisher") {
                c.kind = f[0];
                c.rows = std::stoi(f.at(1));
                c.cols = std::stoi(f.at(2));
                c.counts = Numbers(f.at(3));
            } else if (f[0] == "multinomial") {
                c.kind = f[0];
                c.counts = Numbers(f.at(1));
                c.shares = Numbers(f.at(2));
            } else if (f[0] == "expect") {
                c.invalid = f.at(1) == "nan";
                if (!c.invalid) {
                    c.p = std::strtod(f.at(1).c_str(), nullptr);
                    c.mid_p = std::strtod(f.at(2).c_str(), nullptr);
                    c.log_p = std::strtod(f.at(3).c_str(), nullptr);
                }
            } else if (f[0] == "same") {
                c.same = f.at(1);
            } else if (f[0] == "pearson") {
                c.pearson_p = std::strtod(f.at(1).c_str(), nullptr);
            } else if (f[0] == "monte_carlo") {
                c.seed = std::strtoull(f.at(1).c_str(), nullptr, 10);
                c.samples = std::strtod(f.at(2).c_str(), nullptr);
                c.monte_carlo_p = std::strtod(f.at(3).c_str(), nullptr);
            }
        }
        return read;
    }();
    return cases;
}

ExactResult Exact(const Case& c, ExactStatus& status) {
    if (c.kind == "fisher") return fisher_exact(c.counts, c.rows, c.cols, ExactOptions{}, status);
    return multinomial_exact(c.counts, c.shares, ExactOptions{}, status);
}

bool AllNaN(const ExactResult& r) {
    return std::isnan(r.p_value) && std::isnan(r.mid_p_value) && std::isnan(r.log_p_value) &&
           std::isnan(r.samples) && std::isnan(r.standard_error);
}

// The promise for a p-value: relative where p ≥ 1e-300, else through ln p.
testing::AssertionResult PNear(const char* what, double got, double want, double log_got,
                               double log_want) {
    if (want >= kTailFloor) return RelativelyNear(what, got, want, kExactTolerance);
    return LogNear(what, log_got, log_want, kLogTolerance);
}

double Total(const Case& c) {
    double n = 0.0;
    for (double x : c.counts) n += x;
    return n;
}

// ---- The exact functions ---------------------------------------------------------

TEST(ExactReference, EveryCaseWithinThePromise) {
    ASSERT_GT(Cases().size(), 40u);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.kind + ": " + c.description);
        ExactStatus status = ExactStatus::exact;
        const ExactResult r = Exact(c, status);
        if (c.invalid) {
            EXPECT_TRUE(AllNaN(r));
            EXPECT_EQ(status, ExactStatus::invalid_input);
            continue;
        }
        EXPECT_EQ(status, ExactStatus::exact);
        EXPECT_TRUE(PNear("p", r.p_value, c.p, r.log_p_value, c.log_p));
        // mid-p is at least half of p, so its floor is p's.
        if (c.p >= kTailFloor) {
            EXPECT_TRUE(RelativelyNear("mid-p", r.mid_p_value, c.mid_p, kExactTolerance));
        }
        EXPECT_TRUE(LogNear("ln p", r.log_p_value, c.log_p, kLogTolerance));
        EXPECT_EQ(r.samples, 0.0);
        EXPECT_EQ(r.standard_error, 0.0);
    }
}

// Permuted rows and columns and transposes are classed by the rule, not by
// rounding: their p is the same to the bit.
TEST(ExactReference, PermutationsAndTransposesGiveTheSameP) {
    std::map<std::string, std::vector<ExactResult>> families;
    for (const Case& c : Cases()) {
        if (c.same.empty()) continue;
        ExactStatus status;
        families[c.same].push_back(Exact(c, status));
    }
    ASSERT_GE(families.size(), 2u);
    for (const auto& [label, results] : families) {
        SCOPED_TRACE(label);
        ASSERT_GE(results.size(), 3u);
        for (const ExactResult& r : results) {
            EXPECT_EQ(r.p_value, results[0].p_value);
            EXPECT_EQ(r.mid_p_value, results[0].mid_p_value);
        }
    }
}

TEST(ExactReference, TwoByTwoTablesAgreeWithFisherExact2x2) {
    int tables = 0;
    for (const Case& c : Cases()) {
        if (c.kind != "fisher" || c.invalid || c.rows != 2 || c.cols != 2) continue;
        SCOPED_TRACE(c.description);
        ExactStatus status;
        const double p = fisher_exact(c.counts, 2, 2, ExactOptions{}, status).p_value;
        const double p2 = fisher_exact_2x2(c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
        if (c.p >= kTailFloor) {
            EXPECT_TRUE(RelativelyNear("p", p, p2, kExactTolerance));
        }
        ++tables;
    }
    EXPECT_GE(tables, 5);
}

// Beyond the cap the result is NaN, and the status says why.
TEST(ExactLimits, MemoryCapGivesNaNWithItsReason) {
    ExactOptions tiny;
    tiny.memory_cap_bytes = 4096;
    ExactStatus status = ExactStatus::exact;
    const std::vector<double> table = {8, 3, 2, 4, 4, 9, 5, 1, 6, 2, 10, 3, 1, 4, 3, 9};
    EXPECT_TRUE(AllNaN(fisher_exact(table, 4, 4, tiny, status)));
    EXPECT_EQ(status, ExactStatus::over_memory_cap);
    status = ExactStatus::exact;
    EXPECT_TRUE(AllNaN(multinomial_exact({40, 30, 20, 10}, {1, 1, 1, 1}, tiny, status)));
    EXPECT_EQ(status, ExactStatus::over_memory_cap);
    // Within the default cap the same table is exact.
    EXPECT_FALSE(std::isnan(fisher_exact(table, 4, 4).p_value));
}

// ---- Monte Carlo -----------------------------------------------------------------

TEST(MonteCarlo, EstimatesFallWithinFourStandardErrors) {
    const double samples = 20000;
    int checked = 0;
    for (const Case& c : Cases()) {
        if (c.kind != "fisher" || c.invalid || Total(c) > 200) continue;
        SCOPED_TRACE(c.description);
        const struct {
            const char* test;
            ExactResult estimate;
            double exact;
        } runs[] = {
            {"Fisher", fisher_monte_carlo(c.counts, c.rows, c.cols, samples, 7), c.p},
            {"Pearson", pearson_monte_carlo(c.counts, c.rows, c.cols, samples, 7), c.pearson_p},
        };
        for (const auto& run : runs) {
            if (run.exact < 0.0) continue;  // no exact Pearson p for this table
            SCOPED_TRACE(run.test);
            const ExactResult& r = run.estimate;
            EXPECT_EQ(r.samples, samples);
            EXPECT_TRUE(std::isnan(r.mid_p_value));
            EXPECT_DOUBLE_EQ(r.standard_error, std::sqrt(r.p_value * (1 - r.p_value) / samples));
            EXPECT_DOUBLE_EQ(r.log_p_value, std::log(r.p_value));
            // (1 + k)/(B + 1) lies up to 1/(B + 1) above k/B.
            const double se = std::sqrt(run.exact * (1 - run.exact) / samples);
            EXPECT_LE(std::fabs(r.p_value - run.exact), kStandardErrors * se + 1 / (samples + 1))
                << "estimate " << r.p_value << ", exact " << run.exact;
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
}

// The draws are the same on every platform: a second implementation of the
// generator and of Patefield's algorithm, in Python's doubles, gave these p.
TEST(MonteCarlo, DrawsMatchASecondImplementationToTheBit) {
    int checked = 0;
    for (const Case& c : Cases()) {
        if (c.samples == 0.0) continue;
        SCOPED_TRACE(c.description);
        EXPECT_EQ(pearson_monte_carlo(c.counts, c.rows, c.cols, c.samples, c.seed).p_value,
                  c.monte_carlo_p);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(MonteCarlo, SameSeedSameBits) {
    const std::vector<double> table = {8, 3, 2, 4, 9, 5, 1, 6, 10, 7, 4, 3};
    for (auto f : {fisher_monte_carlo, pearson_monte_carlo}) {
        const ExactResult a = f(table, 4, 3, 5000, 12345), b = f(table, 4, 3, 5000, 12345);
        EXPECT_EQ(a.p_value, b.p_value);
        EXPECT_EQ(a.standard_error, b.standard_error);
        EXPECT_NE(f(table, 4, 3, 5000, 1).p_value, f(table, 4, 3, 5000, 2).p_value);
    }
}

TEST(MonteCarlo, InvalidInputGivesNaN) {
    const std::vector<double> table = {3, 1, 1, 3};
    for (auto f : {fisher_monte_carlo, pearson_monte_carlo}) {
        for (double samples : {0.0, -5.0, 2.5, kNaN, kInf, 1e17})
            EXPECT_TRUE(AllNaN(f(table, 2, 2, samples, 1))) << samples;
        for (const Case& c : Cases()) {
            if (c.kind != "fisher" || !c.invalid) continue;
            EXPECT_TRUE(AllNaN(f(c.counts, c.rows, c.cols, 100, 1))) << c.description;
        }
    }
}

}  // namespace
