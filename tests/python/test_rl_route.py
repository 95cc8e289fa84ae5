"""The RL route on ontologies with data properties, as LUBM-style data
over a university schema has them: triples the rules draw about a data
property come back in its own forms, never as a clash, and consistency is
answered as far as the RL rules decide it."""
import os
import re
import subprocess
import sys

import pytest

from _trelvanic import IncompleteReasoningError, Ontology, ParseError, Reasoner, ResourceLimitError
from helpers import shared_data, write_text

UNIVERSITY = """@prefix : <http://example.org/t#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
:Person a owl:Class . :Student a owl:Class ; rdfs:subClassOf :Person .
:Course a owl:Class .
:age a owl:DatatypeProperty , owl:FunctionalProperty ; rdfs:domain :Person ; rdfs:range xsd:integer .
:emailAddress a owl:DatatypeProperty ; rdfs:domain :Person .
:contact a owl:DatatypeProperty .
:telephone a owl:DatatypeProperty ; rdfs:subPropertyOf :contact ; rdfs:domain :Person .
:takesCourse a owl:ObjectProperty ; rdfs:domain :Student ; rdfs:range :Course .
:bob :age "42"^^xsd:integer ; :emailAddress "bob@example.org" ; :telephone "555" ; :takesCourse :c1 .
:ann :age "30"^^xsd:integer .
"""

EX = "http://example.org/t#"

# (extra triples, RL consistency verdict, whether a clash is reported)
CASES = [
    pytest.param("", {"consistent": True, "complete": True}, False, id="consistent"),
    # A functional data property with two values: the rules find the clash.
    pytest.param(':bob :age "43"^^xsd:integer .', {"consistent": False, "complete": True}, True,
                 id="functional-data-property-clash"),
    # An existential on the right is outside RL: no verdict, and no clash.
    pytest.param(":Person rdfs:subClassOf [ a owl:Restriction ; owl:onProperty :takesCourse ; "
                 "owl:someValuesFrom :Course ] .", {"consistent": False, "complete": False}, False,
                 id="outside-rl"),
]


@pytest.mark.parametrize("extra, verdict, clashes", CASES)
def test_data_properties_on_the_rl_route(tmp_path, extra, verdict, clashes):
    path = write_text(tmp_path, "u.ttl", UNIVERSITY + extra + "\n")
    reasoner = Reasoner(path=path, profile="rl", trusted=True)
    report = reasoner.classify()
    assert bool(report["clash_count"]) == clashes, report.get("clashes")
    assert not any("entity kind mismatch" in c for c in report.get("clashes", []))
    got = reasoner.check_consistency()
    assert {k: got[k] for k in verdict} == verdict
    # An undecided verdict says why.
    assert got["complete"] or got.get("reason")
    # The domains of the data properties are drawn.
    for person in ("bob", "ann"):
        assert reasoner.is_entailed(individual=EX + person, class_=EX + "Person")


def test_university_schema_on_the_rl_route():
    path = shared_data("dl", "univ-bench.owx")
    if not path:
        pytest.skip("shared data not present")
    reasoner = Reasoner(path=path, profile="rl", trusted=True)
    report = reasoner.classify()
    assert report["clash_count"] == 0, report.get("clashes")
    # The schema has existentials on the right (outside RL): undecided, not inconsistent.
    got = reasoner.check_consistency()
    assert (got["consistent"], got["complete"]) == (False, False) and got.get("reason")


def test_one_materialisation_serves_the_call_and_the_questions(tmp_path):
    """With TRELVANIC_BRIDGE_PERF set, each materialisation writes one line:
    classify() runs the rules once over the data kept as triples, and once
    more over the schema alone for its classes' superclasses; the
    consistency verdict and the questions after it are read from those
    runs."""
    path = write_text(tmp_path, "u.ttl", UNIVERSITY)
    code = (
        "import sys, _trelvanic as t\n"
        "r = t.Reasoner(path=sys.argv[1], profile='rl', trusted=True)\n"
        "r.classify()\n"
        "assert r.is_consistent()\n"
        f"assert r.is_entailed(sub='{EX}Student', sup='{EX}Person')\n"
        f"assert not r.is_entailed(sub='{EX}Person', sup='{EX}Student')\n"
        f"assert r.is_entailed(individual='{EX}bob', class_='{EX}Student')\n"
        f"assert r.is_entailed(subject='{EX}bob', property='{EX}takesCourse', object='{EX}c1')\n"
    )
    env = dict(os.environ, TRELVANIC_BRIDGE_PERF="1")
    done = subprocess.run([sys.executable, "-c", code, path], capture_output=True, text=True, env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    reports = [line for line in done.stderr.splitlines() if line.startswith("{")]
    assert len(reports) == 2, done.stderr


THING = "http://www.w3.org/2002/07/owl#Thing"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

# Questions about owl:Thing and owl:Nothing, which the file does not name:
# (sub, sup, answer when consistent).
STANDARD_QUESTIONS = [
    (THING, EX + "Person", False),
    (EX + "Student", NOTHING, False),
    (THING, NOTHING, False),
    (EX + "Student", THING, True),
    (NOTHING, EX + "Course", True),
]


# An undeclared property used in the data: its load notes a warning, so
# the store's run gives no classification whatever it finds.
WARNED = ':ann :nickname "Annie" .'


# (extra triples, consistent, lenient load, rule runs of the first classify())
@pytest.mark.parametrize("extra, consistent, lenient, runs", [
    pytest.param("", True, True, 1, id="whole-file-consistent"),
    pytest.param(':bob :age "43"^^xsd:integer .', False, True, 1, id="whole-file-inconsistent"),
    # The data's run, then the whole file's: :bob, whose typed values make
    # it the schema's, takes :c1, which only the data names.
    pytest.param("", True, False, 2, id="store-consistent"),
    # The store's run would give no classification: the whole file's alone.
    pytest.param(WARNED, True, False, 1, id="store-warned-consistent"),
    pytest.param(WARNED + ' :bob :age "43"^^xsd:integer .', False, False, 1, id="store-warned-inconsistent"),
])
def test_each_call_runs_the_rules_at_most_once(tmp_path, extra, consistent, lenient, runs):
    """With TRELVANIC_BRIDGE_PERF set each rule run writes one line, the
    store's run over data kept as triples too. Consistent or not, on the
    whole file's road (a lenient load) and on the store's: classify() runs
    the rules once over the data; check_consistency() and the questions
    after it, those about owl:Thing and owl:Nothing too, read that run;
    classify() again runs none and gives what the first gave, the closure
    already in."""
    path = write_text(tmp_path, "u.ttl", UNIVERSITY + extra + "\n")
    questions = [(sub, sup) for sub, sup, _ in STANDARD_QUESTIONS]
    questions += [(EX + "Student", EX + "Person"), (EX + "Person", EX + "Student")]
    code = (
        "import json, sys, _trelvanic as t\n"
        "def mark(): print('--', file=sys.stderr, flush=True)\n"
        f"r = t.Reasoner(path=sys.argv[1], profile='rl', trusted=True, lenient={lenient})\n"
        "first = r.classify(); mark()\n"
        "verdict = r.check_consistency()\n"
        f"answers = [r.is_entailed(sub=s, sup=p) for s, p in {questions!r}]\n"
        "answers.append(r.is_entailed(individual=sys.argv[2] + 'ann', class_=sys.argv[2] + 'Student'))\n"
        "mark(); again = r.classify()\n"
        "print(json.dumps([verdict, answers, first, again]))\n"
    )
    env = dict(os.environ, TRELVANIC_BRIDGE_PERF="1")
    done = subprocess.run([sys.executable, "-c", code, path, EX], capture_output=True, text=True, env=env,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    counted = [sum(line.startswith("{") for line in part.splitlines()) for part in done.stderr.split("--\n")]
    assert counted == [runs, 0, 0], done.stderr
    verdict, answers, first, again = __import__("json").loads(done.stdout)
    assert (verdict["consistent"], verdict["complete"]) == (consistent, True)
    expected = [answer or not consistent for _, _, answer in STANDARD_QUESTIONS]
    expected += [True, not consistent, not consistent]
    assert answers == expected
    assert (first["clash_count"] > 0) != consistent
    assert again == dict(first, initial_axiom_count=first["final_axiom_count"], inferred_axioms=0)


# An import the load does not follow: the rules' "yes" stands, no "no" is
# proven.
UNFOLLOWED = """@prefix : <http://example.org/t#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<http://example.org/t> a owl:Ontology ; owl:imports <http://example.org/elsewhere> .
:A a owl:Class . :B a owl:Class . :A owl:disjointWith :B .
:C a owl:Class ; rdfs:subClassOf :A , :B . :D a owl:Class ; rdfs:subClassOf owl:Nothing .
"""


# (extra triples, sub, sup, answer after classify(); None: left open)
@pytest.mark.parametrize("extra, sub, sup, answer", [
    ("", EX + "D", NOTHING, True),  # the classification's own chain
    ("", EX + "A", THING, True),
    ("", NOTHING, EX + "A", True),
    ("", THING, EX + "A", None),
    ("", THING, NOTHING, None),
    # Unsatisfiable only by a saturation of a fresh element of :C, which
    # the classification did not make: left open.
    ("", EX + "C", NOTHING, None),
    # A clash: everything follows.
    (":x a :A , :B .", THING, NOTHING, True),
    (":x a :A , :B .", THING, EX + "A", True),
])
def test_standard_questions_after_an_incomplete_classification(tmp_path, extra, sub, sup, answer):
    """After classify() of an ontology whose load left an import out,
    questions with owl:Thing or owl:Nothing are answered from what the
    classification kept: its chain of superclasses and its verdict; the
    rest is left open, as every "no" is there."""
    path = write_text(tmp_path, "u.ttl", UNFOLLOWED + extra + "\n")
    reasoner = Reasoner(path=path, profile="rl", trusted=True)
    reasoner.classify()
    if answer is None:
        with pytest.raises(IncompleteReasoningError):
            reasoner.is_entailed(sub=sub, sup=sup)
    else:
        assert reasoner.is_entailed(sub=sub, sup=sup) is answer


# Data only the file's data names (class and object property assertions
# between undeclared individuals), which the store's run classifies.
KNOWS = """@prefix : <http://example.org/t#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
:Person a owl:Class . :Student a owl:Class ; rdfs:subClassOf :Person . :Robot a owl:Class .
:Person owl:disjointWith :Robot .
:knows a owl:ObjectProperty , owl:IrreflexiveProperty ; rdfs:domain :Person .
:bob a :Student ; :knows :ann .
"""


# (extra data, consistent, rule runs of the first classify())
@pytest.mark.parametrize("extra, consistent, runs", [
    pytest.param("", True, 1, id="consistent"),
    # One clash: the store's run gives the whole file's report.
    pytest.param(":ann :knows :ann .", False, 1, id="one-clash"),
    # Several clashes too: each run lists them in one order, that of their text.
    pytest.param(":carl :knows :carl . :ann :knows :ann .", False, 1, id="two-clashes"),
    pytest.param(":bob a :Robot .", False, 1, id="disjoint-classes"),
])
def test_the_store_classifies_consistent_or_not(tmp_path, extra, consistent, runs):
    """classify() on data kept as triples gives what the whole file's
    classification gives, consistent or not, from the one run over the
    store where its report is that of the whole file; the calls after it
    run no rules."""
    path = write_text(tmp_path, "k.ttl", KNOWS + extra + "\n")
    code = (
        "import json, sys, _trelvanic as t\n"
        "def mark(): print('--', file=sys.stderr, flush=True)\n"
        "r = t.Reasoner(path=sys.argv[1], profile='rl', trusted=True)\n"
        "first = r.classify(); mark()\n"
        "verdict = r.check_consistency()\n"
        f"answers = [r.is_entailed(sub=sys.argv[2] + s, sup=sys.argv[2] + p) for s, p in "
        "[('Student', 'Person'), ('Person', 'Student'), ('Robot', 'Person')]]\n"
        "answers.append(r.is_entailed(individual=sys.argv[2] + 'bob', class_=sys.argv[2] + 'Person'))\n"
        "answers.append(r.is_entailed(sub='http://www.w3.org/2002/07/owl#Thing', "
        "sup='http://www.w3.org/2002/07/owl#Nothing'))\n"
        "print(json.dumps([first, verdict, answers]))\n"
    )
    env = dict(os.environ, TRELVANIC_BRIDGE_PERF="1")
    done = subprocess.run([sys.executable, "-c", code, path, EX], capture_output=True, text=True, env=env,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    counted = [sum(line.startswith("{") for line in part.splitlines()) for part in done.stderr.split("--\n")]
    assert counted == [runs, 0], done.stderr
    first, verdict, answers = __import__("json").loads(done.stdout)
    assert (verdict["consistent"], verdict["complete"]) == (consistent, True)
    assert answers == [True, not consistent, not consistent, True, not consistent]
    # The whole file's classification (a lenient load reads it whole).
    assert first == Reasoner(path=path, profile="rl", trusted=True, lenient=True).classify()
    assert (first["clash_count"] > 0) != consistent


# A transitive property along a chain of twelve: the closure (66 links) is
# far larger than the file.
CHAIN = ("@prefix : <http://example.org/t#> .\n@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
         ":p a owl:ObjectProperty , owl:TransitiveProperty .\n"
         + "".join(f":i{k} :p :i{k + 1} .\n" for k in range(11)))


def least_held(path, keyword):
    """The least limit both loads of the file take: its entities, or for axioms the larger of the
    whole file's estimate of its statements and the data road's count of them (a call on the store
    may load the whole file)."""
    if keyword == "max_entities":
        return Ontology.load(path).entity_count
    held = 0
    for lenient in (False, True):
        with pytest.raises(ParseError) as refused:
            Reasoner(path=path, profile="rl", trusted=True, lenient=lenient, max_axioms=1)
        count = re.search(r"(?:estimate of|contains) (\d+) components", str(refused.value))
        held = max(held, int(count.group(1)))
    return held


@pytest.mark.parametrize("lenient", [False, True], ids=["store", "whole-file"])
@pytest.mark.parametrize("keyword, text", [("max_entities", "entity limit"), ("max_axioms", "axiom limit")])
def test_the_rules_merge_within_the_callers_limits(tmp_path, keyword, text, lenient):
    """The rules' closure is merged within the limits the caller gave the
    reasoner, on the store's road (whose classification then goes to the
    whole file) and on the whole file's: at the least the load takes, the
    merge stops with the limit's text; raised, the answers come."""
    path = write_text(tmp_path, "chain.ttl", CHAIN)
    held = least_held(path, keyword)
    tight = Reasoner(path=path, profile="rl", trusted=True, lenient=lenient, **{keyword: held})
    with pytest.raises(ResourceLimitError, match=f"{text} {held} would be exceeded during merge") as stopped:
        tight.classify()
    assert (stopped.value.limit, stopped.value.value) == (keyword, held)
    roomy = Reasoner(path=path, profile="rl", trusted=True, lenient=lenient, **{keyword: held + 100})
    assert roomy.classify()["clash_count"] == 0
    assert roomy.is_entailed(subject=EX + "i0", property=EX + "p", object=EX + "i11")


# Each call that merges the rules' closure, what it answers within a roomy
# limit, and whether the store answers it without a merge (its consistency
# and assertions are read from the rule engine's store).
MERGING_CALLS = [
    pytest.param(lambda r, tmp: r.classify()["clash_count"], 0, False, id="classify"),
    pytest.param(lambda r, tmp: r.check_consistency(), {"consistent": True, "complete": True}, True,
                 id="check_consistency"),
    pytest.param(lambda r, tmp: r.is_entailed(subject=EX + "i0", property=EX + "p", object=EX + "i11"), True, True,
                 id="is_entailed"),
    pytest.param(lambda r, tmp: (r.save_inferred(str(tmp / "out.nt"), include=("PropertyAssertion",),
                                                 closure=True, only_new=False),
                                 f"<{EX}i0> <{EX}p> <{EX}i11> ." in (tmp / "out.nt").read_text())[1], True, False,
                 id="save_inferred"),
]


@pytest.mark.parametrize("lenient", [False, True], ids=["store", "whole-file"])
@pytest.mark.parametrize("keyword", ["max_entities", "max_axioms"])
@pytest.mark.parametrize("call, answer, from_store", MERGING_CALLS)
def test_every_call_merges_within_the_callers_limits(tmp_path, keyword, lenient, call, answer, from_store):
    """The caller's limit holds for every call that merges the closure: at
    the least the load takes, the call stops with that limit; raised, it
    answers. What the store answers needs no merge: it answers there."""
    path = write_text(tmp_path, "chain.ttl", CHAIN)
    held = least_held(path, keyword)
    tight = Reasoner(path=path, profile="rl", trusted=True, lenient=lenient, **{keyword: held})
    if from_store and not lenient:
        assert call(tight, tmp_path) == answer
        return
    with pytest.raises(ResourceLimitError) as stopped:
        call(tight, tmp_path)
    assert (stopped.value.limit, stopped.value.value) == (keyword, held)
    roomy = Reasoner(path=path, profile="rl", trusted=True, lenient=lenient, **{keyword: held + 100})
    assert call(roomy, tmp_path) == answer
