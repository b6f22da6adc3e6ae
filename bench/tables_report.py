"""The tests-from-counts section of docs/performance.md: each call beside its
peer, the plain formula in doubles, timed in the same run, with the goals
stated as times and the largest relative error of each side against exact
fractions and mpmath. Used by performance_report.py.

The peers' values and the tables' counts come from peer_values (hexadecimal
floats), ours from the evaluator on the same tables; the references from
tools.reference.tables_reference, which gives the unit tests' table by the
same routines.
"""

from bench.central_report import time
from bench.peer_values import number, relative_error
from tools.reference import evaluator
from tools.reference import tables_reference as reference

PLAIN_X2 = "plain X², `pchisq`"
PLAIN_G = "plain G, `pchisq`"
PLAIN_FISHER = "`dhyper` over every table"
# (our benchmark, the peer's, what is timed, the peer, goal in ns or None,
#  the values' key)
ROWS = [
    (
        "BM_pearson_independence_100x100/0",
        "BM_plain_pearson_100x100/0",
        "`pearson_independence`, 100×100 table of counts up to 1e9",
        PLAIN_X2,
        1e6,
        ("pearson_independence", "0"),
    ),
    (
        "BM_g_independence_100x100/0",
        "BM_plain_g_100x100/0",
        "`g_independence`, the same table",
        PLAIN_G,
        1e6,
        ("g_independence", "0"),
    ),
    (
        "BM_pearson_independence_100x100/1",
        "BM_plain_pearson_100x100/1",
        "`pearson_independence`, 100×100 near independence (counts up to 1e9, p a normal double)",
        PLAIN_X2,
        None,
        ("pearson_independence", "1"),
    ),
    (
        "BM_g_independence_100x100/1",
        "BM_plain_g_100x100/1",
        "`g_independence`, the same table: its double-double pass runs",
        PLAIN_G,
        None,
        ("g_independence", "1"),
    ),
    (
        "BM_independence_steps_100x100/0",
        "BM_plain_steps_100x100/0",
        "`independence_steps`, the first table",
        "plain E, terms and residuals",
        None,
        ("independence_steps", "0"),
    ),
    (
        "BM_fisher_exact_2x2/25000/0",
        "BM_plain_fisher_2x2/25000/0",
        "`fisher_exact_2x2`, N = 1e5 at the most probable table",
        PLAIN_FISHER,
        1e7,
        ("fisher_exact_2x2", "25000 0"),
    ),
    (
        "BM_fisher_exact_2x2/25000/40",
        "BM_plain_fisher_2x2/25000/40",
        "`fisher_exact_2x2`, N = 1e5, half a standard deviation off",
        PLAIN_FISHER,
        1e7,
        ("fisher_exact_2x2", "25000 40"),
    ),
    (
        "BM_fisher_exact_2x2/25000/160",
        "BM_plain_fisher_2x2/25000/160",
        "`fisher_exact_2x2`, N = 1e5, two standard deviations off",
        PLAIN_FISHER,
        1e7,
        ("fisher_exact_2x2", "25000 160"),
    ),
    (
        "BM_fisher_exact_2x2/25000/1000",
        "BM_plain_fisher_2x2/25000/1000",
        "`fisher_exact_2x2`, N = 1e5, far in the tail",
        PLAIN_FISHER,
        1e7,
        ("fisher_exact_2x2", "25000 1000"),
    ),
    (
        "BM_fisher_exact_2x2/250000/500",
        "BM_plain_fisher_2x2/250000/500",
        "`fisher_exact_2x2`, N = 1e6, two standard deviations off",
        PLAIN_FISHER,
        None,
        ("fisher_exact_2x2", "250000 500"),
    ),
]


def _largest(pairs):
    """The largest relative error of (got, want) pairs."""
    return max(relative_error(got, want) for got, want in pairs)


TABLE_LINES = ("pearson_independence", "g_independence", "independence_steps")


def _ours(evaluator_path, tables, fisher_cases):
    """Our values from the evaluator: {(name, key): [results]}."""
    calls = {}
    for key, (rows, cols, counts) in tables.items():
        calls[("pearson_independence", key)] = ("pearson_independence", [rows, cols, 0] + counts)
        calls[("g_independence", key)] = ("g_independence", [rows, cols] + counts)
        if key == "0":  # the steps are timed on the first table alone
            calls[("independence_steps", key)] = ("independence_steps", [rows, cols] + counts)
    for quarter, shift in fisher_cases:
        calls[("fisher_exact_2x2", f"{quarter} {shift}")] = (
            "fisher_exact_2x2",
            [quarter + shift, quarter - shift, quarter - shift, quarter + shift],
        )
    return dict(zip(calls, evaluator.values(evaluator_path, list(calls.values()))))


def accuracy(values_path, evaluator_path):
    """{values key: (largest error ours, largest error peer)}: for the tests
    over the statistic and p, for the steps over every cell's E, term and
    adjusted residual, for Fisher's test over p. The peers' values come
    from peer_values, ours from the evaluator on the same tables."""
    tables, peers, fisher_cases = {}, [], []
    with open(values_path) as f:
        for line in f:
            name, key, *fields = line.split()
            if name == "table":
                counts = [number(v) for v in fields[2:]]
                tables[key] = (int(fields[0]), int(fields[1]), counts)
            elif name == "fisher_exact_2x2":
                fisher_cases.append((int(key), int(fields[0])))
                peers.append((name, f"{key} {fields[0]}", [number(fields[1])]))
            elif name in TABLE_LINES:  # the tests' statistic and p, or a cell and its steps
                peers.append((name, key, [number(v) for v in fields]))
    ours = _ours(evaluator_path, tables, fisher_cases)
    wanted = {
        key: dict(reference.table_lines(rows, cols, counts, steps=key == "0"))
        for key, (rows, cols, counts) in tables.items()
    }
    found = {}
    for name, key, numbers in peers:
        got = ours[(name, key)]
        if name in ("pearson_independence", "g_independence"):
            statistic, _, p, _ = wanted[key][name]
            found[(name, key)] = (
                _largest([(got[0], statistic), (got[2], p)]),
                _largest([(numbers[0], statistic), (numbers[1], p)]),
            )
        elif name == "independence_steps":
            cell, cells = int(numbers[0]), len(got) // 3
            want = [
                wanted[key][step][cell]
                for step in ("expected", "contributions", "adjusted_residuals")
            ]
            previous = found.get((name, key), (0.0, 0.0))
            found[(name, key)] = (
                max(previous[0], _largest(zip(got[cell::cells], want))),
                max(previous[1], _largest(zip(numbers[1:4], want))),
            )
        else:
            quarter, shift = (int(v) for v in key.split())
            want = reference.fisher(
                quarter + shift, quarter - shift, quarter - shift, quarter + shift
            )
            found[(name, key)] = (relative_error(got[0], want), relative_error(numbers[0], want))
    return found


def _time(ns):
    return f"{ns / 1000:.1f} µs"


def section(per_call, values_path, evaluator_path):
    rows = [row for row in ROWS if row[0] in per_call and row[1] in per_call]
    if not rows:
        return []
    errors = accuracy(values_path, evaluator_path) if values_path else {}
    out = [
        "## Tests from counts\n",
        "Each call beside its peer on the same table in the same run: the plain formulas "
        "in doubles, as the common tools compute them — the margins, E = row·column/N and "
        "Σ (O − E)²/E or 2 Σ O ln(O/E) summed cell by cell, p from R's `pchisq` "
        "(libRmath); for Fisher's test, `dhyper` of every table with the same margins, "
        "summed where it is at most the observed table's probability times (1 + 1e-7). "
        "The errors are the largest relative errors of each side against exact fractions "
        "and mpmath: of the statistic and p (p where it is a normal double), of every "
        "cell's E, term and adjusted residual for the steps, of p for Fisher's test. "
        "Goals: a 100×100 table with counts up to 1e9 in under 1 ms, Fisher's test of a "
        "table with N = 1e5 in under 10 ms.\n",
        "| Call | Ours | Peer | Peer's time | Ours / peer | Goal | Largest error, ours | "
        "Largest error, peer |",
        "|---|---:|---|---:|---:|---|---:|---:|",
    ]
    for ours, peer, what, peer_name, goal, key in rows:
        a, b = time(per_call, ours), time(per_call, peer)
        verdict = (
            ""
            if goal is None
            else (f"under {goal / 1e6:g} ms: " + ("met" if a < goal else "**not met**"))
        )
        err = errors.get(key)
        acc = [f"{err[0]:.1e}", f"{err[1]:.1e}"] if err else ["", ""]
        out.append(
            "| "
            + " | ".join([what, _time(a), peer_name, _time(b), f"{a / b:.3g}", verdict, *acc])
            + " |"
        )
    out.append("")
    return out
