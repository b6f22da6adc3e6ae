#!/usr/bin/env python3
"""Reference values for the exact tests (chisquare/tests/exact/exact_reference.txt).

Every value comes from exact rational arithmetic: a table's probability with
both margins fixed is prod R_i! prod C_j! / (N! prod n_ij!), an outcome's in
the multinomial test N!/prod x_i! prod p_i^x_i with p_i = s_i / sum s exactly
(the shares as the doubles the tests pass). Outcomes are classed by the rule
with the tolerance 1e-7 as the fraction 1/10^7, so the classes are exact:
    less:  P < P_obs (1 - 1e-7)
    tied:  P_obs (1 - 1e-7) <= P <= P_obs (1 + 1e-7)
p = less + tied, mid-p = less + tied/2. ln p comes from the exact fraction by
mpmath, so it is right where p underflows.

Fisher's tables are summed column by column through the multisets of
remaining row margins, paths with the same product of factorials merged and
paths whose completions all fall into one class summed in closed form
(M!/(prod r_i! prod C_j!) over the completions). The bounds that decide this
are exact integers, so nothing here is rounded before the final conversion.

Self-contained on purpose: it imports nothing from the other generators.

Format, one record per line, tab-separated:
    case        <description>
    fisher      <rows> <cols> <counts row by row>
    multinomial <observed> | <shares>
    expect      <p> <mid-p> <ln p>        (or "nan" for invalid input)
    same        <label>                   (cases with one label share their p)
    pearson     <p>                       (the exact p of Pearson's X² given the margins)
    monte_carlo <seed> <B> <p>            (pearson_monte_carlo's p, drawn here as there)

The last is drawn by a second implementation of the same published
algorithms (xoshiro256** seeded by splitmix64, Patefield's cell-by-cell
hypergeometric draws by inversion from the mode) in Python's IEEE doubles,
operation for operation, so the module must give the same p to the bit.
"""
from bisect import bisect_left, bisect_right
from fractions import Fraction
from functools import lru_cache
from math import factorial, prod
import sys

import mpmath

mpmath.mp.dps = 60
LOW = Fraction(10**7 - 1, 10**7)  # 1 - 1e-7
HIGH = Fraction(10**7 + 1, 10**7)  # 1 + 1e-7


def compositions(total, caps):
    """Every x with 0 <= x_i <= caps[i] and sum x = total."""
    if len(caps) == 1:
        if total <= caps[0]:
            yield (total,)
        return
    rest = sum(caps[1:])
    for v in range(max(0, total - rest), min(caps[0], total) + 1):
        for tail in compositions(total - v, caps[1:]):
            yield (v,) + tail


def fisher_sums(rows, cols, counts):
    """(less, tied) as exact sums of table probabilities."""
    cells = [counts[i * cols : (i + 1) * cols] for i in range(rows)]
    row_sums = [sum(r) for r in cells]
    col_sums = [sum(cells[i][j] for i in range(rows)) for j in range(cols)]
    n = sum(row_sums)
    constant = Fraction(
        prod(factorial(r) for r in row_sums) * prod(factorial(c) for c in col_sums), factorial(n)
    )
    f_obs = prod(factorial(x) for x in counts)  # P_obs = constant / f_obs
    columns = sorted(col_sums, reverse=True)
    stages = len(columns)
    remaining = [sum(columns[k:]) for k in range(stages + 1)]

    @lru_cache(maxsize=None)
    def bounds(k, key):
        """Smallest and largest prod n! over the completions of node (k, key)."""
        if k == stages - 1:
            f = prod(factorial(r) for r in key)
            return f, f
        lo = hi = None
        for x in compositions(columns[k], key):
            fx = prod(factorial(v) for v in x)
            child = tuple(sorted(r - v for r, v in zip(key, x)))
            clo, chi = bounds(k + 1, child)
            lo = fx * clo if lo is None else min(lo, fx * clo)
            hi = fx * chi if hi is None else max(hi, fx * chi)
        return lo, hi

    def weight(k, key):
        """Sum over the completions of 1/prod n! = M!/(prod r! prod C!)."""
        return Fraction(
            factorial(remaining[k]),
            prod(factorial(r) for r in key) * prod(factorial(c) for c in columns[k:]),
        )

    less = Fraction(0)
    tied = Fraction(0)

    def classify(k, key, f_path, count):
        """Adds the path if its completions fall into one class."""
        nonlocal less, tied
        lo, hi = bounds(k, key)
        # P_t = constant / (f_path * completion); P_t < P_obs LOW etc.
        # less for every completion: f_path*lo > f_obs/LOW
        if f_path * lo * LOW > f_obs:
            less += count * Fraction(1, f_path) * weight(k, key)
            return True
        if f_path * hi * HIGH < f_obs:  # every completion more probable
            return True
        if f_path * hi * LOW <= f_obs and f_obs <= f_path * lo * HIGH:
            tied += count * Fraction(1, f_path) * weight(k, key)
            return True
        return False

    root = tuple(sorted(row_sums))
    # paths[k][key] = {f_path: count}: the paths into node key of stage k.
    paths = {} if classify(0, root, 1, 1) else {root: {1: 1}}
    for k in range(stages - 1):
        following = {}
        for key, by_product in paths.items():
            # Sorted by f_path; a path's class for a child falls as f_path
            # grows, so each class is a run, summed from running sums of
            # count / f_path.
            products = sorted(by_product)
            running = [Fraction(0)]
            for f in products:
                running.append(running[-1] + Fraction(by_product[f], f))
            for x in compositions(columns[k], key):
                child = tuple(sorted(r - v for r, v in zip(key, x)))
                fx = prod(factorial(v) for v in x)
                lo, hi = bounds(k + 1, child)
                w = weight(k + 1, child) / fx
                # every completion less probable: f_path * fx * lo * LOW > f_obs
                less_from = bisect_right(products, f_obs / (fx * lo * LOW))
                # every completion more probable: f_path * fx * hi * HIGH < f_obs
                kept_from = bisect_left(products, f_obs / (fx * hi * HIGH))
                # every completion tied: f_obs / (fx lo HIGH) <= f_path <= f_obs / (fx hi LOW)
                tied_from = bisect_left(products, f_obs / (fx * lo * HIGH))
                tied_to = max(tied_from, bisect_right(products, f_obs / (fx * hi * LOW)))
                tied_from, tied_to = max(tied_from, kept_from), min(tied_to, less_from)
                tied_to = max(tied_to, tied_from)
                less += (running[-1] - running[less_from]) * w
                tied += (running[tied_to] - running[tied_from]) * w
                nodes = following.setdefault(child, {})
                for i in list(range(kept_from, tied_from)) + list(range(tied_to, less_from)):
                    f_child = products[i] * fx
                    nodes[f_child] = nodes.get(f_child, 0) + by_product[products[i]]
        paths = {key: v for key, v in following.items() if v}
    assert not paths
    return less * constant, tied * constant


def multinomial_sums(observed, shares):
    """(less, tied) over every outcome, enumerated."""
    total_share = sum(Fraction(s) for s in shares)
    p = [Fraction(s) / total_share for s in shares]
    n = sum(observed)

    def probability(x):
        return Fraction(factorial(n), prod(factorial(v) for v in x)) * prod(
            pi**v for pi, v in zip(p, x)
        )

    p_obs = probability(observed)
    less = Fraction(0)
    tied = Fraction(0)
    for x in compositions(n, [n] * len(observed)):
        q = probability(x)
        if q < p_obs * LOW:
            less += q
        elif q <= p_obs * HIGH:
            tied += q
    return less, tied


def pearson_exact(rows, cols, counts):
    """P(X² >= X²_obs (1 - 64 eps)) over every table with the margins."""
    cells = [counts[i * cols : (i + 1) * cols] for i in range(rows)]
    row_sums = [sum(r) for r in cells]
    col_sums = [sum(cells[i][j] for i in range(rows)) for j in range(cols)]
    n = sum(row_sums)

    def statistic(table):
        return sum(
            Fraction(
                (table[i][j] * n - row_sums[i] * col_sums[j]) ** 2, n * row_sums[i] * col_sums[j]
            )
            for i in range(rows)
            for j in range(cols)
        )

    constant = Fraction(
        prod(factorial(r) for r in row_sums) * prod(factorial(c) for c in col_sums), factorial(n)
    )
    threshold = statistic(cells) * (1 - Fraction(64, 2**52))
    total = Fraction(0)

    def fill(i, left, table):
        nonlocal total
        if i == rows - 1:
            table = table + [list(left)]
            if statistic(table) >= threshold:
                total += constant / prod(factorial(v) for row in table for v in row)
            return
        for x in compositions(row_sums[i], left):
            fill(i + 1, [c - v for c, v in zip(left, x)], table + [list(x)])

    fill(0, col_sums, [])
    return total


MASK = (1 << 64) - 1


def splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return state, z ^ (z >> 31)


def rotl(x, k):
    return ((x << k) | (x >> (64 - k))) & MASK


class Xoshiro:
    def __init__(self, seed):
        self.s = []
        for _ in range(4):
            seed, z = splitmix64(seed)
            self.s.append(z)

    def next(self):
        s = self.s
        result = (rotl((s[1] * 5) & MASK, 7) * 9) & MASK
        t = (s[1] << 17) & MASK
        s[2] ^= s[0]
        s[3] ^= s[1]
        s[1] ^= s[2]
        s[0] ^= s[3]
        s[2] ^= t
        s[3] = rotl(s[3], 45)
        return result

    def uniform(self):
        return float(self.next() >> 11) * 2.0**-53


def hypergeometric(r, m, t, g):
    u = t - m - r
    low, high = max(0, -u), min(r, m)
    if low == high:
        return low

    def up(x):
        return float(m - x) * float(r - x) / (float(x + 1) * float(u + x + 1))

    def down(x):
        return float(x) * float(u + x) / (float(m - x + 1) * float(r - x + 1))

    mode = min(max(int(float(r + 1) * float(m + 1) / float(t + 2)), low), high)
    # The search order: the mode, then one step down and one up in turn, each
    # side ending at its bound or below 2^-64 of the mode's weight; running sums.
    values, sums = [mode], [1.0]
    total = 1.0
    d = u_ = mode
    wd = wu = 1.0
    down_open, up_open = d > low, u_ < high
    while down_open or up_open:
        if down_open:
            wd *= down(d)
            d -= 1
            total += wd
            values.append(d)
            sums.append(total)
            down_open = d > low and wd >= 2.0**-64
        if up_open:
            wu *= up(u_)
            u_ += 1
            total += wu
            values.append(u_)
            sums.append(total)
            up_open = u_ < high and wu >= 2.0**-64
    target = g.uniform() * sums[-1]
    i = sum(1 for w in sums[:-1] if target >= w)
    return values[i]


def pearson_monte_carlo(rows, cols, counts, samples, seed):
    row_sums = [sum(counts[i * cols : (i + 1) * cols]) for i in range(rows)]
    col_sums = [sum(counts[i * cols + j] for i in range(rows)) for j in range(cols)]
    n = float(sum(row_sums))
    expected = [
        float(row_sums[i]) * float(col_sums[j]) / n for i in range(rows) for j in range(cols)
    ]
    inverse = [1.0 / e for e in expected]

    def statistic(cells):
        s = 0.0
        for c, e, v in zip(cells, expected, inverse):
            d = float(c) - e
            s += d * d * v
        return s

    threshold = statistic(counts) * (1.0 - 64.0 * 2.0**-52)
    g = Xoshiro(seed)
    extreme = 0
    for _ in range(samples):
        cells = [0] * (rows * cols)
        left = list(col_sums)
        pool = sum(left)
        for i in range(rows - 1):
            row_left, row_pool = row_sums[i], pool
            for j in range(cols - 1):
                x = hypergeometric(row_left, left[j], row_pool, g)
                cells[i * cols + j] = x
                row_pool -= left[j]
                left[j] -= x
                row_left -= x
            cells[i * cols + cols - 1] = row_left
            left[cols - 1] -= row_left
            pool -= row_sums[i]
        for j in range(cols):
            cells[(rows - 1) * cols + j] = left[j]
        if statistic(cells) >= threshold:
            extreme += 1
    return (1.0 + extreme) / (samples + 1.0)


def fraction_text(x):
    return (
        mpmath.nstr(mpmath.mpf(x.numerator) / x.denominator, 17, min_fixed=-1, max_fixed=-1)
        if x != 0
        else "0"
    )


def log_text(x):
    return mpmath.nstr(mpmath.log(mpmath.mpf(x.numerator)) - mpmath.log(x.denominator), 17)


def expect_line(less, tied):
    p = less + tied
    mid = less + tied / 2
    return "expect\t%s\t%s\t%s" % (
        fraction_text(min(p, Fraction(1))),
        fraction_text(min(mid, Fraction(1))),
        log_text(min(p, Fraction(1))),
    )


FISHER = [
    # (description, rows, cols, counts, label for a family of equal p)
    ("2x2 tea tasting", 2, 2, [3, 1, 1, 3], None),
    ("2x2 small", 2, 2, [12, 5, 7, 9], None),
    ("2x2 the extreme table", 2, 2, [0, 5, 5, 0], None),
    ("2x2 p = 1 at the mode", 2, 2, [10, 10, 10, 10], None),
    ("2x2 moderate", 2, 2, [45, 12, 23, 38], None),
    ("2x2 p below 1e-300", 2, 2, [600, 0, 0, 600], None),
    ("2x2 p below 1e-300, unequal", 2, 2, [700, 3, 1, 650], None),
    ("2x3 sparse", 2, 3, [1, 0, 3, 0, 2, 0], None),
    ("3x4 sparse, expected counts below 1", 3, 4, [1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 3, 1], None),
    ("4x4 mostly zeros", 4, 4, [2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1], None),
    ("3x3 symmetric margins", 3, 3, [2, 1, 1, 1, 2, 1, 1, 1, 2], "sym"),
    ("3x3 symmetric margins, rows permuted", 3, 3, [1, 2, 1, 2, 1, 1, 1, 1, 2], "sym"),
    ("3x3 symmetric margins, columns permuted", 3, 3, [1, 1, 2, 1, 2, 1, 2, 1, 1], "sym"),
    ("3x4 ties", 3, 4, [3, 0, 2, 1, 0, 3, 1, 2, 2, 1, 3, 0], "t34"),
    ("4x3 the same transposed", 4, 3, [3, 0, 2, 0, 3, 1, 2, 1, 3, 1, 2, 0], "t34"),
    ("4x3 the same, rows and columns permuted", 4, 3, [0, 1, 2, 1, 0, 3, 2, 3, 0, 3, 2, 1], "t34"),
    ("3x3 p near 1", 3, 3, [5, 5, 5, 5, 5, 5, 5, 5, 6], None),
    ("2x5 near independence", 2, 5, [4, 5, 6, 5, 4, 5, 4, 5, 6, 5], None),
    ("3x3 strong association", 3, 3, [20, 2, 1, 3, 18, 2, 1, 2, 22], None),
    ("2x4 p below 1e-300", 2, 4, [300, 290, 0, 1, 0, 2, 310, 300], None),
    ("4x3 moderate N", 4, 3, [8, 3, 2, 4, 9, 5, 1, 6, 10, 7, 4, 3], None),
    (
        "4x4 refused by R's default workspace",
        4,
        4,
        [8, 3, 2, 4, 4, 9, 5, 1, 6, 2, 10, 3, 1, 4, 3, 9],
        None,
    ),
    ("5x4 moderate N", 5, 4, [5, 2, 1, 3, 3, 6, 2, 1, 1, 2, 7, 2, 2, 1, 3, 6, 4, 3, 2, 1], None),
    (
        "5x5 sparse",
        5,
        5,
        [3, 0, 1, 0, 2, 0, 2, 1, 1, 0, 1, 0, 3, 0, 1, 0, 1, 0, 2, 1, 2, 1, 0, 1, 2],
        None,
    ),
]

MULTINOMIAL = [
    ("two categories, fair", [7, 3], [1, 1], None),
    ("three categories, uniform shares, ties", [4, 1, 1], [1, 1, 1], None),
    ("four categories, 9:3:3:1", [9, 4, 2, 1], [9, 3, 3, 1], None),
    ("p = 1 at the mode", [5, 5, 5, 5], [1, 1, 1, 1], None),
    ("sparse, expected counts below 1", [0, 0, 2, 1, 0], [0.3, 0.3, 0.2, 0.1, 0.1], None),
    ("decimal shares", [12, 7, 3, 8], [0.4, 0.25, 0.15, 0.2], None),
    ("categories permuted", [7, 8, 12, 3], [0.25, 0.2, 0.4, 0.15], None),
    ("five categories, N = 30", [10, 3, 8, 2, 7], [2, 1, 2, 1, 2], None),
    ("three categories, N = 100", [45, 35, 20], [0.5, 0.3, 0.2], None),
    ("p below 1e-300", [1100, 0], [1, 1], None),
    ("p below 1e-300, three categories", [0, 0, 340], [0.375, 0.5, 0.125], None),
]

INVALID_FISHER = [
    ("a count that is not whole", 2, 2, "1.5 2 3 4"),
    ("a negative count", 2, 2, "-1 2 3 4"),
    ("a count that is not finite", 2, 2, "inf 2 3 4"),
    ("a count that is NaN", 2, 2, "nan 2 3 4"),
    ("sizes that do not match", 2, 3, "1 2 3 4"),
    ("one row", 1, 3, "1 2 3"),
    ("one column", 3, 1, "1 2 3"),
    ("a row summing to 0", 3, 2, "1 2 0 0 3 4"),
    ("a column summing to 0", 2, 3, "1 0 2 3 0 4"),
]

INVALID_MULTINOMIAL = [
    ("a count that is not whole", "1.5 2 3", "1 1 1"),
    ("a negative count", "-1 2 3", "1 1 1"),
    ("a count that is not finite", "inf 2 3", "1 1 1"),
    ("sizes that do not match", "1 2 3", "1 1"),
    ("one category", "5", "1"),
    ("a total of 0", "0 0 0", "1 1 1"),
    ("a share of 0", "1 2 3", "1 0 1"),
    ("a negative share", "1 2 3", "1 -1 1"),
    ("a share that is not finite", "1 2 3", "1 inf 1"),
    ("a share that is NaN", "1 2 3", "1 nan 1"),
]


def main():
    out = sys.stdout if len(sys.argv) < 2 else open(sys.argv[1], "w")
    w = out.write
    w(
        "# Generated by tools/reference/make_exact_reference.py from exact fractions;\n"
        "# do not edit. Read by chisquare/tests/exact/exact_test.cpp; the format is\n"
        "# described in the generator.\n"
    )
    for desc, rows, cols, counts, label in FISHER:
        print(desc, file=sys.stderr, flush=True)
        less, tied = fisher_sums(rows, cols, counts)
        w("\ncase\t%s\n" % desc)
        w("fisher\t%d\t%d\t%s\n" % (rows, cols, " ".join(map(str, counts))))
        w(expect_line(less, tied) + "\n")
        if label:
            w("same\t%s\n" % label)
        if sum(counts) <= 40 and rows * cols <= 12:
            w("pearson\t%s\n" % fraction_text(pearson_exact(rows, cols, counts)))
            seed = 20261213 + len(counts)
            w(
                "monte_carlo\t%d\t%d\t%r\n"
                % (seed, 2000, pearson_monte_carlo(rows, cols, counts, 2000, seed))
            )
    for desc, observed, shares, label in MULTINOMIAL:
        print(desc, file=sys.stderr, flush=True)
        less, tied = multinomial_sums(observed, shares)
        w("\ncase\t%s\n" % desc)
        w(
            "multinomial\t%s\t%s\n"
            % (" ".join(map(str, observed)), " ".join(repr(float(s)) for s in shares))
        )
        w(expect_line(less, tied) + "\n")
    for desc, rows, cols, counts in INVALID_FISHER:
        w("\ncase\tinvalid: %s\n" % desc)
        w("fisher\t%d\t%d\t%s\n" % (rows, cols, counts))
        w("expect\tnan\n")
    for desc, observed, shares in INVALID_MULTINOMIAL:
        w("\ncase\tinvalid: %s\n" % desc)
        w("multinomial\t%s\t%s\n" % (observed, shares))
        w("expect\tnan\n")


if __name__ == "__main__":
    main()
