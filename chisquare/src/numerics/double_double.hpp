// Double-double arithmetic: a number carried as the unevaluated sum hi + lo
// of two doubles, about 32 significant digits. The full-precision family
// uses it for exponents such as a (ln(1 + t) - t), whose rounding error in
// plain doubles (about 1e-16 of their size, so 1e-13 at an exponent of -700)
// would pass straight into the relative error of e^exponent.
//
// The error-free transformations assume that every operation rounds to
// double on its own: the library is built without FMA contraction.
#ifndef CHISQUARE_DOUBLE_DOUBLE_HPP
#define CHISQUARE_DOUBLE_DOUBLE_HPP

#include <cfloat>
#include <cmath>

// x87 arithmetic keeps intermediates in 80-bit registers and rounds them to
// double only when stored, so two_sum and two_prod would no longer be exact.
#if defined(_M_IX86_FP) && _M_IX86_FP < 2
#error "ChiSquare needs SSE2 doubles (FLT_EVAL_METHOD 0): build with /arch:SSE2"
#elif defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "ChiSquare needs SSE2 doubles (FLT_EVAL_METHOD 0): on 32-bit x86 add -msse2 -mfpmath=sse"
#endif

namespace ChiSquare {
namespace detail {

struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly (Knuth).
inline DoubleDouble two_sum(double a, double b) noexcept {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a·b exactly, by Dekker's splitting into halves of 26 bits (no FMA needed).
inline DoubleDouble two_prod(double a, double b) noexcept {
    const double split = 134217729.0;  // 2^27 + 1
    const double scale = 0x1p100;  // keeps split·a and split·b finite up to the largest double
    // Infinities stay out of the scaling, which would never end for them.
    if (std::fabs(a) > 0x1p996 && std::isfinite(a)) {
        const DoubleDouble p = two_prod(a / scale, b);
        return {p.hi * scale, p.lo * scale};
    }
    if (std::fabs(b) > 0x1p996 && std::isfinite(b)) {
        const DoubleDouble p = two_prod(a, b / scale);
        return {p.hi * scale, p.lo * scale};
    }
    const double p = a * b;
    const double ca = split * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = split * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DoubleDouble normalized(double hi, double lo) noexcept {
    const double s = hi + lo;
    return {s, lo - (s - hi)};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) noexcept {
    const DoubleDouble s = two_sum(a.hi, b.hi);
    return normalized(s.hi, s.lo + a.lo + b.lo);
}

inline DoubleDouble operator-(DoubleDouble a) noexcept {
    return {-a.hi, -a.lo};
}
inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) noexcept {
    return a + (-b);
}

inline DoubleDouble operator*(DoubleDouble a, double b) noexcept {
    const DoubleDouble p = two_prod(a.hi, b);
    return normalized(p.hi, p.lo + a.lo * b);
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) noexcept {
    const DoubleDouble p = two_prod(a.hi, b.hi);
    return normalized(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) noexcept {
    if (std::fabs(a.hi) > 0x1p1000 && std::isfinite(a.hi)) {
        // Near the top of the range q·b could round past the largest double;
        // an infinity is left as it is, which no scaling would end.
        const DoubleDouble q = DoubleDouble{a.hi * 0x1p-100, a.lo * 0x1p-100} / b;
        return {q.hi * 0x1p100, q.lo * 0x1p100};
    }
    const double q = a.hi / b.hi;
    const DoubleDouble r = a - b * q;  // the remainder, nearly exact
    return normalized(q, r.hi / b.hi);
}

}  // namespace detail
}  // namespace ChiSquare

#endif  // CHISQUARE_DOUBLE_DOUBLE_HPP
