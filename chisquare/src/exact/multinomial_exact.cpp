// The exact multinomial test of goodness of fit.
//
// The outcomes are visited category by category, depth first. With value
// Σ (xᵢ ln pᵢ − ln xᵢ!) so far and m counts still to place among the
// categories from k on, the completions' largest value (the mode, placing one
// count at a time where it gains most, which is exact for a sum of concave
// terms), smallest value (all m in one category: a concave sum is least at a
// corner) and total weight (m ln Σ pᵢ − ln m!, by the multinomial theorem)
// decide whether every completion falls into one class of the tie rule; if
// so the prefix is summed in closed form, else followed further. The last two
// categories are done at once: with m left their value f(x) is concave in
// x, so the outcomes in each class form runs at both ends, found by
// bisection and summed from running sums kept for each m.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>

#include "central/gamma_support.hpp"
#include "chisquare/exact.hpp"
#include "exact/exact_support.hpp"

namespace ChiSquare {

namespace {

using detail::DoubleDouble;

const double kLargestTotal = 2147483647.0;

struct OverCap {};

// The last two categories with m counts left: f(x) for x = 0 ... m, the
// mode, and running sums from each end relative to their last term.
struct Pair {
    std::vector<DoubleDouble> value;
    std::vector<double> from_left;   // Σ_{y ≤ x} e^{f(y) − f(x)}, for x ≤ mode
    std::vector<double> from_right;  // Σ_{y ≥ x} e^{f(y) − f(x)}, for x > mode
    std::int64_t mode = 0;
    bool built = false;
};

class Multinomial {
public:
    Multinomial(const std::vector<std::int64_t>& observed, const std::vector<double>& shares,
                std::size_t cap)
        : cap_(cap) {
        categories_ = static_cast<int>(observed.size());
        for (std::int64_t x : observed) total_ += x;
        charge(static_cast<double>(total_ + 1) * sizeof(DoubleDouble) * (1 + 2 * categories_));
        log_factorial_ = detail::log_factorials(total_);
        DoubleDouble share_sum = {0.0, 0.0};
        for (double s : shares) share_sum = share_sum + DoubleDouble{s, 0.0};
        log_share_sum_ = detail::log_dd(share_sum);
        // Smallest shares first: the largest, with the widest spread of
        // counts, form the pair done at once.
        std::vector<int> order(categories_);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return shares[a] < shares[b]; });
        for (int i : order) {
            log_share_.push_back(detail::log_dd(shares[i]) - log_share_sum_);
            sorted_shares_.push_back(shares[i]);
            observed_.push_back(observed[i]);
        }
        observed_value_ = {0.0, 0.0};
        for (int i = 0; i < categories_; ++i)
            observed_value_ = observed_value_ + term(i, observed_[i]);
        bounds_ = detail::tie_bounds(observed_value_);
        build_bounds();
        charge(static_cast<double>(total_ + 1) * sizeof(Pair));
        pairs_.resize(static_cast<std::size_t>(total_) + 1);
    }

    detail::ClassSums run() {
        detail::ClassSums sums;
        visit(0, total_, {0.0, 0.0}, sums);
        return sums;
    }

    DoubleDouble log_observed_probability() const {
        return log_factorial_[total_] + observed_value_;
    }

private:
    DoubleDouble term(int i, std::int64_t y) const {
        return log_share_[i] * static_cast<double>(y) - log_factorial_[y];
    }

    std::size_t index(int k, std::int64_t m) const {
        return static_cast<std::size_t>(k) * (total_ + 1) + m;
    }

    // The largest and smallest value over the completions of (k, m), and
    // their log weight.
    void build_bounds() {
        const std::size_t size = static_cast<std::size_t>(categories_) * (total_ + 1);
        longest_.assign(size, {0.0, 0.0});
        shortest_.assign(size, {0.0, 0.0});
        for (int k = 0; k < categories_; ++k) {
            // The greedy choice compares gains in doubles: a wrong choice
            // between gains equal to rounding costs at most that rounding.
            std::vector<std::int64_t> y(categories_, 0);
            DoubleDouble v = {0.0, 0.0};
            for (std::int64_t m = 1; m <= total_; ++m) {
                int best = k;
                double best_gain = -std::numeric_limits<double>::infinity();
                for (int i = k; i < categories_; ++i) {
                    const double gain = log_share_[i].hi - std::log(static_cast<double>(y[i] + 1));
                    if (gain > best_gain) best_gain = gain, best = i;
                }
                v = v + log_share_[best] - detail::log_dd(static_cast<double>(y[best] + 1));
                ++y[best];
                longest_[index(k, m)] = v;
                DoubleDouble low = term(k, m);
                for (int i = k + 1; i < categories_; ++i) {
                    const DoubleDouble t = term(i, m);
                    if (detail::less(t, low)) low = t;
                }
                shortest_[index(k, m)] = low;
            }
        }
        // Each greedy step's rounding, some 1e-16 of the gain, bounds how far
        // short of the mode the longest path can fall.
        slack_ = 1e-15 * static_cast<double>(total_) *
                 (1.0 + std::fabs(log_share_[0].hi) + std::log(total_ + 1.0));
        // ln Σ_{i ≥ k} pᵢ, from the shares themselves.
        log_share_tail_.assign(categories_, {0.0, 0.0});
        DoubleDouble tail = {0.0, 0.0};
        for (int k = categories_ - 1; k >= 0; --k) {
            tail = tail + DoubleDouble{sorted_shares_[k], 0.0};
            log_share_tail_[k] = detail::log_dd(tail) - log_share_sum_;
        }
    }

    bool classify(int k, std::int64_t m, DoubleDouble value, detail::ClassSums& sums) const {
        const DoubleDouble longest = value + longest_[index(k, m)];
        const DoubleDouble shortest = value + shortest_[index(k, m)];
        const DoubleDouble padded = longest + DoubleDouble{slack_, 0.0};
        if (detail::less(padded, bounds_.low)) {
            sums.add_less(detail::exp_dd(value + weight(k, m) - observed_value_));
            return true;
        }
        if (detail::less(bounds_.high, shortest)) return true;
        if (!detail::less(shortest, bounds_.low) && !detail::less(bounds_.high, padded)) {
            sums.add_tied(detail::exp_dd(value + weight(k, m) - observed_value_));
            return true;
        }
        return false;
    }

    // ln Σ over the completions of Π pᵢ^yᵢ / yᵢ! = m ln Σ_{i ≥ k} pᵢ − ln m!.
    DoubleDouble weight(int k, std::int64_t m) const {
        return log_share_tail_[k] * static_cast<double>(m) - log_factorial_[m];
    }

    void visit(int k, std::int64_t m, DoubleDouble value, detail::ClassSums& sums) {
        if (k == categories_ - 2) {
            finish_pair(m, value, sums);
            return;
        }
        for (std::int64_t y = 0; y <= m; ++y) {
            const DoubleDouble v = value + term(k, y);
            if (!classify(k + 1, m - y, v, sums)) visit(k + 1, m - y, v, sums);
        }
    }

    const Pair& pair(std::int64_t m) {
        Pair& p = pairs_[m];
        if (p.built) return p;
        charge(static_cast<double>(m + 1) * (sizeof(DoubleDouble) + sizeof(double)));
        const int a = categories_ - 2, b = categories_ - 1;
        p.value.resize(m + 1);
        for (std::int64_t x = 0; x <= m; ++x) p.value[x] = term(a, x) + term(b, m - x);
        p.mode = 0;
        while (p.mode < m && !detail::less(p.value[p.mode + 1], p.value[p.mode])) ++p.mode;
        p.from_left.assign(p.mode + 1, 1.0);
        for (std::int64_t x = 1; x <= p.mode; ++x)
            p.from_left[x] = 1.0 + p.from_left[x - 1] * detail::exp_dd(p.value[x - 1] - p.value[x]);
        p.from_right.assign(m - p.mode, 1.0);  // index x − mode − 1
        for (std::int64_t x = m - 1; x > p.mode; --x) {
            const std::size_t i = x - p.mode - 1;
            p.from_right[i] =
                1.0 + p.from_right[i + 1] * detail::exp_dd(p.value[x + 1] - p.value[x]);
        }
        p.built = true;
        return p;
    }

    // The outcomes of the last two categories with m left and `value` so far.
    void finish_pair(std::int64_t m, DoubleDouble value, detail::ClassSums& sums) {
        const Pair& p = pair(m);
        const DoubleDouble low = bounds_.low - value, high = bounds_.high - value;
        const auto below = [](DoubleDouble v, DoubleDouble t) { return detail::less(v, t); };
        const auto at_most = [](DoubleDouble v, DoubleDouble t) { return !detail::less(t, v); };
        // Left side, non-decreasing: [0, l1) below low, [l1, l2) within.
        const auto left_begin = p.value.begin(), left_end = p.value.begin() + p.mode + 1;
        const std::int64_t l1 =
            std::partition_point(left_begin, left_end,
                                 [&](DoubleDouble v) { return below(v, low); }) -
            left_begin;
        const std::int64_t l2 =
            std::partition_point(left_begin, left_end,
                                 [&](DoubleDouble v) { return at_most(v, high); }) -
            left_begin;
        const auto left_sum = [&](std::int64_t count) {
            if (count == 0) return 0.0;
            return detail::exp_dd(value + p.value[count - 1] - observed_value_) *
                   p.from_left[count - 1];
        };
        const double less_left = left_sum(l1);
        sums.add_less(less_left);
        sums.add_tied(left_sum(l2) - less_left);
        // Right side, non-increasing: (mode, u2) more probable, [u2, u1)
        // within, [u1, m] below.
        const auto right_begin = p.value.begin() + p.mode + 1, right_end = p.value.end();
        const std::int64_t u1 =
            std::partition_point(right_begin, right_end,
                                 [&](DoubleDouble v) { return !below(v, low); }) -
            p.value.begin();
        const std::int64_t u2 =
            std::partition_point(right_begin, right_end,
                                 [&](DoubleDouble v) { return !at_most(v, high); }) -
            p.value.begin();
        const auto right_sum = [&](std::int64_t from) {
            if (from > m) return 0.0;
            return detail::exp_dd(value + p.value[from] - observed_value_) *
                   p.from_right[from - p.mode - 1];
        };
        const double less_right = right_sum(u1);
        sums.add_less(less_right);
        sums.add_tied(right_sum(u2) - less_right);
    }

    void charge(double bytes) {
        used_ += bytes;
        if (used_ > static_cast<double>(cap_)) throw OverCap{};
    }

    std::size_t cap_;
    double used_ = 0.0;
    int categories_ = 0;
    std::int64_t total_ = 0;
    std::vector<DoubleDouble> log_factorial_, log_share_, log_share_tail_;
    std::vector<double> sorted_shares_;
    DoubleDouble log_share_sum_;
    std::vector<std::int64_t> observed_;
    DoubleDouble observed_value_;
    detail::TieBounds bounds_;
    std::vector<DoubleDouble> longest_, shortest_;
    double slack_ = 0.0;
    std::vector<Pair> pairs_;
};

}  // namespace

ExactResult multinomial_exact(const std::vector<double>& observed,
                              const std::vector<double>& expected_shares,
                              const ExactOptions& options, ExactStatus& status) noexcept {
    status = ExactStatus::invalid_input;
    if (observed.size() < 2 || observed.size() != expected_shares.size())
        return detail::invalid_exact_result();
    std::vector<std::int64_t> counts;
    double total = 0.0;
    try {
        for (std::size_t i = 0; i < observed.size(); ++i) {
            const double s = expected_shares[i];
            if (!detail::is_whole_count(observed[i], kLargestTotal) || !(s > 0.0) ||
                !std::isfinite(s))
                return detail::invalid_exact_result();
            total += observed[i];
            counts.push_back(static_cast<std::int64_t>(observed[i]));
        }
        if (total == 0.0 || total > kLargestTotal) return detail::invalid_exact_result();
        Multinomial test(counts, expected_shares, options.memory_cap_bytes);
        const detail::ClassSums sums = test.run();
        status = ExactStatus::exact;
        return detail::exact_result(sums, test.log_observed_probability());
    } catch (const OverCap&) {
        status = ExactStatus::over_memory_cap;
    } catch (...) {
        status = ExactStatus::allocation_failed;
    }
    return detail::invalid_exact_result();
}

ExactResult multinomial_exact(const std::vector<double>& observed,
                              const std::vector<double>& expected_shares) noexcept {
    ExactStatus status;
    return multinomial_exact(observed, expected_shares, ExactOptions{}, status);
}

}  // namespace ChiSquare
