"""Reads what bench/peer_values prints (the peers' values on the benchmark
grids) and sets our values beside them, from the module's one evaluator
(tools/accuracy/chisquare_eval) run on the very same arguments. Used by the
sections of the performance report."""

import math

from tools.reference import evaluator
from tools.reference.report import relative_error as _relative_error

# The grids' routines and how many arguments each takes; the peers' values
# follow the arguments.
ARITY = {"gamma_q": 2, "gamma_p": 2, "chi2_upper": 2, "chi2_upper_quantile": 2, "nc_chi2_upper": 3}


def number(text):
    """A hexadecimal float as printf's %a writes it, or a decimal one."""
    return float.fromhex(text) if "x" in text else float(text)


def grid_points(values_path, evaluator_path):
    """[(routine, grid, args, ours, [peer value, or None where it raised])]"""
    points = []
    with open(values_path) as f:
        for line in f:
            routine, grid, *fields = line.split()
            if routine not in ARITY:
                continue
            n = ARITY[routine]
            peers = [None if v == "raise" else number(v) for v in fields[n:]]
            points.append((routine, grid, [number(v) for v in fields[:n]], peers))
    ours = evaluator.values(evaluator_path, [(routine, args) for routine, _, args, _ in points])
    return [
        (routine, grid, args, got[0] if got else math.nan, peers)
        for (routine, grid, args, peers), got in zip(points, ours)
    ]


def relative_error(got, want):
    """The reports' relative error: its denominator at least 1e-300, every
    digit of the reference kept (Fisher's p carries 80)."""
    return _relative_error(got, want, 1e-300, digits=100)


def tally(found, key, want, sides):
    """Adds a point to found[key] = [the largest relative error of each side
    against want, the points where a side raised (its value None), the points]."""
    entry = found.setdefault(key, [0.0] * len(sides) + [0, 0])
    entry[-1] += 1
    for i, got in enumerate(sides):
        if got is None:
            entry[-2] += 1
        else:
            entry[i] = max(entry[i], relative_error(got, want))
