"""Roots for the references: the Illinois method (regula falsi with the
retained end's value halved), which keeps the bracket and converges
superlinearly in mpmath's precision."""


def illinois(f, low, high, f_low, f_high, close, iterations):
    """The root of f between low and high, where f changes sign (f_low and
    f_high are f there): f's exact zero where it meets one, else the middle
    of the bracket once close(low, high) holds or the iterations run out."""
    assert (f_low < 0) != (f_high < 0), (low, high, f_low, f_high)
    side = 0
    for _ in range(iterations):
        mid = high - f_high * (high - low) / (f_high - f_low)
        if not (min(low, high) < mid < max(low, high)):
            mid = (low + high) / 2
        f_mid = f(mid)
        if f_mid == 0:
            return mid
        if (f_mid < 0) == (f_high < 0):
            high, f_high = mid, f_mid
            if side == -1:
                f_low /= 2
            side = -1
        else:
            low, f_low = mid, f_mid
            if side == 1:
                f_high /= 2
            side = 1
        if close(low, high):
            break
    return (low + high) / 2
