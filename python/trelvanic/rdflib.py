"""Reasoning over an rdflib graph: the graph's triples go to the loader in
one call, as an N-Triples text, and the inferred triples come back into the
graph (or into a named graph of a `Dataset`).

    import rdflib, trelvanic.rdflib

    g = rdflib.Graph().parse("building.ttl")
    added = trelvanic.rdflib.expand(g)            # in place of owlrl's DeductiveClosure(...).expand(g)
    reasoner = trelvanic.rdflib.reasoner(g)       # or a Reasoner over the graph, for any question

Needs rdflib (`pip install "trelvanic-….whl[rdflib]"`, naming the wheel file). rdflib has no plug-in point
for reasoners (its plug-ins are parsers, serializers, stores and query
processors), so these functions are the way in. The mapping from triples to
OWL and its warnings (`reasoner.parse_meta`) are those of a file; blank
nodes keep their labels both ways, so an inferred triple about a blank node
of the graph lands on that same node.
"""

from __future__ import annotations

import warnings
from typing import Any, Dict, Iterable, Iterator, List, Optional, Tuple

from trelvanic import _extras

try:
    import rdflib
    from rdflib import BNode, Literal, URIRef
except ImportError as missing:  # pragma: no cover - depends on the environment
    raise ImportError(_extras.missing("rdflib", "rdflib")) from missing

from _trelvanic import Ontology, Reasoner
from trelvanic import _ntriples

__all__ = ["expand", "graph_ntriples", "inferred_ntriples", "reasoner"]

# What each kind of route decides, for the inferred triples: the taxonomy
# parts on every route, the classes of individuals, and on the RL and RDFS
# routes what else the rules drew (property assertions and hierarchy, sameAs,
# and the other kinds: domains, ranges, inverses, ...).
_OWL = "http://www.w3.org/2002/07/owl#"
_TAXONOMY_PARTS = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion")
_MATERIALISED_PARTS = ("SubObjectProperty", "PropertyAssertion", "SameIndividual", "Other")


def _graph_triples(graph: rdflib.Graph) -> Iterable[Tuple[Any, Any, Any]]:
    """The triples to reason over: a graph's own; for a Dataset (or any
    graph of several named graphs) those of all its graphs together."""
    if isinstance(graph, rdflib.ConjunctiveGraph):
        seen = set()
        for s, p, o, _ in graph.quads((None, None, None, None)):
            seen.add((s, p, o))
        return seen
    return graph


def graph_ntriples(graph: rdflib.Graph) -> str:
    """The graph's triples as one N-Triples text (IRIs and blank node labels
    as rdflib holds them; literals with their datatype or language)."""
    written: Dict[Any, str] = {}
    lines: List[str] = []
    append = lines.append
    for triple in _graph_triples(graph):
        parts = []
        for term in triple:
            text = written.get(term) if not isinstance(term, Literal) else None
            if text is None:
                if isinstance(term, URIRef):
                    text = written[term] = "<" + str(term) + ">"
                elif isinstance(term, BNode):
                    text = written[term] = "_:" + str(term)
                elif isinstance(term, Literal):
                    datatype = term.datatype
                    text = _ntriples.literal(str(term), str(datatype) if datatype is not None else None,
                                             term.language)
                else:
                    raise TypeError(f"a graph term that N-Triples cannot hold: {term!r}")
            parts.append(text)
        append(f"{parts[0]} {parts[1]} {parts[2]} .\n")
    return "".join(lines)


def reasoner(graph: rdflib.Graph, *, lenient: bool = False, **reasoner_options: Any) -> Reasoner:
    """reasoner(graph, *, lenient=False, **reasoner_options)

    A `Reasoner` over the graph's triples (for a Dataset, over all its
    graphs), read as a file of them would be (N-Triples, under the default
    limits of `Ontology.parse`; `lenient` skips the triples the mapping to
    OWL cannot carry, and `reasoner.parse_meta` names them). Every other
    keyword goes to `Reasoner` (`profile`, `budget_secs`, `progress`, ...).
    """
    ontology = Ontology.parse(graph_ntriples(graph), format="nt", lenient=lenient)
    return Reasoner(ontology=ontology, **reasoner_options)


def inferred_ntriples(reasoner: Reasoner, only_new: bool = True, closure: bool = True) -> str:
    """What the reasoner's classification entails, as the N-Triples the
    inferred ontology is written in: the class hierarchy and the classes of
    named individuals on every route, and on the RL and RDFS routes every
    other kind of axiom the rules drew (property assertions and hierarchy,
    sameAs, domains, ranges, ...). With `closure` (the default) every
    entailed axiom of these kinds, as an RL materialiser gives them (on the
    RL and RDFS routes exactly what the rules drew, anonymous individuals
    included); otherwise the direct ones only. With `only_new` (the
    default) what the ontology states is left out. Where the RL rules do
    not decide the ontology's taxonomy (classify() says taxonomy_complete:
    False) a warning says so: the closure holds what they drew, each triple
    entailed, but not every entailment, and without `closure` the taxonomy
    is left out."""
    result = reasoner.classify()
    materialised = "taxonomy_complete" in result
    parts: List[str] = list(_TAXONOMY_PARTS)
    if materialised:
        parts += _MATERIALISED_PARTS
        if not result["taxonomy_complete"]:
            warnings.warn("the RL rules do not decide this ontology's taxonomy (classify() says taxonomy_complete: "
                          "False): the inferred triples are entailed, but not every entailment is among them",
                          UserWarning, stacklevel=3)
            if not closure:
                parts = [p for p in parts if p not in ("SubClass", "EquivalentClass", "Unsatisfiable")]
    serialize_inferred = getattr(reasoner, "serialize_inferred", None)
    if serialize_inferred is not None:
        # The reasoner's own writer: a data load's closure from its store.
        return serialize_inferred("nt", include=parts, only_new=only_new, closure=closure)
    return reasoner.inferred_ontology(include=parts, only_new=only_new, closure=closure).serialize("nt")


class _Terms:
    """rdflib terms of N-Triples terms, each distinct one made once."""

    def __init__(self) -> None:
        self.made: Dict[str, Any] = {}

    def __call__(self, text: str) -> Any:
        term = self.made.get(text)
        if term is None:
            if text[0] == "<":
                term = URIRef(_ntriples.unescape(text[1:-1]))
            elif text[0] == "_":
                term = BNode(text[2:])
            else:
                lexical, datatype, language = _ntriples.split_literal(text)
                term = Literal(lexical, lang=language, datatype=URIRef(datatype) if datatype else None)
            self.made[text] = term
        return term


# The kinds a declaration gives an entity: with only the inferred triples
# asked for, these say nothing the graph does not (the writers declare each
# entity they name, so that the text reads back as OWL on its own).
_DECLARED = frozenset(_ntriples.iri(_OWL + kind) for kind in
                      ("Class", "ObjectProperty", "DatatypeProperty", "AnnotationProperty", "NamedIndividual"))
_DECLARED |= {_ntriples.iri("http://www.w3.org/2000/01/rdf-schema#Datatype")}


def _rdflib_triples(text: str, declarations: bool) -> Iterator[Tuple[Any, Any, Any]]:
    """The triples of an N-Triples text as rdflib terms, without the
    ontology header the writers put first (no fact of the graph), and
    without declarations unless asked for."""
    found = list(_ntriples.triples(text))
    headers = _ntriples.ontology_nodes(found)
    rdf_type = _ntriples.iri(_ntriples.RDF_TYPE)
    term = _Terms()
    for s, p, o in found:
        if s in headers or (not declarations and p == rdf_type and o in _DECLARED):
            continue
        yield term(s), term(p), term(o)


def expand(graph: rdflib.Graph, profile: Optional[str] = None, into: Any = None, only_new: bool = True,
           closure: bool = True, **reasoner_options: Any) -> int:
    """expand(graph, profile=None, into=None, only_new=True, closure=True, **reasoner_options)

    Reasons over the graph and adds what it entails: the inferred triples
    the route gives (`inferred_ntriples`, less the declarations written
    beside them); returns how many triples were added (the ones already
    there are not counted). This replaces
    `owlrl.DeductiveClosure(owlrl.OWLRL_Semantics).expand(graph)` in one
    line. `profile` picks the route as `Reasoner` does (None: by the
    ontology's profile); `into` names the graph of a `Dataset` (or
    `ConjunctiveGraph`) to add to (otherwise its default graph); with
    `only_new=False` the whole ontology is written back beside the
    inferred triples, declarations and all (useful with `into`, for a
    graph that holds both and reads as OWL on its own); with
    `closure=False` only the direct class hierarchy and classes of
    individuals. Other keywords go to `reasoner` (`budget_secs`,
    `max_expansions`, ...).

    Raises what `Reasoner` raises: ParseError for triples the mapping to
    OWL refuses, IncompleteReasoningError where the route cannot decide
    the ontology, never a partial answer in its place.
    """
    if into is not None and not isinstance(graph, rdflib.ConjunctiveGraph):
        raise TypeError("expand(): 'into' names a graph of a Dataset; this graph holds no named graphs")
    text = inferred_ntriples(reasoner(graph, profile=profile, **reasoner_options), only_new=only_new,
                             closure=closure)
    if isinstance(graph, rdflib.ConjunctiveGraph):
        if into is None:
            # rdflib 7.1 renamed a Dataset's default_context to default_graph.
            target = getattr(graph, "default_graph", None) or graph.default_context
        else:
            name = into if isinstance(into, (URIRef, BNode)) else URIRef(str(into))
            target = graph.graph(name) if isinstance(graph, rdflib.Dataset) else graph.get_context(name)
    else:
        target = graph
    before = len(target)
    triples = _rdflib_triples(text, declarations=not only_new)
    if only_new and target is not graph:
        # A graph of its own holds the inferred triples alone: none the
        # graph states (the writers put the entities' annotations beside
        # the axioms, and a told triple may be drawn again).
        told = _graph_triples(graph)
        triples = (t for t in triples if t not in told)
    target.addN((s, p, o, target) for s, p, o in triples)
    return len(target) - before
