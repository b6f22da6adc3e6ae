#include "exact/random_tables.hpp"

#include <algorithm>

namespace ChiSquare {
namespace detail {

namespace {

std::uint64_t splitmix64(std::uint64_t& state) noexcept {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::uint64_t rotate_left(std::uint64_t x, int k) noexcept {
    return (x << k) | (x >> (64 - k));
}

// Weights below this fraction of the mode's end the sum of a tail.
const double kNegligible = 0x1p-64;
// Totals are kept for draws, marked and population below 2^21 each, up to
// this many of them.
const std::int64_t kKeyLimit = std::int64_t{1} << 21;
const std::size_t kMaxKept = std::size_t{1} << 20;

}  // namespace

Generator::Generator(std::uint64_t seed) noexcept {
    for (std::uint64_t& s : s_) s = splitmix64(seed);
}

std::uint64_t Generator::next() noexcept {
    const std::uint64_t result = rotate_left(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotate_left(s_[3], 45);
    return result;
}

// With r = draws, m = marked, T = population and u = T − m − r, the weight of
// x is C(m, x) C(T − m, r − x), and w(x + 1)/w(x) = (m − x)(r − x)/((x + 1)(u + x + 1)).
namespace {
double ratio_up(std::int64_t x, std::int64_t r, std::int64_t m, std::int64_t u) {
    return static_cast<double>(m - x) * static_cast<double>(r - x) /
           (static_cast<double>(x + 1) * static_cast<double>(u + x + 1));
}
double ratio_down(std::int64_t x, std::int64_t r, std::int64_t m, std::int64_t u) {
    return static_cast<double>(x) * static_cast<double>(u + x) /
           (static_cast<double>(m - x + 1) * static_cast<double>(r - x + 1));
}
}  // namespace

double Hypergeometric::total_weight(std::int64_t r, std::int64_t m, std::int64_t t,
                                    std::int64_t low, std::int64_t high, std::int64_t mode) {
    const bool keep = r < kKeyLimit && m < kKeyLimit && t < kKeyLimit;
    const std::uint64_t key = (static_cast<std::uint64_t>(r) << 42) |
                              (static_cast<std::uint64_t>(m) << 21) | static_cast<std::uint64_t>(t);
    if (keep) {
        const auto it = totals_.find(key);
        if (it != totals_.end()) return it->second;
    }
    const std::int64_t u = t - m - r;
    double total = 1.0, w = 1.0;
    for (std::int64_t x = mode; x > low && w >= kNegligible; --x) {
        w *= ratio_down(x, r, m, u);
        total += w;
    }
    w = 1.0;
    for (std::int64_t x = mode; x < high && w >= kNegligible; ++x) {
        w *= ratio_up(x, r, m, u);
        total += w;
    }
    if (keep && totals_.size() < kMaxKept) totals_.emplace(key, total);
    return total;
}

std::int64_t Hypergeometric::draw(std::int64_t r, std::int64_t m, std::int64_t t, Generator& g) {
    const std::int64_t u = t - m - r;
    const std::int64_t low = std::max<std::int64_t>(0, -u), high = std::min(r, m);
    if (low == high) return low;
    // The mode: the largest x with w(x)/w(x − 1) ≥ 1, ⌊(r + 1)(m + 1)/(T + 2)⌋.
    const double estimate =
        static_cast<double>(r + 1) * static_cast<double>(m + 1) / static_cast<double>(t + 2);
    const std::int64_t mode = std::clamp(static_cast<std::int64_t>(estimate), low, high);
    double target = g.uniform() * total_weight(r, m, t, low, high, mode) - 1.0;
    if (target < 0.0) return mode;
    // Outward from the mode, one step down and one up in turn.
    std::int64_t down = mode, up = mode;
    double w_down = 1.0, w_up = 1.0;
    while (down > low || up < high) {
        if (down > low) {
            w_down *= ratio_down(down, r, m, u);
            --down;
            target -= w_down;
            if (target < 0.0) return down;
        }
        if (up < high) {
            w_up *= ratio_up(up, r, m, u);
            ++up;
            target -= w_up;
            if (target < 0.0) return up;
        }
    }
    return mode;  // rounding left a sliver past the last weight
}

RandomTables::RandomTables(const std::vector<std::int64_t>& row_sums,
                           const std::vector<std::int64_t>& col_sums, std::uint64_t seed)
    : row_sums_(row_sums), col_sums_(col_sums), generator_(seed) {}

void RandomTables::next(std::vector<std::int64_t>& cells) {
    const std::size_t rows = row_sums_.size(), cols = col_sums_.size();
    left_ = col_sums_;
    std::int64_t pool = 0;
    for (std::int64_t c : left_) pool += c;
    for (std::size_t i = 0; i + 1 < rows; ++i) {
        std::int64_t row_left = row_sums_[i];
        std::int64_t row_pool = pool;  // the counts left in columns j and after
        for (std::size_t j = 0; j + 1 < cols; ++j) {
            const std::int64_t x = hypergeometric_.draw(row_left, left_[j], row_pool, generator_);
            cells[i * cols + j] = x;
            row_pool -= left_[j];
            left_[j] -= x;
            row_left -= x;
        }
        cells[i * cols + cols - 1] = row_left;
        left_[cols - 1] -= row_left;
        pool -= row_sums_[i];
    }
    for (std::size_t j = 0; j < cols; ++j) cells[(rows - 1) * cols + j] = left_[j];
}

}  // namespace detail
}  // namespace ChiSquare
