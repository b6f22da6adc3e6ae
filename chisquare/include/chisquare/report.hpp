// ChiSquare, the report family: what a report of a test from counts needs
// beyond its p. Effect sizes with confidence intervals, each cell's test
// with p adjusted for the number of cells, and the measures of a 2×2 table.
//
// Nothing here raises or keeps state; the functions that return vectors
// allocate them (and so can raise std::bad_alloc). Invalid input gives NaN
// in every field, and for the vectors a NaN for each count (for each of
// counts.size() or observed.size()):
//   - a count that is negative, NaN or infinite;
//   - sizes that do not match (counts.size() != rows·cols, fewer than 2
//     rows, columns or categories, not one share per category);
//   - a level outside (0, 1), NaN included;
//   - a row or column that sums to 0 (for goodness of fit, a total of 0), or
//     an expected share that is not a finite number above 0;
//   - an Adjustment that is none of the four.
// Counts need not be whole numbers, except for the conditional odds ratio.
// Below, α = 1 − level and z is the normal quantile at 1 − α/2.
//
// Accuracy, measured against mpmath at 60 digits and exact fractions (the
// report family's reference table: levels .5 and .90 to .999, bounds of 0
// and +inf, counts up to 1e12 (a 2×2 table's from 1e-300 to 1e300), zero
// cells in each position of a 2×2 table, tied p, every invalid kind), as
// promised in chisquare/accuracy_promises.tsv:
//   - interval (all): 2e-14, relative, for the estimates and interval bounds
//     from 0.05 up, with 0 and +inf exactly where they belong (largest
//     measured 2.1e-15, the risk difference's lower bound; V and w 3.8e-16,
//     the conditional odds ratio 6e-16, Woolf's and Katz's bounds 1.1e-15);
//   - interval (near_zero): 1e-15, absolute, below 0.05. Near a V or w
//     bound's cut to 0 the bound moves as the square root of how far
//     P(X′(ν, 0) >= x) lies from α/2 (or 1 − α/2), and x's own rounding moves
//     it as much: at 1e-4 of α/2 from the cut it kept 1.8e-13 relative (3e-17
//     absolute, N = 1000), but no relative promise holds as the distance
//     goes to 0;
//   - cell_p (all): 4e-15, relative wherever p is at least 1e-300 (largest
//     measured 4.6e-16): it comes from the adjusted residual before its
//     rounding to a double, which alone would cost up to 1.5e-13 there.
#ifndef CHISQUARE_REPORT_HPP
#define CHISQUARE_REPORT_HPP

#include <vector>

#include "chisquare/interval.hpp"

namespace ChiSquare {

// Cramér's V and Cohen's w with the interval from inverting the noncentral
// chi-square (noncentral.hpp) in its noncentrality λ. With x the
// uncorrected Pearson X² and ν its d.f.:
//   - λ_L is the λ >= 0 with P(X′(ν, λ) >= x) = α/2, or 0 where
//     P(X′(ν, 0) >= x) >= α/2;
//   - λ_U is the λ with P(X′(ν, λ) >= x) = 1 − α/2, or 0 where
//     P(X′(ν, 0) >= x) >= 1 − α/2.
// The V bounds are √(λ / (N (min(rows, cols) − 1))), capped at 1; the w
// bounds √(λ/N). The estimates are Cramér's V and Cohen's w of cramers_v and
// cohens_w (tables.hpp), formed from the same X² (within a unit in the last
// place of theirs). The estimate counts the ν that X² has by chance, the
// bounds do not: with many d.f. and a weak association it can lie above
// the upper bound (a 10×10 table with V = 0.099 has [0.059, 0.092]).
// Each bound takes three or four evaluations of the noncentral tail from a
// start by Patnaik's approximation: some 10 to 45 µs for a 10×10 table
// with counts up to 1e9. Where X² passes some 1e10 the tail itself takes
// longer, and the interval 0.3 to 2 ms; where X′'s spread lies below the
// last digit of x − ν (X² beyond some 1e36), both bounds are x − ν.
Interval cramers_v_interval(const std::vector<double>& counts, int rows, int cols,
                            double level = 0.95) noexcept;
Interval cohens_w_interval(const std::vector<double>& observed,
                           const std::vector<double>& expected_shares,
                           double level = 0.95) noexcept;

// How the cells' p are adjusted for their number n, as R's p.adjust does:
// Bonferroni's min(1, n·p); Holm's step-down, the running maximum of
// min(1, (n − i + 1)·p_(i)) over the p in ascending order; Benjamini and
// Hochberg's step-up, the running minimum of min(1, n·p_(i)/i) from the
// largest p down. Tied p get the same adjusted p.
enum class Adjustment { none, bonferroni, holm, benjamini_hochberg };

// Each cell's two-sided p, P(χ²₁ >= r²) for its adjusted residual r
// (independence_steps in tables.hpp, before its rounding to a double),
// adjusted over all rows·cols cells, in the order of the counts.
std::vector<double> cell_p_values(const std::vector<double>& counts, int rows, int cols,
                                  Adjustment adjustment);

// The same per category of a goodness-of-fit test (goodness_of_fit_steps).
std::vector<double> category_p_values(const std::vector<double>& observed,
                                      const std::vector<double>& expected_shares,
                                      Adjustment adjustment);

// The measures of the 2×2 table [[a, b], [c, d]]: rows are the groups (the
// first row the exposed or treated one), columns event and no event.
//   - odds_ratio: ad/bc with Woolf's interval exp(ln OR ± z √(1/a + 1/b +
//     1/c + 1/d)); where any cell is 0, 0.5 is added to every cell first,
//     for the estimate too.
//   - conditional_odds_ratio: the conditional maximum-likelihood estimate
//     under the noncentral hypergeometric distribution of a given the
//     margins, with the exact interval: the lower bound the ψ with
//     P(X >= a; ψ) = α/2, or 0 where a is its least possible value (the
//     estimate is 0 there too); the upper bound the ψ with P(X <= a; ψ) =
//     α/2, or +inf where a is its largest (the estimate +inf too). These are
//     R's fisher.test estimate and interval, solved to full precision (R's
//     root finder stops some 1e-4 short). The counts must be whole numbers,
//     their total below 2^53: else this field alone is NaN. Its time grows
//     as √N, the spread of the distribution it sums: some 5 µs for N = 33,
//     40 µs for N = 3300, 0.35 ms for N = 3e5, 3.5 ms for N = 3e7.
//   - relative_risk: (a/(a+b)) / (c/(c+d)) with Katz's interval exp(ln RR ±
//     z √(1/a − 1/(a+b) + 1/c − 1/(c+d))); where a or c is 0, 0.5 is added
//     to every cell first, for the estimate too.
//   - risk_difference: a/(a+b) − c/(c+d) with Newcombe's hybrid score
//     interval (his method 10), from the Wilson score intervals (l1, u1)
//     and (l2, u2) of the two proportions without continuity correction:
//     [d − √((p1 − l1)² + (u2 − p2)²), d + √((u1 − p1)² + (p2 − l2)²)].
struct TwoByTwoMeasures {
    Interval odds_ratio;
    Interval conditional_odds_ratio;
    Interval relative_risk;
    Interval risk_difference;
};
TwoByTwoMeasures two_by_two_measures(double a, double b, double c, double d,
                                     double level = 0.95) noexcept;

}  // namespace ChiSquare

#endif  // CHISQUARE_REPORT_HPP
