#!/usr/bin/python3
"""Checks the expected result texts of the field-text table against mpmath.

Usage: python3 -m tools.field_texts.check_field_texts [TABLE]
(default result_rule/tests/data/field_texts.tsv)

Reads every row's two field texts as the program does: the first 80
characters of each, converted as strtod converts them (leading white space,
then the longest leading decimal or hexadecimal number, inf or nan; 0 when
there is none). Where the pair is valid (d.f. at least 1, value above 0, both
finite) it computes the upper tail Q(df/2, value/2) with 50 digits and checks
that the row's text is that value rounded to six decimals; elsewhere the text
must be "*****".

Run it after every edit of the table; the tests do not run it. Needs Debian's
python3-mpmath: run it with /usr/bin/python3. Exits with 1 on any mismatch.
"""

import os
import re
import sys

import mpmath
from mpmath import mp, mpf

from tools.field_texts.field_text_table import read_table

mp.dps = 50

FIELD_CHARACTERS = 80
INVALID = "*****"
# A true value closer than this to a rounding boundary of the sixth decimal
# could round either way in double arithmetic: such rows are reported.
BOUNDARY_MARGIN = mpf("1e-9")

# strtod's forms, after the white space it skips (C locale).
HEXADECIMAL = re.compile(
    r"[+-]?0[xX](?:[0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)" r"(?:[pP][+-]?\d+)?"
)
DECIMAL = re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")
INFINITY = re.compile(r"([+-]?)inf(?:inity)?", re.IGNORECASE)
NAN = re.compile(r"[+-]?nan(?:\([0-9A-Za-z_]*\))?", re.IGNORECASE)


def field_number(text):
    """The double that strtod reads from the first 80 characters of text."""
    text = text[:FIELD_CHARACTERS].lstrip(" \t\n\v\f\r")
    match = HEXADECIMAL.match(text)
    if match:
        sign = -1.0 if match.group().startswith("-") else 1.0
        return sign * float.fromhex(match.group().lstrip("+-"))
    match = INFINITY.match(text)
    if match:
        return float(match.group(1) + "inf")
    if NAN.match(text):
        return float("nan")
    match = DECIMAL.match(text)
    # Python's conversion rounds to the nearest double as strtod does,
    # including overflow to infinity and underflow to 0.
    return float(match.group()) if match else 0.0


def upper_tail(value, df):
    return mpmath.gammainc(mpf(df) / 2, mpf(value) / 2, mpmath.inf, regularized=True)


def six_decimals(p):
    """p rounded to six decimals, as "%.6f" writes it, and its distance to the
    nearest rounding boundary."""
    scaled = p * 10**6
    units = int(mpmath.floor(scaled + mpf("0.5")))
    boundary_distance = abs(scaled - mpmath.floor(scaled) - mpf("0.5")) / 10**6
    return f"{units // 10**6}.{units % 10**6:06d}", boundary_distance


def is_valid(value, df):
    finite = all(x == x and abs(x) != float("inf") for x in (value, df))
    return finite and df >= 1.0 and value > 0.0


def main():
    default = os.path.join(
        os.path.dirname(__file__), "../../result_rule/tests/data/field_texts.tsv"
    )
    path = sys.argv[1] if len(sys.argv) > 1 else default
    mismatches, near_boundary, rows = [], [], 0
    for number, value_text, df_text, result in read_table(path):
        rows += 1
        where = f"{path}:{number}: value {value_text!r}, d.f. {df_text!r}"
        value, df = field_number(value_text), field_number(df_text)
        if not is_valid(value, df):
            if result != INVALID:
                mismatches.append(f"{where}: the pair is not valid, table says {result!r}")
            continue
        text, distance = six_decimals(upper_tail(value, df))
        if distance < BOUNDARY_MARGIN:
            near_boundary.append(f"{where}: {mpmath.nstr(upper_tail(value, df), 15)}")
        if result != text:
            mismatches.append(f"{where}: true value {text}, table says {result!r}")

    print(f"{rows} rows checked")
    for title, lines in (
        ("Within 1e-9 of a rounding boundary", near_boundary),
        ("Mismatches", mismatches),
    ):
        if lines:
            print(f"{title} ({len(lines)}):")
            print("\n".join("  " + line for line in lines))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
