"""Ontologies read from memory (str and bytes), from gzip-compressed files
and from several files at once."""
import gzip
import os
import pathlib
import warnings

import pytest

from _trelvanic import Ontology, ParseError, Reasoner
from ontology_io_fixtures import A, B, EXPECTED_A, SYNTAXES, by_key

IDS = [s for s, _ in SYNTAXES]


@pytest.mark.parametrize("suffix,text", SYNTAXES, ids=IDS)
def test_parse_reads_str_and_bytes_as_a_file_of_that_content(tmp_path, suffix, text):
    (tmp_path / f"o.{suffix}").write_text(text)
    from_file = Ontology.load_in(str(tmp_path), f"o.{suffix}")
    for data in (text, text.encode(), bytearray(text.encode()), gzip.compress(text.encode())):
        for fmt in (None, suffix, suffix.upper()):
            parsed = Ontology.parse(data, fmt)
            assert parsed.to_dict()["axioms"] == from_file.to_dict()["axioms"]
            assert by_key(parsed.annotations(A)) == by_key(EXPECTED_A)
    assert Reasoner(ontology=Ontology.parse(text)).classify()["subsumptions"] == [[A, B]]


def test_parse_reads_a_json_snapshot():
    original = Ontology.parse(SYNTAXES[0][1])
    for data, fmt in ((original.to_json(), None), (original.to_json().encode(), "json")):
        assert Ontology.parse(data, format=fmt).to_dict() == original.to_dict()


@pytest.mark.parametrize("data,fmt,error,message", [
    ("Prefix(:=<http://x/>)\nOntology(", None, ParseError, None),
    ("just some words", None, ParseError, "could not detect OWL/RDF format for <data>"),
    ("", None, ParseError, "empty"),
    (b"\x1f\x8b\x08\x00garbage", None, ParseError, "invalid gzip data"),
    ("Ontology()", "owl2", RuntimeError, "unknown format"),
    # The format named wins over what the content looks like.
    ("Prefix(:=<http://x/>)\nOntology()", "ttl", ParseError, None),
    ("{not json", "json", ParseError, None),
    (42, None, TypeError, "str or bytes"),
])
def test_parse_refuses_bad_input(data, fmt, error, message):
    with pytest.raises(error, match=message):
        Ontology.parse(data, format=fmt)


def test_parse_holds_the_untrusted_size_limit(monkeypatch):
    # A text over the default limit once inflated is refused, whatever the
    # limit variables say (they only raise limits of trusted files).
    monkeypatch.setenv("TRELVANIC_MAX_FILE_BYTES", str(1 << 30))
    big = b"# " + b"x" * (64 << 20) + b"\n"
    with pytest.raises(ParseError, match="exceeds limit of 67108864 bytes"):
        Ontology.parse(gzip.compress(big, compresslevel=1))


def test_parse_leaves_imports_out_and_says_so():
    text = "Prefix(:=<http://x/>)\nOntology(<http://x/o> Import(<http://x/other>) SubClassOf(:A :B))"
    reasoner = Reasoner(ontology=Ontology.parse(text))
    assert any("not followed" in w for w in reasoner.parse_meta["warnings"])
    verdict = reasoner.check_consistency()
    assert (verdict["consistent"], verdict["complete"]) == (True, False)


@pytest.mark.parametrize("suffix,text", SYNTAXES, ids=IDS)
def test_gzip_files_load_as_their_content_whatever_their_name(tmp_path, suffix, text):
    (tmp_path / f"o.{suffix}").write_text(text)
    expected = Ontology.load_in(str(tmp_path), f"o.{suffix}").to_dict()
    for name in (f"o.{suffix}.gz", f"packed.{suffix}", "packed"):
        (tmp_path / name).write_bytes(gzip.compress(text.encode()))
        assert Ontology.load_in(str(tmp_path), name).to_dict() == expected
        assert Ontology.load(tmp_path / name, trusted=True).to_dict() == expected
        reasoner = Reasoner(path=str(tmp_path / name), trusted=True)
        assert reasoner.classify()["subsumptions"] == [[A, B]]


def test_a_damaged_gzip_file_is_a_parse_error(tmp_path):
    packed = gzip.compress(SYNTAXES[0][1].encode())
    (tmp_path / "cut.ofn.gz").write_bytes(packed[: len(packed) // 2])
    with pytest.raises(ParseError, match="invalid gzip data"):
        Ontology.load_in(str(tmp_path), "cut.ofn.gz")


SCHEMA = """Prefix(:=<http://x/>)
Ontology(<http://x/schema>
SubClassOf(:Dog :Animal)
ObjectPropertyDomain(:owns :Person)
)
"""
DATA = """@prefix : <http://x/> .
:rex a :Dog .
:ann :owns :rex .
"""
MORE = """Prefix(:=<http://x/>)
Ontology(<http://x/more> SubClassOf(:Animal :Thing2) AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> :Dog "dog"))
"""


def answers(reasoner):
    return (reasoner.classify(), reasoner.check_consistency(),
            reasoner.is_entailed(individual="http://x/ann", class_="http://x/Person"),
            reasoner.is_entailed("http://x/Dog", "http://x/Thing2"))


def test_several_files_answer_as_a_file_importing_them(tmp_path):
    for name, text in (("schema.ofn", SCHEMA), ("data.ttl", DATA), ("more.ofn", MORE)):
        (tmp_path / name).write_text(text)
    (tmp_path / "all.ofn").write_text(
        "Ontology(<http://x/all> Import(<schema.ofn>) Import(<data.ttl>) Import(<more.ofn>))")
    paths = [tmp_path / "schema.ofn", str(tmp_path / "data.ttl"), tmp_path / "more.ofn"]
    via_imports = Reasoner(path=str(tmp_path / "all.ofn"), trusted=True)
    together = Reasoner(paths=paths, trusted=True)
    assert answers(together) == answers(via_imports)
    # The same metadata, but that the importing file lists its imports (the
    # files given are not imports of anything).
    meta, listed = together.parse_meta, via_imports.parse_meta
    assert [r["path"] for r in listed.pop("imports")] == [os.path.realpath(str(p)) for p in paths]
    assert "imports" not in meta
    assert meta == listed
    loaded = Ontology.load(tuple(paths))
    assert loaded.to_dict() == Ontology.load(tmp_path / "all.ofn").to_dict()
    assert loaded.annotations("http://x/Dog")[0]["value"] == "dog"
    # A file named twice is read once.
    assert Ontology.load(paths + paths[:1]).to_dict() == loaded.to_dict()


def test_several_files_errors(tmp_path):
    (tmp_path / "a.ofn").write_text(SCHEMA)
    good = str(tmp_path / "a.ofn")
    with pytest.raises(ParseError):
        Ontology.load([good, str(tmp_path / "missing.ofn")])
    with pytest.raises(ParseError, match="no ontology files given"):
        Ontology.load([])
    with pytest.raises(TypeError, match="paths"):
        Reasoner(paths=[good, 3], trusted=True)
    for other in ({"path": good}, {"ontology": Ontology.load(good)}):
        with pytest.raises(RuntimeError, match="`paths` alone"):
            Reasoner(paths=[good], trusted=True, **other)
    with pytest.raises(RuntimeError, match="exactly one of `path` or `ontology`"):
        Reasoner()
    with pytest.warns(UserWarning, match="unsandboxed"):
        Reasoner(paths=[good])


SHARED = pathlib.Path(os.environ.get("TRELVANIC_SHARED_DATA", "/work/shared/data")) / "rl"


@pytest.mark.skipif(not (SHARED / "Brick.ttl").is_file(), reason="the shared Brick data is not here")
def test_brick_and_a_building_from_two_paths_answer_as_the_imports_file_way(tmp_path):
    building = min((SHARED / "buildings").glob("*.ttl"), key=lambda p: p.stat().st_size)
    (tmp_path / "all.ofn").write_text(
        f"Ontology(<http://x/all> Import(<{(SHARED / 'Brick.ttl').as_uri()}>) Import(<{building.as_uri()}>))")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        via_imports = Reasoner(path=str(tmp_path / "all.ofn"), trusted=True)
        together = Reasoner(paths=[SHARED / "Brick.ttl", building], trusted=True)
    assert together.classify() == via_imports.classify()
    assert together.check_consistency() == via_imports.check_consistency()
