"""Exact and high-precision values of the tests from counts, and the reader of
the table that holds them (chisquare/tests/tables/tables_reference.txt).

Every value comes from exact fractions and mpmath, never from the module:
O − E, X² and Yates' X² are exact fractions of the counts (each double is a
fraction), rounded once; G adds O ln(O/E) − (O − E) at 100 digits from the
exact O − E; the tails come from gamma_reference.tails, two routes at 60
digits that must agree; Fisher's p is summed by two routes (exact binomial
coefficients with the ratios of neighbouring tables, and mpmath's log-gamma
for each table) that must agree to 1e-40. The table's generator
(make_tables_reference.py) and the performance report use these; the unit
tests, the accuracy report and the browser tests read the table.
"""

import math
from fractions import Fraction

import mpmath
from mpmath import mpf

from tools.reference import gamma_reference, repository_path

DIGITS = 60  # the working precision of every value below
TABLE = repository_path("chisquare", "tests", "tables", "tables_reference.txt")
with mpmath.workdps(DIGITS):
    DBL_MAX = mpf("1.7976931348623157e308")
FISHER_TOLERANCE = Fraction(1, 10**7)  # tables at most (1 + 1e-7) as probable as the observed
FISHER_LARGEST_TOTAL = 10**6  # beyond, the exact binomial coefficients take too long


def at_reference_digits(function):
    """function, run at DIGITS digits whatever the caller's precision."""

    def run(*args, **kwargs):
        with mpmath.workdps(DIGITS):
            return function(*args, **kwargs)

    run.__doc__ = function.__doc__
    return run


def to_mpf(x):
    x = Fraction(x)
    return mpf(x.numerator) / mpf(x.denominator)


# ---- Tails ------------------------------------------------------------------


def test_values(statistic, df):
    """Statistic, d.f., p and ln p for a statistic given as a fraction or an mpf;
    p is 0 below the least normal double, where ln p takes over."""
    statistic = to_mpf(statistic) if isinstance(statistic, Fraction) else statistic
    if statistic == 0:
        return [statistic, df, mpf(1), mpf(0)]
    if statistic > DBL_MAX:  # beyond the doubles, as are p and ln p
        return [mpmath.inf, df, mpf(0), -mpmath.inf]
    t = gamma_reference.tails(mpf(df) / 2, statistic / 2)
    return [statistic, df, t.q if t.q >= mpf("2.2250738585072014e-308") else 0, t.log_q]


# ---- Tables -----------------------------------------------------------------


def cells(counts, rows, cols):
    """(O, E, O − E, row, col) for every cell, exact fractions."""
    obs = [Fraction(c) for c in counts]
    row = [sum(obs[i * cols : (i + 1) * cols]) for i in range(rows)]
    col = [sum(obs[j::cols]) for j in range(cols)]
    n = sum(row)
    for i in range(rows):
        for j in range(cols):
            o = obs[i * cols + j]
            e = row[i] * col[j] / n
            yield o, e, o - e, row[i] / n, col[j] / n


def pearson(triples, yates=False):
    total = Fraction(0)
    for o, e, d, *_ in triples:
        if yates:
            d = max(abs(d) - Fraction(1, 2), Fraction(0))
        total += d * d / e
    return total


def g_statistic(triples):
    """2 Σ [O ln(O/E) − (O − E)] at 100 digits, the logarithm taken from the
    exact (O − E)/E so that near O = E nothing but the digits left matter."""
    with mpmath.workdps(100):
        total = mpf(0)
        for o, e, d, *_ in triples:
            if o == 0:
                total += to_mpf(e)
            else:
                total += to_mpf(o) * mpmath.log1p(to_mpf(d / e)) - to_mpf(d)
        return 2 * total


@at_reference_digits
def table_lines(rows, cols, counts, steps):
    table = list(cells(counts, rows, cols))
    df = (rows - 1) * (cols - 1)
    x2 = pearson(table)
    lines = [("pearson_independence", test_values(x2, df))]
    if rows == 2 and cols == 2:
        lines.append(("pearson_independence_yates", test_values(pearson(table, True), df)))
    lines.append(("g_independence", test_values(g_statistic(table), df)))
    n = sum(Fraction(c) for c in counts)
    lines.append(("cramers_v", [mpmath.sqrt(to_mpf(x2 / (n * (min(rows, cols) - 1))))]))
    if (
        rows == 2
        and cols == 2
        and all(float(c).is_integer() for c in counts)
        and sum(counts) <= FISHER_LARGEST_TOTAL
    ):
        lines.append(("fisher_exact_2x2", [fisher(*[int(c) for c in counts])]))
    if steps:
        lines.append(("expected", [to_mpf(e) for _, e, *_ in table]))
        lines.append(("contributions", [to_mpf(d * d / e) for _, e, d, *_ in table]))
        if rows == 2 and cols == 2:
            lines.append(
                (
                    "yates_contributions",
                    [to_mpf(max(abs(d) - Fraction(1, 2), 0) ** 2 / e) for _, e, d, *_ in table],
                )
            )
        lines.append(
            (
                "adjusted_residuals",
                [to_mpf(d) / mpmath.sqrt(to_mpf(e * (1 - r) * (1 - c))) for _, e, d, r, c in table],
            )
        )
    return lines


@at_reference_digits
def fit_lines(observed, shares, steps):
    obs = [Fraction(o) for o in observed]
    S = [Fraction(s) for s in shares]
    n, total_share = sum(obs), sum(S)
    triples = [(o, n * s / total_share, o - n * s / total_share) for o, s in zip(obs, S)]
    df = len(obs) - 1
    x2 = pearson(triples)
    lines = [
        ("pearson_goodness_of_fit", test_values(x2, df)),
        ("g_goodness_of_fit", test_values(g_statistic(triples), df)),
        # w of a statistic beyond the doubles is +inf by the contract.
        ("cohens_w", [mpmath.sqrt(to_mpf(x2 / n)) if to_mpf(x2) < DBL_MAX else mpmath.inf]),
    ]
    if steps:
        lines.append(("expected", [to_mpf(e) for _, e, _ in triples]))
        lines.append(("contributions", [to_mpf(d * d / e) for _, e, d in triples]))
        lines.append(
            (
                "adjusted_residuals",
                [
                    to_mpf(d) / mpmath.sqrt(to_mpf(e * (1 - s / total_share)))
                    for (_, e, d), s in zip(triples, S)
                ],
            )
        )
    return lines


# ---- Fisher's exact test -----------------------------------------------------


@at_reference_digits
def fisher(a, b, c, d):
    """Two-sided p by two routes that must agree to 1e-40."""
    m, n, k = a + b, c + d, a + c
    total = m + n
    lo, hi = max(0, k - n), min(k, m)

    # Route 1: exact binomial coefficients for the observed table, then the
    # exact ratios of neighbouring tables, P(x + 1)/P(x), in 80-digit floats.
    with mpmath.workdps(80):
        observed = to_mpf(Fraction(math.comb(m, a) * math.comb(n, k - a), math.comb(total, k)))
        limit = 1 + FISHER_TOLERANCE
        relative = {a: mpf(1)}  # P(x)/P(a)
        for x in range(a, hi):
            relative[x + 1] = relative[x] * mpf((m - x) * (k - x)) / ((x + 1) * (n - k + x + 1))
        for x in range(a, lo, -1):
            relative[x - 1] = relative[x] * mpf(x * (n - k + x)) / ((m - x + 1) * (k - x + 1))
        first = observed * sum(r for r in relative.values() if r <= to_mpf(limit))

    # Route 2: each table's probability from mpmath's log-gamma, over the
    # tables whose probability is above 1e-70 of the observed one's.
    with mpmath.workdps(60 + int(math.log10(total + 1))):

        def log_choose(u, v):
            return mpmath.loggamma(u + 1) - mpmath.loggamma(v + 1) - mpmath.loggamma(u - v + 1)

        log_total = log_choose(total, k)

        def log_p(x):
            return log_choose(m, x) + log_choose(n, k - x) - log_total

        log_observed = log_p(a)
        bound = log_observed + mpmath.log(to_mpf(1 + FISHER_TOLERANCE))
        floor = log_observed - 161  # e^-161 < 1e-70
        second = mpf(0)
        for x in sorted(relative, key=lambda x: -relative[x]):
            lp = log_p(x)
            if lp < floor:
                break
            if lp <= bound:
                second += mpmath.exp(lp)
    if abs(first - second) > abs(first) * mpf(10) ** -40:
        raise ValueError(f"Fisher routes disagree for {a} {b} {c} {d}: {first} {second}")
    return first


# ---- The table ----------------------------------------------------------------


def read_cases(path=TABLE):
    """[{region, description, kind, rows, cols, counts, shares, expected}]"""
    cases = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            key = fields[0]
            if key == "case":
                cases.append({"region": fields[1], "description": fields[2], "expected": {}})
                continue
            case = cases[-1]

            def numbers(text):
                return [float(w) for w in text.split()]

            if key == "table":
                case.update(
                    kind=key, rows=int(fields[1]), cols=int(fields[2]), counts=numbers(fields[3])
                )
            elif key == "fit":
                case.update(kind=key, counts=numbers(fields[1]), shares=numbers(fields[2]))
            elif key == "fisher":
                case.update(kind=key, counts=numbers(fields[1]))
            else:
                case["expected"][key] = numbers(fields[1])
    return cases
