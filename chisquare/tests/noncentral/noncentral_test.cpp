// The noncentral chi-square family and the power analysis: mpmath's values
// region by region, and the limits and errors of their contract.
#include <gtest/gtest.h>

#include <cmath>

#include "accuracy_promises.hpp"
#include "chisquare/central.hpp"
#include "chisquare/noncentral.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

struct NcTailRow {
    const char* region;
    double x, df, ncp, lower, upper, log_upper;
};
struct NcQuantileRow {
    const char* region;
    double prob, df, ncp, lower, upper;  // nc_chi2_lower_quantile, nc_chi2_upper_quantile
};
struct PowerRow {
    const char* region;
    double w, n, df, alpha, power;
};
struct SampleSizeRow {
    const char* region;
    double w, df, alpha, power, n;
};
#include "noncentral/noncentral_reference.inc"

// The accuracy that noncentral.hpp promises: tails relative where the true
// value is at least 1e-300 (below, relative to 1e-300), the log tail relative
// to max(1, |result|), quantiles, power and sample sizes relative.
const double kTailTolerance = kPromiseNoncentralTail;
const double kLogTolerance = kPromiseNoncentralLog;
const double kQuantileTolerance = kPromiseNoncentralQuantile;
const double kPowerTolerance = kPromiseNoncentralPower;
const double kSampleSizeTolerance = kPromiseNoncentralSampleSize;
// The reference writes 0 for a quantile below e^-740.
const double kBelowTheDoubles = 4.2e-322;

testing::AssertionResult QuantileNear(const char* what, double got, double want) {
    if (want == 0.0) {
        if (got >= 0.0 && got <= kBelowTheDoubles) return testing::AssertionSuccess();
        return testing::AssertionFailure() << what << " got " << got << ", want 0";
    }
    return RelativelyNear(what, got, want, kQuantileTolerance);
}

// ---- mpmath's values -----------------------------------------------------------

TEST(NoncentralReference, Tails) {
    for (const NcTailRow& r : kNcTailRows) {
        SCOPED_TRACE(testing::Message()
                     << r.region << ": x = " << r.x << ", df = " << r.df << ", ncp = " << r.ncp);
        EXPECT_TRUE(
            TailNear("nc_chi2_lower", nc_chi2_lower(r.x, r.df, r.ncp), r.lower, kTailTolerance));
        EXPECT_TRUE(
            TailNear("nc_chi2_upper", nc_chi2_upper(r.x, r.df, r.ncp), r.upper, kTailTolerance));
        EXPECT_TRUE(LogNear("log_nc_chi2_upper", log_nc_chi2_upper(r.x, r.df, r.ncp), r.log_upper,
                            kLogTolerance));
    }
}

TEST(NoncentralReference, Quantiles) {
    for (const NcQuantileRow& r : kNcQuantileRows) {
        SCOPED_TRACE(testing::Message() << r.region << ": prob = " << r.prob << ", df = " << r.df
                                        << ", ncp = " << r.ncp);
        EXPECT_TRUE(QuantileNear("nc_chi2_lower_quantile",
                                 nc_chi2_lower_quantile(r.prob, r.df, r.ncp), r.lower));
        EXPECT_TRUE(QuantileNear("nc_chi2_upper_quantile",
                                 nc_chi2_upper_quantile(r.prob, r.df, r.ncp), r.upper));
    }
}

TEST(NoncentralReference, Power) {
    for (const PowerRow& r : kPowerRows) {
        SCOPED_TRACE(testing::Message() << r.region << ": w = " << r.w << ", n = " << r.n
                                        << ", df = " << r.df << ", alpha = " << r.alpha);
        EXPECT_TRUE(RelativelyNear("chi2_power", chi2_power(r.w, r.n, r.df, r.alpha), r.power,
                                   kPowerTolerance));
    }
}

TEST(NoncentralReference, SampleSize) {
    for (const SampleSizeRow& r : kSampleSizeRows) {
        SCOPED_TRACE(testing::Message() << r.region << ": w = " << r.w << ", df = " << r.df
                                        << ", alpha = " << r.alpha << ", power = " << r.power);
        EXPECT_TRUE(RelativelyNear("chi2_sample_size",
                                   chi2_sample_size(r.w, r.df, r.alpha, r.power), r.n,
                                   kSampleSizeTolerance));
    }
}

// Published power tables: a medium effect (w = 0.3) with one d.f. at the 5%
// level needs 88 subjects for a power of 0.80.
TEST(NoncentralReference, MediumEffectNeedsEightyEightSubjects) {
    EXPECT_EQ(chi2_subjects_needed(0.3, 1, 0.05, 0.80), 88.0);
}

// The least whole number of subjects whose power reaches the target: with the
// target set at the power of n subjects, n, and just above it, n + 1. The
// real sample size lies a few units in its last place above n there (for
// w = 0.05 and n = 17, 17.000000000000014), so its ceiling alone is one off.
TEST(PowerAnalysis, SubjectsNeededIsTheLeastWholeNumberThatReachesThePower) {
    const struct {
        double w, df, n;
    } cases[] = {{0.05, 1, 17}, {0.1, 3, 5}, {0.3, 3, 88}, {0.5, 1, 100}, {0.3, 10, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "w = " << c.w << ", df = " << c.df << ", n = " << c.n);
        const double target = chi2_power(c.w, c.n, c.df, 0.05);
        EXPECT_EQ(chi2_subjects_needed(c.w, c.df, 0.05, target), c.n);
        EXPECT_EQ(chi2_subjects_needed(c.w, c.df, 0.05, std::nextafter(target, 1.0)), c.n + 1);
    }
    EXPECT_EQ(chi2_subjects_needed(0.3, 1, 0.05, 0.05), 0.0);
    EXPECT_EQ(chi2_subjects_needed(0.3, 1, 0.05, 1.0), kInf);
    EXPECT_TRUE(std::isnan(chi2_subjects_needed(0.3, 1, 0.05, kNaN)));
}

// ---- The contract: domain and limits --------------------------------------------

TEST(NoncentralContract, OutsideTheDomainIsNaN) {
    struct Args {
        double first, df, ncp;
    };
    const Args kOutside[] = {{kNaN, 1, 1},    {1, kNaN, 1},   {1, 1, kNaN},  {1, 0, 1},
                             {1, -1, 1},      {1, 1, -1},     {1, -kInf, 1}, {1, 1, -kInf},
                             {kInf, kInf, 1}, {kInf, 1, kInf}};
    for (const Args& a : kOutside) {
        SCOPED_TRACE(testing::Message() << "(" << a.first << ", " << a.df << ", " << a.ncp << ")");
        EXPECT_TRUE(std::isnan(nc_chi2_lower(a.first, a.df, a.ncp)));
        EXPECT_TRUE(std::isnan(nc_chi2_upper(a.first, a.df, a.ncp)));
        EXPECT_TRUE(std::isnan(log_nc_chi2_upper(a.first, a.df, a.ncp)));
    }
    for (const Args& a : {Args{-0.1, 1, 1}, Args{1.1, 1, 1}, Args{kNaN, 1, 1}, Args{0.5, 0, 1},
                          Args{0.5, 1, -1}, Args{0.5, kNaN, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "prob " << a.first << ", df " << a.df << ", ncp " << a.ncp);
        EXPECT_TRUE(std::isnan(nc_chi2_lower_quantile(a.first, a.df, a.ncp)));
        EXPECT_TRUE(std::isnan(nc_chi2_upper_quantile(a.first, a.df, a.ncp)));
    }
}

TEST(NoncentralContract, LimitsOfTheTails) {
    struct Case {
        double x, df, ncp, lower, upper, log_upper;
    };
    const Case kCases[] = {
        {-1, 3, 2, 0, 1, 0},   {-kInf, 3, 2, 0, 1, 0},     {0, 3, 2, 0, 1, 0},
        {0, 0.01, 2, 0, 1, 0}, {kInf, 3, 2, 1, 0, -kInf},  {5, kInf, 2, 0, 1, 0},
        {5, 3, kInf, 0, 1, 0}, {1e300, 1e308, 1, 0, 1, 0}, {-1, kInf, kInf, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "x = " << c.x << ", df = " << c.df << ", ncp = " << c.ncp);
        EXPECT_EQ(nc_chi2_lower(c.x, c.df, c.ncp), c.lower);
        EXPECT_EQ(nc_chi2_upper(c.x, c.df, c.ncp), c.upper);
        EXPECT_EQ(log_nc_chi2_upper(c.x, c.df, c.ncp), c.log_upper);
    }
}

// ncp = 0 is the central distribution, bit for bit.
TEST(NoncentralContract, ZeroNoncentralityIsTheCentralFamily) {
    for (const double df : {0.01, 1.0, 7.0, 1e5}) {
        for (const double x : {1e-300, 0.3, 7.0, 1e4}) {
            SCOPED_TRACE(testing::Message() << "x = " << x << ", df = " << df);
            EXPECT_EQ(nc_chi2_lower(x, df, 0), chi2_lower(x, df));
            EXPECT_EQ(nc_chi2_upper(x, df, 0), chi2_upper(x, df));
            EXPECT_EQ(log_nc_chi2_upper(x, df, 0), log_chi2_upper(x, df));
        }
        for (const double p : {1e-300, 0.05, 0.5, 0.99}) {
            EXPECT_EQ(nc_chi2_upper_quantile(p, df, 0), chi2_upper_quantile(p, df));
            EXPECT_EQ(nc_chi2_lower_quantile(p, df, 0), chi2_lower_quantile(p, df));
        }
    }
}

TEST(NoncentralContract, QuantileEnds) {
    for (const double ncp : {0.5, 1e4}) {
        EXPECT_EQ(nc_chi2_upper_quantile(1, 3, ncp), 0.0);
        EXPECT_EQ(nc_chi2_upper_quantile(0, 3, ncp), kInf);
        EXPECT_EQ(nc_chi2_lower_quantile(0, 3, ncp), 0.0);
        EXPECT_EQ(nc_chi2_lower_quantile(1, 3, ncp), kInf);
    }
}

TEST(PowerAnalysisContract, DomainAndLimits) {
    // chi2_power(w, n, df, alpha)
    for (const double bad : {-0.1, kNaN}) {
        EXPECT_TRUE(std::isnan(chi2_power(bad, 10, 1, 0.05)));
        EXPECT_TRUE(std::isnan(chi2_power(0.3, bad, 1, 0.05)));
        EXPECT_TRUE(std::isnan(chi2_power(0.3, 10, bad, 0.05)));
        EXPECT_TRUE(std::isnan(chi2_power(0.3, 10, 1, bad)));
        EXPECT_TRUE(std::isnan(chi2_sample_size(bad, 1, 0.05, 0.8)));
        EXPECT_TRUE(std::isnan(chi2_sample_size(0.3, bad, 0.05, 0.8)));
        EXPECT_TRUE(std::isnan(chi2_sample_size(0.3, 1, bad, 0.8)));
        EXPECT_TRUE(std::isnan(chi2_sample_size(0.3, 1, 0.05, bad)));
    }
    EXPECT_TRUE(std::isnan(chi2_power(0.3, 10, 0, 0.05)));
    EXPECT_TRUE(std::isnan(chi2_power(0.3, 10, 1, 1.5)));
    EXPECT_TRUE(std::isnan(chi2_sample_size(0.3, kInf, 0.05, 0.8)));
    EXPECT_TRUE(std::isnan(chi2_sample_size(0.3, 1, 0.05, 1.5)));
    // Without an effect or subjects the power is the level; at the ends of
    // the level, 0 and 1; with an infinite effect, 1.
    EXPECT_EQ(chi2_power(0, 100, 3, 0.05), 0.05);
    EXPECT_EQ(chi2_power(0.3, 0, 3, 0.05), 0.05);
    EXPECT_EQ(chi2_power(0.3, 100, 3, 0), 0.0);
    EXPECT_EQ(chi2_power(0.3, 100, 3, 1), 1.0);
    EXPECT_EQ(chi2_power(0.3, kInf, 3, 0.05), 1.0);
    EXPECT_EQ(chi2_power(kInf, 1, 3, 0.05), 1.0);
    // A power the level already gives needs no subjects; one that is never
    // reached, infinitely many.
    EXPECT_EQ(chi2_sample_size(0.3, 1, 0.05, 0.05), 0.0);
    EXPECT_EQ(chi2_sample_size(0.3, 1, 0.05, 0.01), 0.0);
    EXPECT_EQ(chi2_sample_size(0.3, 1, 0.05, 1), kInf);
    EXPECT_EQ(chi2_sample_size(0, 1, 0.05, 0.8), kInf);
    EXPECT_EQ(chi2_sample_size(0.3, 1, 0, 0.8), kInf);
    EXPECT_EQ(chi2_sample_size(kInf, 1, 0.05, 0.8), 0.0);
}

// ---- Fuzz finds (seeds in fuzz/corpus/noncentral) ---------------------------------

// As d.f. falls to 0 the tails tend to a limit: a first step of the walk once
// clamped at 1e300 gave 0.116 instead of 0.128 for d.f. below 1e-200, and a
// stop test overflowed. Both tails are within the promise of one limit.
TEST(NoncentralRegression, TinyDegreesOfFreedomReachTheirLimit) {
    const double limit = nc_chi2_upper(0.32, 1e-100, 0.32);
    for (const double df : {1e-300, 1e-250, 1e-200}) {
        EXPECT_TRUE(RelativelyNear("nc_chi2_upper", nc_chi2_upper(0.32, df, 0.32), limit,
                                   2 * kTailTolerance))
            << "df = " << df;
    }
}

// Subnormal x gave NaN; a tiny d.f. puts the lower quantile of 1e-10 below
// the doubles, where it is 0, not a number near 1e-306.
TEST(NoncentralRegression, SubnormalValuesAndQuantiles) {
    for (const double x : {1e-323, 1e-310}) {
        const double lower = nc_chi2_lower(x, 0.01, 1);
        EXPECT_TRUE(lower > 0 && lower < nc_chi2_lower(1e-300, 0.01, 1)) << "x = " << x;
    }
    // At the least subnormal x, which halves to 0, the central tails were
    // taken for the noncentral ones: an upper tail of 0.525 for 1.
    const double df = 0x1.0624dd2f1a9fcp-9, ncp = 1002;
    EXPECT_EQ(nc_chi2_upper(0x1p-1074, df, ncp), 1.0);
    for (const double x : {0x1p-1074, 0x1p-1073, 3 * 0x1p-1074, 1e-310}) {
        // There the lower tail is the central one times e^(-ncp/2).
        const double scaled = chi2_lower(x, df) * std::exp(-0.5 * ncp);
        EXPECT_TRUE(
            RelativelyNear("nc_chi2_lower", nc_chi2_lower(x, df, ncp), scaled, kTailTolerance))
            << "x = " << x;
    }
    EXPECT_EQ(nc_chi2_lower_quantile(1e-10, 0.01, 1), 0.0);
    EXPECT_EQ(nc_chi2_lower_quantile(1e-300, 0.01, 1), 0.0);
}

// Near the ends of the doubles: NaN, -inf logs and quantiles far from the
// step of a distribution narrower than one ulp.
TEST(NoncentralRegression, EndsOfTheDoubles) {
    EXPECT_EQ(nc_chi2_lower(1e284, 1.1e308, 82.7), 0.0);
    // ln Q is about -x/2 when x dwarfs the noncentrality.
    const double x = 1.6e37;
    EXPECT_TRUE(LogNear("log_nc_chi2_upper", log_nc_chi2_upper(x, 425, 1), -x / 2, kLogTolerance));
    const double upper = nc_chi2_upper(1e308, 5.6e-309, 5.6e-309);
    EXPECT_TRUE(upper >= 0 && upper <= 1) << upper;
    // All of X lies within an ulp of 1e308: the quantile is that double.
    EXPECT_EQ(nc_chi2_lower_quantile(1e-226, 0x1p-54, 1e308), 1e308);
}

// Where df dwarfs every other number, c - df is lost in df's last place: the
// power still lies between alpha and 1 and rises with n, and at df = 1e308,
// where the power is P(Z > z_alpha - λ/√(2 df)) to within 1e-150, it and the
// n that reaches a power agree with mpmath's normal points (z_0.05 =
// 1.6448536269514727, z_0.2 = 0.8416212335729142).
TEST(PowerAnalysisRegression, EveryDegreesOfFreedom) {
    for (const double df : {0x1p51, 1e17, 1e30, 1e100, 1e308}) {
        double previous = 0.05;
        for (const double n : {0.0, 1.0, 1e10, 1e100, 1e160, 1e300}) {
            const double power = chi2_power(0.3, n, df, 0.05);
            EXPECT_TRUE(power >= previous && power <= 1.0)
                << "df = " << df << ", n = " << n << ": " << power;
            previous = power;
        }
        const double n = chi2_sample_size(0.3, df, 0.05, 0.8);
        EXPECT_TRUE(
            RelativelyNear("chi2_power at the n needed", chi2_power(0.3, n, df, 0.05), 0.8, 1e-12))
            << "df = " << df;
    }
    // The case: 100 subjects at df = 1e308 have the level's power
    // (not 1/2), and λ/√(2 df) = 1 gives P(Z > z_0.05 - 1).
    EXPECT_TRUE(RelativelyNear("chi2_power", chi2_power(0.3, 100, 1e308, 0.05), 0.05, 1e-15));
    EXPECT_TRUE(RelativelyNear("chi2_power",
                               chi2_power(0.3, 1.5713484026367722764e155, 1e308, 0.05),
                               0.25951102284144407065, 1e-13));
    EXPECT_TRUE(RelativelyNear("chi2_sample_size", chi2_sample_size(0.3, 1e308, 0.05, 0.8),
                               3.9071183002814865261e155, 1e-13));
}
}  // namespace
