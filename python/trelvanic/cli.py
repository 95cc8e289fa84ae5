"""The `trelvanic` command line: `trelvanic CMD INPUT [options]`.

Each subcommand opens its input through `_trelvanic` (a file in any syntax
the loader reads, or "-" for standard input), asks one thing, writes the
answer to standard output or to the file given with -o, and says how it went
in its exit code (EXIT_CODES below). Progress and diagnostics go to standard
error.
"""

from __future__ import annotations

import argparse
import contextlib
import logging
import os
import sys
import traceback
from typing import Any, Dict, List, NoReturn, Optional, Sequence

import _trelvanic

import trelvanic
from trelvanic._commands import COMMANDS, Failure, check_output
from trelvanic._inputs import Unavailable, apply_environment
from trelvanic._progress import progress_for

EXIT_OK = 0
EXIT_NEGATIVE = 1
EXIT_USAGE = 2
EXIT_INCOMPLETE = 3
EXIT_UNREADABLE = 4
EXIT_FAILED = 5
EXIT_INTERRUPTED = 130

EXIT_CODES = """\
exit codes:
  0    success
  1    the ontology is inconsistent, or (classify --fail-on-unsatisfiable) some
       class is unsatisfiable (listed on standard error); entails, explain: not
       entailed (explain --inconsistent: the ontology is consistent)
  2    bad usage: an unknown option, output format or entity, an ambiguous
       label, an output path that cannot be written (checked before reasoning)
  3    the answer is incomplete (a limit, the budget, a construct the route
       does not decide, an input outside --profile, a taxonomy the route does
       not give), with the reason on standard error
  4    the input could not be read (missing file, syntax), with the loader's
       message on standard error
  5    the installed module lacks what the command needs, the answer could not
       be written (standard output or -o on a full device), or another failure
  130  interrupted (Ctrl-C)
"""

PROFILES = ("auto", "el", "rl", "rdfs", "dl", "alc", "dl-preview", "dl_preview", "swrl")
FORMATS = ("ofn", "owx", "rdf", "ttl", "nt", "functional", "owlxml", "rdfxml", "turtle", "ntriples", "obo", "omn",
           "manchester")
EXPLAIN_MODES = ("entailment", "unsatisfiability", "inconsistency")
INCLUDE = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion", "SubObjectProperty",
           "SubDataProperty", "PropertyAssertion", "SameIndividual", "Other")


def _positive_int(text: str) -> int:
    try:
        value = int(text, 10)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a whole number: {text!r}") from None
    if value <= 0:
        raise argparse.ArgumentTypeError(f"must be greater than 0: {text!r}")
    return value


def _positive_seconds(text: str) -> float:
    try:
        value = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a number of seconds: {text!r}") from None
    if not value > 0 or value == float("inf"):
        raise argparse.ArgumentTypeError(f"must be a number of seconds above 0: {text!r}")
    return value


def _include_names(text: str) -> List[str]:
    names = [n.strip() for n in text.split(",") if n.strip()]
    for n in names:
        if n not in INCLUDE:
            raise argparse.ArgumentTypeError(f"unknown kind {n!r} (choose from {', '.join(INCLUDE)})")
    return names


def _shared_options() -> "_Parser":
    shared = _Parser(add_help=False)
    g = shared.add_argument_group("shared options")
    g.add_argument("--profile", type=str.lower, choices=PROFILES, metavar="NAME",
                   help="the route to reason on: " + ", ".join(PROFILES[:7]) + ", swrl (default: auto)")
    g.add_argument("--lenient", action="store_true",
                   help="read past axioms that cannot be mapped (they are listed as warnings)")
    g.add_argument("--budget", type=_positive_seconds, metavar="SECONDS",
                   help="time budget of DL work; past it the answer is incomplete (exit 3)")
    g.add_argument("--threads", type=_positive_int, metavar="N",
                   help="threads of the EL saturation, of the DL worker pool, of the rule engine, of the RDF "
                        "writers and of the readers of large files")
    g.add_argument("--max-file-bytes", type=_positive_int, metavar="N", help="raise the file size limit")
    g.add_argument("--max-entities", type=_positive_int, metavar="N", help="raise the entity limit")
    g.add_argument("--max-axioms", type=_positive_int, metavar="N", help="raise the axiom limit")
    g.add_argument("--max-harvested-assertions", type=_positive_int, metavar="N",
                   help="axioms recovered from one RDF/XML file past its reader (default 100,000)")
    g.add_argument("--max-blank-chain", type=_positive_int, metavar="N",
                   help="longest chain of blank individuals a strict load accepts (default 10,000)")
    g.add_argument("--max-operands", type=_positive_int, metavar="N",
                   help="operands of one axiom such as DifferentIndividuals (default 10,000; "
                        "a trusted file: as many as its entities)")
    g.add_argument("--max-literal-bytes", type=_positive_int, metavar="N",
                   help="bytes of one data literal (default 1 MiB; a trusted file: its size limit)")
    g.add_argument("--max-entity-depth", type=_positive_int, metavar="N",
                   help="nesting of an RDF/XML document's entity definitions (default 32)")
    g.add_argument("--max-entity-replacements", type=_positive_int, metavar="N",
                   help="references replaced inside an RDF/XML document's entities (default 10,000)")
    g.add_argument("--max-entity-amplification", type=_positive_int, metavar="N",
                   help="times its own size an OWL/XML document may grow through entities, beside 16 MiB "
                        "(default 64)")
    g.add_argument("--tableau-max-expansions", type=_positive_int, metavar="N",
                   help="the tableau's expansion limit")
    g.add_argument("--tableau-max-worlds", type=_positive_int, metavar="N", help="the tableau's world limit")
    g.add_argument("--max-tableau-memory-mb", type=_positive_int, metavar="MIB",
                   help="memory of the tableau and the Horn saturation (default: a quarter of the physical memory)")
    g.add_argument("--max-rule-memory-mb", type=_positive_int, metavar="MIB",
                   help="memory of the RL and RDFS rule engines (default: seven eighths of the physical memory)")
    g.add_argument("--swrl-max-passes", type=_positive_int, metavar="N",
                   help="passes of the SWRL rules' forward chaining (default 10,000)")
    g.add_argument("--swrl-max-bindings", type=_positive_int, metavar="N",
                   help="matches of one SWRL rule in a pass (default 10,000)")
    g.add_argument("--swrl-max-inferences", type=_positive_int, metavar="N",
                   help="consequences the SWRL rules may add (default 100,000)")
    g.add_argument("--swrl-max-membership-checks", type=_positive_int, metavar="N",
                   help="DL class membership checks of a SWRL pass (default 20,000)")
    g.add_argument("--catalog", metavar="FILE",
                   help="XML catalog the owl:imports are resolved through first (default: catalog-v001.xml "
                        "beside the input)")
    g.add_argument("--strict-imports", action="store_true",
                   help="an owl:imports left unresolved fails the load (exit 4) instead of a warning")
    g.add_argument("--allow-fetch", action="store_true",
                   help="download an http(s) INPUT and the web documents its owl:imports name")
    g.add_argument("--json", action="store_true", help="a machine-readable result on standard output")
    loud = g.add_mutually_exclusive_group()
    loud.add_argument("-q", "--quiet", action="count", default=0,
                      help="no progress, warnings and errors only; -qq: nothing on standard error")
    loud.add_argument("-v", "--verbose", action="store_true", help="also the time of each phase")
    g.add_argument("--debug", action="store_true", help="a failure also shows its Python traceback")
    n = shared.add_argument_group("names in printed output")
    style = n.add_mutually_exclusive_group()
    style.add_argument("--labels", dest="names", action="store_const", const="labels",
                       help="entities by their rdfs:label, prefixed names where they have none (the default of "
                            "tree)")
    style.add_argument("--prefixed", dest="names", action="store_const", const="prefixed",
                       help="entities by prefixed names from the input's prefixes (the default but for tree)")
    style.add_argument("--iris", dest="names", action="store_const", const="iris",
                       help="entities by their full IRIs, <...>")
    n.add_argument("--lang", metavar="TAG",
                   help="the language of the labels shown, which --lang alone asks for (default: labels "
                        "without one, then English, then any)")
    return shared


def _output_options(p: argparse.ArgumentParser, *, default_note: str) -> None:
    p.add_argument("-o", "--output", metavar="OUT",
                   help=f"write the result to OUT ('-': standard output); {default_note}")
    p.add_argument("--format", type=str.lower, choices=FORMATS, metavar="FMT",
                   help="syntax of OUT: " + ", ".join(FORMATS[:5]) + ", obo, omn (OBO and Manchester "
                        "syntax need trelvanic[horned]; default: from OUT's extension)")


def _inference_options(p: argparse.ArgumentParser, *, merge_default: bool, closure_default: bool) -> None:
    g = p.add_mutually_exclusive_group()
    g.add_argument("--only-new", dest="merge", action="store_false", default=merge_default,
                   help="write the inferred axioms alone" + ("" if merge_default else " (default)"))
    g.add_argument("--merge", "--include-told", dest="merge", action="store_true",
                   help="write the told axioms and the inferred ones, as ROBOT's reason --output does"
                        + (" (default)" if merge_default else ""))
    g = p.add_mutually_exclusive_group()
    g.add_argument("--closure", dest="closure", action="store_true", default=closure_default,
                   help="every entailed axiom of each kind: on the RL and RDFS routes all that the rules "
                        "derive" + (" (default)" if closure_default else ""))
    g.add_argument("--direct", dest="closure", action="store_false",
                   help="only the direct axioms of each kind (no subclass, type or subproperty implied by "
                        "others)" + ("" if closure_default else " (default)"))
    p.add_argument("--include", type=_include_names, action="append", metavar="KINDS",
                   help="comma-separated kinds of inferred axioms to write: " + ", ".join(INCLUDE))
    p.add_argument("--annotate-inferred", action="store_true",
                   help="mark every inferred axiom written with the annotation oboInOwl:is_inferred true")
    p.add_argument("--exclude-tautologies", action="store_true",
                   help="leave out of the printed taxonomy and --json what every ontology entails: "
                        "C SubClassOf owl:Thing, owl:Nothing SubClassOf C (written files never hold them)")


def _formatter(prog: str) -> argparse.HelpFormatter:
    # Wide enough for each subcommand's summary to stay on its line.
    return argparse.RawDescriptionHelpFormatter(prog, max_help_position=20, width=100)


class _Parser(argparse.ArgumentParser):
    """Reports bad usage in one line on standard error (exit 2), naming
    where the options are listed instead of printing the usage."""

    def error(self, message: str) -> NoReturn:
        if not _silent:
            print(f"trelvanic: {message} ('{_help_of} --help' lists the options)", file=sys.stderr, flush=True)
        raise SystemExit(EXIT_USAGE)


def build_parser() -> argparse.ArgumentParser:
    width = max(len(name) for name in COMMANDS) + 2
    listing = "\n".join(f"  {name:<{width}}{command.summary}" for name, command in COMMANDS.items())
    parser = _Parser(
        prog="trelvanic", usage="%(prog)s COMMAND INPUT [options]",
        description="Reason over an OWL 2 ontology file (functional syntax, OWL/XML, RDF/XML, Turtle, "
                    "N-Triples; '-' reads standard input).\n\ncommands:\n" + listing
                    + "\n\n'trelvanic COMMAND --help' gives the options of one command.",
        epilog=EXIT_CODES, formatter_class=_formatter)
    parser.add_argument("--version", action="version", version=f"trelvanic {trelvanic.__version__}")
    sub = parser.add_subparsers(dest="command", metavar="COMMAND", prog="trelvanic", help=argparse.SUPPRESS)
    sub.required = True
    shared = _shared_options()
    made: Dict[str, argparse.ArgumentParser] = {}
    for name, command in COMMANDS.items():
        p = sub.add_parser(name, parents=[shared], description=command.summary,
                           epilog=EXIT_CODES, formatter_class=_formatter)
        p.add_argument("input", nargs="*", metavar="INPUT",
                       help="ontology file" + ("s (read as one ontology)" if command.many_inputs else "")
                       + "; '-' for standard input")
        p.add_argument("-i", "--input", dest="input_options", action="append", metavar="INPUT",
                       help="an input given as an option, as ROBOT spells it (may be repeated)")
        made[name] = p
    _output_options(made["classify"], default_note="without it, the taxonomy is printed")
    _inference_options(made["classify"], merge_default=False, closure_default=False)
    made["classify"].add_argument("--fail-on-unsatisfiable", action="store_true",
                                  help="exit 1 when a class is unsatisfiable, listing them")
    _output_options(made["materialize"], default_note="without it, N-Triples on standard output")
    _inference_options(made["materialize"], merge_default=True, closure_default=True)
    _output_options(made["realize"], default_note="without it, one line per individual")
    _output_options(made["convert"], default_note="without it, standard output")
    t = made["tree"]
    t.add_argument("-o", "--output", metavar="OUT", help="write the tree to OUT (default: standard output)")
    t.add_argument("--format", type=str.lower, choices=("txt", "md", "json"), metavar="FMT",
                   help="txt (default: indented lines), md (a Markdown list) or json (nested objects)")
    t.add_argument("--root", metavar="CLASS", help="the class to start from (default: owl:Thing)")
    t.add_argument("--depth", type=_positive_int, metavar="N", help="show N levels below the root (default: all)")
    for q in (made["entails"], made["explain"]):
        q.add_argument("--sub", metavar="CLASS", help="subclass of a SubClassOf question")
        q.add_argument("--sup", metavar="CLASS", help="superclass of a SubClassOf question")
    x = made["explain"]
    x.add_argument("--justify", action="store_true",
                   help="the told axioms that entail it (one minimal set), on any route")
    x.add_argument("--mode", choices=EXPLAIN_MODES, default="entailment",
                   help="entailment (--sub and --sup; the default), unsatisfiability (--sub, or every "
                        "unsatisfiable class), inconsistency (the whole ontology)")
    x.add_argument("--inconsistent", action="store_true", help="the same as --mode inconsistency")
    many = x.add_mutually_exclusive_group()
    many.add_argument("--max", type=_positive_int, metavar="N", help="up to N justifications of each question")
    many.add_argument("--all", action="store_true", help="every justification of each question")
    x.add_argument("--time-limit", type=_positive_seconds, metavar="SECONDS",
                   help="seconds the search for justifications may take (with --all: past it the answer "
                        "is incomplete, exit 3)")
    x.add_argument("--format", dest="explain_format", type=str.lower, choices=("txt", "text", "md"),
                   default="txt", metavar="FMT", help="txt (one axiom a line; the default) or md (Markdown)")
    x.add_argument("--manchester", action="store_true", help="axioms in a Manchester-like text")
    e = made["entails"]
    e.add_argument("--individual", metavar="IRI", help="individual of a ClassAssertion question")
    e.add_argument("--class", dest="class_", metavar="CLASS", help="class of a ClassAssertion question")
    e.add_argument("--subject", metavar="IRI", help="subject of an ObjectPropertyAssertion question")
    e.add_argument("--property", metavar="IRI", help="property of an ObjectPropertyAssertion question")
    e.add_argument("--object", metavar="IRI", help="object of an ObjectPropertyAssertion question")
    return parser


# Under -qq nothing is written to standard error (the exit code still says
# how the command went).
_silent = False
# The command whose --help lists the options of the words being read.
_help_of = "trelvanic"


def _error(text: str) -> None:
    if not _silent:
        print(f"trelvanic: {text}", file=sys.stderr, flush=True)


def _with_hint(exc: BaseException) -> str:
    """The exception's text with its notes, on one line."""
    text = str(exc) or type(exc).__name__
    notes = [n for n in getattr(exc, "__notes__", None) or [] if n not in text]
    return "; ".join([text.replace("\n", "; "), *notes])


# The option that raises each limit a ResourceLimitError names (its `limit`
# attribute: the keyword argument of the Python calls).
LIMIT_OPTIONS = {
    "max_file_bytes": "--max-file-bytes",
    "max_entities": "--max-entities",
    "max_axioms": "--max-axioms",
    "max_harvested_assertions": "--max-harvested-assertions",
    "max_blank_chain": "--max-blank-chain",
    "max_entity_depth": "--max-entity-depth",
    "max_entity_replacements": "--max-entity-replacements",
    "max_operands": "--max-operands",
    "max_literal_bytes": "--max-literal-bytes",
    "max_expansions": "--tableau-max-expansions",
    "max_worlds": "--tableau-max-worlds",
    "max_tableau_memory_mb": "--max-tableau-memory-mb",
    "max_rule_memory_mb": "--max-rule-memory-mb",
    "max_swrl_passes": "--swrl-max-passes",
    "max_swrl_bindings": "--swrl-max-bindings",
    "max_swrl_inferences": "--swrl-max-inferences",
    "max_swrl_membership_checks": "--swrl-max-membership-checks",
}


def _incomplete_reason(exc: BaseException) -> str:
    """The reason of an incomplete answer in the command line's words: the
    module's reason, and the option that raises a limit where it names one
    (its note speaks of keyword arguments and variables instead)."""
    reason = getattr(exc, "reason", None)
    text = str(reason) if reason else str(exc)
    option = LIMIT_OPTIONS.get(str(getattr(exc, "limit", "")))
    if option is None and isinstance(exc, _trelvanic.ResourceLimitError) and text.isdigit():
        # A module without the reason: the tableau's expansion limit, as the
        # number alone.
        text, option = f"the tableau stopped at its expansion limit ({text})", "--tableau-max-expansions"
    if option is not None:
        return f"{text}; {option} raises it"
    if reason:
        # The note under it speaks to Python callers.
        return text
    notes = [n for n in getattr(exc, "__notes__", None) or [] if n not in text]
    return "; ".join([text, *notes])


def _memory_reason(exc: BaseException) -> str:
    """A MemoryError's text, with the option that raises the engine's memory
    limit where the text names its keyword (an allocation that failed names
    none)."""
    text = _with_hint(exc)
    for keyword in ("max_rule_memory_mb", "max_tableau_memory_mb"):
        if keyword in text:
            return f"{text}; {LIMIT_OPTIONS[keyword]} raises it"
    return text


def _unreadable_reason(exc: BaseException) -> str:
    """The loader's message, with the option that raises a load limit it
    names (by its `limit` attribute; a file over the size limit also by the
    loader's fixed text)."""
    text = str(exc)
    option = LIMIT_OPTIONS.get(str(getattr(exc, "limit", "")))
    if option is None and text.startswith("parse error: file size ") and " exceeds limit " in text:
        option = "--max-file-bytes"
    if option is not None:
        return f"{text}; {option} raises it"
    return _with_hint(exc)


def _quiet_count(argv: Sequence[str]) -> int:
    """How many times -q is given, read before the parser runs (so that -qq
    silences the parser's own complaints too)."""
    count = 0
    for word in argv:
        if word == "--":
            break
        if word == "--quiet":
            count += 1
        elif word.startswith("-") and not word.startswith("--") and set(word[1:]) == {"q"}:
            count += len(word) - 1
    return count


def _read_inputs(parser: argparse.ArgumentParser, args: argparse.Namespace) -> None:
    """The inputs given as words and as -i/--input, in that order, in
    `args.input`."""
    args.input = list(args.input or []) + list(args.input_options or [])
    if not args.input:
        parser.error(f"{args.command}: give an INPUT file ('-' for standard input)")
    if not COMMANDS[args.command].many_inputs and len(args.input) > 1:
        parser.error(f"{args.command}: exactly one INPUT is read")


class OutputFailed(Exception):
    """A write to standard output failed (a full device, an I/O error): the
    answer is lost, which the exit code says (EXIT_FAILED)."""


class _GuardedOutput:
    """Standard output whose write errors are `OutputFailed`, told apart from
    the input's errors (an OSError there is unreadable input); a reader gone
    away stays a BrokenPipeError (`main`)."""

    def __init__(self, stream: Any) -> None:
        self._stream = stream

    def _guarded(self, name: str, *args: Any) -> Any:
        try:
            return getattr(self._stream, name)(*args)
        except BrokenPipeError:
            raise
        except OSError as exc:
            raise OutputFailed(f"standard output: {exc.strerror or exc}") from exc

    def write(self, text: str) -> Any:
        return self._guarded("write", text)

    def flush(self) -> None:
        self._guarded("flush")

    def __getattr__(self, name: str) -> Any:
        return getattr(self._stream, name)


def _drop_standard_output() -> None:
    """Points standard output at the null device, so that what is still
    buffered for a device that failed is not written again at exit."""
    with contextlib.suppress(OSError, ValueError, AttributeError):
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        os.close(devnull)


def run(argv: Optional[Sequence[str]] = None) -> int:
    global _silent
    # The module tells Python programs of the load's warnings through the
    # logger "trelvanic"; the command line writes them itself (_commands).
    logger = logging.getLogger("trelvanic")
    if not any(isinstance(h, logging.NullHandler) for h in logger.handlers):
        logger.addHandler(logging.NullHandler())
    logger.propagate = False
    words = list(sys.argv[1:] if argv is None else argv)
    _silent = _quiet_count(words) >= 2
    if _silent:
        # Nothing at all on standard error, whichever part would write there.
        with open(os.devnull, "w") as devnull, contextlib.redirect_stderr(devnull):
            return _run(words)
    return _run(words)


def _run(words: List[str]) -> int:
    global _help_of
    command_word = next((w for w in words if not w.startswith("-")), None)
    _help_of = f"trelvanic {command_word}" if command_word in COMMANDS else "trelvanic"
    parser = build_parser()
    args = parser.parse_args(words)
    _read_inputs(parser, args)
    if getattr(args, "include", None):
        args.include = [n for group in args.include for n in group]
    command = COMMANDS[args.command]
    progress = progress_for(bool(args.quiet), args.verbose)
    where = " ".join("<stdin>" if name == "-" else name for name in args.input)

    def failed(code: int, text: str) -> int:
        if args.debug:
            traceback.print_exc()
        _error(text)
        return code

    try:
        check_output(args, command)
        apply_environment(args)
        with contextlib.redirect_stdout(_GuardedOutput(sys.stdout)):
            try:
                return command.run(args, progress)
            finally:
                # What is still buffered is part of the answer: a device
                # that refuses it fails the command here, not at exit.
                sys.stdout.flush()
    except OutputFailed as exc:
        _drop_standard_output()
        return failed(EXIT_FAILED, str(exc))
    except Failure as failure:
        if failure.message:
            return failed(failure.code, failure.message)
        return failure.code
    except argparse.ArgumentTypeError as exc:
        return failed(EXIT_USAGE, str(exc))
    except _trelvanic.ParseError as exc:
        return failed(EXIT_UNREADABLE, f"{where}: {_unreadable_reason(exc)}")
    except BrokenPipeError:
        raise
    except OSError as exc:
        return failed(EXIT_UNREADABLE, f"{where}: {exc}")
    except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError) as exc:
        return failed(EXIT_INCOMPLETE, f"incomplete: {_incomplete_reason(exc)}")
    except Unavailable as exc:
        return failed(EXIT_FAILED, str(exc))
    except (ValueError, OverflowError) as exc:
        # OverflowError: a number past what an option takes at all.
        return failed(EXIT_USAGE, _with_hint(exc))
    except MemoryError as exc:
        return failed(EXIT_INCOMPLETE, f"incomplete: {_memory_reason(exc)}")
    except Exception as exc:  # noqa: BLE001 - whatever else: one line, never a traceback
        return failed(EXIT_FAILED, f"{type(exc).__name__}: {_with_hint(exc)}")
    finally:
        progress.close()


def main(argv: Optional[Sequence[str]] = None) -> int:
    try:
        return run(argv)
    except KeyboardInterrupt:
        _error("interrupted")
        return EXIT_INTERRUPTED
    except BrokenPipeError:
        # The reader of standard output went away (`| head`): no traceback,
        # and nothing more is written there.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        return EXIT_OK


if __name__ == "__main__":  # pragma: no cover
    raise SystemExit(main())
