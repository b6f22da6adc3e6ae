"""Reads the field texts of the calculator's end-to-end table."""


def read_field_texts(path):
    """The (value text, d.f. text) pairs of the table, in its order."""
    pairs = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            value, df = line.split("\t")[:2]
            pairs.append((value, df))
    return pairs
