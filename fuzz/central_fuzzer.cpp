// Fuzzes the full-precision family with arbitrary doubles and checks the
// invariants that hold for every argument, whatever its accuracy:
//   - outside the domain (NaN, a <= 0, x < 0, df <= 0, prob outside [0, 1],
//     both arguments infinite) the result is NaN, inside it never is;
//   - the tails lie in [0, 1], their logarithms at or below 0 and matching
//     the tails where those are normal numbers;
//   - Q never rises and P never falls as x rises, beyond twice the accuracy
//     that the family promises for each (chisquare/accuracy_promises.tsv);
//   - a quantile fed back into its tail gives the probability, to the tail's
//     promise plus the quantile's times the conditioning;
//   - the density is at least 0, and at most 1/2 from 2 degrees of freedom.
// The first byte picks the check, the rest supplies the arguments (see
// FuzzInput); the second argument may be drawn close to the first, where
// large shapes are hard.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "chisquare/central.hpp"
#include "fuzz_input.hpp"
#include "fuzz_report.hpp"
#include "tail_checks.hpp"

namespace {

// The second argument: any double, or one within a few standard deviations
// (√a) or a relative 2^-40 of the first.
double Partner(FuzzInput& in, double first) {
    const std::uint8_t form = in.Byte() % 4;
    const double z = (static_cast<int>(in.Byte()) - 128) / 16.0;
    if (form == 0 && first > 0) return first + z * std::sqrt(first);
    if (form == 1) return first * (1 + z * 0x1p-40);
    return in.Double();
}

// ---- Tails ---------------------------------------------------------------------

// The promises for the tails of shape a (d.f. 2a).
double TailPromise(double a) {
    return a >= 1 && a <= 10 ? kPromiseCentralTailShape1To10 : kPromiseCentralTail;
}

bool InGammaDomain(double a, double x) {
    return a > 0 && x >= 0 && !(std::isinf(a) && std::isinf(x));
}

void CheckTailPair(double a, double x, double p, double q, double log_p, double log_q,
                   bool inside) {
    if (!inside) {
        Expect(std::isnan(p) && std::isnan(q) && std::isnan(log_p) && std::isnan(log_q),
               "a result outside the domain is not NaN", p);
        return;
    }
    Expect(p >= 0 && p <= 1, "P outside [0, 1]", p);
    Expect(q >= 0 && q <= 1, "Q outside [0, 1]", q);
    Expect(log_p <= 0, "ln P above 0 or NaN", log_p);
    Expect(log_q <= 0, "ln Q above 0 or NaN", log_q);
    // Q > 0 for finite x and P > 0 for x > 0; up to a = 1e300 their logs lie
    // within the double range.
    if (a <= 1e300 && std::isfinite(x)) Expect(log_q > -HUGE_VAL, "ln Q -inf for finite x", log_q);
    if (a <= 1e300 && x >= DBL_MIN) Expect(log_p > -HUGE_VAL, "ln P -inf for x > 0", log_p);
    ExpectLogMatches(q, log_q, "ln Q does not match Q", TailPromise(a), kPromiseCentralLog);
    ExpectLogMatches(p, log_p, "ln P does not match P", TailPromise(a), kPromiseCentralLog);
}

void FuzzGammaTails(FuzzInput& in) {
    const double a = in.Double();
    const double x = Partner(in, a);
    Describe("gamma tails (a = %a, x = %a)", a, x);
    const bool inside = InGammaDomain(a, x);
    CheckTailPair(a, x, ChiSquare::gamma_p(a, x), ChiSquare::gamma_q(a, x),
                  ChiSquare::log_gamma_p(a, x), ChiSquare::log_gamma_q(a, x), inside);
}

void FuzzChiSquareTails(FuzzInput& in) {
    const double df = in.Double();
    const double value = Partner(in, df);
    Describe("chi-square tails and density (value = %a, df = %a)", value, df);
    // Below 0 the tails are 1 and 0 for any df > 0, an infinite one too.
    const bool inside = df > 0 && !std::isnan(value) && !(std::isinf(df) && value == HUGE_VAL);
    const double lower = ChiSquare::chi2_lower(value, df);
    const double upper = ChiSquare::chi2_upper(value, df);
    const double log_upper = ChiSquare::log_chi2_upper(value, df);
    const double density = ChiSquare::chi2_density(value, df);
    if (!inside) {
        Expect(
            std::isnan(lower) && std::isnan(upper) && std::isnan(log_upper) && std::isnan(density),
            "a result outside the domain is not NaN", upper);
        return;
    }
    if (value < 0) {
        Expect(lower == 0 && upper == 1 && log_upper == 0 && density == 0,
               "below 0 the tails are not 0 and 1, or the density not 0", upper);
        return;
    }
    // From 2 degrees of freedom the density is largest at d.f. 2 and value 0.
    Expect(density >= 0 && (df < 2 || density <= 0.5 * (1 + 4 * DBL_EPSILON)),
           "the density below 0, above 1/2 or NaN", density);
    Expect(lower >= 0 && lower <= 1, "lower tail outside [0, 1]", lower);
    Expect(upper >= 0 && upper <= 1, "upper tail outside [0, 1]", upper);
    Expect(log_upper <= 0, "ln of the upper tail above 0 or NaN", log_upper);
}

// Q never rises, P never falls, from x to the next double and to a larger x.
void FuzzMonotone(FuzzInput& in) {
    const double a = in.Double();
    const double x = Partner(in, a);
    if (!InGammaDomain(a, x) || std::isinf(x)) return;
    const double larger = in.Byte() & 1 ? std::nextafter(x, HUGE_VAL) : x + std::fabs(in.Double());
    if (!(larger >= x) || !InGammaDomain(a, larger)) return;
    Describe("gamma tails at a = %a from x = %a to %a", a, x, larger);
    const double q = ChiSquare::gamma_q(a, x);
    const double p = ChiSquare::gamma_p(a, x);
    const double q_larger = ChiSquare::gamma_q(a, larger);
    const double p_larger = ChiSquare::gamma_p(a, larger);
    Expect(!std::isnan(q + p + q_larger + p_larger), "a tail is NaN", q + p + q_larger + p_larger);
    // Each of the two tails may err by the promise; below 1e-300 it is
    // absolute (subnormal tails move by whole ulps).
    const double promise = 2 * TailPromise(a);
    Expect(q_larger <= q + Slack(q, promise), "Q rises", q_larger - q);
    Expect(p_larger >= p - Slack(p, promise), "P falls", p_larger - p);
    const double log_q = ChiSquare::log_gamma_q(a, x);
    const double log_q_larger = ChiSquare::log_gamma_q(a, larger);
    const bool rises =
        log_q_larger > log_q &&
        log_q_larger - log_q > 2 * kPromiseCentralLog * std::fmax(1, std::fabs(log_q));
    Expect(!rises && !std::isnan(log_q_larger), "ln Q rises or is NaN", log_q_larger - log_q);
}

// ---- Quantiles -------------------------------------------------------------------

// The quantiles keep fewer digits below 0.05 d.f., where the tail hardly
// moves with x.
double QuantilePromise(double df) {
    return df < 0.05 ? kPromiseCentralQuantileSmallDf : kPromiseCentralQuantile;
}

void FuzzQuantiles(FuzzInput& in) {
    const double prob = in.Double();
    const double df = in.Double();
    Describe("chi-square quantiles (prob = %a, df = %a)", prob, df);
    const double lower = ChiSquare::chi2_lower_quantile(prob, df);
    const double upper = ChiSquare::chi2_upper_quantile(prob, df);
    if (!(prob >= 0 && prob <= 1 && df > 0)) {
        Expect(std::isnan(lower) && std::isnan(upper), "a quantile outside the domain is not NaN",
               upper);
        return;
    }
    if (std::isinf(df)) return;  // no limit is promised for an infinite df
    Expect(lower >= 0, "lower quantile negative or NaN", lower);
    Expect(upper >= 0, "upper quantile negative or NaN", upper);
    // Round trips where the quantile and the probability are normal numbers.
    if (prob < DBL_MIN) return;
    if (upper >= DBL_MIN && std::isfinite(upper))
        ExpectRoundTrip(
            "upper tail at the upper quantile",
            [df](double at) { return ChiSquare::chi2_upper(at, df); }, upper, prob,
            TailPromise(df / 2), QuantilePromise(df));
    if (lower >= DBL_MIN && std::isfinite(lower))
        ExpectRoundTrip(
            "lower tail at the lower quantile",
            [df](double at) { return ChiSquare::chi2_lower(at, df); }, lower, prob,
            TailPromise(df / 2), QuantilePromise(df));
}

const Fuzzer kFuzzers[] = {FuzzGammaTails, FuzzChiSquareTails, FuzzMonotone, FuzzQuantiles};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    PickCheck(in, kFuzzers)(in);
    return 0;
}
