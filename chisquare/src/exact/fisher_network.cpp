// Fisher's exact test of an r×c table through a network of stages.
//
// The table is filled column by column. Before column k, what matters of the
// columns already filled is the multiset of the rows' remaining margins (a
// node of stage k) and the path's value so far, Σ −ln nᵢⱼ! over the filled
// cells. A table's probability relative to the observed one is
// exp(value − value_obs), the factorials of the margins cancelling.
//
// Each node knows, over its completions, the largest and smallest value
// still to come (found exactly, by the same recursion, memoised per node)
// and the log of their total weight Σ Π 1/nᵢⱼ! = M!/(Π rᵢ! Π Cⱼ!). A path
// whose every completion is less probable than the observed table, or
// within the tolerance, is summed in that closed form; one whose every
// completion is more probable is dropped; the others go on to the next
// stage, where paths into the same node with the same value are merged, their
// weights added. Rows with equal remaining margins are interchangeable: a
// column is spread over them in non-increasing order only, each spread
// standing for its number of distinct arrangements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>

#include "chisquare/exact.hpp"
#include "exact/exact_support.hpp"
#include "exact/node_table.hpp"

namespace ChiSquare {

namespace {

using detail::DoubleDouble;
using detail::NodeBounds;
using detail::NodeTable;

// Totals whose log-factorials are tabulated.
const double kLargestTotal = 2147483647.0;

struct OverCap {};

// Up to this many rows the corners of the two last columns' polytope are
// visited one by one; beyond, the spreads are.
const int kVertexRows = 8;

// A path reaching a node: its value so far and how many tables it stands for.
struct Path {
    std::int32_t node;
    double weight;
    DoubleDouble value;
};

bool path_order(const Path& a, const Path& b) {
    if (a.node != b.node) return a.node < b.node;
    return detail::less(a.value, b.value);
}

// The paths into the next stage, merged as they arrive: a path into the same
// node with a value equal to within `gap` adds its weight to the one there.
// Values equal as fractions but summed in another order can differ in their
// last bit; the sort before the stage merges those.
class PathSet {
public:
    explicit PathSet(double gap) : gap_(gap) { slots_.assign(1024, Slot{0.0, 0, -1}); }

    void add(std::int32_t node, DoubleDouble value, double weight) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash(node, value.hi) & mask;; s = (s + 1) & mask) {
            Slot& slot = slots_[s];
            if (slot.index < 0) {
                slot = {value.hi, node, static_cast<std::int32_t>(paths_.size())};
                paths_.push_back({node, weight, value});
                if (2 * paths_.size() > slots_.size()) grow();
                return;
            }
            if (slot.node == node && slot.hi == value.hi) {
                Path& p = paths_[slot.index];
                if (std::fabs(p.value.lo - value.lo) <= gap_) {
                    p.weight += weight;
                    return;
                }
            }
        }
    }

    std::size_t bytes() const {
        return paths_.capacity() * sizeof(Path) + slots_.capacity() * sizeof(Slot);
    }
    bool full() const { return paths_.size() == paths_.capacity(); }
    std::vector<Path> take() {
        std::vector<Slot>().swap(slots_);
        return std::move(paths_);
    }

private:
    // The slot keeps what a probe compares, so that a probe reads one place.
    struct Slot {
        double hi;
        std::int32_t node;
        std::int32_t index;  // into paths_, or −1 where empty
    };

    static std::size_t hash(std::int32_t node, double hi) {
        std::uint64_t bits;
        std::memcpy(&bits, &hi, sizeof bits);
        std::uint64_t h =
            (bits ^ (static_cast<std::uint64_t>(node) * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    void grow() {
        std::vector<Slot> slots(slots_.size() * 2, Slot{0.0, 0, -1});
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : slots_) {
            if (slot.index < 0) continue;
            std::size_t s = hash(slot.node, slot.hi) & mask;
            while (slots[s].index >= 0) s = (s + 1) & mask;
            slots[s] = slot;
        }
        slots_.swap(slots);
    }

    double gap_;
    std::vector<Path> paths_;
    std::vector<Slot> slots_;
};

class Network {
public:
    Network(const detail::WholeTable& t, std::size_t cap) : cap_(cap) {
        // Rows are the smaller side: nodes are shorter and spreads fewer.
        const bool transpose = t.rows > t.cols;
        width_ = transpose ? t.cols : t.rows;
        stages_ = transpose ? t.rows : t.cols;
        const auto& row_sums = transpose ? t.col_sums : t.row_sums;
        const auto& col_sums = transpose ? t.row_sums : t.col_sums;
        check_bytes(static_cast<double>(t.total + 1) * sizeof(DoubleDouble));
        log_factorial_ = detail::log_factorials(t.total);
        root_.assign(row_sums.begin(), row_sums.end());
        std::sort(root_.begin(), root_.end());
        columns_.assign(col_sums.begin(), col_sums.end());
        // Smallest columns first: fewer paths reach the later stages (measured).
        std::sort(columns_.begin(), columns_.end());
        // Before column k: the total still to place and Σ ln Cⱼ! of the rest.
        remaining_.assign(stages_ + 1, 0);
        log_columns_.assign(stages_ + 1, DoubleDouble{0.0, 0.0});
        for (int k = stages_ - 1; k >= 0; --k) {
            remaining_[k] = remaining_[k + 1] + columns_[k];
            log_columns_[k] = log_columns_[k + 1] + log_factorial_[columns_[k]];
        }
        observed_ = DoubleDouble{0.0, 0.0};
        for (std::int64_t n : t.cells) observed_ = observed_ - log_factorial_[n];
        bounds_ = detail::tie_bounds(observed_);
        merge_gap_ = 1e-20 * (1.0 + log_factorial_.back().hi);
        for (int k = 0; k < stages_; ++k) tables_.emplace_back(width_);
        scratch_.assign(static_cast<std::size_t>(stages_) * 3 * width_, 0);
        terms_.assign(static_cast<std::size_t>(stages_) * (width_ + 1), DoubleDouble{0.0, 0.0});
    }

    // Σ over the tables of P/P_obs, by class.
    detail::ClassSums run() {
        detail::ClassSums sums;
        const std::int32_t root = tables_[0].find_or_insert(root_.data());
        compute_bounds(0, root);
        std::vector<Path> paths;
        if (!classify(tables_[0].bounds(root), DoubleDouble{0.0, 0.0}, 1.0, sums))
            paths.push_back({root, 1.0, {0.0, 0.0}});
        for (int k = 0; k < stages_ - 1 && !paths.empty(); ++k) {
            PathSet next(merge_gap_);
            merge(paths);
            for (std::size_t begin = 0; begin < paths.size();) {
                std::size_t end = begin;
                while (end < paths.size() && paths[end].node == paths[begin].node) ++end;
                expand(k, paths, begin, end, next, sums);
                begin = end;
            }
            tables_[k].release();
            paths = next.take();
        }
        return sums;
    }

    // ln P_obs = Σ ln Rᵢ! + Σ ln Cⱼ! − ln N! − Σ ln nᵢⱼ!.
    DoubleDouble log_observed_probability() const {
        DoubleDouble s = observed_ + log_columns_[0] - log_factorial_[remaining_[0]];
        for (std::int32_t r : root_) s = s + log_factorial_[r];
        return s;
    }

private:
    DoubleDouble log_count(int k, const std::int32_t* key) const {
        DoubleDouble s = log_factorial_[remaining_[k]] - log_columns_[k];
        for (int i = 0; i < width_; ++i) s = s - log_factorial_[key[i]];
        return s;
    }

    // Adds the path to a class if all its completions fall in one; false
    // where they must be followed.
    bool classify(const NodeBounds& b, DoubleDouble value, double weight, detail::ClassSums& sums) {
        if (detail::less(value + b.longest, bounds_.low)) {
            sums.add_less(weight * detail::exp_dd(value + b.log_count - observed_));
            return true;
        }
        if (detail::less(bounds_.high, value + b.shortest)) return true;
        if (!detail::less(value + b.shortest, bounds_.low) &&
            !detail::less(bounds_.high, value + b.longest)) {
            sums.add_tied(weight * detail::exp_dd(value + b.log_count - observed_));
            return true;
        }
        return false;
    }

    // Calls visit(child key, Σ −ln x!, arrangements) for every spread x of
    // column k over the rows of `key`: xᵢ ≤ rᵢ, Σ xᵢ = Cₖ, non-increasing
    // over rows of equal margin. The child key comes sorted.
    template <class Visit>
    void spread(int k, const std::int32_t* key, Visit&& visit) {
        std::int32_t* x = &scratch_[static_cast<std::size_t>(k) * 3 * width_];
        std::int32_t* capacity = x + width_;  // Σ of the margins from i on
        std::int32_t* child = capacity + width_;
        DoubleDouble* term = &terms_[static_cast<std::size_t>(k) * (width_ + 1)];
        capacity[width_ - 1] = key[width_ - 1];
        for (int i = width_ - 2; i >= 0; --i) capacity[i] = capacity[i + 1] + key[i];
        term[0] = {0.0, 0.0};
        place(0, columns_[k], 1.0, 0, 0, key, x, capacity, child, term, visit);
    }

    template <class Visit>
    void place(int i, std::int32_t left, double arrangements, int group_index, int run,
               const std::int32_t* key, std::int32_t* x, const std::int32_t* capacity,
               std::int32_t* child, DoubleDouble* term, Visit& visit) {
        const bool same_group = i > 0 && key[i] == key[i - 1];
        std::int32_t top = std::min(key[i], left);
        if (same_group) top = std::min(top, x[i - 1]);
        if (i == width_ - 1) {
            if (left > top) return;
            x[i] = left;
            const int index = same_group ? group_index + 1 : 1;
            const int r = same_group && x[i] == x[i - 1] ? run + 1 : 1;
            const double a = arrangements * index / r;
            const DoubleDouble t = term[i] - log_factorial_[left];
            // Insertion sort: the key is short.
            for (int j = 0; j < width_; ++j) {
                const std::int32_t v = key[j] - x[j];
                int at = j;
                for (; at > 0 && child[at - 1] > v; --at) child[at] = child[at - 1];
                child[at] = v;
            }
            visit(child, t, a);
            return;
        }
        const std::int32_t bottom = std::max<std::int32_t>(0, left - capacity[i + 1]);
        for (std::int32_t v = top; v >= bottom; --v) {
            x[i] = v;
            const int index = same_group ? group_index + 1 : 1;
            const int r = same_group && v == x[i - 1] ? run + 1 : 1;
            term[i + 1] = term[i] - log_factorial_[v];
            place(i + 1, left - v, arrangements * index / r, index, r, key, x, capacity, child,
                  term, visit);
        }
    }

    // The longest and shortest path from node `id` of stage k, and its count.
    void compute_bounds(int k, std::int32_t id) {
        NodeBounds& own = tables_[k].bounds(id);
        std::vector<std::int32_t> key(tables_[k].key(id), tables_[k].key(id) + width_);
        own.log_count = log_count(k, key.data());
        if (k == stages_ - 1) {  // one column left: the margins themselves
            DoubleDouble v = {0.0, 0.0};
            for (int i = 0; i < width_; ++i) v = v - log_factorial_[key[i]];
            own.longest = own.shortest = v;
            own.known = true;
            return;
        }
        if (k == stages_ - 2 && width_ <= kVertexRows) {
            two_column_bounds(key.data(), columns_[k], own.longest, own.shortest);
            own.known = true;
            return;
        }
        bool first = true;
        DoubleDouble longest = {0.0, 0.0}, shortest = {0.0, 0.0};
        spread(k, key.data(), [&](const std::int32_t* child, DoubleDouble t, double) {
            const NodeBounds& b = child_bounds(k + 1, child);
            const DoubleDouble hi = t + b.longest, lo = t + b.shortest;
            if (first || detail::less(longest, hi)) longest = hi;
            if (first || detail::less(lo, shortest)) shortest = lo;
            first = false;
        });
        NodeBounds& b = tables_[k].bounds(id);  // the table may have moved
        b.longest = longest;
        b.shortest = shortest;
        b.known = true;
    }

    // With two columns left, c in the first and the rest in the second, a
    // completion's value Σ fᵢ(xᵢ), fᵢ(x) = −ln x! − ln(rᵢ − x)!, is a sum of
    // concave terms under Σ xᵢ = c, 0 ≤ xᵢ ≤ rᵢ. Its largest value comes
    // from placing one count at a time where it gains most; its smallest lies
    // at a corner of that polytope: every xᵢ but one at 0 or rᵢ.
    void two_column_bounds(const std::int32_t* key, std::int32_t c, DoubleDouble& longest,
                           DoubleDouble& shortest) const {
        const auto f = [&](int i, std::int32_t x) {
            return -(log_factorial_[x] + log_factorial_[key[i] - x]);
        };
        std::int32_t x[kVertexRows] = {};
        for (std::int32_t unit = 0; unit < c; ++unit) {
            int best = -1;
            DoubleDouble best_gain = {0.0, 0.0};
            for (int i = 0; i < width_; ++i) {
                if (x[i] == key[i]) continue;
                const DoubleDouble gain =
                    (log_factorial_[x[i]] - log_factorial_[x[i] + 1]) +
                    (log_factorial_[key[i] - x[i]] - log_factorial_[key[i] - x[i] - 1]);
                if (best < 0 || detail::less(best_gain, gain)) best = i, best_gain = gain;
            }
            ++x[best];
        }
        longest = {0.0, 0.0};
        for (int i = 0; i < width_; ++i) longest = longest + f(i, x[i]);
        bool first = true;
        for (int free = 0; free < width_; ++free) {
            for (std::uint32_t full = 0; full < (1u << width_); ++full) {
                if (full & (1u << free)) continue;
                std::int64_t rest = c;
                for (int i = 0; i < width_; ++i)
                    if (full & (1u << i)) rest -= key[i];
                if (rest < 0 || rest > key[free]) continue;
                DoubleDouble v = f(free, static_cast<std::int32_t>(rest));
                for (int i = 0; i < width_; ++i)
                    if (i != free) v = v + f(i, (full & (1u << i)) ? key[i] : 0);
                if (first || detail::less(v, shortest)) shortest = v;
                first = false;
            }
        }
    }

    // The bounds of a node of stage k, found on first sight. The last stage's
    // nodes are not stored: their one completion is the margins.
    const NodeBounds& child_bounds(int k, const std::int32_t* key) {
        if (k == stages_ - 1) {
            DoubleDouble v = {0.0, 0.0};
            for (int i = 0; i < width_; ++i) v = v - log_factorial_[key[i]];
            leaf_ = {v, v, log_count(k, key), true};
            return leaf_;
        }
        return tables_[k].bounds(child_id(k, key));
    }

    // The index of a node of stage k, its bounds found on first sight.
    std::int32_t child_id(int k, const std::int32_t* key) {
        const std::size_t before = tables_[k].bytes();
        const std::int32_t id = tables_[k].find_or_insert(key);
        if (tables_[k].bytes() != before) check_bytes(0.0);
        if (!tables_[k].bounds(id).known) compute_bounds(k, id);
        return id;
    }

    // Merges paths into the same node whose values agree to within rounding.
    void merge(std::vector<Path>& paths) const {
        std::sort(paths.begin(), paths.end(), path_order);
        std::size_t out = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (out > 0 && paths[out - 1].node == paths[i].node &&
                (paths[i].value - paths[out - 1].value).hi <= merge_gap_) {
                paths[out - 1].weight += paths[i].weight;
                continue;
            }
            paths[out++] = paths[i];
        }
        paths.resize(out);
    }

    // Follows the paths [begin, end) into one node of stage k to stage k + 1.
    // They come sorted by value, and a path's class for a given child rises
    // with its value: first those whose completions are all less probable,
    // then mixed ones, those all within the tolerance, mixed ones again, and
    // those all more probable. So for each child the runs are found by
    // bisection and the two classes summed from running sums of
    // weight · e^(value − largest value), taken once for the node.
    void expand(int k, const std::vector<Path>& paths, std::size_t begin, std::size_t end,
                PathSet& next, detail::ClassSums& sums) {
        std::vector<std::int32_t> key(tables_[k].key(paths[begin].node),
                                      tables_[k].key(paths[begin].node) + width_);
        const std::size_t n = end - begin;
        const DoubleDouble top = paths[end - 1].value;
        scaled_.resize(n);
        running_.resize(n + 1);
        running_[0] = {0.0, 0.0};
        for (std::size_t i = 0; i < n; ++i) {
            scaled_[i] = paths[begin + i].weight * detail::exp_dd(paths[begin + i].value - top);
            running_[i + 1] = running_[i] + DoubleDouble{scaled_[i], 0.0};
        }
        const auto first = paths.begin() + static_cast<std::ptrdiff_t>(begin);
        const auto last = paths.begin() + static_cast<std::ptrdiff_t>(end);
        // The number of paths with value below `cut`, or at most `cut`.
        const auto below = [&](DoubleDouble cut) -> std::size_t {
            return std::partition_point(first, last,
                                        [&](const Path& p) { return detail::less(p.value, cut); }) -
                   first;
        };
        const auto at_most = [&](DoubleDouble cut) -> std::size_t {
            return std::partition_point(
                       first, last, [&](const Path& p) { return !detail::less(cut, p.value); }) -
                   first;
        };
        // Σ over paths [from, to) of weight · P/P_obs summed over completions.
        // Σ over paths [from, to) of weight · e^(value + rest − value_obs), rest
        // being the child's term plus the log count of its completions.
        const auto run_sum = [&](std::size_t from, std::size_t to, DoubleDouble rest) -> double {
            if (from >= to) return 0.0;
            const DoubleDouble shift = top + rest - observed_;
            if (shift.hi < 700.0 && scaled_[to - 1] > 1e-250) {
                const DoubleDouble part = running_[to] - running_[from];
                return detail::exp_dd(shift) * part.hi;
            }
            double s = 0.0;  // far apart: term by term
            for (std::size_t i = from; i < to; ++i)
                s += paths[begin + i].weight *
                     detail::exp_dd(paths[begin + i].value + rest - observed_);
            return s;
        };
        if (k + 1 == stages_ - 1) {
            // Into the last column: each child is one table, of value
            // t − Σ ln(rᵢ − xᵢ)!, and its paths fall into two runs.
            spread(k, key.data(), [&](const std::int32_t* child, DoubleDouble t, double a) {
                DoubleDouble f = t;
                for (int i = 0; i < width_; ++i) f = f - log_factorial_[child[i]];
                if (n == 1) {
                    const DoubleDouble v = paths[begin].value + f;
                    if (detail::less(v, bounds_.low)) {
                        sums.add_less(a * paths[begin].weight * detail::exp_dd(v - observed_));
                    } else if (!detail::less(bounds_.high, v)) {
                        sums.add_tied(a * paths[begin].weight * detail::exp_dd(v - observed_));
                    }
                    return;
                }
                const std::size_t less_to = below(bounds_.low - f);
                const std::size_t tied_to = std::max(less_to, at_most(bounds_.high - f));
                sums.add_less(a * run_sum(0, less_to, f));
                sums.add_tied(a * run_sum(less_to, tied_to, f));
            });
            return;
        }
        spread(k, key.data(), [&](const std::int32_t* child, DoubleDouble t, double a) {
            const std::int32_t id = child_id(k + 1, child);
            const NodeBounds b = tables_[k + 1].bounds(id);
            const std::size_t all_less = below(bounds_.low - b.longest - t);
            const std::size_t tied_from = below(bounds_.low - b.shortest - t);
            const std::size_t tied_to = std::max(tied_from, at_most(bounds_.high - b.longest - t));
            const std::size_t kept = at_most(bounds_.high - b.shortest - t);
            sums.add_less(a * run_sum(0, all_less, t + b.log_count));
            sums.add_tied(a * run_sum(tied_from, tied_to, t + b.log_count));
            for (std::size_t i = all_less; i < kept; ++i) {
                if (i == tied_from) i = tied_to;
                if (i >= kept) break;
                if (next.full()) check_bytes(2.0 * next.bytes() + paths.size() * sizeof(Path));
                next.add(id, paths[begin + i].value + t, paths[begin + i].weight * a);
            }
        });
    }

    // Refuses to go past the cap with `extra` more bytes.
    void check_bytes(double extra) const {
        double used = extra + static_cast<double>(log_factorial_.capacity() * sizeof(DoubleDouble));
        for (const NodeTable& t : tables_) used += static_cast<double>(t.bytes());
        if (used > static_cast<double>(cap_)) throw OverCap{};
    }

    std::size_t cap_;
    int width_ = 0, stages_ = 0;
    std::vector<DoubleDouble> log_factorial_;
    std::vector<std::int32_t> root_, columns_;
    std::vector<std::int64_t> remaining_;
    std::vector<DoubleDouble> log_columns_;
    DoubleDouble observed_;
    detail::TieBounds bounds_;
    double merge_gap_ = 0.0;
    std::vector<NodeTable> tables_;
    std::vector<std::int32_t> scratch_;
    std::vector<DoubleDouble> terms_;
    NodeBounds leaf_;
    std::vector<double> scaled_;
    std::vector<DoubleDouble> running_;
};

}  // namespace

ExactResult fisher_exact(const std::vector<double>& counts, int rows, int cols,
                         const ExactOptions& options, ExactStatus& status) noexcept {
    detail::WholeTable table;
    if (!detail::read_table(counts, rows, cols, kLargestTotal, table)) {
        status = ExactStatus::invalid_input;
        return detail::invalid_exact_result();
    }
    try {
        Network network(table, options.memory_cap_bytes);
        const detail::ClassSums sums = network.run();
        const DoubleDouble log_observed = network.log_observed_probability();
        status = ExactStatus::exact;
        return detail::exact_result(sums, log_observed);
    } catch (const OverCap&) {
        status = ExactStatus::over_memory_cap;
    } catch (const std::bad_alloc&) {
        status = ExactStatus::allocation_failed;
    } catch (...) {
        status = ExactStatus::allocation_failed;
    }
    return detail::invalid_exact_result();
}

ExactResult fisher_exact(const std::vector<double>& counts, int rows, int cols) noexcept {
    ExactStatus status;
    return fisher_exact(counts, rows, cols, ExactOptions{}, status);
}

}  // namespace ChiSquare
