#!/usr/bin/python3
"""Writes the reference table of the report family (chisquare/report.hpp).

Usage: make_report_reference.py [OUTPUT]
(default chisquare/tests/report/report_reference.txt)

Every expected value comes from exact fractions and mpmath at 60 digits,
never from the module; this script imports nothing of the other reference
tools:
  - X² is an exact fraction of the counts (each double is a fraction);
  - the noncentral chi-square tails are the Poisson mixture of central
    tails, each central tail from the one before by the exact recurrence
    Q(s + 1, y) = Q(s, y) + y^s e^-y / Γ(s + 1), summed until the Poisson
    weights fall below 1e-70 of their sum;
  - the adjusted residuals are exact fractions under a square root, and p
    is erfc(|r|/√2) of the exact residual;
  - the noncentral hypergeometric probabilities are exact binomial
    coefficients times ψ^x;
  - every root (λ, ln ψ) is bracketed and bisected with the Illinois
    method to 1e-45 relative.

The file holds one row per line, tab-separated, after a description:

  v_interval  <TAB> description <TAB> rows cols <TAB> level <TAB> counts <TAB> estimate lower upper
  w_interval  <TAB> description <TAB> level <TAB> observed <TAB> shares <TAB> estimate lower upper
  cell_p      <TAB> description <TAB> adjustment <TAB> rows cols <TAB> counts <TAB> p, one per cell
  category_p  <TAB> description <TAB> adjustment <TAB> observed <TAB> shares <TAB> p per category
  two_by_two  <TAB> description <TAB> a b c d <TAB> level <TAB> 12 values: estimate lower upper
              of the odds ratio, the conditional odds ratio, the relative risk and the risk
              difference

"nan" is what
every field of an invalid input must be, "inf" an infinite bound.
Takes about a minute; run with Debian's /usr/bin/python3 (python3-mpmath).
"""

import math
import os
import sys
from fractions import Fraction

import mpmath
from mpmath import mpf

from tools.reference.roots import illinois

mpmath.mp.dps = 60
DEFAULT_OUTPUT = os.path.join(
    os.path.dirname(__file__), "..", "..", "chisquare", "tests", "report", "report_reference.txt"
)
NAN = float("nan")
INF = float("inf")
ROOT_TOLERANCE = mpf("1e-45")


def fmt(v):
    """17 significant digits, enough to give back the nearest double."""
    v = float(v)
    if math.isnan(v) or math.isinf(v):
        return str(v)
    return "%.17g" % v


def numbers(values):
    return " ".join(fmt(v) for v in values)


# ---- Roots --------------------------------------------------------------------------


def increasing_root(f, guess, step, floor=None):
    """The root of the increasing f, bracketed by steps from guess that
    double; none below floor, where f is negative."""
    low = high = mpf(guess)
    f_low = f_high = f(low)
    step = mpf(step)
    if f_low < 0:
        while f_high < 0:
            low, f_low = high, f_high
            high += step
            f_high = f(high)
            step *= 2
    else:
        while f_low >= 0:
            high, f_high = low, f_low
            low -= step
            if floor is not None and low <= floor:
                low = mpf(floor)
                f_low = f(low)
                break
            f_low = f(low)
            step *= 2
    return illinois(
        f,
        low,
        high,
        f_low,
        f_high,
        lambda low, high: abs(high - low)
        <= ROOT_TOLERANCE * max(abs(low), abs(high), mpf("1e-30")),
        2000,
    )


# ---- The noncentral chi-square -------------------------------------------------------


def nc_tails(x, df, ncp):
    """P(X' <= x) and P(X' > x) for X' noncentral chi-square, at 80 digits:
    the recurrences lose some to cancellation far from the centre."""
    with mpmath.workdps(80):
        return _nc_tails(x, df, ncp)


def _nc_tails(x, df, ncp):
    x, df, ncp = mpf(x), mpf(df), mpf(ncp)
    y = x / 2
    if ncp == 0:
        upper = mpmath.gammainc(df / 2, y, mpmath.inf, regularized=True)
        return 1 - upper, upper
    mu = ncp / 2
    j0 = int(mpmath.floor(mu))
    w0 = mpmath.exp(-mu + j0 * mpmath.log(mu) - mpmath.loggamma(j0 + 1))
    s0 = df / 2 + j0
    q0 = mpmath.gammainc(s0, y, mpmath.inf, regularized=True)
    p0 = mpmath.gammainc(s0, 0, y, regularized=True)
    d0 = mpmath.exp(s0 * mpmath.log(y) - y - mpmath.loggamma(s0 + 1))  # y^s e^-y / Γ(s+1)
    lower, upper, weights = w0 * p0, w0 * q0, w0
    # Upward: Q(s+1) = Q(s) + d(s), P(s+1) = P(s) − d(s), d(s+1) = d(s) y/(s+1).
    w, q, p, d, s, j = w0, q0, p0, d0, s0, j0
    while True:
        q, p = q + d, p - d
        s += 1
        d = d * y / s
        j += 1
        w = w * mu / j
        lower += w * p
        upper += w * q
        weights += w
        if w < mpf("1e-70") * weights:
            break
    # Downward: d(s−1) = d(s) s/y, Q(s−1) = Q(s) − d(s−1), P(s−1) = P(s) + d(s−1).
    w, q, p, d, s, j = w0, q0, p0, d0, s0, j0
    while j > 0:
        d = d * s / y
        s -= 1
        q, p = q - d, p + d
        w = w * j / mu
        j -= 1
        lower += w * p
        upper += w * q
        weights += w
        if w < mpf("1e-70") * weights:
            break
    return lower, upper


def noncentralities(x, df, level):
    """λ_L and λ_U (report.hpp) for X² = x."""
    tail = (1 - mpf(level)) / 2
    x = mpf(x)
    if x == 0:
        return mpf(0), mpf(0)
    lower_at_zero, upper_at_zero = nc_tails(x, df, 0)
    spread = mpmath.sqrt(2 * (df + 2 * x)) + 1
    guess = max(x - df, mpf(0))
    lam_lower = mpf(0)
    if upper_at_zero < tail:
        lam_lower = increasing_root(
            lambda lam: nc_tails(x, df, lam)[1] - tail, guess, spread / 4, floor=0
        )
    lam_upper = mpf(0)
    if lower_at_zero > tail:
        lam_upper = increasing_root(
            lambda lam: tail - nc_tails(x, df, lam)[0], guess, spread / 4, floor=0
        )
    return lam_lower, lam_upper


# ---- Tables -------------------------------------------------------------------------


def exact(values):
    return [Fraction(v) for v in values]


def valid_counts(values):
    return all(math.isfinite(v) and v >= 0 for v in values)


def table_parts(counts, rows, cols):
    """Exact counts, row and column sums and total, or None if invalid."""
    if rows < 2 or cols < 2 or len(counts) != rows * cols or not valid_counts(counts):
        return None
    o = exact(counts)
    row = [sum(o[i * cols : (i + 1) * cols]) for i in range(rows)]
    col = [sum(o[i * cols + j] for i in range(rows)) for j in range(cols)]
    if min(row) == 0 or min(col) == 0:
        return None
    return o, row, col, sum(row)


def pearson_table(o, row, col, n, rows, cols):
    return sum(
        (o[i * cols + j] * n - row[i] * col[j]) ** 2 / (n * row[i] * col[j])
        for i in range(rows)
        for j in range(cols)
    )


def valid_level(level):
    return 0 < level < 1


def v_interval(counts, rows, cols, level):
    parts = table_parts(counts, rows, cols)
    if parts is None or not valid_level(level):
        return [NAN] * 3
    o, row, col, n = parts
    x2 = pearson_table(o, row, col, n, rows, cols)
    scale = n * (min(rows, cols) - 1)
    lam_lower, lam_upper = noncentralities(
        mpf(x2.numerator) / x2.denominator, (rows - 1) * (cols - 1), level
    )

    def bound(lam):
        return min(mpmath.sqrt(lam / (mpf(scale.numerator) / scale.denominator)), 1)

    return [bound(mpf(x2.numerator) / x2.denominator), bound(lam_lower), bound(lam_upper)]


def fit_parts(observed, shares):
    if (
        len(observed) < 2
        or len(shares) != len(observed)
        or not valid_counts(observed)
        or not all(math.isfinite(s) and s > 0 for s in shares)
    ):
        return None
    o, s = exact(observed), exact(shares)
    if sum(o) == 0:
        return None
    return o, s, sum(o), sum(s)


def w_interval(observed, shares, level):
    parts = fit_parts(observed, shares)
    if parts is None or not valid_level(level):
        return [NAN] * 3
    o, s, n, total = parts
    x2 = sum((oi * total - n * si) ** 2 / (n * si * total) for oi, si in zip(o, s))
    x2m = mpf(x2.numerator) / x2.denominator
    nm = mpf(n.numerator) / n.denominator
    lam_lower, lam_upper = noncentralities(x2m, len(o) - 1, level)
    return [mpmath.sqrt(x2m / nm), mpmath.sqrt(lam_lower / nm), mpmath.sqrt(lam_upper / nm)]


# ---- Cell p -------------------------------------------------------------------------


def root_of_fraction(num, den):
    """√(num/den) for fractions num >= 0, den > 0, at 60 digits."""
    return mpmath.sqrt(mpf(num.numerator) / num.denominator) / mpmath.sqrt(
        mpf(den.numerator) / den.denominator
    )


def table_residuals(counts, rows, cols):
    parts = table_parts(counts, rows, cols)
    if parts is None:
        return None
    o, row, col, n = parts
    residuals = []
    for i in range(rows):
        for j in range(cols):
            d = o[i * cols + j] * n - row[i] * col[j]
            # (O − E)/√(E (1 − R/N)(1 − C/N)) = d √N / √(R (N − R) C (N − C)).
            r = root_of_fraction(d * d * n, row[i] * (n - row[i]) * col[j] * (n - col[j]))
            residuals.append(r if d >= 0 else -r)
    return residuals


def fit_residuals(observed, shares):
    parts = fit_parts(observed, shares)
    if parts is None:
        return None
    o, s, n, total = parts
    residuals = []
    for oi, si in zip(o, s):
        d = oi * total - n * si
        # (O − E)/√(E (1 − s/S)) = d / √(N s (S − s)).
        r = root_of_fraction(d * d, n * si * (total - si))
        residuals.append(r if d >= 0 else -r)
    return residuals


def adjusted(p, adjustment):
    n = len(p)
    if adjustment == "none":
        return list(p)
    if adjustment == "bonferroni":
        return [min(mpf(1), n * v) for v in p]
    out = [None] * n
    if adjustment == "holm":
        order = sorted(range(n), key=lambda i: p[i])
        running = mpf(0)
        for rank, i in enumerate(order):
            running = max(running, min(mpf(1), (n - rank) * p[i]))
            out[i] = running
        return out
    if adjustment == "benjamini_hochberg":
        order = sorted(range(n), key=lambda i: -p[i])
        running = mpf(1)
        for rank, i in enumerate(order):
            running = min(running, n * p[i] / (n - rank))
            out[i] = running
        return out
    raise ValueError(adjustment)


def cell_p(residuals, size, adjustment):
    if residuals is None:
        return [NAN] * size
    return adjusted([mpmath.erfc(abs(r) / mpmath.sqrt(2)) for r in residuals], adjustment)


# ---- The 2×2 measures ---------------------------------------------------------------


def z_of(level):
    return mpmath.sqrt(2) * mpmath.erfinv(mpf(level))


def woolf(a, b, c, d, z):
    if 0 in (a, b, c, d):
        a, b, c, d = (v + mpf("0.5") for v in (a, b, c, d))
    estimate = a * d / (b * c)
    se = mpmath.sqrt(1 / a + 1 / b + 1 / c + 1 / d)
    return [estimate, estimate * mpmath.exp(-z * se), estimate * mpmath.exp(z * se)]


def katz(a, b, c, d, z):
    if a == 0 or c == 0:
        a, b, c, d = (v + mpf("0.5") for v in (a, b, c, d))
    estimate = (a / (a + b)) / (c / (c + d))
    se = mpmath.sqrt(1 / a - 1 / (a + b) + 1 / c - 1 / (c + d))
    return [estimate, estimate * mpmath.exp(-z * se), estimate * mpmath.exp(z * se)]


def wilson(x, n, z):
    p = x / n
    centre = (2 * x + z * z) / (2 * (n + z * z))
    half = z * mpmath.sqrt(z * z + 4 * x * (1 - p)) / (2 * (n + z * z))
    return centre - half, centre + half


def newcombe(a, b, c, d, z):
    p1, p2 = a / (a + b), c / (c + d)
    l1, u1 = wilson(a, a + b, z)
    l2, u2 = wilson(c, c + d, z)
    diff = p1 - p2
    return [
        diff,
        diff - mpmath.sqrt((p1 - l1) ** 2 + (u2 - p2) ** 2),
        diff + mpmath.sqrt((u1 - p1) ** 2 + (p2 - l2) ** 2),
    ]


class Hypergeometric:
    """P(X = x; ψ) ∝ C(m, x) C(n, k − x) ψ^x with exact integer coefficients,
    the support cut where they fall below 1e-80 of the largest (beyond any
    tail a bound can reach)."""

    def __init__(self, m, n, k):
        self.least, self.largest = max(0, k - n), min(k, m)
        xs = range(self.least, self.largest + 1)
        coefficients = [math.comb(m, x) * math.comb(n, k - x) for x in xs]
        self.xs = list(xs)
        self.logs = [mpmath.log(cf) for cf in coefficients]

    def moments(self, t, x):
        """ln P(X >= x), ln P(X <= x) and E[X] − x at ψ = e^t."""
        t = mpf(t)
        exponents = [lc + xi * t for lc, xi in zip(self.logs, self.xs)]
        top = max(exponents)
        terms = [mpmath.exp(e - top) for e in exponents]
        whole = mpmath.fsum(terms)
        upper = mpmath.fsum(u for u, xi in zip(terms, self.xs) if xi >= x)
        lower = mpmath.fsum(u for u, xi in zip(terms, self.xs) if xi <= x)
        excess = mpmath.fsum((xi - x) * u for u, xi in zip(terms, self.xs))
        return (
            mpmath.log(upper / whole) if upper else -mpmath.inf,
            mpmath.log(lower / whole) if lower else -mpmath.inf,
            excess / whole,
        )


def conditional(a, b, c, d, level):
    if any(v != math.floor(v) for v in (a, b, c, d)) or Fraction(a + b + c + d) >= 2**53:
        return [NAN] * 3
    a, b, c, d = (int(v) for v in (a, b, c, d))
    h = Hypergeometric(a + b, c + d, a + c)
    tail = mpmath.log((1 - mpf(level)) / 2)
    guess = mpmath.log(mpf(a + 0.5) * (d + 0.5) / ((b + 0.5) * (c + 0.5)))
    estimate, lower, upper = mpf(0), mpf(0), mpmath.inf
    if h.least < a < h.largest:
        estimate = mpmath.exp(increasing_root(lambda t: h.moments(t, a)[2], guess, 1))
    elif a == h.largest:
        estimate = mpmath.inf
    if a > h.least:
        lower = mpmath.exp(increasing_root(lambda t: h.moments(t, a)[0] - tail, guess, 1))
    if a < h.largest:
        upper = mpmath.exp(increasing_root(lambda t: tail - h.moments(t, a)[1], guess, 1))
    return [estimate, lower, upper]


def two_by_two(a, b, c, d, level):
    cells = (a, b, c, d)
    if (
        not valid_counts(cells)
        or not valid_level(level)
        or a + b == 0
        or c + d == 0
        or a + c == 0
        or b + d == 0
    ):
        return [NAN] * 12
    z = z_of(level)
    m = [mpf(Fraction(v).numerator) / Fraction(v).denominator for v in cells]
    return woolf(*m, z) + conditional(a, b, c, d, level) + katz(*m, z) + newcombe(*m, z)


# ---- The cases ----------------------------------------------------------------------

TABLE_3X4 = [10, 20, 30, 40, 15, 25, 20, 10, 30, 5, 10, 25]
TABLE_5X5 = [3, 8, 2, 9, 4, 7, 1, 6, 5, 2, 4, 4, 9, 3, 8, 6, 2, 7, 1, 5, 2, 9, 3, 8, 6]
# The 10×10 table of the benchmark: counts 10 + (7i + 3j + ij) mod 23.
TABLE_10X10 = [10 + (7 * i + 3 * j + i * j) % 23 for i in range(10) for j in range(10)]
# Counts about 1e12 near independence: N beyond 2^53.
TABLE_HUGE = [
    1000000000000,
    1000000300000,
    999999100000,
    1000000500000,
    999999800000,
    1000000000000,
    999999500000,
    1000000000000,
    1000000400000,
]
TABLE_MILLIONS = [1200000, 1000000, 800000, 900000, 1000000, 1100000]
LEVELS = [0.9, 0.95, 0.99, 0.999]
NAN_TABLES = [
    ("counts.size() != rows·cols", [1, 2, 3, 4, 5], 2, 2),
    ("a negative count", [10, -1, 7, 9], 2, 2),
    ("a NaN count", [10, NAN, 7, 9], 2, 2),
    ("an infinite count", [10, INF, 7, 9], 2, 2),
    ("a zero row", [0, 0, 7, 9], 2, 2),
    ("a zero column", [0, 5, 0, 9], 2, 2),
    ("one row", [1, 2, 3], 1, 3),
]


def v_rows():
    rows = []
    for level in LEVELS:
        rows.append(("3×4 at %g" % level, 3, 4, level, TABLE_3X4))
    rows += [
        ("2×2: lower bound 0", 2, 2, 0.95, [12, 5, 7, 9]),
        ("5×5", 5, 5, 0.95, TABLE_5X5),
        ("10×10", 10, 10, 0.95, TABLE_10X10),
        ("10×10 at .999", 10, 10, 0.999, TABLE_10X10),
        ("independent: X² = 0, both bounds 0", 2, 2, 0.95, [10, 20, 20, 40]),
        (
            "close to independence: upper bound 0",
            3,
            3,
            0.95,
            [100, 100, 100, 100, 101, 100, 100, 100, 100],
        ),
        ("perfect association: V = 1, upper bound capped", 2, 2, 0.95, [50, 0, 0, 50]),
        ("level .5", 3, 4, 0.5, TABLE_3X4),
        ("huge N near independence", 3, 3, 0.95, TABLE_HUGE),
        ("millions, λ in the thousands", 2, 3, 0.99, TABLE_MILLIONS),
        ("non-whole counts", 2, 3, 0.95, [10.5, 3.25, 7.75, 2.5, 12.125, 9.0]),
    ]
    rows += [(what, r, c, 0.95, t) for what, t, r, c in NAN_TABLES]
    rows += [("level %s" % lv, 3, 4, lv, TABLE_3X4) for lv in (0.0, 1.0, NAN, 1.5, -0.5)]
    return rows


def near_the_cut(share_of_tail, lower):
    """Two categories of equal shares, 1000 counts in all, whose X² puts
    P(χ²₁ >= X²) at tail·share_of_tail for the lower bound, or at
    1 − tail·share_of_tail for the upper: near the cut of a bound to 0."""
    tail = (1 - mpf("0.95")) / 2
    p = tail * share_of_tail if lower else 1 - tail * share_of_tail
    x2 = 2 * mpmath.erfinv(1 - p) ** 2  # P(χ²₁ >= x) = erfc(√(x/2))
    d = float(mpmath.sqrt(x2 * 1000))
    return [500 + d / 2, 500 - d / 2]


def w_rows():
    rows = []
    for share in (0.99, 0.9999, 1.01):
        rows.append(
            (
                "lower bound near its cut to 0: p at %g of the tail" % share,
                0.95,
                near_the_cut(share, True),
                [1, 1],
            )
        )
        rows.append(
            (
                "upper bound near its cut to 0: 1 − p at %g of the tail" % share,
                0.95,
                near_the_cut(share, False),
                [1, 1],
            )
        )
    for level in LEVELS:
        rows.append(("3 categories at %g" % level, level, [60, 20, 20], [1, 1, 1]))
    rows += [
        ("lower bound 0", 0.95, [30, 20, 40], [1, 1, 1]),
        ("9:3:3:1, close fit", 0.95, [315, 108, 101, 32], [9, 3, 3, 1]),
        ("upper bound 0", 0.95, [250, 251, 249, 250], [1, 1, 1, 1]),
        ("exact fit: both bounds 0", 0.95, [20, 40, 60], [1, 2, 3]),
        ("huge N", 0.99, [1000000000000, 1000002000000, 999999000000], [1, 1, 1]),
        ("non-whole shares", 0.9, [12, 30, 18], [0.2, 0.5, 0.3]),
        ("mismatched sizes", 0.95, [1, 2, 3], [1, 1]),
        ("one category", 0.95, [5], [1]),
        ("a negative count", 0.95, [5, -1, 3], [1, 1, 1]),
        ("a NaN count", 0.95, [5, NAN, 3], [1, 1, 1]),
        ("an infinite count", 0.95, [5, INF, 3], [1, 1, 1]),
        ("total 0", 0.95, [0, 0, 0], [1, 1, 1]),
        ("a zero share", 0.95, [5, 6, 3], [1, 0, 1]),
        ("a negative share", 0.95, [5, 6, 3], [1, -1, 1]),
        ("level 1", 1.0, [60, 20, 20], [1, 1, 1]),
        ("level 0", 0.0, [60, 20, 20], [1, 1, 1]),
    ]
    return rows


ADJUSTMENTS = ["none", "bonferroni", "holm", "benjamini_hochberg"]


def cell_rows():
    rows = []
    for adjustment in ADJUSTMENTS:
        rows += [
            ("3×4", adjustment, 3, 4, TABLE_3X4),
            ("2×2: four tied p", adjustment, 2, 2, [12, 5, 7, 9]),
            ("p near 1e-290", adjustment, 2, 2, [4000, 2000, 2000, 4000]),
            (
                "3×3 with p down to 1e-300",
                adjustment,
                3,
                3,
                [4210, 2050, 1000, 2100, 4200, 1010, 1000, 990, 1005],
            ),
        ]
    rows += [
        ("5×5, ties by symmetry", "holm", 3, 3, [5, 9, 13, 9, 5, 13, 13, 13, 2]),
        ("huge N", "benjamini_hochberg", 3, 3, TABLE_HUGE),
        ("p below 1e-300", "none", 2, 2, [4500, 2000, 2000, 4500]),
    ]
    rows += [(what, "holm", r, c, t) for what, t, r, c in NAN_TABLES]
    return rows


def category_rows():
    rows = []
    for adjustment in ADJUSTMENTS:
        rows += [
            ("5 categories", adjustment, [12, 30, 18, 7, 33], [1, 1, 1, 1, 1]),
            ("tied p", adjustment, [10, 10, 30, 10], [1, 1, 1, 1]),
        ]
    rows += [
        ("p near 1e-300", "holm", [3000, 1000, 1000], [1, 1, 1]),
        ("9:3:3:1", "benjamini_hochberg", [315, 108, 101, 32], [9, 3, 3, 1]),
        ("mismatched sizes", "holm", [1, 2, 3], [1, 1]),
        ("a negative count", "holm", [5, -1, 3], [1, 1, 1]),
        ("a zero share", "none", [5, 6, 3], [1, 0, 1]),
        ("total 0", "bonferroni", [0, 0, 0], [1, 1, 1]),
    ]
    return rows


def two_by_two_rows():
    rows = [("12 5 / 7 9 at %g" % lv, [12, 5, 7, 9], lv) for lv in LEVELS + [0.5]]
    rows += [
        ("a = 0: conditional lower bound and estimate 0", [0, 5, 7, 9], 0.95),
        ("b = 0: conditional upper bound and estimate +inf", [12, 0, 7, 9], 0.95),
        ("c = 0: conditional upper bound +inf", [12, 5, 0, 9], 0.95),
        ("d = 0: conditional lower bound 0", [12, 5, 7, 0], 0.95),
        ("a = d = 0", [0, 5, 7, 0], 0.95),
        ("one event in each group", [1, 99, 1, 99], 0.99),
        ("strong association", [40, 2, 3, 45], 0.999),
        ("hundreds", [120, 50, 70, 90], 0.95),
        ("thousands", [1200, 500, 700, 900], 0.9),
        ("rare events, large groups", [3, 29997, 12, 49988], 0.95),
        (
            "huge N, non-whole counts: no conditional odds ratio",
            [1.2e12 + 0.5, 5e11, 7e11, 9e11],
            0.95,
        ),
        ("non-whole counts", [2.5, 7.5, 1.5, 9.5], 0.95),
        ("counts near the largest double: ad and bc overflow", [3e300, 1e300, 1e300, 2e300], 0.95),
        (
            "counts near the least normal double: bounds 0 and +inf",
            [3e-300, 1e-300, 1e-300, 2e-300],
            0.95,
        ),
        ("a negative count", [12, -5, 7, 9], 0.95),
        ("a NaN count", [12, 5, NAN, 9], 0.95),
        ("an infinite count", [12, 5, 7, INF], 0.95),
        ("a zero row", [0, 0, 7, 9], 0.95),
        ("a zero column", [0, 5, 0, 9], 0.95),
        ("a second zero row", [12, 5, 0, 0], 0.95),
        ("a second zero column", [12, 0, 7, 0], 0.95),
        ("level 0", [12, 5, 7, 9], 0.0),
        ("level 1", [12, 5, 7, 9], 1.0),
        ("level NaN", [12, 5, 7, 9], NAN),
    ]
    return rows


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    lines = [
        "# Generated by tools/reference/make_report_reference.py from exact fractions and",
        "# mpmath; do not edit. Read by chisquare/tests/report/report_test.cpp. The format",
        "# is described in the generator.",
    ]
    for what, r, c, level, counts in v_rows():
        lines.append(
            "\t".join(
                [
                    "v_interval",
                    what,
                    "%d %d" % (r, c),
                    fmt(level),
                    numbers(counts),
                    numbers(v_interval(counts, r, c, level)),
                ]
            )
        )
    for what, level, observed, shares in w_rows():
        lines.append(
            "\t".join(
                [
                    "w_interval",
                    what,
                    fmt(level),
                    numbers(observed),
                    numbers(shares),
                    numbers(w_interval(observed, shares, level)),
                ]
            )
        )
    for what, adjustment, r, c, counts in cell_rows():
        p = cell_p(table_residuals(counts, r, c), len(counts), adjustment)
        lines.append(
            "\t".join(["cell_p", what, adjustment, "%d %d" % (r, c), numbers(counts), numbers(p)])
        )
    for what, adjustment, observed, shares in category_rows():
        p = cell_p(fit_residuals(observed, shares), len(observed), adjustment)
        lines.append(
            "\t".join(
                ["category_p", what, adjustment, numbers(observed), numbers(shares), numbers(p)]
            )
        )
    for what, cells, level in two_by_two_rows():
        lines.append(
            "\t".join(
                ["two_by_two", what, numbers(cells), fmt(level), numbers(two_by_two(*cells, level))]
            )
        )
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
