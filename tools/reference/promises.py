"""The module's accuracy promises, read from chisquare/accuracy_promises.tsv:
the one table of them, which the headers quote and the tests take as their
tolerances. The accuracy report sets each beside the measured worst error.
"""

from tools.reference import repository_path

TABLE = repository_path("chisquare", "accuracy_promises.tsv")
COLUMNS = ("family", "quantity", "region", "bound", "scale", "description")


def read_promises(path=TABLE):
    """{(family, quantity, region): {'bound': float, 'scale': str, 'description': str}}"""
    promises = {}
    header_seen = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if not header_seen:
                assert tuple(fields) == COLUMNS, f"{path}: header {fields}"
                header_seen = True
                continue
            family, quantity, region, bound, scale, description = fields
            promises[family, quantity, region] = {
                "bound": float(bound),
                "scale": scale,
                "description": description,
            }
    return promises


def bound(family, quantity, region="all", path=TABLE):
    """The bound of one promise."""
    return read_promises(path)[family, quantity, region]["bound"]


def verdict(largest, limit):
    """The promise's cell: its bound, and whether the largest error keeps it."""
    return f"{limit:g}" if largest <= limit else f"**{limit:g}, not met**"
