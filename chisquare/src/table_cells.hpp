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
#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "chisquare/table_tests.hpp"
#include "double_double.hpp"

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

// (O − E)²/E = difference²/(a·b·c) for difference = O·a − b·c, formed as
// (difference/b)(difference/c)/a: in a table each quotient is at most 2N, so
// no step overflows or underflows where the term does not.
DoubleDouble squared_over(DoubleDouble difference, const Divisor& a, const Divisor& b,
                          const Divisor& c) noexcept;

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

// O·a − b·c formed as O·(a − b) − b·(c − O), from the sums of the others
// a − b and c − O: its error bound is at most that of O·a − b·c, far smaller
// where b is most of a, or O most of c, and a or c lost the others' last
// digits (a row or cell of 1e45 beside others of 1e14 and 1e-13).
DoubleDouble difference_from_others(double o, DoubleDouble b, DoubleDouble a_minus_b,
                                    DoubleDouble c_minus_o) noexcept;

// √x in double-double for x >= 0: the double root and one Newton step.
DoubleDouble square_root(DoubleDouble x) noexcept;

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

// sum + x for a sum of counts in double-double: exact for whole numbers up
// to 2^106.
inline void add_count(DoubleDouble& sum, double x) noexcept {
    const DoubleDouble s = two_sum(sum.hi, x);
    sum = normalized(s.hi, s.lo + sum.lo);
}

// The sum of values by add_count.
DoubleDouble exact_total(const std::vector<double>& values) noexcept;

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

// The statistic with its d.f. and tail probability. p = Q(statistic.hi)
// moved by the low part to first order, Q(x + lo) = Q(x) − f(x)·lo.
TestResult test_result(DoubleDouble statistic, double df) noexcept;

// Whether p is a normal double, where it needs the statistic in
// double-double; below, ln p alone carries the result and a statistic right
// to some units in the last place keeps it right to as many.
bool needs_double_double(const TestResult& result) noexcept;

// G's result from its deviance terms summed in doubles (quick, unscaled);
// where p is a normal double, from their sum in double-double, which
// precise_sum() returns.
template <typename PreciseSum>
TestResult g_test(double quick, double df, PreciseSum precise_sum) {
    const TestResult result = test_result({2.0 * quick, 0.0}, df);
    if (!needs_double_double(result)) return result;
    return test_result(precise_sum() * 2.0, df);
}

// NaN in every field.
TestResult invalid_result() noexcept;
TestSteps invalid_steps(std::size_t cells);

// Runs test(result), which returns false for invalid input. The tests never
// raise: invalid input, and std::bad_alloc when no memory is left for the
// margins, give NaN in every field.
template <typename Result, typename Test>
Result run_test(Test test) noexcept {
    try {
        Result result;
        if (test(result)) return result;
    } catch (const std::bad_alloc&) {
    }
    if constexpr (std::is_same_v<Result, TestResult>) {
        return invalid_result();
    } else {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_TABLE_CELLS_HPP
