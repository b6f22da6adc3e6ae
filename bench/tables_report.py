"""The tests-from-counts section of docs/performance.md: each call beside its
peer, the plain formula in doubles, timed in the same run, with the goals
stated as times and the largest relative error of each side against exact
fractions and mpmath. Used by performance_report.py.

The values come from tables_values (hexadecimal floats: the tables'
counts, then both sides' values); the references from
tools/reference/make_tables_reference.py, which writes the unit tests'
table by the same routines.
"""

from bench.central_report import relative_error
from tools.reference import tables_reference as reference
PLAIN_X2 = 'plain X², `pchisq`'
PLAIN_G = 'plain G, `pchisq`'
PLAIN_FISHER = '`dhyper` over every table'
# (our benchmark, the peer's, what is timed, the peer, goal in ns or None,
#  the values' key)
ROWS = [
    ('BM_pearson_independence_100x100/0', 'BM_plain_pearson_100x100/0',
     '`pearson_independence`, 100×100 table of counts up to 1e9', PLAIN_X2, 1e6,
     ('pearson_independence', '0')),
    ('BM_g_independence_100x100/0', 'BM_plain_g_100x100/0', '`g_independence`, the same table',
     PLAIN_G, 1e6, ('g_independence', '0')),
    ('BM_pearson_independence_100x100/1', 'BM_plain_pearson_100x100/1',
     '`pearson_independence`, 100×100 near independence (counts up to 1e9, p a normal double)',
     PLAIN_X2, None, ('pearson_independence', '1')),
    ('BM_g_independence_100x100/1', 'BM_plain_g_100x100/1',
     '`g_independence`, the same table: its double-double pass runs', PLAIN_G, None,
     ('g_independence', '1')),
    ('BM_independence_steps_100x100/0', 'BM_plain_steps_100x100/0',
     '`independence_steps`, the first table', 'plain E, terms and residuals', None,
     ('independence_steps', '0')),
    ('BM_fisher_exact_2x2/25000/0', 'BM_plain_fisher_2x2/25000/0',
     '`fisher_exact_2x2`, N = 1e5 at the most probable table', PLAIN_FISHER, 1e7,
     ('fisher_exact_2x2', '25000 0')),
    ('BM_fisher_exact_2x2/25000/40', 'BM_plain_fisher_2x2/25000/40',
     '`fisher_exact_2x2`, N = 1e5, half a standard deviation off', PLAIN_FISHER, 1e7,
     ('fisher_exact_2x2', '25000 40')),
    ('BM_fisher_exact_2x2/25000/160', 'BM_plain_fisher_2x2/25000/160',
     '`fisher_exact_2x2`, N = 1e5, two standard deviations off', PLAIN_FISHER, 1e7,
     ('fisher_exact_2x2', '25000 160')),
    ('BM_fisher_exact_2x2/25000/1000', 'BM_plain_fisher_2x2/25000/1000',
     '`fisher_exact_2x2`, N = 1e5, far in the tail', PLAIN_FISHER, 1e7,
     ('fisher_exact_2x2', '25000 1000')),
    ('BM_fisher_exact_2x2/250000/500', 'BM_plain_fisher_2x2/250000/500',
     '`fisher_exact_2x2`, N = 1e6, two standard deviations off', PLAIN_FISHER, None,
     ('fisher_exact_2x2', '250000 500')),
]


def _largest(pairs):
    """The largest relative error of (got, want) pairs."""
    return max(relative_error(got, want) for got, want in pairs)


def accuracy(values_path):
    """{values key: (largest error ours, largest error peer)}: for the tests
    over the statistic and p, for the steps over every cell's E, term and
    adjusted residual, for Fisher's test over p."""
    found = {}
    wanted = {}  # table -> {line name: reference values}
    with open(values_path) as f:
        for line in f:
            name, key, *fields = line.split()
            numbers = [float.fromhex(v) for v in fields]
            if name == 'table':
                rows, cols, counts = int(fields[0]), int(fields[1]), numbers[2:]
                wanted[key] = dict(reference.table_lines(rows, cols, counts, steps=key == '0'))
            elif name in ('pearson_independence', 'g_independence'):
                statistic, _, p, _ = wanted[key][name]
                found[(name, key)] = tuple(
                    _largest([(numbers[i], statistic), (numbers[i + 1], p)]) for i in (0, 2))
            elif name == 'independence_steps':
                cell = int(fields[0])
                want = [wanted[key][step][cell]
                        for step in ('expected', 'contributions', 'adjusted_residuals')]
                ours, peer = found.get((name, key), (0.0, 0.0))
                found[(name, key)] = (
                    max(ours, _largest(zip(numbers[1:4], want))),
                    max(peer, _largest(zip(numbers[4:7], want))))
            elif name == 'fisher_exact_2x2':
                quarter, shift = int(key), int(fields[0])
                want = reference.fisher(quarter + shift, quarter - shift, quarter - shift,
                                        quarter + shift)
                found[(name, f'{key} {fields[0]}')] = (relative_error(numbers[1], want),
                                                       relative_error(numbers[2], want))
    return found


def _time(ns):
    return f'{ns / 1000:.1f} µs'


def section(per_call, values_path):
    rows = [row for row in ROWS if row[0] in per_call and row[1] in per_call]
    if not rows:
        return []
    errors = accuracy(values_path) if values_path else {}
    out = ['## Tests from counts\n',
           'Each call beside its peer on the same table in the same run: the plain formulas '
           'in doubles, as the common tools compute them — the margins, E = row·column/N and '
           'Σ (O − E)²/E or 2 Σ O ln(O/E) summed cell by cell, p from R\'s `pchisq` '
           '(libRmath); for Fisher\'s test, `dhyper` of every table with the same margins, '
           'summed where it is at most the observed table\'s probability times (1 + 1e-7). '
           'The errors are the largest relative errors of each side against exact fractions '
           'and mpmath: of the statistic and p (p where it is a normal double), of every '
           'cell\'s E, term and adjusted residual for the steps, of p for Fisher\'s test. '
           'Goals: a 100×100 table with counts up to 1e9 in under 1 ms, Fisher\'s test of a '
           'table with N = 1e5 in under 10 ms.\n',
           '| Call | Ours | Peer | Peer\'s time | Ours / peer | Goal | Largest error, ours | '
           'Largest error, peer |',
           '|---|---:|---|---:|---:|---|---:|---:|']
    for ours, peer, what, peer_name, goal, key in rows:
        a, b = per_call[ours], per_call[peer]
        verdict = '' if goal is None else (
            f'under {goal / 1e6:g} ms: ' + ('met' if a < goal else '**not met**'))
        err = errors.get(key)
        acc = [f'{err[0]:.1e}', f'{err[1]:.1e}'] if err else ['', '']
        out.append('| ' + ' | '.join([what, _time(a), peer_name, _time(b), f'{a / b:.3g}',
                                       verdict, *acc]) + ' |')
    out.append('')
    return out
