"""The noncentral section of docs/performance.md: the upper tail of the
noncentral chi-square beside Boost.Math and R on the same grids, time per
call and the largest relative error of each side against mpmath. Used by
performance_report.py.

The values come from noncentral_values (one line per grid point:
"grid x df ncp ours boost r", hexadecimal floats, Boost's "raise" where it
raises); the references from tools/reference/noncentral_reference.py (the
Poisson mixture at 36 digits).
"""

from bench.central_report import relative_error
from tools.reference import noncentral_reference

BOOST_SHARE = 0.5  # the goals: at most half of Boost's time, and at most R's
R_SHARE = 1.0
GRIDS = {
    'ordinary': 'd.f. 1 to 100, ncp 0.1 to 100, x from 1 standard deviation below the mean '
                'to 2.5 above',
    'large': 'd.f. and ncp 1e3 to 1e5, x within 2 standard deviations of the mean',
}


def accuracy(values_path):
    """{grid: [largest error ours, Boost, R, Boost raised, points]}"""
    found = {}
    with open(values_path) as f:
        for line in f:
            grid, x, df, ncp, ours, boost, r = line.split()
            want = noncentral_reference.quick_tails(float.fromhex(x), float.fromhex(df),
                                                    float.fromhex(ncp)).upper
            entry = found.setdefault(grid, [0.0, 0.0, 0.0, 0, 0])
            entry[4] += 1
            entry[0] = max(entry[0], relative_error(float.fromhex(ours), want))
            if boost == 'raise':
                entry[3] += 1
            else:
                entry[1] = max(entry[1], relative_error(float.fromhex(boost), want))
            entry[2] = max(entry[2], relative_error(float.fromhex(r), want))
    return found


def section(per_call, values_path):
    errors = accuracy(values_path) if values_path else {}
    out = ['## The noncentral chi-square beside Boost.Math and R\n',
           '`nc_chi2_upper(x, df, ncp)` beside Boost.Math\'s '
           '`cdf(complement(non_central_chi_squared(df, ncp), x))` (default policy) and R\'s '
           '`pnchisq(x, df, ncp, 0, 0)` (Debian\'s standalone libRmath, r-mathlib) over the '
           'same grid in the same run; points where Boost raises are left out of every '
           'side\'s timing. The errors are the largest relative errors on that grid against '
           'mpmath (the Poisson mixture at 36 digits). Goals: at most half of Boost\'s time, '
           'and at most R\'s.\n',
           '| Grid | Ours | Boost.Math | R | Ours / Boost | Ours / R | Goals | '
           'Largest error: ours, Boost, R |',
           '|---|---:|---:|---:|---:|---:|---|---|']
    for grid, description in GRIDS.items():
        ours = per_call.get(f'BM_nc_chi2_upper/{grid}')
        boost = per_call.get(f'BM_boost_non_central_chi_squared_complement/{grid}')
        r = per_call.get(f'BM_r_pnchisq_upper/{grid}')
        if ours is None or boost is None or r is None:
            continue
        met = ('met' if ours <= BOOST_SHARE * boost and ours <= R_SHARE * r else
               '**not met**')
        err = errors.get(grid)
        acc = (f'{err[0]:.1e}, {err[1]:.1e}, {err[2]:.1e}' +
               (f' (Boost raised at {err[3]} of {err[4]})' if err[3] else '')) if err else ''
        out.append(f'| {description} | {ours:.0f} ns | {boost:.0f} ns | {r:.0f} ns | '
                   f'{ours / boost:.3f} | {ours / r:.3f} | {met} | {acc} |')
    out.append('')
    return out
