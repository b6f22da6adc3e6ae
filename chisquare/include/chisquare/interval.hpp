// ChiSquare: an estimate with its confidence interval, as the report family
// (report.hpp) and other families that give intervals return it.
#ifndef CHISQUARE_INTERVAL_HPP
#define CHISQUARE_INTERVAL_HPP

namespace ChiSquare {

// A NaN in every field marks invalid input. A bound may be 0 or +inf where
// the interval is open on that side; the estimate need not lie inside an
// exact interval at a low level.
struct Interval {
    double estimate;
    double lower;
    double upper;
};

}  // namespace ChiSquare

#endif  // CHISQUARE_INTERVAL_HPP
