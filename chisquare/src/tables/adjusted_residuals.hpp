// The adjusted residuals of the steps before they are rounded to doubles.
// A cell's p from its residual r moves about r² times as much as r in
// relative terms, some 1400 times near p = 1e-300, where one rounding of r
// would cost 1.5e-13: the report family corrects p with the low part.
#ifndef CHISQUARE_ADJUSTED_RESIDUALS_HPP
#define CHISQUARE_ADJUSTED_RESIDUALS_HPP

#include <vector>

#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

// The adjusted residuals that independence_steps and goodness_of_fit_steps
// round, in double-double, one per count; empty for invalid input.
std::vector<DoubleDouble> independence_residuals(const std::vector<double>& counts, int rows,
                                                 int cols);
std::vector<DoubleDouble> goodness_of_fit_residuals(const std::vector<double>& observed,
                                                    const std::vector<double>& expected_shares);

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_ADJUSTED_RESIDUALS_HPP
