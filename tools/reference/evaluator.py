"""The evaluator's interface: tools/accuracy/chisquare_eval, the one program
that evaluates the module's routines for the accuracy report, the
performance report and the pinned outputs of the classic tests.

It reads one call per line, a routine's name and its arguments ("prob_chi2
1000 1000"), and writes one line per call: the results as hexadecimal
floats, "raise: " and the routine's message, or "bad: " and the line.
"""

import subprocess


def run(evaluator, calls):
    """The evaluator's output lines for (routine, args) calls, in one run."""
    lines = "".join(f"{name} {' '.join(repr(float(a)) for a in args)}\n" for name, args in calls)
    out = subprocess.run([evaluator], input=lines, capture_output=True, text=True, check=True)
    results = out.stdout.splitlines()
    assert len(results) == len(calls), "the evaluator lost lines"
    return results


def parse(line):
    """('values', [floats], fault) or ('raise', message, None) or ('bad', line, None)."""
    if line.startswith("raise: "):
        return "raise", line[len("raise: ") :], None
    if line.startswith("bad: "):
        return "bad", line, None
    words = line.split()
    fault = 0
    if words and words[-1].startswith("fault="):
        fault = int(words.pop()[len("fault=") :])
    return "values", [float.fromhex(w) for w in words], fault


def values(evaluator, calls):
    """The results of each call as a list of floats, or None where it raised."""
    out = []
    for line in run(evaluator, calls):
        kind, payload, _ = parse(line)
        if kind == "bad":
            raise ValueError(f"the evaluator does not know {payload}")
        out.append(payload if kind == "values" else None)
    return out


def by_region(run_calls, regions):
    """Evaluates every point of (routine, region, points, note) regions in one
    run (run_calls(calls) gives the evaluator's lines) and yields each region
    with its [(args, parsed line)]."""
    calls = [(name, args) for name, _, points, _ in regions for args in points]
    lines = iter(run_calls(calls))
    for region in regions:
        yield region, [(args, parse(next(lines))) for args in region[2]]
