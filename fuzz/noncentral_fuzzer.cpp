// Fuzzes the noncentral chi-square family and the power analysis with
// arbitrary doubles and checks the invariants that hold for every argument:
//   - outside the domain (NaN, df <= 0, ncp < 0, prob outside [0, 1], x and
//     df or ncp both infinite) the result is NaN, inside it never is;
//   - the tails lie in [0, 1], the log tail at or below 0, finite for finite
//     x, and matching the tail where that is a normal number;
//   - where the family promises its digits (d.f. 0.01 to 1e5, ncp up to
//     1e6; checked a little beyond), the upper tail never falls as ncp
//     rises nor rises as x rises, beyond twice the promised accuracy of a
//     tail (chisquare/accuracy_promises.tsv), and a quantile fed back into
//     its tail gives the probability, to the tail's promise plus the
//     quantile's times the conditioning;
//   - there too, the power lies between the level and 1 and grows with n,
//     and the sample size fed back into the power gives the power asked for.
// The first byte picks the check, the rest supplies the arguments (see
// FuzzInput).
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "chisquare/chisquare.hpp"
#include "fuzz_input.hpp"
#include "fuzz_report.hpp"
#include "tail_checks.hpp"

namespace {

// Where the family promises its digits, with a margin.
bool Promised(double df, double ncp) {
    return df >= 1e-3 && df <= 1e6 && ncp <= 1e7;
}

bool InDomain(double x, double df, double ncp) {
    const bool unbounded = std::isinf(df) || std::isinf(ncp);
    return !std::isnan(x) && df > 0 && ncp >= 0 && !(unbounded && x == HUGE_VAL);
}

void FuzzTails(FuzzInput& in) {
    const double x = in.Double();
    const double df = in.Double();
    const double ncp = in.Double();
    Describe("noncentral tails (x = %a, df = %a, ncp = %a)", x, df, ncp);
    const double lower = ChiSquare::nc_chi2_lower(x, df, ncp);
    const double upper = ChiSquare::nc_chi2_upper(x, df, ncp);
    const double log_upper = ChiSquare::log_nc_chi2_upper(x, df, ncp);
    if (!InDomain(x, df, ncp)) {
        Expect(std::isnan(lower) && std::isnan(upper) && std::isnan(log_upper),
               "a result outside the domain is not NaN", upper);
        return;
    }
    Expect(lower >= 0 && lower <= 1, "lower tail outside [0, 1] or NaN", lower);
    Expect(upper >= 0 && upper <= 1, "upper tail outside [0, 1] or NaN", upper);
    Expect(log_upper <= 0, "ln of the upper tail above 0 or NaN", log_upper);
    const bool finite = std::isfinite(x) && std::isfinite(df) && std::isfinite(ncp);
    if (finite && df <= 1e300 && ncp <= 1e300)
        Expect(log_upper > -HUGE_VAL, "ln of the upper tail -inf for finite x", log_upper);
    ExpectLogMatches(upper, log_upper, "ln of the upper tail does not match it",
                     kPromiseNoncentralTail, kPromiseNoncentralLog);
}

// The upper tail falls with x and rises with ncp.
void FuzzMonotone(FuzzInput& in) {
    const double x = in.Double();
    const double df = in.Double();
    const double ncp = in.Double();
    if (!InDomain(x, df, ncp) || !std::isfinite(x + df + ncp)) return;
    const bool along_x = in.Byte() & 1;
    const double step = in.Byte() & 2 ? 0.0 : std::fabs(in.Double());
    double x2 = x, ncp2 = ncp;
    if (along_x) {
        x2 = step == 0.0 ? std::nextafter(x, HUGE_VAL) : x + step;
    } else {
        ncp2 = step == 0.0 ? std::nextafter(ncp, HUGE_VAL) : ncp + step;
    }
    if (!InDomain(x2, df, ncp2) || !std::isfinite(x2 + ncp2) || !Promised(df, ncp2)) return;
    Describe("upper tail from (x = %a, df = %a, ncp = %a) to (x = %a, ncp = %a)", x, df, ncp, x2,
             ncp2);
    const double q = ChiSquare::nc_chi2_upper(x, df, ncp);
    const double q2 = ChiSquare::nc_chi2_upper(x2, df, ncp2);
    Expect(!std::isnan(q + q2), "a tail is NaN", q + q2);
    // Each of the two tails may err by the promise.
    const double slack = Slack(q, 2 * kPromiseNoncentralTail);
    if (along_x) {
        Expect(q2 <= q + slack, "the upper tail rises with x", q2 - q);
    } else {
        Expect(q2 >= q - slack, "the upper tail falls with ncp", q2 - q);
    }
}

void FuzzQuantiles(FuzzInput& in) {
    const double prob = in.Double();
    const double df = in.Double();
    const double ncp = in.Double();
    Describe("noncentral quantiles (prob = %a, df = %a, ncp = %a)", prob, df, ncp);
    const double lower = ChiSquare::nc_chi2_lower_quantile(prob, df, ncp);
    const double upper = ChiSquare::nc_chi2_upper_quantile(prob, df, ncp);
    if (!(prob >= 0 && prob <= 1 && df > 0 && ncp >= 0)) {
        Expect(std::isnan(lower) && std::isnan(upper), "a quantile outside the domain is not NaN",
               upper);
        return;
    }
    Expect(lower >= 0, "lower quantile negative or NaN", lower);
    Expect(upper >= 0, "upper quantile negative or NaN", upper);
    if (!Promised(df, ncp) || prob < DBL_MIN) return;
    if (upper >= DBL_MIN && std::isfinite(upper))
        ExpectRoundTrip(
            "upper tail at the upper quantile",
            [df, ncp](double at) { return ChiSquare::nc_chi2_upper(at, df, ncp); }, upper, prob,
            kPromiseNoncentralTail, kPromiseNoncentralQuantile);
    if (lower >= DBL_MIN && std::isfinite(lower))
        ExpectRoundTrip(
            "lower tail at the lower quantile",
            [df, ncp](double at) { return ChiSquare::nc_chi2_lower(at, df, ncp); }, lower, prob,
            kPromiseNoncentralTail, kPromiseNoncentralQuantile);
}

void FuzzPower(FuzzInput& in) {
    const double w = in.Double();
    const double df = in.Double();
    const double alpha = in.Double();
    const double target = in.Double();
    Describe("power analysis (w = %a, df = %a, alpha = %a, power = %a)", w, df, alpha, target);
    const bool inside = w >= 0 && df > 0 && std::isfinite(df) && alpha >= 0 && alpha <= 1;
    const double n = ChiSquare::chi2_sample_size(w, df, alpha, target);
    if (!inside || !(target >= 0 && target <= 1)) {
        Expect(std::isnan(n), "a sample size outside the domain is not NaN", n);
        return;
    }
    Expect(n >= 0, "sample size negative or NaN", n);
    // Where the critical value underflows to 0 (d.f. 0.002 at alpha 0.9 puts
    // it near 1e-1000) every n > 0 has power 1: no n in between to find.
    if (!(n > 0) || std::isinf(n) || std::isinf(w) || !Promised(df, w * w * n) ||
        !(ChiSquare::chi2_upper_quantile(alpha, df) >= DBL_MIN))
        return;
    // The power at n(1 ∓ the sample size's promise) brackets the target. The
    // powers are tails at the same critical value, each within a tail's promise.
    const double promise = kPromiseNoncentralSampleSize;
    const double below = ChiSquare::chi2_power(w, n * (1 - promise), df, alpha);
    const double above = ChiSquare::chi2_power(w, n * (1 + promise), df, alpha);
    const auto slack = [](double power) { return Slack(power, kPromiseNoncentralTail); };
    Expect(below >= alpha - slack(alpha) && above <= 1, "power outside [alpha, 1]", below);
    Expect(below <= above + slack(above), "power falls as n grows", above - below);
    // Where n is so large or small that the promise moves w²n by less than
    // the rounding of the tail, the bracket is the tail's own accuracy.
    Expect(target >= below - slack(below) - 1e-15 && target <= above + slack(above) + 1e-15,
           "the power at the sample size misses the target", below);
}

const Fuzzer kFuzzers[] = {FuzzTails, FuzzMonotone, FuzzQuantiles, FuzzPower};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    PickCheck(in, kFuzzers)(in);
    return 0;
}
