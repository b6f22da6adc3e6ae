"""The full-precision family in the accuracy report: its regions, references
and the plot of chi2_upper. Used by accuracy.py.

References come from tools.reference.gamma_reference by its second route
alone (mpmath's gammainc up to a = 1e9, beyond it an expansion about the mean
or the integral): the committed test table holds the points that are
checked by both routes.
"""

import functools
import math

import mpmath
from mpmath import mpf

from tools.reference import density_reference, gamma_reference
from tools.reference.evaluator import by_region
from tools.reference.promises import read_promises
from tools.reference.report import chi2_panels, logspace, plot_error_map

TAIL_FLOOR = 1e-300  # the promise is relative where the true tail is at least this
DBL_MIN = 2.2250738585072014e-308
PROMISES = read_promises()


def promise(name, kind, args):
    """The bound that holds at args; a tail's depends on its shape a, a
    quantile's on its d.f."""
    region = "all"
    if kind == "tail":
        a = args[0] if name.startswith("gamma") else args[1] / 2
        region = "shape_1_to_10" if 1 <= a <= 10 else "all"
    if kind == "quantile" and args[1] < 0.05:
        region = "small_df"
    return PROMISES["central", kind, region]["bound"]


@functools.lru_cache(maxsize=None)
def _tails(a, x):
    return gamma_reference.quick_tails(a, x)


def _quantile(prob, df, upper):
    prob = mpf(prob)
    if prob == 0 or prob == 1:
        return mpf(0) if (prob == 1) == upper else mpmath.inf
    return 2 * gamma_reference.quantile(prob, mpf(df) / 2, upper, check=False)


# routine: (reference(args), error floor, kind of promise)
ROUTINES = {
    "gamma_p": (lambda args: _tails(*args).p, TAIL_FLOOR, "tail"),
    "gamma_q": (lambda args: _tails(*args).q, TAIL_FLOOR, "tail"),
    "log_gamma_p": (lambda args: _tails(*args).log_p, 1.0, "log"),
    "log_gamma_q": (lambda args: _tails(*args).log_q, 1.0, "log"),
    "chi2_lower": (lambda args: _tails(args[1] / 2, args[0] / 2).p, TAIL_FLOOR, "tail"),
    "chi2_upper": (lambda args: _tails(args[1] / 2, args[0] / 2).q, TAIL_FLOOR, "tail"),
    "log_chi2_upper": (lambda args: _tails(args[1] / 2, args[0] / 2).log_q, 1.0, "log"),
    "chi2_density": (lambda args: density_reference.density(*args), DBL_MIN, "density"),
    "chi2_lower_quantile": (lambda args: _quantile(args[0], args[1], False), DBL_MIN, "quantile"),
    "chi2_upper_quantile": (lambda args: _quantile(args[0], args[1], True), DBL_MIN, "quantile"),
}


def near_mean(a, zs):
    return [(a, a + z * math.sqrt(a)) for z in zs if a + z * math.sqrt(a) >= 0]


TINY_A = [(a, x) for a in logspace(1e-300, 1e-3, 6) for x in (1e-300, 1e-10, 1e-3, 0.5, 2, 30, 300)]
SMALL_A = [(a, a * r) for a in logspace(0.01, 100, 9) for r in (0.01, 0.3, 0.8, 1, 1.2, 2.5, 5)]
ZS = (-6, -3, -2, -1, -0.5, -0.1, 0, 0.1, 0.5, 1, 2, 3, 6)
LARGE_A = [p for a in logspace(100, 1e15, 14) for p in near_mean(a, ZS)]
HUGE_A = [
    (a, x)
    for a in (1e16, 1e20, 1e50, 1e100, 1e200, 1e300)
    for x in (0.99 * a, math.nextafter(a, 0), a, math.nextafter(a, math.inf), 1.01 * a)
]
FAR_UPPER = [
    (a, x) for a in (0.5, 5, 100, 1e4) for x in (a + 40 * math.sqrt(a) + 40, 700, 1e4, 1e6) if x > a
]
FAR_LOWER = [(a, x) for a in (5, 100, 1e4, 1e6) for x in (1e-300, 1e-20, a / 20, a / 2)]
CHI2_NEAR_MEAN = [
    (df + z * math.sqrt(2 * df), df)
    for df in logspace(780, 1e6, 10)
    for z in (-4, -2, -1, -0.5, 0, 0.5, 1, 2, 4)
]
CHI2_HUGE = [
    (df + z * math.sqrt(2 * df), df) for df in (1e8, 1e10, 1e12, 1e15) for z in (-4, -1, 0, 1, 4)
]
DENSITY_SMALL_DF = [
    (v, df)
    for df in logspace(1e-300, 20, 11)
    for v in (1e-300, 1e-10, 0.01 * df, 0.3 * df, df, 3 * df, 30 * df, 100.0)
]
DENSITY_NEAR_MEAN = CHI2_NEAR_MEAN + CHI2_HUGE + [(df, df) for df in (1e20, 1e100, 1e300)]
# Where the density nears the least normal double, e^-708.
DENSITY_FAR = [(v, df) for df in (1, 2, 5, 20, 100) for v in (1300, 1350, 1400, 1420)]
QUANTILE_PROBS = (1e-300, 1e-100, 1e-20, 1e-5, 0.05, 0.5, 0.95, 1 - 1e-10, 1 - 1e-16)
QUANTILES_SMALL_DF = [
    (p, df) for df in (1e-10, 1e-3, 0.1, 0.5, 1, 2, 10, 100) for p in QUANTILE_PROBS
]
QUANTILES_LARGE_DF = [
    (p, df) for df in (1e3, 1e5, 1e6, 1e8, 1e10, 1e12, 1e15) for p in QUANTILE_PROBS
]
# Lower-tail probabilities whose quantiles are subnormal (1e-310 to 1e-321).
QUANTILES_SUBNORMAL = [
    (float(mpmath.gammainc(mpf(df) / 2, 0, mpf(x) / 2, regularized=True)), df)
    for df in (1e-3, 0.01, 0.1)
    for x in (1e-310, 1e-316, 1e-321)
]
SUBNORMAL_SPACING = 4.9406564584124654e-324

# Both tails on the same grids.
BOTH_TAILS = [
    ("tiny a (1e-300 to 1e-3)", TINY_A),
    ("a from 0.01 to 100, x from 0.01a to 5a", SMALL_A),
    ("a from 1e2 to 1e15, x within 6√a of a", LARGE_A),
    ("a from 1e16 to 1e300, x at a, one ulp off, ±1%", HUGE_A),
]
REGIONS = [
    (routine, region, points, "")
    for region, points in BOTH_TAILS
    for routine in ("gamma_q", "gamma_p")
] + [
    ("gamma_q", "far upper tail (x from a + 40√a to 1e6)", FAR_UPPER, ""),
    ("gamma_p", "far lower tail (x from 1e-300 to a/2)", FAR_LOWER, ""),
    ("log_gamma_q", "far upper tail (x from a + 40√a to 1e6)", FAR_UPPER, ""),
    ("log_gamma_p", "far lower tail (x from 1e-300 to a/2)", FAR_LOWER, ""),
    ("log_gamma_q", "a from 1e16 to 1e300, x at a, one ulp off, ±1%", HUGE_A, ""),
    (
        "chi2_upper",
        "d.f. from 780 to 1e6 near the mean (where prob_chi2 raises)",
        CHI2_NEAR_MEAN,
        "",
    ),
    (
        "chi2_lower",
        "d.f. from 780 to 1e6 near the mean (where prob_chi2 raises)",
        CHI2_NEAR_MEAN,
        "",
    ),
    ("chi2_upper", "d.f. from 1e8 to 1e15 within 4 standard deviations", CHI2_HUGE, ""),
    (
        "log_chi2_upper",
        "value from 1e3 to 1e300, d.f. 1 to 1e4",
        [(v, df) for df in (1, 10, 1e4) for v in (1e3, 1e5, 1e10, 1e100, 1e300)],
        "",
    ),
    ("chi2_density", "d.f. from 1e-300 to 20, value from 1e-300 to 100", DENSITY_SMALL_DF, ""),
    ("chi2_density", "d.f. from 780 to 1e300 near the mean", DENSITY_NEAR_MEAN, ""),
    (
        "chi2_density",
        "value from 1300 to 1420, d.f. 1 to 100 (down to the least normal double)",
        DENSITY_FAR,
        "",
    ),
    (
        "chi2_upper_quantile",
        "d.f. from 1e-10 to 100, prob from 1e-300 to 1 - 1e-16",
        QUANTILES_SMALL_DF,
        "",
    ),
    (
        "chi2_lower_quantile",
        "d.f. from 1e-10 to 100, prob from 1e-300 to 1 - 1e-16",
        QUANTILES_SMALL_DF,
        "",
    ),
    (
        "chi2_upper_quantile",
        "d.f. from 1e3 to 1e15, prob from 1e-300 to 1 - 1e-16",
        QUANTILES_LARGE_DF,
        "",
    ),
    (
        "chi2_lower_quantile",
        "d.f. from 1e3 to 1e15, prob from 1e-300 to 1 - 1e-16",
        QUANTILES_LARGE_DF,
        "",
    ),
    (
        "chi2_lower_quantile",
        "d.f. 0.001 to 0.1, quantiles subnormal (1e-310 to 1e-321)",
        QUANTILES_SUBNORMAL,
        "Subnormal doubles are spaced {spacing:.1e} apart, so their relative precision falls from "
        "2.2e-16 at 2.2e-308 to 1 at the least of them, and no relative goal can hold. The "
        "table divides by 2.2e-308; relative to the quantile itself the error reaches "
        "{relative:.1e}. The largest error there is {units:.2f} of that spacing. For small d.f. "
        "the quantile is "
        "ill-conditioned besides: P is about x^(d.f./2), so a rounding δ of the tail moves x by "
        "2δ/d.f. of itself, 2.2e-13 at d.f. 0.001, which at 1e-310 is two spacings.",
    ),
]


def measure(run_evaluator, relative_error):
    """Rows of {routine, region, points, errors, worst, goal} for REGIONS."""
    rows = []
    for (name, region, points, note), results in by_region(run_evaluator, REGIONS):
        reference, floor, goal = ROUTINES[name]
        row = {
            "routine": name,
            "region": region,
            "note": note,
            "points": len(points),
            "errors": [],
            "worst": None,
            "bounds": set(),
            "met": True,
            "available": True,
            "units": 0.0,
            "relative": 0.0,
        }
        if note:  # quantiles in the subnormal range, in spacings of the subnormals
            row["bounds"].add(PROMISES["central", "quantile", "subnormal"]["bound"])
        for args, (kind, payload, _) in results:
            if kind != "values":
                row["available"] = False
                continue
            want = reference(args)
            got = payload[0]
            if mpmath.isinf(want) or want == 0 and goal == "quantile":
                err = 0.0 if got == want else math.inf
            else:
                err = relative_error(got, want, floor)
                if goal == "quantile" and want < DBL_MIN:
                    units = float(abs(mpf(got) - want)) / SUBNORMAL_SPACING
                    row["units"] = max(row["units"], units)
                    row["relative"] = max(row["relative"], relative_error(got, want, 0))
            row["errors"].append(err)
            if not note:
                bound = promise(name, goal, args)
                row["bounds"].add(bound)
                row["met"] = row["met"] and err <= bound
            if row["worst"] is None or err > row["worst"][0]:
                row["worst"] = (err, args)
        if note:
            row["met"] = row["units"] <= min(row["bounds"])
        rows.append(row)
    return rows


def write_section(rows, plot_name, fmt_err, fmt_args, median):
    out = [
        "## The central family\n",
        "The routines of `central.hpp` against the same mpmath references, carried "
        "at 60 digits (the second route of `tools/reference/gamma_reference.py`), each "
        "beside its promise. The error is relative; for a tail its denominator is at "
        "least 1e-300, where the promise stops being relative, for the logarithms at "
        "least 1, and a quantile is compared relatively; a quantile that lies below the "
        "double range must be 0. The density is compared relatively where it is a normal "
        "double, below that relative to the least of them, 2.2e-308. Where a region "
        "holds shapes a from 1 to 10 and others, the tails' two promises are given.\n",
        "| Routine | Region | Points | Largest error | Median error | Promise | Largest at |",
        "|---|---|---:|---:|---:|---:|---|",
    ]
    for r in rows:
        if not r["available"]:
            out.append(f"| `{r['routine']}` | {r['region']} | {r['points']} | not built | | | |")
            continue
        errs = r["errors"]
        largest = max(errs)
        met = " / ".join(f"{b:g}" for b in sorted(r["bounds"]))
        if r["note"]:
            met += " spacings (see below)"
        if not r["met"]:
            met = f"**{met}, not met**"
        worst = fmt_args(r["worst"][1]) if r["worst"] else ""
        out.append(
            f"| `{r['routine']}` | {r['region']} | {r['points']} | {fmt_err(largest)} | "
            f"{fmt_err(median(errs))} | {met} | {worst} |"
        )
    out.append("")
    for r in rows:
        if r["note"] and r["available"]:
            note = r["note"].format(
                spacing=SUBNORMAL_SPACING, units=r["units"], relative=r["relative"]
            )
            out.append(f"`{r['routine']}`, {r['region']}: {note}\n")
    out.append("### chi2_upper over value and degrees of freedom\n")
    out.append(f"![Relative error of chi2_upper]({plot_name})\n")
    out.append(
        "Left: the whole range, value and d.f. on logarithmic scales. Right: the "
        "neighbourhood of the mean, value = d.f. + z·√(2·d.f.), up to 1e15 degrees of "
        "freedom, where `prob_chi2` raises (the crosses of the plot above). Colour is "
        "log10 of the relative error, its denominator at least 1e-300.\n"
    )
    return out


def plot(run_evaluator, parse, relative_error, path):
    panels = chi2_panels(
        logspace(1e-3, 1e8, 45),
        logspace(1e-3, 1e9, 45),
        logspace(10, 1e15, 45),
        [-4 + 8 * i / 40 for i in range(41)],
    )

    def error_of(got, value, df):
        return relative_error(got, _tails(mpf(df) / 2, mpf(value) / 2).q, TAIL_FLOOR)

    plot_error_map(path, "chi2_upper", panels, run_evaluator, error_of)
