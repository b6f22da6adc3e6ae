// The power of the chi-square test and the sample size that reaches a given
// power. With Cohen's effect size w and n subjects the test statistic is
// noncentral chi-square with noncentrality λ = w²n (J. Cohen, Statistical
// Power Analysis for the Behavioral Sciences, 1988, ch. 7), and the test
// rejects beyond the central critical value c.
#include <algorithm>
#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "chisquare/central.hpp"
#include "chisquare/classic.hpp"
#include "chisquare/noncentral.hpp"
#include "noncentral/noncentral_distribution.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/root_bracket.hpp"

namespace ChiSquare {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kNormalEnd = 1e-15;  // the start's normal point is clamped to [it, 1 - it]
// From this d.f. on (the tails' own Patnaik region), the critical value c
// lies so few ulps of df above df that c - df, all the test's level and
// power depend on, is lost: there the test statistic is taken as normal,
// with mean df + λ and variance 2(df + 2λ), and c - df as z·√(2 df), z the
// normal point of the level. Its skewness, √(8/df), bounds the error (6e-8
// at the start, falling beyond).
const double kNormalDf = 0x1p51;

// z with P(Z > z) = s for a standard normal Z and 0 < s < 1: the classic
// point (or the tail's asymptotic form where s is below its range), then
// Newton's method on ln P(Z > z), with the tail from erfc.
double upper_normal_point(double s) {
    double z = 0.0;
    if (s >= 1e-20) {
        z = -point_normal(s);
    } else {
        const double t = -2.0 * std::log(s);
        z = std::sqrt(t - std::log(t) - std::log(detail::kTwoPi));
    }
    for (int i = 0; i < 4; ++i) {
        const double tail = 0.5 * std::erfc(z / detail::kSqrtTwo);
        const double density = std::exp(-0.5 * z * z) / detail::kSqrtTwoPi;
        if (!(tail > 0.0) || !(density > 0.0)) break;
        z += std::log(tail / s) * tail / density;
    }
    return z;
}

// The test's power in the normal form, where df >= kNormalDf: P(X > c) =
// P(Z > (z_alpha - k)/√(1 + 2√2 k/√df)), k = λ/√(2 df).
double normal_power(double lambda, double df, double alpha) {
    if (!std::isfinite(lambda)) return 1.0;
    const double k = lambda / (detail::kSqrtTwo * std::sqrt(df));
    const double t = (upper_normal_point(alpha) - k) /
                     std::sqrt(1.0 + 2.0 * detail::kSqrtTwo * k / std::sqrt(df));
    return 0.5 * std::erfc(t / detail::kSqrtTwo);
}

// The λ at which normal_power reaches power: k = z_alpha - z_power·√(1 +
// 2√2 k/√df), whose right side hardly moves with k at these d.f.
double normal_lambda(double df, double alpha, double power) {
    const double z_alpha = upper_normal_point(alpha);
    const double z_power = upper_normal_point(power);
    double k = z_alpha - z_power;
    for (int i = 0; i < 8; ++i)
        k = z_alpha - z_power * std::sqrt(1.0 + 2.0 * detail::kSqrtTwo * k / std::sqrt(df));
    return k * detail::kSqrtTwo * std::sqrt(df);
}

bool valid_probability(double p) {
    return p >= 0.0 && p <= 1.0;
}

// A first μ = λ/2 for P(X > c) = power, from the normal approximation
// X ≈ N(df + λ, 2(df + 2λ)): λ = c - df + z·√(2(df + 2λ)), iterated.
double starting_mu(double c, double df, double power) {
    const double p = std::min(std::max(power, kNormalEnd), 1.0 - kNormalEnd);
    const double z = -point_normal(1.0 - p);  // Φ^-1(power)
    double lambda = std::max(c - df, 1.0);
    for (int i = 0; i < 4; ++i)
        lambda = std::max(c - df + z * std::sqrt(2.0 * (df + 2.0 * lambda)), 1e-3);
    return 0.5 * lambda;
}

// The μ with P(X > c) = power, for alpha < power < 1: Newton's method on
// u = ln μ for ln T(μ) = ln s, T the smaller of P(X > c) and P(X <= c) at
// the target, with dQ/dμ = shift.
double noncentral_mu(double c, double df, double power) {
    const double a = detail::chi_square_shape(df);
    const double y = 0.5 * c;
    const bool upper = power <= 0.5;
    const double s = upper ? power : 1.0 - power;  // exact above 1/2
    double mu = starting_mu(c, df, power);
    detail::RootBracket bracket(0.0, HUGE_VAL);
    for (int i = 0; i < detail::kRootSearchSteps; ++i) {
        const detail::NoncentralTail t = detail::noncentral_tail(a, mu, y, true);
        const double tail = t.upper == upper ? t.tail.value() : 1.0 - t.tail.value();
        const double log_ratio = std::log(tail / s);
        if (log_ratio == 0.0) break;
        // Q rises with μ and P falls.
        bracket.narrow(mu, (log_ratio < 0.0) == upper);
        const double slope = mu * t.shift.value() / tail * (upper ? 1.0 : -1.0);
        const double du = -log_ratio / slope;
        const double next = mu * std::exp(du);
        const double low = bracket.low(), high = bracket.high();
        if (bracket.crawling(log_ratio, du) || !(next > low && next < high)) {
            // A step that leaves the bracket, or crawls: widen the bracket
            // while a side of the root is unknown, else bisect it on the log
            // scale.
            mu = std::isinf(high)   ? 4.0 * low
                 : low == 0.0       ? 0.25 * high
                 : high < 2.0 * low ? low + 0.5 * (high - low)
                                    : std::sqrt(low) * std::sqrt(high);
            bracket.bisected();
            continue;
        }
        mu = next;
        if (bracket.settles(du)) break;
    }
    return mu;
}

}  // namespace

double chi2_power(double w, double n, double df, double alpha) noexcept {
    if (!(w >= 0.0) || !(n >= 0.0) || !(df > 0.0) || std::isinf(df) || !valid_probability(alpha))
        return kNaN;
    if (w == 0.0 || n == 0.0) return alpha;  // no effect: the test's level
    if (alpha == 0.0 || alpha == 1.0) return alpha;
    if (df >= kNormalDf) return normal_power(w * w * n, df, alpha);
    const double c = chi2_upper_quantile(alpha, df);
    return nc_chi2_upper(c, df, w * w * n);
}

double chi2_sample_size(double w, double df, double alpha, double power) noexcept {
    if (!(w >= 0.0) || !(df > 0.0) || std::isinf(df) || !valid_probability(alpha) ||
        !valid_probability(power))
        return kNaN;
    if (power <= alpha) return 0.0;  // reached without subjects
    if (power == 1.0 || w == 0.0 || alpha == 0.0) return HUGE_VAL;
    if (df >= kNormalDf) return normal_lambda(df, alpha, power) / w / w;
    const double c = chi2_upper_quantile(alpha, df);
    const double mu = noncentral_mu(c, df, power);
    return 2.0 * mu / w / w;
}

double chi2_subjects_needed(double w, double df, double alpha, double power) noexcept {
    const double real = chi2_sample_size(w, df, alpha, power);
    if (!std::isfinite(real)) return real;
    // The real n is right to a few units in its last place, so its ceiling
    // can be one off where it lies that close to a whole number: the powers
    // at the neighbours decide.
    const double n = std::ceil(real);
    if (n > 0.0 && chi2_power(w, n - 1.0, df, alpha) >= power) return n - 1.0;
    return chi2_power(w, n, df, alpha) >= power ? n : n + 1.0;
}

}  // namespace ChiSquare
