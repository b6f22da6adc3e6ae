// ChiSquare, the central family: the incomplete gamma functions and
// the chi-square distribution to nearly the last digit of a double, with a
// result for every argument.
//
// These routines sit beside the classic ones of classic.hpp, which stay as
// published. They never raise, never allocate and keep no state. A NaN
// argument, or one outside the domain, returns NaN. The smaller tail is
// always computed directly, never as 1 minus the larger, so a tail keeps its
// relative accuracy all the way down to the smallest doubles; the log forms
// stay finite where the tail itself underflows.
//
// Domain: a > 0 and x >= 0 for the gamma functions; df > 0 and any value for
// the chi-square tails (value <= 0 gives an upper tail of 1 and a lower tail
// of 0); prob in [0, 1] for the quantiles. Infinities take their limits:
// Q(a, +inf) = 0 and Q(+inf, x) = 1 for finite x; both infinite is NaN.
// Accuracy against mpmath, as promised in chisquare/accuracy_promises.tsv
// (measured region by region in docs/accuracy.md):
//   - tail (all): 1e-15, relative wherever the tail is at least 1e-300, and
//     as much of 1e-300 absolutely below it; for a outside 1 to 10
//   - tail (shape_1_to_10): 2.5e-15, the same for a from 1 to 10
//   - log (all): 2e-15, of max(1, |result|), for every log form
//   - quantile (all): 1e-14, relative, where the quantile is a normal double
//     and d.f. is at least 0.05
//   - quantile (small_df): 4e-14, the same for d.f. below 0.05, where the
//     tail hardly moves with x
//   - quantile (subnormal): 2, spacings of the subnormals (4.9e-324) below
//   - density (all): 5e-16, relative, wherever the density is a normal double
#ifndef CHISQUARE_CENTRAL_HPP
#define CHISQUARE_CENTRAL_HPP

namespace ChiSquare {

// P(a, x) = γ(a, x)/Γ(a), the regularized lower incomplete gamma function.
double gamma_p(double a, double x) noexcept;

// Q(a, x) = Γ(a, x)/Γ(a) = 1 - P(a, x), the regularized upper one.
double gamma_q(double a, double x) noexcept;

// ln P(a, x) and ln Q(a, x); -inf where the tail is exactly 0 (x = 0 for P,
// x = +inf for Q), finite wherever the tail is positive.
double log_gamma_p(double a, double x) noexcept;
double log_gamma_q(double a, double x) noexcept;

// For a chi-square variate X with df degrees of freedom: P(X <= value),
// P(X >= value) and their logarithms, that is P(df/2, value/2),
// Q(df/2, value/2) and their logarithms. Below 0 the lower tail is 0 (ln P
// -inf) and the upper 1; at values whose half is subnormal, the tails come
// from the value itself, not from its rounded half.
double chi2_lower(double value, double df) noexcept;
double chi2_upper(double value, double df) noexcept;
double log_chi2_lower(double value, double df) noexcept;
double log_chi2_upper(double value, double df) noexcept;

// The density of that variate at value: 0 for value < 0; at value = 0 it is
// +inf for df < 2, 1/2 for df = 2 and 0 above.
double chi2_density(double value, double df) noexcept;

// The value with P(X <= value) = prob, and the value with P(X >= value) =
// prob. The lower quantile of 0 is 0 and of 1 is +inf; the upper quantile of
// 0 is +inf and of 1 is 0.
double chi2_lower_quantile(double prob, double df) noexcept;
double chi2_upper_quantile(double prob, double df) noexcept;

}  // namespace ChiSquare

#endif  // CHISQUARE_CENTRAL_HPP
