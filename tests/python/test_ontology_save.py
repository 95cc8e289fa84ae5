"""Ontologies written out: Ontology.serialize and Ontology.save in every
syntax, read back to the same axioms and annotations."""
import gzip

import pytest

from _trelvanic import Ontology, Reasoner
from ontology_io_fixtures import A, B, EXPECTED_A, EXPECTED_ONTO, ONTO, SYNTAXES, by_key

OUTPUTS = ["ofn", "owx", "rdf", "ttl", "nt"]


def axioms(o):
    return sorted(map(str, o.to_dict()["axioms"]))


@pytest.mark.parametrize("suffix,text", SYNTAXES, ids=[s for s, _ in SYNTAXES])
@pytest.mark.parametrize("out", OUTPUTS)
def test_every_syntax_is_written_and_read_back_to_the_same_axioms(tmp_path, suffix, text, out):
    original = Ontology.from_json(Ontology.parse(text).to_json())
    written = original.serialize(out)
    assert written == original.serialize(out.upper())  # deterministic, any letter case
    assert axioms(Ontology.parse(written, format=out)) == axioms(original)
    # save picks the syntax from the extension; .gz is written compressed.
    for name in (f"o.{out}", f"o.{out}.gz"):
        original.save(tmp_path / name)
        saved = (tmp_path / name).read_bytes()
        assert (gzip.decompress(saved) if name.endswith(".gz") else saved).decode() == written
        assert axioms(Ontology.load(tmp_path / name, trusted=True)) == axioms(original)


@pytest.mark.parametrize("suffix,text", SYNTAXES, ids=[s for s, _ in SYNTAXES])
@pytest.mark.parametrize("out", OUTPUTS)
def test_a_label_survives_load_snapshot_write_and_read_in_every_syntax(suffix, text, out):
    original = Ontology.from_json(Ontology.parse(text).to_json())
    back = Ontology.parse(original.serialize(out), format=out)
    assert by_key(back.annotations(A)) == by_key(EXPECTED_A)
    assert back.annotations(ONTO) == EXPECTED_ONTO


def test_the_reasoner_answers_the_same_on_what_was_written(tmp_path):
    original = Ontology.parse(SYNTAXES[0][1])
    for out in OUTPUTS:
        original.save(str(tmp_path / "any.txt"), format=out)
        assert Reasoner(path=str(tmp_path / "any.txt"), trusted=True).classify()["subsumptions"] == [[A, B]]


@pytest.mark.parametrize("call,error,message", [
    (lambda o, p: o.serialize("owl2"), RuntimeError, "unknown format"),
    (lambda o, p: o.save(p / "out.txt"), RuntimeError, "cannot tell the syntax"),
    (lambda o, p: o.save(p / "out.ofn", format="docx"), RuntimeError, "unknown format"),
    (lambda o, p: o.save(p / "missing" / "out.ofn"), RuntimeError, "No such file or directory"),
    (lambda o, p: o.save(42), TypeError, "path"),
])
def test_writing_refuses_bad_arguments_and_leaves_no_file(tmp_path, call, error, message):
    with pytest.raises(error, match=message):
        call(Ontology.parse(SYNTAXES[0][1]), tmp_path)
    assert list(tmp_path.iterdir()) == []


def test_a_failed_save_keeps_the_file_that_was_there(tmp_path):
    target = tmp_path / "out.ofn"
    target.write_text("kept")
    (tmp_path / "blocked").mkdir()
    with pytest.raises(RuntimeError):
        Ontology.parse(SYNTAXES[0][1]).save(tmp_path / "blocked", format="ofn")
    assert target.read_text() == "kept"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["blocked", "out.ofn"]


# One ontology whose documents declare `ex:` for its own names (which the
# writers would otherwise put under the empty prefix) and `foaf:` for a
# property.
PREFIXED = [
    ("ttl", """@prefix ex: <http://x/> .
@prefix foaf: <http://xmlns.com/foaf/0.1/> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
ex:A a owl:Class ; rdfs:subClassOf ex:B .
ex:B a owl:Class .
foaf:knows a owl:ObjectProperty .
ex:a foaf:knows ex:b .
"""),
    ("rdf", """<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
         xmlns:rdfs="http://www.w3.org/2000/01/rdf-schema#"
         xmlns:owl="http://www.w3.org/2002/07/owl#"
         xmlns:ex="http://x/" xmlns:foaf="http://xmlns.com/foaf/0.1/">
  <owl:Class rdf:about="http://x/A"><rdfs:subClassOf rdf:resource="http://x/B"/></owl:Class>
  <owl:Class rdf:about="http://x/B"/>
  <owl:ObjectProperty rdf:about="http://xmlns.com/foaf/0.1/knows"/>
  <rdf:Description rdf:about="http://x/a"><foaf:knows rdf:resource="http://x/b"/></rdf:Description>
</rdf:RDF>
"""),
]
# RDF/XML declares the namespaces of the property elements it writes.
DECLARED = {"ttl": ["@prefix ex: <http://x/> .", "@prefix foaf: <http://xmlns.com/foaf/0.1/> .", "ex:A"],
            "rdf": ['xmlns:foaf="http://xmlns.com/foaf/0.1/"', "<foaf:knows"]}


@pytest.mark.parametrize("suffix,text", PREFIXED, ids=[s for s, _ in PREFIXED])
@pytest.mark.parametrize("out", ["ttl", "rdf"])
def test_the_prefixes_a_document_declares_are_written_again(tmp_path, suffix, text, out):
    path = tmp_path / f"o.{suffix}"
    path.write_text(text, encoding="utf-8")
    original = Ontology.load(path, trusted=True)
    written = original.serialize(out)
    for part in DECLARED[out]:
        assert part in written
    # Read back, the same axioms and the same prefixes.
    back = Ontology.parse(written, format=out)
    assert axioms(back) == axioms(original)
    assert back.serialize(out) == written


@pytest.mark.parametrize("out", ["ttl", "rdf"])
def test_of_several_names_for_one_namespace_the_first_by_name_is_written(out):
    # The model keeps its prefixes unordered; which name a namespace is written under must not
    # change from one run (or one earlier load) to the next.
    names = ["m", "d", "q", "b", "x", "k", "g", "t"]
    text = "".join(f"@prefix {n}: <http://x/> .\n" for n in names)
    text += "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
    text += "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    text += "m:A a owl:Class ; rdfs:subClassOf m:B .\nm:B a owl:Class .\nm:p a owl:ObjectProperty .\nm:a m:p m:b .\n"
    written = Ontology.parse(text, format="ttl").serialize(out)
    shown = {n for n in names if (f"@prefix {n}: <http://x/>" if out == "ttl" else f'xmlns:{n}="http://x/"') in written}
    assert shown == {"b"}, written


RESERVED_ASSERTION = """Prefix(:=<http://x/>)
Prefix(owl:=<http://www.w3.org/2002/07/owl#>)
Ontology(<http://x/o>
Declaration(NamedIndividual(:a))
ClassAssertion(owl:Thing :a)
ClassAssertion({cls} :a)
)"""


@pytest.mark.parametrize("out", ["rdf", "ttl", "nt"])
def test_a_class_assertion_rdf_cannot_carry_is_refused_not_changed(tmp_path, out):
    # Typed owl:TransitiveProperty, :a would read back as a transitive property; typed owl:Nothing it
    # is a member of that class as in every other syntax.
    kept = Ontology.parse(RESERVED_ASSERTION.format(cls="owl:Nothing"))
    assert axioms(Ontology.parse(kept.serialize(out), format=out)) == axioms(kept)
    refused = Ontology.parse(RESERVED_ASSERTION.format(cls="owl:TransitiveProperty"))
    message = r"cannot write ClassAssertion\(<http://www.w3.org/2002/07/owl#TransitiveProperty> \.\.\.\) as RDF"
    with pytest.raises(RuntimeError, match=message):
        refused.serialize(out)
    with pytest.raises(RuntimeError, match=message):
        refused.save(tmp_path / f"o.{out}")
    assert list(tmp_path.iterdir()) == []
    assert axioms(Ontology.parse(refused.serialize("owx"), format="owx")) == axioms(refused)
