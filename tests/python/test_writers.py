"""What the writers put into a file: the input's prefixes in every syntax,
and the mark of an inferred axiom under `annotate_inferred` /
`--annotate-inferred`, each read back by the loader."""
import re
import subprocess
import sys

import pytest

import _trelvanic
from helpers import EX, ofn_document, shared_data, write_text

SYNTAXES = ("ofn", "owx", "ttl", "nt", "rdf")
INFERRED = "http://www.geneontology.org/formats/oboInOwl#is_inferred"
PIZZA_NS = "http://www.co-ode.org/ontologies/pizza/pizza.owl#"


def chain(tmp_path):
    """A <= r some B, C == r some B: classification infers A <= C, the one
    direct subsumption not told."""
    return write_text(tmp_path, "chain.ofn", ofn_document(
        f"Declaration(ObjectProperty(<{EX}r>))\n"
        f"SubClassOf(<{EX}A> ObjectSomeValuesFrom(<{EX}r> <{EX}B>))\n"
        f"EquivalentClasses(<{EX}C> ObjectSomeValuesFrom(<{EX}r> <{EX}B>))"))


def run_cli(*args):
    return subprocess.run([sys.executable, "-m", "trelvanic", *map(str, args)], capture_output=True, text=True,
                          timeout=300)


@pytest.mark.parametrize("syntax", SYNTAXES)
def test_annotate_inferred_marks_each_inferred_axiom_and_reads_back(tmp_path, syntax):
    path = chain(tmp_path)
    plain, marked = tmp_path / f"plain.{syntax}", tmp_path / f"marked.{syntax}"
    assert run_cli("classify", path, "-q", "-o", plain).returncode == 0
    done = run_cli("classify", path, "-q", "-o", marked, "--annotate-inferred")
    assert done.returncode == 0, done.stderr
    assert "is_inferred" not in plain.read_text()
    text = marked.read_text()
    assert "is_inferred" in text
    if syntax == "ofn":
        assert re.search(r"SubClassOf\(Annotation\(\S+is_inferred\S* \"true\"\^\^\S+\) :A :C\)", text), text
    # Read back, the marked file holds the same axioms as the plain one and
    # the annotation property beside them.
    again, before = _trelvanic.Ontology.load(str(marked)), _trelvanic.Ontology.load(str(plain))
    assert again.axiom_count == before.axiom_count


def test_annotate_inferred_keyword_reaches_the_writer(tmp_path):
    reasoner = _trelvanic.Reasoner(path=chain(tmp_path))
    reasoner.classify()
    assert INFERRED not in reasoner.serialize_inferred("ofn")
    marked = reasoner.serialize_inferred("ofn", annotate_inferred=True)
    assert f"Declaration(AnnotationProperty(<{INFERRED}>))" in marked
    out = tmp_path / "saved.ttl"
    reasoner.save_inferred(str(out), annotate_inferred=True)
    assert "is_inferred" in out.read_text()


def test_annotate_inferred_on_the_rule_engines_closure(tmp_path):
    """An RL closure written from the rule engine's store has no marks of its
    own: with the flag, the data's inferred assertions are marked too."""
    path = write_text(tmp_path, "rl.ttl",
                      f"<{EX}A> a <http://www.w3.org/2002/07/owl#Class> ; "
                      f"<http://www.w3.org/2000/01/rdf-schema#subClassOf> <{EX}B> .\n"
                      f"<{EX}B> a <http://www.w3.org/2002/07/owl#Class> .\n<{EX}a> a <{EX}A> .\n")
    reasoner = _trelvanic.Reasoner(path=path, profile="rl")
    reasoner.classify()
    options = dict(include=("ClassAssertion",), closure=True)
    assert INFERRED not in reasoner.serialize_inferred("nt", **options)
    marked = reasoner.serialize_inferred("nt", annotate_inferred=True, **options)
    assert INFERRED in marked
    assert f"<{EX}B>" in marked


PREFIXED = {
    "ofn": ("Prefix(:=<" + PIZZA_NS + ">)", "SubClassOf(:American :NamedPizza)"),
    "owx": ('<Prefix name="" IRI="' + PIZZA_NS + '"/>', '<Class abbreviatedIRI=":American"/>'),
    "ttl": ("@prefix : <" + PIZZA_NS + "> .", ":American\n\ta owl:Class ;"),
    "rdf": ('<owl:Class rdf:about="' + PIZZA_NS + 'American">', 'xmlns:owl="http://www.w3.org/2002/07/owl#"'),
    "nt": (f"<{PIZZA_NS}American> <http://www.w3.org/2000/01/rdf-schema#subClassOf> <{PIZZA_NS}NamedPizza> .",),
}


@pytest.mark.parametrize("syntax", SYNTAXES)
@pytest.mark.skipif(not shared_data("dl", "pizza.owl"), reason="needs the shared data folder")
def test_pizza_keeps_its_prefixes_in_every_syntax(tmp_path, syntax):
    """pizza.owl names its own namespace as the empty prefix."""
    source = _trelvanic.Ontology.load(shared_data("dl", "pizza.owl"))
    out = tmp_path / f"pizza.{syntax}"
    source.save(str(out))
    text = out.read_text()
    for piece in PREFIXED[syntax]:
        assert piece in text
    assert "genid" not in text
    again = _trelvanic.Ontology.load(str(out))
    assert again.axiom_count == source.axiom_count
