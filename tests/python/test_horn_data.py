"""Data under a Horn schema just outside RL (existentials on the right, as univ-bench has): the
automatic route decides consistency and every individual's classes from the schema's saturation
with the data materialised over it, with no tableau search; what that road does not decide (an
at-most restriction) still goes to the tableau."""
import pytest

import _trelvanic
from helpers import iri, raises_named, write_ofn

# A university in small: a graduate student takes some graduate course, whose takers are
# graduate-course takers; heads of departments work for them; advisors are professors.
SCHEMA = """
SubClassOf(:GraduateStudent ObjectSomeValuesFrom(:takesCourse :GraduateCourse))
SubClassOf(:GraduateCourse ObjectAllValuesFrom(ObjectInverseOf(:takesCourse) :GraduateCourseTaker))
SubClassOf(:GraduateCourseTaker :Student)
SubClassOf(:Student :Person)
SubObjectPropertyOf(:headOf :worksFor)
ObjectPropertyDomain(:worksFor :Employee)
ObjectPropertyRange(:advisor :Professor)
SubClassOf(:Professor :Employee)
EquivalentClasses(:Chair ObjectIntersectionOf(:Person ObjectSomeValuesFrom(:headOf :Department)))
TransitiveObjectProperty(:subOrganizationOf)
SubClassOf(ObjectSomeValuesFrom(:subOrganizationOf :University) :UniversityPart)
DataPropertyDomain(:emailAddress :Person)
"""

DATA = """
ClassAssertion(:GraduateStudent :gina)
ObjectPropertyAssertion(:advisor :gina :paul)
DataPropertyAssertion(:emailAddress :paul "paul@u.edu")
ObjectPropertyAssertion(:headOf :paul :dept)
ClassAssertion(:Department :dept)
ObjectPropertyAssertion(:subOrganizationOf :group :dept)
ObjectPropertyAssertion(:subOrganizationOf :dept :uni)
ClassAssertion(:University :uni)
"""

# (individual, class, entailed): every "yes" and a "no" next to it.
CASES = [
    ("gina", "GraduateCourseTaker", True),
    ("gina", "Person", True),
    ("gina", "Employee", False),
    ("paul", "Professor", True),
    ("paul", "Employee", True),
    ("paul", "Person", True),
    ("paul", "Chair", True),
    ("paul", "Student", False),
    ("group", "UniversityPart", True),
    ("dept", "UniversityPart", True),
    ("uni", "UniversityPart", False),
]


@pytest.fixture
def no_tableau(monkeypatch):
    # A tableau search could not take one step under these limits.
    monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "1")
    monkeypatch.setenv("TRELVANIC_TABLEAU_MAX_WORLDS", "1")


@pytest.mark.parametrize("profile", [None, "dl"])
def test_data_under_a_horn_schema_is_realised_without_the_tableau(tmp_path, no_tableau, profile):
    kwargs = {} if profile is None else {"profile": profile}
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, SCHEMA + DATA), **kwargs)
    assert r.check_consistency() == {"consistent": True, "complete": True}
    for individual, cls, entailed in CASES:
        assert r.is_entailed(individual=iri(individual), class_=iri(cls)) is entailed, (individual, cls)
    # Every class's members at once, from the realisation.
    result = r.classify()
    assert (iri("Chair"), iri("Person")) in set(map(tuple, result["subsumptions"]))
    members = {a["x"] for a in r.query(f"Type(?x, <{iri('Person')}>)")}
    assert members == {iri("gina"), iri("paul")}


@pytest.mark.parametrize("extra", [
    pytest.param("DisjointClasses(:Student :Employee) ObjectPropertyAssertion(:worksFor :gina :dept)",
                 id="disjoint-through-an-edge"),
    pytest.param("DisjointClasses(:GraduateCourseTaker :Professor) ClassAssertion(:GraduateStudent :paul)",
                 id="disjoint-through-an-anonymous-course"),
])
def test_contradicting_data_is_inconsistent(tmp_path, no_tableau, extra):
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, SCHEMA + DATA + extra))
    assert r.check_consistency() == {"consistent": False, "complete": True}
    assert r.is_entailed(individual=iri("uni"), class_=iri("Student")) is True


def test_an_at_most_restriction_goes_to_the_tableau(tmp_path):
    # advisor functional: the two advisors are one, so paul is a Lecturer too.
    body = SCHEMA + DATA + """
FunctionalObjectProperty(:advisor)
ObjectPropertyAssertion(:advisor :gina :lee)
ClassAssertion(:Lecturer :lee)
"""
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, body))
    assert r.check_consistency() == {"consistent": True, "complete": True}
    assert r.is_entailed(individual=iri("paul"), class_=iri("Lecturer")) is True
    assert r.is_entailed(individual=iri("gina"), class_=iri("Person")) is True


def test_every_individuals_classes_are_read_from_one_realisation(tmp_path, no_tableau, monkeypatch, capfd):
    # The inferred ontology asks every (individual, class) pair: the Horn road realises all
    # individuals at the first question, and no question is refuted through the consistency
    # cascade (whose trace would show "horn_data => ..." for each).
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, SCHEMA + DATA))
    r.classify()
    monkeypatch.setenv("TRELVANIC_CONSISTENCY_TRACE", "1")
    monkeypatch.setenv("TRELVANIC_DL_PERF", "1")
    capfd.readouterr()
    inferred = r.inferred_ontology(include=("ClassAssertion",), closure=True, only_new=False)
    err = capfd.readouterr().err
    assert '{"realise": {"horn_data": {"individuals": ' in err, err
    assert "is_consistent:" not in err, err
    types = {(a["ClassAssertion"]["individual"], a["ClassAssertion"]["class"])
             for a in inferred.to_dict()["axioms"] if "ClassAssertion" in a}
    for individual, cls, entailed in CASES:
        assert ((iri(individual), iri(cls)) in types) is entailed, (individual, cls)


def many_universities(copies):
    """DATA written `copies` times over with its individuals renamed: as many separate small
    universities, each realised as the first."""
    names = ("gina", "paul", "dept", "group", "uni")
    out = []
    for i in range(copies):
        text = DATA
        for name in names:
            text = text.replace(f":{name} ", f":{name}{i} ").replace(f":{name})", f":{name}{i})")
        out.append(text)
    return SCHEMA + "".join(out)


# Each call the Horn road for data answers, and how it asks it.
BUDGETED_CALLS = {
    "classify": lambda r: r.classify(),
    "check_consistency": lambda r: r.check_consistency(),
    "class assertions": lambda r: [r.is_entailed(individual=iri(f"gina{i}"), class_=iri("Person")) for i in range(40)],
    "property assertion": lambda r: r.is_entailed(subject=iri("paul0"), property=iri("worksFor"), object=iri("dept0")),
    "instances": lambda r: r.query(f"Type(?x, <{iri('Person')}>)"),
    "inferred class assertions": lambda r: r.inferred_ontology(include=("ClassAssertion",)),
}


@pytest.mark.parametrize("call", list(BUDGETED_CALLS))
def test_the_budget_holds_on_the_horn_road_for_data(tmp_path, call):
    # 3,000 universities in small: far more work than a millisecond takes on any machine. A call
    # that answers instead of raising did its work outside the budget.
    path = write_ofn(tmp_path, many_universities(3000))
    r = _trelvanic.Reasoner.load_in(str(tmp_path), path, budget_secs=0.001)
    with pytest.raises(_trelvanic.IncompleteReasoningError, match=r"^dl operation exceeded 0.001s budget"):
        BUDGETED_CALLS[call](r)


TURTLE = """@prefix : <http://example.org/t#> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
:GraduateStudent a owl:Class ; rdfs:subClassOf :Student ,
  [ a owl:Restriction ; owl:onProperty :takesCourse ; owl:someValuesFrom :GraduateCourse ] .
:GraduateCourse a owl:Class . :Student a owl:Class ; rdfs:subClassOf :Person . :Person a owl:Class .
:Department a owl:Class . :Employee a owl:Class .
:takesCourse a owl:ObjectProperty . :worksFor a owl:ObjectProperty ; rdfs:domain :Employee .
:headOf a owl:ObjectProperty ; rdfs:subPropertyOf :worksFor . :head a owl:ObjectProperty ; owl:inverseOf :headOf .
:gina a :GraduateStudent . :paul :headOf :dept . :dept a :Department . :lee :worksFor :dept .
"""


def test_a_turtle_files_data_answers_as_the_whole_file(tmp_path):
    # A trusted Turtle file on the automatic route keeps its data as triples: the taxonomy,
    # the members of each class and the property assertions come from the Horn road over
    # them, named by the file's IRIs, as the DL route gives them on the whole file.
    path = tmp_path / "u.ttl"
    path.write_text(TURTLE)
    data = _trelvanic.Reasoner(str(path), trusted=True)
    whole = _trelvanic.Reasoner(str(path), trusted=True, profile="dl")

    def taxonomy(r):
        done = r.classify()
        return sorted(map(tuple, done["subsumptions"])), sorted(map(sorted, done["equivalences"]))

    assert taxonomy(data) == taxonomy(whole)
    for cls in ("Person", "Student", "Employee", "Department", "GraduateCourse"):
        text = f"Type(?x, <{iri(cls)}>)"
        assert sorted(a["x"] for a in data.query(text)) == sorted(a["x"] for a in whole.query(text)), cls
    assert sorted(a["x"] for a in data.query(f"Type(?x, <{iri('Person')}>)")) == [iri("gina")]
    for subject, prop, obj in [("paul", "worksFor", "dept"), ("dept", "head", "paul"), ("lee", "headOf", "dept"),
                               ("dept", "worksFor", "paul"), ("lee", "worksFor", "dept")]:
        question = {"subject": iri(subject), "property": iri(prop), "object": iri(obj)}
        assert data.is_entailed(**question) is whole.is_entailed(**question), (subject, prop, obj)


OWL = "http://www.w3.org/2002/07/owl#"


def _outcome(call, **kwargs):
    """What a call gives: its result, or its error's class and text."""
    try:
        return call(**kwargs)
    except Exception as e:  # noqa: BLE001 - both sides are compared
        return type(e), str(e)


TURTLE_CLASSES = ("GraduateStudent", "GraduateCourse", "Student", "Person", "Department", "Employee")


@pytest.mark.parametrize("more", ["", ":Department owl:disjointWith :Person . :dept a :Student .\n",
                                  ":Anything a owl:Class . owl:Thing rdfs:subClassOf :Anything .\n"],
                         ids=["consistent", "inconsistent", "a class above owl:Thing"])
def test_a_turtle_files_classification_and_subsumptions_are_the_whole_files(tmp_path, more):
    # The same file kept as triples and loaded whole (in a folder), both on the automatic route:
    # classify() (the schema's taxonomy, or every class unsatisfiable when the data leaves no
    # model) and every subsumption between the file's classes, owl:Thing and owl:Nothing are
    # equal, named by the file's IRIs; asked again once an individual's name as a class has
    # had the whole file loaded.
    path = tmp_path / "u.ttl"
    path.write_text(TURTLE + more)
    data = _trelvanic.Reasoner(str(path), trusted=True)
    whole = _trelvanic.Reasoner.load_in(str(tmp_path), "u.ttl")
    assert data.classify() == whole.classify()
    names = [OWL + "Thing", OWL + "Nothing"] + [iri(c) for c in TURTLE_CLASSES + ("Anything",) if c in TURTLE + more]
    for _ in range(2):
        for sub in names:
            for sup in names:
                assert data.is_entailed(sub=sub, sup=sup) is whole.is_entailed(sub=sub, sup=sup), (sub, sup)
        assert _outcome(data.is_entailed, sub=iri("gina"), sup=iri("Person")) == \
            _outcome(whole.is_entailed, sub=iri("gina"), sup=iri("Person"))
    answers = sorted(a["x"] for a in data.query(f"SubClassOf(?x, <{iri('Person')}>)"))
    assert answers == sorted(a["x"] for a in whole.query(f"SubClassOf(?x, <{iri('Person')}>)"))


# More of the file for the writers: a data value, an individual the schema declares that the data
# also types, a class no one can be in, one equivalent to another, and a member only the data's
# schema triples name.
WRITTEN_MORE = """:name a owl:DatatypeProperty ; rdfs:domain :Person . :gina :name "Gina" .
:kim a owl:NamedIndividual , :Department . :kim :head :lee .
:Odd a owl:Class ; rdfs:subClassOf :Person , :Department . :Person owl:disjointWith :Department .
:Learner a owl:Class ; owl:equivalentClass :Student . :sam a :Learner .
"""
DECIDED_KINDS = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion")


@pytest.mark.parametrize("more", ["", ":dept a :Student .\n"], ids=["consistent", "inconsistent"])
def test_a_turtle_files_inferred_ontology_is_written_as_the_whole_files(tmp_path, more):
    # The inferred ontology of every part the route decides, with and without the closure, merged
    # and alone, in each syntax, and the inferred ontology itself: made from the schema and the
    # Horn road over the data, the same text as the automatic route's on the whole file. The file is gone by then: nothing of it is
    # read again, and a part the road does not decide, which needs the whole file, is refused so.
    path = tmp_path / "u.ttl"
    path.write_text(TURTLE + WRITTEN_MORE + more)
    whole = _trelvanic.Reasoner.load_in(str(tmp_path), "u.ttl")
    data = _trelvanic.Reasoner(str(path), trusted=True)
    assert data.classify() == whole.classify()
    path.unlink()
    for closure in (True, False):
        for only_new in (False, True):
            for syntax in ("nt", "ttl", "ofn", "owx"):
                options = dict(include=DECIDED_KINDS, closure=closure, only_new=only_new)
                text = data.serialize_inferred(syntax, **options)
                assert text == whole.serialize_inferred(syntax, **options), (closure, only_new, syntax)
            # The inferred ontology itself, made from the road too.
            made, expected = data.inferred_ontology(**options), whole.inferred_ontology(**options)
            for syntax in ("nt", "ofn"):
                assert made.serialize(syntax) == expected.serialize(syntax), (closure, only_new, syntax)
    # The classes alone, saved.
    data.save_inferred(str(tmp_path / "types.nt"), include=("ClassAssertion",))
    whole.save_inferred(str(tmp_path / "whole.nt"), include=("ClassAssertion",))
    assert (tmp_path / "types.nt").read_text() == (tmp_path / "whole.nt").read_text()
    assert iri("sam") in (tmp_path / "types.nt").read_text()
    with raises_named("ReasoningError", match="changed or was removed after the reasoner was opened"):
        data.serialize_inferred("nt", include=("PropertyAssertion",))
