"""High-precision values of the chi-square density.

The density of a chi-square variate with df degrees of freedom at value is
f = x^(a−1)·e^−x / (2·Γ(a)) with a = df/2 and x = value/2. It is computed
twice, by independent routes, with enough digits for the size of its
exponent:

- by its logarithm, ln f = ln(x^a·e^−x/Γ(a)) − ln x − ln 2, the front factor
  from gamma_reference.log_front (for a >= 1 through a·(ln(1 + v) − v) and the
  Stirling correction from Bernoulli numbers);
- by the product itself: mpmath's power, exp and reciprocal gamma function.

`log_density(value, df)` returns ln f and raises gamma_reference.Disagreement
if the two differ by more than 1e-40 (relative to max(1, |ln f|)).

Needs Debian's python3-mpmath: run with /usr/bin/python3.
"""

import math

import mpmath
from mpmath import mpf

from tools.reference import gamma_reference
from tools.reference.gamma_reference import AGREEMENT, DIGITS, Disagreement


def _digits_for(a, x):
    """Working digits: DIGITS beyond those that the exponent's size takes."""
    size = max(abs(a), abs(x), 1)
    return DIGITS + 15 + int(mpmath.log10(size) + 1)


def _by_logarithm(a, x):
    return gamma_reference.log_front(a, x) - mpmath.log(x) - mpmath.log(2)


def _by_product(a, x):
    return mpmath.log(mpmath.power(x, a - 1) * mpmath.exp(-x) * mpmath.rgamma(a) / 2)


def log_density(value, df):
    """ln f for doubles value > 0 and df > 0, both finite, checked by two
    routes."""
    with mpmath.workdps(_digits_for(mpf(df) / 2, mpf(value) / 2)):
        a, x = mpf(df) / 2, mpf(value) / 2
        first, second = _by_logarithm(a, x), _by_product(a, x)
        if abs(first - second) > AGREEMENT * max(1, abs(first)):
            raise Disagreement(
                f"ln f(value = {value}, df = {df}): {mpmath.nstr(first, 30)} by "
                f"the logarithm, {mpmath.nstr(second, 30)} by the product"
            )
        return first


def density(value, df):
    """f as an mpf, checked by two routes."""
    log_f = log_density(value, df)
    with mpmath.workdps(DIGITS):
        return mpmath.exp(log_f)


def is_normal(f):
    """Whether the density is a normal double: the region of its goal."""
    return 2.2250738585072014e-308 <= f <= 1.7976931348623157e308 and math.isfinite(float(f))
