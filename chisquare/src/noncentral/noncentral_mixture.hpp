// The noncentral chi-square distribution as a Poisson mixture of central
// ones: with a = df/2, μ = ncp/2 and y = x/2,
//     P(X <= x) = Σ_j w_j P(a + j, y),  P(X > x) = Σ_j w_j Q(a + j, y),
// w_j = e^-μ μ^j / j!, the sums the rest of the noncentral family uses.
#ifndef CHISQUARE_NONCENTRAL_MIXTURE_HPP
#define CHISQUARE_NONCENTRAL_MIXTURE_HPP

#include "central/gamma_support.hpp"

namespace ChiSquare {
namespace detail {

// One tail of the mixture, P or Q as asked, with two sums over the same
// weights that its derivatives need:
//   front = Σ_j w_j y^(a+j) e^-y / Γ(a + j), so that dP/dy = front/y;
//   shift = Σ_j w_j y^(a+j) e^-y / Γ(a + j + 1), so that dQ/dμ = shift.
struct MixtureTail {
    Scaled tail;
    Scaled front;
    Scaled shift;
};

// For finite a > 0, μ > 0 and y > 0. The tail asked for is summed directly;
// the caller takes the other as 1 minus it only where it is not small. front
// and shift are summed only with derivatives (0 otherwise).
MixtureTail mixture_tail(double a, double mu, double y, bool upper, bool derivatives) noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_NONCENTRAL_MIXTURE_HPP
