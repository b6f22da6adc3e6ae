#include <gtest/gtest.h>

#include <cmath>

#include "accuracy_promises.hpp"
#include "chisquare/classic.hpp"
#include "pinned.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

// One row per path: the normal approximation for p and q above 1 and, for
// a shape at or below 1, the three cases of the chi-square approximation
// (t <= 0: p = 0.5, q = 0.05; then t <= 1: p = 0.1; and t > 1: p = 0.8); both
// tails; a stop on the accuracy exponent; alpha so small that the absolute
// stopping test ends early. The points are mpmath's, to 17 digits; the
// iteration stops once its correction is about 1e-7 in x, an absolute
// accuracy (5e-8 reached here), and the pinned outputs are what it gave.
TEST(BetaRatioInverse, HighPrecisionValuesAndPinnedOutputs) {
    const struct {
        double p, q, alpha, x, pinned;
    } cases[] = {
        {1, 1, 0.2, 0.2, 0.20000000000198315},  // uniform
        {10, 10, 0.5, 0.5, 0.5000000000038957},
        {2, 3, 0.6875, 0.5, 0.49999999990243027},  // upper tail
        {5, 2, 0.9, 0.90740474108687126, 0.90740474103094604},
        {10, 10, 0.05, 0.32008652958872419, 0.32008654252622998},
        {0.5, 0.05, 0.3, 0.9970480397420178, 0.99704803974207723},
        {0.1, 5, 0.5, 0.00013014955240919753, 0.00013014955240817284},
        {0.8, 2, 0.3, 0.11361612426273472, 0.11361612426326573},
        {2.5, 0.7, 0.999, 0.99998085075547793, 0.99998085075548526},
        {0.5, 0.5, 0.158, 0.060341844904721875, 0.06034184490863137},  // the accuracy test ends it
        {0.5, 11, 0.935, 0.14638911128395856, 0.14638906332841284},
        {3.3, 1, 0.12, 0.52597368191473828, 0.5259737316495201},
        {0.5, 0.5, 1e-250, 0.0, 1.6971762251647288e-155},  // the point is 2.5e-500
        {3, 4, 1e-300, 3.6840314986403866e-101, 3.6840314985568166e-101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << ", q " << c.q << ", alpha " << c.alpha);
        int fault = -1;
        const double got = BetaRatioInverse(c.p, c.q, LnBeta(c.p, c.q), c.alpha, fault);
        EXPECT_NEAR(got, c.x, kPromiseClassicBetaPoint);
        EXPECT_TRUE(Pinned(got, c.pinned));
        EXPECT_EQ(fault, 0);
    }
}

// BetaInc at the returned point gives alpha back. The iteration stops once its
// correction is at most about 1e-7 in x, which moves BetaInc by the density
// times that: at most 2e-6 of alpha on this grid (p 60, q 25, alpha 0.3).
// Shapes below 1 and above, both tails; alpha 1e-300 only where p > 1: for
// p <= 1 its point lies below the absolute accuracy in x, which the tiny-shape
// and pinned tests cover.
TEST(BetaRatioInverse, InvertsBetaInc) {
    for (const double p : {0.5, 1.0, 2.5, 10.0, 60.0}) {
        for (const double q : {0.5, 1.0, 4.0, 25.0}) {
            for (const double alpha : {1e-300, 1e-10, 0.001, 0.05, 0.3, 0.5, 0.7, 0.95, 0.999}) {
                if (alpha < 1e-100 && p <= 1.0) continue;
                SCOPED_TRACE(testing::Message() << "p " << p << ", q " << q << ", alpha " << alpha);
                int fault = -1;
                const double x = BetaRatioInverse(p, q, LnBeta(p, q), alpha, fault);
                EXPECT_EQ(fault, 0);
                EXPECT_NEAR(BetaInc(x, p, q) / alpha, 1.0, 1e-5) << "x " << x;
            }
        }
    }
}

// For a shape below about 5e-5 the accuracy exponent −5/pp² − 1/a^0.2 − 13
// lies beyond the int range (−5e12 for 1e-6); it is held at −308 before it
// is converted. The true points here are below the double range, and the
// iteration, whose stopping test is absolute in x, ends close to 0.
TEST(BetaRatioInverse, TinyShapeHoldsTheAccuracyExponentAtItsFloor) {
    const struct {
        double p, q, alpha;
    } cases[] = {{1e-6, 2, 0.3}, {1e-5, 0.5, 0.7}, {2e-5, 3, 0.5}};
    for (const auto& c : cases) {
        int fault = -1;
        const double x = BetaRatioInverse(c.p, c.q, LnBeta(c.p, c.q), c.alpha, fault);
        EXPECT_EQ(fault, 0) << "p " << c.p << ", q " << c.q << ", alpha " << c.alpha;
        EXPECT_GE(x, 0.0) << "p " << c.p << ", q " << c.q << ", alpha " << c.alpha;
        EXPECT_LT(x, 1e-6) << "p " << c.p << ", q " << c.q << ", alpha " << c.alpha;
    }
}

struct FaultCase {
    const char* what;
    double p, q, beta, alpha;
    int fault;
};

// On every fault alpha comes back unchanged; the parameters are tested first.
TEST(BetaRatioInverse, FaultCodes) {
    const FaultCase cases[] = {
        {"alpha 0", 2, 3, 0.0, 0.0, 0},
        {"alpha 1", 2, 3, 0.0, 1.0, 0},
        {"p 0", 0, 3, 0.0, 0.5, 1},
        {"q negative, alpha out too", 2, -1, 0.0, 1.5, 1},
        {"p NaN", kNaN, 3, 0.0, 0.5, 1},
        {"q infinite", 2, kInf, 0.0, 0.5, 1},
        {"beta NaN", 2, 3, kNaN, 0.5, 1},
        {"beta infinite", 2, 3, kInf, 0.5, 1},
        {"alpha below 0", 2, 3, 0.0, -0.1, 2},
        {"alpha above 1", 2, 3, 0.0, 1.5, 2},
        {"alpha infinite", 2, 3, 0.0, -kInf, 2},
    };
    for (const FaultCase& c : cases) {
        int fault = -1;
        const double got = BetaRatioInverse(c.p, c.q, c.beta, c.alpha, fault);
        EXPECT_EQ(fault, c.fault) << c.what;
        EXPECT_EQ(got, c.alpha) << c.what;
    }
    int fault = -1;
    EXPECT_TRUE(std::isnan(BetaRatioInverse(2, 3, 0.0, kNaN, fault)));
    EXPECT_EQ(fault, 2);
}

// With p = 1e4 and q = 0.1 the point for alpha = 1e-100 lies so far out
// that the beta density there overflows: the Newton correction is not
// finite, no step can be cut short enough, and the search gives up.
TEST(BetaRatioInverse, CorrectionThatIsNotFiniteGivesFaultThree) {
    int fault = -1;
    EXPECT_EQ(BetaRatioInverse(1e4, 0.1, LnBeta(1e4, 0.1), 1e-100, fault), 1e-100);
    EXPECT_EQ(fault, 3);
}

TEST(BetaRatioInverse, ErrorOfTheForwardFunctionPassesWithFaultZero) {
    int fault = -1;
    EXPECT_EQ(RaisedMessage([&] { BetaRatioInverse(1e5, 1e5, LnBeta(1e5, 1e5), 0.5, fault); }),
              "Error in routine BetaCF: ITMAX exceeded");
    EXPECT_EQ(fault, 0);
}

}  // namespace
