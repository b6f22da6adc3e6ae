// Chi-square tails at values whose half is subnormal, shared by the central
// and the noncentral distributions, and the logarithm of such a half.
#ifndef CHISQUARE_TINY_VALUE_TAILS_HPP
#define CHISQUARE_TINY_VALUE_TAILS_HPP

#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

constexpr DoubleDouble kLog2 = {0.69314718055994529, 2.3190468138462996e-17};  // ln 2

// ln(value/2) for finite value > 0, also where value/2 is subnormal and
// rounds: below 2^-1021 a half loses bits (3·2^-1074 halves to 2·2^-1074,
// a third off).
DoubleDouble log_half(double value) noexcept;

// Whether value/2 rounds where it matters: below 2^-1021 a half loses bits
// (3·2^-1074 halves to 2·2^-1074, a third off), and for d.f. below 2 the
// lower tail, about (value/2)^(df/2), can still be a normal number there.
bool halves_inexactly(double value, double df) noexcept;

struct TinyValueTails {
    double lower, upper, log_lower, log_upper;
};

// The tails for such a value, with the lower one, the first term of its
// series, scaled by e^-shift: the noncentral lower tail is the central one
// times e^-ncp/2 wherever value·ncp is negligible.
TinyValueTails tiny_value_tails(double value, double df, double shift = 0.0) noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_TINY_VALUE_TAILS_HPP
