"""The subcommands of the command line: each opens its input, asks
`_trelvanic` one thing and prints or writes the answer. Nothing is worked
out here: every answer is the module's, only put into words or files.
"""

from __future__ import annotations

import argparse
import json
import sys
from dataclasses import dataclass
from typing import Any, Callable, Dict, Iterable, List, Optional, Sequence

import _trelvanic

from trelvanic._inputs import accepts, need, open_ontology, open_reasoner, write_inferred, write_ontology
from trelvanic._progress import Progress

OWL_THING = "http://www.w3.org/2002/07/owl#Thing"
OWL_NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

# Exit codes (documented in cli.EXIT_CODES).
OK, NEGATIVE, USAGE, INCOMPLETE = 0, 1, 2, 3


# The module's own exceptions, which the command line maps to exit codes in
# one place; a bare Exception of a method is that method's refusal.
_MODULE_ERRORS = (_trelvanic.ParseError, _trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError,
                  _trelvanic.OntologyConflictError)


class Failure(Exception):
    """Ends the command with `code`, `message` (if any) on standard error."""

    def __init__(self, code: int, message: str = "") -> None:
        super().__init__(message)
        self.code = code
        self.message = message


@dataclass(frozen=True)
class Command:
    summary: str
    run: Callable[[argparse.Namespace, Progress], int]
    many_inputs: bool = True


def _emit_json(value: Any) -> None:
    json.dump(value, sys.stdout, indent=2, sort_keys=True)
    sys.stdout.write("\n")


def _iri(text: Optional[str]) -> Optional[str]:
    """An IRI as typed: `<...>` around it is taken off."""
    if text is not None and len(text) >= 2 and text[0] == "<" and text[-1] == ">":
        return text[1:-1]
    return text


def _term(iri: str) -> str:
    return f"<{iri}>"


def _open(args: argparse.Namespace, progress: Progress, **extra: Any) -> Any:
    with progress.step("loading"):
        # Under --quiet nothing is shown: no callback to call.
        return open_reasoner(args, None if args.quiet else progress, **extra)


def _inferred_options(args: argparse.Namespace, default_include: Sequence[str]) -> Dict[str, Any]:
    include = tuple(args.include) if args.include else tuple(default_include)
    return dict(include=include, only_new=not args.merge, annotate_inferred=args.annotate_inferred,
                closure=args.closure)


def _inferred(reasoner: Any, args: argparse.Namespace, default_include: Sequence[str]) -> Any:
    inferred_ontology = need(reasoner, "inferred_ontology", "writing inferred axioms")
    return inferred_ontology(**_inferred_options(args, default_include))


def _write(progress: Progress, ontology: Any, args: argparse.Namespace, default_format: Optional[str] = None) -> None:
    with progress.step("writing"):
        output = args.output or "-"
        write_ontology(ontology, output, args.format or (default_format if output == "-" else None))


def _write_inferred(progress: Progress, reasoner: Any, args: argparse.Namespace, default_include: Sequence[str],
                    default_format: Optional[str] = None) -> None:
    """The inferred ontology written as `_write` writes one, by the
    reasoner's own writer where the module has it (an RL or RDFS data load's
    closure then comes from the rule engine's store, not a whole-file
    ontology)."""
    if getattr(reasoner, "save_inferred", None) is None:
        _write(progress, _inferred(reasoner, args, default_include), args, default_format)
        return
    with progress.step("writing"):
        output = args.output or "-"
        write_inferred(reasoner, output, args.format or (default_format if output == "-" else None),
                       **_inferred_options(args, default_include))


def _consistency(reasoner: Any, progress: Progress) -> Dict[str, Any]:
    with progress.step("consistency"):
        return dict(reasoner.check_consistency())


def _undecided_reason(result: Dict[str, Any]) -> str:
    reason = result.get("reason")
    return f"consistency undecided: {reason}" if reason else "consistency undecided"


# --- classify -------------------------------------------------------------


def _taxonomy_lines(result: Dict[str, Any]) -> Iterable[str]:
    for sub, sup in result.get("subsumptions", []):
        yield f"SubClassOf({_term(sub)} {_term(sup)})"
    for cluster in result.get("equivalences", []):
        yield "EquivalentClasses(" + " ".join(_term(c) for c in cluster) + ")"
    for c in result.get("unsatisfiable", []):
        yield f"SubClassOf({_term(c)} {_term(OWL_NOTHING)})"


def _report_lines(result: Dict[str, Any]) -> Iterable[str]:
    """A materialisation report (RL and RDFS routes) in plain lines."""
    for key in ("status", "initial_axiom_count", "final_axiom_count", "inferred_axioms", "clash_count"):
        if key in result:
            yield f"{key}: {result[key]}"
    for rule, count in sorted(result.get("inferred_by_rule", {}).items()):
        yield f"inferred_by_rule {rule}: {count}"
    for clash in result.get("clashes", []):
        yield f"clash: {clash}"


def _inconsistent(reasoner: Any, result: Dict[str, Any], progress: Progress) -> bool:
    """Whether a classification's outcome is that of an inconsistent
    ontology. The result says so where it has a `consistent` key; a clash or
    an unsatisfiable class may mean either, and the consistency check
    decides (it runs only then)."""
    if "consistent" in result:
        return result["consistent"] is False
    if not result.get("clash_count") and not result.get("unsatisfiable"):
        return False
    verdict = _consistency(reasoner, progress)
    if not verdict["complete"]:
        raise Failure(INCOMPLETE, _undecided_reason(verdict))
    return verdict["consistent"] is False


def run_classify(args: argparse.Namespace, progress: Progress) -> int:
    reasoner = _open(args, progress)
    with progress.step("classifying"):
        result = dict(reasoner.classify())
    if _inconsistent(reasoner, result, progress):
        if args.json:
            _emit_json({**result, "consistent": False})
        raise Failure(NEGATIVE, "inconsistent: every class is unsatisfiable")
    if args.output:
        _write_inferred(progress, reasoner, args, ("SubClass", "EquivalentClass"))
        if args.json:
            _emit_json(result)
    elif args.json:
        _emit_json(result)
    else:
        lines = _taxonomy_lines(result) if "subsumptions" in result else _report_lines(result)
        for line in lines:
            print(line)
    unsatisfiable = [c for c in result.get("unsatisfiable", []) if c != OWL_NOTHING]
    if args.fail_on_unsatisfiable and unsatisfiable:
        raise Failure(NEGATIVE, "unsatisfiable classes:\n" + "\n".join(f"  {_term(c)}" for c in unsatisfiable))
    return OK


# --- consistency ----------------------------------------------------------


def run_consistency(args: argparse.Namespace, progress: Progress) -> int:
    reasoner = _open(args, progress)
    result = _consistency(reasoner, progress)
    if args.json:
        _emit_json(result)
    if not result["complete"]:
        if not args.json:
            print("undecided")
        raise Failure(INCOMPLETE, _undecided_reason(result))
    if not args.json:
        print("consistent" if result["consistent"] else "inconsistent")
    return OK if result["consistent"] else NEGATIVE


# --- materialize ----------------------------------------------------------

# Every kind the rules derive: with --closure (the default) the output is
# the materialisation itself, told and derived.
MATERIALIZED = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion", "SubObjectProperty",
                "SubDataProperty", "PropertyAssertion", "SameIndividual", "Other")


def run_materialize(args: argparse.Namespace, progress: Progress) -> int:
    reasoner = _open(args, progress)
    with progress.step("materialising"):
        result = dict(reasoner.classify())
    if _inconsistent(reasoner, result, progress):
        raise Failure(NEGATIVE, "inconsistent: " + "; ".join(result.get("clashes", [])[:5]))
    if args.closure and result.get("taxonomy_complete") is False:
        # Each derived axiom holds; the rules just do not reach every
        # entailment of this ontology.
        print("trelvanic: note: the ontology is partly outside what the rules decide "
              "(classify() says taxonomy_complete: False): the closure holds what they derive, "
              "not every entailment", file=sys.stderr, flush=True)
    _write_inferred(progress, reasoner, args, MATERIALIZED, default_format="nt")
    return OK


# --- realize --------------------------------------------------------------


def _class_assertions(ontology: Any) -> Dict[str, List[str]]:
    types: Dict[str, List[str]] = {}
    for axiom in ontology.to_dict().get("axioms", []):
        body = axiom.get("ClassAssertion") if isinstance(axiom, dict) else None
        if isinstance(body, dict) and isinstance(body.get("class"), str):
            types.setdefault(body["individual"], []).append(body["class"])
    return {i: sorted(cs) for i, cs in sorted(types.items())}


def run_realize(args: argparse.Namespace, progress: Progress) -> int:
    reasoner = _open(args, progress)
    inferred_ontology = need(reasoner, "inferred_ontology", "realize")
    with progress.step("realising"):
        reasoner.classify()
        types = inferred_ontology(include=("ClassAssertion",), only_new=False)
    if args.output:
        _write(progress, types, args)
        return OK
    direct = _class_assertions(types)
    if args.json:
        _emit_json(direct)
    else:
        for individual, classes in direct.items():
            print(_term(individual) + " " + " ".join(_term(c) for c in classes))
    return OK


# --- entails --------------------------------------------------------------


def run_entails(args: argparse.Namespace, progress: Progress) -> int:
    question = {k: _iri(getattr(args, k)) for k in ("sub", "sup", "individual", "class_", "subject", "property",
                                                     "object")}
    given = {k: v for k, v in question.items() if v is not None}
    if not given:
        raise Failure(USAGE, "entails: give --sub and --sup, --individual and --class, or --subject, "
                             "--property and --object")
    reasoner = _open(args, progress)
    with progress.step("entailment"):
        try:
            answer = reasoner.is_entailed(**given)
        except _MODULE_ERRORS:
            raise
        except Exception as exc:  # noqa: BLE001 - the module's unknown-IRI and wrong-group errors
            raise Failure(USAGE, f"entails: {exc}") from exc
    if args.json:
        _emit_json({"entailed": bool(answer)})
    else:
        print("entailed" if answer else "not entailed")
    return OK


# --- explain --------------------------------------------------------------


def _conclusion(node: Dict[str, Any]) -> str:
    if "conclusion_sub" in node:
        a, b = node["conclusion_sub"]
        return f"SubClassOf({_term(a)} {_term(b)})"
    if "conclusion_existential" in node:
        a, r, b = node["conclusion_existential"]
        return f"SubClassOf({_term(a)} ObjectSomeValuesFrom({_term(r)} {_term(b)}))"
    if "conclusion_subproperty" in node:
        r, s = node["conclusion_subproperty"]
        return f"SubObjectPropertyOf({_term(r)} {_term(s)})"
    if "conclusion_axiom" in node:
        return f"told axiom {node['conclusion_axiom']}"
    return "(no conclusion)"


def _proof_of(nodes: List[Dict[str, Any]], sub: str, sup: str) -> List[int]:
    """The nodes a proof graph uses to conclude sub ⊑ sup: the first node
    with that conclusion and every node its premises reach, in graph order."""
    goal = next((i for i, n in enumerate(nodes) if tuple(n.get("conclusion_sub", ())) == (sub, sup)), None)
    if goal is None:
        return []
    seen = {goal}
    stack = [goal]
    while stack:
        for p in nodes[stack.pop()].get("premises", []):
            if p not in seen and 0 <= p < len(nodes):
                seen.add(p)
                stack.append(p)
    return sorted(seen)


def _justification(reasoner: Any, args: argparse.Namespace, sub: str, sup: str, why: str) -> int:
    """The told axioms that make sub ⊑ sup hold (one minimal set), for a
    route without proof graphs or when --justify asks for them."""
    justify = need(reasoner, "justify", why)
    try:
        axioms = justify(sub=sub, sup=sup)
    except _MODULE_ERRORS:
        raise
    except ValueError as exc:  # not entailed
        raise Failure(NEGATIVE, f"no proof: {exc}") from exc
    if args.json:
        _emit_json({"sub": sub, "sup": sup, "justification": axioms})
        return OK
    for axiom in axioms:
        print(axiom["functional"])
    return OK


def run_explain(args: argparse.Namespace, progress: Progress) -> int:
    sub, sup = _iri(args.sub), _iri(args.sup)
    if sub is None or sup is None:
        raise Failure(USAGE, "explain: give --sub and --sup")
    reasoner = _open(args, progress)
    with progress.step("explaining"):
        if args.justify:
            return _justification(reasoner, args, sub, sup, "explain --justify")
        try:
            if accepts(reasoner.explain, "sub"):
                graph = reasoner.explain(sub=sub, sup=sup)
                nodes = list(graph["nodes"])
                used = _proof_of(nodes, sub, sup) or list(range(len(nodes)))
            else:
                graph = reasoner.explain()
                nodes = list(graph["nodes"])
                used = _proof_of(nodes, sub, sup)
        except _MODULE_ERRORS:
            raise
        except Exception as exc:  # noqa: BLE001 - the module's "only on the EL route" refusal
            if getattr(reasoner, "justify", None) is None:
                raise Failure(INCOMPLETE, f"explain: {exc}") from exc
            # No proof graph on this route: the axioms that make it hold.
            print(f"trelvanic: no proof graph on this route ({exc}); the axioms that entail it:",
                  file=sys.stderr)
            return _justification(reasoner, args, sub, sup, "explain")
    if not used:
        if args.json:
            _emit_json({"sub": sub, "sup": sup, "nodes": []})
        raise Failure(NEGATIVE, f"no proof: {_term(sub)} is not shown to be a subclass of {_term(sup)}")
    if args.json:
        _emit_json({"sub": sub, "sup": sup, "nodes": [dict(nodes[i], id=i) for i in used]})
        return OK
    for i in used:
        node = nodes[i]
        premises = node.get("premises", [])
        source = f"{node['rule']}" + (" from " + ", ".join(f"#{p}" for p in premises) if premises else "")
        print(f"#{i} {_conclusion(node)}  [{source}]")
    return OK


# --- profile --------------------------------------------------------------


# The constructs shown per profile in plain output.
SHOWN_OBSTACLES = 5


def run_profile(args: argparse.Namespace, progress: Progress) -> int:
    reasoner = _open(args, progress)
    report_of = need(reasoner, "profile_report", "profile")
    report = dict(report_of())
    if args.json:
        _emit_json(report)
        return OK
    print(f"profile: {report['profile']}")
    for name, keeping_out in report["outside"].items():
        if not keeping_out:
            print(f"{name}: in")
            continue
        print(f"{name}: not in, because of")
        for entry in keeping_out[:SHOWN_OBSTACLES]:
            axiom = entry.get("axiom")
            print(f"  {entry['construct']}" + (f"  in {axiom}" if axiom else ""))
        if len(keeping_out) > SHOWN_OBSTACLES:
            print(f"  and {len(keeping_out) - SHOWN_OBSTACLES} more (--json lists them all)")
    return OK


# --- convert --------------------------------------------------------------


def run_convert(args: argparse.Namespace, progress: Progress) -> int:
    with progress.step("loading"):
        ontology = open_ontology(args)
    _write(progress, ontology, args, default_format="ofn")
    return OK


COMMANDS: Dict[str, Command] = {
    "classify": Command("the class taxonomy: printed, or written as an ontology with -o", run_classify),
    "consistency": Command("consistent, inconsistent or undecided (with the reason)", run_consistency),
    "materialize": Command("the RL/RDFS closure, as triples or axioms", run_materialize),
    "realize": Command("the direct types of every named individual", run_realize),
    "entails": Command("one SubClassOf, ClassAssertion or ObjectPropertyAssertion question", run_entails),
    "explain": Command("why --sub is a subclass of --sup: the EL proof, or the axioms that entail it",
                       run_explain),
    "profile": Command("the OWL 2 profile, and what keeps the ontology out of the others", run_profile),
    "convert": Command("the ontology written in another syntax", run_convert, many_inputs=False),
}
