"""How the reference generators write values into their C++ tables, and how
the reports read them back."""

import math
import os
import re


def cpp_double(v):
    """v as a C++ double literal that gives back the same double: 17
    significant digits, 0 as 0.0 and infinity as the tests' kInf."""
    v = float(v)
    if v == 0:
        return "0.0"
    if math.isinf(v):
        return "kInf" if v > 0 else "-kInf"
    return f"{v:.17g}"


def cpp_row(tag, *values):
    """One row of a table: {"tag", values...}, indented, with its comma."""
    return '    {"' + tag + '", ' + ", ".join(cpp_double(v) for v in values) + "},"


def write_table(output, lines):
    """Writes the generated file, its folder made if need be."""
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")


ROW = re.compile(r'^\s*\{"([^"]+)",\s*(.*)\},\s*$')


def _number(text):
    text = text.strip()
    return math.inf if text == "kInf" else float(text)


def read_arrays(path):
    """{array name: [(region, [numbers])]} from the generated table."""
    arrays, current = {}, None
    with open(path) as f:
        for line in f:
            opening = re.match(r"^const \w+ (\w+)\[\] = \{", line)
            if opening:
                current = arrays.setdefault(opening.group(1), [])
                continue
            row = ROW.match(line)
            if row and current is not None:
                current.append((row.group(1), [_number(v) for v in row.group(2).split(",")]))
    return arrays
