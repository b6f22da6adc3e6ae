// Random tables with given margins, reproducible bit for bit: a generator of
// 64-bit words (xoshiro256**, Blackman and Vigna, seeded through splitmix64)
// and Patefield's algorithm (1981), which draws each cell from its
// hypergeometric law given the cells before it. Only integer arithmetic and
// the four IEEE operations are used, never a library's distributions or
// elementary functions, so every platform draws the same tables.
#ifndef CHISQUARE_RANDOM_TABLES_HPP
#define CHISQUARE_RANDOM_TABLES_HPP

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ChiSquare {
namespace detail {

class Generator {
public:
    explicit Generator(std::uint64_t seed) noexcept;
    std::uint64_t next() noexcept;
    // Uniform on [0, 1) with 53 random bits.
    double uniform() noexcept { return static_cast<double>(next() >> 11) * 0x1p-53; }

private:
    std::uint64_t s_[4];
};

// Draws of a hypergeometric count: `draws` items taken without replacement
// from `population`, of which `marked` are marked; the result is how many
// marked items were taken. By inversion from the mode, with the weights
// relative to the mode's formed by their ratios and their sum kept per
// (draws, marked, population) once found.
class Hypergeometric {
public:
    std::int64_t draw(std::int64_t draws, std::int64_t marked, std::int64_t population,
                      Generator& g);

private:
    double total_weight(std::int64_t draws, std::int64_t marked, std::int64_t population,
                        std::int64_t low, std::int64_t high, std::int64_t mode);
    std::unordered_map<std::uint64_t, double> totals_;
};

// Fills `cells` (rows × cols, row by row) with a random table of the given
// margins.
class RandomTables {
public:
    RandomTables(const std::vector<std::int64_t>& row_sums,
                 const std::vector<std::int64_t>& col_sums, std::uint64_t seed);
    void next(std::vector<std::int64_t>& cells);

private:
    std::vector<std::int64_t> row_sums_, col_sums_, left_;
    Generator generator_;
    Hypergeometric hypergeometric_;
};

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_RANDOM_TABLES_HPP
