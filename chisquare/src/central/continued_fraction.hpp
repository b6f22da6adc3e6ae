// Legendre's continued fraction for the upper incomplete gamma ratio Q(a, x).
// Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_CONTINUED_FRACTION_HPP
#define CHISQUARE_CONTINUED_FRACTION_HPP

#include <cmath>

#include "central/front_factor.hpp"
#include "central/gamma_ratio_limits.hpp"

namespace ChiSquare {
namespace detail {
namespace {

const int kExtraLevels = 4;  // beyond where the forward pass settled

// Q(a, x) = x^a e^-x / Γ(a) · 1/(x + 1 - a - 1(1 - a)/(x + 3 - a - ...)).
// A forward pass finds how many levels the fraction needs, and the fraction
// is then evaluated backwards over them (plus a margin), which is about ten
// times more accurate than a forward product (at a = 0.9, x = 1.2: 5e-16
// against 5e-15 in 66 levels).
// The forward pass runs Wallis' recurrences A_n = b_n A_n-1 + a_n A_n-2 (and
// B alike), which divide nothing: a division per level in the chain made it
// twice as slow. By the determinant formula the last level moved the value
// by P_n / (A_n B_n-1) of itself, with P_n the product of the numerators, so
// the test has no cancellation. Both passes scale every b by s = 2^-k near
// 1/x and every numerator by s², an equivalent fraction with the same
// digits, which keeps 1/b and the numerators away from both ends of the
// doubles; its value is the fraction's divided by s.
int fraction_levels(double a, double x, double s) {
    const double big = 0x1p300;
    const double s_squared = s * s;
    const double step = 2.0 * s;
    double numerator = 1.0;
    double denominator = (x + 1.0 - a) * s;
    double a_prev = 1.0, a_cur = 0.0, b_prev = 0.0, b_cur = 1.0;
    double product = 1.0;
    double n = 0.0;
    // One level: the recurrences, then the next level's coefficients. Only
    // the count of levels depends on these, not the digits: the backward pass
    // forms its own.
    const auto advance = [&] {
        const double a_next = denominator * a_cur + numerator * a_prev;
        const double b_next = denominator * b_cur + numerator * b_prev;
        product *= numerator;
        a_prev = a_cur;
        a_cur = a_next;
        b_prev = b_cur;
        b_cur = b_next;
        n += 1.0;
        numerator = n * (a - n) * s_squared;
        denominator += step;
    };
    // Two levels a turn, the test after the second: one level too many
    // costs nothing, since the backward pass adds a margin anyway.
    for (int levels = 1;; levels += 2) {
        advance();
        advance();
        if (std::fabs(product) <= kEpsilon * std::fabs(a_cur * b_prev) || levels >= kMaxTerms)
            return levels;
        // A_n/B_n tends to the fraction, near 1 here, so A and B grow alike.
        if (std::fabs(b_cur) > big) {
            a_cur /= big;
            a_prev /= big;
            b_cur /= big;
            b_prev /= big;
            product /= big * big;
        }
    }
}

GammaTail upper_fraction(const GammaShape& shape, double x) {
    const double a = shape.a;
    const double s = std::ldexp(1.0, -std::ilogb(x));
    // The backward pass carries the tail beyond level n as a ratio p/q, so
    // that no level divides: a division in the chain was most of the pass's
    // time. The digits are those of the divided form; powers of two keep p
    // and q inside the doubles.
    const double big = 0x1p500;
    double p = 0.0;
    double q = 1.0;
    for (double n = fraction_levels(a, x, s) + kExtraLevels; n >= 1.0; n -= 1.0) {
        const double numerator = -(n * s) * ((n - a) * s);
        const double next_q = (x + (2.0 * n + 1.0) - a) * s * q + p;
        p = numerator * q;
        q = next_q;
        const double size = std::fabs(q);
        if (size > big) {
            p /= big;
            q /= big;
        } else if (size < 1.0 / big && size > 0.0) {
            p *= big;
            q *= big;
        }
    }
    const double h = q / ((x + 1.0 - a) * s * q + p);
    const Scaled front = front_factor(shape, x);
    // The fraction is about 1/x: with a tiny shape's mantissa the product can
    // underflow where the tail's logarithm is still finite.
    const double mantissa = front.mantissa * h * s;
    if (mantissa < kSmallestMantissa)
        return {{front.mantissa, front.exponent + (std::log(h) + std::log(s))}, true, front};
    return {{mantissa, front.exponent}, true, front};
}

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_CONTINUED_FRACTION_HPP
