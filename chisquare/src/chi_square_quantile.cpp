// Quantiles of the chi-square distribution: the x with Q(a, x) = q or
// P(a, x) = p for a = df/2, whichever probability is the smaller, so that
// the equation keeps its digits. Newton's method on ln x solves
// ln T(a, x) = ln s for the tail T, from a starting value after Gil, Segura
// and Temme (SIAM J. Sci. Comput. 34, 2012): the small-x form
// P ≈ x^a/Γ(a + 1), the large-x form Q ≈ x^(a-1) e^-x/Γ(a), and the
// Wilson-Hilferty cube-root normal approximation between them. A bracket
// catches the steps that would leave the root's side.
#include <algorithm>
#include <cmath>
#include <limits>

#include "chisquare/chisquare.hpp"
#include "chisquare/full_precision.hpp"
#include "incomplete_gamma_ratio.hpp"

namespace ChiSquare {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kEpsilon = std::numeric_limits<double>::epsilon();
const int kMaxSteps = 100;        // measured: at most about 10 are needed
const double kSmallStart = -2.3;  // ln 0.1: where x^a/Γ(a + 1) serves as P

// ln T of the wanted tail T at x > 0 (Q where upper, P otherwise), and
// x·density/T = d ln T / d ln x in magnitude.
struct TailAt {
    double log_tail;
    double slope;
};

TailAt tail_at(double a, double x, bool upper) {
    const detail::GammaTail t = detail::gamma_tail(a, x);
    if (t.upper == upper) {
        const double ratio = std::exp((t.front.exponent - t.tail.exponent) +
                                      std::log(t.front.mantissa / t.tail.mantissa));
        return {t.tail.log(), ratio};
    }
    const double smaller = t.tail.value();
    return {std::log1p(-smaller), t.front.value() / (1.0 - smaller)};
}

double log_tail(double a, double x, bool upper) {
    return tail_at(a, x, upper).log_tail;
}

// z with P(Z >= z) = s for a standard normal Z and s <= 1/2; the classic
// routine is exact enough for a start, and below its range the asymptotic
// form of the tail serves.
double upper_normal_point(double s) {
    if (s >= 1e-20) return -point_normal(s);
    const double t = -2.0 * std::log(s);
    return std::sqrt(t - std::log(t) - std::log(2.0 * 3.14159265358979323846));
}

// A first x for T(a, x) = s.
double starting_x(double a, double log_s, double s, bool upper) {
    const double log_gamma_a1 = std::lgamma(a + 1.0);
    if (!upper) {
        // P ≈ x^a/Γ(a + 1) for x small against a + 1.
        const double log_x = (log_s + log_gamma_a1) / a;
        if (log_x < std::log(0.5 * (a + 1.0)) || a < 1.0) return std::exp(log_x);
    }
    if (upper && a < 1.0) {
        // For small x, Q ≈ 1 - x^a/Γ(a + 1) as well.
        const double log_x = (std::log1p(-s) + log_gamma_a1) / a;
        if (log_x < kSmallStart) return std::exp(log_x);
    }
    // Wilson-Hilferty: (X/a)^(1/3) is nearly normal with mean 1 - 1/(9a).
    const double z = upper_normal_point(s) * (upper ? 1.0 : -1.0);
    const double cube = 1.0 - 1.0 / (9.0 * a) + z / (3.0 * std::sqrt(a));
    double x = a * cube * cube * cube;
    if (upper && (x > 2.0 * a || !(x > 0.0))) {
        // Far in the upper tail: x = -ln s + (a - 1) ln x - ln Γ(a), iterated.
        x = std::max(x, std::max(a, -log_s));
        for (int i = 0; i < 8; ++i) {
            x = std::max(a, -log_s + (a - 1.0) * std::log(x) - (log_gamma_a1 - std::log(a)));
        }
    }
    return x > 0.0 ? x : std::exp((log_s + log_gamma_a1) / a);
}

// The x with T(a, x) = s for s in (0, 1), a finite and above 0.
double gamma_quantile(double a, double s, bool upper) {
    const double log_s = std::log(s);
    const double smallest = std::numeric_limits<double>::denorm_min();
    const double largest = std::numeric_limits<double>::max();
    // Where the root lies beyond the doubles, say so at once.
    const double at_smallest = log_tail(a, smallest, upper) - log_s;
    if (upper ? at_smallest <= 0.0 : at_smallest >= 0.0) return 0.0;
    const double at_largest = log_tail(a, largest, upper) - log_s;
    if (upper ? at_largest >= 0.0 : at_largest <= 0.0) return HUGE_VAL;

    // Newton's method on ln x; x itself is carried and moved by factors
    // e^du, so that it keeps its digits also where ln x is large.
    double low = smallest;  // the root's bracket
    double high = largest;
    double x = std::min(std::max(starting_x(a, log_s, s, upper), low), high);
    double last_step = HUGE_VAL;
    for (int i = 0; i < kMaxSteps && x > 0.0; ++i) {
        const TailAt here = tail_at(a, x, upper);
        const double g = here.log_tail - log_s;
        if (g == 0.0) break;
        // T rises with x for P and falls for Q.
        if ((g > 0.0) == upper) {
            low = x;
        } else {
            high = x;
        }
        const double du = -g / (upper ? -here.slope : here.slope);
        const double step = std::fabs(du);
        // Above the root of an upper tail, ln Q falls like -x: a step in x
        // itself reaches the root at once where a step in ln x would crawl.
        double next = upper && du < 0.0 ? x * (1.0 + du) : x * std::exp(du);
        if (!(next > 0.0)) next = x * std::exp(du);
        if (!(next >= low && next <= high)) {
            // The step left the bracket: bisect it on the log scale.
            x = std::exp(0.5 * (std::log(low) + std::log(high)));
            last_step = HUGE_VAL;
            continue;
        }
        x = next;
        if (step <= 2.0 * kEpsilon) break;
        // Where rounding dominates the tail the steps stop shrinking.
        if (step >= last_step && step <= 1e-8) break;
        last_step = step;
    }
    return x;
}

double chi2_quantile(double prob, double df, bool upper_given) {
    if (!(prob >= 0.0 && prob <= 1.0) || !(df > 0.0)) return kNaN;
    if (upper_given ? prob == 1.0 : prob == 0.0) return 0.0;
    if (upper_given ? prob == 0.0 : prob == 1.0) return HUGE_VAL;
    if (std::isinf(df)) return HUGE_VAL;
    // Solve for the smaller of the two probabilities.
    const bool solve_upper = upper_given ? prob <= 0.5 : prob > 0.5;
    const double s = upper_given == solve_upper ? prob : 1.0 - prob;  // exact above 1/2
    return 2.0 * gamma_quantile(0.5 * df, s, solve_upper);
}

}  // namespace

double chi2_lower_quantile(double prob, double df) noexcept {
    return chi2_quantile(prob, df, false);
}
double chi2_upper_quantile(double prob, double df) noexcept {
    return chi2_quantile(prob, df, true);
}

}  // namespace ChiSquare
