// Mathematical constants of the full-precision family, each the double
// nearest to it.
#ifndef CHISQUARE_MATH_CONSTANTS_HPP
#define CHISQUARE_MATH_CONSTANTS_HPP

namespace ChiSquare {
namespace detail {

constexpr double kEulerGamma = 0.57721566490153286061;    // γ
constexpr double kTwoPi = 6.283185307179586477;           // 2π
constexpr double kSqrtTwoPi = 2.5066282746310005024;      // √(2π)
constexpr double kInvSqrtPi = 0.56418958354775628695;     // 1/√π
constexpr double kTwoOverSqrtPi = 1.1283791670955125739;  // 2/√π
constexpr double kSqrtHalf = 0.70710678118654752440;      // √½
constexpr double kSqrtTwo = 1.4142135623730950488;        // √2

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_MATH_CONSTANTS_HPP
