// Double-double arithmetic for sums of counts (see guarded_double_double.hpp).
#include "numerics/guarded_double_double.hpp"

#include <cmath>

#include "numerics/exact_sum.hpp"

namespace ChiSquare {
namespace detail {

// With whole sums below 2^53 every factor is a double, and the two exact
// products need one accurate sum; otherwise the partial products go into an
// expansion.
DoubleDouble product_difference(double o, DoubleDouble a, DoubleDouble b, DoubleDouble c) noexcept {
    if (a.lo == 0.0 && b.lo == 0.0 && c.lo == 0.0)
        return accurate_sum(two_prod(o, a.hi), -two_prod(b.hi, c.hi));
    ExactSum sum;
    sum.add_product({o, 0.0}, a);
    sum.add_product(-b, c);
    return sum.value();
}

DoubleDouble quotient(DoubleDouble a, DoubleDouble b) noexcept {
    const double q = a.hi / b.hi;
    if (moderate(a.hi) && moderate(b.hi) && moderate(q)) return a / b;
    return {q, 0.0};
}

DoubleDouble product(DoubleDouble a, DoubleDouble b) noexcept {
    const double p = a.hi * b.hi;
    if (moderate(a.hi) && moderate(b.hi) && moderate(p)) return a * b;
    return {p, 0.0};
}

DoubleDouble square_root(DoubleDouble x) noexcept {
    const double s = std::sqrt(x.hi);
    if (s == 0.0 || !moderate(x.hi)) return {s, 0.0};
    // x.hi − s² is exact: s² lies within an ulp of x.hi.
    const DoubleDouble square = two_prod(s, s);
    return normalized(s, ((x.hi - square.hi) - square.lo + x.lo) / (2.0 * s));
}

DoubleDouble exact_total(const std::vector<double>& values) noexcept {
    DoubleDouble sum = {0.0, 0.0};
    for (const double v : values) add_count(sum, v);
    return sum;
}

}  // namespace detail
}  // namespace ChiSquare
