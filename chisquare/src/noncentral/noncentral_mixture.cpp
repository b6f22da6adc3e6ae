// The Poisson mixture of central tails, Σ_j w_j T(a + j, y) with T = P or
// Q, summed in one of two ways:
//   - a walk over j (Ding 1992; Benton and Krishnamoorthy 2003): one central
//     tail and front factor computed directly, the rest by the recurrences
//     Q(b + 1, y) = Q(b, y) + y^b e^-y / Γ(b + 1) and
//     P(b - 1, y) = P(b, y) + y^(b-1) e^-y / Γ(b), always in the direction
//     in which the tail grows, so that no step cancels. From the peak of the
//     terms the walk runs outwards in that direction. On the other side the
//     same recurrence run backwards cancels; it serves while a bound on its
//     rounding stays below 1e-15 of the sum (near the body), and otherwise
//     a walk starts at a far end, where the term is negligible, and runs in
//     to the peak. The terms, relative to the peak's, stay within the
//     doubles wherever the tails and weights alone would not;
//   - where the terms spread over many j (from 100 standard deviations on),
//     the trapezoidal rule over a real j at a step of two thirds of a
//     standard deviation. The terms are an analytic function of j, so the rule
//     converges geometrically (L. N. Trefethen and J. A. C. Weideman, SIAM
//     Review 56, 2014): its error, and that of the sum against the integral
//     (Poisson's summation formula), is of order e^(-2π²σ²/h²) = e^-44.
//     Some 30 evaluations then do the work of thousands of walk steps,
//     however large the noncentrality or x.
// The term peaks where the ratio of neighbouring terms is 1: about
// (j + 1)(j + a) = μ(y + 1) for Q and j(j + a + 1) = μy for P, since
// Q(b + 1)/Q(b) tends to y/b in the far upper tail and P(b - 1)/P(b) to b/y
// in the far lower one; near the mean both give j ≈ μ. Its width σ follows
// from the curvature of ln w_j (1/j) and ln T (at most 1/(a + j)).
#include "noncentral/noncentral_mixture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "central/incomplete_gamma_ratio.hpp"
#include "numerics/double_double.hpp"
#include "numerics/math_constants.hpp"

namespace ChiSquare {
namespace detail {
namespace {

const double kNegligible = 1e-19;          // a far end's term against the peak's
const double kSumTolerance = 1e-16;        // the rest of a walk against the sum
const double kCancellationBudget = 1e-15;  // a backward walk's rounding against the sum
const double kEpsilon = 0x1p-53;
const double kReach = 9.5;              // standard deviations to a far end: e^-45
const double kReachMargin = 5.0;        // ... plus this many terms, for narrow peaks
const double kQuadratureWidth = 100.0;  // σ from which the trapezoidal rule serves
const double kStep = 1.0 / 1.5;         // its step in standard deviations
const int kMaxNodes = 4000;             // far beyond the 30 or so it takes
const int kMaxSteps = 20000;            // the walk serves peaks below j = 2e4, within 10σ of them
const double kLargestMode = 1e300;      // beyond it, or from this shape on,
const double kLargestShape = 0x1p50;    // ... Patnaik's approximation
const double kDirectWeights = 22.0;     // s! is exact in doubles up to here
const double kLargeFactor = std::numeric_limits<double>::max();  // keeps a first step finite

// v·e^extra with the exponents summed in double-double: rounding their sum
// to a double would cost its last bit, 1e-13 of the result at an exponent of
// -700.
Scaled times_exp(Scaled v, DoubleDouble extra) {
    const DoubleDouble e = two_sum(v.exponent, extra.hi) + DoubleDouble{extra.lo, 0.0};
    if (!(std::fabs(e.hi) < 0x1p50)) return {v.mantissa, e.hi};
    return {v.mantissa * (std::fabs(e.lo) < 1e-5 ? 1.0 + e.lo : std::exp(e.lo)), e.hi};
}

// u·v; mantissas that would leave the doubles together go into the exponent.
Scaled product(Scaled u, Scaled v) {
    const double m = u.mantissa * v.mantissa;
    if (m == 0.0) return {0.0, 0.0};  // the sums not asked for
    if (m >= std::numeric_limits<double>::min() && m < HUGE_VAL)
        return times_exp({m, u.exponent}, {v.exponent, 0.0});
    // In double-double: a mantissa near the ends of the doubles has a
    // logarithm of several hundred, whose rounding would pass into the result.
    const auto log_of = [](double mantissa) {
        return mantissa > 0.0 && mantissa < HUGE_VAL ? log_dd(mantissa)
                                                     : DoubleDouble{std::log(mantissa), 0.0};
    };
    const DoubleDouble logs = log_of(u.mantissa) + log_of(v.mantissa);
    return times_exp({1.0, u.exponent}, DoubleDouble{v.exponent, 0.0} + logs);
}

// e^-μ μ^s / Γ(s + 1) for real s >= 0: Γ's front factor at shape s + 1, over
// μ. For small whole s, where the walk starts, directly: μ^s rounds once,
// s! is exact up to 22.
Scaled poisson_weight(double s, double mu) {
    if (s == 0.0) return {1.0, -mu};
    if (s <= kDirectWeights && s == std::floor(s) && mu >= 1e-10 && mu <= 1e10) {
        double factorial = 1.0;
        for (int k = 2; k <= static_cast<int>(s); ++k) factorial *= k;
        return {std::pow(mu, s) / factorial, -mu};
    }
    const Scaled f = gamma_front_factor(s + 1.0, mu);
    if (mu >= 1e-280) return {f.mantissa / mu, f.exponent};
    return times_exp(f, {-std::log(mu), 0.0});
}

// The asked tail of the central mixture component at shape b, with the front
// factor y^b e^-y / Γ(b).
struct Component {
    Scaled weight;
    Scaled tail;
    Scaled front;
};

// u/v·e^extra for u/v of moderate size; the exponents' difference is exact.
double relative(Scaled u, Scaled v, DoubleDouble extra = {0.0, 0.0}) {
    const DoubleDouble e = two_sum(u.exponent, -v.exponent) + extra;
    const double ratio = u.mantissa / v.mantissa;
    if (e.hi < -745.0) return 0.0;
    return ratio * std::exp(std::min(e.hi, 700.0)) * (1.0 + e.lo);
}

// The shape a + s rounds to b = a + s - r. In the far tails ln T moves by
// about ln(y/b) per unit of shape, so the rounding r, up to 3e-11 at a
// shape of 5e5, would cost 1e-12 of the tail: the tail is moved back by
// r·d ln T/db, the derivative taken as the difference over one unit of
// shape, ln(1 + f_b/Q_b) for Q and -ln(1 + (P(b - 1) - P(b))/P(b)) for P,
// whose own error, about r/b, is far below the rounding.
Component component(double s, double a, double mu, double y, bool upper) {
    const DoubleDouble shape = two_sum(a, s);
    const GammaTail t = gamma_tail(shape.hi, y);
    Scaled tail = t.upper == upper ? t.tail : Scaled{1.0 - t.tail.value(), 0.0};
    if (shape.lo != 0.0) {
        const double step = relative(t.front, tail) / (upper ? shape.hi : y);
        const double slope = upper ? std::log1p(step) : -std::log1p(step);
        const double shift = shape.lo * slope;  // beyond 1e-3 only for shapes past 1e13
        if (std::fabs(shift) < 1e-3) {
            tail.mantissa *= 1.0 + shift;
        } else if (std::isfinite(shift)) {
            tail.exponent += shift;
        }
    }
    return {poisson_weight(s, mu), tail, t.front};
}

// The term of a component against the peak's, w·T / (w*·T*), with one
// exponential for both factors: each alone may leave the doubles.
double term_ratio(const Component& c, const Component& peak) {
    const DoubleDouble dw = two_sum(c.weight.exponent, -peak.weight.exponent);
    return relative(c.tail, peak.tail, dw) * (c.weight.mantissa / peak.weight.mantissa);
}

// A peak whose term leaves even the exponent's range (a shape near the
// largest doubles far from y): the whole tail is 0, with the log -inf.
bool vanishes(const Component& peak) {
    return !(peak.weight.exponent > -HUGE_VAL && peak.tail.exponent > -HUGE_VAL &&
             peak.tail.mantissa > 0.0);
}

// Exponents beyond 2^50 (x or ncp beyond about 1e15 in the far tails) keep no
// ratio between neighbouring terms, only their logarithms: there Laplace's
// σ√(2π) times the peak's term gives the log tail, whose goal, 1e-14 of
// itself, is then thousands.
bool beyond_ratios(const Component& peak) {
    return std::fabs(peak.tail.exponent) + std::fabs(peak.weight.exponent) >= 0x1p50;
}

const MixtureTail kVanished = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};

// Σ T, Σ front and Σ shift relative to the peak's term w*·T*.
struct Sums {
    double tail = 0.0;
    double front = 0.0;
    double shift = 0.0;
};

// The walk's state at index j, relative to the peak's term: the term
// w_j T(b) and the step term w_j d_b with the tail's next step d_b (f_b =
// Q(b + 1) - Q(b) for Q at b = a + j, P(b - 1) - P(b) for P). With
// w_(j+1) = w_j μ/(j + 1) and f_(b+1) = f_b y/(b + 1) both move by one
// division per step and stay within the doubles wherever the terms do:
//   Q up:   term' = μ(term + step)/(j + 1),  step' = step·μy/((j + 1)(b + 1)),
//   P down: term' = j(term + step)/μ,        step' = step·j(b - 1)/(μy),
// and backwards, against the tail's growth, the same with a subtraction:
//   Q down: step' = step·j·b/(μy),           term' = j·term/μ - step',
//   P up:   step' = step·μy/((j + 1)·b),     term' = μ·term/(j + 1) - step'.
template <bool kUpper>
struct Walker {
    double a, mu, y, mu_y;
    double j;
    double term, step;

    void add(Sums& sums, bool derivatives) const {
        sums.tail += term;
        if (derivatives) {
            // front_b = f_b·b for Q and (P(b - 1) - P(b))·y for P; shift_b = front_b/b.
            const double front = kUpper ? step * (a + j) : step * y;
            sums.front += front;
            sums.shift += front / (a + j);
        }
    }

    // One step in the tail's growing direction: up for Q, down for P. The
    // factors depend on j alone, so their divisions overlap with the previous
    // step's arithmetic.
    void forward() {
        const double b = a + j;
        if (kUpper) {
            const double inverse = 1.0 / ((j + 1.0) * (b + 1.0));
            const double term_factor = mu * (b + 1.0) * inverse;
            const double step_factor = mu_y * inverse;
            term = (term + step) * term_factor;
            step *= step_factor;
            j += 1.0;
        } else {
            const double term_factor = j / mu;
            const double step_factor = j * (b - 1.0) / mu_y;
            term = (term + step) * term_factor;
            step *= step_factor;
            j -= 1.0;
        }
    }

    // One step against it, where the recurrence cancels.
    // Returns the weights' ratio w_j'/w_j, which scales the earlier rounding.
    double backward() {
        const double b = a + j;
        if (kUpper) {
            const double inverse = 1.0 / (mu * mu_y);         // off the chain of dependent steps
            const double term_factor = j * mu_y * inverse;    // j/μ
            const double step_factor = j * b * mu * inverse;  // j·b/(μy)
            step *= step_factor;
            term = term * term_factor - step;
            j -= 1.0;
            return term_factor;
        }
        const double inverse = 1.0 / ((j + 1.0) * b);
        const double ratio = mu * b * inverse;  // μ/(j + 1)
        step *= mu_y * inverse;
        term = ratio * term - step;
        j += 1.0;
        return ratio;
    }
};

template <bool kUpper>
Walker<kUpper> start_walk(const Component& c, const Component& peak, double j, double a, double mu,
                          double y) {
    // d/T = front/(b·Q) for Q, front/(y·P) for P.
    const double front_over_tail = relative(c.front, c.tail);
    const double step_over_tail = std::min(front_over_tail / (kUpper ? a + j : y), kLargeFactor);
    const double term = term_ratio(c, peak);
    return {a, mu, y, mu * y, j, term, term * step_over_tail};
}

MixtureTail finish(Sums sums, const Component& peak, double scale) {
    // Exponents beyond about 2^50 keep no ratio between neighbouring central
    // tails, only their logarithms; should a walk or the rule run off there,
    // the peak's term alone still gives the log tail its digits.
    if (!(sums.tail > 0.0 && sums.tail < HUGE_VAL)) sums = {1.0, 0.0, 0.0};  // and the empty sums
    const Scaled anchor = product(peak.weight, peak.tail);
    auto times = [&](double v) { return product(anchor, {v * scale, 0.0}); };
    return {times(sums.tail), times(sums.front), times(sums.shift)};
}

// Past the peak the terms fall at least geometrically by r = after/before:
// the rest is at most after/(1 - r). Written without dividing while the
// product stays within the doubles (relative to the peak's term, which the
// first term of a tiny shape's Q is not, the terms can pass 1e200).
bool settled(double before, double after, double sum) {
    if (!(after < before)) return false;
    if (before < 1e150) return after * before <= kSumTolerance * sum * (before - after);
    return after <= kSumTolerance * sum * (1.0 - after / before);
}

template <bool kUpper>
MixtureTail walk(double a, double mu, double y, double mode, double sigma, bool derivatives) {
    const double peak_j = std::floor(mode + 0.5);
    const Component peak = component(peak_j, a, mu, y, kUpper);
    if (vanishes(peak)) return kVanished;
    Sums sums;
    if (beyond_ratios(peak)) return finish(sums, peak, std::max(sigma, 1.0) * kSqrtTwoPi);
    // Where μy is negligible against a + 1 (x or ncp tiny), P(a + 1, y)/P(a, y)
    // is about y/(a + 1), so the first term is P: its step d/P, about a/y,
    // need not even be a double.
    if (!kUpper && peak_j == 0.0 && mu * y <= kNegligible * (a + 1.0)) {
        sums.tail = 1.0;
        if (derivatives) {
            sums.front = relative(peak.front, peak.tail);
            sums.shift = sums.front / a;
        }
        return finish(sums, peak, 1.0);
    }

    // From the peak outwards, where the tail grows, and inwards by the
    // backward recurrence, which cancels: each backward step's rounding, ε of
    // the term and of the step there, stays in every later term, scaled by
    // the weights' ratio. That walk carries a bound on this error in the sum;
    // where it could pass kCancellationBudget of the sum (in the far tails,
    // where the tail falls steeply inwards), the far-end walk below serves
    // instead. The two walks are independent: stepping them in one loop lets
    // the processor overlap their chains of dependent steps.
    const Walker<kUpper> first = start_walk<kUpper>(peak, peak, peak_j, a, mu, y);
    Walker<kUpper> out = first;
    Walker<kUpper> back = first;
    out.add(sums, derivatives);
    bool out_done = !kUpper && peak_j == 0.0;
    Sums inner;
    double error = 0.0;  // of the current backward term
    double summed_error = 0.0;
    bool back_done = kUpper && peak_j == 0.0;
    bool back_failed = false;
    for (int steps = 1; !(out_done && (back_done || back_failed)) && steps < kMaxSteps; ++steps) {
        if (!out_done) {
            const double before = out.term;
            out.forward();
            // (A term that is not a number comes only from ratios beyond the
            // doubles, with subnormal shapes or μ: what is summed stands.)
            if (!(out.term < HUGE_VAL) || settled(before, out.term, sums.tail)) {
                out_done = true;
            } else {
                out.add(sums, derivatives);
                out_done = !kUpper && out.j == 0.0;
            }
        }
        if (!back_done && !back_failed) {
            const double before = back.term;
            const double weight_ratio = back.backward();
            error = weight_ratio * (error + kEpsilon * before) + kEpsilon * steps * back.step;
            if (!(back.term > 0.0 && back.term < HUGE_VAL)) {
                back_failed = true;
                continue;
            }
            back.add(inner, derivatives);
            summed_error += error;
            const double total = sums.tail + inner.tail;
            back_failed = !(summed_error <= kCancellationBudget * total);
            back_done = (kUpper && back.j == 0.0) || settled(before, back.term, total);
        }
    }
    if (back_done && !back_failed) {
        sums.tail += inner.tail;
        sums.front += inner.front;
        sums.shift += inner.shift;
        return finish(sums, peak, 1.0);
    }

    // From a far end in to the peak.
    double distance = std::ceil(kReach * sigma + kReachMargin);
    double end = 0.0;
    Component far{};
    for (;;) {
        end = kUpper ? std::max(0.0, peak_j - distance) : peak_j + distance;
        if (end == peak_j) return finish(sums, peak, 1.0);
        far = component(end, a, mu, y, kUpper);
        if ((kUpper && end == 0.0) || term_ratio(far, peak) <= kNegligible) break;
        distance *= 2.0;
    }
    // The walk arrives at the peak, whose term is 1, with the drift of its
    // hundreds of roundings (3e-14 after 500 steps): dividing it out leaves
    // the terms near the peak, which carry the sum, as exact as the
    // outward walk's.
    Walker<kUpper> in = start_walk<kUpper>(far, peak, end, a, mu, y);
    Sums walked;
    while (in.j != peak_j && in.term < HUGE_VAL) {
        in.add(walked, derivatives);
        in.forward();
    }
    // (Near the ends of the doubles, where a walk may arrive anywhere, it is
    // left as it is.)
    const double drift = in.term > 0.5 && in.term < 2.0 ? 1.0 / in.term : 1.0;
    sums.tail += walked.tail * drift;
    sums.front += walked.front * drift;
    sums.shift += walked.shift * drift;
    return finish(sums, peak, 1.0);
}

// Where the mixture cannot be resolved in doubles (a shape from 2^50 on, where
// a + j no longer moves by whole units, or a peak beyond j = 1e300, μy beyond
// about 1e600), Patnaik's two-moment approximation: y/c is gamma with shape
// (a + μ)²/(a + 2μ), c = (a + 2μ)/(a + μ) (P. B. Patnaik, Biometrika 36,
// 1949). It keeps the mean, the variance and the tails' order of magnitude, no
// digits beyond. The moments are taken in quarters so that they stay finite.
MixtureTail matched_gamma_tail(double a, double mu, double y, bool upper) {
    const double quarter = 0.25 * a + 0.25 * mu;
    const double ratio = quarter / (0.25 * a + 0.5 * mu);  // 1/c, in [1/2, 1]
    const double shape = std::min(4.0 * quarter * ratio, std::numeric_limits<double>::max());
    const double z = y * ratio;
    if (!(z > 0.0)) return {{upper ? 1.0 : 0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    const GammaTail t = gamma_tail(shape, z);
    const Scaled tail = t.upper == upper ? t.tail : Scaled{1.0 - t.tail.value(), 0.0};
    // front = y·dP/dy is the gamma's own; dQ/dμ about the density in y.
    return {tail, t.front, {t.front.mantissa / y, t.front.exponent}};
}

MixtureTail trapezoid(double a, double mu, double y, bool upper, double mode, double sigma,
                      bool derivatives) {
    // Nodes on a grid of whole numbers (beyond 2^52, of the spacing of the
    // doubles there), so that they lie exactly evenly spaced: a node off by
    // ε·j would move the sum by ε·j/σ of itself, 4e-14 at j = 5e5. Where
    // that spacing nears σ (j beyond 1e30, far tails of x beyond 1e60)
    // the nodes stay where they round, which leaves the log tail its digits.
    double h = kStep * sigma;
    const double unit = mode < 0x1p52 ? 1.0 : std::ldexp(1.0, std::ilogb(mode + 64.0 * h) - 52);
    if (unit <= 0.125 * h) {
        h = std::floor(h / unit + 0.5) * unit;
        mode = std::floor(mode / unit + 0.5) * unit;
    }
    const Component peak = component(mode, a, mu, y, upper);
    if (vanishes(peak)) return kVanished;
    Sums sums;
    // Where the doubles cannot space nodes within the peak (j beyond 1e32),
    // likewise.
    if (mode + h == mode || beyond_ratios(peak))
        return finish(sums, peak, std::max(sigma, 1.0) * kSqrtTwoPi);
    auto add = [&](double s) {
        const Component c = component(s, a, mu, y, upper);
        const double term = term_ratio(c, peak);
        sums.tail += term;
        if (derivatives) {
            const double front = term * relative(c.front, c.tail);
            sums.front += front;
            sums.shift += front / (a + s);
        }
        return term;
    };
    add(mode);
    for (const double direction : {1.0, -1.0}) {
        for (int k = 1; k < kMaxNodes; ++k) {
            const double s = mode + direction * k * h;
            if (s < 0.0) break;  // never: the peak lies more than 100σ from 0
            if (add(s) <= kNegligible * sums.tail) break;
        }
    }
    return finish(sums, peak, h);
}

}  // namespace

MixtureTail mixture_tail(double a, double mu, double y, bool upper, bool derivatives) noexcept {
    // The peak's j from the quadratic, in the form without cancellation.
    const double b = a + 1.0;
    const double root = upper ? std::hypot(a - 1.0, 2.0 * std::sqrt(mu) * std::sqrt(y + 1.0))
                              : std::hypot(b, 2.0 * std::sqrt(mu) * std::sqrt(y));
    const double mode = std::max(0.0, 0.5 * (root - b));
    const double sigma = 1.0 / std::sqrt(1.0 / (mode + 1.0) + 1.0 / (a + mode));
    if (!(mode <= kLargestMode) || a >= kLargestShape) return matched_gamma_tail(a, mu, y, upper);
    if (sigma >= kQuadratureWidth) return trapezoid(a, mu, y, upper, mode, sigma, derivatives);
    return upper ? walk<true>(a, mu, y, mode, sigma, derivatives)
                 : walk<false>(a, mu, y, mode, sigma, derivatives);
}

}  // namespace detail
}  // namespace ChiSquare
