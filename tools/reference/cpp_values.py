"""How the reference generators write values into their C++ tables."""

import math


def cpp_double(v):
    """v as a C++ double literal that gives back the same double: 17
    significant digits, 0 as 0.0 and infinity as the tests' kInf."""
    v = float(v)
    if v == 0:
        return '0.0'
    if math.isinf(v):
        return 'kInf' if v > 0 else '-kInf'
    return f'{v:.17g}'
