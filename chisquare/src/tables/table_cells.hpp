// The cell arithmetic shared by the tests of independence and of goodness
// of fit. Both compare a count O with an expected count E = b·c/a: with the
// row sum b, column sum c and total a for a table, with the total b, share c
// and share total a for goodness of fit.
//
// O − E comes from the exact difference O·a − b·c, so it keeps its digits
// however closely O and E agree. The statistic is returned as a double, but
// a p-value near 1e-300 has a condition number of about 700 with respect to
// it: a statistic right to a few units in the last place would still move
// p by some 1e-13. So the terms are summed in double-double, and the low
// part of the sum corrects p (test_result). G, whose terms need logarithms,
// is summed in doubles first and again in double-double only where p is a
// normal double.
#ifndef CHISQUARE_TABLE_CELLS_HPP
#define CHISQUARE_TABLE_CELLS_HPP

#include <cmath>
#include <vector>

#include "numerics/double_double.hpp"
#include "numerics/guarded_double_double.hpp"
#include "tables/test_result.hpp"

namespace ChiSquare {
namespace detail {

// A sum that divides, with its reciprocal taken once: where the sum is so
// small that the reciprocal passes 2^1000, dividing by it divides instead.
struct Divisor {
    DoubleDouble value;
    DoubleDouble inverse;
};
Divisor divisor(DoubleDouble value) noexcept;
DoubleDouble divided(DoubleDouble x, const Divisor& d) noexcept;

struct Cell {
    double observed;          // O
    Divisor a, b, c;          // of E = b·c/a
    DoubleDouble expected;    // E
    DoubleDouble difference;  // O·a − b·c = (O − E)·a, to a relative 2^-104
    DoubleDouble deviation;   // O − E
};

Cell make_cell(double observed, const Divisor& a, const Divisor& b, const Divisor& c) noexcept;
// The same with its difference O·a − b·c known already.
Cell make_cell(double observed, const Divisor& a, const Divisor& b, const Divisor& c,
               DoubleDouble difference) noexcept;

// (O − E)²/E = difference²/(a·b·c) for difference = O·a − b·c, formed as
// (difference/b)(difference/c)/a: in a table each quotient is at most 2N, so
// no step overflows or underflows where the term does not.
DoubleDouble squared_over(DoubleDouble difference, const Divisor& a, const Divisor& b,
                          const Divisor& c) noexcept;

// O·a − b·c formed as O·(a − b) − b·(c − O), from the sums of the others
// a − b and c − O: its error bound is at most that of O·a − b·c, far smaller
// where b is most of a, or O most of c, and a or c lost the others' last
// digits (a row or cell of 1e45 beside others of 1e14 and 1e-13).
DoubleDouble difference_from_others(double o, DoubleDouble b, DoubleDouble a_minus_b,
                                    DoubleDouble c_minus_o) noexcept;

// (O − E)²/E; with a correction (Yates' 1/2, times the counts' scale),
// (|O − E| − min(correction, |O − E|))²/E, where |O − E| − correction is
// formed exactly as well.
DoubleDouble pearson_term(const Cell& cell, double correction) noexcept;

// O ln(O/E) − (O − E), G's term halved, never negative (E for O = 0), in
// double-double.
DoubleDouble deviance_term(const Cell& cell) noexcept;

// The same in doubles for O = observed, E = b·c/a and O − E = deviation,
// within some 30 units in the last place: the rounding of the logarithm,
// times at most 4.6 for its cancellation with O − E.
double deviance_in_doubles(double observed, double a, double b, double c,
                           double deviation) noexcept;

// x ln(x/m) − (x − m) for x > 0 and m > 0, given d = x − m to double-double
// accuracy: by the series in v = d/(x + m) where x and m are close, else by
// the logarithm (Loader, "Fast and accurate computation of binomial
// probabilities", 2000, where it is bd0).
DoubleDouble deviance(double x, DoubleDouble m, DoubleDouble d) noexcept;

// A power of two with an even exponent that brings the largest of values to
// about 2^100, where the products that the statistics form of sums of up to
// 2^31 of them neither overflow nor lose a count far below the others to
// underflow; 1 when the largest lies between 2^60 and 2^200 already. A
// statistic of the scaled counts is the statistic times the scale.
double range_scale(const std::vector<double>& values) noexcept;

// values times scale; false where a value above 0 underflows to 0, which
// only values spanning more than some 2^1170 can meet: no double arithmetic
// keeps both ends of such a table.
bool scale_values(std::vector<double>& values, double scale) noexcept;

// A count that a test accepts: a finite number at or above 0.
inline bool is_count(double x) noexcept {
    return x >= 0.0 && std::isfinite(x);
}

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_TABLE_CELLS_HPP
