"""Reasoner.classify(): the classification dictionary for files in the
three syntaxes, the stored taxonomy, failures that leave the reasoner as it
was, and the reasoning work running without the interpreter lock."""
import gc
import itertools
import threading

import pytest

from _trelvanic import IncompleteReasoningError, Reasoner, ResourceLimitError
from helpers import (EX, owx_subclass_axioms, subclass_axioms, ttl_subclass_triples,
                     write_large_el, write_ofn, write_owx, write_ttl)


PAIRS = [("A", "B"), ("B", "C"), ("D", "C")]
WRITERS = {
    "functional": lambda d: write_ofn(d, subclass_axioms(PAIRS)),
    "owl-xml": lambda d: write_owx(d, owx_subclass_axioms(PAIRS)),
    "turtle": lambda d: write_ttl(d, ttl_subclass_triples(PAIRS)),
}


def outcome_of(call):
    try:
        return ("ok", call())
    except Exception as exc:  # noqa: BLE001 - the class is part of the outcome
        return (type(exc), str(exc))


def edges(result):
    return {tuple(pair) for pair in result["subsumptions"]}


EXPECTED = {
    "consistent": True,
    "equivalences": [],
    "status": "classified",
    "subsumption_count": 3,
    "subsumptions": [[EX + "A", EX + "B"], [EX + "B", EX + "C"], [EX + "D", EX + "C"]],
    "unsatisfiable": [],
}


@pytest.mark.parametrize("syntax", sorted(WRITERS))
def test_classify_gives_the_exact_dictionary_in_every_syntax(tmp_path, syntax):
    reasoner = Reasoner(path=WRITERS[syntax](tmp_path), trusted=True)
    result = reasoner.classify()
    assert result == EXPECTED
    assert list(result) == sorted(EXPECTED)
    assert all(type(pair) is list for pair in result["subsumptions"])


def test_equivalences_and_unsatisfiable_classes(tmp_path):
    body = "\n".join([
        f"EquivalentClasses(<{EX}A> <{EX}B>)",
        f"SubClassOf(<{EX}U> owl:Nothing)",
        f"SubClassOf(<{EX}V> <{EX}U>)",
        f"SubClassOf(<{EX}A> <{EX}C>)",
    ])
    result = Reasoner(path=write_ofn(tmp_path, body), trusted=True).classify()
    assert result["equivalences"] == [[EX + "A", EX + "B"]]
    assert result["subsumptions"] == [[EX + "A", EX + "C"], [EX + "B", EX + "C"]]
    assert result["subsumption_count"] == 2
    assert sorted(result["unsatisfiable"]) == [EX + "U", EX + "V"]


@pytest.mark.parametrize("name", ["caf\u00e9", "\u4e2d\u6587", "\U0001f600x", "a%22b", "k\u0301"])
def test_iris_outside_ascii_come_back_as_written(tmp_path, name):
    """Every IRI of the dictionary, on edges, in clusters and among the
    unsatisfiable classes, is the text the file gave, whichever class
    names it several times."""
    body = "\n".join([
        f"SubClassOf(<{EX}{name}> <{EX}B>)",
        f"SubClassOf(<{EX}C> <{EX}{name}>)",
        f"EquivalentClasses(<{EX}{name}> <{EX}E>)",
        f"SubClassOf(<{EX}U{name}> owl:Nothing)",
    ])
    result = Reasoner(path=write_ofn(tmp_path, body), trusted=True).classify()
    a, b, c, e = EX + name, EX + "B", EX + "C", EX + "E"
    assert result["equivalences"] == [[a, e]]
    assert result["subsumptions"] == [[a, b], [c, a], [c, e], [e, b]]
    assert result["unsatisfiable"] == [EX + "U" + name]


@pytest.mark.parametrize("enabled", [True, False])
def test_classify_leaves_the_garbage_collector_as_it_found_it(tmp_path, enabled):
    reasoner = Reasoner(path=write_ofn(tmp_path, subclass_axioms(PAIRS)), trusted=True)
    was = gc.isenabled()
    (gc.enable if enabled else gc.disable)()
    try:
        assert reasoner.classify() == EXPECTED
        assert reasoner.taxonomy == EXPECTED
        assert gc.isenabled() is enabled
    finally:
        (gc.enable if was else gc.disable)()


THING = "http://www.w3.org/2002/07/owl#Thing"


# Without the union the EL engine classifies; with it the DL tableau does;
# with the rule the SWRL route.
UNION = f"SubClassOf(<{EX}D> ObjectUnionOf(<{EX}E> <{EX}F>))"
RULE = f"DLSafeRule(Body(ClassAtom(<{EX}D> Variable(<urn:v:x>))) Head(ClassAtom(<{EX}E> Variable(<urn:v:x>))))"


@pytest.mark.parametrize("thing_declared", [False, True])
@pytest.mark.parametrize("profile, extra", [("el", []), (None, []), ("dl", [UNION]), (None, [UNION]),
                                            ("swrl", [RULE])])
def test_range_of_a_reflexive_role_holds_for_every_element(tmp_path, thing_declared, profile, extra):
    # S is reflexive and below T: every element is its own S- and
    # T-successor, so it lies in T's range B, which is owl:Thing. The
    # taxonomy says so whether or not the ontology names owl:Thing.
    body = "\n".join([
        f"ReflexiveObjectProperty(<{EX}S>)",
        f"SubObjectPropertyOf(<{EX}S> <{EX}T>)",
        f"ObjectPropertyRange(<{EX}T> <{EX}B>)",
        f"SubClassOf(<{EX}A> <{EX}C>)",
    ] + extra + (["Declaration(Class(owl:Thing))"] if thing_declared else []))
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile=profile)
    result = reasoner.classify()
    assert [sorted(c) for c in result["equivalences"]] == [[EX + "B", THING]]
    assert [EX + "A", EX + "C"] in result["subsumptions"] and [EX + "C", THING] in result["subsumptions"]
    assert all(sup != EX + "B" for _, sup in result["subsumptions"])
    assert result["unsatisfiable"] == []
    assert reasoner.is_entailed(sub=THING, sup=EX + "B") is True


@pytest.mark.parametrize("profile, extra", [("el", []), ("dl", [UNION]), ("rl", [])])
def test_no_class_equivalent_to_thing_leaves_thing_out(tmp_path, profile, extra):
    body = "\n".join([f"SubClassOf(<{EX}A> <{EX}C>)"] + extra)
    result = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile=profile).classify()
    if "subsumptions" in result:
        # owl:Thing is listed only above a class the taxonomy names nowhere else.
        pairs = [tuple(pair) for pair in result["subsumptions"]]
        for sub, sup in pairs:
            assert sub != THING
            if sup == THING:
                assert all(sub not in other for other in pairs if other != (sub, sup))
        assert result["equivalences"] == []


@pytest.mark.parametrize("profile, extra", [("el", []), (None, []), ("dl", [UNION]), (None, [UNION]),
                                            ("swrl", [RULE])])
@pytest.mark.parametrize("nothing", ["Declaration(Class(owl:Nothing))", f"SubClassOf(<{EX}U> owl:Nothing)"])
def test_owl_nothing_is_not_listed_among_the_unsatisfiable_classes(tmp_path, profile, extra, nothing):
    body = "\n".join([f"SubClassOf(<{EX}A> <{EX}C>)", nothing] + extra)
    result = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile=profile).classify()
    assert result["unsatisfiable"] == ([EX + "U"] if "SubClassOf" in nothing else [])


def test_parse_meta_is_in_the_dictionary_only_when_the_load_warned(tmp_path):
    clean = Reasoner(path=write_ofn(tmp_path, subclass_axioms(PAIRS)), trusted=True).classify()
    assert "parse_meta" not in clean

    body = "Declaration(Class(:A))\nDeclaration(DataProperty(:A))\nSubClassOf(:X :Y)"
    reasoner = Reasoner(path=write_ofn(tmp_path, body, "warned.ofn"), trusted=True, lenient=True)
    result = reasoner.classify()
    assert list(result) == ["consistent", "equivalences", "parse_meta", "status", "subsumption_count",
                            "subsumptions", "unsatisfiable"]
    meta = reasoner.parse_meta
    assert list(result["parse_meta"]) == sorted(meta)
    assert result["parse_meta"] == meta
    assert meta["warnings"] and result["subsumptions"] == [[EX + "X", EX + "Y"]]


def test_classify_twice_is_equal_and_the_taxonomy_property_matches(tmp_path):
    reasoner = Reasoner(path=write_ofn(tmp_path, subclass_axioms(PAIRS)), trusted=True)
    assert reasoner.taxonomy is None
    first = reasoner.classify()
    assert reasoner.taxonomy == first
    assert reasoner.classify() == first
    assert list(reasoner.taxonomy) == list(first)


@pytest.mark.parametrize("profile", ["el", "auto"])
def test_incremental_and_full_classification_agree_with_encoded_hash_aliases(tmp_path, profile):
    # Two IRIs that differ only in "%23" against "#" name one class.
    body = "\n".join([
        f"SubClassOf(<{EX}A> <http://example.org/t%23B>)",
        f"SubClassOf(<{EX}B> <{EX}C>)",
    ])
    path = write_ofn(tmp_path, body)
    full = Reasoner(path=path, trusted=True, profile=profile).classify()
    incremental = Reasoner(path=path, trusted=True, profile=profile, incremental=True).classify()
    assert incremental == full


MATERIALISATION_KEYS = ["clash_count", "final_axiom_count", "inferred_axioms", "inferred_by_rule",
                        "initial_axiom_count", "status"]


@pytest.mark.parametrize("profile", ["rdfs", "RL"])
def test_materialisation_gives_its_report_and_keeps_the_inferred_axioms(tmp_path, profile):
    body = subclass_axioms(PAIRS) + f"\nClassAssertion(<{EX}A> <{EX}i>)"
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, profile=profile)
    first = reasoner.classify()
    assert list(first) == sorted(first) and set(MATERIALISATION_KEYS) <= set(first)
    assert first["status"] == "classified"
    assert first["clash_count"] == 0 and first["inferred_by_rule"] == {}
    assert first["initial_axiom_count"] == len(PAIRS) + 1
    # At least A ⊑ C, i : B and i : C were added.
    assert first["inferred_axioms"] == first["final_axiom_count"] - first["initial_axiom_count"] >= 3
    assert reasoner.taxonomy is None
    # The working ontology now holds the materialised axioms.
    second = reasoner.classify()
    assert second["initial_axiom_count"] == first["final_axiom_count"]
    assert second["inferred_axioms"] == 0


def test_materialisation_lists_clashes_and_parse_meta_in_key_order(tmp_path):
    # A class and a data property share an IRI (a load warning); i is in two
    # disjoint classes (a clash of the RL rules).
    body = "\n".join([
        "Declaration(Class(:C))", "Declaration(DataProperty(:C))", "DisjointClasses(:A :B)",
        "ClassAssertion(:A :i)", "ClassAssertion(:B :i)",
    ])
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True, lenient=True, profile="rl")
    result = reasoner.classify()
    # The clash proves the ontology inconsistent: every class is unsatisfiable.
    assert list(result) == ["clash_count", "clashes", "consistent", "equivalences", "final_axiom_count",
                            "inferred_axioms", "inferred_by_rule", "initial_axiom_count", "parse_meta", "status",
                            "subsumption_count", "subsumptions", "taxonomy_complete", "unsatisfiable"]
    assert result["consistent"] is False and result["taxonomy_complete"] is True
    assert sorted(result["unsatisfiable"]) == [EX + "A", EX + "B"]
    assert result["clashes"] and all(type(c) is str for c in result["clashes"])
    assert result["clash_count"] == len(result["clashes"])
    assert all(type(result[k]) is int for k in MATERIALISATION_KEYS if k not in ("inferred_by_rule", "status"))
    meta = reasoner.parse_meta
    assert list(result["parse_meta"]) == sorted(meta)
    assert result["parse_meta"] == meta and meta["warnings"]


# What each forced route answers on A ⊑ B ⊑ C, D ⊑ C: the RDFS and RL
# materialisers add the one missing subclass axiom (A ⊑ C) to the working
# ontology and keep no taxonomy; the DL routes classify into the direct
# hierarchy, which is the told one here.
ROUTE_ANSWERS = [
    ("rdfs", "materialised"),
    ("rl", "materialised"),
    ("dl", "taxonomy"),
    ("alc", "taxonomy"),
    ("dl-preview", "taxonomy"),
    ("swrl", "taxonomy"),
]


@pytest.mark.parametrize("profile, answer", ROUTE_ANSWERS)
def test_each_forced_route_classifies_a_small_hierarchy(tmp_path, profile, answer):
    path = write_ofn(tmp_path, subclass_axioms(PAIRS))
    reasoner = Reasoner(path=path, trusted=True, profile=profile)
    result = reasoner.classify()
    assert result["status"] == "classified"
    assert reasoner.parse_meta["mapped_axiom_count"] == len(PAIRS)
    if answer == "materialised":
        assert list(result) == sorted(result) and set(MATERIALISATION_KEYS) <= set(result)
        # The RL rules decide this ontology's taxonomy; the RDFS rules decide no "no".
        assert result["taxonomy_complete"] is (profile == "rl")
        if profile == "rl":
            assert sorted(map(tuple, result["subsumptions"])) == sorted((EX + a, EX + b) for a, b in PAIRS)
            assert result["consistent"] is True
        assert result["inferred_axioms"] == 1
        assert result["final_axiom_count"] == result["initial_axiom_count"] + 1
        assert reasoner.taxonomy is None
    else:
        assert sorted(map(tuple, result["subsumptions"])) == sorted((EX + a, EX + b) for a, b in PAIRS)
        assert result["unsatisfiable"] == [] and result["equivalences"] == []
        assert reasoner.taxonomy is not None


def test_ontology_split_into_modules_is_never_answered_module_by_module(tmp_path):
    """An EL-shaped existential and the domain and functionality of its
    property land in different modules of the hybrid split; A ⊑ C needs
    both, so only an engine that sees the whole ontology may answer."""
    body = "\n".join([
        "Declaration(Class(:A))", "Declaration(Class(:B))", "Declaration(Class(:C))",
        "Declaration(ObjectProperty(:r))",
        "SubClassOf(:A ObjectSomeValuesFrom(:r :B))",
        "ObjectPropertyDomain(:r :C)",
        "FunctionalObjectProperty(:r)",
    ])
    reasoner = Reasoner(path=write_ofn(tmp_path, body), trusted=True)
    kind, value = outcome_of(reasoner.classify)
    if kind == "ok":
        assert [EX + "A", EX + "C"] in value["subsumptions"]
    else:
        assert kind in (ResourceLimitError, IncompleteReasoningError)
        assert reasoner.taxonomy is None


def test_classify_runs_without_the_interpreter_lock(tmp_path, monkeypatch):
    """A second Python thread, woken by the call's first progress report,
    runs to its end while classify() works: a later report of the same call
    sees it done, which it could not be if the call held the lock between
    its looks at the work."""
    import _trelvanic

    ticks = itertools.count()
    # A second between any two looks of the pacing clock: every look after
    # the first reports.
    monkeypatch.setattr(_trelvanic, "_progress_clock", lambda: float(next(ticks)), raising=False)
    woken = threading.Event()
    finished = threading.Event()
    seen_finished = []

    def report(phase, done, total):
        woken.set()
        seen_finished.append(finished.is_set())

    reasoner = Reasoner(path=write_large_el(tmp_path, 150_000), trusted=True, progress=report)
    woken.clear()  # by the load's own reports
    seen_finished.clear()

    def other():
        woken.wait()
        sum(range(1000))
        finished.set()

    thread = threading.Thread(target=other)
    thread.start()
    result = reasoner.classify()
    woken.set()
    thread.join()
    assert result["status"] == "classified"
    assert True in seen_finished, seen_finished
