"""Writes the reference table of the tests from counts.

Usage: python3 -m tools.reference.make_tables_reference [OUTPUT]
(default chisquare/tests/tables/tables_reference.txt)

Every expected value comes from exact fractions and mpmath, never from the
module (tables_reference.py says how).

The file is a list of cases, one line a field, tab-separated:

  case <TAB> region <TAB> description
  table <TAB> rows <TAB> cols <TAB> counts, row by row, blank-separated
  fit <TAB> observed counts <TAB> expected shares
  fisher <TAB> a b c d
  <function> <TAB> expected values, blank-separated

where a function line holds statistic, d.f., p and ln p for the tests,
one value for cramers_v, cohens_w and fisher_exact_2x2, and E, X²
contributions and adjusted residuals for the steps (one line each:
expected, contributions, adjusted_residuals; with Yates'
yates_contributions). A p below the least double is written as 0 beside
its logarithm; "nan" is what every field of an invalid input must be. The
unit tests and the accuracy report read this one file.

Takes a few minutes; run under nice with Debian's /usr/bin/python3
(python3-mpmath).
"""

import math
import os
import random
import sys

import mpmath

from tools.reference.tables_reference import TABLE as DEFAULT_OUTPUT
from tools.reference.tables_reference import fisher, fit_lines, table_lines

NAN = float("nan")


def fmt(v):
    """17 significant digits, enough to give back the nearest double."""
    v = float(v)
    if math.isnan(v) or math.isinf(v):
        return str(v)
    if v == 0:
        return "0"
    if v == int(v) and abs(v) < 1e17:
        return str(int(v))
    return f"{v:.17g}"


# ---- Cases ------------------------------------------------------------------


def outer(us, vs, jitter):
    """Counts u_i·v_j + jitter(i, j), row by row."""
    return [u * v + jitter(i, j) for i, u in enumerate(us) for j, v in enumerate(vs)]


def big_tables():
    rng = random.Random(13)
    # 100×100 near independence with counts about 1e12 and N about 1e16,
    # beyond 2^53: O − E of the order of √E, a millionth of O.
    us = [rng.randrange(300_000, 1_500_000) for _ in range(100)]
    vs = [rng.randrange(300_000, 1_500_000) for _ in range(100)]
    near = outer(us, vs, lambda i, j: round(rng.gauss(0, 1) * math.sqrt(us[i] * vs[j])))
    # 20×20 within ±1 of independence at about 1e12: O − E of about 1.
    us = [rng.randrange(500_000, 2_000_000) for _ in range(20)]
    vs = [rng.randrange(500_000, 2_000_000) for _ in range(20)]
    within_one = outer(us, vs, lambda i, j: rng.choice((-1, 0, 1)))
    # 10×10 exactly independent: X² and G are exactly 0.
    us = [rng.randrange(1, 1_000_000) for _ in range(10)]
    vs = [rng.randrange(1, 1_000_000) for _ in range(10)]
    independent = outer(us, vs, lambda i, j: 0)
    # 30×30 of counts up to 1e12 with no pattern: p far below 1e-300.
    random_counts = [rng.randrange(0, 10**12 + 1) for _ in range(900)]
    return [
        (
            "large tables",
            "100×100 near independence, counts about 1e12, N beyond 2^53",
            100,
            100,
            near,
        ),
        (
            "huge counts near independence",
            "20×20 within ±1 of independence, counts about 1e12",
            20,
            20,
            within_one,
        ),
        (
            "huge counts near independence",
            "10×10 exactly independent, counts up to 1e12",
            10,
            10,
            independent,
        ),
        ("p below 1e-300", "30×30 of counts up to 1e12", 30, 30, random_counts),
    ]


SMALL_TABLES = [
    ("small tables", "2×2", 2, 2, [12, 5, 7, 9], True),
    ("small tables", "3×4", 3, 4, [10, 20, 30, 40, 15, 25, 20, 10, 30, 5, 10, 25], True),
    (
        "small tables",
        "5×5",
        5,
        5,
        [3, 8, 2, 9, 4, 7, 1, 6, 5, 2, 4, 4, 9, 3, 8, 6, 2, 7, 1, 5, 2, 9, 3, 8, 6],
        False,
    ),
    ("Yates", "2×2 with |O − E| below 0.5: the correction takes it all", 2, 2, [5, 5, 5, 6], True),
    ("Yates", "2×2 with |O − E| exactly 0.5", 2, 2, [3, 2, 2, 3], True),
    ("Yates", "2×2 with |O − E| just above 0.5", 2, 2, [1000, 1000, 1000, 1002], False),
    ("Yates", "2×2 with small counts", 2, 2, [1, 9, 11, 3], True),
    (
        "huge counts near independence",
        "2×2 one off independence at 1e12",
        2,
        2,
        [10**12, 10**12, 10**12, 10**12 + 1],
        False,
    ),
    (
        "huge counts near independence",
        "3×4 near independence at 1e12",
        3,
        4,
        outer(
            [1_000_003, 999_983, 1_000_033],
            [999_979, 1_000_037, 1_000_039, 999_961],
            lambda i, j: (i * 4 + j) % 3 - 1,
        ),
        False,
    ),
    (
        "huge counts near independence",
        "2×2 of counts near 1e12, far from independence",
        2,
        2,
        [10**12, 3 * 10**11, 2 * 10**11 + 7, 9 * 10**11],
        False,
    ),
    (
        "sparse tables with zeros",
        "4×5 with many zeros",
        4,
        5,
        [0, 0, 3, 0, 1, 5, 0, 0, 0, 2, 0, 4, 0, 1, 0, 0, 0, 7, 0, 2],
        True,
    ),
    (
        "sparse tables with zeros",
        "2×3 with a zero row but one cell",
        2,
        3,
        [0, 0, 4, 6, 2, 0],
        False,
    ),
    ("sparse tables with zeros", "2×2 with a zero cell", 2, 2, [0, 10, 12, 5], False),
    ("p below 1e-300", "2×2 diagonal of 700: p near 1e-306", 2, 2, [700, 0, 0, 700], False),
    ("p below 1e-300", "2×2 diagonal of 1000: p near 1e-437", 2, 2, [1000, 0, 0, 1000], False),
    ("p below 1e-300", "3×3 diagonal of 1e5", 3, 3, [1e5, 0, 0, 0, 1e5, 0, 0, 0, 1e5], False),
    (
        "p above 1e-300 with a large statistic",
        "2×2 of 650 with 10 off the diagonal",
        2,
        2,
        [650, 10, 10, 650],
        False,
    ),
    (
        "p above 1e-300 with a large statistic",
        "4×4 with p near 1e-200",
        4,
        4,
        [120, 3, 2, 1, 4, 110, 2, 3, 1, 2, 130, 5, 2, 1, 3, 125],
        False,
    ),
    ("non-integer counts", "2×2 of binary fractions", 2, 2, [1.5, 2.25, 3.125, 0.5], True),
    (
        "non-integer counts",
        "3×3 of decimals",
        3,
        3,
        [0.1, 0.2, 0.3, 1.7, 2.9, 0.05, 12.5, 3.3, 7.25],
        False,
    ),
    (
        "counts beyond 2^±200",
        "2×2 of counts near 2^900",
        2,
        2,
        [2.0**900, 2.0**901, 3 * 2.0**900, 2.0**900 + 2.0**850],
        False,
    ),
    (
        "counts beyond 2^±200",
        "2×3 of counts near 2^-900",
        2,
        3,
        [2.0**-900, 5 * 2.0**-900, 0, 3 * 2.0**-901, 2.0**-899, 7 * 2.0**-900],
        False,
    ),
    # Counts far below the largest: their products underflow, and the
    # reciprocal of a subnormal column sum overflows.
    ("counts far apart", "2×2 of 1e-300 and 1", 2, 2, [1e-300, 0, 0, 1], False),
    (
        "counts far apart",
        "3×4 with a subnormal count alone in its row (a fuzz find)",
        3,
        4,
        [10, 20, 28188160, 20, 10, 30, 5, 23, 8.1086794893934145e-318, 0, 0, 0],
        False,
    ),
]

FITS = [
    ("goodness of fit", "9:3:3:1", [315, 108, 101, 32], [9, 3, 3, 1], True),
    ("goodness of fit", "a die, equal shares", [16, 18, 16, 14, 12, 24], [1] * 6, True),
    ("goodness of fit", "shares as decimals", [52, 28, 120], [0.3, 0.1, 0.6], False),
    ("goodness of fit", "a category with none observed", [0, 10, 20], [1, 1, 2], True),
    (
        "goodness of fit",
        "near fit at 1e12",
        [10**12, 10**12 + 1, 10**12 - 1],
        [1, 1, 1],
        False,
    ),
    (
        "goodness of fit",
        "9:3:3:1 near fit at 9e12",
        [9 * 10**12 + 3, 3 * 10**12 - 2, 3 * 10**12, 10**12 - 1],
        [9, 3, 3, 1],
        False,
    ),
    ("goodness of fit", "p below 1e-300", [10000, 0], [1, 1], False),
    (
        "counts beyond 2^±200",
        "shares near 2^-500 and 2^600",
        [3, 5, 9],
        [2.0**-500, 3 * 2.0**-501, 2.0**-499],
        False,
    ),
    (
        "counts beyond 2^±200",
        "counts near 2^700",
        [2.0**700, 3 * 2.0**699, 2.0**701],
        [2.0**600, 2.0**601, 2.0**600],
        False,
    ),
    ("counts far apart", "a share of 1e-320: X² beyond the doubles", [5, 5], [1, 1e-320], False),
]

FISHER = [
    (3, 1, 1, 3),
    (10, 0, 0, 10),
    (1, 9, 11, 3),
    (0, 5, 5, 0),
    (5, 5, 5, 5),
    (5, 6, 6, 5),  # at the mode, and a tie on both sides
    (520, 480, 480, 520),
    (600, 400, 400, 600),
    (10, 990, 30, 970),
    (5_100, 4_900, 4_900, 5_100),
    (30_000, 20_000, 20_000, 30_000),
    (25_100, 24_900, 24_900, 25_100),
    (1, 49_999, 10, 49_990),
    (250_500, 249_500, 249_500, 250_500),
    (251_200, 248_800, 248_800, 251_200),
    (255_000, 245_000, 245_000, 255_000),
    (258_000, 242_000, 242_000, 258_000),
    (300, 999_500, 200, 0),
    (3, 499_997, 20, 499_980),
    (100_000, 400_000, 150_000, 350_000),
]

INVALID_TABLES = [
    ("negative count", 2, 2, [1, -1, 3, 4]),
    ("NaN count", 2, 2, [1, NAN, 3, 4]),
    ("infinite count", 2, 2, [1, float("inf"), 3, 4]),
    ("sizes that do not match", 2, 2, [1, 2, 3]),
    ("one row", 1, 3, [1, 2, 3]),
    ("one column", 3, 1, [1, 2, 3]),
    ("no rows", 0, 2, []),
    ("a row that sums to 0", 2, 2, [0, 0, 3, 4]),
    ("a column that sums to 0", 2, 3, [1, 0, 3, 4, 0, 6]),
    ("every count 0 (a fuzz find)", 5, 5, [0] * 25),
    (
        "rows that sum to 0 beside a subnormal count (a fuzz find)",
        3,
        3,
        [6.3659873734864e-315, 0, 0, 0, 0, 0, 0, 0, 0],
    ),
]
INVALID_FITS = [
    ("negative count", [1, -2, 3], [1, 1, 1]),
    ("NaN count", [1, NAN, 3], [1, 1, 1]),
    ("infinite count", [1, float("inf")], [1, 1]),
    ("sizes that do not match", [1, 2, 3], [1, 1]),
    ("one category", [5], [1]),
    ("a total of 0", [0, 0, 0], [1, 2, 3]),
    ("a share of 0", [1, 2, 3], [1, 0, 1]),
    ("a negative share", [1, 2, 3], [1, -1, 1]),
    ("a NaN share", [1, 2, 3], [1, NAN, 1]),
    ("an infinite share", [1, 2, 3], [1, float("inf"), 1]),
]
INVALID_FISHER = [
    ("negative count", (1, -1, 3, 4)),
    ("NaN count", (1, NAN, 3, 4)),
    ("infinite count", (1, float("inf"), 3, 4)),
    ("a count that is not whole", (1, 2.5, 3, 4)),
    ("a row that sums to 0", (0, 0, 3, 4)),
    ("a column that sums to 0", (0, 2, 0, 4)),
    ("a total of 2^53", (2.0**52, 2.0**52, 0, 1)),
]


def numbers(values):
    return " ".join(fmt(v) for v in values)


def case(region, description, body):
    return [f"case\t{region}\t{description}"] + body + [""]


def function_lines(lines):
    return [f"{name}\t{numbers(values)}" for name, values in lines]


def main():
    mpmath.mp.dps = 60
    output = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    out = [
        "# Generated by tools/reference/make_tables_reference.py from exact fractions",
        "# and mpmath; do not edit. Read by chisquare/tests/tables/tables_test.cpp and by",
        "# tools/accuracy. The format is described in the generator.",
        "",
    ]
    tables = [t + (False,) for t in big_tables()] + SMALL_TABLES
    for region, description, rows, cols, counts, steps in tables:
        print(f"{region}: {description}", file=sys.stderr)
        body = [f"table\t{rows}\t{cols}\t{numbers(counts)}"]
        out += case(
            region, description, body + function_lines(table_lines(rows, cols, counts, steps))
        )
    for region, description, observed, shares, steps in FITS:
        print(f"{region}: {description}", file=sys.stderr)
        body = [f"fit\t{numbers(observed)}\t{numbers(shares)}"]
        out += case(region, description, body + function_lines(fit_lines(observed, shares, steps)))
    for counts in FISHER:
        print(f"Fisher: {counts}", file=sys.stderr)
        total = sum(counts)
        out += case(
            "Fisher",
            f"total {total:,}".replace(",", " "),
            [f"fisher\t{numbers(counts)}", f"fisher_exact_2x2\t{fmt(fisher(*counts))}"],
        )
    nan4 = [NAN] * 4
    for description, rows, cols, counts in INVALID_TABLES:
        body = [f"table\t{rows}\t{cols}\t{numbers(counts)}"]
        lines = [
            ("pearson_independence", nan4),
            ("pearson_independence_yates", nan4),
            ("g_independence", nan4),
            ("cramers_v", [NAN]),
        ]
        out += case("invalid", description, body + function_lines(lines))
    for description, observed, shares in INVALID_FITS:
        body = [f"fit\t{numbers(observed)}\t{numbers(shares)}"]
        lines = [
            ("pearson_goodness_of_fit", nan4),
            ("g_goodness_of_fit", nan4),
            ("cohens_w", [NAN]),
        ]
        out += case("invalid", description, body + function_lines(lines))
    for description, counts in INVALID_FISHER:
        out += case("invalid", description, [f"fisher\t{numbers(counts)}", "fisher_exact_2x2\tnan"])
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w") as f:
        f.write("\n".join(out))
    print(f"Wrote {output}")


if __name__ == "__main__":
    main()
