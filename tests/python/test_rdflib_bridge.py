"""trelvanic.rdflib: a graph's triples in, the inferred triples back into the
graph; terms (IRIs, literals with datatype or language, blank nodes) kept
both ways."""
import pytest

rdflib = pytest.importorskip("rdflib", reason="rdflib is not installed (pip install trelvanic[rdflib])")
from rdflib import BNode, Dataset, Graph, Literal, Namespace, URIRef  # noqa: E402
from rdflib.graph import DATASET_DEFAULT_GRAPH_ID  # noqa: E402
from rdflib.namespace import OWL, RDF, RDFS, XSD  # noqa: E402

import trelvanic.rdflib as bridge  # noqa: E402
from trelvanic import IncompleteReasoningError, Ontology, ParseError, Reasoner  # noqa: E402
from trelvanic import _ntriples  # noqa: E402
from helpers import shared_data  # noqa: E402

EX = Namespace("http://example.org/g#")

TAXONOMY = ["SubClass", "EquivalentClass", "Unsatisfiable"]
DL_PARTS = TAXONOMY + ["ClassAssertion"]
RL_PARTS = DL_PARTS + ["SubObjectProperty", "PropertyAssertion", "SameIndividual", "Other"]
DECLARED = {OWL.Class, OWL.ObjectProperty, OWL.DatatypeProperty, OWL.AnnotationProperty, OWL.NamedIndividual,
            RDFS.Datatype}
BRICK = [("rl", "Brick.ttl"), ("rl", "buildings", "RPL(v1.1).ttl")]


SYMMETRIC = {OWL.differentFrom, OWL.sameAs, OWL.equivalentClass, OWL.equivalentProperty, OWL.inverseOf,
             OWL.disjointWith, OWL.propertyDisjointWith}


def _unordered(triples):
    return {(min(s, o), p, max(s, o)) if p in SYMMETRIC else (s, p, o) for s, p, o in triples}


def _graph_of(files):
    """The files in one rdflib graph: parsed by rdflib where it reads them,
    else (wine.owl, whose RDF/XML repeats an rdf:ID) through our N-Triples."""
    graph = Graph()
    for path in files:
        if path.endswith(".ttl"):
            graph.parse(path, format="turtle")
        else:
            graph.parse(data=Ontology.load([path]).serialize("nt"), format="nt")
    return graph


@pytest.mark.parametrize("files, parts", [
    ([("dl", "pizza.owl")], DL_PARTS),
    ([("dl", "koala.owl")], DL_PARTS),
    ([("dl", "wine.owl")], DL_PARTS),
    (BRICK, RL_PARTS),
], ids=["pizza", "koala", "wine", "brick-building"])
def test_expand_adds_what_the_inferred_ontology_writes(files, parts, tmp_path):
    paths = [shared_data(*f) for f in files]
    if not all(paths):
        pytest.skip("shared data not present")
    graph = _graph_of(paths)
    told = set(graph)
    # The inferred triples as a reasoner writes them for the graph saved as a file (by rdflib's
    # serializer; the order of the triples is the graph's), read back by rdflib's parser.
    saved = tmp_path / "graph.nt"
    graph.serialize(saved, format="nt", encoding="utf-8")
    inferred = Reasoner(path=str(saved), trusted=True).inferred_ontology(include=parts, closure=True)
    written = Graph().parse(data=inferred.serialize("nt"), format="nt")
    header = set(written.subjects(RDF.type, OWL.Ontology))
    expected = {t for t in written if t[0] not in header and not (t[1] == RDF.type and t[2] in DECLARED)}
    assert not any(isinstance(term, BNode) for t in expected for term in t)
    assert expected - told, "the file entails something new"
    added = bridge.expand(graph)
    assert added == len(expected - told)
    # A symmetric link is written from either end, by the order the entities were read in.
    assert _unordered(graph) == _unordered(told | expected)
    # Everything is there now: a second run adds nothing new (at most a link from its other end).
    # Left out: the pairs of an owl:AllDifferent, of which the RL closure holds some, which ones
    # by the order it reads the triples in (Brick's tags).
    before = _unordered(graph)
    bridge.expand(graph)
    assert {t for t in _unordered(graph) - before if t[1] != OWL.differentFrom} == set()


def _small_graph():
    g = Graph()
    g.parse(data=f"""
        @prefix : <{EX}> . @prefix owl: <{OWL}> . @prefix rdfs: <{RDFS}> . @prefix xsd: <{XSD}> .
        :A a owl:Class . :B a owl:Class . :A rdfs:subClassOf :B .
        :p a owl:ObjectProperty . :q a owl:ObjectProperty . :p rdfs:subPropertyOf :q .
        :d a owl:DatatypeProperty . :e a owl:DatatypeProperty . :d rdfs:subPropertyOf :e .
        _:anon a :A .
        :x :p _:anon .
        :x :d "chat \\"noir\\"\\nligne"@fr , "7"^^xsd:integer , "2020-01-01"^^xsd:date , "plain" .
        """, format="turtle")
    return g


def test_terms_come_back_as_they_went():
    graph = _small_graph()
    anon = next(graph.subjects(RDF.type, EX.A))
    assert isinstance(anon, BNode)
    told = set(graph)
    bridge.expand(graph, profile="rl")
    # The anonymous individual's class and the property value about it land on the graph's own node.
    assert (anon, RDF.type, EX.B) in graph
    assert (EX.x, EX.q, anon) in graph
    # Each literal keeps its datatype or language through the data property hierarchy.
    for value in graph.objects(EX.x, EX.d):
        assert (EX.x, EX.e, value) in graph
    assert (EX.x, EX.e, Literal('chat "noir"\nligne', lang="fr")) in graph
    assert (EX.x, EX.e, Literal("7", datatype=XSD.integer)) in graph
    assert (EX.x, EX.e, Literal("plain")) in graph
    # No new blank node: every one of them was the graph's.
    nodes = {term for t in graph for term in t if isinstance(term, BNode)}
    assert nodes == {term for t in told for term in t if isinstance(term, BNode)}
    # Written back whole, the graph's blank node is the same node, with its triples.
    data = Dataset()
    for triple in graph:
        data.graph(EX.told).add(triple)
    bridge.expand(data, profile="rl", into=EX.all, only_new=False)
    written = data.graph(EX.all)
    assert (anon, RDF.type, EX.A) in written and (EX.x, EX.p, anon) in written
    assert set(graph) - set(written) == set()


def test_expand_into_a_named_graph_of_a_dataset():
    data = Dataset()
    schema, facts, inferred = URIRef("urn:g:schema"), URIRef("urn:g:facts"), URIRef("urn:g:inferred")
    data.graph(schema).add((EX.A, RDFS.subClassOf, EX.B))
    data.graph(facts).add((EX.a, RDF.type, EX.A))
    assert bridge.expand(data, profile="rl", into=inferred) == 1
    # The graphs are reasoned over together; the answer goes to the named graph alone.
    assert set(data.graph(inferred)) == {(EX.a, RDF.type, EX.B)}
    assert bridge.expand(data, profile="rl", into=str(inferred)) == 0
    assert (EX.a, RDF.type, EX.B) not in data.graph(facts)
    assert not set(data.graph(DATASET_DEFAULT_GRAPH_ID))
    # only_new=False writes the ontology's axioms beside the inferred ones.
    both = URIRef("urn:g:both")
    bridge.expand(data, profile="rl", into=both, only_new=False)
    assert {(EX.A, RDFS.subClassOf, EX.B), (EX.a, RDF.type, EX.A), (EX.a, RDF.type, EX.B)} <= set(data.graph(both))


def test_expand_into_a_named_graph_puts_only_inferred_triples_there():
    # The labels and comments the writers put beside the axioms are told
    # triples: none of them lands in the graph of inferred ones.
    data = Dataset()
    told = data.graph(URIRef("urn:g:told"))
    for triple in [(EX.A, RDFS.subClassOf, EX.B), (EX.B, RDFS.subClassOf, EX.C), (EX.a, RDF.type, EX.A),
                   (EX.A, RDFS.label, Literal("a", lang="en")), (EX.B, RDFS.comment, Literal("b")),
                   (EX.A, RDF.type, OWL.Class)]:
        told.add(triple)
    inferred = URIRef("urn:g:inferred")
    added = bridge.expand(data, profile="rl", into=inferred)
    got = set(data.graph(inferred))
    assert added == len(got)
    assert not got & set(told)
    assert {(EX.A, RDFS.subClassOf, EX.C), (EX.a, RDF.type, EX.B), (EX.a, RDF.type, EX.C)} <= got
    assert not [t for t in got if t[1] in (RDFS.label, RDFS.comment)]


def test_reasoner_reads_the_graph_as_a_file(tmp_path):
    graph = _small_graph()
    path = tmp_path / "g.nt"
    graph.serialize(path, format="nt", encoding="utf-8")
    from_graph = bridge.reasoner(graph, profile="rl")
    from_file = Reasoner(path=str(path), trusted=True, profile="rl")
    assert from_graph.classify()["subsumptions"] == from_file.classify()["subsumptions"]
    assert from_graph.parse_meta == from_file.parse_meta


def test_refusals():
    with pytest.raises(TypeError, match="into"):
        bridge.expand(_small_graph(), into="urn:g:x")
    # A triple the mapping to OWL cannot carry: refused, as in a file; read past when lenient.
    odd = _small_graph()
    odd.add((EX.A, RDFS.subClassOf, Literal("not a class")))
    with pytest.raises(ParseError):
        bridge.expand(odd)
    assert bridge.reasoner(odd, lenient=True).parse_meta["skipped_axiom_count"] == 1
    # The RL rules do not decide a union's taxonomy: a warning says the triples are not every
    # entailment, and no direct taxonomy comes back, since what is direct is not known.
    union = _small_graph()
    union.parse(data=f"""@prefix : <{EX}> . @prefix owl: <{OWL}> . @prefix rdfs: <{RDFS}> .
        :C a owl:Class ; rdfs:subClassOf [ a owl:Class ; owl:unionOf (:A :B) ] .
        :D a owl:Class ; rdfs:subClassOf :C . :E a owl:Class ; rdfs:subClassOf :D .""", format="turtle")
    before = set(union)
    with pytest.warns(UserWarning, match="taxonomy"):
        added = bridge.expand(union, profile="rl", closure=False)
    assert added > 0 and not any(p == RDFS.subClassOf for _, p, _ in set(union) - before)
    with pytest.warns(UserWarning, match="not every entailment"):
        bridge.expand(union, profile="rl")
    assert (EX.E, RDFS.subClassOf, EX.C) in union


@pytest.mark.parametrize("line, expected", [
    ('<http://a> <http://p> "x . y"@en-GB .', ("<http://a>", "<http://p>", '"x . y"@en-GB')),
    ('_:b.1 <http://p> _:c.2 .', ("_:b.1", "<http://p>", "_:c.2")),
    ('<http://a> <http://p> "q\\"\\\\"^^<http://d> .', ("<http://a>", "<http://p>", '"q\\"\\\\"^^<http://d>')),
    ('  <http://a>\t<http://p> <http://o>.  ', ("<http://a>", "<http://p>", "<http://o>")),
])
def test_ntriples_lines(line, expected):
    assert list(_ntriples.triples(line + "\n# comment\n\n")) == [expected]


@pytest.mark.parametrize("term, expected", [
    ('"a\\tb\\u00e9\\U0001F600\\n"', ("a\tbé\U0001F600\n", None, None)),
    ('"x"@fr', ("x", None, "fr")),
    ('"1"^^<http://www.w3.org/2001/XMLSchema#integer>', ("1", str(XSD.integer), None)),
])
def test_ntriples_literals(term, expected):
    assert _ntriples.split_literal(term) == expected
    lexical, datatype, language = expected
    assert _ntriples.split_literal(_ntriples.literal(lexical, datatype, language)) == expected


def test_a_line_that_is_no_triple_is_refused():
    with pytest.raises(ValueError, match="no triple"):
        list(_ntriples.triples('<http://a> <http://p> "open .\n'))
