// Quantiles of the chi-square distribution: the x with Q(a, x) = q or
// P(a, x) = p for a = df/2, whichever probability is the smaller, so that
// the equation keeps its digits. Halley's method on ln x solves
// ln T(a, x) = ln s for the tail T, from a starting value after Gil, Segura
// and Temme (SIAM J. Sci. Comput. 34, 2012): the small-x form
// P ≈ x^a/Γ(a + 1), the large-x form Q ≈ x^(a-1) e^-x/Γ(a), and the
// Wilson-Hilferty cube-root normal approximation between them. A bracket
// catches the steps that would leave the root's side.
#include <algorithm>
#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "chisquare/central.hpp"
#include "chisquare/classic.hpp"
#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kEpsilon = std::numeric_limits<double>::epsilon();
const int kMaxSteps = 100;           // measured: at most about 10 are needed
const double kSmallStart = -2.3;     // ln 0.1: where x^a/Γ(a + 1) serves as P
const double kNearTheEnds = 1e-250;  // starts below it (or above its inverse)
const double kNearRoot = 1e-3;       // steps in ln x below it
const double kStartSettled = 1e-3;   // the far-tail start moves less: Halley does the rest
const double kExpReach = 700.0;      // e^±700 is inside the doubles
const double kSmallStep = 1e-4;      // e^du to the cubic term: du⁴/24 is below 5e-18

// The wanted tail T at x > 0 (Q where upper, P otherwise), and
// x·density/T = |d ln T / d ln x|.
struct TailAt {
    detail::Scaled tail;
    double slope;
};

TailAt tail_at(const detail::GammaShape& shape, double x, bool upper) {
    const detail::GammaTail t = detail::gamma_tail(shape, x);
    if (t.upper == upper) {
        // The series and the fraction give both with one exponent.
        const double apart = t.front.exponent - t.tail.exponent;
        const double mantissas = t.front.mantissa / t.tail.mantissa;
        if (std::fabs(apart) < kExpReach) return {t.tail, mantissas * std::exp(apart)};
        return {t.tail, std::exp(apart + std::log(mantissas))};
    }
    const double smaller = t.tail.value();
    return {{1.0 - smaller, 0.0}, t.front.value() / (1.0 - smaller)};
}

// ln(T/s). Near 1e-300 ln T - ln s would carry the rounding of numbers near
// 700, about 1e-13, into T; the ratio keeps T's own digits where it exists.
double log_ratio(const detail::Scaled& tail, double s, double log_s) {
    const double ratio = tail.value() / s;
    if (ratio > 0.0 && std::isfinite(ratio)) return std::log(ratio);
    return tail.log() - log_s;
}

double log_tail(const detail::GammaShape& shape, double x, bool upper) {
    return tail_at(shape, x, upper).tail.log();
}

// z with P(Z >= z) = s for a standard normal Z and s <= 1/2; the classic
// routine is exact enough for a start, and below its range the asymptotic
// form of the tail serves.
double upper_normal_point(double s) {
    if (s >= 1e-20) return -point_normal(s);
    const double t = -2.0 * std::log(s);
    return std::sqrt(t - std::log(t) - std::log(detail::kTwoPi));
}

// ln x for P ≈ x^a/Γ(a + 1), which holds for x small against a + 1, and
// for a < 1 also Q ≈ 1 - x^a/Γ(a + 1) while x is small.
double small_start_log(double a, double log_s, double s, bool upper) {
    return ((upper ? std::log1p(-s) : log_s) + std::lgamma(a + 1.0)) / a;
}

// A first x for T(a, x) = s.
double starting_x(double a, double log_s, double s, bool upper) {
    if (a < 1.0) {
        const double small_log_x = small_start_log(a, log_s, s, upper);
        if (!upper || small_log_x < kSmallStart) return std::exp(small_log_x);
    }
    // Wilson-Hilferty: (X/a)^(1/3) is nearly normal with mean 1 - 1/(9a).
    const double z = upper_normal_point(s) * (upper ? 1.0 : -1.0);
    const double cube = 1.0 - 1.0 / (9.0 * a) + z / (3.0 * std::sqrt(a));
    if (!(cube > 0.0) && !upper) return std::exp(small_start_log(a, log_s, s, upper));
    double x = cube > 0.0 ? a * cube * cube * cube : 0.0;
    if (upper && (x > 2.0 * a || !(cube > 0.0))) {
        // Far in the upper tail: x = -ln s + (a - 1) ln x - ln Γ(a), iterated.
        x = std::max(x, -log_s);
        const double log_gamma_a = std::lgamma(a);
        for (int i = 0; i < 8; ++i) {
            const double next = std::max(a, -log_s + (a - 1.0) * std::log(x) - log_gamma_a);
            const bool settled = std::fabs(next - x) <= kStartSettled * x;
            x = next;
            if (settled) break;
        }
    }
    return x;
}

// The x with T(a, x) = s for s in (0, 1), a finite and above 0.
double gamma_quantile(double a, double s, bool upper) {
    const double log_s = std::log(s);
    const detail::GammaShape shape = detail::gamma_shape(a);
    const double smallest = std::numeric_limits<double>::denorm_min();
    const double largest = std::numeric_limits<double>::max();
    double x = std::min(std::max(starting_x(a, log_s, s, upper), smallest), largest);
    // Where the start lies near the ends of the doubles the root may lie
    // beyond them: say so at once.
    if (x < kNearTheEnds) {
        const double at_smallest = log_tail(shape, smallest, upper) - log_s;
        if (upper ? at_smallest <= 0.0 : at_smallest >= 0.0) return 0.0;
    }
    if (x > 1.0 / kNearTheEnds) {
        const double at_largest = log_tail(shape, largest, upper) - log_s;
        if (upper ? at_largest >= 0.0 : at_largest <= 0.0) return HUGE_VAL;
    }

    // Halley's method on f(u) = ln T - ln s with u = ln x. With r = x·density/T,
    // f' = -r and f'' = -r (a - x + r) for Q, f' = r and f'' = r (a - x - r)
    // for P. x itself is carried and moved by factors e^du, so that it keeps
    // its digits also where ln x is large.
    double low = smallest;  // the root's bracket
    double high = largest;
    for (int i = 0; i < kMaxSteps && x > 0.0; ++i) {
        const TailAt here = tail_at(shape, x, upper);
        const double f = log_ratio(here.tail, s, log_s);
        if (f == 0.0) break;
        // T rises with x for P and falls for Q.
        if ((f > 0.0) == upper) {
            low = x;
        } else {
            high = x;
        }
        const double r = here.slope;
        const double d1 = upper ? -r : r;
        const double d2 = upper ? -r * (a - x + r) : r * (a - x - r);
        const double newton = -f / d1;
        const double c = f * d2 / (2.0 * d1 * d1);
        const double du = std::fabs(c) < 0.5 ? newton / (1.0 - c) : newton;
        // Above the root of an upper tail, ln Q falls like -x: a step in x
        // itself reaches the root at once where a step in ln x would crawl.
        const double next = upper && du < -0.5 ? x * (1.0 + du)
                            : std::fabs(du) < kSmallStep
                                ? x + x * (du * (1.0 + du * (0.5 + du / 6)))
                                : x * std::exp(du);
        if (!(next > 0.0 && next >= low && next <= high)) {
            // The step left the bracket: bisect it on the log scale.
            x = std::exp(0.5 * (std::log(low) + std::log(high)));
            continue;
        }
        x = next;
        // Near the root Newton's error after a step du is about
        // |f''/(2f')|·du², and Halley's smaller still: below a fifth of the
        // rounding unit x is settled. Far from it f'' says little.
        if (std::fabs(du) < kNearRoot && std::fabs(d2 / (2.0 * d1)) * du * du <= 0.2 * kEpsilon)
            break;
    }
    return x;
}

double chi2_quantile(double prob, double df, bool upper_given) {
    if (!(prob >= 0.0 && prob <= 1.0) || !(df > 0.0)) return kNaN;
    if (upper_given ? prob == 1.0 : prob == 0.0) return 0.0;
    if (upper_given ? prob == 0.0 : prob == 1.0) return HUGE_VAL;
    if (std::isinf(df)) return HUGE_VAL;
    // Two degrees of freedom: Q = e^(-x/2), inverted exactly.
    if (df == 2.0) return -2.0 * (upper_given ? std::log(prob) : std::log1p(-prob));
    // Solve for the smaller of the two probabilities.
    const bool solve_upper = upper_given ? prob <= 0.5 : prob > 0.5;
    const double s = upper_given == solve_upper ? prob : 1.0 - prob;  // exact above 1/2
    return 2.0 * gamma_quantile(detail::chi_square_shape(df), s, solve_upper);
}

}  // namespace

double chi2_lower_quantile(double prob, double df) noexcept {
    return chi2_quantile(prob, df, false);
}
double chi2_upper_quantile(double prob, double df) noexcept {
    return chi2_quantile(prob, df, true);
}

}  // namespace ChiSquare
