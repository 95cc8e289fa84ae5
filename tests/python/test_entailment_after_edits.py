"""Reasoner.is_entailed asked again and again on one reasoner: every edit
(add_subclass_of, remove_subclass_of, add_axiom_json, an edit another
reasoner published to the shared Ontology) shows in the next answer, and a
classification in between changes no answer."""
import pytest

from _trelvanic import OntologyBuilder, Reasoner
from helpers import iri, write_ofn


A, B, C, D, I = (iri(n) for n in ("A", "B", "C", "D", "i"))
QUESTIONS = {
    "A<C": {"sub": A, "sup": C},
    "A<D": {"sub": A, "sup": D},
    "C(i)": {"individual": I, "class_": C},
    "D(i)": {"individual": I, "class_": D},
}

# (step, the questions that hold after it); each step runs on `asker`
# (the reasoner asked throughout) or `other` (a second reasoner on the same
# shared ontology).
STEPS = [
    ("start", set()),
    ("asker.add_subclass_of(B, C)", {"A<C", "C(i)"}),
    ("asker.classify()", {"A<C", "C(i)"}),
    ("other.add_subclass_of(C, D)", {"A<C", "A<D", "C(i)", "D(i)"}),
    ("asker.remove_subclass_of(B, C)", set()),
    ("asker.add_axiom_json(C(i))", {"C(i)", "D(i)"}),
    ("other.add_axiom_json(A<D)", {"A<D", "C(i)", "D(i)"}),
]


def run(step, asker, other):
    actions = {
        "start": lambda: None,
        "asker.add_subclass_of(B, C)": lambda: asker.add_subclass_of(B, C),
        "asker.classify()": asker.classify,
        "other.add_subclass_of(C, D)": lambda: other.add_subclass_of(C, D),
        "asker.remove_subclass_of(B, C)": lambda: asker.remove_subclass_of(B, C),
        "asker.add_axiom_json(C(i))": lambda: asker.add_axiom_json({"ClassAssertion": {"individual": I, "class": C}}),
        "other.add_axiom_json(A<D)": lambda: other.add_axiom_json({"SubClassOf": {"subclass": A, "superclass": D}}),
    }
    actions[step]()


@pytest.mark.parametrize("profile", [None, "el", "rl", "dl"])
def test_every_edit_shows_in_the_next_answer(profile):
    builder = OntologyBuilder()
    builder.subclass_of(A, B)
    for name in (C, D):
        builder.subclass_of(name, "http://www.w3.org/2002/07/owl#Thing")
    shared = builder.build()
    asker = Reasoner(ontology=shared, profile=profile)
    other = Reasoner(ontology=shared, profile=profile)
    asker.add_axiom_json({"ClassAssertion": {"individual": I, "class": A}})
    for step, holding in STEPS:
        run(step, asker, other)
        for _ in range(2):  # the second round reads what the first kept
            got = {name for name, q in QUESTIONS.items() if asker.is_entailed(**q)}
            assert got == holding, step


# A classification on the RL route writes what the rules infer into the
# ontology; a removal takes back what rested on the removed axiom, also the
# facts of a run that found the ontology without a model.
AFTER_REMOVAL = {
    "a filler of a has-value": (
        "SubClassOf(:C ObjectHasValue(:s :b)) ClassAssertion(:A :a)",
        {"subject": iri("a"), "property": iri("s"), "object": iri("b")},
    ),
    "the same filler of a run without a model": (
        "SubClassOf(:C ObjectHasValue(:s :b)) ClassAssertion(:A :a) ClassAssertion(:E :a) DisjointClasses(:C :E)",
        {"subject": iri("a"), "property": iri("s"), "object": iri("b")},
    ),
}


@pytest.mark.parametrize("profile", [None, "el", "rl", "dl"])
@pytest.mark.parametrize("case", AFTER_REMOVAL.values(), ids=AFTER_REMOVAL.keys())
def test_a_removal_takes_back_what_a_classification_inferred_from_it(tmp_path, profile, case):
    body, question = case
    path = write_ofn(tmp_path, body + " Declaration(Class(:C))")
    reasoner = Reasoner.load_in(str(tmp_path), path.rsplit("/", 1)[1], profile=profile)
    reasoner.add_subclass_of(iri("A"), iri("C"))
    reasoner.classify()
    reasoner.remove_subclass_of(iri("A"), iri("C"))
    for _ in range(2):
        assert reasoner.is_entailed(**question) is False
        assert reasoner.is_entailed(individual=iri("a"), class_=iri("C")) is False
