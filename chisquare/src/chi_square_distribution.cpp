// The chi-square distribution through the incomplete gamma ratios: with
// k = df/2, P(X <= v) = P(k, v/2) and P(X >= v) = Q(k, v/2).
#include <cmath>
#include <limits>

#include "chisquare/full_precision.hpp"
#include "incomplete_gamma_ratio.hpp"

namespace ChiSquare {

double chi2_lower(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return 0.0;
    return gamma_p(detail::chi_square_shape(df), 0.5 * value);
}

double chi2_upper(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return 1.0;
    return gamma_q(detail::chi_square_shape(df), 0.5 * value);
}

double log_chi2_upper(double value, double df) noexcept {
    if (value < 0.0 && df > 0.0) return 0.0;
    return log_gamma_q(detail::chi_square_shape(df), 0.5 * value);
}

double chi2_density(double value, double df) noexcept {
    const double a = detail::chi_square_shape(df);
    const double x = 0.5 * value;
    if (std::isnan(value) || !(df > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(a)) return std::isinf(x) ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    if (value < 0.0 || std::isinf(x)) return 0.0;
    if (x == 0.0) return a < 1.0 ? HUGE_VAL : (a == 1.0 ? 0.5 : 0.0);
    // The density of the gamma distribution, x^(a-1) e^-x / Γ(a), halved
    // for the change of variable from v to v/2.
    // Below 1 the division by x goes into the exponent, where it cannot overflow.
    const detail::Scaled front = detail::gamma_front_factor(a, x);
    if (x >= 1.0) return detail::Scaled{0.5 * front.mantissa / x, front.exponent}.value();
    return detail::Scaled{0.5 * front.mantissa, front.exponent - std::log(x)}.value();
}

}  // namespace ChiSquare
