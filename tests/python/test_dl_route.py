"""The DL route from Python: consistency, entailment by refutation and
classification through the tableau, and undecided answers as incomplete."""
import json
import os
import subprocess
import sys

import pytest

import _trelvanic
from helpers import iri, raises_named, write_ofn, verdict

UNION = """
SubClassOf(:A ObjectUnionOf(:B :C))
SubClassOf(:B :D) SubClassOf(:C :D)
EquivalentClasses(:E ObjectUnionOf(:B :C))
ClassAssertion(:A :a)
"""


def load(tmp_path, body, **kwargs):
    return _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, body), profile="dl", **kwargs)


def test_union_ontology_is_consistent_and_classified(tmp_path):
    r = load(tmp_path, UNION)
    assert verdict(r.check_consistency()) == {"consistent": True, "complete": True}
    assert r.is_consistent() is True
    assert r.is_entailed(individual=iri("a"), class_=iri("D")) is True
    assert r.is_entailed(sub=iri("A"), sup=iri("E")) is True
    assert r.is_entailed(sub=iri("E"), sup=iri("D")) is True
    assert r.is_entailed(sub=iri("D"), sup=iri("A")) is False
    result = r.classify()
    assert result["status"] == "classified"
    # Direct subsumptions only: B ⊑ D follows through E.
    assert sorted(map(tuple, result["subsumptions"])) == [
        (iri("A"), iri("E")), (iri("B"), iri("E")), (iri("C"), iri("E")), (iri("E"), iri("D"))]


def test_contradiction_through_a_union_is_inconsistent(tmp_path):
    r = load(tmp_path, UNION + "DisjointClasses(:A :B) DisjointClasses(:A :C)")
    assert verdict(r.check_consistency()) == {"consistent": False, "complete": True}
    assert r.is_consistent() is False


def test_undecided_checks_are_incomplete(tmp_path, monkeypatch):
    r = load(tmp_path, UNION)
    monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "1")
    assert verdict(r.check_consistency()) == {"consistent": False, "complete": False}
    with pytest.raises(_trelvanic.IncompleteReasoningError, match="^consistency check incomplete(\n|$)"):
        r.is_consistent()


def test_dl_preview_refuses_unions(tmp_path):
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, UNION), profile="dl-preview")
    with raises_named("ReasoningError", match=r"^DL preview: DL preview does not support: \[ObjectUnionOf\]$"):
        r.classify()


XSD = "http://www.w3.org/2001/XMLSchema#"


@pytest.mark.parametrize("body, consistent", [
    # Values and data restrictions are decided by the tableau's data oracle.
    (f'SubClassOf(DataSomeValuesFrom(:p <{XSD}integer>) :A) ClassAssertion(ObjectComplementOf(:A) :x) '
     f'ClassAssertion(ObjectUnionOf(DataHasValue(:p "5"^^<{XSD}integer>) :B) :x) DisjointClasses(:B :C) '
     f'ClassAssertion(ObjectUnionOf(:C ObjectComplementOf(:B)) :x) ClassAssertion(:C :x)', False),
    (f'SubClassOf(DataSomeValuesFrom(:p <{XSD}integer>) :A) ClassAssertion(ObjectComplementOf(:A) :x) '
     f'ClassAssertion(ObjectUnionOf(DataHasValue(:p "five") :B) :x)', True),
    (f'ClassAssertion(ObjectUnionOf(DataMinCardinality(3 :p <{XSD}boolean>) :B) :x) '
     f'ClassAssertion(ObjectComplementOf(:B) :x)', False),
    (f'ClassAssertion(ObjectUnionOf(DataMinCardinality(2 :p <{XSD}boolean>) :B) :x) '
     f'ClassAssertion(ObjectComplementOf(:B) :x)', True),
])
def test_data_restrictions_are_decided(tmp_path, body, consistent):
    r = load(tmp_path, body)
    assert verdict(r.check_consistency()) == {"consistent": consistent, "complete": True}


def test_values_of_unknown_datatypes_stay_undecided(tmp_path):
    r = load(tmp_path, "ClassAssertion(ObjectUnionOf(DataSomeValuesFrom(:p :made_up) :B) :x) "
                       "ClassAssertion(ObjectComplementOf(:B) :x)")
    assert verdict(r.check_consistency()) == {"consistent": False, "complete": False}


@pytest.mark.parametrize("datatype, answer", [
    # rdfs:Literal holds every value: two values break the maximum of one.
    ("rdfs:Literal", {"consistent": False, "complete": True}),
    # Neither is a datatype of the map; its values may leave out both, so
    # the maximum bounds nothing that is known.
    ("rdf:Literal", {"consistent": False, "complete": False}),
])
def test_a_maximum_over_a_datatype_outside_the_map_bounds_no_known_value(tmp_path, datatype, answer):
    r = load(tmp_path, f"Declaration(DataProperty(:p)) ClassAssertion(DataMaxCardinality(1 :p {datatype}) :x) "
                       f'DataPropertyAssertion(:p :x "1") DataPropertyAssertion(:p :x "2")')
    assert verdict(r.check_consistency()) == answer


def test_owl_thing_is_no_datatype(tmp_path):
    # OWL 2 gives owl:Thing the kind Class: a strict load refuses it as a data range, and a lenient
    # one leaves the restriction out, so the two values break nothing known.
    body = ("Declaration(DataProperty(:p)) ClassAssertion(DataMaxCardinality(1 :p owl:Thing) :x) "
            'DataPropertyAssertion(:p :x "1") DataPropertyAssertion(:p :x "2")')
    with pytest.raises(_trelvanic.ParseError, match="skipped 2 axioms"):
        load(tmp_path, body)
    r = load(tmp_path, body, lenient=True)
    assert any("entity kind mismatch for http://www.w3.org/2002/07/owl#Thing: expected Datatype, found Class" in w
               for w in r.parse_meta["warnings"])
    assert verdict(r.check_consistency())["complete"] is False


# A part the calculus leaves open (a literal of a datatype outside the OWL 2
# datatype map) beside a subsumption a clash proves.
OPEN_PART = """
SubClassOf(:Male :Person) DisjointClasses(:Male :Female)
DataPropertyAssertion(:age :a "1"^^<http://ex.org/t#unknownType>)
ClassAssertion(:Male :a)
"""


def test_a_refuted_subsumption_holds_whatever_else_is_undecided(tmp_path, capfd):
    r = load(tmp_path, OPEN_PART)
    assert verdict(r.check_consistency()) == {"consistent": False, "complete": False}
    assert r.is_entailed(sub=iri("Male"), sup=iri("Person")) is True
    with pytest.raises(_trelvanic.IncompleteReasoningError):
        r.is_consistent()


@pytest.mark.parametrize("variables, reason", [
    ({"TRELVANIC_TABLEAU_MAX_EXPANSIONS": "1"},
     "the expansion limit of one branch (1 label entries; TRELVANIC_TABLEAU_MAX_EXPANSIONS raises it)"),
    ({"TRELVANIC_TABLEAU_MAX_WORLDS": "1"},
     "the world limit of one branch (1 worlds; TRELVANIC_TABLEAU_MAX_WORLDS raises it)"),
])
def test_the_trace_names_why_an_answer_is_incomplete(tmp_path, monkeypatch, capfd, variables, reason):
    r = load(tmp_path, UNION + "SubClassOf(:D ObjectSomeValuesFrom(:r :B))")
    for name, value in variables.items():
        monkeypatch.setenv(name, value)
    monkeypatch.setenv("TRELVANIC_CONSISTENCY_TRACE", "1")
    capfd.readouterr()
    assert verdict(r.check_consistency()) == {"consistent": False, "complete": False}
    last = capfd.readouterr().err.splitlines()[-1]
    assert last.startswith("is_consistent: => undecided: ") and last.endswith(": " + reason), last


def test_the_trace_names_the_construct_left_open(tmp_path, monkeypatch, capfd):
    r = load(tmp_path, OPEN_PART)
    monkeypatch.setenv("TRELVANIC_CONSISTENCY_TRACE", "1")
    capfd.readouterr()
    assert verdict(r.check_consistency()) == {"consistent": False, "complete": False}
    last = capfd.readouterr().err.splitlines()[-1]
    assert last.startswith("is_consistent: => undecided: ") and "datatype" in last.split("=> undecided: ")[1], last


# Class tests with nominals start from the ABox's model, kept per
# classification: an assertion added later shows in the next one.
NOMINALS = """
Declaration(Class(:D))
EquivalentClasses(:C ObjectOneOf(:a))
SubClassOf(:E ObjectUnionOf(:B :F))
ClassAssertion(:B :a) ClassAssertion(:E :b)
"""


def test_a_class_test_after_an_abox_change_sees_the_change(tmp_path):
    r = load(tmp_path, NOMINALS)
    assert r.is_entailed(sub=iri("C"), sup=iri("B")) is True
    assert r.is_entailed(sub=iri("C"), sup=iri("D")) is False
    closure = lambda: {tuple(p) for p in r.classify()["subsumptions"]}
    assert (iri("C"), iri("B")) in closure()
    r.add_axiom_json({"ClassAssertion": {"individual": iri("a"), "class": iri("D")}})
    assert r.is_entailed(sub=iri("C"), sup=iri("D")) is True
    assert (iri("C"), iri("D")) in closure()


# A functional r5 with r3 its inverse: C30 ⊑ ∃r3.C19 and C19 ⊑ ∃r5.C15 meet
# at C30's own element, so C30 ⊑ C15. The tableau's models hold worlds of
# C30 that were blocked while the branch was expanded, so never expanded;
# read after the label cache had learned the branch, their blocker counted
# as settled by the cache, and such a world, an element of C30 without C15,
# bounded C30's subsumers wrongly.
INVERSE_FUNCTIONAL_MEETING = """
TransitiveObjectProperty(:r0)
EquivalentClasses(:C19 ObjectIntersectionOf(:C15 ObjectSomeValuesFrom(:r5 :C15)))
SubClassOf(:C30 ObjectSomeValuesFrom(:r3 :C19)) SubClassOf(:C34 :C30) SubClassOf(:C71 :C34)
SubClassOf(:C90 :C71) SubClassOf(:C99 :C90)
EquivalentClasses(:C109 ObjectIntersectionOf(:C99 ObjectSomeValuesFrom(:r0 :C32))) SubClassOf(:C120 :C109)
SubClassOf(:C133 :C120) SubClassOf(:C153 :C120) SubClassOf(:C157 :C153)
EquivalentClasses(:C164 ObjectIntersectionOf(:C157 ObjectSomeValuesFrom(:r3 :C67))) SubClassOf(:C185 :C164)
SubClassOf(:C208 :C185) EquivalentClasses(:C233 ObjectIntersectionOf(:C193 ObjectSomeValuesFrom(:r0 :C90)))
SubClassOf(:C236 :C208) SubClassOf(:C239 :C236)
EquivalentClasses(:C241 ObjectIntersectionOf(:C233 ObjectSomeValuesFrom(:r5 :C24)))
EquivalentClasses(:C257 ObjectIntersectionOf(:C250 ObjectSomeValuesFrom(:r3 :C233))) SubClassOf(:C268 :C239)
SubClassOf(:C274 :C239) SubClassOf(:C285 :C257) SubClassOf(:C285 ObjectSomeValuesFrom(:r2 :C133))
SubClassOf(:C296 :C274) SubClassOf(:C298 :C274) SubClassOf(:C298 ObjectSomeValuesFrom(:r0 :C164))
SubClassOf(:C299 :C274) SubClassOf(:C305 :C268) SubClassOf(:C306 :C109)
EquivalentClasses(:C307 ObjectIntersectionOf(:C288 ObjectSomeValuesFrom(:r5 :C153))) SubClassOf(:C312 :C296)
EquivalentClasses(:C319 ObjectIntersectionOf(:C296 ObjectSomeValuesFrom(:r3 :C146)))
SubClassOf(:C326 ObjectSomeValuesFrom(:r5 :C296)) SubClassOf(:C328 :C298)
EquivalentClasses(:C333 ObjectIntersectionOf(:C305 ObjectSomeValuesFrom(:r4 :C132))) SubClassOf(:C334 :C328)
EquivalentClasses(:C336 ObjectIntersectionOf(:C321 ObjectSomeValuesFrom(:r5 :C120)))
EquivalentClasses(:C340 ObjectIntersectionOf(:C305 ObjectSomeValuesFrom(:r0 :C7))) SubClassOf(:C359 :C109)
SubClassOf(:C368 :C359) SubClassOf(:C375 :C359) SubClassOf(:C376 :C359) SubClassOf(:C378 :C375)
SubClassOf(:C384 :C375) EquivalentClasses(:C386 ObjectIntersectionOf(:C352 ObjectSomeValuesFrom(:r2 :C241)))
InverseObjectProperties(:r5 :r3) FunctionalObjectProperty(:r5)
"""


def test_a_world_blocked_while_the_branch_was_expanded_bounds_no_class(tmp_path):
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, INVERSE_FUNCTIONAL_MEETING))
    result = r.classify()
    assert result["status"] == "classified"
    up = {}
    for sub, sup in result["subsumptions"]:
        up.setdefault(sub, set()).add(sup)
    for group in result.get("equivalences", ()):
        for a in group:
            up.setdefault(a, set()).update(b for b in group if b != a)
    seen, todo = set(), [iri("C30")]
    while todo:
        for sup in up.get(todo.pop(), ()):
            if sup not in seen:
                seen.add(sup)
                todo.append(sup)
    assert iri("C15") in seen


# 200 independent choices under one individual: the search takes hundreds
# of steps, so the memory guard looks at the memory many times.
CHOICES = "".join(f"SubClassOf(:A ObjectUnionOf(:B{i} :C{i})) SubClassOf(:B{i} :D{i}) SubClassOf(:C{i} :D{i}) "
                  for i in range(200)) + "ClassAssertion(:A :a)"


def test_memory_the_process_held_before_does_not_count(tmp_path, monkeypatch):
    # The limit counts what the search holds: a process already holding
    # four times the limit answers as a fresh one does.
    monkeypatch.delenv("TRELVANIC_TABLEAU_MAX_MEMORY_MB", raising=False)
    fresh = load(tmp_path, CHOICES)
    expected = (fresh.classify()["subsumptions"], fresh.is_entailed(individual=iri("a"), class_=iri("D7")))
    block = bytearray(256 << 20)
    block[::4096] = b"\x01" * len(range(0, len(block), 4096))  # every page touched
    monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_MEMORY_MB", "64")
    r = load(tmp_path, CHOICES)
    assert (r.classify()["subsumptions"], r.is_entailed(individual=iri("a"), class_=iri("D7"))) == expected
    assert expected[1] is True
    del block


# A child that first holds `held` bytes, every page touched, then classifies
# at the default route and settings and asks one instance question; with
# `space` set, under that address-space limit, of which the default memory
# limit takes half.
HOLDING_CHILD = """
import json, resource, sys
import _trelvanic
base, path, held, space = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[6])
if space:
    resource.setrlimit(resource.RLIMIT_AS, (space, resource.getrlimit(resource.RLIMIT_AS)[1]))
block = bytearray(held)
block[::4096] = b"\\x01" * len(range(0, held, 4096))
r = _trelvanic.Reasoner.load_in(base, path)
out = r.classify()
print(json.dumps([out["status"], sorted(map(list, out["subsumptions"])),
                  r.is_entailed(individual=sys.argv[4], class_=sys.argv[5])]))
"""

# Choices the tableau must make (a union per pair, a definition through an
# existential) beside an EL part: no engine but the tableau decides it whole.
TABLEAU_NEEDED = CHOICES + "".join(
    f"EquivalentClasses(:E{i} ObjectSomeValuesFrom(:r :D{i})) SubClassOf(:F{i} ObjectSomeValuesFrom(:r :B{i})) "
    for i in range(50)) + "ObjectPropertyAssertion(:r :b :a)"


@pytest.mark.parametrize("limit", ["default", "variable", "address space"])
def test_a_process_holding_gigabytes_answers_as_a_fresh_one(tmp_path, limit):
    # The searches count what they hold, not what the process held before:
    # a process that first fills 4 GB (a quarter of the memory where that is
    # less, where the default limit lies) answers as a fresh process does,
    # at the default limit, at a limit below what it holds set by the
    # variable, and at the default limit under an address-space limit that
    # puts it below what the process holds (on a machine with more than
    # 16 GB the first one's limit lies above the 4 GB).
    physical = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    held = min(4 << 30, physical // 4)
    path = write_ofn(tmp_path, TABLEAU_NEEDED)
    env = dict(os.environ)
    env.pop("TRELVANIC_TABLEAU_MAX_MEMORY_MB", None)
    if limit == "variable":
        env["TRELVANIC_TABLEAU_MAX_MEMORY_MB"] = str(held >> 21)
    space = held + (3 << 30) if limit == "address space" else 0

    def answer(nbytes, space=0):
        done = subprocess.run([sys.executable, "-c", HOLDING_CHILD, str(tmp_path), path, str(nbytes),
                               iri("b"), iri("E7"), str(space)], capture_output=True, text=True, env=env)
        assert done.returncode == 0, done.stderr
        return done.stdout

    fresh = answer(0)
    assert json.loads(fresh)[0] == "classified" and json.loads(fresh)[2] is True
    assert answer(held, space) == fresh


# Outside EL, inside Horn (a universal back along an inverse, A_i ⊑ C_i):
# the Horn saturation classifies it whole, while a tableau held to one
# expansion, which a stopped saturation would hand it to, cannot.
HORN = "".join(f"SubClassOf(:A{i} ObjectSomeValuesFrom(:r :B{i})) "
               f"SubClassOf(:B{i} ObjectAllValuesFrom(ObjectInverseOf(:r) :C{i})) " for i in range(50))


def test_the_horn_saturation_counts_what_it_holds_not_what_the_process_held(tmp_path, monkeypatch):
    monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_MEMORY_MB", "64")
    fresh = load(tmp_path, HORN, max_expansions=1).classify()
    assert fresh["status"] == "classified" and [iri("A7"), iri("C7")] in fresh["subsumptions"]
    block = bytearray(256 << 20)
    block[::4096] = b"\x01" * len(range(0, len(block), 4096))  # every page touched
    assert load(tmp_path, HORN, max_expansions=1).classify() == fresh
    del block


# The same shape 3,000 times: a saturation that holds well past a MiB.
HORN_LARGE = "".join(f"SubClassOf(:A{i} ObjectSomeValuesFrom(:r :B{i})) "
                     f"SubClassOf(:B{i} ObjectAllValuesFrom(ObjectInverseOf(:r) :C{i})) " for i in range(3000))


@pytest.mark.parametrize("by", ["variable", "keyword"])
def test_the_horn_saturation_stops_at_its_memory_limit_and_a_raised_one_lets_it_through(tmp_path, monkeypatch, by):
    # Stopped at 1 MiB, the saturation hands the ontology to the tableau,
    # which one expansion cannot take through; at 64 MiB the Horn engine
    # classifies it whole. The keyword comes before the variable, which is
    # set to the other limit each time.
    def limited(mib):
        if by == "variable":
            monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_MEMORY_MB", str(mib))
            return {}
        monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_MEMORY_MB", "64" if mib == 1 else "1")
        return {"max_tableau_memory_mb": mib}

    with pytest.raises(_trelvanic.ResourceLimitError) as info:
        load(tmp_path, HORN_LARGE, max_expansions=1, **limited(1)).classify()
    assert (info.value.limit, info.value.value) == ("max_expansions", 1)
    raised = load(tmp_path, HORN_LARGE, max_expansions=1, **limited(64)).classify()
    assert raised["status"] == "classified" and [iri("A2999"), iri("C2999")] in raised["subsumptions"]


# Individuals whose classes come from choices: a's from its union, c's from
# its neighbour's, b's told.
TYPES = UNION + """
ClassAssertion(:B :b) ObjectPropertyAssertion(:r :c :a)
EquivalentClasses(:F ObjectSomeValuesFrom(:r :D))
"""


@pytest.mark.parametrize("cls, members", [("D", ["a", "b"]), ("E", ["a", "b"]), ("F", ["c"]), ("B", ["b"]),
                                          ("A", ["a"])])
def test_type_queries_read_the_realisation(tmp_path, cls, members):
    r = load(tmp_path, TYPES)
    r.classify()
    found = sorted(a["x"] for a in r.query(f"Type(?x, {iri(cls)})"))
    assert found == sorted(iri(m) for m in members)
    # The same answers one question at a time.
    assert found == sorted(iri(i) for i in "abc" if r.is_entailed(individual=iri(i), class_=iri(cls)))
