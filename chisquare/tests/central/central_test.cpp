// The full-precision family: mpmath's values region by region, the closed
// forms it must reproduce, and the limits and errors of its contract.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "accuracy_promises.hpp"
#include "chisquare/central.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

struct TailRow {
    const char* region;
    double a, x, p, q, log_p, log_q;  // P(a, x), Q(a, x) and their logarithms
};
struct QuantileRow {
    const char* region;
    double prob, df, lower, upper;  // chi2_lower_quantile and chi2_upper_quantile
};
struct DensityRow {
    const char* region;
    double value, df, density;
};
#include "central/central_reference.inc"
#include "central/density_reference.inc"

// The accuracy that central.hpp promises, which the tests hold the routines
// to: tails relative where the true value is at least 1e-300 (below, where no
// relative promise holds, relative to 1e-300), log forms relative to max(1,
// |result|), quantiles and the density relative.
const double kLogTolerance = kPromiseCentralLog;
const double kDensityTolerance = kPromiseCentralDensity;

double TailTolerance(double a) {
    return a >= 1 && a <= 10 ? kPromiseCentralTailShape1To10 : kPromiseCentralTail;
}

// ---- mpmath's values ---------------------------------------------------------

TEST(CentralReference, GammaTails) {
    for (const TailRow& r : kTailRows) {
        SCOPED_TRACE(testing::Message() << r.region << ": a = " << r.a << ", x = " << r.x);
        EXPECT_TRUE(TailNear("gamma_p", gamma_p(r.a, r.x), r.p, TailTolerance(r.a)));
        EXPECT_TRUE(TailNear("gamma_q", gamma_q(r.a, r.x), r.q, TailTolerance(r.a)));
        EXPECT_TRUE(LogNear("log_gamma_p", log_gamma_p(r.a, r.x), r.log_p, kLogTolerance));
        EXPECT_TRUE(LogNear("log_gamma_q", log_gamma_q(r.a, r.x), r.log_q, kLogTolerance));
    }
}

// The same rows as chi-square tails at value = 2x, df = 2a (exact doublings).
TEST(CentralReference, ChiSquareTails) {
    for (const TailRow& r : kTailRows) {
        const double value = 2 * r.x;
        const double df = 2 * r.a;
        if (!std::isfinite(df) || !std::isfinite(value)) continue;
        SCOPED_TRACE(testing::Message() << r.region << ": value = " << value << ", df = " << df);
        EXPECT_TRUE(TailNear("chi2_lower", chi2_lower(value, df), r.p, TailTolerance(r.a)));
        EXPECT_TRUE(TailNear("chi2_upper", chi2_upper(value, df), r.q, TailTolerance(r.a)));
        EXPECT_TRUE(LogNear("log_chi2_upper", log_chi2_upper(value, df), r.log_q, kLogTolerance));
    }
}

// Below 0.05 d.f. the tail hardly moves with x, and the quantile keeps fewer
// digits.
double QuantilePromise(double df) {
    return df < 0.05 ? kPromiseCentralQuantileSmallDf : kPromiseCentralQuantile;
}

TEST(CentralReference, Quantiles) {
    for (const QuantileRow& r : kQuantileRows) {
        SCOPED_TRACE(testing::Message() << r.region << ": prob = " << r.prob << ", df = " << r.df);
        EXPECT_TRUE(RelativelyNear("chi2_lower_quantile", chi2_lower_quantile(r.prob, r.df),
                                   r.lower, QuantilePromise(r.df)));
        EXPECT_TRUE(RelativelyNear("chi2_upper_quantile", chi2_upper_quantile(r.prob, r.df),
                                   r.upper, QuantilePromise(r.df)));
    }
}

TEST(CentralReference, Density) {
    for (const DensityRow& r : kDensityRows) {
        SCOPED_TRACE(testing::Message()
                     << r.region << ": value = " << r.value << ", df = " << r.df);
        EXPECT_TRUE(RelativelyNear("chi2_density", chi2_density(r.value, r.df), r.density,
                                   kDensityTolerance));
    }
}

// Below 2^-1021 half a value is subnormal and rounds (3·2^-1074 halves to
// 2·2^-1074, a third off): the tails at such values once erred by up to 3e-3
// (P is about x^a/Γ(1 + a)), and the density at the least subnormal value was
// 0 or inf where it is a normal number (its rows are in the density table).
// Values with an odd last bit; mpmath at 60 digits.
TEST(CentralReference, ChiSquareTailsAtSubnormalValues) {
    const struct {
        double value, df, lower, upper, log_upper;
    } cases[] = {
        {0x0.0000000000003p-1022, 1e-05, 0.996289613581829, 0.0037103864181710616,
         -5.59661925194538},
        {0x0.0000000000003p-1022, 0.02, 0.000590432192137315, 0.9994095678078627,
         -0.0005906065658646906},
        {0x0.0000000000003p-1022, 1.0, 3.0718005745332645e-162, 1.0, -3.0718005745332645e-162},
        {0x0.00000000fffffp-1022, 1e-05, 0.9963532004597713, 0.00364679954022876,
         -5.6139053343287895},
        {0x0.00000000fffffp-1022, 0.02, 0.0006708181598194893, 0.9993291818401805,
         -0.0006710432589939665},
        {0x0.fffffffffffffp-1022, 0.02, 0.0008374028096467316, 0.9991625971903533,
         -0.0008377536272436345},
        {0x0.fffffffffffffp-1022, 1.0, 1.1901789837263596e-154, 1.0, -1.1901789837263596e-154},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value = " << c.value << ", df = " << c.df);
        EXPECT_TRUE(
            TailNear("chi2_lower", chi2_lower(c.value, c.df), c.lower, TailTolerance(c.df / 2)));
        EXPECT_TRUE(
            TailNear("chi2_upper", chi2_upper(c.value, c.df), c.upper, TailTolerance(c.df / 2)));
        EXPECT_TRUE(
            LogNear("log_chi2_upper", log_chi2_upper(c.value, c.df), c.log_upper, kLogTolerance));
    }
}

// ln P at such values for any d.f., also where P lies far below the doubles:
// from the value itself, not its rounded half (which moved ln P by up to
// a·ln(3/2)). mpmath's series at 60 digits.
TEST(CentralReference, LogLowerTailAtSubnormalValues) {
    const struct {
        double value, df, log_lower;
    } cases[] = {
        {0x0.0000000000003p-1022, 1e-05, -0.003717286976303484},
        {0x0.0000000000003p-1022, 0.02, -7.434655760186661},
        {0x0.0000000000003p-1022, 1.0, -371.8965211690013},
        {0x0.0000000000003p-1022, 3.0, -1116.3365930903826},
        {0x0.00000000fffffp-1022, 0.02, -7.307012456498101},
        {0x0.012688b70e62bp-1022, 5.0, -1787.4372886241324},
        {0x0.fffffffffffffp-1022, 1.0, -354.4240006187768},
        {0x0.fffffffffffffp-1022, 1e6, -360605972.0252346},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value = " << c.value << ", df = " << c.df);
        EXPECT_TRUE(
            LogNear("log_chi2_lower", log_chi2_lower(c.value, c.df), c.log_lower, kLogTolerance));
    }
}

// Temme's expansion far out in the tails: the weight e^(-y²) with y² near 600
// turns an exponent rounded to 1e-17 of itself into 6e-15 of the tail. These
// tails once lost 5e-15 to 8e-15; with every digit of the exponent they keep
// a few units in the last place. Values from mpmath at 50 digits.
TEST(CentralReference, FarTailsNearTheMeanKeepTheExponentsDigits) {
    struct Case {
        double a, x, tail;
        bool upper;
    };
    const Case kCases[] = {
        {17991.909926134234, 13761.648511598265, 7.9460346132707884305e-260, false},
        {15809.435854041158, 12327.962781213904, 2.1255830730086824647e-198, false},
        {9570.845226002491, 12309.366078820702, 6.0569978246445462927e-146, true},
    };
    for (const Case& c : kCases) {
        const double got = c.upper ? gamma_q(c.a, c.x) : gamma_p(c.a, c.x);
        EXPECT_TRUE(TailNear(c.upper ? "gamma_q" : "gamma_p", got, c.tail, TailTolerance(c.a)))
            << "a = " << c.a << ", x = " << c.x;
    }
}

// ---- Closed forms ----------------------------------------------------------------

// The closed forms are evaluated with the C library's exp and sqrt, which
// carry their own rounding (exp within half an ulp of mpmath, natively and
// under Wine). With a routine's own ulp or two on top, both sides agree
// within 4 ulp.
const double kUlp = DBL_EPSILON;
const double kCrtUlps = 4;

// Whole and half-whole shapes below 10 (d.f. 1 to 19) take their tails from
// finite sums over e^-x or erfc(√x), for x from a up to 675 (for a = 1/2 from
// 0, where below erf(√x) = 1/2 the sum is P). Beside them, shapes a relative
// 2^-40 away take the series, the fraction or the small-shape formula: the
// mean of the two neighbours agrees with the shape between them far below the
// tails' accuracy (the second difference, about (h ln x)², stays below 1e-18).
TEST(CentralClosedForms, FiniteSumsAgreeWithTheNeighbouringShapes) {
    for (int twice = 1; twice <= 19; ++twice) {
        const double a = 0.5 * twice;
        const double h = a * 0x1p-40;
        std::vector<double> summed = {a, 1.5 * a, 2 * a + 3, 30.0, 100.0, 350.0, 675.0};
        if (twice == 1) summed.insert(summed.end(), {1e-300, 1e-10, 1e-3, 0.1, 0.25, 1.0});
        for (const double x : summed) {
            SCOPED_TRACE(testing::Message() << "a = " << a << ", x = " << x);
            const double p = 0.5 * (gamma_p(a - h, x) + gamma_p(a + h, x));
            const double q = 0.5 * (gamma_q(a - h, x) + gamma_q(a + h, x));
            EXPECT_TRUE(TailNear("gamma_p", gamma_p(a, x), p, TailTolerance(a)));
            EXPECT_TRUE(TailNear("gamma_q", gamma_q(a, x), q, TailTolerance(a)));
            const double log_p = 0.5 * (log_gamma_p(a - h, x) + log_gamma_p(a + h, x));
            const double log_q = 0.5 * (log_gamma_q(a - h, x) + log_gamma_q(a + h, x));
            EXPECT_TRUE(LogNear("log_gamma_p", log_gamma_p(a, x), log_p, kLogTolerance));
            EXPECT_TRUE(LogNear("log_gamma_q", log_gamma_q(a, x), log_q, kLogTolerance));
        }
    }
}

// The densities of 1, 2 and 4 degrees of freedom: e^(-v/2)/√(2πv),
// e^(-v/2)/2 and v·e^(-v/2)/4, down to where they near the least normal
// double. √(2πv) adds three roundings to exp's.
TEST(CentralClosedForms, DensityOfOneTwoAndFourDegreesOfFreedom) {
    const double kTwoPi = 6.283185307179586477;
    for (const double v : {1e-300, 1e-10, 0.5, 1.0, 3.84146, 30.0, 700.0, 1380.0, 1400.0}) {
        SCOPED_TRACE(testing::Message() << "value = " << v);
        const double e = std::exp(-v / 2);
        const double one = e / std::sqrt(kTwoPi * v);
        EXPECT_TRUE(RelativelyNear("chi2_density", chi2_density(v, 1), one, (kCrtUlps + 2) * kUlp));
        EXPECT_TRUE(RelativelyNear("chi2_density", chi2_density(v, 2), e / 2, kCrtUlps * kUlp));
        const double four = v / 4 * e;
        if (four >= DBL_MIN) {
            EXPECT_TRUE(RelativelyNear("chi2_density", chi2_density(v, 4), four, kCrtUlps * kUlp));
        }
    }
}

// For integer a = n, Q(n, x) = e^−x·Σ_{k<n} x^k/k! and, below x = n, P(n, x)
// is the rest of the Poisson series, which then shrinks fast. Both sums have
// positive terms, the k-th carrying k roundings, so each holds its relative
// accuracy to about twice its number of terms in ulp.
TEST(CentralClosedForms, IntegerShapeGivesThePoissonSums) {
    // Below 10 the code itself sums these (see above); from 10 on it does not.
    for (const int n : {10, 20, 50}) {
        for (const double x : {0.1, 1.0, 0.5 * n, 1.0 * n, 2.0 * n + 3, 100.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << "a = " << n << ", x = " << x);
            double term = std::exp(-x);  // e^−x·x^k/k!
            double below = 0.0;
            int k = 0;
            for (; k < n; ++k) {
                below += term;
                term *= x / (k + 1);
            }
            EXPECT_TRUE(RelativelyNear("gamma_q", gamma_q(n, x), below, (kCrtUlps + 2 * k) * kUlp));
            if (x >= n) continue;
            double above = 0.0;
            for (; term > above * 1e-20; ++k) {
                above += term;
                term *= x / (k + 1);
            }
            EXPECT_TRUE(RelativelyNear("gamma_p", gamma_p(n, x), above, (kCrtUlps + 2 * k) * kUlp));
        }
    }
}

// P and Q in [0, 1], and their logarithms at or below 0 and, where the tail
// is positive, finite (up to a = 1e300 they lie within the double range).
// P + Q is no check: one of them is always 1 minus the other.
void ExpectTailsAreProbabilities(double a, double x) {
    const double p = gamma_p(a, x);
    const double q = gamma_q(a, x);
    EXPECT_TRUE(p >= 0 && p <= 1 && q >= 0 && q <= 1) << "P = " << p << ", Q = " << q;
    const double log_p = log_gamma_p(a, x);
    const double log_q = log_gamma_q(a, x);
    EXPECT_LE(log_p, 0.0);
    EXPECT_LE(log_q, 0.0);
    if (a <= 1e300 && x >= DBL_MIN) {
        EXPECT_GT(log_p, -kInf);
    }
    if (a <= 1e300 && std::isfinite(x)) {
        EXPECT_GT(log_q, -kInf);
    }
}

// Over the whole range P and ln P rise with x and Q and ln Q fall, also
// across the borders where the method changes: x = a, Temme's band from
// a/2 to 3a/2, x = 1 for a below 1 (crossed at a = 0.5 and 0.01).
TEST(CentralClosedForms, TailsAreMonotoneProbabilities) {
    for (const double a :
         {1e-300, 1e-10, 0.01, 0.5, 1.0, 3.5, 100.0, 1e4, 1e6, 1e10, 1e15, 1e300}) {
        double p = 0, q = 1, log_p = -kInf, log_q = 0;
        for (const double r : {1e-300, 1e-3, 0.49, 0.5, 0.99, 1.0, 1.01, 1.5, 1.51, 2.0, 1e3}) {
            const double x = a * r;
            if (!std::isfinite(x)) continue;
            SCOPED_TRACE(testing::Message() << "a = " << a << ", x = " << x);
            ExpectTailsAreProbabilities(a, x);
            EXPECT_GE(gamma_p(a, x), p);
            EXPECT_LE(gamma_q(a, x), q);
            EXPECT_GE(log_gamma_p(a, x), log_p);
            EXPECT_LE(log_gamma_q(a, x), log_q);
            p = gamma_p(a, x);
            q = gamma_q(a, x);
            log_p = log_gamma_p(a, x);
            log_q = log_gamma_q(a, x);
        }
    }
}

// The tail at each quantile gives back the probability: prob lies between
// the tails at x·(1 ∓ the quantile's tolerance), each known to the tail's
// tolerance. The bracket carries the conditioning without a derivative, also
// where the tail changes by orders of magnitude within one ulp of x. A
// quantile below the least double is 0, with nothing to give back.
testing::AssertionResult Brackets(const char* what, double (*tail)(double, double) noexcept,
                                  double x, double prob, double df) {
    const double near = tail(x * (1 - kPromiseCentralQuantile), df);
    const double far = tail(x * (1 + kPromiseCentralQuantile), df);
    const double tolerance = TailTolerance(df / 2);
    const double low =
        std::fmin(near, far) - tolerance * std::fmax(std::fmin(near, far), kTailFloor);
    const double high =
        std::fmax(near, far) + tolerance * std::fmax(std::fmax(near, far), kTailFloor);
    if (prob >= low && prob <= high) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << what << " at the quantile " << x << " got " << testing::PrintToString(tail(x, df))
           << ", want " << prob << " within [" << low << ", " << high << "]";
}

void ExpectRoundTrips(double prob, double df) {
    const double upper = chi2_upper_quantile(prob, df);
    const double lower = chi2_lower_quantile(prob, df);
    if (upper > DBL_MIN) {
        EXPECT_TRUE(Brackets("chi2_upper", chi2_upper, upper, prob, df));
    }
    if (lower > DBL_MIN) {
        EXPECT_TRUE(Brackets("chi2_lower", chi2_lower, lower, prob, df));
    }
}

TEST(CentralClosedForms, QuantilesRoundTrip) {
    for (const double df : {1e-10, 1e-3, 0.5, 1.0, 2.0, 10.0, 1e3, 1e6, 1e10, 1e15}) {
        for (const double prob : {1e-300, 1e-20, 1e-5, 0.05, 0.5, 0.95, 1 - 1e-10}) {
            SCOPED_TRACE(testing::Message() << "prob = " << prob << ", df = " << df);
            ExpectRoundTrips(prob, df);
        }
    }
}

// Inputs on which the fuzz target once failed (their seeds are in
// fuzz/corpus/central): gamma tails at (a, x), chi-square tails at
// (value, df) or the quantiles at (prob, df).
enum class Check { kGammaTails, kChiSquareTails, kQuantiles };

struct FuzzFind {
    const char* name;
    Check check;
    double first, second;
};

const FuzzFind kFuzzFinds[] = {
    {"huge a, x = 1: P was NaN", Check::kGammaTails, 2.5198124090031683e+93, 1.0},
    {"huge a, x = 10: P was inf", Check::kGammaTails, 7.99961864558589e+292, 10.0},
    {"x at the largest double: Q was NaN", Check::kGammaTails, 1000.0, 1.7976931348623157e+308},
    {"least subnormal a: ln Q was NaN", Check::kGammaTails, 5e-324, 24.03125},
    {"least subnormal d.f.: the lower tail was NaN", Check::kChiSquareTails, 388.0, 5e-324},
    {"median at 440 d.f. off the mark", Check::kQuantiles, 0.5, 440.0},
    {"tiny prob at 1 d.f.: the upper tail at the quantile was 0", Check::kQuantiles,
     1.7244857809514603e-307, 1.0},
    {"1e15 d.f.: the upper tail at the quantile was NaN", Check::kQuantiles, 3.058041330419875e-05,
     1e15},
    {"prob 1e-300 at 1e-300 d.f.: the tail at the quantile 6.6e-14 off", Check::kQuantiles, 1e-300,
     1e-300},
    {"a = 5.6e-17, x = 1e308: ln Q was -inf", Check::kGammaTails, 5.551115123125783e-17, 1e308},
    {"x at the largest double: P was NaN", Check::kGammaTails, 15.0, 1.7976931348623157e+308},
    {"a at the largest double: P was NaN", Check::kGammaTails, 1.7976931348623157e+308,
     506.9140625},
    {"prob 5.6e-299 at 1e-300 d.f.: the upper tail at the quantile 2.7e-14 off", Check::kQuantiles,
     5.624954820445224e-299, 1e-300},
    {"prob 1.3e-300 at 6.9e-5 d.f.: the upper quantile started below the mean and crawled",
     Check::kQuantiles, 0x1.56e1fc2f8f359p-997, 0x1.1fc007a1b0651p-14},
    {"x near the largest double, a = 2e305: the fraction never settled and both tails were NaN",
     Check::kGammaTails, 0x1.76a006e09c10cp+1013, 0x1.1ccf385ebc8ap+1023},
    {"a above half the largest double near the mean: 2a overflowed, the product never returned",
     Check::kGammaTails, 1.5e308, 1.2e308},
};

TEST(CentralClosedForms, FuzzFindsStayMended) {
    for (const FuzzFind& f : kFuzzFinds) {
        SCOPED_TRACE(testing::Message() << f.name << " (" << f.first << ", " << f.second << ")");
        switch (f.check) {
            case Check::kGammaTails:
                ExpectTailsAreProbabilities(f.first, f.second);
                break;
            case Check::kChiSquareTails: {  // df/2 may underflow: no gamma tails here
                const double lower = chi2_lower(f.first, f.second);
                const double upper = chi2_upper(f.first, f.second);
                EXPECT_TRUE(lower >= 0 && lower <= 1 && upper >= 0 && upper <= 1)
                    << "lower " << lower << ", upper " << upper;
                EXPECT_LE(log_chi2_upper(f.first, f.second), 0.0);
                break;
            }
            case Check::kQuantiles:
                ExpectRoundTrips(f.first, f.second);
                break;
        }
    }
}

// ---- The contract's limits and errors ---------------------------------------------

using Routine = double (*)(double, double) noexcept;

struct NamedRoutine {
    const char* name;
    Routine routine;
};

const NamedRoutine kRoutines[] = {
    {"gamma_p", gamma_p},
    {"gamma_q", gamma_q},
    {"log_gamma_p", log_gamma_p},
    {"log_gamma_q", log_gamma_q},
    {"chi2_lower", chi2_lower},
    {"chi2_upper", chi2_upper},
    {"log_chi2_lower", log_chi2_lower},
    {"log_chi2_upper", log_chi2_upper},
    {"chi2_density", chi2_density},
    {"chi2_lower_quantile", chi2_lower_quantile},
    {"chi2_upper_quantile", chi2_upper_quantile},
};

TEST(CentralContract, NaNArgumentsGiveNaN) {
    for (const NamedRoutine& r : kRoutines) {
        EXPECT_TRUE(std::isnan(r.routine(kNaN, 0.5))) << r.name << "(NaN, 0.5)";
        EXPECT_TRUE(std::isnan(r.routine(0.5, kNaN))) << r.name << "(0.5, NaN)";
    }
}

struct LimitCase {
    const char* name;
    Routine routine;
    double first, second, want;  // NaN where the result must be NaN
};

const LimitCase kLimitCases[] = {
    // Outside the domain: a <= 0, x < 0, df <= 0, prob outside [0, 1].
    {"gamma_p", gamma_p, 0.0, 1.0, kNaN},
    {"gamma_q", gamma_q, -1.0, 1.0, kNaN},
    {"log_gamma_p", log_gamma_p, -kInf, 1.0, kNaN},
    {"log_gamma_q", log_gamma_q, 0.0, 1.0, kNaN},
    {"gamma_p", gamma_p, 2.0, -1e-300, kNaN},
    {"gamma_q", gamma_q, 2.0, -kInf, kNaN},
    {"log_gamma_q", log_gamma_q, 2.0, -1.0, kNaN},
    {"chi2_upper", chi2_upper, 1.0, 0.0, kNaN},
    {"chi2_lower", chi2_lower, 1.0, -2.0, kNaN},
    {"log_chi2_upper", log_chi2_upper, 1.0, -kInf, kNaN},
    {"chi2_lower_quantile", chi2_lower_quantile, -1e-300, 3.0, kNaN},
    {"chi2_upper_quantile", chi2_upper_quantile, 1.0 + DBL_EPSILON, 3.0, kNaN},
    {"chi2_upper_quantile", chi2_upper_quantile, 0.5, 0.0, kNaN},
    {"chi2_lower_quantile", chi2_lower_quantile, 0.5, -1.0, kNaN},
    // A value below 0 is allowed for the chi-square tails: upper 1, lower 0.
    {"chi2_upper", chi2_upper, -1.0, 3.0, 1.0},
    {"chi2_lower", chi2_lower, -1.0, 3.0, 0.0},
    {"log_chi2_upper", log_chi2_upper, -1e300, 3.0, 0.0},
    {"log_chi2_lower", log_chi2_lower, -1.0, 3.0, -kInf},
    {"log_chi2_lower", log_chi2_lower, 0.0, 3.0, -kInf},
    {"log_chi2_lower", log_chi2_lower, kInf, 4.0, 0.0},
    {"chi2_upper", chi2_upper, -kInf, 3.0, 1.0},
    {"chi2_density", chi2_density, -1.0, 3.0, 0.0},
    // Exact zeros: the tails at x = 0, their logarithms -inf or 0.
    {"gamma_p", gamma_p, 2.0, 0.0, 0.0},
    {"gamma_q", gamma_q, 2.0, -0.0, 1.0},
    {"log_gamma_p", log_gamma_p, 2.0, 0.0, -kInf},
    {"log_gamma_q", log_gamma_q, 1e-300, 0.0, 0.0},
    {"chi2_upper", chi2_upper, 0.0, 1e-10, 1.0},
    {"chi2_density", chi2_density, 0.0, 1.0, kInf},
    {"chi2_density", chi2_density, 0.0, 2.0, 0.5},
    {"chi2_density", chi2_density, 0.0, 3.0, 0.0},
    // Infinities take their limits; both infinite is NaN.
    {"gamma_q", gamma_q, 2.0, kInf, 0.0},
    {"gamma_p", gamma_p, 1e300, kInf, 1.0},
    {"log_gamma_q", log_gamma_q, 2.0, kInf, -kInf},
    {"log_gamma_p", log_gamma_p, 2.0, kInf, 0.0},
    {"gamma_q", gamma_q, kInf, 1e300, 1.0},
    {"gamma_p", gamma_p, kInf, 5.0, 0.0},
    {"log_gamma_p", log_gamma_p, kInf, 5.0, -kInf},
    {"log_gamma_q", log_gamma_q, kInf, 5.0, 0.0},
    {"chi2_upper", chi2_upper, kInf, 4.0, 0.0},
    {"log_chi2_upper", log_chi2_upper, kInf, 4.0, -kInf},
    {"chi2_lower", chi2_lower, kInf, 4.0, 1.0},
    {"chi2_upper", chi2_upper, 4.0, kInf, 1.0},
    {"gamma_p", gamma_p, kInf, kInf, kNaN},
    {"gamma_q", gamma_q, kInf, kInf, kNaN},
    {"log_gamma_p", log_gamma_p, kInf, kInf, kNaN},
    {"log_gamma_q", log_gamma_q, kInf, kInf, kNaN},
    {"chi2_upper", chi2_upper, kInf, kInf, kNaN},
    {"chi2_lower", chi2_lower, kInf, kInf, kNaN},
    {"log_chi2_upper", log_chi2_upper, kInf, kInf, kNaN},
    // Quantiles at the ends of [0, 1].
    {"chi2_upper_quantile", chi2_upper_quantile, 0.0, 3.0, kInf},
    {"chi2_upper_quantile", chi2_upper_quantile, 1.0, 3.0, 0.0},
    {"chi2_lower_quantile", chi2_lower_quantile, 0.0, 3.0, 0.0},
    {"chi2_lower_quantile", chi2_lower_quantile, 1.0, 3.0, kInf},
};

TEST(CentralContract, LimitsAndErrors) {
    for (const LimitCase& c : kLimitCases) {
        const double got = c.routine(c.first, c.second);
        const bool ok = std::isnan(c.want) ? std::isnan(got) : got == c.want;
        EXPECT_TRUE(ok) << c.name << "(" << c.first << ", " << c.second << ") got "
                        << testing::PrintToString(got) << ", want "
                        << testing::PrintToString(c.want);
    }
}

}  // namespace
