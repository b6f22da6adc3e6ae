// P(a, x) and Q(a, x) to nearly full double precision for every a > 0 and
// x >= 0. The method depends on the region:
//   - a >= 30 with x within 35% of a: Temme's uniform asymptotic expansion
//     (N. M. Temme, SIAM J. Math. Anal. 10, 1979), where the series and the
//     continued fraction would need hundreds of terms;
//   - whole and half-whole a below 10 (d.f. below 20) with x from a up to
//     675, and a = 1/2 for every x up to 675: finite sums from e^-x or
//     erfc(√x); from 10 to 50 (d.f. up to 100) with x from a on, where
//     Temme's expansion does not serve: the same sums taken downwards from
//     the front factor;
//   - a < 1 with x < 1: the power series for P and, where P is the larger
//     tail, the small-a formula for Q (A. R. DiDonato and A. H. Morris, ACM
//     TOMS 12, 1986), which keeps Q's digits where 1 - P would lose them;
//   - otherwise the power series for P below the mean (x < a) and Legendre's
//     continued fraction for Q above it.
// The front factor x^a e^-x / Γ(a) is never formed as exp(a ln x - x -
// ln Γ(a)) for large a, where rounding a ln x alone loses the digits: it is
// √(a/2π) e^(-μ(a)) exp(a (ln(1 + t) - t)) with t = (x - a)/a and μ the
// remainder of Stirling's formula.
#include "central/incomplete_gamma_ratio.hpp"

#include <cmath>
#include <limits>

#include "central/closed_form.hpp"
#include "central/continued_fraction.hpp"
#include "central/front_factor.hpp"
#include "central/lower_series.hpp"
#include "central/small_shape.hpp"
#include "central/temme_expansion.hpp"
#include "chisquare/central.hpp"

namespace ChiSquare {
namespace detail {
namespace {

const double kSmallShape = 1.0;     // below it, the small-a formula for Q
const double kSmallShapeEnd = 1.0;  // ... for x below 1

// The tail and, where with_front, the front factor.
GammaTail tail_of(const GammaShape& shape, double x, bool with_front) {
    const double a = shape.a;
    if (in_temme_region(a, x)) return temme(shape, x, with_front);
    if (closed_form_serves(shape, x)) return closed_form(shape, x);
    if (downward_sum_serves(a, x)) return downward_sum(shape, x);
    if (a < kSmallShape && x < kSmallShapeEnd) {
        const GammaTail lower = lower_series(shape, x);
        if (lower.tail.value() <= 0.5) return lower;
        return {upper_small_shape(a, x), true, lower.front};
    }
    if (x < a) return lower_series(shape, x);
    return upper_fraction(shape, x);
}

}  // namespace

GammaShape gamma_shape(double a) noexcept {
    GammaShape shape = {a, {0.0, 0.0}, 0.0, 0.0, 0};
    if (a < kLargeShape) {
        // Below 0.2 Γ(a) = Γ(1 + a)/a keeps the huge ln Γ(a) ~ -ln a out of
        // the exponent, where rounding it would cost digits.
        shape.log_gamma = a < kTinyShape ? DoubleDouble{log_gamma_1p(a), 0.0} : log_gamma_small(a);
        shape.twice = twice_half_whole(a);
    } else {
        shape.root = std::sqrt(a / kTwoPi);
        shape.stirling = stirling_correction(a);
    }
    return shape;
}

Scaled gamma_front_factor(double a, double x) noexcept {
    return front_factor(gamma_shape(a), x);
}

GammaTail gamma_tail(const GammaShape& shape, double x) noexcept {
    return tail_of(shape, x, true);
}

GammaTail gamma_tail(double a, double x) noexcept {
    return tail_of(gamma_shape(a), x, true);
}

}  // namespace detail

namespace {

enum class Tail { lower, upper };

// Both ratios and their logarithms, with the limits and the domain in one place.
double gamma_ratio(double a, double x, Tail which, bool logarithm) {
    if (!(a > 0.0) || !(x >= 0.0) || (std::isinf(a) && std::isinf(x))) {
        // A NaN argument fails these comparisons and lands here too.
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0 || std::isinf(x) || std::isinf(a)) {
        const double lower = std::isinf(x) ? 1.0 : 0.0;
        const double value = which == Tail::lower ? lower : 1.0 - lower;
        return logarithm ? std::log(value) : value;
    }
    // Temme's tail and the downward sum's alone need nothing of the shape but a.
    const detail::GammaShape shape =
        detail::in_temme_region(a, x) || detail::downward_sum_serves(a, x)
            ? detail::GammaShape{a, {0.0, 0.0}, 0.0, 0.0, 0}
            : detail::gamma_shape(a);
    const detail::GammaTail tail = detail::tail_of(shape, x, false);
    if ((which == Tail::upper) == tail.upper) {
        return logarithm ? tail.tail.log() : tail.tail.value();
    }
    const double other = tail.tail.value();
    return logarithm ? std::log1p(-other) : 1.0 - other;
}

}  // namespace

double gamma_p(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::lower, false);
}
double gamma_q(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::upper, false);
}
double log_gamma_p(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::lower, true);
}
double log_gamma_q(double a, double x) noexcept {
    return gamma_ratio(a, x, Tail::upper, true);
}

}  // namespace ChiSquare
