// The smaller tail of the noncentral chi-square distribution with the sums
// that its derivatives need, for the quantiles and the power analysis.
#ifndef CHISQUARE_NONCENTRAL_DISTRIBUTION_HPP
#define CHISQUARE_NONCENTRAL_DISTRIBUTION_HPP

#include "central/gamma_support.hpp"

namespace ChiSquare {
namespace detail {

// With a = df/2, μ = ncp/2 and y = x/2: the tail Q = P(X > x) where upper,
// P = P(X <= x) otherwise, whichever is the smaller, or at least one whose
// other tail is at least 0.25, so that the other is 1 - it with at most 4
// times its relative error; dP/dy = front/y and dQ/dμ = shift (see
// MixtureTail), summed only with derivatives. For finite a, μ, y > 0.
struct NoncentralTail {
    Scaled tail;
    bool upper;
    Scaled front;
    Scaled shift;
};

NoncentralTail noncentral_tail(double a, double mu, double y, bool derivatives) noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_NONCENTRAL_DISTRIBUTION_HPP
