// Tests of goodness of fit: observed counts against expected shares, scaled
// to the observed total. Pearson's X², G, Cohen's w and the steps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "chisquare/tables.hpp"
#include "tables/adjusted_residuals.hpp"
#include "tables/table_cells.hpp"

namespace ChiSquare {

namespace {

using detail::Cell;
using detail::DoubleDouble;

bool is_share(double s) {
    return s > 0.0 && detail::is_count(s);
}

// Valid input: the observed counts times scale and the shares times their
// own power of two, with the observed total N and the share total S in
// double-double; the cell of each category has E = N·share/S.
struct Categories {
    std::vector<double> counts, weights;
    DoubleDouble observed, shares;
    detail::Divisor observed_total, share_total;
    double scale = 1.0;

    std::size_t size() const { return counts.size(); }
    Cell cell(std::size_t i) const {
        return detail::make_cell(counts[i], share_total, observed_total,
                                 detail::divisor({weights[i], 0.0}));
    }
    // The same with its difference O·S − N·share known already.
    Cell cell(std::size_t i, DoubleDouble difference) const {
        return detail::make_cell(counts[i], share_total, observed_total,
                                 detail::divisor({weights[i], 0.0}), difference);
    }
};

DoubleDouble pearson(const Cell& cell) {
    return detail::pearson_term(cell, 0.0);
}

// The first fault of the input, in the order that tables.hpp lists. A total
// of 0 is found on the counts as given: scaling keeps a count above 0 above
// 0 or fails.
TableProblem categories_problem(const std::vector<double>& observed,
                                const std::vector<double>& shares) {
    if (observed.size() < 2) return {TableFault::too_small, -1, -1};
    const auto first = [](const std::vector<double>& values, auto valid) {
        return static_cast<int>(std::find_if_not(values.begin(), values.end(), valid) -
                                values.begin());
    };
    const int count = first(observed, detail::is_count);
    if (count < static_cast<int>(observed.size())) return {TableFault::not_a_count, 0, count};
    if (std::all_of(observed.begin(), observed.end(), [](double x) { return x == 0.0; }))
        return {TableFault::zero_total, -1, -1};
    if (shares.size() != observed.size()) return {TableFault::shares_mismatch, -1, -1};
    const int share = first(shares, is_share);
    if (share < static_cast<int>(shares.size())) return {TableFault::not_a_share, 0, share};
    return {TableFault::none, -1, -1};
}

// The input scaled and summed, or the fault that keeps it from a test.
TableProblem make_categories(const std::vector<double>& observed, const std::vector<double>& shares,
                             Categories& c) {
    const TableProblem problem = categories_problem(observed, shares);
    if (problem.kind != TableFault::none) return problem;
    c.scale = detail::range_scale(observed);
    const double share_scale = detail::range_scale(shares);
    c.counts = observed;
    c.weights = shares;
    if (!detail::scale_values(c.counts, c.scale)) return {TableFault::counts_too_far_apart, -1, -1};
    if (!detail::scale_values(c.weights, share_scale))
        return {TableFault::shares_too_far_apart, -1, -1};
    c.observed = detail::exact_total(c.counts);
    c.shares = detail::exact_total(c.weights);
    c.share_total = detail::divisor(c.shares);
    c.observed_total = detail::divisor(c.observed);
    return problem;
}

// X² of the scaled counts.
DoubleDouble pearson_sum(const Categories& c) {
    DoubleDouble sum = {0.0, 0.0};
    for (std::size_t i = 0; i < c.size(); ++i) detail::add_term(sum, pearson(c.cell(i)));
    return sum;
}

// Σ term(cell) over the scaled counts, with their total N and the scale;
// false for invalid input.
struct CategorySum {
    DoubleDouble sum = {0.0, 0.0};
    DoubleDouble total = {0.0, 0.0};
    double scale = 1.0;

    DoubleDouble unscaled_sum() const { return {sum.hi / scale, sum.lo / scale}; }
};

template <typename Term>
bool category_sum(const std::vector<double>& observed, const std::vector<double>& shares, Term term,
                  CategorySum& out) {
    out = CategorySum();
    Categories c;
    if (make_categories(observed, shares, c).kind != TableFault::none) return false;
    for (std::size_t i = 0; i < c.size(); ++i) detail::add_term(out.sum, term(c.cell(i)));
    out.total = c.observed;
    out.scale = c.scale;
    return true;
}

double degrees_of_freedom(const std::vector<double>& observed) {
    return static_cast<double>(observed.size()) - 1.0;
}

// The steps take S − share and N − O as sums of the other shares and
// counts, never as differences of totals, which cancel to 0 where the
// others lie below the total's last digit: d = O·S − N·share as
// O·(S − share) − share·(N − O), and the adjusted residual
// (O − E)/√(E (1 − share/S)) as d / (√N · √(share (S − share))). E and the
// variance are never formed for it: they underflow for shares far apart.
// Fills steps (E, terms and residuals rounded) where given, and residuals
// (in double-double, unscaled) where given.
void fill_steps(const Categories& c, TestSteps* steps, std::vector<DoubleDouble>* residuals) {
    const std::size_t n = c.size();
    const std::vector<DoubleDouble> other_shares = detail::sums_of_others(n, [&](std::size_t i) {
        return DoubleDouble{c.weights[i], 0.0};
    });
    const std::vector<DoubleDouble> other_counts = detail::sums_of_others(n, [&](std::size_t i) {
        return DoubleDouble{c.counts[i], 0.0};
    });
    const DoubleDouble root_total = detail::square_root(c.observed);
    const double root_scale = std::sqrt(c.scale);
    for (std::size_t i = 0; i < n; ++i) {
        const DoubleDouble share = {c.weights[i], 0.0};
        const DoubleDouble difference =
            detail::difference_from_others(c.counts[i], share, other_shares[i], other_counts[i]);
        if (steps != nullptr) {
            const Cell cell = c.cell(i, difference);
            steps->expected[i] = cell.expected.hi / c.scale;
            steps->contributions[i] = pearson(cell).hi / c.scale;
        }
        if (difference.hi == 0.0) continue;
        const DoubleDouble share_root =
            detail::square_root(detail::product(share, other_shares[i]));
        const DoubleDouble residual =
            detail::quotient(difference, detail::product(root_total, share_root));
        if (steps != nullptr) steps->adjusted_residuals[i] = residual.hi / root_scale;
        if (residuals != nullptr)
            (*residuals)[i] = {residual.hi / root_scale, residual.lo / root_scale};
    }
}

TestSteps steps_of(const Categories& c) {
    const std::size_t n = c.size();
    TestSteps steps = {c.observed.hi / c.scale, std::vector<double>(n), std::vector<double>(n),
                       std::vector<double>(n)};
    fill_steps(c, &steps, nullptr);
    return steps;
}

}  // namespace

TestResult pearson_goodness_of_fit(const std::vector<double>& observed,
                                   const std::vector<double>& expected_shares) noexcept {
    return detail::run_test<TestResult>([&](TestResult& result) {
        CategorySum x2;
        if (!category_sum(observed, expected_shares, pearson, x2)) return false;
        result = detail::test_result(x2.unscaled_sum(), degrees_of_freedom(observed));
        return true;
    });
}

TestResult g_goodness_of_fit(const std::vector<double>& observed,
                             const std::vector<double>& expected_shares) noexcept {
    return detail::run_test<TestResult>([&](TestResult& result) {
        const auto in_doubles = [](const Cell& cell) {
            return DoubleDouble{
                detail::deviance_in_doubles(cell.observed, cell.a.value.hi, cell.b.value.hi,
                                            cell.c.value.hi, cell.deviation.hi),
                0.0};
        };
        CategorySum quick;
        if (!category_sum(observed, expected_shares, in_doubles, quick)) return false;
        result = detail::g_test(quick.unscaled_sum().hi, degrees_of_freedom(observed), [&] {
            CategorySum exact;
            category_sum(observed, expected_shares, detail::deviance_term, exact);
            return exact.unscaled_sum();
        });
        return true;
    });
}

double cohens_w(const std::vector<double>& observed,
                const std::vector<double>& expected_shares) noexcept {
    return detail::run_test<double>([&](double& w) {
        CategorySum x2;
        if (!category_sum(observed, expected_shares, pearson, x2)) return false;
        w = std::sqrt(detail::quotient(x2.sum, x2.total).hi);
        return true;
    });
}

TestSteps goodness_of_fit_steps(const std::vector<double>& observed,
                                const std::vector<double>& expected_shares) {
    Categories c;
    if (make_categories(observed, expected_shares, c).kind != TableFault::none)
        return detail::invalid_steps(observed.size());
    return steps_of(c);
}

TableTest goodness_of_fit_test(const std::vector<double>& observed,
                               const std::vector<double>& expected_shares) {
    Categories c;
    const TableProblem problem = make_categories(observed, expected_shares, c);
    if (problem.kind != TableFault::none) {
        return {detail::invalid_result(), std::numeric_limits<double>::quiet_NaN(),
                detail::invalid_steps(observed.size()), problem};
    }
    const DoubleDouble sum = pearson_sum(c);
    return {detail::test_result({sum.hi / c.scale, sum.lo / c.scale}, degrees_of_freedom(observed)),
            std::sqrt(detail::quotient(sum, c.observed).hi), steps_of(c), problem};
}

namespace detail {

std::vector<DoubleDouble> goodness_of_fit_residuals(const std::vector<double>& observed,
                                                    const std::vector<double>& expected_shares) {
    Categories c;
    if (make_categories(observed, expected_shares, c).kind != TableFault::none) return {};
    std::vector<DoubleDouble> residuals(observed.size(), DoubleDouble{0.0, 0.0});
    fill_steps(c, nullptr, &residuals);
    return residuals;
}

}  // namespace detail

}  // namespace ChiSquare
