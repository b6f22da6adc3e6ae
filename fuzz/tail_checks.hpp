// Checks of tails, their logarithms and quantiles against the accuracy a
// family promises (chisquare/accuracy_promises.tsv): a tail relative where
// it is at least 1e-300 (as much of 1e-300 absolutely below), a logarithm
// relative to max(1, |ln|), a quantile relative.
#ifndef KESTRUNE_FUZZ_TAIL_CHECKS_HPP
#define KESTRUNE_FUZZ_TAIL_CHECKS_HPP

#include <cfloat>
#include <cmath>

#include "accuracy_promises.hpp"
#include "fuzz_report.hpp"

// How far a tail may lie from the true one under its promise.
inline double Slack(double tail, double promise) {
    return promise * std::fmax(tail, 1e-300);
}

// A logarithm matches its tail where the tail is a normal number: the log's
// error, up to log_promise·max(1, |ln|), is a relative error of the exp, on
// top of the tail's own and the rounding of exp.
inline void ExpectLogMatches(double tail, double log_tail, const char* what, double tail_promise,
                             double log_promise) {
    if (tail < DBL_MIN) return;
    const double tolerance =
        tail_promise + log_promise * std::fmax(1, std::fabs(log_tail)) + 2 * DBL_EPSILON;
    Expect(std::fabs(std::exp(log_tail) - tail) <= tolerance * tail, what, log_tail);
}

// A quantile x keeps its promise when prob lies between the tails at
// x·(1 ∓ quantile_promise), each known to its own promise. The bracket
// carries the conditioning without a derivative, also where the tail changes
// by orders of magnitude within one ulp of x (d.f. 1e35 near the mean).
// tail(at) is the tail at at.
template <typename Tail>
void ExpectRoundTrip(const char* what, Tail tail, double x, double prob, double tail_promise,
                     double quantile_promise) {
    const double near = tail(x * (1 - quantile_promise));
    const double far = tail(x * (1 + quantile_promise));
    const double low = std::fmin(near, far) - Slack(std::fmin(near, far), tail_promise);
    const double high = std::fmax(near, far) + Slack(std::fmax(near, far), tail_promise);
    if (!(prob >= low && prob <= high)) Fail(what, tail(x));
}

#endif  // KESTRUNE_FUZZ_TAIL_CHECKS_HPP
