// The bracket that the noncentral root searches (the quantiles, and the
// noncentrality that reaches a power) keep around Newton's method on
// u = ln y for f(u) = ln(T/s) = 0: it is narrowed at every step, and tells
// when a Newton step should give way to bisection and when the search ends.
// How to bisect, and which steps leave the bracket, each search decides.
#ifndef CHISQUARE_ROOT_BRACKET_HPP
#define CHISQUARE_ROOT_BRACKET_HPP

#include <cmath>

namespace ChiSquare {
namespace detail {

// At most about 10 Newton steps; bisection over the doubles takes 70 more.
constexpr int kRootSearchSteps = 300;

class RootBracket {
public:
    // The root lies in [low, high], the ends of the search.
    RootBracket(double low, double high) noexcept
        : low_(low), high_(high), lowest_(low), highest_(high) {}

    double low() const noexcept { return low_; }
    double high() const noexcept { return high_; }

    // y lies below the root where below is true, else above it.
    void narrow(double y, bool below) noexcept {
        if (below) {
            low_ = y;
        } else {
            high_ = y;
        }
    }

    // Whether the Newton step du, taken where ln(T/s) = f, should give way to
    // bisection: one that hardly moves y far from the root (where the tail is
    // a step function of y, for d.f. so large that its spread lies within
    // one ulp), or one that shrinks by less than half once both sides of the
    // root are known, which Newton's steps do only far from it.
    bool crawling(double f, double du) const noexcept {
        const bool both_sides_known = low_ > lowest_ && high_ < highest_;
        return std::fabs(f) > kNearRootLog &&
               (std::fabs(du) < kCrawl ||
                (both_sides_known && std::fabs(du) > 0.5 * previous_step_));
    }

    // After a bisection, the next Newton step has no step to shrink from.
    void bisected() noexcept { previous_step_ = HUGE_VAL; }

    // After the Newton step du: whether it ends the search, settled or down
    // to the rounding of T, where the steps stop shrinking.
    bool settles(double du) noexcept {
        const double step = std::fabs(du);
        if (step < kSettled || (step < kRoundingStep && step > 0.5 * previous_step_)) return true;
        previous_step_ = step;
        return false;
    }

private:
    static constexpr double kSettled = 1e-14;      // a Newton step in ln y this small ends it
    static constexpr double kRoundingStep = 1e-9;  // below it, steps that stop shrinking end it
    static constexpr double kCrawl = 1e-9;         // a step in ln y this small ...
    static constexpr double kNearRootLog = 1e-6;   // ... with |ln(T/s)| this large: bisect

    double low_, high_;
    double lowest_, highest_;
    double previous_step_ = HUGE_VAL;
};

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_ROOT_BRACKET_HPP
