// The tails of the noncentral chi-square distribution: the limits and the
// domain in one place, then the smaller tail summed directly.
#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "central/tiny_value_tails.hpp"
#include "chisquare/central.hpp"
#include "chisquare/noncentral.hpp"
#include "noncentral/noncentral_distribution.hpp"
#include "noncentral/noncentral_mixture.hpp"

namespace ChiSquare {
namespace detail {
namespace {

// Above it a summed tail leaves the other as 1 minus it with a loss of at
// most a factor 4 in its relative error; beyond, the other is summed too.
const double kLargeTail = 0.75;

}  // namespace

NoncentralTail noncentral_tail(double a, double mu, double y, bool derivatives) noexcept {
    // The upper tail is the smaller beyond the mean a + μ: the distribution
    // leans right, so its median lies below the mean.
    bool upper = y >= a + mu;
    MixtureTail t = mixture_tail(a, mu, y, upper, derivatives);
    if (t.tail.value() > kLargeTail) {
        const MixtureTail other = mixture_tail(a, mu, y, !upper, derivatives);
        if (other.tail.value() < t.tail.value()) {
            t = other;
            upper = !upper;
        }
    }
    return {t.tail, upper, t.front, t.shift};
}

}  // namespace detail

namespace {

enum class Want { lower, upper, log_upper };

// μ·x below it leaves the mixture's second term far below the first's rounding.
const double kNegligibleProduct = 1e-20;

double tail_value(const detail::NoncentralTail& t, Want want) {
    const bool upper = want != Want::lower;
    if (t.upper == upper) return want == Want::log_upper ? t.tail.log() : t.tail.value();
    const double other = t.tail.value();
    return want == Want::log_upper ? std::log1p(-other) : 1.0 - other;
}

double nc_tail(double x, double df, double ncp, Want want) {
    if (std::isnan(x) || !(df > 0.0) || !(ncp >= 0.0)) {
        return std::numeric_limits<double>::quiet_NaN();  // NaN fails the tests too
    }
    const double lower_limit = 0.0;  // P(X <= x) at x <= 0
    auto limit = [want](double lower) {
        if (want == Want::lower) return lower;
        return want == Want::upper ? 1.0 - lower : std::log(1.0 - lower);
    };
    if (x <= 0.0) return limit(lower_limit);
    if (std::isinf(df) || std::isinf(ncp)) {
        return std::isinf(x) ? std::numeric_limits<double>::quiet_NaN() : limit(0.0);
    }
    if (std::isinf(x)) return limit(1.0);
    const double a = detail::chi_square_shape(df);
    const double mu = 0.5 * ncp;
    const double y = 0.5 * x;
    // Where x/2 is subnormal the mixture's first term alone counts (the next
    // is about μ·x/2 of it), and x/2 itself would round it by up to a third
    // of a relative a.
    if (mu > 0.0 && detail::halves_inexactly(x, df) && mu * x < kNegligibleProduct) {
        const detail::TinyValueTails t = detail::tiny_value_tails(x, df, mu);
        return want == Want::lower ? t.lower : (want == Want::upper ? t.upper : t.log_upper);
    }
    if (mu == 0.0 || y == 0.0) {
        // The central distribution; for d.f. from 2 up the least subnormal x
        // halves to 0, where the lower tail, below x, is 0 for both.
        switch (want) {
            case Want::lower:
                return chi2_lower(x, df);
            case Want::upper:
                return chi2_upper(x, df);
            case Want::log_upper:
                return log_chi2_upper(x, df);
        }
    }
    return tail_value(detail::noncentral_tail(a, mu, y, false), want);
}

}  // namespace

double nc_chi2_lower(double x, double df, double ncp) noexcept {
    return nc_tail(x, df, ncp, Want::lower);
}
double nc_chi2_upper(double x, double df, double ncp) noexcept {
    return nc_tail(x, df, ncp, Want::upper);
}
double log_nc_chi2_upper(double x, double df, double ncp) noexcept {
    return nc_tail(x, df, ncp, Want::log_upper);
}

}  // namespace ChiSquare
