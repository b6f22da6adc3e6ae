// Checks of tails, their logarithms and quantiles against the accuracy the
// full-precision and noncentral families promise: tails to 1e-14 relative
// (1e-14 of 1e-300 absolute below it), logarithms to 1e-14 relative to
// max(1, |ln|), quantiles to 1e-13 relative.
#ifndef KESTRUNE_FUZZ_TAIL_CHECKS_HPP
#define KESTRUNE_FUZZ_TAIL_CHECKS_HPP

#include <cfloat>
#include <cmath>

#include "fuzz_report.hpp"

const double kTailAccuracy = 1e-14;
const double kQuantileAccuracy = 1e-13;

// How far a tail may lie from the true one.
inline double Slack(double tail) {
    return kTailAccuracy * std::fmax(tail, 1e-300);
}

// A logarithm matches its tail where the tail is a normal number: the log's
// error, up to 1e-14·max(1, |ln|), is a relative error of the exp, on top of
// the tail's own and the rounding of exp.
inline void ExpectLogMatches(double tail, double log_tail, const char* what) {
    if (tail < DBL_MIN) return;
    const double tolerance =
        kTailAccuracy * (1 + std::fmax(1, std::fabs(log_tail))) + 2 * DBL_EPSILON;
    Expect(std::fabs(std::exp(log_tail) - tail) <= tolerance * tail, what, log_tail);
}

// A quantile x is right to its 1e-13 when prob lies between the tails at
// x·(1 ∓ 1e-13), each known to its goal. The bracket carries the conditioning
// without a derivative, also where the tail changes by orders of magnitude
// within one ulp of x (d.f. 1e35 near the mean). tail(at) is the tail at at.
template <typename Tail>
void ExpectRoundTrip(const char* what, Tail tail, double x, double prob) {
    const double near = tail(x * (1 - kQuantileAccuracy));
    const double far = tail(x * (1 + kQuantileAccuracy));
    const double low = std::fmin(near, far) - Slack(std::fmin(near, far));
    const double high = std::fmax(near, far) + Slack(std::fmax(near, far));
    if (!(prob >= low && prob <= high)) Fail(what, tail(x));
}

#endif  // KESTRUNE_FUZZ_TAIL_CHECKS_HPP
