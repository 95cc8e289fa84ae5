"""OBO and Manchester syntax through py-horned-owl (the trelvanic[horned]
extra): such files classify as their functional-syntax equivalents do,
`convert` writes both syntaxes so that py-horned-owl reads back the same
axioms, and without the extra one line says what to install."""
import importlib.util
import pathlib

import pytest

import trelvanic.horned
from helpers import write_text
from test_cli import run

needs_horned = pytest.mark.skipif(importlib.util.find_spec("pyhornedowl") is None,
                                  reason="py-horned-owl (trelvanic[horned]) is not installed")

OBO = """format-version: 1.2
ontology: tst

[Term]
id: TST:0001
name: organ

[Term]
id: TST:0002
name: heart
is_a: TST:0001 ! organ
relationship: part_of TST:0003

[Term]
id: TST:0003
name: circulatory system

[Term]
id: TST:0004
name: left ventricle
is_a: TST:0005
relationship: part_of TST:0002

[Term]
id: TST:0005
name: ventricle
is_a: TST:0001

[Typedef]
id: part_of
name: part of
is_transitive: true
"""

OBO_AS_OFN = """Prefix(obo:=<http://purl.obolibrary.org/obo/>)
Ontology(<http://purl.obolibrary.org/obo/tst.owl>
Declaration(Class(obo:TST_0001))
Declaration(Class(obo:TST_0002))
Declaration(Class(obo:TST_0003))
Declaration(Class(obo:TST_0004))
Declaration(Class(obo:TST_0005))
Declaration(ObjectProperty(<http://purl.obolibrary.org/obo/tst#part_of>))
TransitiveObjectProperty(<http://purl.obolibrary.org/obo/tst#part_of>)
SubClassOf(obo:TST_0002 obo:TST_0001)
SubClassOf(obo:TST_0002 ObjectSomeValuesFrom(<http://purl.obolibrary.org/obo/tst#part_of> obo:TST_0003))
SubClassOf(obo:TST_0004 obo:TST_0005)
SubClassOf(obo:TST_0004 ObjectSomeValuesFrom(<http://purl.obolibrary.org/obo/tst#part_of> obo:TST_0002))
SubClassOf(obo:TST_0005 obo:TST_0001)
)
"""

OMN = """Prefix: : <http://example.org/m#>
Ontology: <http://example.org/m>
ObjectProperty: hasPart
Class: Wheel
Class: Vehicle
Class: Car
    SubClassOf: Vehicle, hasPart some Wheel
Class: WheeledThing
    EquivalentTo: hasPart some Wheel
Class: Sedan
    SubClassOf: Car
"""

OMN_AS_OFN = """Prefix(:=<http://example.org/m#>)
Ontology(<http://example.org/m>
Declaration(ObjectProperty(:hasPart))
Declaration(Class(:Wheel))
Declaration(Class(:Vehicle))
Declaration(Class(:Car))
Declaration(Class(:WheeledThing))
Declaration(Class(:Sedan))
SubClassOf(:Car :Vehicle)
SubClassOf(:Car ObjectSomeValuesFrom(:hasPart :Wheel))
EquivalentClasses(:WheeledThing ObjectSomeValuesFrom(:hasPart :Wheel))
SubClassOf(:Sedan :Car)
)
"""

CASES = [("tst.obo", OBO, OBO_AS_OFN), ("m.omn", OMN, OMN_AS_OFN)]


@needs_horned
@pytest.mark.parametrize("name, text, equivalent", CASES)
def test_classifies_as_its_functional_syntax_equivalent(tmp_path, name, text, equivalent):
    path = write_text(tmp_path, name, text)
    ofn = write_text(tmp_path, "same.ofn", equivalent)
    for command in (["classify"], ["classify", "--json"], ["consistency"]):
        got, want = run(*command, path, "-q"), run(*command, ofn, "-q")
        assert (got.returncode, got.stderr) == (0, "")
        assert got.stdout == want.stdout
        assert got.stdout.strip()
    # From Python as well.
    ontology = trelvanic.horned.load(path)
    assert trelvanic.Reasoner(ontology=ontology).classify() == trelvanic.Reasoner(path=ofn, trusted=True).classify()


def horned_axioms(path, syntax, logical=False):
    """The components py-horned-owl reads from `path`, as sorted texts;
    with `logical`, without annotations (literals OBO writes plain come back
    typed xsd:string from Manchester syntax)."""
    import pyhornedowl

    loaded = pyhornedowl.open_ontology_from_file(str(path), syntax)
    texts = sorted(str(c.component) for c in loaded.get_components())
    if logical:
        texts = [t for t in texts if not t.startswith(("Annotation", "Declaration(AnnotationProperty"))]
    return texts


# (source, syntax written): OBO holds only OBO identifiers, so a Manchester
# syntax source is written as Manchester syntax alone.
CONVERSIONS = [("tst.obo", OBO, "obo"), ("tst.obo", OBO, "omn"), ("m.omn", OMN, "omn")]


@needs_horned
@pytest.mark.parametrize("name, text, syntax", CONVERSIONS)
def test_convert_writes_what_py_horned_owl_reads_back(tmp_path, name, text, syntax):
    source = write_text(tmp_path, name, text)
    written = tmp_path / f"out.{syntax}"
    done = run("convert", source, "-q", "-o", written)
    assert (done.returncode, done.stderr) == (0, "")
    source_syntax = pathlib.Path(name).suffix[1:]
    same = syntax == source_syntax
    assert horned_axioms(written, syntax, not same) == horned_axioms(source, source_syntax, not same)
    assert horned_axioms(written, syntax, True)
    # Read back and written again, the file says the same.
    again = tmp_path / f"again.{syntax}"
    assert run("convert", written, "-q", "-o", again).returncode == 0
    assert horned_axioms(again, syntax) == horned_axioms(written, syntax)
    # --format names the syntax on standard output.
    shown = run("convert", source, "-q", "--format", syntax)
    assert shown.returncode == 0
    assert shown.stdout == written.read_text(encoding="utf-8").rstrip("\n") + "\n"


@needs_horned
def test_a_file_py_horned_owl_cannot_read_is_a_parse_error(tmp_path):
    path = write_text(tmp_path, "bad.omn", "Prefix: : <http://x#>\nOntology: <http://x>\nClass: A\n  SubClassOf: (((\n")
    done = run("classify", path, "-q")
    assert done.returncode == 4
    assert len(done.stderr.splitlines()) == 1
    assert "bad.omn (omn)" in done.stderr


def test_without_the_extra_one_line_names_it(tmp_path):
    # A pyhornedowl that cannot be imported stands first on the path.
    write_text(tmp_path, "shadow/pyhornedowl/__init__.py", "raise ImportError('not installed')\n")
    env = {"PYTHONPATH": str(tmp_path / "shadow")}
    path = write_text(tmp_path, "tst.obo", OBO)
    for command in (["classify", path], ["convert", write_text(tmp_path, "m.ofn", OMN_AS_OFN), "-o",
                                          tmp_path / "out.omn"]):
        done = run(*command, "-q", env=env)
        assert done.returncode == 5
        assert done.stderr.splitlines() == [
            "trelvanic: " + ("OBO" if command[0] == "classify" else "Manchester syntax")
            + " needs py-horned-owl, which is not installed: pip install 'trelvanic[horned]'"]
    assert not (tmp_path / "out.omn").exists()
