// Random tables with given margins, reproducible bit for bit: a generator of
// 64-bit words (xoshiro256**, Blackman and Vigna, seeded through splitmix64)
// and Patefield's algorithm (1981), which draws each cell from its
// hypergeometric law given the cells before it. Only integer arithmetic and
// the four IEEE operations are used, never a library's distributions or
// elementary functions, so every platform draws the same tables.
#ifndef CHISQUARE_RANDOM_TABLES_HPP
#define CHISQUARE_RANDOM_TABLES_HPP

#include <cstdint>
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
// marked items were taken. By inversion, in the order of Patefield's search:
// the mode first, then outward one step down and one step up in turn, each
// side ending at its bound or where its weight falls below 2^-64 of the
// mode's. The weights come from the mode's by their ratios, and their
// running sums W₀ = 1, W₁, ... in that order are kept per (draws, marked,
// population); for a uniform u the draw is the first with u·W_last < Wᵢ.
class Hypergeometric {
public:
    std::int64_t draw(std::int64_t draws, std::int64_t marked, std::int64_t population,
                      Generator& g);
    // Keeps laws in a plain array where the three bounds allow it.
    void bound(std::int64_t max_draws, std::int64_t max_marked, std::int64_t max_population);

private:
    struct Law {
        std::size_t first, count;  // in values_ and sums_
    };
    const Law& law(std::int64_t draws, std::int64_t marked, std::int64_t population);
    void build(std::int64_t draws, std::int64_t marked, std::int64_t population);

    std::vector<std::int64_t> values_;
    std::vector<double> sums_;
    std::vector<std::uint64_t> keys_;  // open addressing; 0 where empty
    std::vector<Law> laws_;
    Law scratch_;             // a law built for one draw, when the store is full
    std::size_t kept_ = 0;    // laws in the hash table
    std::size_t stored_ = 0;  // values and sums of the kept laws
    std::vector<Law> direct_;
    std::int64_t max_r_ = 0, max_m_ = 0, max_t_ = 0;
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
