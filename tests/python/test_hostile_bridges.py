"""Hostile graphs through the rdflib bridge: malformed literals, cyclic and
forked lists, huge literals, names N-Triples cannot hold and blank node
labels like the ones the readers and writers make. Each expands with what
it entails on the graph's own nodes or fails with its documented error
(ParseError), and a failure leaves the graph as it was and the interpreter
usable."""
import pytest

rdflib = pytest.importorskip("rdflib")
from rdflib import OWL, RDF, RDFS, XSD, BNode, Graph, Literal, URIRef  # noqa: E402

import trelvanic.rdflib as bridge  # noqa: E402
from _trelvanic import ParseError  # noqa: E402

EX = "http://example.org/hostile#"
A, B, C, a, age = (URIRef(EX + n) for n in ("A", "B", "C", "a", "age"))


def base():
    """A below B below C, and a an A: expanding types a as a C."""
    g = Graph()
    g.add((A, RDFS.subClassOf, B))
    g.add((B, RDFS.subClassOf, C))
    g.add((a, RDF.type, A))
    return g


def union_list(g, cells):
    """C equivalent to the union of a list whose cells `cells(l1, l2)` adds."""
    head = BNode("union")
    g.add((C, OWL.equivalentClass, head))
    l1, l2 = BNode("l1"), BNode("l2")
    g.add((head, OWL.unionOf, l1))
    cells(l1, l2)


def cyclic(g):
    union_list(g, lambda l1, l2: (g.add((l1, RDF.first, A)), g.add((l1, RDF.rest, l1))))


def forked(g):
    union_list(g, lambda l1, l2: (g.add((l1, RDF.first, A)), g.add((l1, RDF.rest, l2)),
                                  g.add((l1, RDF.rest, RDF.nil)), g.add((l2, RDF.first, B)),
                                  g.add((l2, RDF.rest, RDF.nil))))


def typed_blanks(*labels):
    def add(g):
        for label in labels:
            g.add((BNode(label), RDF.type, A))
    return add


# (name, what is added to the base graph, the blank nodes that must come out
# as Cs, or the error: (class, words of its message))
CASES = [
    ("an ill-typed integer of a data property",
     lambda g: (g.add((age, RDF.type, OWL.DatatypeProperty)),
                g.add((a, age, Literal("abc", datatype=XSD.integer)))), [], None),
    ("a huge literal", lambda g: g.add((a, RDFS.label, Literal("x" * 5_000_000))), [], None),
    ("blank node labels the readers and writers make",
     typed_blanks("x1", "u1", "b1", "x2", "t1", "B1"), ["x1", "u1", "b1", "x2", "t1", "B1"], None),
    ("blank node labels N-Triples cannot hold",
     typed_blanks("a b", "é", "1x", "-", "a.b"), ["a b", "é", "1x", "-", "a.b"], None),
    ("a cyclic list", cyclic, [], (ParseError, "skipped 1 axioms")),
    ("a list cell with two rests", forked, [], (ParseError, "skipped 1 axioms")),
    ("an IRI with a space", lambda g: g.add((URIRef(EX + "a b"), RDF.type, A)), [],
     (ParseError, "invalid IRI character")),
    ("an IRI with a '>'", lambda g: g.add((URIRef(EX + "a>b"), RDF.type, A)), [], (ParseError, "parse error")),
    ("a relative IRI", lambda g: g.add((URIRef("relative"), RDF.type, A)), [],
     (ParseError, "relative IRI <relative> without a base IRI")),
    ("a literal with a NUL", lambda g: g.add((a, RDFS.label, Literal("a\x00b"))), [], (ParseError, "NUL")),
]


@pytest.mark.parametrize("name, add, blanks, error", CASES, ids=[c[0] for c in CASES])
def test_a_hostile_graph_expands_on_its_own_nodes_or_is_refused_whole(name, add, blanks, error):
    g = base()
    add(g)
    before = set(g)
    if error is None:
        assert bridge.expand(g) > 0
        assert (a, RDF.type, C) in g
        # What holds of a blank node of the graph lands on that node.
        for label in blanks:
            assert (BNode(label), RDF.type, C) in g, label
        assert set(g) >= before
    else:
        kind, words = error
        with pytest.raises(kind, match=words):
            bridge.expand(g)
        assert set(g) == before
    # The interpreter, and the bridge, still answer.
    fresh = base()
    assert bridge.expand(fresh) == 3 and (a, RDF.type, C) in fresh


def test_fresh_blank_nodes_of_the_answer_are_not_the_graphs():
    # Written back whole, the ontology's own expression nodes come with
    # labels like "x2": new nodes, never the graph's node of that label
    # (here an individual, which must not become a restriction).
    g = base()
    individual = BNode("x2")
    g.add((individual, RDF.type, A))
    restriction = BNode("some")
    g.add((A, RDFS.subClassOf, restriction))
    g.add((restriction, RDF.type, OWL.Restriction))
    g.add((restriction, OWL.onProperty, URIRef(EX + "r")))
    g.add((restriction, OWL.someValuesFrom, B))
    bridge.expand(g, only_new=False)
    assert set(g.predicate_objects(individual)) == {(RDF.type, A)}
    assert (a, RDF.type, C) in g


@pytest.mark.parametrize("limit, value, words", [
    ("max_file_bytes", 100, "exceeds limit of 100 bytes"),
    ("max_axioms", 1, "axiom"),
])
def test_the_load_limits_given_hold_for_the_graphs_triples(limit, value, words):
    g = base()
    before = set(g)
    with pytest.raises(ParseError, match=words):
        bridge.expand(g, **{limit: value})
    assert set(g) == before
    assert bridge.expand(g, **{limit: 10**9}) == 3
