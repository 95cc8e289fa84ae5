"""Data under a Horn schema just outside RL (existentials on the right, as univ-bench has): the
automatic route decides consistency and every individual's classes from the schema's saturation
with the data materialised over it, with no tableau search; what that road does not decide (an
at-most restriction) still goes to the tableau."""
import pytest

import _trelvanic
from helpers import iri, write_ofn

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
