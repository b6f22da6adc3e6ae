"""What the accuracy and performance reports share: the relative error
against a high-precision reference, the grids spaced by ratio, and the
formats of errors and arguments in their tables."""

import math

import mpmath
from mpmath import mpf


def relative_error(got, want, floor=0.0, digits=40):
    """|got − want| / max(|want|, floor) for a double got and a reference want
    (a double or an mpf), the reference taken to the given digits: 0 where
    they are equal (infinities and NaN alike), infinite where one of them is
    NaN or infinite and the other is not."""
    got_nan, want_nan = math.isnan(got), mpmath.isnan(want)
    if got_nan or want_nan:
        return 0.0 if got_nan and want_nan else math.inf
    if got == want:
        return 0.0
    if math.isinf(got) or mpmath.isinf(want):
        return math.inf
    with mpmath.workdps(digits):
        want = mpf(want)
        return float(abs(mpf(got) - want) / max(abs(want), mpf(floor)))


def logspace(low, high, n):
    """n points from low to high in equal ratios."""
    return [low * (high / low) ** (i / (n - 1)) for i in range(n)]


def fmt_err(e):
    return "inf" if math.isinf(e) else f"{e:.1e}"


def fmt_args(args):
    return ", ".join(f"{a:.6g}" for a in args)


def chi2_panels(dfs, values, dfs_near_mean, zs):
    """The two panels of a chi-square tail's error map: value over d.f. on
    logarithmic scales, and the neighbourhood of the mean, value = d.f. +
    z·√(2·d.f.). Each panel: (title, xs, ys, (value, df) points row by row,
    the label of y)."""
    return [
        ("whole range", dfs, values, [(v, df) for v in values for df in dfs], "value"),
        (
            "near the mean",
            dfs_near_mean,
            zs,
            [(max(df + z * math.sqrt(2 * df), 0), df) for z in zs for df in dfs_near_mean],
            "z = (value − d.f.) / √(2·d.f.)",
        ),
    ]


def plot_error_map(path, routine, panels, run, error_of, skip_zero_values=False):
    """Draws log10 of the relative error of routine(value, df) over each
    panel, black crosses where it raises, into the image at path. run(calls)
    gives the evaluator's lines; error_of(got, value, df) the error of a
    result; with skip_zero_values a value of 0 is left blank."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np

    from tools.reference.evaluator import parse

    fig, axes = plt.subplots(1, 2, figsize=(13, 5.5), constrained_layout=True)
    for ax, (title, xs, ys, points, ylabel) in zip(axes, panels):
        lines = run([(routine, p) for p in points])
        grid = np.full((len(ys), len(xs)), np.nan)
        raised_x, raised_y = [], []
        for k, (line, (v, df)) in enumerate(zip(lines, points)):
            i, j = divmod(k, len(xs))
            if skip_zero_values and v <= 0:
                continue
            kind, payload, _ = parse(line)
            if kind == "raise":
                raised_x.append(xs[j])
                raised_y.append(ys[i])
            if kind != "values":
                continue
            grid[i, j] = math.log10(max(error_of(payload[0], v, df), 1e-17))
        mesh = ax.pcolormesh(xs, ys, grid, shading="nearest", cmap="viridis", vmin=-17, vmax=0)
        if raised_x:
            ax.scatter(raised_x, raised_y, marker="x", color="black", s=14, label="raises")
        ax.set_xscale("log")
        if ylabel == "value":
            ax.set_yscale("log")
        ax.set_xlabel("degrees of freedom")
        ax.set_ylabel(ylabel)
        ax.set_title(f"{routine}, {title}")
        if raised_x:
            ax.legend(loc="upper left")
    fig.colorbar(mesh, ax=axes, label="log10 relative error")
    fig.savefig(path, dpi=90)
