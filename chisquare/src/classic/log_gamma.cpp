// ln Γ(x) by the Lanczos approximation with six terms,
//   Γ(x) ≈ √(2π) · (x + 4.5)^(x − 0.5) · e^−(x + 4.5) · (1 + Σ c_j/(x + j)),
// which is accurate to about ten significant digits for every x > 0. The same
// formula serves integers too: LNGAMMA(1) is about −3.4e−11, not 0.
#include <cmath>

#include "chisquare/classic.hpp"

namespace ChiSquare {
namespace {

// The coefficients c0 to c5 of the series 1 + Σ c_j/(x + j).
const double kLanczos[6] = {76.18009173,  -86.50532033,  24.01409822,
                            -1.231739516, 0.00120858003, -0.00000536382};
const double kSqrtTwoPi = 2.50662827465;  // √(2π) to twelve significant digits
const double kShift = 5.5;                // x − 1 + 5.5 = x + 4.5
const double kHalf = 0.5;
// Near 0 the first step x − 1 keeps only the digits of x above 2^-53, and
// the leading term c0/x is off by the lost part: by 8e-8 in ln Γ at 1e-10,
// by 0.3 (a factor of 1.35 in Γ) at 1.5e-16, and at or below 2^-54 it
// divides by zero. Below 1e-10, ln Γ(x) = −ln x − γx + O(x²) is −ln x to
// within 6e-11, the approximation's own accuracy.
const double kTinyArgument = 1e-10;

}  // namespace

double LNGAMMA(double x) {
    if (x > 0.0 && x < kTinyArgument) return -std::log(x);
    if (x == HUGE_VAL) return x;  // the formula would meet ∞ − ∞

    double y = x - 1.0;
    double b = y + kShift;
    b = b - (y + kHalf) * std::log(b);
    double s = 1.0;
    for (const double c : kLanczos) {
        y = y + 1.0;
        s = c / y + s;
    }
    return std::log(kSqrtTwoPi * s) - b;
}

}  // namespace ChiSquare
