"""`trelvanic explain` for the questions an ontology engineer asks: why a
class is unsatisfiable (one, or every one), why the ontology is
inconsistent, several justifications, Markdown, labels; and its exit codes."""
import json

import pytest

from helpers import EX, ofn_document, write_text
from test_cli import OWL_NOTHING, run

UNSAT = """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C)) Declaration(Class(:D)) Declaration(Class(:E))
AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> :A "Class A"@en)
SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C) SubClassOf(:E :A) SubClassOf(:D :B)
SubClassOf(:A ObjectIntersectionOf(:B :C))
"""
INCONSISTENT = "ClassAssertion(:A :a) ClassAssertion(:B :a) DisjointClasses(:A :B) SubClassOf(:C :D)"


def unsat(tmp_path):
    return write_text(tmp_path, "u.ofn", ofn_document(UNSAT))


def test_why_one_class_is_unsatisfiable(tmp_path):
    done = run("explain", unsat(tmp_path), "--sub", f"{EX}A", "--sup", OWL_NOTHING)
    assert done.returncode == 0, done.stderr
    assert sorted(done.stdout.splitlines()) in (
        ["DisjointClasses(:B :C)", "SubClassOf(:A :B)", "SubClassOf(:A :C)"],
        ["DisjointClasses(:B :C)", "SubClassOf(:A ObjectIntersectionOf(:B :C))"])
    iris = run("explain", unsat(tmp_path), "--sub", ":A", "--sup", "owl:Nothing", "--iris")
    assert iris.returncode == 0 and f"<{EX}A>" in iris.stdout, iris.stderr


def test_every_unsatisfiable_class_with_every_justification_in_markdown_and_labels(tmp_path):
    done = run("explain", unsat(tmp_path), "--mode", "unsatisfiability", "--all", "--format", "md", "--labels",
               "--manchester")
    assert done.returncode == 0, done.stderr
    out = done.stdout
    # A and E are unsatisfiable, each with two justifications (the two
    # ways A is below B and C).
    assert out.count("## ") - out.count("### ") == 2
    assert out.count("### Justification") == 4
    bullets = [line for line in out.splitlines() if line.startswith("- ")]
    assert len(bullets) == 3 + 2 + 4 + 3
    assert any("'Class A' SubClassOf" in b for b in bullets) and not any("<" in b for b in bullets)


def test_json_gives_every_class_and_its_sets(tmp_path):
    done = run("explain", unsat(tmp_path), "--mode", "unsatisfiability", "--max", "1", "--json")
    assert done.returncode == 0, done.stderr
    result = json.loads(done.stdout)["unsatisfiable"]
    assert sorted(result) == [f"{EX}A", f"{EX}E"]
    assert all(len(sets) == 1 for sets in result.values())


def test_several_justifications_of_a_subsumption(tmp_path):
    done = run("explain", unsat(tmp_path), "--sub", f"{EX}A", "--sup", f"{EX}B", "--max", "5")
    assert done.returncode == 0, done.stderr
    assert done.stdout.count("# justification") == 2


@pytest.mark.parametrize("args", [["--inconsistent"], ["--mode", "inconsistency", "--format", "md"]])
def test_why_the_ontology_is_inconsistent(tmp_path, args):
    path = write_text(tmp_path, "i.ofn", ofn_document(INCONSISTENT))
    done = run("explain", path, *args)
    assert done.returncode == 0, done.stderr
    for axiom in ("ClassAssertion(:A :a)", "ClassAssertion(:B :a)", "DisjointClasses(:A :B)"):
        assert axiom in done.stdout
    assert ":C" not in done.stdout


@pytest.mark.parametrize("body, args, code, message", [
    # A consistent ontology: nothing to explain.
    ("SubClassOf(:A :B)", ["--inconsistent"], 1, "consistent"),
    ("SubClassOf(:A :B)", ["--sub", f"{EX}B", "--sup", f"{EX}A", "--justify"], 1, "no proof"),
    ("SubClassOf(:A :B)", ["--sub", f"{EX}Nope", "--sup", f"{EX}A"], 2, "no entity has the IRI"),
    ("SubClassOf(:A :B)", ["--sub", f"{EX}Nope", "--sup", OWL_NOTHING], 2, "no entity has the IRI"),
    ("SubClassOf(:A :B)", ["--mode", "unsatisfiability", "--sup", f"{EX}B"], 2, "owl:Nothing"),
    ("SubClassOf(:A :B)", ["--mode", "unsatisfiability"], 0, ""),
    (UNSAT, ["--mode", "unsatisfiability", "--all", "--time-limit", "0.000001"], 3, "time limit"),
    ("SubClassOf(:A :B)", ["--max", "0", "--sub", f"{EX}A", "--sup", f"{EX}B"], 2, ""),
])
def test_exit_codes(tmp_path, body, args, code, message):
    done = run("explain", write_text(tmp_path, "x.ofn", ofn_document(body)), *args)
    assert done.returncode == code, done.stderr
    assert message in done.stderr and "Traceback" not in done.stderr
