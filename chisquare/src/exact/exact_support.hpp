// What the exact tests share: checking the counts, log-factorials in
// double-double, the classes of the tie rule and the sums that make p and
// mid-p.
#ifndef CHISQUARE_EXACT_SUPPORT_HPP
#define CHISQUARE_EXACT_SUPPORT_HPP

#include <cstdint>
#include <vector>

#include "chisquare/exact.hpp"
#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

// Counts as whole numbers, with their margins.
struct WholeTable {
    int rows = 0, cols = 0;
    std::vector<std::int64_t> cells;  // row by row
    std::vector<std::int64_t> row_sums, col_sums;
    std::int64_t total = 0;
};

// The table, or false for an invalid one (see exact.hpp); `largest_total`
// bounds N.
bool read_table(const std::vector<double>& counts, int rows, int cols, double largest_total,
                WholeTable& table) noexcept;

// A whole number from 0 to `largest`.
bool is_whole_count(double x, double largest) noexcept;

// ln k! for k = 0 ... n, each to double-double accuracy.
std::vector<DoubleDouble> log_factorials(std::int64_t n);

inline bool less(DoubleDouble a, DoubleDouble b) noexcept {
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

// exp(x) for a double-double x.
inline double exp_dd(DoubleDouble x) noexcept {
    return std::exp(x.hi) * (1.0 + x.lo);
}

// The tie rule's bounds on a log-probability q relative to the observed one
// q_obs: q < low is less probable, low ≤ q ≤ high within the tolerance,
// q > high more probable.
struct TieBounds {
    DoubleDouble low, high;
};
TieBounds tie_bounds(DoubleDouble observed) noexcept;

// Sums of probabilities relative to the observed outcome's: of the outcomes
// less probable, and of those within the tolerance.
struct ClassSums {
    DoubleDouble less = {0.0, 0.0};
    DoubleDouble tied = {0.0, 0.0};
    void add_less(double x) noexcept { less = less + DoubleDouble{x, 0.0}; }
    void add_tied(double x) noexcept { tied = tied + DoubleDouble{x, 0.0}; }
};

// The result from the sums and ln P_obs.
ExactResult exact_result(const ClassSums& sums, DoubleDouble log_observed) noexcept;

ExactResult invalid_exact_result() noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_EXACT_SUPPORT_HPP
