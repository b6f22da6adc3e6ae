// Fisher's exact test of a 2×2 table, two-sided.
//
// With the margins fixed, the table is given by its first cell x, and
// P(x) = C(m, x) C(n, k − x) / C(N, k) (rows m and n, first column k). The
// probabilities come from Stirling's formula with its exact remainder
// δ(j) = ln j! − (j + ½) ln j + j − ½ ln 2π and the deviances of the cells
// from their expected counts, the form of Loader ("Fast and accurate
// computation of binomial probabilities", 2000):
//
//   ln P(x) = Σ±δ − Σ_cells [O ln(O/E) − (O − E)] + ½ ln(m n k l / (2π N Π O))
//
// (for four cells above 0; a cell of 0 has no δ and no factor), where the
// entropy terms j ln j − j of the factorials have become the deviances, each
// at least 0. A difference of log-gammas would lose some 1e-9 of P at
// N = 1e6, where ln Γ is near 1e7 and rounds by 1e-9; this form keeps P to
// about 1e-15.
//
// P is log-concave in x, so the tables at most as probable as the observed
// one form two tails, [lo, L] and [U, hi], around the mode: L and U are found
// by bisection, and each tail is summed outward until the rest is
// negligible, by the ratio of neighbouring probabilities, anchored to the
// accurate form every kAnchorSteps tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "central/gamma_support.hpp"
#include "chisquare/tables.hpp"
#include "numerics/double_double.hpp"
#include "tables/table_cells.hpp"

namespace ChiSquare {

namespace {

using detail::DoubleDouble;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kLargestTotal = 0x1p53;  // whole numbers stay exact below it
// Tables whose probability exceeds the observed one's by less than this
// factor count as equally probable: ln(1 + 1e-7).
const double kLogTolerance = 9.9999995000000333e-8;
const double kLogTwoPi = 1.8378770664093454836;
// A tail's rest below this fraction of its sum ends it.
const double kNegligible = 1e-18;
// Each step of the ratio recursion rounds by about 2^-52. Those errors
// mostly cancel (measured, 3e-16 of p even after 1e5 steps at N = 1e12),
// but their sum is bounded only by the step count: anchored every 1024
// steps, a term can drift at most about 2e-13 from the exact form.
const int kAnchorSteps = 1024;

// δ(j) for j = 1 ... 9 (mpmath); from 10 on, Stirling's series.
const double kStirlingError[] = {0.08106146679532726,  0.0413406959554093,   0.02767792568499834,
                                 0.020790672103765093, 0.016644691189821193, 0.013876128823070748,
                                 0.01189670994589177,  0.010411265261972096, 0.009255462182712733};

double stirling_error(double j) {
    if (j < 10.0) return kStirlingError[static_cast<int>(j) - 1];
    return detail::stirling_correction(j);
}

// The margins of the table: rows m and n, columns k and l, total N.
struct Margins {
    double m, n, k, l, total;
};

class Hypergeometric {
public:
    explicit Hypergeometric(const Margins& g) : g_(g) {
        expected_[0] = DoubleDouble{g.m, 0.0} * g.k / DoubleDouble{g.total, 0.0};
        expected_[1] = DoubleDouble{g.m, 0.0} * g.l / DoubleDouble{g.total, 0.0};
        expected_[2] = DoubleDouble{g.n, 0.0} * g.k / DoubleDouble{g.total, 0.0};
        expected_[3] = DoubleDouble{g.n, 0.0} * g.l / DoubleDouble{g.total, 0.0};
        margin_errors_ = stirling_error(g.m) + stirling_error(g.n) + stirling_error(g.k) +
                         stirling_error(g.l) - stirling_error(g.total);
        margin_product_ = g.m * g.n * g.k * g.l / g.total;
    }

    double lowest() const { return std::max(0.0, g_.k - g_.n); }
    double highest() const { return std::min(g_.k, g_.m); }

    // ln P(x) in double-double.
    DoubleDouble log_probability(double x) const {
        const double cells[4] = {x, g_.m - x, g_.k - x, g_.n - g_.k + x};
        // Each cell is off its expected count by ±(a·d − b·c)/N.
        const DoubleDouble cross =
            detail::product_difference(cells[0], {cells[3], 0.0}, {cells[1], 0.0}, {cells[2], 0.0});
        const DoubleDouble deviation = cross / DoubleDouble{g_.total, 0.0};
        DoubleDouble deviances = {0.0, 0.0};
        double errors = margin_errors_;
        double product = 1.0;
        int nonzero = 0;
        for (int i = 0; i < 4; ++i) {
            const DoubleDouble d = (i == 0 || i == 3) ? deviation : -deviation;
            if (cells[i] == 0.0) {
                deviances = deviances + expected_[i];
                continue;
            }
            deviances = deviances + detail::deviance(cells[i], expected_[i], d);
            errors -= stirling_error(cells[i]);
            product *= cells[i];
            ++nonzero;
        }
        const double half_log =
            0.5 * (std::log(margin_product_ / product) + (3 - nonzero) * kLogTwoPi);
        return DoubleDouble{errors + half_log, 0.0} - deviances;
    }

    // P(x ± 1)/P(x).
    double ratio_up(double x) const {
        return (g_.m - x) * (g_.k - x) / ((x + 1.0) * (g_.n - g_.k + x + 1.0));
    }
    double ratio_down(double x) const {
        return x * (g_.n - g_.k + x) / ((g_.m - x + 1.0) * (g_.k - x + 1.0));
    }

    // Whether P(x + 1) > P(x), from exact products.
    bool rises_after(double x) const {
        return greater(exact_product(g_.m - x, g_.k - x),
                       exact_product(x + 1.0, g_.n - g_.k + x + 1.0));
    }

    // The most probable x: the textbook estimate, made exact by the ratios.
    double mode() const {
        double x = std::floor((g_.m + 1.0) * (g_.k + 1.0) / (g_.total + 2.0));
        x = std::clamp(x, lowest(), highest());
        while (x < highest() && rises_after(x)) x += 1.0;
        while (x > lowest() && !rises_after(x - 1.0)) x -= 1.0;
        return x;
    }

private:
    static DoubleDouble exact_product(double a, double b) { return detail::two_prod(a, b); }
    static bool greater(DoubleDouble a, DoubleDouble b) {
        return a.hi > b.hi || (a.hi == b.hi && a.lo > b.lo);
    }

    Margins g_;
    DoubleDouble expected_[4];  // E of the cells a, b, c, d
    double margin_errors_;      // Σ δ of the margins, less δ(N)
    double margin_product_;     // m n k l / N
};

// exp(x) for a double-double x.
double exp_dd(DoubleDouble x) {
    return std::exp(x.hi) * (1.0 + x.lo);
}

// Σ P(x)/P(reference) from x = start outward (step +1 or −1), where every
// term is smaller than the one before, until the table's edge or until the
// rest, at most term·r/(1 − r) for the current ratio r, is negligible.
DoubleDouble tail_sum(const Hypergeometric& h, double start, double step, double end,
                      DoubleDouble log_reference) {
    DoubleDouble sum = {0.0, 0.0};
    double term = 0.0;
    for (std::int64_t i = 0;; ++i) {
        const double x = start + step * static_cast<double>(i);
        if (i % kAnchorSteps == 0) term = exp_dd(h.log_probability(x) - log_reference);
        detail::add_count(sum, term);
        if (x == end) break;
        const double r = step > 0 ? h.ratio_up(x) : h.ratio_down(x);
        if (r < 1.0 && term * r <= kNegligible * sum.hi * (1.0 - r)) break;
        term *= r;
    }
    return sum;
}

bool is_whole_count(double x) {
    return detail::is_count(x) && x < kLargestTotal && std::floor(x) == x;
}

}  // namespace

double fisher_exact_2x2(double a, double b, double c, double d) noexcept {
    if (!is_whole_count(a) || !is_whole_count(b) || !is_whole_count(c) || !is_whole_count(d))
        return kNaN;
    // Below 2^53 each sum is exact; at or above it the total is refused.
    const Margins g = {a + b, c + d, a + c, b + d, a + b + c + d};
    if (!(g.total < kLargestTotal) || g.m == 0.0 || g.n == 0.0 || g.k == 0.0 || g.l == 0.0)
        return kNaN;
    const Hypergeometric h(g);
    const DoubleDouble log_observed = h.log_probability(a);
    const auto as_probable = [&](double x) {
        return (h.log_probability(x) - log_observed).hi <= kLogTolerance;
    };
    const double mode = h.mode();
    if (as_probable(mode)) return 1.0;  // every table is at most as probable

    DoubleDouble sum = {0.0, 0.0};
    const double lowest = h.lowest();
    if (mode > lowest && as_probable(lowest)) {
        double in = lowest, out = mode;  // as_probable(in), !as_probable(out)
        while (out - in > 1.0) {
            const double mid = in + std::floor((out - in) / 2.0);
            (as_probable(mid) ? in : out) = mid;
        }
        sum = sum + tail_sum(h, in, -1.0, lowest, log_observed);
    }
    const double highest = h.highest();
    if (mode < highest && as_probable(highest)) {
        double out = mode, in = highest;
        while (in - out > 1.0) {
            const double mid = out + std::floor((in - out) / 2.0);
            (as_probable(mid) ? in : out) = mid;
        }
        sum = sum + tail_sum(h, in, 1.0, highest, log_observed);
    }
    const double p = log_observed.hi > -700.0
                         ? exp_dd(log_observed) * sum.hi
                         : std::exp(log_observed.hi + std::log(sum.hi)) * (1.0 + log_observed.lo);
    return std::min(p, 1.0);
}

}  // namespace ChiSquare
