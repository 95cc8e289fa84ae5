"""Typed use of the module, checked by mypy against the module's stub."""
import os
from typing import Dict, List, Optional

import _trelvanic
from _trelvanic import IncompleteReasoningError, Ontology, OntologyBuilder, Reasoner


def subsumptions(path: str) -> List[List[str]]:
    reasoner = Reasoner(path=path, trusted=True, profile="el", budget_secs=10)
    result = reasoner.classify()
    if "subsumptions" in result:
        pairs: List[List[str]] = result["subsumptions"]
        return pairs
    inferred: int = result["inferred_axioms"]
    return [] if inferred >= 0 else []


def verdict(base: "os.PathLike[str]", name: str) -> Optional[bool]:
    reasoner = Reasoner.load_in(base, name, lenient=True, incremental=False)
    pair = reasoner.check_consistency()
    consistent: bool = pair["consistent"]
    if not pair["complete"]:
        return None
    skipped: int = reasoner.parse_meta["skipped_axiom_count"]
    try:
        return reasoner.is_consistent() and consistent and skipped == 0
    except IncompleteReasoningError:
        return None


def shared_edits() -> Dict[str, str]:
    builder = OntologyBuilder()
    builder.add_class("http://example.org/A")
    builder.subclass_of("http://example.org/A", "http://example.org/B")
    builder.class_assertion("http://example.org/a", "http://example.org/A")
    shared: Ontology = builder.build()
    reasoner = Reasoner(ontology=shared)
    reasoner.add_axiom_json({"SubClassOf": {"subclass": "http://example.org/B", "superclass": "http://example.org/C"}})
    reasoner.remove_subclass_of("http://example.org/A", "http://example.org/B")
    yes: bool = reasoner.is_entailed(individual="http://example.org/a", class_="http://example.org/A")
    nodes = reasoner.explain()["nodes"]
    rule: str = nodes[0]["rule"] if nodes else ""
    copy = Ontology.from_json_with_limits(shared.to_json(), max_axioms=shared.axiom_count + 10)
    answers = reasoner.query("Type(?x, <http://example.org/A>)")
    taxonomy = reasoner.taxonomy
    return {"rule": rule, "yes": str(yes), "copy": str(copy.entity_count), "answers": str(answers),
            "taxonomy": str(taxonomy["equivalences"] if taxonomy else None),
            "errors": str((_trelvanic.ParseError, _trelvanic.ResourceLimitError, _trelvanic.OntologyConflictError))}


def what_it_is(path: str) -> str:
    reasoner = Reasoner(path=path, trusted=True, budget_secs=0.5, max_entities=1000)
    route: str = reasoner.route
    profile: str = reasoner.profile
    parsed = Ontology.parse("Ontology()", max_axioms=10, imports="ignore")
    loaded = Ontology.load(path, max_file_bytes=1 << 20)
    return f"{route} {profile} {parsed.axiom_count} {loaded.entity_count} {reasoner!r}"
