"""High-precision values of the regularized incomplete gamma functions.

Shared by the reference-table generator and the accuracy and performance
reports. Every value is computed twice, by independent routes:

- by the integral: P and Q as integrals of exp(a·y − e^y) over y = ln t,
  evaluated by tanh-sinh quadrature around their peak, written so that no
  step cancels (the exponent is taken relative to its largest value on the
  range, and x^a·e^−x/Γ(a) through a·(v − ln(1 + v)) and the Stirling
  correction instead of a·ln x − x − ln Γ(a));
- by a second route: mpmath's gammainc where it is fast (a up to 1e6, where
  its series settle); beyond, an expansion in powers of 1/√a about the mean,
  where it converges fast (within some (√a)^(1/3) standard deviations), P's
  power series below 0.99a, mpmath above the mean, and elsewhere the
  integral again, by Gauss-Legendre quadrature at a higher precision.

`tails(a, x)` returns both and raises `Disagreement` if they differ by more
than 1e-40 relative (1e-40 relative to max(1, |ln|) for the logarithms).

Needs Debian's python3-mpmath: run with /usr/bin/python3.
"""

import math

import mpmath
from mpmath import mp, mpf

DIGITS = 60  # digits carried by every result
AGREEMENT = mpf(10) ** -40


class Disagreement(Exception):
    pass


class Tails:
    """P, Q and their logarithms; P or Q is 0 where it lies below 1e-330."""

    def __init__(self, log_p, log_q):
        self.log_p, self.log_q = log_p, log_q
        self.p = _exp_or_zero(log_p)
        self.q = _exp_or_zero(log_q)

    @classmethod
    def from_smaller(cls, log_p, log_q):
        """The tails with the larger one taken as 1 minus the smaller, whose
        digits the routes hold."""
        if log_p < log_q:
            log_q = mpmath.log1p(-mpmath.exp(log_p))
        else:
            log_p = mpmath.log1p(-mpmath.exp(log_q))
        return cls(log_p, log_q)


def _exp_or_zero(log_value):
    return mpf(0) if log_value < -760 else mpmath.exp(log_value)


def logs_agree(log_u, log_v, agreement):
    """Whether two routes' logarithms of a tail agree: to `agreement` (the
    tails to that much relative), or, where both tails lie beyond the doubles
    (ln below −760), the logarithms to `agreement` relative to themselves."""
    difference = abs(log_u - log_v)
    return difference <= agreement or (
        log_u < -760 and log_v < -760 and difference <= agreement * abs(log_u)
    )


# ---- Pieces shared by both routes ------------------------------------------


def stirling_correction(a):
    """μ(a) = ln Γ(a) − (a − ½)·ln a + a − ½·ln 2π, for a >= 1."""
    a = mpf(a)
    if a >= 1e8:
        # The Stirling series: its terms fall faster than 1e-8^(2k−1).
        total = mpf(0)
        for k in range(1, 40):
            term = mpmath.bernoulli(2 * k) / (2 * k * (2 * k - 1) * a ** (2 * k - 1))
            total += term
            if abs(term) < abs(total) * mpf(10) ** -(mp.dps + 5):
                break
        return total
    with mpmath.workdps(mp.dps + 2 * int(math.log10(a) + 1) + 10):
        return (
            mpmath.loggamma(a)
            - (a - mpf(1) / 2) * mpmath.log(a)
            + a
            - mpmath.log(2 * mpmath.pi) / 2
        )


def _log1pmx(v):
    """ln(1 + v) − v without cancellation for small v."""
    if abs(v) < mpf("0.25"):
        total, power, k = mpf(0), v * v, 2
        while True:
            term = power / k * (1 if k % 2 else -1)
            total += term
            if abs(term) <= abs(total) * mpf(10) ** -(mp.dps + 5):
                return total
            power *= v
            k += 1
    return mpmath.log1p(v) - v


def log_front(a, x):
    """ln(x^a·e^−x/Γ(a)) for mpf a > 0 and x > 0."""
    if a < 1:
        return a * mpmath.log(x) - x - mpmath.loggamma(a)
    v = (x - a) / a
    if abs(v) < mpf("0.5"):
        shape = a * _log1pmx(v)
    else:
        shape = a * (mpmath.log(x) - mpmath.log(a)) - (x - a)
    return shape + mpmath.log(a / (2 * mpmath.pi)) / 2 - stirling_correction(a)


def _expm1mx(t):
    """e^t − 1 − t without cancellation for small t."""
    if abs(t) < mpf("0.5"):
        total, term, k = mpf(0), t * t / 2, 2
        while abs(term) > abs(total) * mpf(10) ** -(mp.dps + 5):
            total += term
            k += 1
            term *= t / k
        return total
    return mpmath.expm1(t) - t


def _log_series_below(a, y):
    """ln of ∫ from −∞ to y of exp(a·s − e^s) ds, for y <= −40: a fast series."""
    total, k, fact = mpf(0), 0, mpf(1)
    while True:
        term = (-1) ** k * mpmath.exp(k * y) / (fact * (a + k))
        total += term
        if abs(term) <= abs(total) * mpf(10) ** -(mp.dps + 5):
            return a * y + mpmath.log(total)
        k += 1
        fact *= k


# ---- First route: the integral by tanh-sinh quadrature ---------------------


def _offset(to, origin):
    """ln(to/origin) for mpf to, origin > 0, exact when they are close."""
    if origin / 2 <= to <= 2 * origin:
        return mpmath.log1p((to - origin) / origin)
    return mpmath.log(to) - mpmath.log(origin)


def _log_integral(a, lo, hi, method):
    """∫ exp(a·y − e^y) dy between lo and hi, each given as (y, e^y) so that
    x enters exactly; hi may be (inf, inf). The integrand is taken relative to
    its value at the largest point of the range, the anchor, and integrated
    over t = y − anchor, so that widths far below the anchor's own ulp (1/√a
    for a = 1e300) stay resolved. Returns (e^anchor, ln I)."""
    peak = (mpmath.log(a), a)
    if lo[0] <= peak[0] <= hi[0]:
        anchor = peak
    else:
        anchor = lo if peak[0] < lo[0] else hi
    y_anchor, big = anchor

    def relative(t):  # F(anchor + t) − F(anchor), written without cancellation
        if y_anchor + t > 800:  # e^y beyond every double a·y: nothing left
            return mpf(0)
        return mpmath.exp((a - big) * t - big * _expm1mx(t))

    t_lo = mpf(0) if anchor is lo else _offset(lo[1], big)
    t_hi = mpmath.inf if hi[0] == mpmath.inf else (mpf(0) if anchor is hi else _offset(hi[1], big))
    t_peak = _offset(a, big)

    # Break points at the natural widths: 1/√a around the peak, the decay
    # length at the range's finite ends, and fixed points in y where e^y
    # overtakes a·y for small a.
    # Steps grow by 8 from each width up to about 100 in t.
    def ladder(centre, width):
        for k in range(int(mpmath.log(100 / width) / mpmath.log(8)) + 2):
            points.update((centre - width * 8**k, centre + width * 8**k))

    points = {mpf(0), t_peak}
    ladder(t_peak, 1 / mpmath.sqrt(max(a, mpf(1))))
    for t_end, (_, e_end) in ((t_lo, lo), (t_hi, hi)):
        if mpmath.isfinite(t_end):
            ladder(t_end, 1 / (abs(a - e_end) + mpmath.sqrt(e_end) + mpf(10) ** -30))
    points.update(mpf(p) - y_anchor for p in (-40, -20, -10, -5, -2, -1, 0, 1, 2, 3, 4, 5, 7))
    nodes = [t_lo] + sorted(p for p in points if t_lo < p < t_hi) + [t_hi]
    # mpmath's quadrature stops on an absolute error: integrate over u = t/s,
    # s the width at the anchor, so that the integral is of order 1.
    s = 1 / (abs(a - big) + mpmath.sqrt(big)) if anchor is not peak else 1 / mpmath.sqrt(a)
    s = min(s, mpf(1))
    scaled = [n / s for n in nodes]
    total = mpmath.quad(lambda u: relative(s * u), scaled, method=method)
    return big, mpmath.log(s * total)


def _log_tails_by_integral(a, x, method="tanh-sinh"):
    """(ln P, ln Q) for mpf a > 0 and x > 0, from the integral."""
    y0 = (mpmath.log(x), x)
    # Q: the integral from ln x upwards.
    big, log_i = _log_integral(a, y0, (mpmath.inf, mpmath.inf), method)
    log_q = log_front(a, big) + log_i
    # P: the series below y = −40 and the integral above it.
    cut = mpf(-40)
    if y0[0] <= cut:
        log_p = _log_series_below(a, y0[0]) - mpmath.loggamma(a)
    else:
        big, log_i = _log_integral(a, (cut, mpmath.exp(cut)), y0, method)
        log_upper_part = log_front(a, big) + log_i
        log_lower_part = _log_series_below(a, cut) - mpmath.loggamma(a)
        log_p = log_upper_part + mpmath.log1p(mpmath.exp(log_lower_part - log_upper_part))
    return log_p, log_q


# ---- Second route -----------------------------------------------------------


def _log_tails_by_mpmath(a, x):
    """From mpmath's gammainc, for a up to about 1e6: each tail on its own,
    or, where mpmath's series for one does not settle, as 1 minus the other
    (which is then the small one)."""

    def attempt(low, high):
        try:
            return mpmath.gammainc(a, low, high, regularized=True)
        except mpmath.libmp.NoConvergence:
            return None

    p, q = attempt(0, x), attempt(x, mpmath.inf)
    if p is None and q is None:
        raise Disagreement(f"mpmath settles neither tail at a = {a}, x = {x}")
    # For large a just below the mean gammainc can return garbage without a
    # warning (at a = 5e7, x = 0.9956a: P negative, Q = 1e-72).
    if any(v is not None and not 0 <= v <= 1 for v in (p, q)) or (
        p is not None and q is not None and abs(p + q - 1) > mpf(10) ** -40
    ):
        raise Disagreement(f"mpmath gives P = {p}, Q = {q} at a = {a}, x = {x}")
    log_p = mpmath.log(p) if p is not None else mpmath.log1p(-q)
    log_q = mpmath.log(q) if q is not None else mpmath.log1p(-p)
    return log_p, log_q


def _log_tails_by_expansion(a, x, terms=60):
    """Near the mean for large a: with t = w/√a the integrand of Q is
    e^(−w²/2)·exp(−Σ_k≥3 w^k·ε^(k−2)/k!), ε = 1/√a; its power series in ε has
    polynomial coefficients in w, each integrated in closed form."""
    eps = 1 / mpmath.sqrt(a)
    w0 = mpmath.sqrt(a) * mpmath.log(x / a)
    # h_m(w) = −w^(m+2)/(m+2)!, E = exp(Σ h_m ε^m): E_n = (1/n)·Σ m·h_m·E_(n−m).
    series = [{0: mpf(1)}]
    for n in range(1, terms):
        poly = {}
        for m in range(1, n + 1):
            coeff = -mpf(m) / mpmath.factorial(m + 2) / n
            for power, c in series[n - m].items():
                poly[power + m + 2] = poly.get(power + m + 2, 0) + coeff * c
        series.append(poly)
    top = max(p for poly in series for p in poly)

    def upper_moments(w):  # ∫ from w to ∞ of u^i·e^(−u²/2) du, i = 0 … top
        gauss = mpmath.exp(-w * w / 2)
        m = [mpmath.sqrt(mpmath.pi / 2) * mpmath.erfc(w / mpmath.sqrt(2)), gauss]
        for i in range(2, top + 1):
            m.append(w ** (i - 1) * gauss + (i - 1) * m[i - 2])
        return m

    # The lower moments by symmetry, so that a tiny P is no difference.
    upper = upper_moments(w0)
    lower = [(-1) ** i * m for i, m in enumerate(upper_moments(-w0))]
    sums = []
    for moments in (lower, upper):
        total, term = mpf(0), None
        for n, poly in enumerate(series):
            term = eps**n * sum(c * moments[p] for p, c in poly.items())
            total += term
        if abs(term) > abs(total) * mpf(10) ** -50:
            raise Disagreement(f"expansion did not settle for a = {a}, x = {x}")
        sums.append(total)
    p_sum, q_sum = sums
    log_scale = -stirling_correction(a) - mpmath.log(2 * mpmath.pi) / 2
    return log_scale + mpmath.log(p_sum), log_scale + mpmath.log(q_sum)


def _log_tails_second_route(a, x):
    # mpmath's series crawl, or stall, for large a just below the mean.
    if a <= 1e6:
        try:
            return _log_tails_by_mpmath(a, x)
        except Disagreement:
            pass
    w0 = mpmath.sqrt(a) * mpmath.log(x / a)
    eps = 1 / mpmath.sqrt(a)
    if abs(w0) ** 3 * eps < 1 and abs(w0) * eps < mpf("0.01"):
        try:
            return _log_tails_by_expansion(a, x)
        except Disagreement:
            pass
    if x <= a * mpf("0.99"):  # P's series: its terms shrink by x/(a + n)
        total, term, n = mpf(1), mpf(1), 0
        while term > total * mpf(10) ** -(mp.dps + 5):
            n += 1
            term *= x / (a + n)
            total += term
        log_p = log_front(a, x) - mpmath.log(a) + mpmath.log(total)
        return log_p, mpmath.log1p(-mpmath.exp(log_p))
    if a <= 1e9:  # above the mean mpmath is fast again
        try:
            return _log_tails_by_mpmath(a, x)
        except Disagreement:
            pass
    with mpmath.workdps(mp.dps + 20):
        return _log_tails_by_integral(a, x, method="gauss-legendre")


# ---- The checked values -------------------------------------------------------


def tails(a, x):
    """Tails(ln P, ln Q) of P(a, x) and Q(a, x) for doubles a > 0, x >= 0,
    both finite, checked by two routes."""
    with mpmath.workdps(DIGITS + 15):
        a, x = mpf(a), mpf(x)
        if x == 0:
            return Tails(mpf("-inf"), mpf(0))
        first = _log_tails_by_integral(a, x)
        second = _log_tails_second_route(a, x)
        for name, u, v in (("ln P", first[0], second[0]), ("ln Q", first[1], second[1])):
            if not logs_agree(u, v, AGREEMENT):
                raise Disagreement(
                    f"{name}(a = {a}, x = {x}): {mpmath.nstr(u, 30)} by the "
                    f"integral, {mpmath.nstr(v, 30)} by the second route"
                )
        return Tails.from_smaller(*first)


def _bracket_newton(f, y, lo_limit, step):
    """The root of the increasing f(y) = (value, slope) by Newton steps kept
    inside a bracket, which is first widened from y outward by step, doubled
    each time. Returns None when the root lies below lo_limit."""
    value, slope = f(y)
    lo = hi = None
    step = mpf(step)
    while lo is None or hi is None:
        if value < 0:
            lo = y
            if hi is None:
                y = y + step
        else:
            hi = y
            if lo is None:
                y = y - step
                if y < lo_limit:
                    if f(lo_limit)[0] > 0:
                        return None
                    lo, y = lo_limit, lo_limit
        step *= 2
        value, slope = f(y)
    y = (lo + hi) / 2 if not lo <= y <= hi else y
    for _ in range(400):
        value, slope = f(y)
        if value == 0:
            return y
        if value < 0:
            lo = y
        else:
            hi = y
        new = y - value / slope if slope > 0 else (lo + hi) / 2
        if not lo < new < hi:
            new = (lo + hi) / 2
        if abs(new - y) <= mpf(10) ** -(DIGITS + 5) * max(1, abs(y)) or hi - lo <= mpf(10) ** -(
            DIGITS + 5
        ) * max(1, abs(y)):
            return new
        y = new
    raise Disagreement("root did not settle")


def short(v):
    """v as a double rounded to 6 significant digits, so that table rows read
    easily."""
    return float(f"{float(v):.6g}")


def point_where(excess, start, step):
    """A short double x where excess(x) crosses 0, for an excess that is
    positive at x = e^start and falls steadily as ln x moves from start in the
    direction of step: the points in the far tails of the reference tables.
    Bisection on ln x, once the bracket, widened from start by step and doubled,
    holds the crossing; x is found to 1e-12, far below its rounding. The caller
    sets the working precision."""

    def f(y):
        return excess(mpmath.exp(y))

    inside = mpf(start)
    outside = inside + step
    while f(outside) > 0:
        outside = inside + 2 * (outside - inside)
    while abs(outside - inside) > mpf(10) ** -12:
        mid = (inside + outside) / 2
        if f(mid) > 0:
            inside = mid
        else:
            outside = mid
    return short(mpmath.exp((inside + outside) / 2))


def quantile(prob, a, upper, check=True):
    """The x with P(a, x) = prob (or Q(a, x) = prob when upper), for prob in
    (0, 1) and a > 0: an mpf, or 0 where x lies below the least double. Found
    by Newton steps on ln x with the second route, then (with check) checked
    by the integral: its tail at x must match prob to 1e-40, scaled by the
    conditioning of x."""
    with mpmath.workdps(DIGITS + 15):
        a, prob = mpf(a), mpf(prob)
        # Solve for the smaller tail: P = p or Q = q, whichever is below 1/2.
        lower_tail = (prob <= 0.5) != upper
        target = mpmath.log(prob if prob <= 0.5 else 1 - prob)
        index = 0 if lower_tail else 1

        def f(y):  # ln tail − target, increasing in y, and its slope
            x = mpmath.exp(y)
            log_tail = _log_tails_second_route(a, x)[index]
            slope = mpmath.exp(log_front(a, x) - log_tail)
            return (log_tail - target, slope) if lower_tail else (target - log_tail, slope)

        if a >= 1:
            guess = mpmath.log(a)  # the mean; the bracket widens from there
        else:
            guess = (target + mpmath.loggamma(a + 1)) / a if lower_tail else mpmath.log(a + 1)
        guess = max(min(guess, mpf(700)), mpf(-740))
        # Steps of one standard deviation in ln x (1/√a) keep the search where
        # the second route is fast for large a.
        y = _bracket_newton(f, guess, mpf(-746), min(1, 1 / mpmath.sqrt(a)))
        if y is None:
            return mpf(0)
        x = mpmath.exp(y)
        if not check:
            return x
        log_tail = _log_tails_by_integral(a, x)[index]
        slope = mpmath.exp(log_front(a, x) - log_tail)
        if abs(log_tail - target) > AGREEMENT * max(1, slope):
            raise Disagreement(f"quantile({prob}, a = {a}): integral gives {log_tail} at {x}")
        return x


def quick_tails(a, x):
    """Tails of P(a, x) and Q(a, x) by the second route alone: for plots and
    reports over many points, where a check of each point would take hours."""
    with mpmath.workdps(DIGITS + 15):
        a, x = mpf(a), mpf(x)
        if x == 0:
            return Tails(mpf("-inf"), mpf(0))
        return Tails.from_smaller(*_log_tails_second_route(a, x))
