#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "accuracy_promises.hpp"
#include "beta_cases.hpp"
#include "chisquare/classic.hpp"
#include "pinned.hpp"
#include "test_support.hpp"

using namespace ChiSquare;

namespace {

const char kItmax[] = "Error in routine BetaCF: ITMAX exceeded";
const char kInvalid[] = "Error in routine BetaInc: Invalid arguments";
const char kNoProbability[] = "Error in routine BetaInc: result not a probability";

// The fraction stops at a relative change of 3e-7, but settles further:
// what remains is mostly LNGAMMA's error in the front factor, which grows
// with the parameters (1e-8 at a = 1000, b = 700).
TEST(BetaInc, HighPrecisionValuesAndPinnedOutputs) {
    for (const BetaCase& c : kBetaCases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", a " << c.a << ", b " << c.b);
        const double got = BetaInc(c.x, c.a, c.b);
        EXPECT_TRUE(RelativelyNear("BetaInc", got, c.value, kPromiseClassicBeta));
        EXPECT_TRUE(Pinned(got, c.beta_inc));
    }
}

// With a parameter of 1 the function has a closed form: I_x(a, 1) = x^a and
// I_x(1, b) = 1 - (1 - x)^b. The fraction settles within a few steps there,
// on both sides of the switch point, and LNGAMMA's error in the front
// factor is what remains: up to 1e-9 relative on this grid.
TEST(BetaInc, ParameterOneGivesClosedForms) {
    for (const double other : {0.05, 0.5, 1.0, 3.0, 20.0, 300.0}) {
        for (const double x : {1e-6, 0.05, 0.3, 0.5, 0.77, 0.99}) {
            SCOPED_TRACE(testing::Message() << "x " << x << ", the other parameter " << other);
            EXPECT_TRUE(RelativelyNear("BetaInc", BetaInc(x, other, 1), std::pow(x, other),
                                       kPromiseClassicBeta))
                << "I_x(a, 1)";
            EXPECT_TRUE(RelativelyNear("BetaInc", BetaInc(x, 1, other),
                                       -std::expm1(other * std::log1p(-x)), kPromiseClassicBeta))
                << "I_x(1, b)";
        }
    }
}

// For a = b = 1 the function is x itself; 0.5 lies on the switch point and
// takes the second branch.
TEST(BetaInc, UniformCaseIsTheIdentity) {
    for (const double x : {1e-9, 0.1, 0.25, 0.5, 0.8, 0.999})
        EXPECT_NEAR(BetaInc(x, 1, 1), x, 1e-10);
}

// At the ends no logarithm is taken, and the fraction settles at 1 at once.
TEST(BetaInc, EndsAreExact) {
    for (const double a : {1e-3, 0.5, 2.0, 1e5}) {
        for (const double b : {1e-3, 3.0, 1e5}) {
            EXPECT_EQ(BetaInc(0.0, a, b), 0.0) << "a " << a << ", b " << b;
            EXPECT_EQ(BetaInc(-0.0, a, b), 0.0) << "a " << a << ", b " << b;
            EXPECT_EQ(BetaInc(1.0, a, b), 1.0) << "a " << a << ", b " << b;
        }
    }
    EXPECT_EQ(BetaCF(2.0, 3.0, 0.0), 1.0);
}

TEST(BetaInc, FractionThatDoesNotSettleRaises) {
    EXPECT_EQ(RaisedMessage([] { BetaInc(0.5, 1e5, 1e5); }), kItmax);
    EXPECT_EQ(RaisedMessage([] { BetaCF(1e5, 1e5, 0.5); }), kItmax);
    EXPECT_EQ(RaisedMessage([] { BetaInc(0.5, 10, 10); }), "(no error)");
}

TEST(BetaInc, ArgumentsOutsideTheDomainRaise) {
    const struct {
        double x, a, b;
    } cases[] = {
        {-0.1, 2, 3},   {1.1, 2, 3},    {kNaN, 2, 3},   {kInf, 2, 3},   {-kInf, 2, 3},
        {0.5, 0, 3},    {0.5, -1, 3},   {0.5, kNaN, 3}, {0.5, kInf, 3}, {0.5, 2, 0},
        {0.5, 2, -0.0}, {0.5, 2, kNaN}, {0.5, 2, kInf}, {0.0, 0, 3},    {1.0, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RaisedMessage([&] { BetaInc(c.x, c.a, c.b); }), kInvalid)
            << "x " << c.x << ", a " << c.a << ", b " << c.b;
    }
}

// ln Γ loses the front factor for extreme parameters: just above 1e-10 it is
// accurate only to some 1e-7, and for b of 1e100 ln Γ(a + b) − ln Γ(a) −
// ln Γ(b) cancels to 0. The results left [0, 1] (1 + 1.1e-7 and 4.5e307).
TEST(BetaInc, ResultThatIsNoProbabilityRaises) {
    const struct {
        double x, a, b;
    } cases[] = {
        {0.35471843221423233, 1.7626941571206797e-10, 0.026044539123116935},
        {4.9e-324, 2.2e-308, 1e100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RaisedMessage([&] { BetaInc(c.x, c.a, c.b); }), kNoProbability)
            << "x " << c.x << ", a " << c.a << ", b " << c.b;
    }
}

}  // namespace
