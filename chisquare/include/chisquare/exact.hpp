// ChiSquare, the exact family: tests from counts that need no chi-square
// approximation. Fisher's exact test of an r×c table (Freeman–Halton), the
// exact multinomial test of goodness of fit, and Monte Carlo estimates of
// Fisher's and Pearson's p where the exact sum is out of reach.
//
// Conventions:
//   - A table's probability with both margins fixed is
//     Π Rᵢ! Π Cⱼ! / (N! Π nᵢⱼ!); an outcome's probability in the multinomial
//     test is N!/Π xᵢ! Π pᵢ^xᵢ, the shares scaled to sum to 1 as in
//     pearson_goodness_of_fit.
//   - p sums the probabilities of all outcomes at most P_obs (1 + 1e-7), the
//     observed one's times 1 + 1e-7 (as fisher_exact_2x2, with which
//     fisher_exact agrees on 2×2 tables). mid-p is
//     P(probability < P_obs (1 − 1e-7)) + ½ P(probability within P_obs (1 ± 1e-7)).
//     Outcomes are sorted into these classes by the rule itself, from their
//     probabilities to double-double accuracy, so permuted rows or columns,
//     a transposed table and symmetric margins give the same p.
//   - Monte Carlo: B random tables with the observed margins (Patefield's
//     algorithm: each cell drawn from its hypergeometric law given the
//     cells before it), p = (1 + k)/(B + 1), where k counts the tables at
//     least as extreme: for Fisher, probability ≤ P_obs (1 + 1e-7); for
//     Pearson, X² ≥ X²_obs (1 − 64 ε). The generator is xoshiro256**
//     seeded through splitmix64, and every draw uses integer arithmetic and
//     the four IEEE operations only, so one seed gives the same tables, bit
//     for bit, on every platform. mid_p_value is NaN; standard_error is
//     √(p(1 − p)/B).
//
// Invalid input gives NaN in every field, and nothing throws: a count that
// is not a whole number, negative or not finite; sizes that do not match;
// fewer than 2 rows, columns or categories; a row or column summing to 0 (a
// total of 0 for goodness of fit); a share that is not a finite number above
// 0; for Monte Carlo, a number of samples that is not a whole number from 1
// to 2^53. Totals must stay below 2^31 (below 1e7 for Monte Carlo).
//
// The exact sums need no fixed workspace. Fisher's test runs column by
// column through the network of remaining row margins (sorted, so rows with
// equal margins share their nodes), with each node's longest and shortest
// path, the most and least probable completions, computed exactly; paths
// into a node with equal probabilities so far are merged, and a path whose
// every completion falls into one class is summed in closed form. Memory
// grows as the problem needs, up to ExactOptions::memory_cap_bytes; beyond
// it (or where an allocation fails) the result is NaN in every field and the
// overloads with an ExactStatus say why, so that a caller can switch to
// Monte Carlo.
//
// Accuracy, against exact rational arithmetic on the tests' table (2×2 to
// 5×5 and 6×4 tables with N up to 1354, sparse ones with expected counts
// below 1, ties, p near 1 and p below 1e-300; goodness of fit in 2 to 5
// categories), as promised in chisquare/accuracy_promises.tsv:
//   - p (all): 2e-15, relative, for p and mid-p where p ≥ 1e-300 (measured
//     p 1.8e-16, mid-p 2.2e-16 at the most);
//   - log_p (all): 2e-15, of max(1, |ln p|), everywhere (measured 1.5e-16);
//   - monte_carlo (all): 4, standard errors: Monte Carlo estimates fall
//     within 4 standard errors of the exact p;
//   - the classes are exact unless an outcome's probability lies within
//     some 1e-20 relative of P_obs (1 ± 1e-7).
// Time: R's default workspace refuses 4×4 and 5×5 tables of N = 74 to 85;
// they take 0.04 to 0.4 s here. The multinomial test of N = 100 in 6
// categories takes under 10 ms; Monte Carlo with B = 1e5, 12 to 40 ms for
// tables up to 5×5.
#ifndef CHISQUARE_EXACT_HPP
#define CHISQUARE_EXACT_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ChiSquare {

struct ExactResult {
    double p_value;         // two-sided
    double mid_p_value;     // NaN for a Monte Carlo estimate
    double log_p_value;     // ln p_value, finite where p_value underflows
    double samples;         // 0 when exact; B for a Monte Carlo estimate
    double standard_error;  // 0 when exact; √(p(1 − p)/B) for a Monte Carlo estimate
};

// Why an exact function gave NaN.
enum class ExactStatus {
    exact,              // the result is exact
    invalid_input,      // one of the invalid kinds above
    over_memory_cap,    // the sum would need more than memory_cap_bytes
    allocation_failed,  // the system refused memory below the cap
};

struct ExactOptions {
    // What the exact sum may hold at once: its nodes, paths and tables of
    // log-factorials. The default, 512 MiB, fits a WebAssembly page.
    std::size_t memory_cap_bytes = std::size_t{512} << 20;
};

// Fisher's exact test of an r×c table of whole counts, row by row.
ExactResult fisher_exact(const std::vector<double>& counts, int rows, int cols) noexcept;
ExactResult fisher_exact(const std::vector<double>& counts, int rows, int cols,
                         const ExactOptions& options, ExactStatus& status) noexcept;

// The exact multinomial test of goodness of fit: observed whole counts, one
// positive share per category.
ExactResult multinomial_exact(const std::vector<double>& observed,
                              const std::vector<double>& expected_shares) noexcept;
ExactResult multinomial_exact(const std::vector<double>& observed,
                              const std::vector<double>& expected_shares,
                              const ExactOptions& options, ExactStatus& status) noexcept;

// Monte Carlo estimates from `samples` random tables with the observed
// margins, reproducible from `seed`.
ExactResult fisher_monte_carlo(const std::vector<double>& counts, int rows, int cols,
                               double samples, std::uint64_t seed) noexcept;
ExactResult pearson_monte_carlo(const std::vector<double>& counts, int rows, int cols,
                                double samples, std::uint64_t seed) noexcept;

}  // namespace ChiSquare

#endif  // CHISQUARE_EXACT_HPP
