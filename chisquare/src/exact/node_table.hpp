// The nodes of one stage of Fisher's network: each a multiset of remaining
// row margins, stored sorted, with the longest and shortest path from it to
// the end and the log of the number of ways there, found by open addressing.
#ifndef CHISQUARE_NODE_TABLE_HPP
#define CHISQUARE_NODE_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/double_double.hpp"

namespace ChiSquare {
namespace detail {

// Of the completions of a node, in terms of Σ −ln nᵢⱼ! over their cells: the
// largest (the most probable completion), the smallest, and the log of
// Σ Π 1/nᵢⱼ! over them all, M!/(Π rᵢ! Π Cⱼ!).
struct NodeBounds {
    DoubleDouble longest, shortest, log_count;
    bool known = false;
};

class NodeTable {
public:
    explicit NodeTable(int width) : width_(width) { slots_.assign(64, 0); }

    // The index of `key` (width margins, sorted), inserted if new.
    std::int32_t find_or_insert(const std::int32_t* key);

    const std::int32_t* key(std::int32_t id) const {
        return keys_.data() + static_cast<std::size_t>(id) * width_;
    }
    NodeBounds& bounds(std::int32_t id) { return bounds_[id]; }
    std::size_t size() const { return bounds_.size(); }
    std::size_t bytes() const {
        return keys_.capacity() * sizeof(std::int32_t) + bounds_.capacity() * sizeof(NodeBounds) +
               slots_.capacity() * sizeof(std::int32_t);
    }
    void release() {
        std::vector<std::int32_t>().swap(keys_);
        std::vector<NodeBounds>().swap(bounds_);
        std::vector<std::int32_t>().swap(slots_);
    }

private:
    std::size_t hash(const std::int32_t* key) const;
    void grow();

    int width_;
    std::vector<std::int32_t> keys_;
    std::vector<NodeBounds> bounds_;
    std::vector<std::int32_t> slots_;  // id + 1, or 0 where empty
};

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_NODE_TABLE_HPP
