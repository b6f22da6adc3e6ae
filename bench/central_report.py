"""The full-precision sections of docs/performance.md: the family beside
Boost.Math, beside R's standalone library and, in node, the page's module
beside stdlib-js, each pair on the same grid: time per call and the largest
relative error of each side against mpmath. Used by performance_report.py.

The values come from peer_values.grid_points (the peer's value on each grid
point beside ours from the evaluator) and from the node benchmark (one line
a point: "routine grid value df ours peer", decimal floats); the grids'
descriptions from the benchmarks' labels; the references from
tools.reference.gamma_reference (second route, 60 digits).
"""

import functools

from mpmath import mpf

from bench.peer_values import number, tally
from tools.reference import gamma_reference

TIME_SHARE = 0.5  # the goal: at most half of Boost's time
# (routine, our benchmark, R's benchmark, R's call, the goal: at most this share of R's time)
R_PAIRS = [
    ("chi2_upper", "BM_chi2_upper", "BM_r_pchisq", "pchisq(value, df, 0, 0)", 0.8),
    ("gamma_q", "BM_gamma_q", "BM_r_pgamma", "pgamma(x, a, 1, 0, 0)", 1.0),
    ("chi2_upper_quantile", "BM_chi2_upper_quantile", "BM_r_qchisq", "qchisq(p, df, 0, 0)", 0.5),
]
NODE_SHARE = 1.0  # the page's module at most stdlib-js's time
# (routine, our benchmark, Boost's benchmark, Boost's call)
PAIRS = [
    ("gamma_q", "BM_gamma_q", "BM_boost_gamma_q", "gamma_q(a, x)"),
    ("gamma_p", "BM_gamma_p", "BM_boost_gamma_p", "gamma_p(a, x)"),
    (
        "chi2_upper_quantile",
        "BM_chi2_upper_quantile",
        "BM_boost_chi_squared_complement_quantile",
        "quantile(complement(chi_squared(df), p))",
    ),
]


# The grids share points (chi2_upper, gamma_q and the node run; R's and
# Boost's quantile grids), and a quantile's reference takes minutes at 1e9
# d.f.: each is computed once.
@functools.lru_cache(maxsize=None)
def tails(a, x):
    return gamma_reference.quick_tails(a, x)


@functools.lru_cache(maxsize=None)
def upper_quantile(prob, df):
    return 2 * gamma_reference.quantile(prob, mpf(df) / 2, upper=True, check=False)


def reference(routine, first, second):
    if routine in ("chi2_upper", "chi2_upper_node"):
        return tails(second / 2, first / 2).q
    if routine == "gamma_q":
        return tails(first, second).q
    if routine == "gamma_p":
        return tails(first, second).p
    return upper_quantile(first, second)


def accuracy(points, node_values=None):
    """{(routine, grid): (largest error ours, largest error peer, raised by the peer, points)}
    from grid_points' points (one peer each) and the node benchmark's values."""
    found = {}

    def add(routine, grid, first, second, ours, peer):
        tally(found, (routine, grid), reference(routine, first, second), (ours, peer))

    for routine, grid, args, ours, peers in points:
        if routine != "nc_chi2_upper":
            add(routine, grid, *args, ours, peers[0])
    if node_values:
        with open(node_values) as f:
            for line in f:
                routine, grid, *fields = line.split()
                add(routine, grid, *[number(v) for v in fields])
    return found


def grids_of(per_call, benchmark):
    """The grids on which a benchmark ran, in the order they ran: {grid: label}."""
    prefix = benchmark + "/"
    return {
        name[len(prefix) :]: label
        for name, (_, label) in per_call.items()
        if name.startswith(prefix)
    }


def section(per_call, errors):
    out = [
        "## The full-precision family beside Boost.Math\n",
        "Each routine of `central.hpp` and its Boost.Math counterpart (default policy, "
        "which carries double work in long double) over the same grid, timed in the same "
        "run; points where Boost raises are left out of both timings. The errors are the "
        "largest relative errors of each side on that grid against mpmath at 60 digits "
        "(denominator at least 1e-300). Goal: at most half of Boost's time.\n",
        "| Routine | Grid | Ours | Boost.Math | Ours / Boost | Goal | Largest error, ours | "
        "Largest error, Boost | Boost raised |",
        "|---|---|---:|---:|---:|---|---:|---:|---:|",
    ]
    for routine, ours, theirs, call in PAIRS:
        for grid, description in grids_of(per_call, theirs).items():
            a, b = time(per_call, f"{ours}/{grid}"), time(per_call, f"{theirs}/{grid}")
            if a is None or b is None:
                continue
            ratio = a / b
            met = "met" if ratio <= TIME_SHARE else "**not met**"
            err = errors.get((routine, grid))
            acc = f"{err[0]:.1e} | {err[1]:.1e} | {err[2]} of {err[3]}" if err else "| |"
            out.append(
                f"| `{routine}` vs `{call}` | {description} | {a:.1f} ns | {b:.1f} ns | "
                f"{ratio:.3f} | {met} | {acc} |"
            )
    out.append("")
    return out


def time(per_call, benchmark):
    """The benchmark's time per call in ns, or None where it did not run."""
    return per_call[benchmark][0] if benchmark in per_call else None


def ratio_row(first, *cells):
    return "| " + " | ".join([first, *cells]) + " |"


def peer_sections(per_call, errors, node):
    """R beside the family natively, and stdlib-js beside the page's module in node."""
    out = [
        "## The full-precision family beside R\n",
        "Each routine beside its counterpart in R's standalone math library (`libRmath` "
        "of Debian's r-mathlib, linked statically), on the same chi-square grids in the "
        "same run; `gamma_q` runs on the grid's points as (d.f./2, value/2). The errors "
        "are the largest relative errors of each side on the grid against mpmath "
        "(denominator at least 1e-300).\n",
        "| Routine | R | Grid | Ours | R | Ours / R | Goal | Largest error, ours | "
        "Largest error, R |",
        "|---|---|---|---:|---:|---:|---|---:|---:|",
    ]
    for routine, ours, theirs, call, share in R_PAIRS:
        for grid, description in grids_of(per_call, theirs).items():
            a, b = time(per_call, f"{ours}/{grid}"), time(per_call, f"{theirs}/{grid}")
            if a is None or b is None:
                continue
            met = f"at most {share:g}: " + ("met" if a / b <= share else "**not met**")
            err = errors.get((routine, grid))
            acc = [f"{err[0]:.1e}", f"{err[1]:.1e}"] if err else ["", ""]
            out.append(
                ratio_row(
                    f"`{routine}`",
                    f"`{call}`",
                    description,
                    f"{a:.1f} ns",
                    f"{b:.1f} ns",
                    f"{a / b:.3f}",
                    met,
                    *acc,
                )
            )
    out.append("")
    if node:
        out += [
            "## The page's module beside stdlib-js, in node\n",
            "The page's sources built for node with the page's own options and "
            f'optimisation (preset wasm-bench), in node {node["node"]} with its '
            "optimising compiler from the start (`--no-liftoff`, the code a warm page runs): "
            "`kestrune_chi2_upper` called on the module as exported, beside "
            "`@stdlib/math-base-special-gammainc` as `gammainc(value/2, df/2, true, true)`, "
            "the upper regularized tail, on the chi-square grids above. Each repetition "
            "times both over the whole grid in turn; times are wall-clock per call "
            f'(process.hrtime), medians of {node["benchmarks"][0]["repetitions"]} '
            "repetitions.\n",
            "| Grid | Page's module | stdlib-js | Module / stdlib-js | Goal | "
            "Largest error, module | Largest error, stdlib-js |",
            "|---|---:|---:|---:|---|---:|---:|",
        ]
        times = {b["name"]: b["per_call_ns"] for b in node["benchmarks"]}
        for grid, description in grids_of(per_call, "BM_chi2_upper").items():
            a = times.get(f"BM_wasm_chi2_upper/{grid}")
            b = times.get(f"BM_stdlib_gammainc/{grid}")
            if a is None or b is None:
                continue
            met = f"at most {NODE_SHARE:g}: " + ("met" if a / b <= NODE_SHARE else "**not met**")
            err = errors.get(("chi2_upper_node", grid))
            acc = [f"{err[0]:.1e}", f"{err[1]:.1e}"] if err else ["", ""]
            out.append(
                ratio_row(description, f"{a:.1f} ns", f"{b:.1f} ns", f"{a / b:.3f}", met, *acc)
            )
        out.append("")
    return out
