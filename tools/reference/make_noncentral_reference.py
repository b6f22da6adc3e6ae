"""Writes the reference table of the noncentral chi-square family.

Usage: python3 -m tools.reference.make_noncentral_reference [OUTPUT.inc]
(default chisquare/tests/noncentral/noncentral_reference.inc)

Each value comes from noncentral_reference, which computes it by two
independent routes (the Poisson mixture and the Bessel-form density) at 36
digits and keeps it only where they agree to 1e-22; a point where they do
not is reported and left out. The file holds four C++ arrays of initializers
with 17 significant digits, one row per line, grouped by region; the tests
include it and tools/accuracy reads it:

  kNcTailRows:       {region, x, df, ncp, P(X <= x), P(X > x), ln P(X > x)}
  kNcQuantileRows:   {region, prob, df, ncp, lower quantile, upper quantile}
  kPowerRows:        {region, w, n, df, alpha, power}
  kSampleSizeRows:   {region, w, df, alpha, power, n}

A tail below the least double is written as 0. The file is rewritten after
each region, so an interrupted run leaves the regions done. Takes about
40 minutes of processor time, on two processes; run it under nice with
Debian's /usr/bin/python3.
"""

import math
import multiprocessing
import sys

import mpmath
from mpmath import mpf

from tools.reference import noncentral_reference as ref
from tools.reference import repository_path
from tools.reference.cpp_values import cpp_row, write_table
from tools.reference.gamma_reference import point_where, short

DEFAULT_OUTPUT = repository_path("chisquare", "tests", "noncentral", "noncentral_reference.inc")


def body(df, ncp, z):
    """x = mean + z standard deviations, or a tenth of the mean where that is not positive."""
    mean, sd = df + ncp, math.sqrt(2 * (df + 2 * ncp))
    x = mean + z * sd
    return short(x if x > 0 else mean / 10)


def tail_at(df, ncp, log_target, upper):
    """A short x whose tail lies near e^log_target, by the mixture at 20 digits."""
    with mpmath.workdps(20):
        return point_where(
            lambda x: ref._log_tail_mixture(x, mpf(df), mpf(ncp), upper) - log_target,
            mpmath.log(mpf(df + ncp)),
            1 if upper else -1,
        )


# Far tails at large ncp, where the exponents run to several hundred.
FAR_NCP_PAIRS = ((0.01, 100.0), (0.5, 3e4), (30.0, 1e3), (1e3, 100.0), (3e4, 3e4))
FAR_NCP_TAILS = (1e-3, 1e-30, 1e-100, 1e-200, 2e-300)

TAIL_REGIONS = [
    (
        "central",
        "ncp = 0: the central distribution",
        [(r * df, df, 0.0) for df in (0.01, 1.0, 10.0, 1e3) for r in (0.01, 1.0, 5.0)],
    ),
    (
        "tiny df",
        "d.f. 0.01 and 0.1, ncp 0.1 to 100, x from 1e-6 to three times the mean",
        [
            (x, df, ncp)
            for df, ncps in ((0.01, (0.1, 1.0, 10.0, 100.0)), (0.1, (1.0,)))
            for ncp in ncps
            for x in (1e-6, short(0.5 * (df + ncp)), short(df + ncp), short(3 * (df + ncp)))
        ],
    ),
    (
        "ordinary",
        "d.f. 1 to 100, ncp 0.1 to 100, x from 1.5 standard deviations below the "
        "mean to 3 above",
        [
            (body(df, ncp, z), df, ncp)
            for df in (1.0, 10.0, 100.0)
            for ncp in (0.1, 1.0, 10.0, 100.0)
            for z in (-1.5, 0.0, 1.0, 3.0)
        ],
    ),
    (
        "large",
        "d.f. and ncp 1e3 to 1e5 within 4 standard deviations of the mean",
        [
            (body(df, ncp, z), df, ncp)
            for df, ncp in ((1e3, 1e3), (1e3, 1e5), (1e4, 1e4), (1e5, 1e3), (1e5, 1e5))
            for z in (-4.0, 0.0, 4.0)
        ],
    ),
    (
        "ncp 1e6",
        "ncp 3e5 and 1e6 with d.f. 0.01 to 1e5, within 6 standard deviations",
        [
            (body(df, ncp, z), df, ncp)
            for df, ncp in ((0.01, 1e6), (10.0, 3e5), (1e5, 1e6))
            for z in (-6.0, 0.0, 6.0)
        ],
    ),
    (
        "far upper",
        "upper tails near 1e-20, 1e-100 and 1e-300",
        [
            ("upper", df, ncp, math.log(t))
            for df, ncp in ((0.01, 10.0), (1.0, 1.0), (10.0, 100.0), (1e3, 1e4), (100.0, 1e6))
            for t in (1e-20, 1e-100, 1e-300)
        ],
    ),
    (
        "far lower",
        "lower tails near 1e-20, 1e-100 and 1e-300",
        [
            ("lower", df, ncp, math.log(t))
            for df, ncp in ((1.0, 1e3), (10.0, 100.0), (1e3, 1e4), (1.0, 1e6))
            for t in (1e-20, 1e-100, 1e-300)
        ],
    ),
    (
        "far ncp upper",
        "upper tails from 1e-3 to 2e-300 at ncp 100 to 3e4, d.f. 0.01 to 3e4",
        [("upper", df, ncp, math.log(t)) for df, ncp in FAR_NCP_PAIRS for t in FAR_NCP_TAILS],
    ),
    (
        "far ncp lower",
        "lower tails from 1e-3 to 2e-300 at ncp 100 to 3e4, d.f. 0.01 to 3e4",
        [("lower", 0.01, 100.0, math.log(t)) for t in (1e-3, 1e-15)]
        + [  # e^-50 bounds it below
            ("lower", df, ncp, math.log(t)) for df, ncp in FAR_NCP_PAIRS[1:] for t in FAR_NCP_TAILS
        ]
        + [(150.0, 1e3, 300.0)],
    ),  # a large Poisson weight's mantissa lifts e^-706 into the doubles
    (
        "log beyond",
        "upper tails far below the doubles: ln -1e3 and -1e5",
        [
            ("upper", df, ncp, lt)
            for df, ncp in ((1.0, 1.0), (10.0, 1e3), (1e3, 1e6))
            for lt in (-1e3, -1e5)
        ],
    ),
]

PROBS = (1e-300, 1e-10, 0.05, 0.5, 0.95, 1 - 1e-10)
QUANTILE_REGIONS = [
    (
        "quantile",
        "probability 1e-300 to 1 - 1e-10, d.f. 0.01 to 1e3, ncp 1 to 1e6",
        [
            (p, df, ncp)
            for df, ncp in ((0.01, 1.0), (1.0, 10.0), (10.0, 100.0), (1e3, 1e4), (1e3, 1e6))
            for p in PROBS
        ],
    ),
]

POWER_REGIONS = [
    (
        "power",
        "w 0.1 to 0.5, n 10 to 500, d.f. 1 and 4, alpha 0.05",
        [
            (w, n, df, 0.05)
            for w in (0.1, 0.3, 0.5)
            for n in (10.0, 87.2, 500.0)
            for df in (1.0, 4.0)
        ]
        + [
            (0.3, 87.21, 1.0, 0.01),
            (0.3, 200.0, 1.0, 1e-6),
            (0.05, 10.0, 1.0, 0.05),
            (1.0, 100.0, 3.0, 0.05),
        ],
    ),
]

SAMPLE_SIZE_REGIONS = [
    (
        "sample size",
        "w 0.01 to 0.5, d.f. 1 and 10, alpha 0.05 and 0.01, power 0.06 to 0.99",
        [
            (w, df, alpha, power)
            for w in (0.1, 0.3, 0.5)
            for df in (1.0, 10.0)
            for alpha, power in ((0.05, 0.8), (0.01, 0.95))
        ]
        + [(0.01, 1.0, 0.05, 0.8), (0.3, 1.0, 1e-6, 0.99), (0.3, 1.0, 0.05, 0.06)],
    ),
]


def tail_row(args):
    tag, point = args
    try:
        if isinstance(point[0], str):
            upper, df, ncp, log_target = point
            x = tail_at(df, ncp, log_target, upper == "upper")
        else:
            x, df, ncp = point
        t = ref.tails(x, df, ncp)
    except ref.Disagreement as e:
        return None, f"left out {point!r}: {e}"
    return cpp_row(tag, x, df, ncp, t.lower, t.upper, t.log_upper), None


def checked_row(what, compute, tag, arguments):
    """The row of arguments and what compute makes of them, or why it is left out."""
    try:
        values = compute(*arguments)
    except ref.Disagreement as e:
        return None, f'left out {what} {", ".join(map(repr, arguments))}: {e}'
    return cpp_row(tag, *arguments, *values), None


def both_quantiles(prob, df, ncp):
    return (ref.quantile(prob, df, ncp, upper=False), ref.quantile(prob, df, ncp, upper=True))


def quantile_row(args):
    return checked_row("quantile", both_quantiles, *args)


def power_row(args):
    return checked_row("power", lambda *point: [ref.power(*point)], *args)


def sample_size_row(args):
    return checked_row("sample size", lambda *point: [ref.sample_size(*point)], *args)


ARRAYS = [
    (
        "tail",
        TAIL_REGIONS,
        tail_row,
        "const NcTailRow kNcTailRows[] = {",
        "// {region, x, df, ncp, P(X <= x), P(X > x), ln P(X > x)}",
    ),
    (
        "quantile",
        QUANTILE_REGIONS,
        quantile_row,
        "const NcQuantileRow kNcQuantileRows[] = {",
        "// {region, prob, df, ncp, lower quantile, upper quantile}",
    ),
    (
        "power",
        POWER_REGIONS,
        power_row,
        "const PowerRow kPowerRows[] = {",
        "// {region, w, n, df, alpha, power}",
    ),
    (
        "sample size",
        SAMPLE_SIZE_REGIONS,
        sample_size_row,
        "const SampleSizeRow kSampleSizeRows[] = {",
        "// {region, w, df, alpha, power, n}",
    ),
]


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    lines = [
        "// Generated by tools/reference/make_noncentral_reference.py from mpmath",
        "// values at 36 digits, each computed by two independent routes (the Poisson",
        "// mixture and the Bessel-form density) that agree to 1e-22; do not edit.",
        "// Included by noncentral_test.cpp, read by tools/accuracy.",
        "",
    ]
    with multiprocessing.Pool(2) as pool:
        pending = []
        for kind, regions, worker, opening, legend in ARRAYS:
            parts = [
                (tag, comment, pool.map_async(worker, [(tag, p) for p in points]))
                for tag, comment, points in regions
            ]
            pending.append((opening, legend, parts))
        for opening, legend, parts in pending:
            lines += [legend, opening]
            for tag, comment, result in parts:
                lines.append(f"    // {comment}")
                for row, problem in result.get():
                    if problem:
                        print(problem, file=sys.stderr, flush=True)
                    else:
                        lines.append(row)
                print(f"{tag}: done", flush=True)
                write_table(output, lines + ["};"])
            lines += ["};", ""]
    write_table(output, lines[:-1])
    print(f"Wrote {output}")


if __name__ == "__main__":
    main()
