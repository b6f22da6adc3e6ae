"""Regenerates the pinned outputs of the classic tests from the routines.

Usage (from the repository's top folder):
    python3 -m tools.reference.pinned [--check] [--evaluator CHISQUARE_EVAL]

The classic routines are exact recipes, so on x86-64 with glibc their
outputs are bit for bit what the tests pin (pinned.hpp): the BetaInc and
BetaRatio columns of beta_cases.hpp, and the pinned column of the tables in
beta_ratio_test.cpp, beta_ratio_inverse_test.cpp, percentage_points_test.cpp
and discrete_gamma_test.cpp. This command evaluates every pinned row with the
module's evaluator (tools/accuracy/chisquare_eval, default
build/native/tools/accuracy/chisquare_eval), prints each row whose committed
value differs, and writes the routines' values into the files in place of
those that differ; with --check it writes nothing and exits with 1 where any
differs. Run clang-format on the files it rewrites.

Needs no mpmath: the values are the routines' own. ln B(p, q) is the tests'
LnBeta, LNGAMMA(p) + LNGAMMA(q) − LNGAMMA(p + q), summed here in doubles in
the same order.
"""

import argparse
import re
import sys

from tools.reference import evaluator, repository_path

CLASSIC = ("chisquare", "tests", "classic")
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
TOKEN = re.compile(r"//[^\n]*|\{|\}|,|" + NUMBER.pattern)


class Number:
    """A number of the file: its value and where its text stands."""

    def __init__(self, match):
        self.text, self.start, self.end = match.group(), match.start(), match.end()
        self.value = float(self.text)


def parse_table(text, anchors):
    """The rows of the array initializer that follows the anchors, one after
    the other: each row a list of fields, a field a Number or a list of them."""
    at = 0
    for anchor in anchors:
        at = text.index(anchor, at) + len(anchor)
    opening = text.index("{", at)
    stack, top = [], None
    for match in TOKEN.finditer(text, opening):
        token = match.group()
        if token.startswith("//") or token == ",":
            continue
        if token == "{":
            stack.append([])
        elif token == "}":
            done = stack.pop()
            if not stack:
                top = done
                break
            stack[-1].append(done)
        else:
            stack[-1].append(Number(match))
    return top


def log_beta(lngamma, p, q):
    return lngamma[p] + lngamma[q] - lngamma[p + q]


# Each table: its file, the text its array follows, and for each row the
# (pinned Number, evaluator call, index of the result) it holds.
def beta_cases(row):
    x, a, b, _, beta_inc, ratio = row
    args = (x.value, a.value, b.value)
    return [(beta_inc, ("BetaInc", args), 0), (ratio, ("BetaRatio", args), 0)]


def beta_ratio_counter(row):
    x, p, q, _, _, pinned = row
    return [(pinned, ("BetaRatio", (x.value, p.value, q.value)), 0)]


def beta_ratio_inverse(row):
    p, q, alpha, _, pinned = row
    return [(pinned, ("BetaRatioInverse", (p.value, q.value, alpha.value)), 0)]


def point_normal(row):
    prob, _, pinned = row
    return [(pinned, ("point_normal", (prob.value,)), 0)]


def point_chi2(row):
    prob, df, _, pinned = row
    return [(pinned, ("point_chi2", (prob.value, df.value)), 0)]


def discrete_gamma(row):
    alpha, median, rates, pinned = row
    call = ("discrete_gamma", (alpha.value, len(rates), median.value))
    return [(number, call, i) for i, number in enumerate(pinned)]


def in_test(name):
    return (f"TEST({name})", "cases[] =")


TABLES = [
    ("beta_cases.hpp", ("kBetaCases[] =",), beta_cases),
    ("beta_ratio_test.cpp", in_test("BetaRatio, CounterBeyondTheIntRange"), beta_ratio_counter),
    (
        "beta_ratio_inverse_test.cpp",
        in_test("BetaRatioInverse, HighPrecisionValuesAndPinnedOutputs"),
        beta_ratio_inverse,
    ),
    (
        "percentage_points_test.cpp",
        in_test("PointNormal, HighPrecisionValuesAndPinnedOutputs"),
        point_normal,
    ),
    (
        "percentage_points_test.cpp",
        in_test("PointChi2, HighPrecisionValuesAndPinnedOutputs"),
        point_chi2,
    ),
    (
        "discrete_gamma_test.cpp",
        in_test("DiscreteGamma, HighPrecisionValuesAndPinnedOutputs"),
        discrete_gamma,
    ),
]


def with_log_beta(calls, program):
    """The beta routines take ln B(p, q) after their shapes, as the tests pass it."""
    shapes = {
        args[i]
        for name, args in calls
        if name.startswith("Beta")
        for i in ((1, 2) if name != "BetaRatioInverse" else (0, 1))
    }
    pairs = {
        (args[1], args[2]) if name != "BetaRatioInverse" else (args[0], args[1])
        for name, args in calls
        if name in ("BetaRatio", "BetaRatioInverse")
    }
    needed = sorted(shapes | {p + q for p, q in pairs})
    lngamma = dict(
        zip(needed, (v[0] for v in evaluator.values(program, [("LNGAMMA", (x,)) for x in needed])))
    )
    out = []
    for name, args in calls:
        if name == "BetaRatio":
            args = args + (log_beta(lngamma, args[1], args[2]),)
        elif name == "BetaRatioInverse":
            args = (args[0], args[1], log_beta(lngamma, args[0], args[1]), args[2])
        out.append((name, args))
    return out


def pinned_rows(program):
    """[(file, line, Number, the routine's value, call)] for every pinned value."""
    entries = []
    for name, anchors, cells in TABLES:
        path = repository_path(*CLASSIC, name)
        with open(path) as f:
            text = f.read()
        for row in parse_table(text, anchors):
            for number, call, index in cells(row):
                line = text.count("\n", 0, number.start) + 1
                entries.append((path, line, number, call, index))
    calls = sorted({call for *_, call, _ in entries})
    results = dict(zip(calls, evaluator.values(program, with_log_beta(calls, program))))
    return [
        (path, line, number, results[call][index], call)
        for path, line, number, call, index in entries
    ]


def rewrite(path, changes):
    """Puts each Number's new value in place of its text."""
    with open(path) as f:
        text = f.read()
    for number, value in sorted(changes, key=lambda c: -c[0].start):
        text = text[: number.start] + repr(value) + text[number.end :]
    with open(path, "w") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 on a change")
    parser.add_argument(
        "--evaluator",
        default=repository_path("build", "native", "tools", "accuracy", "chisquare_eval"),
    )
    args = parser.parse_args()
    rows = pinned_rows(args.evaluator)
    differing = [
        (path, line, number, value, call)
        for path, line, number, value, call in rows
        if value != number.value
    ]
    for path, line, number, value, (name, call_args) in differing:
        shown = ", ".join(repr(a) for a in call_args)
        print(f"{path}:{line}: {name}({shown}) gives {value!r}, pinned {number.text}")
    print(f"{len(rows)} pinned values, {len(differing)} differ from the routines", file=sys.stderr)
    if args.check:
        return 1 if differing else 0
    by_file = {}
    for path, _, number, value, _ in differing:
        by_file.setdefault(path, []).append((number, value))
    for path, changes in by_file.items():
        rewrite(path, changes)
        print(f"Rewrote {len(changes)} values in {path}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
