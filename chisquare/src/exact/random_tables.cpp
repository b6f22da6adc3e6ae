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

// Weights below this fraction of the mode's end a side of the search.
const double kNegligible = 0x1p-64;
// Laws are kept for draws, marked and population below 2^21 each, in a store
// of up to this many values.
const std::int64_t kKeyLimit = std::int64_t{1} << 21;
const std::size_t kStoreLimit = std::size_t{1} << 21;
// The plain array of laws holds up to this many.
const double kDirectLimit = 1 << 20;

std::size_t hashed(std::uint64_t key) {
    const std::uint64_t h = key * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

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

// Appends the law's values and running sums to the store.
void Hypergeometric::build(std::int64_t r, std::int64_t m, std::int64_t t) {
    const std::int64_t u = t - m - r;
    const std::int64_t low = std::max<std::int64_t>(0, -u), high = std::min(r, m);
    // The mode, ⌊(r + 1)(m + 1)/(T + 2)⌋.
    const double estimate =
        static_cast<double>(r + 1) * static_cast<double>(m + 1) / static_cast<double>(t + 2);
    const std::int64_t mode = std::clamp(static_cast<std::int64_t>(estimate), low, high);
    double sum = 1.0;
    values_.push_back(mode);
    sums_.push_back(sum);
    std::int64_t down = mode, up = mode;
    double w_down = 1.0, w_up = 1.0;
    bool down_open = down > low, up_open = up < high;
    while (down_open || up_open) {
        if (down_open) {
            w_down *= ratio_down(down, r, m, u);
            --down;
            sum += w_down;
            values_.push_back(down);
            sums_.push_back(sum);
            down_open = down > low && w_down >= kNegligible;
        }
        if (up_open) {
            w_up *= ratio_up(up, r, m, u);
            ++up;
            sum += w_up;
            values_.push_back(up);
            sums_.push_back(sum);
            up_open = up < high && w_up >= kNegligible;
        }
    }
}

const Hypergeometric::Law& Hypergeometric::law(std::int64_t r, std::int64_t m, std::int64_t t) {
    // Where the law is kept: a plain array where the bounds allowed one, else
    // a hash table for draws, marked and population below 2^21.
    Law* slot = nullptr;
    std::uint64_t key = 0;
    std::size_t s = 0;
    if (!direct_.empty() && r <= max_r_ && m <= max_m_ && t <= max_t_) {
        slot = &direct_[(static_cast<std::size_t>(t) * (max_m_ + 1) + m) * (max_r_ + 1) + r];
    } else if (r < kKeyLimit && m < kKeyLimit && t < kKeyLimit) {
        if (keys_.empty()) {
            keys_.assign(1024, 0);
            laws_.resize(1024);
        }
        // The key is never 0: t ≥ 2 wherever a draw is random.
        key = (static_cast<std::uint64_t>(r) << 42) | (static_cast<std::uint64_t>(m) << 21) |
              static_cast<std::uint64_t>(t);
        const std::size_t mask = keys_.size() - 1;
        for (s = hashed(key) & mask; keys_[s] != 0 && keys_[s] != key; s = (s + 1) & mask) {
        }
        slot = &laws_[s];
    }
    if (slot != nullptr && slot->count != 0) return *slot;
    // A law not kept lives after the kept ones until the next is built.
    values_.resize(stored_);
    sums_.resize(stored_);
    build(r, m, t);
    const Law built = {stored_, values_.size() - stored_};
    if (slot == nullptr || values_.size() > kStoreLimit) {
        scratch_ = built;
        return scratch_;
    }
    stored_ = values_.size();
    *slot = built;
    if (key == 0) return *slot;
    keys_[s] = key;
    if (++kept_ * 2 <= keys_.size()) return laws_[s];
    std::vector<std::uint64_t> keys(keys_.size() * 2, 0);
    std::vector<Law> laws(keys.size());
    const std::size_t mask = keys.size() - 1;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == 0) continue;
        std::size_t j = hashed(keys_[i]) & mask;
        while (keys[j] != 0) j = (j + 1) & mask;
        keys[j] = keys_[i];
        laws[j] = laws_[i];
        if (keys_[i] == key) s = j;
    }
    keys_.swap(keys);
    laws_.swap(laws);
    return laws_[s];
}

std::int64_t Hypergeometric::draw(std::int64_t r, std::int64_t m, std::int64_t t, Generator& g) {
    const std::int64_t low = std::max<std::int64_t>(0, r + m - t), high = std::min(r, m);
    if (low == high) return low;
    const Law& l = law(r, m, t);
    const double* sums = sums_.data() + l.first;
    const double target = g.uniform() * sums[l.count - 1];
    // The first i with target < Wᵢ is the number of sums at most target,
    // counted eight at a time without branches (a search would mispredict
    // them): the sums rise, so a block not wholly at most target ends it.
    const std::size_t last = l.count - 1;
    std::size_t i = 0;
    for (std::size_t j = 0; j < last;) {
        const std::size_t end = std::min(j + 8, last);
        const std::size_t block = end - j;
        std::size_t at_most = 0;
        for (; j < end; ++j) at_most += target >= sums[j];
        i += at_most;
        if (at_most < block) break;
    }
    return values_[l.first + i];
}

void Hypergeometric::bound(std::int64_t max_r, std::int64_t max_m, std::int64_t max_t) {
    const double size = (max_r + 1.0) * (max_m + 1.0) * (max_t + 1.0);
    if (size > kDirectLimit) return;
    max_r_ = max_r;
    max_m_ = max_m;
    max_t_ = max_t;
    direct_.assign(static_cast<std::size_t>(size), Law{0, 0});
}

RandomTables::RandomTables(const std::vector<std::int64_t>& row_sums,
                           const std::vector<std::int64_t>& col_sums, std::uint64_t seed)
    : row_sums_(row_sums), col_sums_(col_sums), generator_(seed) {
    std::int64_t max_r = 0, max_m = 0, total = 0;
    for (std::int64_t r : row_sums) max_r = std::max(max_r, r), total += r;
    for (std::int64_t c : col_sums) max_m = std::max(max_m, c);
    hypergeometric_.bound(max_r, max_m, total);
}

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
