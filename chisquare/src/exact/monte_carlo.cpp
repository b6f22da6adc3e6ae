// Monte Carlo p-values of Fisher's and Pearson's tests: random tables with
// the observed margins, counted where at least as extreme as the observed.
#include <cmath>
#include <limits>

#include "chisquare/exact.hpp"
#include "exact/exact_support.hpp"
#include "exact/random_tables.hpp"

namespace ChiSquare {

namespace {

// Handed to read_table as the largest table total this estimator accepts.
const double kLargestTotal = 1e7;
// 2^53: every whole number up to it is an exact double, so the cast of samples to std::int64_t
// below loses nothing.
const double kLargestSamples = 0x1p53;
// ln(1 + 1e-7): Fisher's tolerance on Σ ln nᵢⱼ!.
const double kLogTolerance = 9.9999995000000333e-08;
const double kEpsilon = std::numeric_limits<double>::epsilon();

// The statistic by which a table is at least as extreme as another when
// larger: Σ ln nᵢⱼ! for Fisher (the table's probability falls as it grows),
// X² for Pearson.
class FisherStatistic {
public:
    // Every cell is at most its row sum, so log factorials up to the largest row sum cover any
    // cell of any sampled table.
    explicit FisherStatistic(const detail::WholeTable& t) {
        std::int64_t largest = 0;
        for (std::int64_t r : t.row_sums) largest = std::max(largest, r);
        const std::vector<detail::DoubleDouble> dd = detail::log_factorials(largest);
        log_factorial_.reserve(dd.size());
        // Keeps only the high double of each entry; the sum in operator() is plain double.
        for (const auto& v : dd) log_factorial_.push_back(v.hi);
    }
    double operator()(const std::vector<std::int64_t>& cells) const {
        double s = 0.0;
        for (std::int64_t n : cells) s += log_factorial_[n];
        return s;
    }
    // The threshold that a table's statistic must reach to count.
    double threshold(double observed) const { return observed - kLogTolerance; }

private:
    std::vector<double> log_factorial_;
};

class PearsonStatistic {
public:
    // Expected counts rᵢcⱼ/n are laid out row by row, so operator() pairs them with cells only if
    // cells uses the same row-major order.
    explicit PearsonStatistic(const detail::WholeTable& t) {
        const double n = static_cast<double>(t.total);
        for (int i = 0; i < t.rows; ++i) {
            for (int j = 0; j < t.cols; ++j) {
                const double e =
                    static_cast<double>(t.row_sums[i]) * static_cast<double>(t.col_sums[j]) / n;
                expected_.push_back(e);
                // The reciprocal is stored so each sampled table costs a multiply per cell rather
                // than a divide.
                inverse_.push_back(1.0 / e);
            }
        }
    }
    double operator()(const std::vector<std::int64_t>& cells) const {
        double s = 0.0;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const double d = static_cast<double>(cells[c]) - expected_[c];
            s += d * d * inverse_[c];
        }
        return s;
    }
    // Lowers the bar by 64 ulps so a table whose X² equals the observed value up to rounding still
    // counts, e.g. observed 10 gives about 10 − 1.4e-13.
    double threshold(double observed) const { return observed * (1.0 - 64.0 * kEpsilon); }

private:
    std::vector<double> expected_, inverse_;
};

// Statistic must offer a constructor from the table, a call on cells and threshold().
template <class Statistic>
ExactResult monte_carlo(const std::vector<double>& counts, int rows, int cols, double samples,
                        std::uint64_t seed) noexcept {
    detail::WholeTable table;
    if (!detail::read_table(counts, rows, cols, kLargestTotal, table) ||
        !detail::is_whole_count(samples, kLargestSamples) || samples < 1.0)
        return detail::invalid_exact_result();
    try {
        const Statistic statistic(table);
        const double threshold = statistic.threshold(statistic(table.cells));
        detail::RandomTables tables(table.row_sums, table.col_sums, seed);
        std::vector<std::int64_t> cells(table.cells.size());
        const auto b = static_cast<std::int64_t>(samples);
        std::int64_t extreme = 0;
        for (std::int64_t i = 0; i < b; ++i) {
            tables.next(cells);
            // Ties count as extreme because the comparison is >=.
            if (statistic(cells) >= threshold) ++extreme;
        }
        ExactResult r;
        // The observed table counts as one more sample, so p is never zero: 999 samples with 49
        // extreme give 50/1000 = 0.05.
        r.p_value = (1.0 + static_cast<double>(extreme)) / (samples + 1.0);
        r.mid_p_value = std::numeric_limits<double>::quiet_NaN();
        r.log_p_value = std::log(r.p_value);
        r.samples = samples;
        // Binomial standard error of the estimate: p = 0.05 over 999 samples gives about 0.0069.
        r.standard_error = std::sqrt(r.p_value * (1.0 - r.p_value) / samples);
        return r;
    } catch (...) {
        // Any exception, such as a failed allocation, becomes an invalid result so the noexcept
        // promise holds.
        return detail::invalid_exact_result();
    }
}

}  // namespace

ExactResult fisher_monte_carlo(const std::vector<double>& counts, int rows, int cols,
                               double samples, std::uint64_t seed) noexcept {
    return monte_carlo<FisherStatistic>(counts, rows, cols, samples, seed);
}

ExactResult pearson_monte_carlo(const std::vector<double>& counts, int rows, int cols,
                                double samples, std::uint64_t seed) noexcept {
    return monte_carlo<PearsonStatistic>(counts, rows, cols, samples, seed);
}

}  // namespace ChiSquare
