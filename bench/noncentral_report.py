"""The noncentral section of docs/performance.md: the upper tail of the
noncentral chi-square beside Boost.Math and R on the same grids, time per
call and the largest relative error of each side against mpmath. Used by
performance_report.py.

The values come from peer_values.grid_points (Boost's value, or None where it
raises, and R's beside ours from the evaluator); the grids' descriptions from
the benchmarks' labels; the references from tools.reference.noncentral_reference
(the Poisson mixture at 36 digits).
"""

from bench.central_report import grids_of, time
from bench.peer_values import tally
from tools.reference import noncentral_reference

BOOST_SHARE = 0.5  # the goals: at most half of Boost's time, and at most R's
R_SHARE = 1.0


def accuracy(points):
    """{grid: [largest error ours, Boost, R, Boost raised, points]}"""
    found = {}
    for routine, grid, args, ours, peers in points:
        if routine != "nc_chi2_upper":
            continue
        tally(found, grid, noncentral_reference.quick_tails(*args).upper, (ours, *peers))
    return found


def section(per_call, points):
    errors = accuracy(points)
    out = [
        "## The noncentral chi-square beside Boost.Math and R\n",
        "`nc_chi2_upper(x, df, ncp)` beside Boost.Math's "
        "`cdf(complement(non_central_chi_squared(df, ncp), x))` (default policy) and R's "
        "`pnchisq(x, df, ncp, 0, 0)` (Debian's standalone libRmath, r-mathlib) over the "
        "same grid in the same run; points where Boost raises are left out of every "
        "side's timing. The errors are the largest relative errors on that grid against "
        "mpmath (the Poisson mixture at 36 digits). Goals: at most half of Boost's time, "
        "and at most R's.\n",
        "| Grid | Ours | Boost.Math | R | Ours / Boost | Ours / R | Goals | "
        "Largest error: ours, Boost, R |",
        "|---|---:|---:|---:|---:|---:|---|---|",
    ]
    for grid, description in grids_of(per_call, "BM_nc_chi2_upper").items():
        ours = time(per_call, f"BM_nc_chi2_upper/{grid}")
        boost = time(per_call, f"BM_boost_non_central_chi_squared_complement/{grid}")
        r = time(per_call, f"BM_r_pnchisq_upper/{grid}")
        if ours is None or boost is None or r is None:
            continue
        met = "met" if ours <= BOOST_SHARE * boost and ours <= R_SHARE * r else "**not met**"
        err = errors.get(grid)
        acc = (
            (
                f"{err[0]:.1e}, {err[1]:.1e}, {err[2]:.1e}"
                + (f" (Boost raised at {err[3]} of {err[4]})" if err[3] else "")
            )
            if err
            else ""
        )
        out.append(
            f"| {description} | {ours:.0f} ns | {boost:.0f} ns | {r:.0f} ns | "
            f"{ours / boost:.3f} | {ours / r:.3f} | {met} | {acc} |"
        )
    out.append("")
    return out
