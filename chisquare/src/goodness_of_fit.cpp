// Tests of goodness of fit: observed counts against expected shares, scaled
// to the observed total. Pearson's X², G, Cohen's w and the steps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "chisquare/table_tests.hpp"
#include "table_cells.hpp"

namespace ChiSquare {

namespace {

using detail::Cell;
using detail::DoubleDouble;

// Any finite positive share passes, subnormals included; zero, negatives, infinity and NaN (which
// fails both comparisons) do not.
bool is_share(double s) {
    return s > 0.0 && s <= 1.7976931348623157e308;
}

// The observed total N and the share total S, in double-double, of the
// observed counts times scale and the shares times their own power of two.
struct Totals {
    DoubleDouble observed;
    DoubleDouble shares;
    // The factor the counts were multiplied by; every reported value divides it back out.
    double scale;
};

// Visits every category as visit(index, cell, totals, share) with
// E = N·share/S; false (and no visit) for invalid input.
template <typename Visit>
bool for_each_category(const std::vector<double>& observed, const std::vector<double>& shares,
                       Visit visit) {
    // At least two categories, exactly one share per count, every count accepted by
    // detail::is_count and every share valid; otherwise nothing is visited.
    if (observed.size() < 2 || shares.size() != observed.size() ||
        !std::all_of(observed.begin(), observed.end(), detail::is_count) ||
        !std::all_of(shares.begin(), shares.end(), is_share))
        return false;
    Totals t;
    t.scale = detail::range_scale(observed);
    // Shares get their own scale: multiplying all of them by one factor leaves share/S and hence
    // every E unchanged, so only the count scale needs undoing.
    const double share_scale = detail::range_scale(shares);
    std::vector<double> counts = observed;
    std::vector<double> weights = shares;
    if (!detail::scale_values(counts, t.scale) || !detail::scale_values(weights, share_scale))
        return false;
    t.observed = detail::exact_total(counts);
    t.shares = detail::exact_total(weights);
    // A zero observed total leaves nothing to distribute among the categories, so the input is
    // rejected.
    if (t.observed.hi == 0.0) return false;
    const detail::Divisor share_total = detail::divisor(t.shares);
    const detail::Divisor observed_total = detail::divisor(t.observed);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const detail::Divisor share = detail::divisor({weights[i], 0.0});
        // Each category's cell sets E = N·share/S; with scale 1, counts 10, 20, 30 and shares 1,
        // 1, 2 give N = 60, S = 4 and E = 15, 15, 30.
        visit(i, detail::make_cell(counts[i], share_total, observed_total, share), t, weights[i]);
    }
    return true;
}

// Σ term(cell) over the scaled counts, with their total N and the scale;
// false for invalid input.
struct CategorySum {
    DoubleDouble sum = {0.0, 0.0};
    DoubleDouble total = {0.0, 0.0};
    double scale = 1.0;

    // Pearson and deviance terms both grow linearly when O and E are multiplied by the same c, so
    // dividing the sum by scale gives the unscaled statistic.
    DoubleDouble unscaled_sum() const { return {sum.hi / scale, sum.lo / scale}; }
};

template <typename Term>
bool category_sum(const std::vector<double>& observed, const std::vector<double>& shares, Term term,
                  CategorySum& out) {
    // Reset first, so a rejected input leaves a zero sum rather than the values of an earlier
    // call.
    out = CategorySum();
    return for_each_category(observed, shares,
                             [&](std::size_t, const Cell& cell, const Totals& t, double) {
                                 detail::add_term(out.sum, term(cell));
                                 // The total and the scale are the same on every visit and stay at
                                 // their defaults when nothing is visited.
                                 out.total = t.observed;
                                 out.scale = t.scale;
                             });
}

DoubleDouble pearson(const Cell& cell) {
    return detail::pearson_term(cell, 0.0);
}

double degrees_of_freedom(const std::vector<double>& observed) {
    // The expected counts are tied to the observed total, so k categories leave k − 1 degrees of
    // freedom.
    return static_cast<double>(observed.size()) - 1.0;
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
        // The quick sum in doubles goes to g_test first; the double-double sum is formed only if
        // g_test calls the lambda, which repeats the validation and the scaling.
        result = detail::g_test(quick.unscaled_sum().hi, degrees_of_freedom(observed), [&] {
            CategorySum exact;
            // The result is not checked: the same input already passed validation above.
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
        // w = √(X²/N); the scaled sum over the scaled total cancels the scale, e.g. X² = 6 with N
        // = 60 gives w = √0.1 ≈ 0.316.
        w = std::sqrt(detail::quotient(x2.sum, x2.total).hi);
        return true;
    });
}

TestSteps goodness_of_fit_steps(const std::vector<double>& observed,
                                const std::vector<double>& expected_shares) {
    const std::size_t n = observed.size();
    TestSteps steps = {0.0, std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    const bool valid = for_each_category(
        observed, expected_shares,
        [&](std::size_t i, const Cell& cell, const Totals& t, double share) {
            steps.total = t.observed.hi / t.scale;
            steps.expected[i] = cell.expected.hi / t.scale;
            steps.contributions[i] = pearson(cell).hi / t.scale;
            // Var(O − E) = E (1 − share/S) = E (S − share)/S.
            const DoubleDouble variance =
                cell.expected * ((t.shares - DoubleDouble{share, 0.0}) / t.shares);
            // The deviation scales by c and its variance by c, so their quotient keeps a factor
            // √c, which dividing by √scale removes.
            steps.adjusted_residuals[i] =
                cell.deviation.hi / std::sqrt(variance.hi) / std::sqrt(t.scale);
        });
    // Rejected input yields detail::invalid_steps(n) instead of a partly filled result.
    if (!valid) return detail::invalid_steps(n);
    return steps;
}

}  // namespace ChiSquare
