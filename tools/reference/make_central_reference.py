"""Writes the reference table of the full-precision family's tests.

Usage: python3 -m tools.reference.make_central_reference [OUTPUT.inc]
(default chisquare/tests/central/central_reference.inc)

Each value comes from gamma_reference, which computes it by two independent
routes at 60 digits and keeps it only where they agree to 1e-40; a point
where they do not is reported and left out. The file holds two C++ arrays of
initializers with 17 significant digits, grouped by region:

  kTailRows:     {region, a, x, P(a, x), Q(a, x), ln P, ln Q}
                 (the chi-square tails are P and Q at a = df/2, x = value/2)
  kQuantileRows: {region, prob, df, lower quantile, upper quantile}

A tail below the least double is written as 0. Takes about half an hour; run
with Debian's /usr/bin/python3 (python3-mpmath).
"""

import math
import multiprocessing
import sys

import mpmath

from tools.reference import gamma_reference, repository_path
from tools.reference.cpp_values import cpp_row, write_table

DEFAULT_OUTPUT = repository_path("chisquare", "tests", "central", "central_reference.inc")


def near(a, z):
    """x = a + z·√a rounded to a double."""
    return a + z * math.sqrt(a)


def tail_at(a, log_q_target):
    """A short double x with ln Q(a, x) near the target, for far-tail rows."""
    with mpmath.workdps(20):
        return gamma_reference.point_where(
            lambda x: mpmath.log(mpmath.gammainc(a, x, mpmath.inf, regularized=True))
            - log_q_target,
            mpmath.log(a),
            1 / math.sqrt(a),
        )


def lower_tail_at(a, log_p_target):
    """A short double x with ln P(a, x) near the target."""
    with mpmath.workdps(20):
        return gamma_reference.point_where(
            lambda x: mpmath.log(mpmath.gammainc(a, 0, x, regularized=True)) - log_p_target,
            mpmath.log(a),
            -1 / math.sqrt(a),
        )


# (region comment, [(a, x)])
TAIL_REGIONS = [
    (
        "Tiny a (1e-300 to 1e-3) with x tiny, moderate and large: Q is about a·E1(x)",
        [
            (a, x)
            for a in (1e-300, 1e-100, 1e-20, 1e-10, 1e-5, 1e-3)
            for x in (1e-300, 1e-20, 1e-3, 0.5, 2.0, 30.0, 690.0)
        ],
    ),
    (
        "Small and moderate a (0.01 to 100), x from 0.01a to beyond the mean",
        [
            (a, a * r)
            for a in (0.01, 0.1, 0.5, 1.0, 1.5, 2.5, 7.0, 20.0, 55.5, 100.0)
            for r in (0.01, 0.3, 1.0, 2.5)
        ]
        + [(0.5, 1.92073), (3.0, 7.5), (10.0, 30.0)],
    ),
    (
        "Large a (1e2 to 1e15) with x within a few √a of a: the transition zone",
        [
            (a, near(a, z))
            for a in (1e2, 1e3, 1e4, 1e5, 1e6, 1e8, 1e10, 1e12, 1e15)
            for z in (-5.0, -2.0, -0.5, 0.0, 0.3, 1.0, 3.0)
        ],
    ),
    (
        "a beyond 1e15 (to 1e300): x at a, one ulp either side, and some √a away",
        [
            (a, x)
            for a in (1e17, 1e20, 1e30, 1e100, 1e300)
            for x in (a, math.nextafter(a, 0), math.nextafter(a, math.inf), 0.99 * a, 1.01 * a)
        ]
        + [(a, near(a, z)) for a in (1e17, 1e20, 1e30) for z in (-3.0, 2.0)],
    ),
    (
        "Far upper tails: Q near 1e-20, 1e-100, 1e-300 and far below",
        [
            (a, tail_at(a, math.log(q)))
            for a in (0.5, 5.0, 100.0, 1e4, 1e6)
            for q in (1e-20, 1e-100, 1e-300)
        ]
        + [
            (0.5, 5e4),
            (5.0, 1e5),
            (1e4, 1e5),
            (1e6, 3e6),
            (1e12, 2e12),
            (1e15, 1.1e15),
            (0.5, 1e300),
            (1e100, 1e300),
        ],
    ),
    (
        "Far lower tails: P near 1e-20, 1e-100, 1e-300 and far below",
        [
            (a, lower_tail_at(a, math.log(p)))
            for a in (5.0, 100.0, 1e4, 1e6)
            for p in (1e-20, 1e-100, 1e-300)
        ]
        + [
            (3.0, 1e-200),
            (100.0, 1e-300),
            (1e6, 5e5),
            (1e12, 0.9e12),
            (1e15, 1e14),
            (1e300, 1e299),
        ],
    ),
    (
        "Chi-square tails as the calculator meets them (value/2, df/2)",
        [
            (0.5, 1.92073),
            (500.0, 500.0),
            (50000.0, 50001.0),
            (500.0, 487.5),
            (7050.0, 7060.0),
            (5e5, 5e5 + 500.0),
            (5e7, 5e7 - 2e4),
        ],
    ),
]

QUANTILE_PROBS = (1e-300, 1e-100, 1e-20, 1e-5, 0.05, 0.5, 0.95, 1 - 1e-10, 1 - 1e-16)
QUANTILE_DFS = (1e-10, 1e-3, 0.5, 1.0, 2.0, 10.0, 1e3, 1e6, 1e10, 1e15)
QUANTILE_REGIONS = [
    (
        "d.f. from 1e-10 to 1e15, probability from 1e-300 to 1 - 1e-16",
        [(p, df) for df in QUANTILE_DFS for p in QUANTILE_PROBS],
    ),
]


def tail_row(args):
    region, a, x = args
    try:
        t = gamma_reference.tails(a, x)
    except gamma_reference.Disagreement as e:
        return None, f"left out a = {a!r}, x = {x!r}: {e}"
    return cpp_row(region, a, x, t.p, t.q, t.log_p, t.log_q), None


def quantile_row(args):
    region, prob, df = args
    try:
        lower = 2 * gamma_reference.quantile(prob, df / 2, upper=False)
        upper = 2 * gamma_reference.quantile(prob, df / 2, upper=True)
    except gamma_reference.Disagreement as e:
        return None, f"left out prob = {prob!r}, df = {df!r}: {e}"
    return cpp_row(region, prob, df, lower, upper), None


REGION_TAGS = {  # the short name each row carries, for the tests' messages
    TAIL_REGIONS[0][0]: "tiny a",
    TAIL_REGIONS[1][0]: "small a",
    TAIL_REGIONS[2][0]: "large a near the mean",
    TAIL_REGIONS[3][0]: "a beyond 1e15",
    TAIL_REGIONS[4][0]: "far upper tail",
    TAIL_REGIONS[5][0]: "far lower tail",
    TAIL_REGIONS[6][0]: "calculator",
    QUANTILE_REGIONS[0][0]: "quantile",
}


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    jobs = []
    for kind, regions, worker in (
        ("tail", TAIL_REGIONS, tail_row),
        ("quantile", QUANTILE_REGIONS, quantile_row),
    ):
        for comment, points in regions:
            tag = REGION_TAGS[comment]
            jobs.append((kind, comment, worker, [(tag,) + tuple(p) for p in points]))
    with multiprocessing.Pool(2) as pool:
        results = [
            (kind, comment, pool.map_async(worker, points))
            for kind, comment, worker, points in jobs
        ]
        lines = [
            "// Generated by tools/reference/make_central_reference.py from mpmath",
            "// values at 60 digits, each computed by two independent routes that agree",
            "// to 1e-40; do not edit. Included by central_test.cpp.",
            "",
        ]
        arrays = {
            "tail": (
                "const TailRow kTailRows[] = {",
                "// {region, a, x, P(a, x), Q(a, x), ln P, ln Q}",
            ),
            "quantile": (
                "const QuantileRow kQuantileRows[] = {",
                "// {region, prob, df, lower quantile, upper quantile}; 0 where "
                "the quantile lies below the least double",
            ),
        }
        current = None
        for kind, comment, result in results:
            if kind != current:
                if current is not None:
                    lines.append("};")
                    lines.append("")
                lines.append(arrays[kind][1])
                lines.append(arrays[kind][0])
                current = kind
            lines.append(f"    // {comment}")
            for row, problem in result.get():
                if problem:
                    print(problem, file=sys.stderr)
                else:
                    lines.append(row)
        lines.append("};")
    write_table(output, lines)
    print(f"Wrote {output}")


if __name__ == "__main__":
    main()
