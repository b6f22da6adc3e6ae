/*
 * Maps each distinct key of width_ values to a dense id in insertion order, by linear probing over
 * slots_, whose size stays a power of two so that a mask wraps the index. keys_ and bounds_ are
 * appended in step, so one id indexes both, and grow rebuilds only slots_, so ids never change.
 */
#include "exact/node_table.hpp"

#include <algorithm>

namespace ChiSquare {
namespace detail {

std::size_t NodeTable::hash(const std::int32_t* key) const {
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < width_; ++i) {
        h ^= static_cast<std::uint32_t>(key[i]);
        h *= 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    }
    return static_cast<std::size_t>(h);
}

std::int32_t NodeTable::find_or_insert(const std::int32_t* key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash(key) & mask;; s = (s + 1) & mask) {
        const std::int32_t slot = slots_[s];
        if (slot == 0) {
            const auto id = static_cast<std::int32_t>(bounds_.size());
            keys_.insert(keys_.end(), key, key + width_);
            bounds_.emplace_back();
            slots_[s] = id + 1;
            // Doubling once more than half the slots are taken keeps an empty slot for every probe
            // loop to stop at.
            if (2 * bounds_.size() > slots_.size()) grow();
            return id;
        }
        // A loop, not std::equal: for a few margins a call to memcmp costs more.
        const std::int32_t* there = this->key(slot - 1);
        int i = 0;
        while (i < width_ && key[i] == there[i]) ++i;
        if (i == width_) return slot - 1;
    }
}

void NodeTable::grow() {
    std::vector<std::int32_t> slots(slots_.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t id = 0; id < bounds_.size(); ++id) {
        std::size_t s = hash(key(static_cast<std::int32_t>(id))) & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = static_cast<std::int32_t>(id) + 1;
    }
    slots_.swap(slots);
}

}  // namespace detail
}  // namespace ChiSquare
