// Helpers shared by the module's tests.
#ifndef CHISQUARE_TEST_SUPPORT_HPP
#define CHISQUARE_TEST_SUPPORT_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "chisquare/chisquare.hpp"

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln B(p, q) as callers of BetaRatio and BetaRatioInverse form it.
inline double LnBeta(double p, double q) {
    return ChiSquare::LNGAMMA(p) + ChiSquare::LNGAMMA(q) - ChiSquare::LNGAMMA(p + q);
}

// got within tolerance of want, relative to want (equal values pass, also 0
// and infinities).
inline testing::AssertionResult RelativelyNear(double got, double want, double tolerance) {
    if (got == want || std::fabs(got - want) <= tolerance * std::fabs(want))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "got " << testing::PrintToString(got) << ", want " << testing::PrintToString(want);
}

// got within tolerance of want, measured in units of scale; what names the
// routine in the failure.
inline testing::AssertionResult Within(const char* what, double got, double want, double scale,
                                       double tolerance) {
    const double error = std::fabs(got - want) / scale;
    if (got == want || error <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << what << " got " << testing::PrintToString(got) << ", want "
           << testing::PrintToString(want) << " (error " << error << " of " << tolerance << ")";
}

// Runs call and returns the message of the ChiSquare::XMsg it raises, or
// "(no error)" when it returns normally.
template <typename Call>
std::string RaisedMessage(Call call) {
    try {
        call();
    } catch (const ChiSquare::XMsg& e) {
        return e.message;
    }
    return "(no error)";
}

#endif  // CHISQUARE_TEST_SUPPORT_HPP
