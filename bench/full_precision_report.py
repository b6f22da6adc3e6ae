"""The full-precision section of docs/performance.md: the family beside
Boost.Math on the same grids, time per call and the largest relative error of
each side against mpmath. Used by performance_report.py.

The values come from full_precision_values (one line per grid point:
"routine grid arg1 arg2 ours boost", hexadecimal floats or "raise"); the
references from tools/reference/gamma_reference.py (second route, 60 digits).
"""

import math
import os
import sys

import mpmath
from mpmath import mpf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools',
                                'reference'))
import gamma_reference  # noqa: E402

TIME_SHARE = 0.5  # the goal: at most half of Boost's time
GRIDS = {
    'ordinary': 'shape a 0.1 to 500 (d.f. 0.2 to 1000), x from 0.01a to 5a',
    'large_df': 'shape a 1e3 to 1e14 (d.f. 2e3 to 2e14), x within 4√a of a',
}
QUANTILE_GRIDS = {
    'ordinary': 'd.f. 0.5 to 100, upper-tail probability 1e-10 to 0.999',
    'large_df': 'd.f. 1e3 to 1e15, upper-tail probability 0.001 to 0.999',
}
# (routine, our benchmark, Boost's benchmark, Boost's call)
PAIRS = [
    ('gamma_q', 'BM_gamma_q', 'BM_boost_gamma_q', 'gamma_q(a, x)'),
    ('gamma_p', 'BM_gamma_p', 'BM_boost_gamma_p', 'gamma_p(a, x)'),
    ('chi2_upper_quantile', 'BM_chi2_upper_quantile', 'BM_boost_chi_squared_complement_quantile',
     'quantile(complement(chi_squared(df), p))'),
]


def reference(routine, first, second):
    if routine == 'gamma_q':
        return gamma_reference.quick_tails(first, second).q
    if routine == 'gamma_p':
        return gamma_reference.quick_tails(first, second).p
    return 2 * gamma_reference.quantile(first, mpf(second) / 2, upper=True, check=False)


def relative_error(got, want):
    if math.isnan(got):
        return math.inf
    return float(abs(mpf(got) - want) / max(abs(want), mpf(1e-300)))


def accuracy(values_path):
    """{(routine, grid): (largest error ours, largest error Boost, raised by Boost, points)}"""
    found = {}
    with open(values_path) as f:
        for line in f:
            routine, grid, first, second, ours, boost = line.split()
            want = reference(routine, float.fromhex(first), float.fromhex(second))
            entry = found.setdefault((routine, grid), [0.0, 0.0, 0, 0])
            entry[3] += 1
            entry[0] = max(entry[0], relative_error(float.fromhex(ours), want))
            if boost == 'raise':
                entry[2] += 1
            else:
                entry[1] = max(entry[1], relative_error(float.fromhex(boost), want))
    return found


def section(per_call, values_path):
    errors = accuracy(values_path) if values_path else {}
    out = ['## The full-precision family beside Boost.Math\n',
           'Each routine of `full_precision.hpp` and its Boost.Math counterpart (default policy, '
           'which carries double work in long double) over the same grid, timed in the same '
           'run; points where Boost raises are left out of both timings. The errors are the '
           'largest relative errors of each side on that grid against mpmath at 60 digits '
           '(denominator at least 1e-300). Goal: at most half of Boost\'s time.\n',
           '| Routine | Grid | Ours | Boost.Math | Ours / Boost | Goal | Largest error, ours | '
           'Largest error, Boost | Boost raised |',
           '|---|---|---:|---:|---:|---|---:|---:|---:|']
    for routine, ours, theirs, call in PAIRS:
        grids = QUANTILE_GRIDS if routine == 'chi2_upper_quantile' else GRIDS
        for grid, description in grids.items():
            a, b = per_call.get(f'{ours}/{grid}'), per_call.get(f'{theirs}/{grid}')
            if a is None or b is None:
                continue
            ratio = a / b
            met = 'met' if ratio <= TIME_SHARE else '**not met**'
            err = errors.get((routine, grid))
            acc = (f'{err[0]:.1e} | {err[1]:.1e} | {err[2]} of {err[3]}' if err else '| |')
            out.append(f'| `{routine}` vs `{call}` | {description} | {a:.1f} ns | {b:.1f} ns | '
                       f'{ratio:.3f} | {met} | {acc} |')
    out.append('')
    return out
