"""Reasoning over an owlready2 world without Java: `sync_reasoner` reads the
world's quads straight from its quadstore, reasons here, and writes back
what owlready2's own `sync_reasoner` writes with its bundled reasoners.

    from owlready2 import get_ontology
    from trelvanic.owlready2 import sync_reasoner   # in place of: from owlready2 import sync_reasoner

    onto = get_ontology("file:///data/pizza.owl").load()
    sync_reasoner(onto)
    print(onto.CheeseyVegetableTopping.equivalent_to)   # [owl.Nothing]: unsatisfiable

Needs owlready2 (`pip install "trelvanic-….whl[owlready2]"`, naming the wheel file).
"""

from __future__ import annotations

from collections import defaultdict
from typing import Any, Dict, List, Optional, Sequence, Set, Tuple

from trelvanic import _extras

try:
    import owlready2
    from owlready2 import base as _base
    from owlready2 import reasoning as _reasoning
except ImportError as missing:  # pragma: no cover - depends on the environment
    raise ImportError(_extras.missing("owlready2", "owlready2")) from missing

from _trelvanic import Ontology, Reasoner
from trelvanic import _ntriples

__all__ = ["sync_reasoner", "world_ntriples"]

_OWL = "http://www.w3.org/2002/07/owl#"
_THING, _NOTHING = _OWL + "Thing", _OWL + "Nothing"


def _blank(storid_sql: str) -> str:
    """The SQL for a blank node's label from its (negative) storid."""
    return f"'_:b' || (-{storid_sql})"


def _node(storid_sql: str, iri_sql: str) -> str:
    return f"(CASE WHEN {storid_sql} < 0 THEN {_blank(storid_sql)} ELSE '<' || {iri_sql} || '>' END)"


def world_ntriples(world: "owlready2.World", contexts: Optional[Sequence[int]] = None) -> str:
    """The quads of the world's quadstore (of the ontologies whose quadstore
    contexts `contexts` lists, if given) as one N-Triples text, read with
    two queries: blank nodes as `_:b<n>` for the storid -n, IRIs from the
    resources table. owl:imports are left out, as the world holds what they
    import; so are RDF 1.2 triple terms, which OWL has no place for."""
    graph = world.graph
    where, params = "q.p != ?", [_base.owl_imports]
    if contexts is not None:
        where += " AND q.c IN (%s)" % ",".join("?" * len(contexts))
        params += list(contexts)
    # Object triples: each line made whole by SQLite.
    objs = graph.execute(
        f"SELECT {_node('q.s', 'rs.iri')} || ' <' || rp.iri || '> ' || {_node('q.o', 'ro.iri')} || ' .' "
        "FROM objs q LEFT JOIN resources rs ON rs.storid = q.s JOIN resources rp ON rp.storid = q.p "
        f"LEFT JOIN resources ro ON ro.storid = q.o WHERE {where}", params)
    lines = [row[0] for row in objs if row[0] is not None]
    # Data triples: the value as owlready2 keeps it (text, or a number read
    # from its lexical form) and `d`: "@lang", 0 for a plain literal, or the
    # datatype's storid.
    datas = graph.execute(
        f"SELECT {_node('q.s', 'rs.iri')}, rp.iri, q.o, q.d, rd.iri FROM datas q "
        "LEFT JOIN resources rs ON rs.storid = q.s JOIN resources rp ON rp.storid = q.p "
        "LEFT JOIN resources rd ON typeof(q.d) = 'integer' AND rd.storid = q.d "
        f"WHERE {where} AND (typeof(q.d) != 'integer' OR q.d != ?)", params + [_base.rdfs_proposition])
    for subject, predicate, value, d, datatype in datas:
        if subject is None:
            continue
        lexical = value if isinstance(value, str) else (value.decode("utf-8") if isinstance(value, bytes) else str(value))
        if isinstance(d, str) and d.startswith("@"):
            obj = _ntriples.literal(lexical, language=d[1:])
        else:
            obj = _ntriples.literal(lexical, datatype=datatype if d else None)
        lines.append(f"{subject} <{predicate}> {obj} .")
    lines.append("")
    return "\n".join(lines)


def _world_and_target(x: Any) -> Tuple[Any, Any, Optional[List[int]]]:
    """The world, the ontology the results go to and the contexts to read,
    as owlready2's sync_reasoner picks them: an Ontology gets the results
    and the whole world is read; a list of ontologies is read alone; the
    results go to the ontology of an open `with onto:` block, else to the
    world's "http://inferrences/" ontology."""
    if isinstance(x, owlready2.World):
        world = x
    elif isinstance(x, owlready2.Ontology):
        world = x.world
    elif isinstance(x, list):
        world = x[0].world
    elif x is None:
        world = owlready2.default_world
    else:
        raise TypeError(f"sync_reasoner(): expected a World, an Ontology or a list of them, not {type(x).__name__}")
    if isinstance(x, owlready2.Ontology):
        target = x
    elif owlready2.namespace.CURRENT_NAMESPACES.get():
        target = owlready2.namespace.CURRENT_NAMESPACES.get()[-1].ontology
    else:
        target = world.get_ontology(_reasoning._INFERRENCES_ONTOLOGY)
    contexts = [o.graph.c for o in x] if isinstance(x, list) else None
    return world, target, contexts


def _is_builtin(iri: str) -> bool:
    return iri.startswith(_OWL)


def _representatives(result: Dict[str, Any]) -> Dict[str, str]:
    """Each equivalent class's representative, as owlready2's reasoners
    print the taxonomy (only the representative of a group of equivalent
    classes is given superclasses and classes of individuals): owl:Thing or
    owl:Nothing where the group holds them, else its first IRI in sorted
    order."""
    chosen: Dict[str, str] = {}
    for group in result.get("equivalences") or ():
        first = _THING if _THING in group else (_NOTHING if _NOTHING in group else min(group))
        for iri in group:
            chosen[iri] = first
    return chosen


def _class_results(result: Dict[str, Any], storid) -> Tuple[Dict[int, List[int]], Dict[int, List[int]], Dict[int, str]]:
    """The taxonomy in the shape owlready2 applies: the direct superclasses
    of each group's representative (owl:Thing left out, none for an
    unsatisfiable class) and each class's equivalents (owl:Nothing for an
    unsatisfiable class)."""
    parents: Dict[int, List[int]] = defaultdict(list)
    equivalents: Dict[int, List[int]] = defaultdict(list)
    kinds: Dict[int, str] = {}
    unsatisfiable = set(result.get("unsatisfiable") or ())
    chosen = _representatives(result)
    edges = set()
    for sub, sup in result["subsumptions"]:
        sup = chosen.get(sup, sup)
        if chosen.get(sub, sub) != sub or _is_builtin(sub) or sup == _THING or sub in unsatisfiable or sup == sub:
            continue
        if (sub, sup) not in edges:
            edges.add((sub, sup))
            parents[storid(sub)].append(storid(sup))
            kinds[storid(sub)] = "class"
    nothing = storid(_NOTHING)
    for iri in sorted(unsatisfiable):
        if not _is_builtin(iri):
            equivalents[storid(iri)].append(nothing)
            kinds[storid(iri)] = "class"
    for group in result.get("equivalences") or ():
        members = [iri for iri in group if iri != _NOTHING]
        for first in members:
            if _is_builtin(first):
                continue
            for second in members:
                if first != second:
                    equivalents[storid(first)].append(storid(second))
                    kinds[storid(first)] = "class"
    return parents, equivalents, kinds


def _inferred_triples(reasoner: Reasoner, part: str) -> List[Tuple[str, str, str]]:
    """The triples between IRIs of one part of the inferred ontology, as
    written (with the declarations and annotations the writers put beside
    the axioms: the caller picks what it reads)."""
    text = reasoner.inferred_ontology(include=[part]).serialize("nt")
    return [(s[1:-1], p[1:-1], o[1:-1]) for s, p, o in _ntriples.triples(text) if s[0] == "<" and o[0] == "<"]


def _told_types(world: Any) -> Dict[int, Set[int]]:
    """The named classes each named individual is stated to be in (storids
    up to 300 are owlready2's built-in entities: owl:Thing, owl:Class, ...)."""
    told: Dict[int, Set[int]] = defaultdict(set)
    for s, o in world.graph.execute("SELECT s, o FROM objs WHERE p = ? AND s > 0 AND o > 300", (_base.rdf_type,)):
        told[s].add(o)
    return told


def sync_reasoner(ontology_or_world: Any = None, infer_property_values: bool = False, debug: int = 0,
                  **reasoner_options: Any) -> None:
    """sync_reasoner(ontology_or_world=None, infer_property_values=False, debug=0, **reasoner_options)

    Reasons over an owlready2 world (a `World`, an `Ontology` of one, a
    list of ontologies, or the default world) and writes back what
    owlready2's `sync_reasoner` writes: the new direct superclasses of
    classes, equivalences (an unsatisfiable class becomes equivalent to
    owl:Nothing), the direct classes of named individuals and, with
    `infer_property_values`, the inferred object property values (on the
    routes that decide them: the RL and RDFS rules). The triples go where
    owlready2 puts them (the ontology given, or of an open `with onto:`
    block, else "http://inferrences/"), and loaded Python objects are
    updated as there. The quads are read from the quadstore, never written
    to a file; `debug` prints owlready2's own lines of what changed;
    other keywords go to `Reasoner` (`profile`, `budget_secs`, ...; the
    load limits among them hold for the quads' load too).

    Raises owlready2's OwlReadyInconsistentOntologyError when the ontology
    is inconsistent, IncompleteReasoningError when the route cannot decide
    it, and ParseError for triples the mapping to OWL refuses.
    """
    world, target, contexts = _world_and_target(ontology_or_world)
    ontology = Ontology.parse(world_ntriples(world, contexts), format="nt",
                              lenient=reasoner_options.pop("lenient", False),
                              **_ntriples.parse_limits(reasoner_options))
    reasoner = Reasoner(ontology=ontology, **reasoner_options)
    result = reasoner.classify()
    consistent = result.get("consistent")
    if consistent is None:
        consistent = reasoner.is_consistent()
    if not consistent:
        raise owlready2.OwlReadyInconsistentOntologyError()
    if result.get("taxonomy_complete") is False:
        # The RL rules decide the assertions but not this ontology's
        # taxonomy: owlready2 writes a whole taxonomy back, so refuse here as
        # inferred_ontology does.
        reasoner.inferred_ontology(include=["SubClass"])

    storids: Dict[str, int] = {}

    def storid(iri: str) -> int:
        found = storids.get(iri)
        if found is None:
            found = storids[iri] = target._abbreviate(iri)
        return found

    parents, equivalents, kinds = _class_results(result, storid)
    chosen = _representatives(result)
    # The individuals: their new direct classes and the ones they are stated
    # to be in (owlready2 keeps the most specific of them on loaded objects,
    # as it does with the direct classes its reasoners print).
    new_types: Dict[int, List[int]] = defaultdict(list)
    individuals = []
    for s, p, o in _inferred_triples(reasoner, "ClassAssertion"):
        if p != _ntriples.RDF_TYPE:
            continue
        if o == _OWL + "NamedIndividual":
            individuals.append(storid(s))
        elif not _is_builtin(o):
            new_types[storid(s)].append(storid(chosen.get(o, o)))
    told = _told_types(world)
    thing = storid(_THING)
    for individual in individuals:
        if individual in kinds:
            continue
        classes = new_types.get(individual, []) + [c for c in told.get(individual, ()) if c not in new_types.get(individual, ())]
        # An individual in no named class is in owl:Thing, which owlready2
        # states as well.
        parents[individual].extend(classes or [thing])
        kinds[individual] = "individual"

    relations = []
    if infer_property_values:
        for s, p, o in _inferred_triples(reasoner, "PropertyAssertion"):
            prop = world[p]
            a, b = storid(s), storid(o)
            if prop is None or not isinstance(prop, owlready2.ObjectPropertyClass):
                continue
            if world._has_obj_triple_spo(a, prop.storid, b):
                continue
            if prop._inverse_property and world._has_obj_triple_spo(b, prop._inverse_storid, a):
                continue
            relations.append((a, prop, b))

    _reasoning._apply_reasoning_results(world, target, debug, parents, equivalents, kinds)
    if relations:
        _reasoning._apply_inferred_obj_relations(world, target, debug, relations)
