// The noncentral hypergeometric distribution's tails and mean (see
// noncentral_hypergeometric.hpp), summed from its mode outward: each
// probability is its neighbour's times their ratio, so none is formed from
// binomial coefficients, which overflow, or their logarithms, which would
// lose digits to their size.
#include "report/noncentral_hypergeometric.hpp"

#include <algorithm>
#include <cmath>

namespace ChiSquare {
namespace detail {

namespace {

// A sum of terms with Neumaier's compensation.
class CompensatedSum {
public:
    void add(double x) noexcept {
        const double s = sum_ + x;
        compensation_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - s) + x : (x - s) + sum_;
        sum_ = s;
    }
    double value() const noexcept { return sum_ + compensation_; }

private:
    double sum_ = 0.0, compensation_ = 0.0;
};

// Terms are summed until they fall below this share of their tail (times
// their distance from x, for the mean), ...
const double kNegligible = 0x1p-60;
// ... and before x is reached, below this share of the whole: x then lies
// where the tail is too small for any level's bound.
const double kUnreachable = 0x1p-100;

}  // namespace

NoncentralHypergeometric::NoncentralHypergeometric(double m, double n, double k) noexcept
    : m_(m), n_(n), k_(k), least_(std::max(0.0, k - n)), largest_(std::min(k, m)) {}

double NoncentralHypergeometric::ratio(double y, double psi) const noexcept {
    return psi * (((m_ - y) / (y + 1.0)) * ((k_ - y) / (n_ - k_ + y + 1.0)));
}

// The least y whose ratio to its successor is below 1: from the smaller root
// of ψ(m − y)(k − y) = (y + 1)(n − k + y + 1), divided through by ψ where ψ
// passes 1 to keep its coefficients in range, and then stepped to the last
// unit.
double NoncentralHypergeometric::mode(double psi) const noexcept {
    const double w = std::fmin(psi, 1.0), v = std::fmin(1.0 / psi, 1.0);
    const double a = w - v;
    const double b = -(w * (m_ + k_) + v * (n_ - k_ + 2.0));
    const double c = w * m_ * k_ - v * (n_ - k_ + 1.0);
    const double q = 0.5 * (-b + std::sqrt(std::fmax(0.0, b * b - 4.0 * a * c)));
    const double root = c / q;
    double y = std::isfinite(root) ? std::ceil(root) : least_;
    y = std::clamp(y, least_, largest_);
    while (y < largest_ && ratio(y, psi) >= 1.0) y += 1.0;
    while (y > least_ && ratio(y - 1.0, psi) < 1.0) y -= 1.0;
    return y;
}

NoncentralHypergeometric::Moments NoncentralHypergeometric::at(double t, double x) const noexcept {
    const double psi = std::exp(t);
    const double top = mode(psi);
    CompensatedSum whole, upper, lower, excess;
    const auto add = [&](double y, double u) {
        whole.add(u);
        if (y >= x) upper.add(u);
        if (y <= x) lower.add(u);
        excess.add((y - x) * u);
    };
    add(top, 1.0);
    // Away from the mode in either direction; the tail on x's far side is
    // the one whose size sets where the terms become negligible.
    for (const double step : {1.0, -1.0}) {
        CompensatedSum& tail = step > 0.0 ? upper : lower;
        double u = 1.0;
        for (double y = top + step; y >= least_ && y <= largest_; y += step) {
            u = step > 0.0 ? u * ratio(y - 1.0, psi) : u / ratio(y, psi);
            add(y, u);
            const bool reached = step > 0.0 ? y >= x : y <= x;
            if (reached ? u * (1.0 + std::fabs(y - x)) < kNegligible * tail.value()
                        : u < kUnreachable * whole.value())
                break;
        }
    }
    const double total = whole.value();
    return {std::log(upper.value() / total), std::log(lower.value() / total),
            excess.value() / total};
}

}  // namespace detail
}  // namespace ChiSquare
