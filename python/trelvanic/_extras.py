"""What an optional bridge says when the library it needs is missing.

trelvanic is installed from a wheel file, not from an index, so
`pip install trelvanic[rdflib]` finds nothing to install: the extra is named
after the wheel file instead, or the library is installed alone, at the
versions the distribution's metadata gives for that extra.
"""

from __future__ import annotations

import importlib.metadata
from typing import List


def requirements(extra: str) -> List[str]:
    """The requirements the installed distribution lists for `extra`."""
    try:
        listed = importlib.metadata.requires("trelvanic") or []
    except importlib.metadata.PackageNotFoundError:
        listed = []
    marker = f'extra == "{extra}"'
    return [r.split(";")[0].strip() for r in listed if marker in r.replace("'", '"')]


def missing(extra: str, library: str) -> str:
    """The ImportError text of `trelvanic.<extra>` without `library`."""
    wanted = " ".join(f'"{r}"' for r in requirements(extra)) or library
    return (f"trelvanic.{extra} needs {library}: pip install {wanted}, or install trelvanic "
            f'with the extra, naming its wheel file: pip install "trelvanic-<version>-<tags>.whl[{extra}]"')
