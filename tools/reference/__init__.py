"""Kestrune's proof toolkit: the high-precision references, the readers of the
committed reference tables, the evaluator's interface and the helpers that the
accuracy and performance reports share.

One package, imported as `tools.reference` by the generators of the tests'
reference tables (make_*_reference.py), the accuracy report (tools/accuracy),
the performance report (bench/*_report.py) and the browser tests. Run its
programs from the repository's top folder as modules, with Debian's python
(python3-mpmath), e.g.

    /usr/bin/python3 -m tools.reference.make_central_reference
    /usr/bin/python3 -m tools.reference.pinned --check --evaluator EVALUATOR
"""

import os

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def repository_path(*parts):
    """A path below the repository's top folder."""
    return os.path.join(REPOSITORY, *parts)
