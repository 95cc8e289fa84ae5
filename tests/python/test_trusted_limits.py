"""Load limits raised for trusted files: TRELVANIC_MAX_FILE_BYTES,
TRELVANIC_MAX_ENTITIES and TRELVANIC_MAX_AXIOMS, read at each load, raise the
limits of `Reasoner(path=..., trusted=True)`; the sandboxed road and an
untrusted path load keep the defaults, and a value that would lower a limit
or is not a number is ignored."""
import warnings

import pytest

from _trelvanic import Ontology, ParseError, Reasoner, ResourceLimitError
from helpers import EX, ofn_document

DEFAULT_FILE_BYTES = 64 * 1024 * 1024


@pytest.fixture(scope="module")
def large_file(tmp_path_factory):
    """A small ontology padded by a comment to just over the default file limit."""
    path = tmp_path_factory.mktemp("large") / "o.ofn"
    text = ofn_document(f"SubClassOf(<{EX}A> <{EX}B>)")
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
        out.write("#" + "x" * (DEFAULT_FILE_BYTES + 1 - len(text) - 2) + "\n")
    assert path.stat().st_size > DEFAULT_FILE_BYTES
    return path


def load_trusted(path):
    return Reasoner(path=str(path), trusted=True)


def load_untrusted(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return Reasoner(path=str(path))


def load_sandboxed(path):
    return Reasoner.load_in(str(path.parent), path.name)


def load_shared(path):
    return Ontology.load_in(str(path.parent), path.name)


@pytest.mark.parametrize("load", [load_trusted, load_untrusted, load_sandboxed, load_shared])
def test_the_default_file_limit_holds_on_every_road(large_file, load, monkeypatch):
    monkeypatch.delenv("TRELVANIC_MAX_FILE_BYTES", raising=False)
    with pytest.raises((ParseError, ResourceLimitError), match="exceeds"):
        load(large_file)


@pytest.mark.parametrize("value", ["200000000", "+200000000 ", "1000", "lots", ""])
def test_only_a_trusted_load_takes_a_raised_file_limit(large_file, monkeypatch, value):
    monkeypatch.setenv("TRELVANIC_MAX_FILE_BYTES", value)
    if value == "200000000":
        assert load_trusted(large_file).is_entailed(sub=EX + "A", sup=EX + "B") is True
    else:  # not a whole number above the default: the default stands
        with pytest.raises((ParseError, ResourceLimitError), match="exceeds"):
            load_trusted(large_file)
    for load in (load_untrusted, load_sandboxed, load_shared):
        with pytest.raises((ParseError, ResourceLimitError), match="exceeds"):
            load(large_file)

