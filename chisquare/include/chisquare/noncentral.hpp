// ChiSquare, the noncentral chi-square distribution and the power of the
// chi-square test, to nearly the last digit of a double.
//
// X is noncentral chi-square with df degrees of freedom and noncentrality
// ncp: the sum of df squared normal variates whose means' squares add up to
// ncp. ncp = 0 is the central distribution of central.hpp. Like that
// family, these routines never raise, never allocate and keep no state; a NaN
// argument, or one outside the domain, returns NaN; the smaller tail is
// computed directly, never as 1 minus the larger, and the log form stays
// finite where the tail itself underflows.
//
// Domain: df > 0, ncp >= 0 and any value x for the tails (x <= 0 gives an
// upper tail of 1 and a lower tail of 0; x = +inf the reverse); prob in
// [0, 1] for the quantiles. An infinite df or ncp puts all of X beyond every
// finite x; with x infinite too the result is NaN.
// Accuracy against mpmath over d.f. from 0.01 to 1e5 and ncp up to 1e6, as
// promised in chisquare/accuracy_promises.tsv (measured region by region in
// docs/accuracy.md):
//   - tail (all): 1e-14, relative wherever the tail is at least 1e-300, and
//     as much of 1e-300 absolutely below it
//   - log (all): 1e-14, of max(1, |result|)
//   - quantile (all): 1e-13, relative
//   - power (all): 2e-15, relative, for chi2_power at the same arguments
//   - sample_size (all): 5e-15, relative, for chi2_sample_size's real n
// Beyond d.f. of 2^51, or where x·ncp passes about 1e600, the mixture of
// central distributions cannot be resolved in doubles: there the tails come
// from Patnaik's two-moment approximation (mean and variance kept, no digits
// promised), and the log form, wherever its exponent passes 2^50, from the
// largest term of the mixture, which keeps the log's promise.
#ifndef CHISQUARE_NONCENTRAL_HPP
#define CHISQUARE_NONCENTRAL_HPP

namespace ChiSquare {

// P(X <= x) and P(X > x).
double nc_chi2_lower(double x, double df, double ncp) noexcept;
double nc_chi2_upper(double x, double df, double ncp) noexcept;

// ln P(X > x): 0 for x <= 0, -inf for x = +inf, finite in between.
double log_nc_chi2_upper(double x, double df, double ncp) noexcept;

// The x with P(X > x) = prob, and the x with P(X <= x) = prob. The upper
// quantile of 0 is +inf and of 1 is 0; the lower quantile of 0 is 0 and of
// 1 is +inf. A quantile below the least double is 0.
double nc_chi2_upper_quantile(double prob, double df, double ncp) noexcept;
double nc_chi2_lower_quantile(double prob, double df, double ncp) noexcept;

// The power of the chi-square test at level alpha with df degrees of
// freedom, effect size w (Cohen's w) and n subjects: P(X > c) for X with
// noncentrality w²n, c the central critical value chi2_upper_quantile(alpha,
// df). Domain: w >= 0, n >= 0, finite df > 0, alpha in [0, 1]; its accuracy
// is the promise "power" above. No effect (w = 0) or no subjects gives alpha
// itself. From df = 2^51 on, where c - df is lost in df's last place, the
// statistic is taken as normal (error within its skewness, √(8/df)): the
// power stays between alpha and 1, as does chi2_sample_size's n.
double chi2_power(double w, double n, double df, double alpha) noexcept;

// The real n at which chi2_power(w, n, df, alpha) = power: 0 where the test
// reaches that power without subjects (power <= alpha), +inf where it never
// does (power = 1, w = 0 or alpha = 0 with power > alpha); for a number of
// subjects, chi2_subjects_needed. Domain: w >= 0, finite df > 0, alpha and
// power in [0, 1]; its accuracy is the promise "sample_size" above.
double chi2_sample_size(double w, double df, double alpha, double power) noexcept;

// The least whole n with chi2_power(w, n, df, alpha) >= power: the ceiling of
// chi2_sample_size, or its neighbour where that lies within its error of a
// whole number. 0, +inf and NaN as for chi2_sample_size.
double chi2_subjects_needed(double w, double df, double alpha, double power) noexcept;

}  // namespace ChiSquare

#endif  // CHISQUARE_NONCENTRAL_HPP
