// The checks and the NaN results that the report family shares.
#ifndef CHISQUARE_REPORT_INPUT_HPP
#define CHISQUARE_REPORT_INPUT_HPP

#include <limits>

#include "chisquare/interval.hpp"

namespace ChiSquare {
namespace detail {

// A confidence level: strictly between 0 and 1 (false for NaN).
inline bool is_level(double level) noexcept {
    return level > 0.0 && level < 1.0;
}

inline Interval invalid_interval() noexcept {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
}

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_REPORT_INPUT_HPP
