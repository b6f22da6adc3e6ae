"""High-precision references of the classic routines that the central
references do not serve: the incomplete beta function and its inverse, the
normal quantile and the discrete gamma rates. Each works at DIGITS digits;
the tails and quantiles of the gamma distribution come from gamma_reference.
Used by the accuracy report.
"""

import functools

import mpmath
from mpmath import mpf

from tools.reference import gamma_reference
from tools.reference.roots import illinois

DIGITS = 40


def at_digits(function):
    """function, run at DIGITS digits whatever the caller's precision."""

    @functools.wraps(function)
    def run(*args, **kwargs):
        with mpmath.workdps(DIGITS):
            return function(*args, **kwargs)

    return run


@at_digits
def beta_inc(x, a, b):
    """I_x(a, b) by the hypergeometric form, on the tail where it converges fast."""
    x, a, b = mpf(x), mpf(a), mpf(b)
    if x == 0 or x == 1:
        return x
    if x > (a + 1) / (a + b + 2):
        return 1 - beta_inc(1 - x, b, a)
    front = mpmath.exp(
        a * mpmath.log(x) + b * mpmath.log1p(-x) - mpmath.log(a) - mpmath.log(mpmath.beta(a, b))
    )
    return front * mpmath.hyp2f1(a + b, 1, a + 1, x, maxterms=10**7)


@at_digits
def log_beta(p, q):
    return float(mpmath.log(mpmath.beta(mpf(p), mpf(q))))


def solve_increasing(f, target, guess, logit=False):
    """The t with f(t) = target for an increasing f, by the Illinois method.

    The search runs on u = ln t (t positive) or, with logit, on
    u = ln(t / (1 - t)) (t in (0, 1)), so that roots far below the double
    range are found to full relative precision. The bracket is widened from
    guess outward.
    """
    target = mpf(target)
    if logit:

        def to_t(u):
            return 1 / (1 + mpmath.exp(-u))

        lo = hi = mpmath.log(mpf(guess) / (1 - mpf(guess)))
    else:
        to_t = mpmath.exp
        lo = hi = mpmath.log(mpf(guess))
    lo_limit, hi_limit = mpf(-1e7), mpf(1e7)  # mpmath's exponents are unbounded

    def g(u):
        return f(to_t(u)) - target

    width = mpf("1e-3")
    glo = g(lo)
    while glo > 0 and lo > lo_limit:
        lo = max(lo_limit, lo - width)
        width *= 4
        glo = g(lo)
    width = mpf("1e-3")
    ghi = g(hi)
    while ghi < 0 and hi < hi_limit:
        hi = min(hi_limit, hi + width)
        width *= 4
        ghi = g(hi)
    if glo > 0 or ghi < 0:
        raise ValueError(f"no bracket for target {target}")
    if glo == 0:
        return to_t(lo)
    if ghi == 0:
        return to_t(hi)
    tolerance = mpf(10) ** -30
    return to_t(illinois(g, lo, hi, glo, ghi, lambda lo, hi: hi - lo <= tolerance, 300))


@at_digits
def beta_quantile(p, q, alpha, guess):
    if not 0 < guess < 1:
        guess = 0.5
    return solve_increasing(lambda x: beta_inc(x, p, q), mpf(alpha), guess, logit=True)


@at_digits
def log_gamma(x):
    return mpmath.loggamma(mpf(x))


@at_digits
def normal_quantile(prob):
    return mpmath.sqrt(2) * mpmath.erfinv(2 * mpf(prob) - 1)


@at_digits
def discrete_gamma_rates(alpha, k, median):
    a = mpf(alpha)

    def cut(prob):  # the gamma quantile with shape and rate alpha
        return gamma_reference.quantile(prob, a, upper=False, check=False) / a

    if median:
        r = [cut(mpf(2 * i + 1) / (2 * k)) for i in range(k)]
        s = sum(r)
        return [k * v / s for v in r]
    cuts = [mpf(0)] + [cut(mpf(j) / k) for j in range(1, k)]
    upper = [gamma_reference.quick_tails(a + 1, a * c).q if c > 0 else mpf(1) for c in cuts] + [
        mpf(0)
    ]
    return [k * (upper[i] - upper[i + 1]) for i in range(k)]
