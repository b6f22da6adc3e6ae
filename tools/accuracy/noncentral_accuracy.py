"""The noncentral chi-square family in the accuracy report: its routines
against the reference table chisquare/tests/noncentral/noncentral_reference.inc
(mpmath at 36 digits, two independent routes agreeing to 1e-22), region by
region. Used by accuracy.py.

The table is the one the tests include, read array by array
(tools.reference.cpp_values.read_arrays).
"""

import math

from tools.reference import repository_path
from tools.reference.cpp_values import read_arrays
from tools.reference.promises import read_promises, verdict
from tools.reference.report import relative_error

TABLE = repository_path("chisquare", "tests", "noncentral", "noncentral_reference.inc")
TAIL_FLOOR = 1e-300
BELOW_THE_DOUBLES = 4.2e-322  # the table writes 0 for a quantile below e^-740

# (routine, array, argument columns, reference column, kind), kind: tail, log,
# quantile, power or sample size, each with its promise.
CHECKS = [
    ("nc_chi2_lower", "kNcTailRows", (0, 1, 2), 3, "tail"),
    ("nc_chi2_upper", "kNcTailRows", (0, 1, 2), 4, "tail"),
    ("log_nc_chi2_upper", "kNcTailRows", (0, 1, 2), 5, "log"),
    ("nc_chi2_lower_quantile", "kNcQuantileRows", (0, 1, 2), 3, "quantile"),
    ("nc_chi2_upper_quantile", "kNcQuantileRows", (0, 1, 2), 4, "quantile"),
    ("chi2_power", "kPowerRows", (0, 1, 2, 3), 4, "power"),
    ("chi2_sample_size", "kSampleSizeRows", (0, 1, 2, 3), 4, "sample size"),
]
PROMISES = read_promises()
GOALS = {
    kind: PROMISES["noncentral", kind.replace(" ", "_"), "all"]["bound"]
    for kind in ("tail", "log", "quantile", "power", "sample size")
}


def _error(got, want, kind):
    if math.isnan(got):
        return math.inf
    if kind == "quantile" and want == 0:
        return 0.0 if 0 <= got <= BELOW_THE_DOUBLES else math.inf
    floor = {"tail": TAIL_FLOOR, "log": 1.0}.get(kind, 0.0)
    return relative_error(got, want, floor)


def measure(run_evaluator, parse, path=TABLE):
    """Rows of {routine, region, points, errors, worst, goal}, in table order."""
    arrays = read_arrays(path)
    calls, plan = [], []
    for routine, array, columns, column, kind in CHECKS:
        for region, values in arrays.get(array, []):
            args = [values[c] for c in columns]
            calls.append((routine, args))
            plan.append((routine, region, args, values[column], kind))
    lines = run_evaluator(calls)
    rows = {}
    for (routine, region, args, want, kind), line in zip(plan, lines):
        row = rows.setdefault(
            (routine, region),
            {
                "routine": routine,
                "region": region,
                "points": 0,
                "errors": [],
                "worst": None,
                "goal": GOALS[kind],
                "available": True,
            },
        )
        row["points"] += 1
        status, payload, _ = parse(line)
        if status != "values":
            row["available"] = False
            continue
        # The table's values are doubles (17 digits of mpmath's): against them
        # an error below half an ulp of the reference cannot be told apart.
        err = _error(payload[0], want, kind)
        row["errors"].append(err)
        if row["worst"] is None or err > row["worst"][0]:
            row["worst"] = (err, args)
    return list(rows.values())


def write_section(rows, fmt_err, fmt_args, median):
    out = [
        "## The noncentral chi-square family and the power analysis\n",
        "The routines of `noncentral.hpp` against the table their tests read, "
        "`chisquare/tests/noncentral/noncentral_reference.inc`: mpmath at 36 digits by two "
        "independent routes (the Poisson mixture of central tails and quadrature of the "
        "Bessel-form density) that agree to 1e-22, rounded to doubles. The error is "
        "relative; for a tail its denominator is at least 1e-300, for the log tail at "
        "least 1; a quantile below the double range must be 0. Each region is set "
        "beside its promise in `chisquare/accuracy_promises.tsv`.\n",
        "| Routine | Region | Points | Largest error | Median error | Promise | Largest at |",
        "|---|---|---:|---:|---:|---:|---|",
    ]
    for r in rows:
        if not r["available"] or not r["errors"]:
            out.append(f"| `{r['routine']}` | {r['region']} | {r['points']} | not built | | | |")
            continue
        largest = max(r["errors"])
        met = verdict(largest, r["goal"])
        out.append(
            f"| `{r['routine']}` | {r['region']} | {r['points']} | {fmt_err(largest)} | "
            f"{fmt_err(median(r['errors']))} | {met} | {fmt_args(r['worst'][1])} |"
        )
    out.append("")
    return out
