"""Answers kept while the ontology is unchanged: the same questions asked of
one long-lived reasoner (which keeps its classification, consistency
verdict and decided questions between calls) and of a fresh reasoner per
question (which keeps nothing) give the same answers on every route, before
and after edits of every kind, and after a write through a shared ontology.
An answer refused as incomplete stays refused."""
import pytest

from _trelvanic import IncompleteReasoningError, Ontology, Reasoner
from helpers import EX, shared_data, write_ofn

# One ontology per route; each holds classes A..E, individuals a, b and a
# property r, so one list of questions fits all of them.
ROUTES = {
    "el": (None, "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C)) "
                 "SubClassOf(ObjectSomeValuesFrom(:r :C) :D) ClassAssertion(:A :a) "
                 "ObjectPropertyAssertion(:r :a :b) Declaration(Class(:E))"),
    # With owl:Thing named, a classification leaves the EL engine's session
    # in the reasoner (with incremental=True) for the next call to take up.
    "el naming owl:Thing": ("el", "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C)) "
                                  "SubClassOf(ObjectSomeValuesFrom(:r :C) :D) ClassAssertion(:A :a) "
                                  "ObjectPropertyAssertion(:r :a :b) SubClassOf(:E owl:Thing)"),
    "rl": ("rl", "SubClassOf(:A :B) SubClassOf(:B ObjectAllValuesFrom(:r :C)) SubClassOf(:C :D) "
                 "ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) Declaration(Class(:E))"),
    # Inconsistent: every question holds once the verdict is kept.
    "rl inconsistent": ("rl", "SubClassOf(:A :B) DisjointClasses(:B :C) ClassAssertion(:A :a) ClassAssertion(:C :a) "
                              "ObjectPropertyAssertion(:r :a :b) Declaration(Class(:D)) Declaration(Class(:E))"),
    "dl inconsistent": ("dl", "SubClassOf(:A ObjectUnionOf(:B :C)) DisjointClasses(:B :D) DisjointClasses(:C :D) "
                              "ClassAssertion(:A :a) ClassAssertion(:D :a) ObjectPropertyAssertion(:r :a :b) "
                              "Declaration(Class(:E))"),
    "rdfs": ("rdfs", "SubClassOf(:A :B) SubClassOf(:B :C) ObjectPropertyDomain(:r :D) ClassAssertion(:A :a) "
                     "ObjectPropertyAssertion(:r :a :b) Declaration(Class(:E))"),
    "dl": ("dl", "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) "
                 "ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) Declaration(Class(:E))"),
    # The union and the existential land in different modules of the split.
    "hybrid": (None, "SubClassOf(:A ObjectSomeValuesFrom(:r :B)) ObjectPropertyDomain(:r :C) "
                     "SubClassOf(:D ObjectUnionOf(:E :B)) SubClassOf(:E :C) ClassAssertion(:A :a) "
                     "ObjectPropertyAssertion(:r :a :b)"),
    "swrl": ("swrl", "SubClassOf(:A :B) ClassAssertion(:A :a) ObjectPropertyAssertion(:r :a :b) "
                     "Declaration(Class(:C)) Declaration(Class(:D)) Declaration(Class(:E)) "
                     "DLSafeRule(Body(ClassAtom(:B Variable(<urn:v:x>)) "
                     "ObjectPropertyAtom(:r Variable(<urn:v:x>) Variable(<urn:v:y>))) "
                     "Head(ClassAtom(:C Variable(<urn:v:y>))))"),
}

CLASSES = "ABCDE"
QUESTIONS = (
    [{"sub": EX + x, "sup": EX + y} for x in CLASSES for y in CLASSES if x != y]
    + [{"individual": EX + i, "class_": EX + c} for i in "ab" for c in CLASSES]
    + [{"subject": EX + "a", "property": EX + "r", "object": EX + "b"},
       {"subject": EX + "b", "property": EX + "r", "object": EX + "a"}]
    # owl:Thing and owl:Nothing, which most of the ontologies do not name.
    + [{"sub": "http://www.w3.org/2002/07/owl#Thing", "sup": EX + c} for c in CLASSES]
    + [{"sub": EX + c, "sup": "http://www.w3.org/2002/07/owl#Nothing"} for c in CLASSES]
)

# Edits between rounds, each as (method, arguments).
EDITS = [
    ("add_subclass_of", (EX + "E", EX + "A")),
    ("add_axiom_json", ({"SubClassOf": {"subclass": EX + "C", "superclass": EX + "E"}},)),
    ("remove_subclass_of", (EX + "E", EX + "A")),
    ("add_axiom_json", ({"ClassAssertion": {"individual": EX + "b", "class": EX + "E"}},)),
]


def outcome(call):
    try:
        return call()
    except Exception as error:  # the error class and text are part of the answer
        return (type(error).__name__, str(error))


def answers(reasoner):
    out = [outcome(lambda q=q: reasoner.is_entailed(**q)) for q in QUESTIONS]
    out.append(outcome(reasoner.check_consistency))
    return out


def summary(result):
    """A classification's content; a materialisation (RL, RDFS) counts
    what it inferred since the last one, so its final size stands for it,
    beside the taxonomy it decided."""
    if isinstance(result, dict) and "final_axiom_count" in result:
        taxonomy = ("consistent", "equivalences", "subsumptions", "taxonomy_complete", "unsatisfiable")
        return result["final_axiom_count"], result["clash_count"], {k: result.get(k) for k in taxonomy}
    return result


def fresh(path, profile, edits):
    reasoner = Reasoner(path=path, trusted=True, profile=profile)
    for method, args in edits:
        getattr(reasoner, method)(*args)
    return reasoner


# The kept reasoner also keeps its engines' sessions between calls (with
# incremental=True the EL engine and the RL and RDFS rules continue from
# them); the fresh reasoners start from nothing.
@pytest.mark.parametrize("incremental", [False, True], ids=["", "incremental"])
@pytest.mark.parametrize("route", sorted(ROUTES))
def test_kept_answers_equal_fresh_ones_before_and_after_edits(tmp_path, route, incremental):
    profile, body = ROUTES[route]
    path = write_ofn(tmp_path, body)
    kept = Reasoner(path=path, trusted=True, profile=profile, incremental=incremental)
    outcome(kept.classify)
    for done in range(len(EDITS) + 1):
        # Asked twice: the second round reads what the first one kept.
        first, second = answers(kept), answers(kept)
        expected = [outcome(lambda q=q: fresh(path, profile, EDITS[:done]).is_entailed(**q)) for q in QUESTIONS]
        expected.append(outcome(fresh(path, profile, EDITS[:done]).check_consistency))
        assert first == expected, f"after {done} edits"
        assert second == expected, f"after {done} edits, asked again"
        assert summary(outcome(kept.classify)) == summary(outcome(fresh(path, profile, EDITS[:done]).classify))
        if done < len(EDITS):
            method, args = EDITS[done]
            getattr(kept, method)(*args)


@pytest.mark.parametrize("route", ["el", "dl", "rl", "hybrid"])
def test_a_write_through_a_shared_ontology_reaches_kept_answers(tmp_path, route):
    profile, body = ROUTES[route]
    shared = Ontology.load_in(str(tmp_path), write_ofn(tmp_path, body).rsplit("/", 1)[1])
    reader = Reasoner(ontology=shared, profile=profile)
    writer = Reasoner(ontology=shared, profile=profile)
    question = {"sub": EX + "E", "sup": EX + "D"}
    assert reader.is_entailed(**question) is False
    reader.classify()
    assert reader.is_entailed(**question) is False
    writer.add_subclass_of(EX + "E", EX + "D")
    assert reader.is_entailed(**question) is True
    assert [EX + "E", EX + "D"] in reader.classify().get("subsumptions", [[EX + "E", EX + "D"]])


def test_second_classification_and_verdict_are_the_first_ones(tmp_path):
    profile, body = ROUTES["dl"]
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile=profile)
    first = reasoner.classify()
    assert reasoner.classify() == first
    assert reasoner.taxonomy == first
    verdict = reasoner.check_consistency()
    assert reasoner.check_consistency() == verdict == {"consistent": True, "complete": True}
    assert reasoner.is_consistent() is True


@pytest.mark.parametrize("route", ["rl", "rdfs"])
def test_classifying_a_materialised_ontology_again_equals_a_fresh_run(tmp_path, route):
    # The first classify() materialises in place; the next one, with nothing
    # changed, gives what a reasoner that keeps nothing gives on the same
    # ontology; after an edit the rules run again.
    profile, body = ROUTES[route]
    shared = Ontology.load_in(str(tmp_path), write_ofn(tmp_path, body).rsplit("/", 1)[1])
    kept = Reasoner(ontology=shared, profile=profile)
    first = kept.classify()
    assert first["inferred_axioms"] > 0
    again = kept.classify()
    assert again == kept.classify() == Reasoner(ontology=shared, profile=profile).classify()
    assert (again["initial_axiom_count"], again["inferred_axioms"]) == (first["final_axiom_count"], 0)
    kept.add_subclass_of(EX + "E", EX + "A")
    assert kept.classify()["inferred_axioms"] > 0


# A lenient load that skipped an axiom: "no" is refused as incomplete each
# time it is asked, however often, while "yes" stands.
# (The IRI in the second axiom is too long to register.)
SKIPPING = ("SubClassOf(:A :B) Declaration(Class(:E)) "
            f"SubClassOf(:E ObjectIntersectionOf(:A <http://example.org/{'x' * 9000}>))")


@pytest.mark.parametrize("profile", [None, "dl", "el"])
def test_an_incomplete_answer_stays_incomplete_when_asked_again(tmp_path, profile):
    reasoner = Reasoner(path=write_ofn(tmp_path, SKIPPING), trusted=True, lenient=True, profile=profile)
    assert reasoner.parse_meta["skipped_axiom_count"] > 0
    outcome(reasoner.classify)
    verdict = reasoner.check_consistency()
    assert verdict["complete"] is False
    for _ in range(3):
        assert reasoner.is_entailed(sub=EX + "A", sup=EX + "B") is True
        with pytest.raises(IncompleteReasoningError, match="incomplete"):
            reasoner.is_entailed(sub=EX + "E", sup=EX + "A")
        assert reasoner.check_consistency() == verdict
        with pytest.raises(IncompleteReasoningError, match="incomplete"):
            reasoner.is_consistent()


PIZZA = "/work/shared/data/dl/pizza.owl"


@pytest.mark.skipif(not __import__("os").path.exists(PIZZA), reason="pizza not present")
def test_answers_from_a_kept_classification_equal_fresh_decisions_on_pizza():
    # Pizza is decided by the EL engine outside the EL profile: after
    # classify() its "no" answers come from the kept classification, while a
    # reasoner that never classified decides each question by a probe.
    import random
    kept = Reasoner(path=PIZZA, trusted=True)
    result = kept.classify()
    classes = sorted({c for pair in result["subsumptions"] for c in pair})
    rng = random.Random(3)
    pairs = [tuple(p) for p in rng.sample(result["subsumptions"], 20)]
    pairs += [(rng.choice(classes), rng.choice(classes)) for _ in range(80)]
    for sub, sup in pairs:
        fresh = Reasoner(path=PIZZA, trusted=True)
        assert kept.is_entailed(sub=sub, sup=sup) == fresh.is_entailed(sub=sub, sup=sup), (sub, sup)


BRICK = shared_data("rl", "Brick.ttl")


@pytest.mark.skipif(not BRICK, reason="Brick not present")
def test_answers_kept_on_brick_with_a_building_equal_fresh_decisions(tmp_path):
    # Brick's classes share their tags (named individuals reached through
    # hasValue restrictions); after classify() the RL route answers from one
    # joint saturation what a reasoner that never classified decides by a
    # probe per question.
    import pathlib
    import random
    brick = pathlib.Path(BRICK)
    building = sorted((brick.parent / "buildings").glob("*.ttl"))[0]
    path = tmp_path / "brick.ttl"
    path.write_text(brick.read_text(encoding="utf-8") + "\n" + building.read_text(encoding="utf-8"),
                    encoding="utf-8")
    kept = Reasoner(path=str(path), trusted=True, lenient=True)
    kept.classify()
    data = Ontology.load_in(str(tmp_path), "brick.ttl").to_dict()
    classes = sorted(e["iri"] for e in data["entities"] if "Class" in e["kind"])
    people = sorted(e["iri"] for e in data["entities"] if "Individual" in e["kind"])
    told = {}
    for axiom in data["axioms"]:
        if "SubClassOf" in axiom:
            told.setdefault(axiom["SubClassOf"]["subclass"], []).append(axiom["SubClassOf"]["superclass"])
    rng = random.Random(5)
    questions = []
    for sub in rng.sample(sorted(told), 10):  # two told steps up, where there are two
        sup = rng.choice(told[sub])
        questions.append({"sub": sub, "sup": rng.choice(told.get(sup, [sup]))})
    questions += [{"sub": rng.choice(classes), "sup": rng.choice(classes)} for _ in range(15)]
    questions += [{"individual": rng.choice(people), "class_": rng.choice(classes)} for _ in range(15)]
    yes = 0
    for q in questions:
        fresh = Reasoner(path=str(path), trusted=True, lenient=True)
        answer = kept.is_entailed(**q)
        assert answer == fresh.is_entailed(**q), q
        yes += answer
    assert yes >= 10
