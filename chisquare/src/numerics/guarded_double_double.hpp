// Double-double arithmetic for sums of counts and their products: exact
// sums of whole numbers, products and quotients that round to a double
// instead of meeting an infinite operand, differences of products that keep
// their digits however far they cancel, and sums of all values but one.
#ifndef CHISQUARE_GUARDED_DOUBLE_DOUBLE_HPP
#define CHISQUARE_GUARDED_DOUBLE_DOUBLE_HPP

#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

// O·a − b·c rounded to double-double with a relative error below 2^-104,
// however far the products cancel.
DoubleDouble product_difference(double o, DoubleDouble a, DoubleDouble b, DoubleDouble c) noexcept;

// Beyond this magnitude the double-double operations are not asked: they
// must never meet an infinite operand.
constexpr double kLargeMagnitude = 0x1p1000;

// a/b and a·b in double-double, or the double they round to (+-inf or close
// to it) where an operand or the result lies beyond kLargeMagnitude.
DoubleDouble quotient(DoubleDouble a, DoubleDouble b) noexcept;
DoubleDouble product(DoubleDouble a, DoubleDouble b) noexcept;

inline bool moderate(double x) noexcept {
    return std::fabs(x) < kLargeMagnitude;
}

// sum += term for terms at or above 0; +inf once a term or the sum passes
// 2^1000.
inline void add_term(DoubleDouble& sum, DoubleDouble term) noexcept {
    if (moderate(term.hi) && moderate(sum.hi)) {
        sum = sum + term;
    } else {
        sum = {HUGE_VAL, 0.0};
    }
}

// For each of n values, value(i) for i < n, the sum of the others in
// double-double, from prefix and suffix sums: N − R taken as N minus R
// cancels to 0 where the other rows lie below the last digit of N.
template <typename Value>
std::vector<DoubleDouble> sums_of_others(std::size_t n, Value value) {
    std::vector<DoubleDouble> others(n);
    DoubleDouble before = {0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i) {
        others[i] = before;
        before = before + value(i);
    }
    DoubleDouble after = {0.0, 0.0};
    for (std::size_t i = n; i-- > 0;) {
        others[i] = others[i] + after;
        after = after + value(i);
    }
    return others;
}

// √x in double-double for x >= 0: the double root and one Newton step.
DoubleDouble square_root(DoubleDouble x) noexcept;

// sum + x for a sum of counts in double-double: exact for whole numbers up
// to 2^106.
inline void add_count(DoubleDouble& sum, double x) noexcept {
    const DoubleDouble s = two_sum(sum.hi, x);
    sum = normalized(s.hi, s.lo + sum.lo);
}

// The sum of values by add_count.
DoubleDouble exact_total(const std::vector<double>& values) noexcept;

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_GUARDED_DOUBLE_DOUBLE_HPP
