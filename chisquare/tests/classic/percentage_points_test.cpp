#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "accuracy_promises.hpp"
#include "chisquare/chisquare.hpp"
#include "pinned.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

// ---- point_normal ------------------------------------------------------------

// The rational approximation keeps its absolute promise. Both signs; the pinned outputs are what it
// gave.
TEST(PointNormal, HighPrecisionValuesAndPinnedOutputs) {
    const struct {
        double prob, z, pinned;
    } cases[] = {
        {1e-20, -9.262340089798407, -9.2623400748993419},
        {1e-10, -6.361340902404057, -6.361340890194051},
        {0.001, -3.0902323061678136, -3.09023229126873},
        {0.025, -1.9599639845400543, -1.9599639986264128},
        {0.3, -0.5244005127080408, -0.5244005238665816},
        {0.5, 0.0, 1.4900501721371029e-08},
        {0.7, 0.5244005127080407, 0.5244005238665816},
        {0.9, 1.2815515655446006, 1.2815515609019674},
        {0.975, 1.9599639845400538, 1.9599639986264121},
        {0.999999, 4.753424308817087, 4.7534243237181},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "prob " << c.prob);
        const double got = point_normal(c.prob);
        EXPECT_NEAR(got, c.z, kPromiseClassicNormalPoint);
        EXPECT_TRUE(Pinned(got, c.pinned));
    }
}

TEST(PointNormal, MedianIsSmallPositiveNotZero) {
    const double z = point_normal(0.5);
    EXPECT_GT(z, 1e-8);
    EXPECT_LT(z, 2e-8);
}

TEST(PointNormal, TailsBelowTheFloorGiveTheMarker) {
    for (const double prob : {0.0, 1.0, -0.5, 1.5, 9.9e-21, 1.0 - 1e-17, kNaN, kInf, -kInf})
        EXPECT_EQ(point_normal(prob), -9999.0) << "prob " << prob;
}

// ---- point_chi2 --------------------------------------------------------------

// One row per starting rule: small-value start (returned unrefined or
// refined), Wilson–Hilferty with and without its far-tail replacement, and the
// iterated start for df <= 0.32, with df on either side of 0.32 and of the
// small-value bound -1.24·ln p (0.8595 for p = 0.5). The refinement stops at
// 5e-7 relatively; the pinned outputs are what it gave.
TEST(PointChi2, HighPrecisionValuesAndPinnedOutputs) {
    const struct {
        double prob, df, x, pinned;
    } cases[] = {
        // small start, below 5e-7: unrefined
        {2e-06, 1, 6.283185307192745e-12, 6.283185306660704e-12},
        {0.5, 0.1, 1.1147756881492495e-06, 1.1147756880813294e-06},   // small start
        {0.6, 0.01, 4.81260394774517e-45, 4.812603943440286e-45},     // small start
        {0.05, 1, 0.003932140000019523, 0.0039321399999323785},       // small start, refined
        {0.000691, 1, 7.500255884271156e-07, 7.500255884102284e-07},  // just above 5e-7: refined
        {0.0001, 30, 9.258091162112299, 9.258091212369383},
        {0.95, 1, 3.8414588206941245, 3.84145914961744},
        {0.5, 1, 0.4549364231195728, 0.4549364249676032},
        {0.99, 2, 9.210340371976182, 9.210340372044447},
        {0.95, 10, 18.307038053275143, 18.307038053784275},
        {0.3, 3.7, 1.9590220142245272, 1.959022019078245},
        {0.01, 50, 29.70668269884129, 29.706682887738282},
        {0.3, 250, 237.80851705490178, 237.8085277186882},
        {0.999, 500, 603.4460057951776, 603.4460054891796},
        {0.999998, 1, 22.59504265975986, 22.59504268405265},  // far upper tail: start replaced
        {0.998, 0.4, 7.025278900136593, 7.0252790378406},  // cube just above 2.2·df + 6: replaced
        {0.5, 0.863, 0.3403715155044523, 0.3403715157389429},
        {0.9, 0.32, 0.9563825686541382, 0.9563825832658748},  // iterated start, at its bound
        {0.9, 0.3200001, 0.9563828989159292, 0.9563829135277065},
        {0.999998, 0.32, 18.803054567476963, 18.803054582984725},
        {0.999998, 0.05, 14.771143190229854, 14.77114320465688},
        {0.999, 0.1, 5.472917197457352, 5.47291732249767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "prob " << c.prob << ", df " << c.df);
        const double got = point_chi2(c.prob, c.df);
        EXPECT_TRUE(RelativelyNear("point_chi2", got, c.x, kPromiseClassicChi2Point));
        EXPECT_TRUE(Pinned(got, c.pinned));
    }
}

TEST(PointChi2, InvertsProbChi2) {
    for (const double df : {0.05, 0.32, 0.5, 1.0, 2.0, 3.7, 10.0, 64.0, 300.0, 700.0}) {
        for (const double prob : {0.000002, 0.001, 0.05, 0.3, 0.5, 0.8, 0.95, 0.999, 0.999998}) {
            SCOPED_TRACE(testing::Message() << "prob " << prob << ", df " << df);
            const double x = point_chi2(prob, df);
            if (x < 5e-7) continue;  // returned unrefined from the small-value start
            const double lower = 1.0 - prob_chi2(x, df);
            EXPECT_NEAR(lower, prob, 1e-6 * std::fmin(prob, 1.0 - prob)) << "x = " << x;
        }
    }
}

TEST(PointChi2, RejectedArgumentsGiveMinusOne) {
    const struct {
        double prob, df;
    } cases[] =
        {
            {0.0000019, 1}, {0.9999981, 1}, {0.0, 1},    {1.0, 1},    {0.5, 0},
            {0.5, -0.0},    {0.5, -1},      {kNaN, 1},   {0.5, kNaN}, {kInf, 1},
            {-kInf, 1},     {0.5, -kInf},   {0.5, kInf},  // no finite percentage point
        };
    for (const auto& c : cases)
        EXPECT_EQ(point_chi2(c.prob, c.df), -1.0) << "prob " << c.prob << ", df " << c.df;
    // Both bounds of the probability are accepted.
    EXPECT_GT(point_chi2(0.000002, 1), 0.0);
    EXPECT_GT(point_chi2(0.999998, 1), 0.0);
}

// A point below the double range is 0. For tiny df the small-value start
// would otherwise raise an inaccurate base just above 1 to a huge power (df
// 1e-14: ∞; df 2.6e-11: 2.7e291, which the refinement turns into NaN) or
// compute ∞·0 (subnormal df), and return NaN.
TEST(PointChi2, UnderflowingPointIsZero) {
    EXPECT_EQ(point_chi2(0.5, 0.0001), 0.0);
    EXPECT_EQ(point_chi2(0.999998, 1e-14), 0.0);
    EXPECT_EQ(point_chi2(0.99999711596849683, 2.5703957818894236e-11), 0.0);
    for (const double df : {1e-100, 2.2e-308, 1e-310, 4.9e-324}) {
        for (const double prob : {0.000002, 0.5, 0.999998})
            EXPECT_EQ(point_chi2(prob, df), 0.0) << "prob " << prob << ", df " << df;
    }
}

TEST(PointChi2, ErrorsOfTheIncompleteGammaPass) {
    EXPECT_EQ(RaisedMessage([] { point_chi2(0.5, 1000); }),
              "Error in routine GSER:  a too large, ITMAX too small");
}

// Where the incomplete gamma series stops one term earlier or later P jumps by
// more than the refinement's tolerance; a prob inside such a jump makes the
// refinement alternate between two estimates. Each row lies mid-jump.
TEST(PointChi2, RefinementThatAlternatesRaises) {
    const struct {
        double prob, df;
    } cases[] = {
        {0.9751801045, 0.048595941434619663},
        {0.9994539986, 0.0016292960326394948},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RaisedMessage([&] { point_chi2(c.prob, c.df); }),
                  "Error in routine point_chi2: refinement did not settle")
            << "prob " << c.prob << ", df " << c.df;
    }
}

}  // namespace
