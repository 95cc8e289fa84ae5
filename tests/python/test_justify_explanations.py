"""Explanations as an ontology engineer asks for them: why a class is
unsatisfiable (on every route), why the ontology is inconsistent, every
justification (against a walk over every subset of small ontologies), the
sets as they are found, within a time limit, and in words a person reads."""
import itertools
import warnings

import pytest

import _trelvanic
from _trelvanic import Reasoner
from helpers import EX, iri, ofn_document, write_text

NOTHING = "http://www.w3.org/2002/07/owl#Nothing"


def load(tmp_path, body, name="o.ofn", **kwargs):
    write_text(tmp_path, name, ofn_document(body))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return Reasoner.load_in(str(tmp_path), name, **kwargs)


def full(text):
    """`:Name` written as the full IRI the functional writer gives."""
    import re
    return re.sub(r":(\w+)", lambda m: f"<{EX}{m.group(1)}>", text)


def axioms_of(found):
    return frozenset(a["functional"] for a in found)


class Fresh:
    """Asks questions of fresh reasoners over sets of axiom texts."""

    def __init__(self, tmp_path, profile=None):
        self.tmp_path, self.profile, self.n = tmp_path, profile, 0

    def reasoner(self, axioms, declared=()):
        self.n += 1
        decl = [f"Declaration(Class(<{c}>))" for c in declared]
        return load(self.tmp_path, "\n".join(decl + list(axioms)), name=f"fresh{self.n}.ofn", profile=self.profile)

    def unsatisfiable(self, axioms, cls):
        return self.reasoner(axioms, [cls]).is_entailed(sub=cls, sup=NOTHING)

    def inconsistent(self, axioms):
        return not self.reasoner(axioms).is_consistent()


def check_minimal(holds, found):
    texts = sorted(a["functional"] for a in found)
    assert holds(texts), texts
    for i in range(len(texts)):
        assert not holds(texts[:i] + texts[i + 1:]), texts[i]


# Why A is unsatisfiable, on each route; X ⊑ Y is noise.
UNSATISFIABLE = [
    # EL: A ⊑ B ⊑ C, A ⊑ D, C and D disjoint.
    (None, "El", "SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:A :D) DisjointClasses(:C :D) SubClassOf(:X :Y)",
     {"SubClassOf(:A :B)", "SubClassOf(:B :C)", "SubClassOf(:A :D)", "DisjointClasses(:C :D)"}),
    # Horn: a universal meets an existential into a disjoint class.
    (None, None, "SubClassOf(:A ObjectAllValuesFrom(:r :B)) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) "
                 "DisjointClasses(:B :C) SubClassOf(:X :Y)",
     {"SubClassOf(:A ObjectAllValuesFrom(:r :B))", "SubClassOf(:A ObjectSomeValuesFrom(:r :C))",
      "DisjointClasses(:B :C)"}),
    # DL: both branches of a union lead to a class disjoint with A.
    ("dl", None, "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D) DisjointClasses(:A :D) "
                 "SubClassOf(:X :Y)",
     {"SubClassOf(:A ObjectUnionOf(:B :C))", "SubClassOf(:B :D)", "SubClassOf(:C :D)", "DisjointClasses(:A :D)"}),
    # RL.
    ("rl", "Rl", "SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C) SubClassOf(:X :Y)",
     {"SubClassOf(:A :B)", "SubClassOf(:A :C)", "DisjointClasses(:B :C)"}),
]


@pytest.mark.parametrize("profile, route, body, expected", UNSATISFIABLE)
def test_why_a_class_is_unsatisfiable_on_each_route(tmp_path, profile, route, body, expected):
    r = load(tmp_path, body, profile=profile)
    if route is not None:
        assert r.route == route
    found = r.justify(iri("A"), NOTHING)
    assert axioms_of(found) == {full(e) for e in expected}
    fresh = Fresh(tmp_path, profile)
    check_minimal(lambda axioms: fresh.unsatisfiable(axioms, iri("A")), found)


INCONSISTENT = ("ClassAssertion(:A :a) ClassAssertion(:B :a) DisjointClasses(:A :B) "
                "SubClassOf(:C :B) ClassAssertion(:C :a) SubClassOf(:X :Y) ClassAssertion(:X :b)")


@pytest.mark.parametrize("profile", [None, "dl", "rl"])
def test_why_the_ontology_is_inconsistent(tmp_path, profile):
    r = load(tmp_path, INCONSISTENT, profile=profile)
    sets = r.justify_inconsistency(k=None)
    assert {axioms_of(s) for s in sets} == {
        frozenset(full(t) for t in ("ClassAssertion(:A :a)", "ClassAssertion(:B :a)", "DisjointClasses(:A :B)")),
        frozenset(full(t) for t in ("ClassAssertion(:A :a)", "ClassAssertion(:C :a)", "SubClassOf(:C :B)",
                                    "DisjointClasses(:A :B)")),
    }
    fresh = Fresh(tmp_path, profile)
    for s in sets:
        check_minimal(fresh.inconsistent, s)
    assert axioms_of(r.justify_inconsistency()) in {axioms_of(s) for s in sets}


def test_a_consistent_ontology_has_nothing_to_explain(tmp_path):
    r = load(tmp_path, "SubClassOf(:A :B) ClassAssertion(:A :a)")
    with pytest.raises(ValueError, match="the ontology is consistent"):
        r.justify_inconsistency()


@pytest.mark.parametrize("call", [
    lambda r: r.justify(iri("Nope"), iri("A")),
    lambda r: r.justify(iri("A"), iri("Nope")),
    lambda r: r.explain(sub=iri("Nope"), sup=iri("A")),
])
def test_an_iri_that_names_nothing_is_a_key_error_naming_it(tmp_path, call):
    r = load(tmp_path, "SubClassOf(:A :B)")
    with pytest.raises(KeyError) as info:
        call(r)
    assert type(info.value).__name__ == "UnknownIriError"
    assert str(info.value) == f"unknown class IRI: {EX}Nope"
    assert info.value.iri == f"{EX}Nope"


# Two diamonds in a row: four ways from A to E; noise beside.
DIAMONDS = ("SubClassOf(:A :B1) SubClassOf(:A :B2) SubClassOf(:B1 :C) SubClassOf(:B2 :C) "
            "SubClassOf(:C :D1) SubClassOf(:C ObjectSomeValuesFrom(:r :D2)) SubClassOf(:D1 :E) "
            "SubClassOf(ObjectSomeValuesFrom(:r :D2) :E) SubClassOf(:X :E)")


def every_by_subsets(fresh, axioms, holds):
    """The minimal subsets of `axioms` that make `holds` true, by asking of
    every subset, smallest first."""
    found = []
    for size in range(len(axioms) + 1):
        for subset in itertools.combinations(sorted(axioms), size):
            if any(set(j) <= set(subset) for j in found):
                continue
            if holds(list(subset)):
                found.append(frozenset(subset))
    return set(found)


@pytest.mark.parametrize("profile", [None, "dl"])
def test_k_none_gives_every_justification(tmp_path, profile):
    r = load(tmp_path, DIAMONDS, profile=profile)
    sets = r.justify(iri("A"), iri("E"), k=None)
    assert len(sets) == len({axioms_of(s) for s in sets}) == 4
    fresh = Fresh(tmp_path, profile)
    axioms = [full(t) for t in DIAMONDS.replace(") S", ")\nS").splitlines()]
    expected = every_by_subsets(fresh, axioms, lambda s: fresh.reasoner(s, [iri("A"), iri("E")]).is_entailed(
        iri("A"), iri("E")))
    assert {axioms_of(s) for s in sets} == expected
    assert len(r.justify(iri("A"), iri("E"), k=3)) == 3


def test_each_set_goes_to_on_found_as_it_is_found(tmp_path):
    r = load(tmp_path, DIAMONDS)
    seen = []
    sets = r.justify(iri("A"), iri("E"), k=None, on_found=seen.append)
    assert seen == sets
    one = []
    assert r.justify(iri("A"), iri("E"), on_found=one.append) == one[0]


def test_an_exception_of_on_found_stops_the_search_and_is_raised(tmp_path):
    r = load(tmp_path, DIAMONDS)
    calls = []

    def stop(found):
        calls.append(found)
        raise LookupError("enough")

    with pytest.raises(LookupError, match="enough"):
        r.justify(iri("A"), iri("E"), k=None, on_found=stop)
    assert len(calls) == 1
    with pytest.raises(TypeError):
        r.justify(iri("A"), iri("E"), on_found=3)


def test_the_time_limit_leaves_k_none_incomplete(tmp_path):
    r = load(tmp_path, DIAMONDS)
    assert len(r.justify(iri("A"), iri("E"), k=None, time_limit=0)) == 4  # 0: no limit
    with pytest.raises(_trelvanic.IncompleteReasoningError) as info:
        r.justify(iri("A"), iri("E"), k=None, time_limit=1e-9)
    assert "time limit" in str(info.value)


def test_the_time_limit_variable_bounds_a_search_without_the_keyword(tmp_path, monkeypatch):
    # Twelve diamonds in a row: 4,096 justifications, far more than a
    # second's search finds.
    body = []
    for level in range(12):
        a, b1, b2, c = f"N{level}", f"L{level}", f"R{level}", f"N{level + 1}"
        body += [f"SubClassOf(:{a} :{b1})", f"SubClassOf(:{a} :{b2})", f"SubClassOf(:{b1} :{c})",
                 f"SubClassOf(:{b2} :{c})"]
    r = load(tmp_path, " ".join(body))
    monkeypatch.setenv("TRELVANIC_JUSTIFY_TIME_LIMIT_SECS", "1")
    found = []
    with pytest.raises(_trelvanic.IncompleteReasoningError):
        r.justify(iri("N0"), iri("N12"), k=None, on_found=found.append)
    assert 1 <= len(found) < 4096


LABELLED = """
Declaration(Class(:American)) Declaration(Class(:Pizza)) Declaration(Class(:IceCream))
Declaration(ObjectProperty(:hasTopping))
AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> :American "Americana"@pt)
AnnotationAssertion(<http://www.w3.org/2000/01/rdf-schema#label> :IceCream "Ice cream"@en)
SubClassOf(:IceCream ObjectSomeValuesFrom(:hasTopping :American)) SubClassOf(:American :Pizza)
DisjointClasses(:IceCream ObjectSomeValuesFrom(:hasTopping :Pizza))
"""


@pytest.mark.parametrize("render, syntax, expected", [
    ("labels", "manchester", {"'Ice cream' SubClassOf :hasTopping some Americana", "Americana SubClassOf :Pizza",
                              "'Ice cream' DisjointWith :hasTopping some :Pizza"}),
    ("prefixes", None, {"SubClassOf(:IceCream ObjectSomeValuesFrom(:hasTopping :American))",
                        "SubClassOf(:American :Pizza)",
                        "DisjointClasses(:IceCream ObjectSomeValuesFrom(:hasTopping :Pizza))"}),
    ("iris", "functional", {full("SubClassOf(:IceCream ObjectSomeValuesFrom(:hasTopping :American))"),
                            full("SubClassOf(:American :Pizza)"),
                            full("DisjointClasses(:IceCream ObjectSomeValuesFrom(:hasTopping :Pizza))")}),
])
def test_axioms_are_written_for_a_person_as_asked(tmp_path, render, syntax, expected):
    r = load(tmp_path, LABELLED, profile="dl")
    found = r.justify(iri("IceCream"), NOTHING, render=render, syntax=syntax)
    assert {a["text"] for a in found} == expected
    assert all(a["functional"].startswith(("SubClassOf(<", "DisjointClasses(<")) for a in found)
    assert "text" not in r.justify(iri("IceCream"), NOTHING)[0]


@pytest.mark.parametrize("keyword", [dict(render="names"), dict(syntax="md")])
def test_an_unknown_rendering_is_refused(tmp_path, keyword):
    r = load(tmp_path, LABELLED)
    with pytest.raises(ValueError):
        r.justify(iri("IceCream"), NOTHING, **keyword)


def test_proof_nodes_of_told_axioms_carry_the_axiom(tmp_path):
    r = load(tmp_path, "SubClassOf(:A :B) SubClassOf(:B :C) SubClassOf(:X :Y)")
    nodes = r.explain(sub=iri("A"), sup=iri("C"))["nodes"]
    told = {n["axiom"] for n in nodes if "conclusion_axiom" in n}
    assert told == {full("SubClassOf(:A :B)"), full("SubClassOf(:B :C)")}


def test_the_el_proof_of_an_unsatisfiable_class_ends_in_owl_nothing(tmp_path):
    # owl:Nothing is named nowhere in the file.
    r = load(tmp_path, "SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C) SubClassOf(:X :Y)")
    assert r.route == "El"
    nodes = r.explain(sub=iri("A"), sup=NOTHING)["nodes"]
    assert nodes[-1]["conclusion_sub"] == (iri("A"), NOTHING)
    told = {n["axiom"] for n in nodes if "conclusion_axiom" in n}
    assert {full("SubClassOf(:A :B)"), full("SubClassOf(:A :C)")} <= told
