// Helpers shared by the module's tests.
#ifndef CHISQUARE_TEST_SUPPORT_HPP
#define CHISQUARE_TEST_SUPPORT_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "chisquare/classic.hpp"

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln B(p, q) as callers of BetaRatio and BetaRatioInverse form it.
inline double LnBeta(double p, double q) {
    return ChiSquare::LNGAMMA(p) + ChiSquare::LNGAMMA(q) - ChiSquare::LNGAMMA(p + q);
}

// got within tolerance of want, measured in units of scale; what names the
// value in the failure. Equal values pass (0 and infinities too), and NaN
// matches NaN.
inline testing::AssertionResult Within(const char* what, double got, double want, double scale,
                                       double tolerance) {
    const double error = std::fabs(got - want) / scale;
    if (got == want || (std::isnan(got) && std::isnan(want)) || error <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << what << " got " << testing::PrintToString(got) << ", want "
           << testing::PrintToString(want) << " (error " << error << " of " << tolerance << ")";
}

// got within tolerance of want, relative to want.
inline testing::AssertionResult RelativelyNear(const char* what, double got, double want,
                                               double tolerance) {
    return Within(what, got, want, std::fabs(want), tolerance);
}

// Below it no relative promise holds for a tail: it is checked relative to
// the floor, and through its logarithm.
const double kTailFloor = 1e-300;

// A tail within tolerance of want, relative to max(want, kTailFloor).
inline testing::AssertionResult TailNear(const char* what, double got, double want,
                                         double tolerance) {
    return Within(what, got, want, std::fmax(want, kTailFloor), tolerance);
}

// A logarithm within tolerance of want, relative to max(1, |want|).
inline testing::AssertionResult LogNear(const char* what, double got, double want,
                                        double tolerance) {
    return Within(what, got, want, std::fmax(1.0, std::fabs(want)), tolerance);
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

// The reference tables' text: the numbers of a field separated by blanks,
// and the fields of a line separated by tabs.
inline std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    std::string word;
    while (in >> word) values.push_back(std::strtod(word.c_str(), nullptr));
    return values;
}

inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

#endif  // CHISQUARE_TEST_SUPPORT_HPP
