"""Load limits raised for trusted files: a trusted file may be larger than
the default file limit (up to a sixteenth of the machine's memory), and
TRELVANIC_MAX_FILE_BYTES, TRELVANIC_MAX_ENTITIES and TRELVANIC_MAX_AXIOMS,
read at each load, raise the limits of `Reasoner(path=..., trusted=True)`
further; the sandboxed road and an untrusted path load keep the defaults,
and a value that would lower a limit or is not a number is ignored. A
keyword argument holds for its load on every road."""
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


@pytest.fixture(scope="module")
def large_ntriples(tmp_path_factory):
    """The same in N-Triples, which a trusted RL load reads as data."""
    path = tmp_path_factory.mktemp("large") / "o.nt"
    text = f"<{EX}A> <http://www.w3.org/2000/01/rdf-schema#subClassOf> <{EX}B> .\n"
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


@pytest.mark.parametrize("load", [load_untrusted, load_sandboxed, load_shared])
def test_the_default_file_limit_holds_on_every_untrusted_road(large_file, load, monkeypatch):
    monkeypatch.delenv("TRELVANIC_MAX_FILE_BYTES", raising=False)
    with pytest.raises((ParseError, ResourceLimitError), match="exceeds"):
        load(large_file)


@pytest.mark.parametrize("syntax, profile", [("ofn", None), ("nt", "rl")])
def test_a_trusted_file_over_the_default_limit_loads(request, monkeypatch, syntax, profile):
    # The whole-file road, and the data road of a trusted RL load.
    large_file = request.getfixturevalue("large_file" if syntax == "ofn" else "large_ntriples")
    monkeypatch.delenv("TRELVANIC_MAX_FILE_BYTES", raising=False)
    r = Reasoner(path=str(large_file), trusted=True, profile=profile)
    assert r.is_entailed(sub=EX + "A", sup=EX + "B") is True
    # A limit given for the load holds there too.
    with pytest.raises(ParseError, match="exceeds limit of 1000 bytes"):
        Reasoner(path=str(large_file), trusted=True, profile=profile, max_file_bytes=1000)


@pytest.mark.parametrize("value", ["200000000", "+200000000 ", "1000", "lots", ""])
def test_only_a_trusted_load_takes_a_raised_file_limit(large_file, monkeypatch, value):
    monkeypatch.setenv("TRELVANIC_MAX_FILE_BYTES", value)
    # Raised or not (a value below a trusted file's limit, or no number, is
    # ignored), the trusted load takes the file.
    assert load_trusted(large_file).is_entailed(sub=EX + "A", sup=EX + "B") is True
    for load in (load_untrusted, load_sandboxed, load_shared):
        with pytest.raises((ParseError, ResourceLimitError), match="exceeds"):
            load(large_file)
