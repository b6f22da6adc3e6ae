// Limits shared by the methods of the incomplete gamma ratios: the rounding
// unit that their sums stop at, the most terms they take, and the smallest
// mantissa that keeps its digits. Included by incomplete_gamma_ratio.cpp alone.
#ifndef CHISQUARE_GAMMA_RATIO_LIMITS_HPP
#define CHISQUARE_GAMMA_RATIO_LIMITS_HPP

#include <limits>

namespace ChiSquare {
namespace detail {
namespace {

const double kEpsilon = std::numeric_limits<double>::epsilon() / 2;
// Measured: below these caps every series and fraction settles in the
// regions that use them (at most about 150 terms).
const int kMaxTerms = 2000;
// Below it a mantissa is near the subnormals, where products lose digits;
// tails this small need no relative accuracy, only a finite logarithm.
const double kSmallestMantissa = 1e-305;

}  // namespace
}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_GAMMA_RATIO_LIMITS_HPP
