// What the tests from counts share around their statistic: its p-value to
// full precision, NaN results for invalid input, and the frame that turns
// invalid input and a failed allocation into those NaN results.
#ifndef CHISQUARE_TEST_RESULT_HPP
#define CHISQUARE_TEST_RESULT_HPP

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

#include "chisquare/tables.hpp"
#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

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

#endif  // CHISQUARE_TEST_RESULT_HPP
