"""High-precision values of the noncentral chi-square distribution.

Shared by the reference-table generator and the accuracy report. With
a = df/2, μ = ncp/2 and y = x/2, X has the tails

    P(X <= x) = Σ_j e^-μ μ^j/j! · P(a + j, y),   P(X > x) = the same with Q,

and the density ½ e^(-(x+λ)/2) (x/λ)^(df/4 - 1/2) I_(df/2-1)(√(λx)).
Every tail is computed twice, by independent routes:

- the mixture: the Poisson sum of central tails at high precision, each
  tail walked in the direction in which it grows (Q(b + 1, y) = Q(b, y) +
  y^b e^-y/Γ(b + 1) upwards, P(b - 1, y) = P(b, y) + y^(b-1) e^-y/Γ(b)
  downwards) from one central tail computed directly far out, where its
  term is negligible;
- the density: tanh-sinh quadrature of the Bessel form, taken relative to
  its largest value on the range, with break points at its natural widths.

`tails(x, df, ncp)` returns both tails and ln P(X > x) and raises
gamma_reference's `Disagreement` where the routes differ by more than 1e-22
relative (1e-22 relative to max(1, |ln|) for the logarithm). ncp = 0 is the
central distribution, checked by gamma_reference's own two routes.

Needs Debian's python3-mpmath: run with /usr/bin/python3.
"""

import mpmath
from mpmath import mpf

from tools.reference import gamma_reference
from tools.reference.gamma_reference import Disagreement

DIGITS = 36
AGREEMENT = mpf(10) ** -22
NEGLIGIBLE = mpf(10) ** -(DIGITS + 3)


class Tails(gamma_reference.Tails):
    """P(X <= x) and P(X > x) as lower and upper, and their logarithms; a tail
    below 1e-330 is 0."""

    lower = property(lambda self: self.p)
    upper = property(lambda self: self.q)
    log_lower = property(lambda self: self.log_p)
    log_upper = property(lambda self: self.log_q)


# ---- First route: the Poisson mixture ------------------------------------------


def _term_mode(a, mu, y, upper):
    """The j near which e^-μ μ^j/j! · T(a + j, y) peaks: the root of
    (j + 1)(j + a) = μ(y + 1) for Q, j(j + a + 1) = μy for P."""
    if upper:
        b, c = a + 1, a - mu * (y + 1)
    else:
        b, c = a + 1, -mu * y
    return max(0, int((-b + mpmath.sqrt(b * b - 4 * c)) / 2))


def _log_weight(mu, j):
    return -mu + j * mpmath.log(mu) - mpmath.loggamma(j + 1)


def _central(a, y, upper):
    t = gamma_reference.quick_tails(a, y)
    return t.log_q if upper else t.log_p


def _log_term(a, mu, y, j, upper):
    return _log_weight(mu, j) + _central(a + j, y, upper)


def _log_mixture(a, mu, y, upper):
    """ln of Σ_j w_j T(a + j, y) for T = Q (upper) or P."""
    j0 = _term_mode(a, mu, y, upper)
    sigma = 1 / mpmath.sqrt(1 / mpf(j0 + 1) + 1 / (a + j0))
    peak = _log_term(a, mu, y, j0, upper)
    reach = int(20 * sigma) + 20
    # The far end, where the walk starts: its term must be negligible.
    while True:
        start = max(0, j0 - reach) if upper else j0 + reach
        if upper and start == 0:
            break
        if _log_term(a, mu, y, start, upper) - peak < mpmath.log(NEGLIGIBLE):
            break
        reach *= 2
    j = start
    b = a + j
    tail = mpmath.exp(_central(b, y, upper))
    log_scale = peak  # terms relative to the peak's
    w = mpmath.exp(_log_weight(mu, j) - log_scale)
    if upper:
        f = mpmath.exp(b * mpmath.log(y) - y - mpmath.loggamma(b + 1))  # Q(b+1) - Q(b)
    else:
        f = mpmath.exp((b - 1) * mpmath.log(y) - y - mpmath.loggamma(b))  # P(b-1) - P(b)
    total = mpf(0)
    previous = mpf(0)
    while True:
        term = w * tail
        total += term
        past_peak = (j > j0) if upper else (j < j0)
        if past_peak and term < previous and term <= NEGLIGIBLE * total:
            break
        previous = term
        if upper:
            tail += f
            f *= y / (b + 1)
            w *= mu / (j + 1)
            j += 1
            b += 1
        else:
            if j == 0:
                break
            tail += f
            f *= (b - 1) / y
            w *= j / mu
            j -= 1
            b -= 1
    return log_scale + mpmath.log(total)


# ---- Second route: the Bessel-form density -------------------------------------

DEBYE_ORDER = 200  # from this order on, ln I_ν by Debye's expansion
DEBYE_TERMS = 24


def _debye_polynomials():
    """u_k(t) of Debye's expansion as coefficient lists (DLMF 10.41.10):
    u_0 = 1, u_(k+1)(t) = ½t²(1 - t²)u_k'(t) + ⅛∫_0^t (1 - 5s²)u_k(s) ds."""
    polys = [[mpf(1)]]
    for _ in range(DEBYE_TERMS - 1):
        u = polys[-1]
        derivative = [i * c for i, c in enumerate(u)][1:]
        nxt = [mpf(0)] * (len(u) + 3)
        for i, c in enumerate(derivative):  # ½t²(1 - t²)·t^i
            nxt[i + 2] += c / 2
            if i + 4 < len(nxt):
                nxt[i + 4] -= c / 2
        for i, c in enumerate(u):  # ⅛∫(1 - 5s²)s^i
            nxt[i + 1] += c / 8 / (i + 1)
            if i + 3 < len(nxt):
                nxt[i + 3] -= 5 * c / 8 / (i + 3)
        polys.append(nxt)
    return polys


_DEBYE = None


def log_besseli(nu, z):
    """ln I_ν(z); for large ν by Debye's uniform expansion, where mpmath's series
    does not settle."""
    global _DEBYE
    if nu < DEBYE_ORDER:
        return mpmath.log(mpmath.besseli(nu, z))
    if _DEBYE is None:
        _DEBYE = _debye_polynomials()
    w = z / nu
    root = mpmath.sqrt(1 + w * w)
    t = 1 / root
    eta = root + mpmath.log(w / (1 + root))
    total, power = mpf(0), mpf(1)
    for u in _DEBYE:
        total += mpmath.polyval(u[::-1], t) * power
        power /= nu
    return nu * eta - mpmath.log(2 * mpmath.pi * nu) / 2 - mpmath.log(root) / 2 + mpmath.log(total)


def log_density(t, k, lam):
    nu = k / 2 - 1
    z = mpmath.sqrt(lam * t)
    return (
        -mpmath.log(2)
        - (t + lam) / 2
        + (k / 4 - mpf(1) / 2) * mpmath.log(t / lam)
        + log_besseli(nu, z)
    )


def _slope(t, k, lam):
    h = t * mpf(10) ** -12
    return (log_density(t + h, k, lam) - log_density(t - h, k, lam)) / (2 * h)


def _log_quad(k, lam, lo, hi):
    """ln ∫ density from lo to hi (hi may be inf), lo > 0."""
    mean, sd = k + lam, mpmath.sqrt(2 * (k + 2 * lam))
    mode = max(mean - 2 - sd / 10, mpf(0))  # near the density's peak
    anchor = min(max(mode, lo), hi if mpmath.isfinite(hi) else mode + lo)
    log_anchor = log_density(anchor, k, lam)
    points = {lo}
    if mpmath.isfinite(hi):
        points.add(hi)

    def ladder(centre, width):
        for i in range(40):
            step = width * mpf(4) ** i
            if step > 200 * (sd + centre):
                break
            for p in (centre - step, centre + step):
                if lo < p and (p < hi):
                    points.add(p)

    ladder(anchor, min(sd, anchor) / 4 if anchor > 0 else sd / 4)
    for end in (lo, hi):
        if mpmath.isfinite(end):
            ladder(end, 1 / max(abs(_slope(end, k, lam)), 1 / (sd + end)))
    nodes = sorted(points)
    if not mpmath.isfinite(hi):
        nodes.append(mpmath.inf)
    # Integrate over u = (t - anchor)/s so that the integral is of order 1.
    s = min(sd, anchor) if anchor > 0 else sd
    s = min(s, 1 / abs(_slope(anchor, k, lam))) if anchor > 0 and _slope(anchor, k, lam) != 0 else s

    def g(u):
        t = anchor + s * u
        if t <= 0:
            return mpf(0)
        return mpmath.exp(log_density(t, k, lam) - log_anchor)

    total = mpmath.quad(g, [(n - anchor) / s if mpmath.isfinite(n) else n for n in nodes])
    return log_anchor + mpmath.log(s * total)


def _log_quad_lower(k, lam, x):
    """ln ∫ density from 0 to x. For d.f. below 2 the density is singular at 0:
    there t = t1·u^(2/k) turns t^(k/2 - 1) dt into a smooth integrand."""
    t1 = min(x, mpf(1) / (1 + lam), (k + lam) / 8)
    parts = []
    if k < 2:

        def g(u):
            if u == 0:
                return mpf(0)
            t = t1 * u ** (2 / k)
            return mpmath.exp(log_density(t, k, lam) - log_t1) * t * (2 / k) / u

        log_t1 = log_density(t1, k, lam)
        parts.append(log_t1 + mpmath.log(mpmath.quad(g, [0, mpf(1) / 2, 1])))
    else:
        log_t1 = log_density(t1, k, lam)

        def g(t):
            return mpmath.exp(log_density(t, k, lam) - log_t1) if t > 0 else mpf(0)

        parts.append(log_t1 + mpmath.log(mpmath.quad(g, [0, t1 / 2, t1])))
    if x > t1:
        parts.append(_log_quad(k, lam, t1, x))
    big = max(parts)
    return big + mpmath.log(sum(mpmath.exp(p - big) for p in parts))


# ---- The checked values ------------------------------------------------------------


def _central_tails(route, x, df):
    """The central distribution's tails by one of gamma_reference's routes."""
    t = route(df / 2, x / 2)
    return Tails(t.log_p, t.log_q)


def _log_tail_mixture(x, df, ncp, upper):
    if ncp == 0:
        t = gamma_reference.quick_tails(df / 2, x / 2)
        return t.log_q if upper else t.log_p
    return _log_mixture(df / 2, ncp / 2, x / 2, upper)


def _log_tails_mixture(x, df, ncp):
    """(ln P, ln Q) by the mixture."""
    return _log_tail_mixture(x, df, ncp, False), _log_tail_mixture(x, df, ncp, True)


def tails(x, df, ncp):
    """Tails of the noncentral chi-square at doubles x > 0, df > 0, ncp >= 0."""
    with mpmath.workdps(DIGITS):
        x, df, ncp = mpf(x), mpf(df), mpf(ncp)
        if ncp == 0:
            return _central_tails(gamma_reference.tails, x, df)
        first = _log_tails_mixture(x, df, ncp)
        second = (_log_quad_lower(df, ncp, x), _log_quad(df, ncp, x, mpmath.inf))
        for name, u, v in (("ln P", first[0], second[0]), ("ln Q", first[1], second[1])):
            if not gamma_reference.logs_agree(u, v, AGREEMENT):
                raise Disagreement(
                    f"{name}(x = {x}, df = {df}, ncp = {ncp}): "
                    f"{mpmath.nstr(u, 30)} by the mixture, "
                    f"{mpmath.nstr(v, 30)} by the density"
                )
        return Tails.from_smaller(*first)


def quick_tails(x, df, ncp):
    """The mixture alone: for reports over many points."""
    with mpmath.workdps(DIGITS):
        x, df, ncp = mpf(x), mpf(df), mpf(ncp)
        if ncp == 0:
            return _central_tails(gamma_reference.quick_tails, x, df)
        return Tails.from_smaller(*_log_tails_mixture(x, df, ncp))


def _log_density_mixture(x, df, ncp):
    """ln of the density by the mixture of central densities (for Newton)."""
    a, mu, y = df / 2, ncp / 2, x / 2
    if ncp == 0:
        return (a - 1) * mpmath.log(y) - y - mpmath.loggamma(a) - mpmath.log(2)
    j0 = int(mu)
    sigma = mpmath.sqrt(mu + 1)
    lo, hi = max(0, j0 - int(40 * sigma) - 40), j0 + int(40 * sigma) + 40
    terms = (
        [
            _log_weight(mu, j) + (a + j - 1) * mpmath.log(y) - y - mpmath.loggamma(a + j)
            for j in range(lo, hi + 1, 1)
        ]
        if hi - lo < 4000
        else None
    )
    if terms is None:  # the density in the Bessel form
        return log_density(x, df, ncp)
    big = max(terms)
    return big + mpmath.log(sum(mpmath.exp(t - big) for t in terms)) - mpmath.log(2)


def quantile(prob, df, ncp, upper):
    """x with P(X > x) = prob (upper) or P(X <= x) = prob, by Newton's method on
    ln x with the mixture, checked by the density route: its tail at x must
    match prob to 1e-22 times the conditioning."""
    with mpmath.workdps(DIGITS):
        prob, df, ncp = mpf(prob), mpf(df), mpf(ncp)
        # Solve for the smaller tail.
        solve_upper = upper if prob <= 0.5 else not upper
        target = mpmath.log(prob if prob <= 0.5 else 1 - prob)

        def f(v):  # ln T(e^v) - target, increasing in v, and its slope
            x = mpmath.exp(v)
            log_t = _log_tail_mixture(x, df, ncp, solve_upper)
            slope = mpmath.exp(_log_density_mixture(x, df, ncp) + v - log_t)
            return (target - log_t, slope) if solve_upper else (log_t - target, slope)

        mean = df + ncp
        v = gamma_reference._bracket_newton(
            f, mpmath.log(mean), mpf(-740), min(1, 2 / mpmath.sqrt(mean))
        )
        if v is None:
            return mpf(0)
        x = mpmath.exp(v)
        log_t = (
            (_log_quad(df, ncp, x, mpmath.inf) if solve_upper else _log_quad_lower(df, ncp, x))
            if ncp > 0
            else _log_tail_mixture(x, df, ncp, solve_upper)
        )
        slope = abs(f(v)[1])
        if abs(log_t - target) > AGREEMENT * max(1, slope):
            raise Disagreement(f"quantile({prob}, {df}, {ncp}): density gives {log_t} at {x}")
        return x


def critical_value(alpha, df):
    """The central upper quantile c with Q(df/2, c/2) = alpha."""
    with mpmath.workdps(DIGITS):
        return 2 * gamma_reference.quantile(mpf(alpha), mpf(df) / 2, upper=True)


def power(w, n, df, alpha):
    """P(X > c) for X noncentral with ncp = w²n and c the central critical
    value, both tails checked by the two routes."""
    with mpmath.workdps(DIGITS):
        c = critical_value(alpha, df)
        lam = mpf(w) ** 2 * mpf(n)
        return tails(c, df, lam).upper


def sample_size(w, df, alpha, target):
    """The real n with power(w, n, df, alpha) = target, by Newton's method on
    λ with the mixture (∂Q/∂λ = (Q_(df+2) - Q_df)/2), checked by the density
    route."""
    with mpmath.workdps(DIGITS):
        w, df, target = mpf(w), mpf(df), mpf(target)
        c = critical_value(alpha, df)

        def q(lam, k):
            return mpmath.exp(_log_tail_mixture(c, k, lam, True))

        lam = mpf(1)
        lo, hi = mpf(0), None
        for _ in range(200):
            value = q(lam, df) - target
            if value < 0:
                lo = lam
            else:
                hi = lam
            slope = (q(lam, df + 2) - q(lam, df)) / 2
            new = lam - value / slope if slope > 0 else -1
            if not (lo < new and (hi is None or new < hi)):
                new = (lo + hi) / 2 if hi is not None else 2 * lam
            if abs(new - lam) <= mpf(10) ** -(DIGITS - 5) * lam:
                lam = new
                break
            lam = new
        else:
            raise Disagreement(f"sample size did not settle for w = {w}, df = {df}")
        check = mpmath.exp(_log_quad(df, lam, c, mpmath.inf))
        if abs(check - target) > AGREEMENT * 100:
            raise Disagreement(f"sample size: the density gives power {check} at λ = {lam}")
        return lam / (w * w)
