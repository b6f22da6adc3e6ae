"""Reads the field-text table, result_rule/tests/data/field_texts.tsv.

Each line holds three tab-separated columns, the value text, the d.f. text
and the result text, and may end in a fourth column of comment (starting
with #); blank lines and lines starting with # are skipped. A column is one
or more quoted pieces joined by "+", a piece N*"..." standing for N copies.

Needs nothing beyond Python's standard library: the browser tests use it as
well as the mpmath checker, check_field_texts.py.
"""

import re

PIECE = re.compile(r'(?:(\d+)\*)?"([^"\\\t]*)"')


def parse_text(column):
    """A column of the table: quoted pieces joined by "+", N*"..." repeated N times."""
    text = []
    position = 0
    while True:
        match = PIECE.match(column, position)
        if not match:
            raise ValueError(f"not a text at character {position + 1}: {column!r}")
        text.append(match.group(2) * int(match.group(1) or 1))
        position = match.end()
        if position == len(column):
            return "".join(text)
        if column[position] != "+":
            raise ValueError(f"expected + at character {position + 1}: {column!r}")
        position += 1


def read_table(path):
    """Yields (line number, value text, d.f. text, result text)."""
    with open(path, encoding="ascii") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            columns = line.split("\t")
            if len(columns) == 4 and columns[3].startswith("#"):
                columns.pop()
            if len(columns) != 3:
                raise ValueError(f"{path}:{number}: expected three columns")
            yield (number, *(parse_text(c) for c in columns))
