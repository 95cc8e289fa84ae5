"""OBO flat files and Manchester syntax, read and written by py-horned-owl
(`pip install trelvanic[horned]`; py-horned-owl is LGPL and never required
by the core).

py-horned-owl reads the file and hands it over as OWL functional syntax,
which `_trelvanic` loads as it loads any text; writing goes the other way.

    import trelvanic, trelvanic.horned

    ontology = trelvanic.horned.load("go-basic.obo")
    print(trelvanic.Reasoner(ontology=ontology).classify()["subsumptions"][:3])
    trelvanic.horned.save(ontology, "out.omn")
"""

from __future__ import annotations

import os
from typing import Any, Optional

import _trelvanic

# The syntaxes py-horned-owl reads and writes for us, by extension.
SYNTAXES = {".obo": "obo", ".omn": "omn"}
INSTALL_HINT = "pip install 'trelvanic[horned]'"


class HornedUnavailable(ImportError):
    """py-horned-owl is not installed."""


def syntax_of(path: str, given: Optional[str] = None) -> Optional[str]:
    """"obo" or "omn" for a syntax name or a path ending so; None else."""
    if given is not None:
        name = given.lower()
        return {"obo": "obo", "omn": "omn", "manchester": "omn"}.get(name)
    name = path[:-3] if path.lower().endswith(".gz") else path
    return SYNTAXES.get(os.path.splitext(name)[1].lower())


def _pyhornedowl(syntax: str) -> Any:
    try:
        import pyhornedowl
    except ImportError:
        words = "OBO" if syntax == "obo" else "Manchester syntax"
        raise HornedUnavailable(f"{words} needs py-horned-owl, which is not installed: {INSTALL_HINT}") from None
    return pyhornedowl


def _one_line(exc: BaseException) -> str:
    text = str(exc).strip() or type(exc).__name__
    return text.splitlines()[0]


def to_functional(path: str, syntax: Optional[str] = None, *, max_file_bytes: Optional[int] = None) -> str:
    """The OWL functional syntax of the OBO or Manchester file `path`.
    ParseError for a file py-horned-owl cannot read or over the size limit
    (`max_file_bytes`, default the load's: 64 MiB); HornedUnavailable
    without py-horned-owl."""
    syntax = syntax or syntax_of(path)
    if syntax is None:
        raise ValueError(f"not an OBO or Manchester syntax file: {path}")
    horned = _pyhornedowl(syntax)
    limit = max_file_bytes or 67_108_864
    try:
        with open(path, "rb") as f:
            data = f.read(limit + 1)
    except OSError as exc:
        raise _trelvanic.ParseError(f"parse error: {path}: {exc.strerror or exc}") from None
    if len(data) > limit:
        raise _trelvanic.ParseError(f"parse error: file size of {path} exceeds limit {limit}")
    try:
        text = data.decode("utf-8")
        return str(horned.open_ontology_from_string(text, syntax).save_to_string("ofn"))
    except (ValueError, UnicodeDecodeError) as exc:
        raise _trelvanic.ParseError(f"parse error: {path} ({syntax}): {_one_line(exc)}") from None


def from_functional(text: str, syntax: str) -> str:
    """An OWL functional syntax text written in `syntax` ("obo" or "omn")."""
    horned = _pyhornedowl(syntax)
    try:
        return str(horned.open_ontology_from_string(text, "ofn").save_to_string(syntax))
    except ValueError as exc:
        raise _trelvanic.ParseError(f"parse error: writing {syntax}: {_one_line(exc)}") from None


def load(path: str, syntax: Optional[str] = None, **kwargs: Any) -> Any:
    """An `Ontology` from an OBO or Manchester syntax file; `kwargs` are
    those of `Ontology.parse` (lenient, the load limits, imports, catalog),
    and the file's owl:imports are followed only through a catalog (the one
    given, else catalog-v001.xml beside the file)."""
    if "catalog" not in kwargs:
        beside = os.path.join(os.path.dirname(os.path.abspath(path)), "catalog-v001.xml")
        if os.path.isfile(beside):
            kwargs["catalog"] = beside
    text = to_functional(path, syntax, max_file_bytes=kwargs.get("max_file_bytes"))
    return _trelvanic.Ontology.parse(text, format="ofn", **kwargs)


def write(text: str, path: str, syntax: Optional[str] = None) -> None:
    """A functional syntax text written to `path` in `syntax` (else the
    one its extension names), whole or not at all."""
    syntax = syntax or syntax_of(path)
    if syntax is None:
        raise ValueError(f"not an OBO or Manchester syntax file name: {path}")
    converted = from_functional(text, syntax)
    partial = f"{path}.partial-{os.getpid()}"
    try:
        with open(partial, "w", encoding="utf-8") as f:
            f.write(converted)
        os.replace(partial, path)
    finally:
        if os.path.exists(partial):
            os.unlink(partial)


def save(ontology: Any, path: str, syntax: Optional[str] = None) -> None:
    """`ontology` (an `Ontology`) written to `path` in OBO or Manchester
    syntax."""
    write(ontology.serialize("ofn"), path, syntax)
