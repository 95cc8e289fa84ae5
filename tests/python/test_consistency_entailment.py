"""Reasoner.check_consistency, is_consistent and is_entailed: the result
shapes, the keyword groups, sound answers for unsatisfiable classes, the
lenient-load flag and memberships that follow from property assertions,
and what the calls leave behind."""
import pytest

from _trelvanic import IncompleteReasoningError, OntologyBuilder, Reasoner
from helpers import iri, ofn_document, write_ofn, write_text, verdict


THING = "http://www.w3.org/2002/07/owl#Thing"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

# A is below two disjoint classes: unsatisfiable, but nothing is in it.
UNSAT_CLASS = """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C))
SubClassOf(:A :B) SubClassOf(:A :C) DisjointClasses(:B :C)
"""

# p has domain D; i p j; l is a D by a subclass; l r j with r below p.
MEMBERSHIP = """
Declaration(Class(:D)) Declaration(Class(:E)) Declaration(Class(:F))
Declaration(ObjectProperty(:p))
Declaration(NamedIndividual(:i)) Declaration(NamedIndividual(:j)) Declaration(NamedIndividual(:l))
ObjectPropertyDomain(:p :D) ObjectPropertyAssertion(:p :i :j)
SubClassOf(:E :D) ClassAssertion(:E :l)
Declaration(ObjectProperty(:r)) SubObjectPropertyOf(:r :p) ObjectPropertyAssertion(:r :l :j)
"""


def reasoner_on(tmp_path, body, **kwargs):
    path = write_text(tmp_path, "o.ofn", ofn_document(body))
    return Reasoner(path=path, trusted=True, **kwargs)


def test_check_consistency_dict_keys_in_order_and_unsat_class_is_not_inconsistency(tmp_path):
    reasoner = reasoner_on(tmp_path, UNSAT_CLASS, profile="el")
    result = reasoner.check_consistency()
    assert list(result) == ["consistent", "complete"]
    assert result == {"consistent": True, "complete": True}
    assert reasoner.is_consistent() is True


def test_an_instance_of_an_unsatisfiable_class_is_inconsistent(tmp_path):
    reasoner = reasoner_on(tmp_path, UNSAT_CLASS + "ClassAssertion(:A :x)", profile="el")
    assert verdict(reasoner.check_consistency()) == {"consistent": False, "complete": True}
    assert reasoner.is_consistent() is False


@pytest.mark.parametrize("profile", ["auto", "el", "rl", "rdfs", "dl", "swrl"])
def test_lenient_load_that_dropped_a_reflexive_difference_is_inconsistent_everywhere(tmp_path, profile):
    body = "Declaration(NamedIndividual(:a)) DifferentIndividuals(:a :a)"
    reasoner = reasoner_on(tmp_path, body, lenient=True, profile=profile)
    assert verdict(reasoner.check_consistency()) == {"consistent": False, "complete": True}
    assert reasoner.is_consistent() is False


@pytest.mark.parametrize("profile", ["auto", "el", "rl", "dl"])
def test_a_reflexive_difference_entails_everything_in_both_load_modes(tmp_path, profile):
    # The lenient load warns and keeps the axiom as the strict one does:
    # with no model, every question is answered "yes" either way.
    body = """Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C))
    Declaration(NamedIndividual(:a)) Declaration(NamedIndividual(:b))
    SubClassOf(:A :B) ClassAssertion(:A :a) DifferentIndividuals(:a :b :a)"""
    for lenient in (False, True):
        reasoner = reasoner_on(tmp_path, body, lenient=lenient, profile=profile)
        assert reasoner.is_entailed(iri("C"), iri("A")) is True, lenient
        assert reasoner.is_entailed(individual=iri("b"), class_=iri("C")) is True, lenient


def test_incomplete_answer_is_a_pair_or_an_error(tmp_path):
    # Disjoint data properties are outside what the EL engine decides.
    body = """Declaration(DataProperty(:d)) Declaration(DataProperty(:e)) Declaration(NamedIndividual(:a))
    DisjointDataProperties(:d :e) DataPropertyAssertion(:d :a "1")"""
    reasoner = reasoner_on(tmp_path, body, profile="el")
    assert verdict(reasoner.check_consistency()) == {"consistent": False, "complete": False}
    with pytest.raises(IncompleteReasoningError, match="^consistency check incomplete(\n|$)"):
        reasoner.is_consistent()


@pytest.mark.parametrize("body,consistent", [
    ("NegativeObjectPropertyAssertion(:p :a :a)", True),
    ("NegativeObjectPropertyAssertion(:p :a :a) ReflexiveObjectProperty(:p)", False),
    ("NegativeObjectPropertyAssertion(:p :a :b) SubClassOf(ObjectOneOf(:a) ObjectHasValue(:p :b))", False),
    ("NegativeObjectPropertyAssertion(:p :a :b) SameIndividual(:b :c) ObjectPropertyAssertion(:p :a :c)", False),
    ("DifferentIndividuals(:a :b) SameIndividual(:b :c) SameIndividual(:a :c)", False),
    ("DifferentIndividuals(:a :b) SameIndividual(:b :c)", True),
    # Class assertions of complex expressions are the EL engine's too.
    ("NegativeObjectPropertyAssertion(:p :a :b) "
     "ClassAssertion(ObjectIntersectionOf(ObjectOneOf(:a) ObjectHasValue(:p :b)) :c)", False),
    ("NegativeObjectPropertyAssertion(:p :a :b) "
     "ClassAssertion(ObjectIntersectionOf(ObjectOneOf(:a) ObjectHasValue(:p :c)) :c)", True),
    # Data values: "01" and "1" are one integer, whichever way it is stated.
    ('ClassAssertion(DataHasValue(:d "01"^^xsd:integer) :a) NegativeDataPropertyAssertion(:d :a "1"^^xsd:integer)',
     False),
    ('ClassAssertion(DataHasValue(:d "01"^^xsd:integer) :a) NegativeDataPropertyAssertion(:d :a "2"^^xsd:integer)',
     True),
    ('DataPropertyRange(:d xsd:string) DataPropertyAssertion(:d :a "1"^^xsd:integer)', False),
    # One instant at two time zone offsets is two data values; "Z" and
    # "+00:00" are one offset.
    ('ClassAssertion(DataHasValue(:d "1956-06-25T04:00:00-05:00"^^xsd:dateTime) :a) '
     'NegativeDataPropertyAssertion(:d :a "1956-06-25T10:00:00+01:00"^^xsd:dateTime)', True),
    ('ClassAssertion(DataHasValue(:d "1956-06-25T09:00:00Z"^^xsd:dateTime) :a) '
     'NegativeDataPropertyAssertion(:d :a "1956-06-25T09:00:00+00:00"^^xsd:dateTime)', False),
])
def test_el_route_decides_individual_axioms(tmp_path, body, consistent):
    declarations = "Declaration(ObjectProperty(:p)) Declaration(DataProperty(:d)) " + " ".join(
        f"Declaration(NamedIndividual(:{i}))" for i in "abc")
    reasoner = reasoner_on(tmp_path, declarations + "\n" + body, profile="el")
    assert verdict(reasoner.check_consistency()) == {"consistent": consistent, "complete": True}


# A functional data property: two values of one element are one, through
# sub-properties and equivalences, by value ("01" and "1"; 1.0 and 1; one
# instant at two offsets is two values), within and across datatypes. Each
# row is what HermiT answers; "X<Y" is a subsumption that holds or fails.
FUNCTIONAL_DATA_DECLARATIONS = " ".join(
    [f"Declaration(DataProperty(:{d}))" for d in "defg"] + [f"Declaration(Class(:{c}))" for c in "ABCEFGHKN"]
    + [f"Declaration(NamedIndividual(:{i}))" for i in "ab"] + ["Declaration(ObjectProperty(:r))"])


@pytest.mark.parametrize("profile", ["el", "auto"])
@pytest.mark.parametrize("body,consistent,holds,fails", [
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "1"^^xsd:integer) DataPropertyAssertion(:d :a "2"^^xsd:integer)',
                 False, [], [], id='two values'),
    pytest.param('DataPropertyAssertion(:d :a "1"^^xsd:integer) DataPropertyAssertion(:d :a "2"^^xsd:integer)',
                 True, [], [], id='two values, not functional'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "1"^^xsd:integer) DataPropertyAssertion(:d :a "01"^^xsd:integer)',
                 True, [], [], id='one value spelt twice'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "1.0"^^xsd:decimal) DataPropertyAssertion(:d :a "1"^^xsd:integer)',
                 True, [], [], id='decimal and integer one'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "x") DataPropertyAssertion(:d :a "x"^^xsd:string)',
                 True, [], [], id='plain and string'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "x") ClassAssertion(DataSomeValuesFrom(:d xsd:integer) :a)',
                 False, [], [], id='a value outside a datatype'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "5"^^xsd:integer) ClassAssertion(DataSomeValuesFrom(:d xsd:decimal) :a)',
                 True, [], [], id='a value inside a datatype'),
    pytest.param('FunctionalDataProperty(:d) EquivalentClasses(:C ObjectIntersectionOf(DataSomeValuesFrom(:d xsd:integer) DataSomeValuesFrom(:d xsd:string))) SubClassOf(:B :B)',
                 True, ['C<B'], ['B<C'], id='two disjoint datatypes'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "2020-01-01T00:00:00Z"^^xsd:dateTimeStamp) DataPropertyAssertion(:d :a "2020-01-01T01:00:00+01:00"^^xsd:dateTimeStamp)',
                 False, [], [], id='two instants at two offsets'),
    pytest.param('FunctionalDataProperty(:d) SubDataPropertyOf(:e :d) DataPropertyAssertion(:e :a "1"^^xsd:integer) DataPropertyAssertion(:d :a "2"^^xsd:integer)',
                 False, [], [], id="a sub-property's value"),
    pytest.param('FunctionalDataProperty(:d) SubDataPropertyOf(:e :d) SubDataPropertyOf(:f :d) DataPropertyAssertion(:e :a "1"^^xsd:integer) DataPropertyAssertion(:f :a "2"^^xsd:integer)',
                 False, [], [], id='two sub-properties'),
    pytest.param('FunctionalDataProperty(:e) SubDataPropertyOf(:e :d) DataPropertyAssertion(:e :a "1"^^xsd:integer) DataPropertyAssertion(:d :a "2"^^xsd:integer)',
                 True, [], [], id='a functional sub-property'),
    pytest.param('FunctionalDataProperty(:d) EquivalentDataProperties(:d :e) DataPropertyAssertion(:e :a "1"^^xsd:integer) DataPropertyAssertion(:d :a "2"^^xsd:integer)',
                 False, [], [], id='an equivalent property'),
    pytest.param('FunctionalDataProperty(:d) SubDataPropertyOf(:e :d) EquivalentClasses(:E ObjectIntersectionOf(DataHasValue(:d "1"^^xsd:integer) DataSomeValuesFrom(:e rdfs:Literal))) EquivalentClasses(:F DataHasValue(:e "1"^^xsd:integer))',
                 True, ['E<F', 'F<E'], [], id='the value passes to a sub-property'),
    pytest.param('SubDataPropertyOf(:e :d) EquivalentClasses(:E ObjectIntersectionOf(DataHasValue(:d "1"^^xsd:integer) DataSomeValuesFrom(:e rdfs:Literal))) EquivalentClasses(:F DataHasValue(:e "1"^^xsd:integer))',
                 True, ['F<E'], ['E<F'], id='not without functionality'),
    pytest.param('FunctionalDataProperty(:d) SubDataPropertyOf(:e :d) EquivalentClasses(:G ObjectIntersectionOf(DataSomeValuesFrom(:d xsd:integer) DataSomeValuesFrom(:e xsd:decimal))) EquivalentClasses(:H DataSomeValuesFrom(:e xsd:integer))',
                 True, ['G<H', 'H<G'], [], id='nested datatypes meet'),
    pytest.param('FunctionalDataProperty(:d) SubDataPropertyOf(:e :d) DataPropertyRange(:e xsd:string) EquivalentClasses(:C ObjectIntersectionOf(DataSomeValuesFrom(:d xsd:integer) DataSomeValuesFrom(:e rdfs:Literal))) SubClassOf(:B :B)',
                 True, ['C<B'], [], id="a sub-property's range"),
    pytest.param('FunctionalDataProperty(:d) SubClassOf(:C DataHasValue(:d "a")) SubClassOf(:C DataSomeValuesFrom(:d xsd:integer)) SubClassOf(:B :B)',
                 True, ['C<B'], [], id='a value and a class'),
    pytest.param('FunctionalDataProperty(:d) EquivalentClasses(:C ObjectIntersectionOf(DataSomeValuesFrom(:d xsd:Name) DataSomeValuesFrom(:d xsd:NMTOKEN))) EquivalentClasses(:N DataSomeValuesFrom(:d xsd:Name))',
                 True, ['C<N', 'N<C'], [], id='Name within NMTOKEN'),
    pytest.param('FunctionalDataProperty(:d) HasKey(:K () (:e)) ClassAssertion(:K :a) ClassAssertion(:K :b) SubDataPropertyOf(:e :d) DataPropertyAssertion(:e :a "1"^^xsd:integer) DataPropertyAssertion(:d :b "1"^^xsd:integer) ClassAssertion(DataSomeValuesFrom(:e rdfs:Literal) :b) DifferentIndividuals(:a :b)',
                 False, [], [], id='a value through a key'),
    pytest.param('FunctionalDataProperty(:d) SubClassOf(:A DataHasValue(:d "1"^^xsd:integer)) SubClassOf(:A ObjectSomeValuesFrom(:r :B)) SubClassOf(:B DataHasValue(:d "2"^^xsd:integer)) SubClassOf(:B ObjectSomeValuesFrom(:r :A)) SubClassOf(:C ObjectIntersectionOf(:A :B))',
                 True, ['C<A'], ['A<C', 'B<C'], id='a value through a class'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "1"^^xsd:integer) DataPropertyAssertion(:d :b "2"^^xsd:integer)',
                 True, [], [], id='two individuals, two values'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "1"^^xsd:integer) DataPropertyAssertion(:d :b "2"^^xsd:integer) SameIndividual(:a :b)',
                 False, [], [], id='the same individual'),
    pytest.param('FunctionalDataProperty(:d) EquivalentClasses(:C ObjectSomeValuesFrom(:r ObjectIntersectionOf(DataHasValue(:d "1"^^xsd:integer) DataHasValue(:d "2"^^xsd:integer)))) SubClassOf(:B :B)',
                 True, ['C<B'], [], id='an unsatisfiable class through a role'),
    pytest.param('FunctionalDataProperty(:d) DataPropertyAssertion(:d :a "http://a.b/c"^^xsd:anyURI) DataPropertyAssertion(:d :a "http://a.b/c")',
                 False, [], [], id='anyURI and string'),
    pytest.param('FunctionalDataProperty(:d) FunctionalDataProperty(:f) SubDataPropertyOf(:e :d) SubDataPropertyOf(:e :f) SubDataPropertyOf(:g :d) DataPropertyAssertion(:g :a "1"^^xsd:integer) ClassAssertion(DataSomeValuesFrom(:e rdfs:Literal) :a) DataPropertyAssertion(:f :a "2"^^xsd:integer)',
                 False, [], [], id='two functional properties share a sub-property'),
    pytest.param('FunctionalDataProperty(:d) FunctionalDataProperty(:f) SubDataPropertyOf(:e :d) SubDataPropertyOf(:e :f) SubDataPropertyOf(:g :d) DataPropertyAssertion(:g :a "1"^^xsd:integer) DataPropertyAssertion(:f :a "2"^^xsd:integer)',
                 True, [], [], id='... with no value of the shared one'),
    pytest.param('FunctionalDataProperty(owl:bottomDataProperty) SubClassOf(:A :B)',
                 True, ['A<B'], [], id='the empty property'),
])
def test_functional_data_properties(tmp_path, profile, body, consistent, holds, fails):
    reasoner = reasoner_on(tmp_path, FUNCTIONAL_DATA_DECLARATIONS + "\n" + body, profile=profile)
    assert verdict(reasoner.check_consistency()) == {"consistent": consistent, "complete": True}
    for fact, expected in [(f, True) for f in holds] + [(f, False) for f in fails]:
        sub, sup = fact.split("<")
        assert reasoner.is_entailed(iri(sub), iri(sup)) is expected, fact


# Ordinary OWL 2 RL: a union on the left, a universal and a hasValue on the
# right, an enumeration; once refused as "not in OWL EL profile".
RL_ONTOLOGY = """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C)) Declaration(Class(:E))
Declaration(ObjectProperty(:p)) Declaration(NamedIndividual(:a)) Declaration(NamedIndividual(:b))
SubClassOf(ObjectUnionOf(:A :B) :C)
SubClassOf(:C ObjectAllValuesFrom(:p :E))
SubClassOf(:E ObjectHasValue(:p :b))
SubClassOf(ObjectOneOf(:a) :A)
ObjectPropertyAssertion(:p :a :b)
"""


@pytest.mark.parametrize("body,expected", [
    (UNSAT_CLASS, {"consistent": True, "complete": True}),
    (UNSAT_CLASS + "ClassAssertion(:A :x)", {"consistent": False, "complete": True}),
    (RL_ONTOLOGY, {"consistent": True, "complete": True}),
    # a is an A (oneOf), so a C, so its p-value b is an E; b as an A is also
    # a C, which E is disjoint with.
    (RL_ONTOLOGY + "DisjointClasses(:E :C) ClassAssertion(:A :b)", {"consistent": False, "complete": True}),
    # Nothing puts a into E.
    (RL_ONTOLOGY + "DisjointClasses(:E :A)", {"consistent": True, "complete": True}),
])
def test_rl_route_gives_the_rl_verdict(tmp_path, body, expected):
    reasoner = reasoner_on(tmp_path, body, profile="rl")
    assert verdict(reasoner.check_consistency()) == expected


# Two values of a functional data property on the RL route, compared by
# value (HermiT gives the same verdicts): one instant at two offsets, binary
# data and IRIs that differ clash; one value spelled twice does not.
@pytest.mark.parametrize("datatype,first,second,consistent", [
    ("xsd:dateTime", "2020-01-01T00:00:00Z", "2020-01-01T01:00:00+01:00", False),
    ("xsd:dateTime", "2020-01-01T00:00:00Z", "2020-01-01T00:00:00.0Z", True),
    ("xsd:hexBinary", "0fb7", "0FB7", True),
    ("xsd:hexBinary", "0fb7", "0fb8", False),
    ("xsd:base64Binary", "AQID", "AQIE", False),
    ("xsd:anyURI", "http://a.example/", "http://b.example/", False),
])
def test_rl_route_compares_data_values_by_value(tmp_path, datatype, first, second, consistent):
    body = f"""Declaration(DataProperty(:d)) Declaration(NamedIndividual(:a)) FunctionalDataProperty(:d)
    DataPropertyAssertion(:d :a "{first}"^^{datatype}) DataPropertyAssertion(:d :a "{second}"^^{datatype})"""
    reasoner = reasoner_on(tmp_path, body, profile="rl")
    assert verdict(reasoner.check_consistency()) == {"consistent": consistent, "complete": True}


# owl:Thing on the left says something of every individual, which the RL
# rules never derive: they answered "consistent" for owl:Thing below
# owl:Nothing. The automatic route decides these on the DL route instead.
@pytest.mark.parametrize("body,consistent", [
    ("SubClassOf(owl:Thing owl:Nothing)", False),
    ("Declaration(Class(:C)) Declaration(Class(:D)) SubClassOf(owl:Thing :C) DisjointClasses(:C :D) ClassAssertion(:D :x)",
     False),
    ("Declaration(Class(:C)) EquivalentClasses(:C owl:Thing) DisjointClasses(:C :D) Declaration(Class(:D)) "
     "ClassAssertion(:D :x)", False),
    ("Declaration(Class(:C)) DisjointClasses(owl:Thing :C) ClassAssertion(:C :x)", False),
    ("Declaration(Class(:C)) SubClassOf(owl:Thing :C) ClassAssertion(:C :x)", True),
])
def test_owl_thing_on_the_left_is_decided_past_the_rl_rules(tmp_path, body, consistent):
    rl = reasoner_on(tmp_path, body, profile="rl").check_consistency()
    assert rl["consistent"] is consistent or not rl["complete"]
    assert reasoner_on(tmp_path, body).check_consistency() == {"consistent": consistent, "complete": True}


def test_rdfs_route_proves_no_consistency(tmp_path):
    reasoner = reasoner_on(tmp_path, UNSAT_CLASS, profile="rdfs")
    assert verdict(reasoner.check_consistency()) == {"consistent": False, "complete": False}
    with pytest.raises(IncompleteReasoningError, match="^consistency check incomplete(\n|$)"):
        reasoner.is_consistent()


def test_swrl_route_without_rules_proves_an_empty_class_consistent(tmp_path):
    reasoner = reasoner_on(tmp_path, UNSAT_CLASS, profile="swrl")
    assert verdict(reasoner.check_consistency()) == {"consistent": True, "complete": True}


def test_dl_route_proves_an_empty_class_consistent(tmp_path):
    reasoner = reasoner_on(tmp_path, UNSAT_CLASS, profile="dl")
    assert verdict(reasoner.check_consistency()) == {"consistent": True, "complete": True}


@pytest.mark.parametrize("kwargs,expected", [
    ({"individual": iri("i"), "class_": iri("D")}, True),
    ({"individual": iri("j"), "class_": iri("D")}, False),
    ({"sub": iri("E"), "sup": iri("D")}, True),
    ({"sub": iri("D"), "sup": iri("E")}, False),
    ({"subject": iri("l"), "property": iri("p"), "object": iri("j")}, True),
    ({"subject": iri("j"), "property": iri("p"), "object": iri("l")}, False),
])
def test_rl_route_decides_entailments(tmp_path, kwargs, expected):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP, profile="rl")
    assert reasoner.is_entailed(**kwargs) is expected


# Inside OWL 2 RL, but the rules have no property named for the inverse of
# p: the automatic route must still decide them (HermiT: consistent, and
# each entailment holds).
@pytest.mark.parametrize("body,question", [
    ("SubObjectPropertyOf(ObjectPropertyChain(ObjectInverseOf(:p) :q) :r) "
     "ObjectPropertyAssertion(:p :b :a) ObjectPropertyAssertion(:q :b :c)",
     {"subject": iri("a"), "property": iri("r"), "object": iri("c")}),
    ("SubObjectPropertyOf(ObjectInverseOf(:p) :q) ObjectPropertyAssertion(:p :a :b)",
     {"subject": iri("b"), "property": iri("q"), "object": iri("a")}),
])
def test_inverse_links_the_rules_cannot_name_are_decided(tmp_path, body, question):
    declarations = "".join(f"Declaration(ObjectProperty(:{p})) " for p in "pqr")
    reasoner = reasoner_on(tmp_path, declarations + body)
    assert verdict(reasoner.check_consistency()) == {"consistent": True, "complete": True}
    assert reasoner.is_entailed(**question) is True


def test_consistency_checks_leave_the_taxonomy(tmp_path):
    reasoner = reasoner_on(tmp_path, UNSAT_CLASS, profile="el")
    reasoner.classify()
    before = reasoner.taxonomy
    reasoner.check_consistency()
    reasoner.is_consistent()
    assert reasoner.taxonomy == before is not None


ARGUMENT_ERRORS = [
    ({}, "entail requires exactly one of: (--sub and --sup), (--individual and --class), or "
         "(--subject, --property, and --object)"),
    ({"sub": "x", "individual": "y"}, "entail requires exactly one of"),
    ({"sub": "x"}, "--sup required"),
    ({"sup": "x"}, "--sub required"),
    ({"class_": "x"}, "--individual required"),
    ({"property": "x"}, "--subject required"),
    ({"subject": "x", "property": "y"}, "--object required"),
    ({"sub": "", "sup": iri("D")}, "unknown class IRI: "),
    ({"individual": iri("i"), "class_": iri("p")}, "expected class IRI: " + iri("p")),
    ({"subject": iri("i"), "property": iri("D"), "object": iri("j")}, "expected object property IRI: " + iri("D")),
]


@pytest.mark.parametrize("kwargs,message", ARGUMENT_ERRORS)
def test_is_entailed_usage_and_lookup_failures_are_exception_subclasses(tmp_path, kwargs, message):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP, profile="el")
    with pytest.raises(Exception) as info:
        reasoner.is_entailed(**kwargs)
    # Never a bare Exception: a usage error is a ReasoningError, an IRI that
    # names nothing a KeyError carrying the IRI, as justify() raises.
    expected = "UnknownIriError" if message.startswith("unknown ") else "ReasoningError"
    assert type(info.value) is not Exception and type(info.value).__name__ == expected
    assert str(info.value).startswith(message)


def test_is_entailed_argument_types(tmp_path):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP)
    with pytest.raises(TypeError, match="argument 'sub'"):
        reasoner.is_entailed(1, iri("D"))
    with pytest.raises(TypeError, match="argument 'class_'"):
        reasoner.is_entailed(individual=iri("i"), class_=2)


@pytest.mark.parametrize("profile", ["auto", "el", "rl", "rdfs", "dl"])
def test_trivial_subsumptions_hold_on_every_route(tmp_path, profile):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP, profile=profile)
    assert reasoner.is_entailed(iri("D"), iri("D")) is True
    assert reasoner.is_entailed(sub=iri("D"), sup=THING) is True
    assert reasoner.is_entailed(sub=NOTHING, sup=iri("D")) is True
    assert reasoner.is_entailed(individual=iri("i"), class_=THING) is True


@pytest.mark.parametrize("individual,cls,expected", [
    ("i", "D", True),   # through the domain of p
    ("l", "D", True),   # through E ⊑ D
    ("j", "D", False),
    ("i", "E", False),
    ("l", "F", False),
])
def test_el_class_assertions_count_property_assertions_and_subclasses(tmp_path, individual, cls, expected):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP, profile="el")
    assert reasoner.is_entailed(individual=iri(individual), class_=iri(cls)) is expected


def test_el_subsumption_and_property_assertions(tmp_path):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP, profile="el")
    assert reasoner.is_entailed(iri("E"), iri("D")) is True
    assert reasoner.is_entailed(iri("D"), iri("E")) is False
    assert reasoner.is_entailed(subject=iri("i"), property=iri("p"), object=iri("j")) is True
    # Through the sub-property: the earlier lookup of stated values alone
    # missed it.
    assert reasoner.is_entailed(subject=iri("l"), property=iri("p"), object=iri("j")) is True
    assert reasoner.is_entailed(subject=iri("j"), property=iri("p"), object=iri("i")) is False
    assert reasoner.is_entailed(subject=iri("i"), property=iri("r"), object=iri("j")) is False


def test_is_entailed_drops_the_taxonomy_only_on_success(tmp_path):
    reasoner = reasoner_on(tmp_path, MEMBERSHIP, profile="el")
    reasoner.classify()
    with pytest.raises(KeyError, match=iri("nowhere")) as info:
        reasoner.is_entailed(sub=iri("nowhere"), sup=iri("D"))
    assert type(info.value).__name__ == "UnknownIriError"
    assert reasoner.taxonomy is not None
    assert reasoner.is_entailed(iri("E"), iri("D")) is True
    assert reasoner.taxonomy is None


def test_linked_reasoner_answers_on_the_newer_shared_ontology():
    builder = OntologyBuilder()
    builder.subclass_of(iri("A"), iri("B"))
    builder.add_class(iri("C"))
    shared = builder.build()
    reader = Reasoner(ontology=shared, profile="el")
    writer = Reasoner(ontology=shared, profile="el")
    assert reader.is_entailed(iri("A"), iri("C")) is False
    writer.add_subclass_of(iri("B"), iri("C"))
    assert reader.is_entailed(iri("A"), iri("C")) is True
    assert shared.entity_count == 3


@pytest.mark.parametrize("sub,sup,expected", [
    ("http://www.w3.org/2002/07/owl#Thing", "B", True),     # every element is S-linked to itself
    ("http://www.w3.org/2002/07/owl#Thing", "A", False),
    ("X", "http://www.w3.org/2002/07/owl#Nothing", True),
    ("A", "http://www.w3.org/2002/07/owl#Nothing", False),
    ("http://www.w3.org/2002/07/owl#Thing", "http://www.w3.org/2002/07/owl#Thing", True),
])
def test_standard_classes_need_not_be_registered(tmp_path, sub, sup, expected):
    body = "\n".join([
        "Declaration(Class(:A))", "Declaration(Class(:B))", "Declaration(Class(:C))", "Declaration(Class(:X))",
        "Declaration(ObjectProperty(:S))",
        "ReflexiveObjectProperty(:S)", "ObjectPropertyRange(:S :B)",
        "SubClassOf(:X :A)", "SubClassOf(:X :C)", "DisjointClasses(:A :C)",
    ])
    path = write_ofn(tmp_path, body)
    reasoner = Reasoner.load_in(str(tmp_path), path, profile="el")
    assert reasoner.is_entailed(sub=iri(sub), sup=iri(sup)) is expected


@pytest.mark.parametrize("second,consistent", [
    ("1956-06-25T10:00:00+01:00", False),  # the same instant at another offset: another value
    ("1956-06-25T04:00:00.000-05:00", True),  # the same value written again
])
def test_one_instant_at_two_offsets_is_two_values(tmp_path, second, consistent):
    body = f"""Declaration(DataProperty(:birth)) Declaration(NamedIndividual(:peter))
    FunctionalDataProperty(:birth)
    DataPropertyAssertion(:birth :peter "1956-06-25T04:00:00-05:00"^^xsd:dateTime)
    DataPropertyAssertion(:birth :peter "{second}"^^xsd:dateTime)"""
    reasoner = reasoner_on(tmp_path, body, profile="dl")
    assert verdict(reasoner.check_consistency()) == {"consistent": consistent, "complete": True}
