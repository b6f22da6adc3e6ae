"""Measures the accuracy of the ChiSquare routines against mpmath.

Usage: python3 -m tools.accuracy.accuracy EVALUATOR OUTPUT_DIR

EVALUATOR is the chisquare_eval program (one call per input line, results
as hexadecimal floats or "raise: message"). For every routine and region of
its domain the script evaluates a fixed grid, computes reference values with
mpmath (tools/reference: at least 40 significant digits), and writes OUTPUT_DIR/accuracy.md (largest
and median relative error per region, and where a routine raises) and
OUTPUT_DIR/prob_chi2_error.png (the relative error of prob_chi2 over value
and degrees of freedom, raising points marked); the full-precision family
(central_accuracy.py) likewise, with OUTPUT_DIR/chi2_upper_error.png;
the noncentral family against its tests' table (noncentral_accuracy.py),
and the tests from counts against their reference table
(tables_accuracy.py).

Needs Debian's python3-mpmath and python3-matplotlib: run it with
/usr/bin/python3 from the repository's top folder.
"""

import math
import os
import statistics
import sys

import mpmath
from mpmath import mpf

from tools.accuracy import central_accuracy, noncentral_accuracy, tables_accuracy
from tools.reference import classic_reference as classic
from tools.reference.evaluator import by_region, parse
from tools.reference.evaluator import run as run_evaluator
from tools.reference.gamma_reference import quantile, quick_tails
from tools.reference.promises import read_promises, verdict
from tools.reference.report import (
    chi2_panels,
    fmt_args,
    fmt_err,
    logspace,
    plot_error_map,
    relative_error,
)

DBL_MIN = 2.2250738585072014e-308


# The tails as their logarithms give them, also below the doubles, where a
# result of 0 then shows its (vanishing) error rather than none.
def gamma_p(a, x):
    return mpmath.exp(quick_tails(a, x).log_p)


def gamma_q(a, x):
    return mpmath.exp(quick_tails(a, x).log_q)


def chi2_quantile(p, df):
    return 2 * quantile(p, mpf(df) / 2, upper=False, check=False)


# Each routine: the reference for its arguments (given its own results, which
# seed the root finders), and the quantity of its promise in
# chisquare/accuracy_promises.tsv.
ROUTINES = {
    "LNGAMMA": (lambda args, got: [classic.log_gamma(args[0])], "lngamma"),
    "GAMMP": (lambda args, got: [gamma_p(*args)], "tail"),
    "GAMMQ": (lambda args, got: [gamma_q(*args)], "tail"),
    "prob_chi2": (lambda args, got: [gamma_q(mpf(args[1]) / 2, mpf(args[0]) / 2)], "tail"),
    "point_normal": (lambda args, got: [classic.normal_quantile(args[0])], "normal_point"),
    "point_chi2": (lambda args, got: [chi2_quantile(args[0], args[1])], "chi2_point"),
    "discrete_gamma": (
        lambda args, got: classic.discrete_gamma_rates(args[0], int(args[1]), args[2]),
        "rate",
    ),
    "BetaInc": (lambda args, got: [classic.beta_inc(*args)], "beta"),
    "BetaRatio": (lambda args, got: [classic.beta_inc(*args[:3])], "beta_ratio"),
    "BetaRatioInverse": (
        lambda args, got: [classic.beta_quantile(args[0], args[1], args[3], got[0])],
        "beta_point",
    ),
}

PROMISES = read_promises()

# The regions whose promise is not the quantity's "all", by their own name.
PROMISE_REGIONS = {
    "x below 1e-10 (given as -ln x)": "tiny_x",
    "x from 1e-10 to 1e-7": "small_x",
    "a from 1e-6 to 0.5": "small_shape",
    "a from 1e-16 to 1e-7": "small_shape",
    "d.f. below 1 (1e-3 to 0.9)": "small_shape",
}


def promise_of(routine, region, args):
    """The promise that holds for a grid point: discrete_gamma's by its mode."""
    quantity = ROUTINES[routine][1]
    if quantity == "rate":
        return PROMISES["classic", "rate", "median" if args[2] else "mean"]
    return PROMISES["classic", quantity, PROMISE_REGIONS.get(region, "all")]


def error_in_scale(got, want, promise, args):
    """The error in the scale of the promise (see chisquare/accuracy_promises.tsv)."""
    scale = promise["scale"]
    if math.isnan(got):
        return math.inf
    # Relative down to the least normal double: an underflow to 0 is exact.
    floor = {"relative": DBL_MIN, "log": 1.0}.get(scale)
    if floor is not None:
        return relative_error(got, want, floor)
    error = float(abs(mpf(got) - mpf(want)))
    return error / args[1] if scale == "category" else error


# ---- Grids ------------------------------------------------------------------


def chi2_points(dfs, values_of):
    return [(v, df) for df in dfs for v in values_of(df)]


def near_mean(df, zs=(-5, -3, -2, -1, -0.5, -0.2, 0, 0.2, 0.5, 1, 2, 3, 5)):
    return [df + z * math.sqrt(2 * df) for z in zs if df + z * math.sqrt(2 * df) > 0]


def with_beta(points):
    """Appends ln B(p, q) to (x, p, q) points, as a caller of BetaRatio computes it."""
    return [(x, p, q, classic.log_beta(p, q)) for x, p, q in points]


def inverse_with_beta(points):
    return [(p, q, classic.log_beta(p, q), alpha) for p, q, alpha in points]


PROBS = [1e-12, 2e-6, 1e-3, 0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99, 0.999, 1 - 1e-6]

# (routine, region, argument tuples, note). A region whose note begins with
# "raises" is one where the routine raises by design.
REGIONS = [
    (
        "LNGAMMA",
        "x below 1e-10 (given as -ln x)",
        [(x,) for x in logspace(1e-300, 9.9e-11, 12)],
        "",
    ),
    (
        "LNGAMMA",
        "x from 1e-10 to 1e-7",
        [(x,) for x in logspace(1e-10, 1e-7, 8)],
        "the first step x - 1 keeps only the digits of x above 2^-53, so the leading term "
        "c0/x carries an absolute error of about 1e-16/x",
    ),
    ("LNGAMMA", "x from 1e-7 to 0.5", [(x,) for x in logspace(1e-7, 0.5, 20)], ""),
    ("LNGAMMA", "x from 0.5 to 20", [(x,) for x in logspace(0.5, 20, 30)], ""),
    ("LNGAMMA", "x from 20 to 1e300", [(x,) for x in logspace(20, 1e300, 30)], ""),
    (
        "GAMMP",
        "a from 0.5 to 100, x from 0.05a to 5a",
        [(a, a * r) for a in logspace(0.5, 100, 8) for r in (0.05, 0.2, 0.5, 0.8, 1, 1.2, 2, 5)],
        "",
    ),
    (
        "GAMMP",
        "lower tail below 1e-10 (x far below a)",
        [(a, x) for a in (5, 20, 100, 1000) for x in (1e-300, 1e-20, 1e-3, a / 20)],
        "",
    ),
    (
        "GAMMQ",
        "a from 0.5 to 100, x from 0.05a to 5a",
        [(a, a * r) for a in logspace(0.5, 100, 8) for r in (0.05, 0.2, 0.5, 0.8, 1, 1.2, 2, 5)],
        "",
    ),
    (
        "GAMMQ",
        "a from 1e-6 to 0.5",
        [(a, x) for a in logspace(1e-6, 0.5, 8) for x in (1e-3, 0.1, 0.5, 1, 2, 5, 20)],
        "below x = a + 1, Q is 1 - P from the series, whose own tolerance is 3e-7; so Q "
        "loses its relative accuracy as it falls below some 1e-6",
    ),
    (
        "GAMMQ",
        "a from 1e-16 to 1e-7",
        [(a, x) for a in logspace(1e-16, 1e-7, 6) for x in (1e-3, 0.5, 2, 20)],
        "Q = a·E1(x) is tiny there, and below x = a + 1 it is 1 - P, which keeps only P's "
        "absolute accuracy: the series' tolerance of 3e-7 and, from a = 1e-10 up, the error of "
        "ln Γ(a) (see LNGAMMA); P is capped at 1, so Q never goes negative",
    ),
    (
        "GAMMQ",
        "upper tail below 1e-10 (x far above a)",
        [(a, x) for a in (0.5, 3, 30) for x in (60, 200, 700, 1e4)],
        "",
    ),
    (
        "prob_chi2",
        "d.f. from 1 to 100, value from 0.05 d.f. to 5 d.f.",
        chi2_points(
            logspace(1, 100, 10),
            lambda df: [df * r for r in (0.05, 0.2, 0.5, 0.8, 1, 1.2, 2, 3, 5)],
        ),
        "",
    ),
    (
        "prob_chi2",
        "d.f. from 1 to 100, value from 1e-300 to 1e-2",
        chi2_points((1, 2, 5, 30, 100), lambda df: [1e-300, 1e-100, 1e-20, 1e-8, 1e-2]),
        "",
    ),
    (
        "prob_chi2",
        "d.f. below 1 (1e-3 to 0.9)",
        chi2_points(logspace(1e-3, 0.9, 6), lambda df: [1e-6, 1e-3, 0.1, 1, 5, 30]),
        "as for GAMMQ with small a: a small Q computed as 1 - P keeps only P's absolute accuracy",
    ),
    (
        "prob_chi2",
        "upper tail below 1e-10",
        chi2_points((1, 4, 20, 100), lambda df: [df + 60, df + 200, 1000, 1400, 1e4]),
        "",
    ),
    (
        "prob_chi2",
        "d.f. from 100 to 776 near the mean",
        chi2_points(logspace(100, 776, 6), near_mean),
        "",
    ),
    (
        "prob_chi2",
        "d.f. from 780 to 14000 near the mean",
        chi2_points(logspace(780, 14000, 6), near_mean),
        "raises by design: GSER's series needs more than 100 terms just below d.f. + 2",
    ),
    (
        "prob_chi2",
        "d.f. from 14100 to 1e6 near the mean",
        chi2_points(logspace(14100, 1e6, 6), near_mean),
        "raises by design: GSER below d.f. + 2 and GCF's fraction just above it",
    ),
    (
        "prob_chi2",
        "d.f. from 1e9 to 1e17 near the mean",
        chi2_points((1e9, 1e12, 1e17), lambda df: near_mean(df, (-3, 2, 3, 5))),
        "raises by design: below the mean GSER's series, above it GCF, where the exponent "
        "factor's rounding passes the tolerance (from d.f. of about 3e8)",
    ),
    (
        "prob_chi2",
        "value from 1e10 to 1e300",
        chi2_points((1, 10, 1e4), lambda df: [1e10, 1e100, 2.6e154, 2.8e154, 1e300]),
        "",
    ),
    (
        "point_normal",
        "probability from 1e-20 to 1e-3 and its complement",
        [(p,) for p in logspace(1e-20, 1e-3, 12) + [1 - p for p in logspace(1e-15, 1e-3, 6)]],
        "",
    ),
    (
        "point_normal",
        "probability from 1e-3 to 0.999",
        [(p,) for p in [i / 40 for i in range(1, 40)] + [1e-3, 0.999]],
        "",
    ),
    (
        "point_chi2",
        "d.f. from 0.32 to 100",
        [(p, df) for df in logspace(0.33, 100, 8) for p in PROBS[1:-1]],
        "",
    ),
    (
        "point_chi2",
        "d.f. from 0.002 to 0.32 (iterated start)",
        [
            (p, df)
            for df in logspace(0.002, 0.32, 5)
            for p in (1e-5, 0.01, 0.5, 0.9, 0.99, 0.999998)
        ],
        "",
    ),
    (
        "point_chi2",
        "d.f. from 100 to 700",
        [(p, df) for df in logspace(100, 700, 4) for p in PROBS[1:-1]],
        "",
    ),
    (
        "point_chi2",
        "d.f. from 800 to 1e4",
        [(p, df) for df in logspace(800, 1e4, 4) for p in (0.01, 0.2, 0.5, 0.8, 0.99)],
        "raises by design: GSER's series runs out of terms near the median",
    ),
    (
        "discrete_gamma",
        "alpha from 0.05 to 10, K = 4 and 8, by mean",
        [(alpha, k, 0) for alpha in (0.05, 0.2, 0.5, 1, 2, 10) for k in (4, 8)],
        "",
    ),
    (
        "discrete_gamma",
        "alpha from 0.05 to 10, K = 4 and 8, by median",
        [(alpha, k, 1) for alpha in (0.05, 0.2, 0.5, 1, 2, 10) for k in (4, 8)],
        "",
    ),
    (
        "discrete_gamma",
        "alpha from 100 to 1000, K = 4, by mean",
        [(alpha, 4, 0) for alpha in (100, 300, 1000)],
        "raises by design: from alpha of about 390, GSER's series near the median",
    ),
    (
        "discrete_gamma",
        "alpha from 100 to 1000, K = 4, by median",
        [(alpha, 4, 1) for alpha in (100, 300, 1000)],
        "raises by design: from alpha of about 390, GSER's series near the median",
    ),
    (
        "BetaInc",
        "a, b from 0.5 to 50",
        [
            (x, a, b)
            for a in (0.5, 2, 10, 50)
            for b in (0.5, 3, 50)
            for x in (0.01, 0.2, 0.5, 0.8, 0.99)
        ],
        "",
    ),
    (
        "BetaInc",
        "a or b from 1e-3 to 0.1",
        [
            (x, a, b)
            for a, b in ((1e-3, 1), (0.1, 5), (2, 1e-2))
            for x in (1e-6, 0.01, 0.5, 0.99, 1 - 1e-6)
        ],
        "",
    ),
    (
        "BetaInc",
        "a, b from 1e3 to 1e5 near the mean",
        [
            (0.5 + z / (2 * math.sqrt(2 * a)), a, a)
            for a in (1e3, 1e4, 1e5)
            for z in (-3, -1, 0, 1, 3)
        ],
        "raises by design: the fraction needs more than 100 steps for large a and b near the "
        "mean (a = b = 1e5 at 0.5)",
    ),
    (
        "BetaRatio",
        "p, q from 0.5 to 50",
        with_beta(
            [
                (x, a, b)
                for a in (0.5, 2, 10, 50)
                for b in (0.5, 3, 50)
                for x in (0.01, 0.2, 0.5, 0.8, 0.99)
            ]
        ),
        "",
    ),
    (
        "BetaRatio",
        "p or q from 1e-3 to 0.1",
        with_beta(
            [
                (x, a, b)
                for a, b in ((1e-3, 1), (0.1, 10), (2, 1e-2))
                for x in (1e-6, 0.01, 0.5, 0.99, 1 - 1e-6)
            ]
        ),
        "",
    ),
    (
        "BetaRatioInverse",
        "p, q from 0.5 to 50",
        inverse_with_beta(
            [
                (a, b, alpha)
                for a in (0.5, 2, 10, 50)
                for b in (0.5, 3, 50)
                for alpha in (1e-6, 0.01, 0.2, 0.5, 0.8, 0.99)
            ]
        ),
        "",
    ),
    (
        "BetaRatioInverse",
        "p or q from 0.05 to 0.2",
        inverse_with_beta(
            [
                (a, b, alpha)
                for a, b in ((0.05, 1), (0.2, 5), (3, 0.05))
                for alpha in (0.01, 0.2, 0.5, 0.8, 0.99)
            ]
        ),
        "",
    ),
    (
        "BetaRatioInverse",
        "points below 1e-154 (p = 0.01, q = 1)",
        inverse_with_beta([(0.01, 1, alpha) for alpha in (1e-3, 0.01, 0.02)]),
        "the iteration stops once the squared Newton step falls below 10^e, at least "
        "1e-308: an absolute test, so a point below about 1e-154 keeps only that absolute "
        "accuracy",
    ),
]


# ---- Evaluation -------------------------------------------------------------


def measure(evaluator, regions):
    def run(calls):
        return run_evaluator(evaluator, calls)

    rows = []
    for (name, region, points, note), results in by_region(run, regions):
        reference = ROUTINES[name][0]
        row = {
            "routine": name,
            "region": region,
            "note": note,
            "points": len(points),
            "errors": [],
            "raises": {},
            "faults": 0,
            "worst": None,
            "available": True,
            "promise": promise_of(name, region, points[0]),
        }
        for args, (kind, payload, fault) in results:
            if kind == "bad":
                row["available"] = False
                continue
            if kind == "raise":
                row["raises"][payload] = row["raises"].get(payload, 0) + 1
                continue
            if fault != 0 or (name == "point_chi2" and payload[0] == -1.0):
                row["faults"] += 1  # rejected arguments: not on these grids
                continue
            want = reference(args, payload)
            err = max(error_in_scale(g, w, row["promise"], args) for g, w in zip(payload, want))
            row["errors"].append(err)
            if row["worst"] is None or err > row["worst"][0]:
                row["worst"] = (err, args)
        rows.append(row)
    return rows


# ---- Report -----------------------------------------------------------------


def write_report(rows, path, plot_name, extra):
    out = []
    out.append("# Accuracy of the ChiSquare routines\n")
    out.append(
        "Generated by `scripts/accuracy` (do not edit by hand). Each routine is "
        "evaluated on a fixed grid over the ordinary and the extreme parts of its "
        "domain and compared with reference values that mpmath computes with at least 40 "
        "significant digits (`tools/reference`). Each region is held to its promise in "
        "`chisquare/accuracy_promises.tsv`, the table that the headers quote and the "
        "tests take as their tolerances, and its error is measured in the scale of "
        "that promise: relative, |computed − reference| / |reference|, with the "
        "denominator at least the least normal double (2.2e-308), so that a tail that "
        "underflows to 0 where the reference is below the double range counts as "
        "exact; for `LNGAMMA`, whose results pass through 0, relative to at least 1; "
        "absolute for `point_normal`, for the tails of shapes below 0.5 (where Q is "
        "1 − P and keeps only P's absolute accuracy) and for the point of "
        "`BetaRatioInverse`; and for the rates of `discrete_gamma` by mean absolute, "
        "divided by the number of categories K (a rate is K times a difference of two "
        "tails).\n"
    )
    out.append(
        "The series and continued fractions stop at a relative tolerance of 3e-7 "
        "and `LNGAMMA` carries its own error into them, so errors up to some 1e-6 are the "
        "design, not a fault. `BetaRatio` and `BetaRatioInverse` get ln B(p, q) "
        "correctly rounded from mpmath.\n"
    )
    out.append(
        "| Routine | Region | Points | Raised | Largest error | Median error | Promise | "
        "Largest at |"
    )
    out.append("|---|---|---:|---:|---:|---:|---:|---|")
    for r in rows:
        if not r["available"]:
            out.append(f"| `{r['routine']}` | {r['region']} | {r['points']} | | not built | | | |")
            continue
        raised = sum(r["raises"].values())
        errs = r["errors"]
        largest = fmt_err(max(errs)) if errs else "–"
        median = fmt_err(statistics.median(errs)) if errs else "–"
        promise = verdict(max(errs) if errs else 0.0, r["promise"]["bound"])
        worst = fmt_args(r["worst"][1]) if r["worst"] else ""
        faults = f" ({r['faults']} rejected)" if r["faults"] else ""
        out.append(
            f"| `{r['routine']}` | {r['region']} | {r['points']} | {raised}{faults} | "
            f"{largest} | {median} | {promise} | {worst} |"
        )
    out.append("")
    out.append("## Where the routines raise\n")
    out.append(
        "Raising is the designed answer where a series or continued fraction does "
        "not settle within its 100 steps; the grid points that raised, by message:\n"
    )
    any_raise = False
    for r in rows:
        for message, count in sorted(r["raises"].items()):
            any_raise = True
            note = (
                r["note"][len("raises by design: ") :]
                if r["note"].startswith("raises by design")
                else r["note"]
            )
            out.append(
                f"- `{r['routine']}`, {r['region']}: {count} of {r['points']} points, "
                f'"{message}"' + (f" ({note})" if note else "")
            )
    if not any_raise:
        out.append("- none on these grids")
    out.append("")
    notes = [r for r in rows if r["note"] and not r["note"].startswith("raises")]
    if notes:
        out.append("## Notes on regions\n")
        for r in notes:
            out.append(f"- `{r['routine']}`, {r['region']}: {r['note']}.")
        out.append("")
    out.append("## prob_chi2 over value and degrees of freedom\n")
    out.append(f"![Relative error of prob_chi2]({plot_name})\n")
    out.append(
        "Left: the whole range, value and d.f. on logarithmic scales. Right: the "
        "neighbourhood of the mean, value = d.f. + z·√(2·d.f.). Colour is log10 of the "
        "relative error; black crosses mark arguments where `prob_chi2` raises (the "
        "series from a d.f. of about 780 just below d.f. + 2, the continued fraction "
        "from about 14100 just above it).\n"
    )
    out.extend(extra)
    with open(path, "w") as f:
        f.write("\n".join(out))


def plot(evaluator, path):
    panels = chi2_panels(
        logspace(0.1, 1e6, 41),
        logspace(1e-3, 1e7, 41),
        logspace(10, 1e6, 41),
        [-4 + 8 * i / 40 for i in range(41)],
    )

    def error_of(got, value, df):
        return relative_error(got, gamma_q(mpf(df) / 2, mpf(value) / 2), DBL_MIN)

    def run(calls):
        return run_evaluator(evaluator, calls)

    plot_error_map(path, "prob_chi2", panels, run, error_of, skip_zero_values=True)


def main():
    evaluator, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    rows = measure(evaluator, REGIONS)
    plot_name = "prob_chi2_error.png"
    family = central_accuracy

    def evaluate(calls):
        return run_evaluator(evaluator, calls)

    family_rows = family.measure(evaluate, relative_error)
    family_plot = "chi2_upper_error.png"
    extra = family.write_section(family_rows, family_plot, fmt_err, fmt_args, statistics.median)
    extra += noncentral_accuracy.write_section(
        noncentral_accuracy.measure(evaluate, parse), fmt_err, fmt_args, statistics.median
    )
    extra += tables_accuracy.write_section(tables_accuracy.measure(evaluate, parse), fmt_err)
    write_report(rows, os.path.join(outdir, "accuracy.md"), plot_name, extra)
    plot(evaluator, os.path.join(outdir, plot_name))
    family.plot(evaluate, parse, relative_error, os.path.join(outdir, family_plot))


if __name__ == "__main__":
    main()
