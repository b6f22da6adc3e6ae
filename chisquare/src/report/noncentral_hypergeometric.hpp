// The noncentral hypergeometric distribution of the first cell of a 2×2
// table given its margins: P(X = x; ψ) ∝ C(m, x) C(n, k − x) ψ^x for x from
// max(0, k − n) to min(k, m), where m and n are the row sums and k the first
// column's sum. The conditional odds ratio and its exact interval solve for
// ψ in it.
#ifndef CHISQUARE_NONCENTRAL_HYPERGEOMETRIC_HPP
#define CHISQUARE_NONCENTRAL_HYPERGEOMETRIC_HPP

namespace ChiSquare {
namespace detail {

class NoncentralHypergeometric {
public:
    // Whole numbers m, n, k with k <= m + n and m, n, k, m + n − k above 0,
    // the total below 2^53.
    NoncentralHypergeometric(double m, double n, double k) noexcept;

    double least() const noexcept { return least_; }
    double largest() const noexcept { return largest_; }

    // What the distribution at ψ = e^t gives about x, its observed value:
    // ln P(X >= x), ln P(X <= x) and E[X] − x. A tail below about 1e-30 of
    // the whole, which no root of the interval's equations reaches, is -inf.
    struct Moments {
        double log_upper;
        double log_lower;
        double mean_excess;
    };
    Moments at(double t, double x) const noexcept;

private:
    // P(X = y + 1)/P(X = y) at ψ.
    double ratio(double y, double psi) const noexcept;
    double mode(double psi) const noexcept;

    double m_, n_, k_;
    double least_, largest_;
};

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_NONCENTRAL_HYPERGEOMETRIC_HPP
