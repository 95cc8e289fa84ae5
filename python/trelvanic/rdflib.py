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

import re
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


# A blank node label the readers and writers keep as it is: an ASCII letter
# or "_", then letters, digits, "_" and "-", and not a letter and a digit
# (the labels the readers and writers make for nodes of their own).
_KEPT_LABEL = re.compile(r"(?![A-Za-z][0-9])[A-Za-z_][A-Za-z0-9_-]*\Z")


def _graph_text(graph: rdflib.Graph) -> Tuple[str, Dict[str, Any]]:
    """The graph's triples as one N-Triples text, and the graph's blank node
    of each label written. A label the readers and writers keep is written
    as it is; any other (one N-Triples cannot hold, or one like those they
    make) as a fresh "t1", "t2", ..., so that what comes back about it
    lands on that same node."""
    written: Dict[Any, str] = {}
    nodes: Dict[str, Any] = {}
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
                    label = str(term) if _KEPT_LABEL.match(str(term)) else f"t{len(nodes) + 1}"
                    nodes[label] = term
                    text = written[term] = "_:" + label
                elif isinstance(term, Literal):
                    datatype = term.datatype
                    text = _ntriples.literal(str(term), str(datatype) if datatype is not None else None,
                                             term.language)
                else:
                    raise TypeError(f"a graph term that N-Triples cannot hold: {term!r}")
            parts.append(text)
        append(f"{parts[0]} {parts[1]} {parts[2]} .\n")
    return "".join(lines), nodes


def graph_ntriples(graph: rdflib.Graph) -> str:
    """The graph's triples as one N-Triples text (IRIs as rdflib holds them,
    blank node labels too where the readers and writers keep them, fresh
    ones "t1", "t2", ... elsewhere; literals with their datatype or
    language)."""
    return _graph_text(graph)[0]


def reasoner(graph: rdflib.Graph, *, lenient: bool = False, **reasoner_options: Any) -> Reasoner:
    """reasoner(graph, *, lenient=False, **reasoner_options)

    A `Reasoner` over the graph's triples (for a Dataset, over all its
    graphs), read as a file of them would be (N-Triples, under the default
    limits of `Ontology.parse`; `lenient` skips the triples the mapping to
    OWL cannot carry, and `reasoner.parse_meta` names them). Every other
    keyword goes to `Reasoner` (`profile`, `budget_secs`, `progress`, ...);
    the load limits among them (`max_file_bytes`, `max_entities`,
    `max_axioms`) hold for the triples' load too.
    """
    return _reasoner(graph_ntriples(graph), lenient, reasoner_options)


def _reasoner(text: str, lenient: bool, reasoner_options: Dict[str, Any]) -> Reasoner:
    ontology = Ontology.parse(text, format="nt", lenient=lenient, **_ntriples.parse_limits(reasoner_options))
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
    """rdflib terms of N-Triples terms, each distinct one made once; a blank
    node label of `nodes` is that node of the graph, any other a fresh node
    (one the reasoner made, never a node of the graph)."""

    def __init__(self, nodes: Dict[str, Any]) -> None:
        self.made: Dict[str, Any] = {"_:" + label: node for label, node in nodes.items()}

    def __call__(self, text: str) -> Any:
        term = self.made.get(text)
        if term is None:
            if text[0] == "<":
                term = URIRef(_ntriples.unescape(text[1:-1]))
            elif text[0] == "_":
                term = BNode()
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


def _rdflib_triples(text: str, declarations: bool, nodes: Dict[str, Any]) -> Iterator[Tuple[Any, Any, Any]]:
    """The triples of an N-Triples text as rdflib terms, without the
    ontology header the writers put first (no fact of the graph), and
    without declarations unless asked for."""
    found = list(_ntriples.triples(text))
    headers = _ntriples.ontology_nodes(found)
    rdf_type = _ntriples.iri(_ntriples.RDF_TYPE)
    term = _Terms(nodes)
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
    written, nodes = _graph_text(graph)
    options = dict(reasoner_options, profile=profile)
    text = inferred_ntriples(_reasoner(written, options.pop("lenient", False), options),
                             only_new=only_new, closure=closure)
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
    triples = _rdflib_triples(text, not only_new, nodes)
    if only_new and target is not graph:
        # A graph of its own holds the inferred triples alone: none the
        # graph states (the writers put the entities' annotations beside
        # the axioms, and a told triple may be drawn again).
        told = _graph_triples(graph)
        triples = (t for t in triples if t not in told)
    target.addN((s, p, o, target) for s, p, o in triples)
    return len(target) - before
