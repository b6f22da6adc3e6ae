// A root of a function of one variable inside a bracket whose ends it takes
// opposite signs at: Brent's method (Brent, "Algorithms for Minimization
// without Derivatives", 1973, chapter 4), inverse quadratic interpolation or
// the secant step where they stay well inside the bracket, bisection where
// they do not. The report family's roots use it (the conditional odds
// ratio's in ln ψ, and the approximate noncentrality that starts the V and
// w bounds): the functions they solve are ln(tail/target), smooth, but -inf
// or +inf far from the root, where only their sign is known, and every step
// there bisects.
#ifndef CHISQUARE_BRACKETED_ROOT_HPP
#define CHISQUARE_BRACKETED_ROOT_HPP

#include <cfloat>
#include <cmath>

namespace ChiSquare {
namespace detail {

// A search gives up after this many steps; bisection over every double in
// a bracket takes some 2100, a bracket of a few units about 60.
constexpr int kBracketedRootSteps = 200;

// The root of f in [low, high], given f_low = f(low) and f_high = f(high) of
// opposite signs (or one of them 0), to within 2 DBL_EPSILON |root| +
// absolute/2. Either value may be infinite; NaN ends the search with NaN.
template <typename F>
double bracketed_root(F f, double low, double high, double f_low, double f_high,
                      double absolute) noexcept {
    if (f_low == 0.0) return low;
    if (f_high == 0.0) return high;
    if (std::isnan(f_low) || std::isnan(f_high) || (f_low > 0.0) == (f_high > 0.0)) return NAN;
    // b is the best estimate, c the other end of the bracket, a the previous b.
    double a = low, fa = f_low, b = high, fb = f_high;
    double c = a, fc = fa;
    double d = b - a, e = d;
    for (int step = 0; step < kBracketedRootSteps; ++step) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tolerance = 2.0 * DBL_EPSILON * std::fabs(b) + 0.5 * absolute;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0.0) return b;
        const bool finite = std::isfinite(fa) && std::isfinite(fb) && std::isfinite(fc);
        if (!finite || std::fabs(e) < tolerance || std::fabs(fa) <= std::fabs(fb)) {
            d = e = m;
        } else {
            const double s = fb / fa;
            double p, q;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2.0 * p < std::fmin(3.0 * m * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0.0 ? tolerance : -tolerance);
        fb = f(b);
        if (std::isnan(fb)) return NAN;
    }
    return b;
}

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_BRACKETED_ROOT_HPP
