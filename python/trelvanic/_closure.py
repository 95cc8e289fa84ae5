"""The RL closure of a schema and data as every road writes it by default.

`Reasoner.save_inferred(closure=True)` (with every kind the rules derive and the told axioms, as
`trelvanic materialize` writes it), `Ontology.rl_closure` and `trelvanic.spark.materialize` give
one set of triples:

- the schema as an OWL document writes it: its axioms, annotations and declarations, with what
  the rules derive about its classes and properties, in the writer's form (each anonymous class
  expression a blank node of its own structure), the schema triples met among the data joined to
  it;
- the data's triples and every triple the rules derive from them, about the data's names and
  values (and the schema's individuals);
- a declaration of every name the data brings that the schema does not declare: individuals
  `owl:NamedIndividual`, classes met in typings `owl:Class`, properties `owl:DatatypeProperty`
  where they have a literal value, else `owl:ObjectProperty`.

It leaves out the rule engine's working triples that name the schema's anonymous class
expressions: the typings of individuals by restriction and intersection nodes (`x rdf:type
_:ce_19`) and the schema triples the rules derive between such a node and a class; and what
every ontology entails (`x rdf:type owl:Thing`, `p rdfs:domain owl:Thing`). Those the engine
keeps are what `Ontology.rl_closure(engine=True)` returns.

This module computes the schema's part (in the driver, for Spark) and the declarations, and
puts the parts together for `Ontology.rl_closure`.
"""

from __future__ import annotations

import re
from typing import Iterable, List, Sequence, Set, Tuple

import _trelvanic

Triple = Tuple[str, str, str]

RDF_TYPE = "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>"
_OWL = "http://www.w3.org/2002/07/owl#"
NAMED_INDIVIDUAL = f"<{_OWL}NamedIndividual>"
CLASS = f"<{_OWL}Class>"
OBJECT_PROPERTY = f"<{_OWL}ObjectProperty>"
DATATYPE_PROPERTY = f"<{_OWL}DatatypeProperty>"
SAME_AS = f"<{_OWL}sameAs>"
# Names of these vocabularies are the language's own, never declared.
RESERVED = ("<http://www.w3.org/1999/02/22-rdf-syntax-ns#", "<http://www.w3.org/2000/01/rdf-schema#",
            f"<{_OWL}", "<http://www.w3.org/2001/XMLSchema#")

# Every kind of inferred axiom the rules derive (the command line's `materialize`).
KINDS = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion", "SubObjectProperty",
         "SubDataProperty", "PropertyAssertion", "SameIndividual", "Other")

_TERM = r'(<[^>]*>|_:\S+|"(?:[^"\\]|\\.)*"(?:@[A-Za-z0-9-]+|\^\^<[^>]*>)?)'
_LINE = re.compile(r"^\s*" + _TERM + r"\s+" + _TERM + r"\s+" + _TERM + r"\s*\.\s*$")
_LITERAL_TAIL = re.compile(r'"(\^\^<http://www\.w3\.org/2001/XMLSchema#string>|@([A-Za-z0-9-]+))$')


def canonical_term(term: str) -> str:
    """A term in the engine's form: an xsd:string literal written plain, a language tag in
    lower case; any other term as given."""
    if not term.startswith('"'):
        return term
    m = _LITERAL_TAIL.search(term)
    if not m:
        return term
    if m.group(2) is not None:
        return term[: m.start(2)] + m.group(2).lower()
    return term[: m.start(1)]


def rows(text: str) -> List[Triple]:
    """(s, p, o) of each triple line of an N-Triples text, terms in the engine's form."""
    out = []
    for line in text.splitlines():
        m = _LINE.match(line)
        if m:
            out.append((m.group(1), m.group(2), canonical_term(m.group(3))))
    return out


def is_schema_triple(plan: dict, triple: Sequence[str]) -> bool:
    """Whether a data triple belongs to the schema (it changes the rules the plan compiles)."""
    _, p, o = triple
    return p in plan["schema_predicates"] or (p == plan["type"] and o in plan["schema_classes"])


def _apart(term: str, prefix: str) -> str:
    return prefix + term[2:] if term.startswith("_:") else term


def schema_document(ontology: "_trelvanic.Ontology", extra: Sequence[Triple] = (),
                    taken: Iterable[str] = ()) -> List[Triple]:
    """The schema's part: the ontology with the `extra` schema triples, classified on the RL route
    and written as N-Triples with every kind of inferred axiom and the told ones. Its blank nodes
    are labelled apart from the `taken` labels (the data's)."""
    # A copy: a reasoner over an ontology merges what it infers into it.
    text = ontology.serialize("nt")
    text += "".join(f"{_apart(s, '_:x')} {p} {_apart(o, '_:x')} .\n" for s, p, o in extra)
    reasoner = _trelvanic.Reasoner(ontology=_trelvanic.Ontology.parse(text, format="nt"), profile="rl")
    reasoner.classify()
    written = rows(reasoner.serialize_inferred("nt", include=KINDS, only_new=False, closure=True))
    taken = {t for t in taken if t.startswith("_:")}
    prefix = "_:s"
    while any(t.startswith(prefix) for t in taken):
        prefix += "s"
    return [(_apart(s, prefix), p, _apart(o, prefix)) for s, p, o in written]


def declarations(data: Iterable[Triple], known: Set[str]) -> Set[Triple]:
    """The declarations of the names the data's triples bring that `known` (the schema
    document's terms) does not hold."""
    out: Set[Triple] = set()
    kinds = {}
    for s, p, o in data:
        if s.startswith("<"):
            out.add((s, RDF_TYPE, NAMED_INDIVIDUAL))
        if p == RDF_TYPE:
            if o.startswith("<"):
                out.add((o, RDF_TYPE, CLASS))
            continue
        if o.startswith("<"):
            out.add((o, RDF_TYPE, NAMED_INDIVIDUAL))
        if p != SAME_AS:
            literal = o.startswith('"')
            kinds[p] = kinds.get(p, False) or literal
    for p, literal in kinds.items():
        out.add((p, RDF_TYPE, DATATYPE_PROPERTY if literal else OBJECT_PROPERTY))
    return {t for t in out if t[0] not in known and not t[0].startswith(RESERVED)}


def closure(ontology: "_trelvanic.Ontology", data_ntriples: str) -> dict:
    """`Ontology.rl_closure(data_ntriples)`: the closure above as N-Triples text (sorted), and
    the clashes the engine found."""
    plan = ontology.rl_join_plan()
    data = rows(data_ntriples)
    extra = [t for t in data if is_schema_triple(plan, t)]
    extra_text = "".join(f"{s} {p} {o} .\n" for s, p, o in extra)
    engine = ontology.rl_closure(data_ntriples, engine=True)
    schema_engine = rows(ontology.rl_closure(extra_text, engine=True)["ntriples"])
    own_nodes = {t for triple in schema_engine for t in triple if t.startswith("_:")}
    # The data's part: what the engine holds beyond the schema's own closure, less its working
    # triples about the schema's anonymous nodes.
    schema_set = set(schema_engine)
    data_part = [t for t in rows(engine["ntriples"]) if t not in schema_set and not (set(t) & own_nodes)]
    document = schema_document(ontology, extra, {t for triple in data_part for t in triple})
    known = {t for triple in document for t in triple}
    everything = set(document) | set(data_part) | declarations(data_part, known)
    text = "".join(f"{s} {p} {o} .\n" for s, p, o in sorted(everything))
    return {"ntriples": text, "problems": engine["problems"]}
