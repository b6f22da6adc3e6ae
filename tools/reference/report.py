"""What the accuracy and performance reports share: the relative error
against a high-precision reference, the grids spaced by ratio, and the
formats of errors and arguments in their tables."""

import math

import mpmath
from mpmath import mpf


def relative_error(got, want, floor=0.0):
    """|got − want| / max(|want|, floor) for a double got and a reference want
    (a double or an mpf): 0 where they are equal (infinities and NaN alike),
    infinite where one of them is NaN or infinite and the other is not."""
    got_nan, want_nan = math.isnan(got), mpmath.isnan(want)
    if got_nan or want_nan:
        return 0.0 if got_nan and want_nan else math.inf
    if got == want:
        return 0.0
    if math.isinf(got) or mpmath.isinf(want):
        return math.inf
    with mpmath.workdps(40):
        want = mpf(want)
        return float(abs(mpf(got) - want) / max(abs(want), mpf(floor)))


def logspace(low, high, n):
    """n points from low to high in equal ratios."""
    return [low * (high / low) ** (i / (n - 1)) for i in range(n)]


def fmt_err(e):
    return "inf" if math.isinf(e) else f"{e:.1e}"


def fmt_args(args):
    return ", ".join(f"{a:.6g}" for a in args)
