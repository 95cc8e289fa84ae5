"""Reasoner.inferred_ontology: the entailed axioms of a classification as an
Ontology of their own; the parts each route decides, and refusals."""
import json

import pytest

from _trelvanic import IncompleteReasoningError, Ontology, Reasoner
from helpers import EX, write_ofn

# A ⊑ B ⊑ C told; D ⊑ ∃r.A with ∃r.B ⊑ E gives D ⊑ E, new.
EL = ("SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:D ObjectSomeValuesFrom(:r :A)) "
      "SubClassOf(ObjectSomeValuesFrom(:r :B) :E)")


@pytest.mark.parametrize("profile", ["el", "dl", None])
def test_the_new_direct_subsumptions_only_by_default(tmp_path, profile):
    reasoner = Reasoner(path=write_ofn(tmp_path, EL), trusted=True, profile=profile)
    inferred = reasoner.inferred_ontology()
    assert isinstance(inferred, Ontology)
    assert inferred.axiom_count == 1  # D ⊑ E
    merged = reasoner.inferred_ontology(only_new=False)
    told = Ontology.load_in(str(tmp_path), "o.ofn")
    assert merged.axiom_count == told.axiom_count + 1  # the told axioms and D ⊑ E
    # Read again, the merged ontology has the classification's taxonomy.
    again = Reasoner(ontology=merged, profile=profile).classify()
    assert again["subsumptions"] == reasoner.classify()["subsumptions"]


def test_the_rl_route_gives_assertions_and_says_when_the_taxonomy_is_open(tmp_path):
    body = ("ObjectPropertyDomain(:p :A) SubClassOf(:A :B) ObjectPropertyAssertion(:p :a :b) "
            "SubObjectPropertyOf(:p :q) SubClassOf(:C ObjectUnionOf(:A :B))")
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile="rl")
    # The union is outside OWL 2 RL: no taxonomy, as classify() says.
    assert reasoner.classify()["taxonomy_complete"] is False
    with pytest.raises(IncompleteReasoningError):
        reasoner.inferred_ontology()
    # a ∈ A (direct; B above it is left out) and q(a, b).
    assert reasoner.inferred_ontology(include=["ClassAssertion"]).axiom_count == 1
    assert reasoner.inferred_ontology(include=("PropertyAssertion",)).axiom_count == 1


def _axioms(ontology):
    return sorted(json.dumps(a, sort_keys=True) for a in ontology.to_dict()["axioms"])


def _expected(subclasses=(), types=()):
    return sorted([json.dumps({"SubClassOf": {"subclass": EX + a, "superclass": EX + b}}, sort_keys=True)
                   for a, b in subclasses]
                  + [json.dumps({"ClassAssertion": {"individual": EX + i, "class": EX + c}}, sort_keys=True)
                     for i, c in types])


def test_the_rl_closure_needs_no_decided_taxonomy(tmp_path):
    body = "SubClassOf(:A :B) SubClassOf(:B :C) ClassAssertion(:A :a) SubClassOf(:E ObjectUnionOf(:A :B))"
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile="rl")
    assert reasoner.classify()["taxonomy_complete"] is False
    closure = reasoner.inferred_ontology(include=["SubClass", "ClassAssertion"], closure=True)
    # What the rules drew: A ⊑ C, a ∈ B, a ∈ C; nothing about E.
    assert _axioms(closure) == _expected([("A", "C")], [("a", "B"), ("a", "C")])


@pytest.mark.parametrize("profile", ["el", "dl"])
def test_the_closure_on_a_taxonomy_route(tmp_path, profile):
    reasoner = Reasoner(path=write_ofn(tmp_path, EL + " ClassAssertion(:A :x)"), trusted=True, profile=profile)
    closure = reasoner.inferred_ontology(include=["SubClass", "ClassAssertion"], closure=True)
    # A ⊑ C and D ⊑ E are new; x is in B and C besides its told A.
    assert _axioms(closure) == _expected([("A", "C"), ("D", "E")], [("x", "B"), ("x", "C")])
    # The property parts stay the materialisation's.
    with pytest.raises(IncompleteReasoningError, match="PropertyAssertion is not decided on this route") as info:
        reasoner.inferred_ontology(include=["PropertyAssertion"], closure=True)
    assert "PropertyAssertion is not decided on this route" in info.value.reason


@pytest.mark.parametrize("include, error, text", [
    (["SubClass", "Subclass"], ValueError, "unknown include name 'Subclass'"),
    ("SubClass", TypeError, "sequence of str"),
    # The EL route gives no data property hierarchy here.
    (["SubDataProperty"], IncompleteReasoningError, "SubDataProperty is not decided on this route"),
    (["SubObjectProperty"], IncompleteReasoningError, "SubObjectProperty is not decided on this route"),
])
def test_bad_includes_are_refused(tmp_path, include, error, text):
    reasoner = Reasoner(path=write_ofn(tmp_path, EL), trusted=True, profile="el")
    with pytest.raises(error, match=text):
        reasoner.inferred_ontology(include=include)


@pytest.mark.parametrize("profile", ["el", "dl"])
def test_direct_class_assertions_on_a_taxonomy_route(tmp_path, profile):
    body = EL + " ClassAssertion(:A :x) ObjectPropertyAssertion(:r :y :x)"
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile=profile)
    inferred = reasoner.inferred_ontology(include=["ClassAssertion"])
    # x ∈ A is told; y has r to an A, so y ∈ E (its only named class).
    axioms = inferred.to_dict()["axioms"]
    assert len(axioms) == 1 and EX + "y" in str(axioms[0]) and EX + "E" in str(axioms[0])
