"""The tests from counts in the accuracy report: every case of the reference
table that the unit tests read (chisquare/tests/tables/tables_reference.txt,
written by tools.reference.make_tables_reference from exact fractions
and mpmath), region by region. Used by accuracy.py.
"""

import math

from tools.reference.promises import read_promises
from tools.reference.report import relative_error as relative
from tools.reference.tables_reference import read_cases

TAIL_FLOOR = 1e-300  # p is compared where it is at least this; ln p everywhere
DBL_MIN = 2.2250738585072014e-308
PROMISES = read_promises()
# The functions of the table with their goal for a single value.
TESTS = (
    "pearson_independence",
    "pearson_independence_yates",
    "g_independence",
    "pearson_goodness_of_fit",
    "g_goodness_of_fit",
)
VALUES = {"cramers_v": "value", "cohens_w": "value", "fisher_exact_2x2": "fisher"}


def call(function, case):
    """The evaluator's call: (routine, arguments)."""
    if function in ("pearson_independence", "pearson_independence_yates"):
        yates = 1 if function.endswith("yates") else 0
        return "pearson_independence", [case["rows"], case["cols"], yates] + case["counts"]
    if function in ("g_independence", "cramers_v"):
        return function, [case["rows"], case["cols"]] + case["counts"]
    if function == "fisher_exact_2x2":
        return function, case["counts"]
    return function, [len(case["counts"])] + case["counts"] + case["shares"]


def errors(function, got, want):
    """{measure: error} for one case."""
    if function in VALUES:
        return {"value": relative(got[0], want[0])}
    statistic, df, p, log_p = want
    out = {
        "statistic": max(relative(got[0], statistic), relative(got[1], df)),
        "log_p": relative(got[3], log_p, 1.0),
    }
    if math.isnan(p) or p >= TAIL_FLOOR:
        out["p"] = relative(got[2], p)
    return out


def promise(function, name, want):
    """The bound for one measure of a case: G where p is below the least
    normal double is summed in doubles, with a promise of its own."""
    quantity = {"value": "fisher_p" if function == "fisher_exact_2x2" else "effect"}.get(name, name)
    region = "all"
    if name == "statistic" and function.startswith("g_") and want[2] < DBL_MIN:
        region = "g_in_doubles"
    return PROMISES["tables", quantity, region]["bound"]


def measure(run_evaluator, parse):
    """Rows of {routine, region, cases, met, largest: {measure: (error, description,
    bound)}}."""
    cases = read_cases()
    jobs = [
        (function, case)
        for case in cases
        for function in case["expected"]
        if function in TESTS or function in VALUES
    ]
    lines = iter(run_evaluator([call(f, c) for f, c in jobs]))
    rows = {}
    for function, case in jobs:
        kind, got, _ = parse(next(lines))
        key = (function, case["region"])
        row = rows.setdefault(
            key,
            {"routine": function, "region": case["region"], "cases": 0, "largest": {}, "met": True},
        )
        row["cases"] += 1
        measured = (
            errors(function, got, case["expected"][function])
            if kind == "values"
            else {"statistic": math.inf}
        )
        want = case["expected"][function]
        for name, error in measured.items():
            bound = promise(function, name, want)
            row["met"] = row["met"] and error <= bound
            if name not in row["largest"] or error > row["largest"][name][0]:
                row["largest"][name] = (error, case["description"], bound)
    order = list(TESTS) + list(VALUES)
    return sorted(rows.values(), key=lambda r: order.index(r["routine"]))


def write_section(rows, fmt_err):
    out = [
        "## Tests from counts\n",
        "The tests of independence and goodness of fit, the effect sizes and Fisher's "
        "exact test against the reference table of the unit tests "
        "(`chisquare/tests/tables/tables_reference.txt`), whose values come from exact "
        "fractions of the counts and mpmath. The errors are relative: the statistic (and "
        "the d.f., which must be exact), p where it is at least 1e-300, ln p relative to "
        "max(1, |ln p|); Cramér's V, Cohen's w and Fisher's p as single values. In the "
        'region "invalid" every field must be NaN (error 0) and anything else counts as '
        "an infinite error. Each largest error is followed by its promise in "
        "`chisquare/accuracy_promises.tsv`, in brackets; G where p is below the least "
        'normal double has a promise of its own, and "met" says whether every case kept '
        "its promises.\n",
        "| Routine | Region | Cases | Statistic or value | p | ln p | Promises | Largest at |",
        "|---|---|---:|---:|---:|---:|---|---|",
    ]
    for r in rows:
        name = r["routine"]
        shown = (
            "`pearson_independence` (Yates)"
            if name == "pearson_independence_yates"
            else f"`{name}`"
        )
        largest = r["largest"]

        def cell(name):
            if name not in largest:
                return "–"
            return f"{fmt_err(largest[name][0])} ({largest[name][2]:g})"

        first = "value" if "value" in largest else "statistic"
        met = r["met"]
        worst = max(largest.values())[1]
        out.append(
            f"| {shown} | {r['region']} | {r['cases']} | {cell(first)} | "
            f"{cell('p')} | {cell('log_p')} | {'met' if met else '**not met**'} | "
            f"{worst} |"
        )
    out.append("")
    return out
