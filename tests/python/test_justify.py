"""Reasoner.justify: a minimal set of the ontology's axioms that entails a
question. Each returned set entails the question on its own and no set
with one axiom less does (checked by fresh reasoners on the sets)."""
import re
import warnings

import pytest

import _trelvanic
from _trelvanic import Reasoner
from helpers import EX, iri, ofn_document, write_text

# Two ways to A ⊑ D: A ⊑ B ⊑ D, and A ⊑ ∃r.C with ∃r.C ⊑ D; noise beside.
EL = """
SubClassOf(:A :B) SubClassOf(:B :D)
SubClassOf(:A ObjectSomeValuesFrom(:r :C)) SubClassOf(ObjectSomeValuesFrom(:r :C) :D)
SubClassOf(:X :Y) SubClassOf(:Y :Z) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b)
"""
# A ⊑ B ⊔ C with B, C ⊑ D: only all three entail A ⊑ D (DL route).
UNION = """
SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)
SubClassOf(:A ObjectAllValuesFrom(:r :E)) SubClassOf(:E :F)
"""
# A ⊑ D needs X ⊑ Y, which mentions neither A nor D (an axiom two rings out
# from the question), beside noise that mentions D.
RINGS = """
SubClassOf(:A ObjectSomeValuesFrom(:r :X)) SubClassOf(:X :Y) SubClassOf(ObjectSomeValuesFrom(:r :Y) :D)
SubClassOf(:E ObjectUnionOf(:D :F)) SubClassOf(:Y ObjectAllValuesFrom(:s :G))
"""
# Irreflexive-transitive (outside OWL 2 DL): the tableau leaves the
# whole undecided, yet a clash proves P ⊑ Q.
RL = """
SubClassOf(:A :B) SubClassOf(:B ObjectAllValuesFrom(:r :C))
ObjectPropertyDomain(:r :A) ClassAssertion(:A :a)
"""


def load(tmp_path, body, name="o.ofn", **kwargs):
    write_text(tmp_path, name, ofn_document(body))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return Reasoner.load_in(str(tmp_path), name, **kwargs)


KINDS = {"sub": "Class", "sup": "Class", "class_": "Class", "individual": "NamedIndividual",
         "subject": "NamedIndividual", "object": "NamedIndividual", "property": "ObjectProperty"}


def entails(tmp_path, axioms, question, profile, n):
    """Whether the axioms alone (and the question's names declared) entail
    the question, asked of a fresh reasoner."""
    declared = [f"Declaration({KINDS[k]}(<{v}>))" for k, v in question.items()]
    part = load(tmp_path, "\n".join(declared + axioms), name=f"part{n}.ofn", profile=profile)
    return part.is_entailed(**question)


def check_minimal(tmp_path, found, question, profile):
    texts = [a["functional"] for a in found]
    assert entails(tmp_path, texts, question, profile, "all")
    for i in range(len(texts)):
        assert not entails(tmp_path, texts[:i] + texts[i + 1:], question, profile, i), texts[i]


@pytest.mark.parametrize("body, profile, question, size", [
    (EL, None, dict(sub=iri("A"), sup=iri("D")), 2),
    (EL, None, dict(individual=iri("a"), class_=iri("D")), 3),
    (EL, "dl", dict(sub=iri("A"), sup=iri("D")), 2),
    (UNION, None, dict(sub=iri("A"), sup=iri("D")), 3),
    (RINGS, None, dict(sub=iri("A"), sup=iri("D")), 3),
    (RINGS, "dl", dict(sub=iri("A"), sup=iri("D")), 3),
    (RL, "rl", dict(individual=iri("a"), class_=iri("B")), 2),
])
def test_a_justification_entails_and_is_minimal(tmp_path, body, profile, question, size):
    r = load(tmp_path, body, profile=profile)
    found = r.justify(**question)
    assert len(found) == size, found
    check_minimal(tmp_path, found, question, profile)


# EL derivations whose steps leave an axiom implicit (the range a narrowed
# filler carries, a sub-property a chain or a range reads through, the
# reflexivity a rule assumes) or credit a shared part of two axioms to the
# first: the justification is still exactly the axioms that make it so.
@pytest.mark.parametrize("body, expected", [
    ("ObjectPropertyRange(:r :R1) ObjectPropertyRange(:r :R2) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) "
     "SubClassOf(ObjectSomeValuesFrom(:r :R1) :D)",
     ["ObjectPropertyRange(:r :R1)", "SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
      "SubClassOf(ObjectSomeValuesFrom(:r :R1) :D)"]),
    ("SubObjectPropertyOf(:s :r) ObjectPropertyRange(:r :R) SubClassOf(:A ObjectSomeValuesFrom(:s :B)) "
     "SubClassOf(ObjectSomeValuesFrom(:s :R) :D)",
     ["SubObjectPropertyOf(:s :r)", "ObjectPropertyRange(:r :R)", "SubClassOf(:A ObjectSomeValuesFrom(:s :B))",
      "SubClassOf(ObjectSomeValuesFrom(:s :R) :D)"]),
    ("SubObjectPropertyOf(:p :r) SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) "
     "SubClassOf(:A ObjectSomeValuesFrom(:p :B)) SubClassOf(:B ObjectSomeValuesFrom(:s :C)) "
     "SubClassOf(ObjectSomeValuesFrom(:t :C) :D)",
     ["SubObjectPropertyOf(:p :r)", "SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t)",
      "SubClassOf(:A ObjectSomeValuesFrom(:p :B))", "SubClassOf(:B ObjectSomeValuesFrom(:s :C))",
      "SubClassOf(ObjectSomeValuesFrom(:t :C) :D)"]),
    ("SubClassOf(:X ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) "
     "SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C))) SubClassOf(ObjectSomeValuesFrom(:r :B) :D)",
     ["SubClassOf(:A ObjectSomeValuesFrom(:r ObjectIntersectionOf(:B :C)))",
      "SubClassOf(ObjectSomeValuesFrom(:r :B) :D)"]),
    ("ReflexiveObjectProperty(:r) SubClassOf(ObjectSomeValuesFrom(:r :A) :D) SubClassOf(:A :Z)",
     ["ReflexiveObjectProperty(:r)", "SubClassOf(ObjectSomeValuesFrom(:r :A) :D)"]),
    ("SubClassOf(:A :B) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) DisjointClasses(:B :E) "
     "SubClassOf(ObjectSomeValuesFrom(:r :C) :E) Declaration(Class(:D))",
     ["SubClassOf(:A :B)", "SubClassOf(:A ObjectSomeValuesFrom(:r :C))", "DisjointClasses(:B :E)",
      "SubClassOf(ObjectSomeValuesFrom(:r :C) :E)"]),
])
def test_an_el_justification_is_exactly_the_axioms_behind_it(tmp_path, body, expected):
    r = load(tmp_path, body)
    question = dict(sub=iri("A"), sup=iri("D"))
    found = r.justify(**question)
    full = [re.sub(r":(\w+)", lambda m: f"<{EX}{m.group(1)}>", e) for e in expected]
    assert sorted(a["functional"] for a in found) == sorted(full)
    check_minimal(tmp_path, found, question, None)


def test_up_to_k_justifications_are_each_minimal_and_different(tmp_path):
    r = load(tmp_path, EL)
    question = dict(sub=iri("A"), sup=iri("D"))
    sets = r.justify(**question, k=5)
    assert len(sets) == 2
    assert {frozenset(a["functional"] for a in s) for s in sets} == {
        frozenset({f"SubClassOf(<{EX}A> <{EX}B>)", f"SubClassOf(<{EX}B> <{EX}D>)"}),
        frozenset({f"SubClassOf(<{EX}A> ObjectSomeValuesFrom(<{EX}r> <{EX}C>))",
                   f"SubClassOf(ObjectSomeValuesFrom(<{EX}r> <{EX}C>) <{EX}D>)"}),
    }
    for s in sets:
        check_minimal(tmp_path, s, question, None)


def test_an_edit_between_two_questions_is_seen_by_the_second(tmp_path):
    r = load(tmp_path, EL)
    question = dict(sub=iri("A"), sup=iri("D"))
    first = {a["functional"] for a in r.justify(**question)}
    r.remove_subclass_of(iri("B"), iri("D"))
    r.remove_subclass_of(iri("A"), iri("B"))
    second = {a["functional"] for a in r.justify(**question)}
    assert second == {f"SubClassOf(<{EX}A> ObjectSomeValuesFrom(<{EX}r> <{EX}C>))",
                      f"SubClassOf(ObjectSomeValuesFrom(<{EX}r> <{EX}C>) <{EX}D>)"}
    r.add_subclass_of(iri("A"), iri("D"))
    assert [a["functional"] for a in r.justify(**question)] == [f"SubClassOf(<{EX}A> <{EX}D>)"]
    assert first != second
    proof = r.explain(**question)["nodes"]
    assert proof[-1]["conclusion_sub"] == (iri("A"), iri("D"))


def test_axioms_come_in_both_forms(tmp_path):
    found = load(tmp_path, EL).justify(iri("X"), iri("Z"))
    assert sorted(a["json"]["SubClassOf"]["subclass"] for a in found) == [iri("X"), iri("Y")]
    # The JSON form is what add_axiom_json reads.
    other = load(tmp_path, "Declaration(Class(:X)) Declaration(Class(:Y)) Declaration(Class(:Z))", name="e.ofn")
    for a in found:
        other.add_axiom_json(a["json"])
    assert other.is_entailed(iri("X"), iri("Z")) is True


@pytest.mark.parametrize("question, error, text", [
    (dict(sub=iri("D"), sup=iri("A")), ValueError, f"not entailed: SubClassOf(<{EX}D> <{EX}A>)"),
    (dict(sub=iri("Nope"), sup=iri("A")), Exception, f"unknown class IRI: {EX}Nope"),
    (dict(sub=iri("A")), Exception, None),
])
def test_what_is_not_entailed_or_not_asked_right_raises(tmp_path, question, error, text):
    r = load(tmp_path, EL)
    with pytest.raises(error) as info:
        r.justify(**question)
    if text is not None:
        assert str(info.value) == text


def test_a_trivial_entailment_has_the_empty_justification(tmp_path):
    assert load(tmp_path, EL).justify(iri("A"), iri("A")) == []


def test_an_undecided_test_raises_instead_of_returning(tmp_path, monkeypatch):
    # The functional property keeps the ontology from the clause engine, which would decide it
    # with no tableau step: the tableau answers, and under its limit cannot.
    r = load(tmp_path, UNION + "FunctionalObjectProperty(:r)", profile="dl")
    monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "1")
    with pytest.raises((_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError)):
        r.justify(iri("A"), iri("D"))
