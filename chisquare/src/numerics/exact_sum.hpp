// An exact sum of a few doubles and products of doubles, as a floating-point
// expansion: an unevaluated sum of doubles whose magnitudes do not overlap
// (Shewchuk, "Adaptive precision floating-point arithmetic and fast robust
// geometric predicates", 1997). The table tests form O·N − R·C with it: in
// doubles the two products cancel, near independence to nothing.
//
// Exact as long as nothing overflows and no product's low part underflows;
// the error-free transformations need every operation rounded to double on
// its own (no FMA contraction, no x87 extended precision).
#ifndef CHISQUARE_EXACT_SUM_HPP
#define CHISQUARE_EXACT_SUM_HPP

#include <cassert>

#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

class ExactSum {
public:
    // Adds b exactly (Shewchuk's Grow-Expansion with zero elimination).
    void add(double b) noexcept {
        assert(size_ < kCapacity);
        int kept = 0;
        double carry = b;
        for (int i = 0; i < size_; ++i) {
            const DoubleDouble s = two_sum(carry, parts_[i]);
            carry = s.hi;
            if (s.lo != 0.0) parts_[kept++] = s.lo;
        }
        if (carry != 0.0) parts_[kept++] = carry;
        size_ = kept;
    }

    void add(DoubleDouble b) noexcept {
        add(b.lo);
        add(b.hi);
    }

    // Adds a·b exactly, for double-double factors whose parts are exact.
    void add_product(DoubleDouble a, DoubleDouble b) noexcept {
        add(two_prod(a.hi, b.hi));
        if (a.lo != 0.0) add(two_prod(a.lo, b.hi));
        if (b.lo != 0.0) add(two_prod(a.hi, b.lo));
        if (a.lo != 0.0 && b.lo != 0.0) add(two_prod(a.lo, b.lo));
    }

    // The sum rounded to double-double, with a relative error of order 2^-104:
    // the parts grow in magnitude, and none overlaps the next, so adding them
    // from the smallest up never cancels.
    DoubleDouble value() const noexcept {
        DoubleDouble sum = {0.0, 0.0};
        for (int i = 0; i < size_; ++i) sum = DoubleDouble{parts_[i], 0.0} + sum;
        return sum;
    }

private:
    // Each exact product adds at most two parts, so each add_product at most
    // eight. The largest use, pearson_term's Yates reduction, adds three
    // products of up to four, eight and four parts: 16.
    static constexpr int kCapacity = 24;
    double parts_[kCapacity];
    int size_ = 0;
};

// x + y for double-doubles, with a relative error below 3·2^-106 however far
// they cancel (Joldes, Muller and Popescu, "Tight and rigorous error bounds
// for basic building blocks of double-word arithmetic", 2017, AccurateDWPlusDW).
inline DoubleDouble accurate_sum(DoubleDouble x, DoubleDouble y) noexcept {
    const DoubleDouble s = two_sum(x.hi, y.hi);
    const DoubleDouble t = two_sum(x.lo, y.lo);
    const DoubleDouble v = normalized(s.hi, s.lo + t.hi);
    return normalized(v.hi, t.lo + v.lo);
}

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_EXACT_SUM_HPP
