"""Opening the command's input as a `Reasoner` or an `Ontology`, with the
settings of the shared options, and writing ontologies out.

Every call goes to `_trelvanic`; what a version of the module offers (a
keyword argument, a method) is looked up before it is used, so that a
command that needs something the module lacks stops with `Unavailable`
instead of a TypeError.
"""

from __future__ import annotations

import argparse
import math
import os
import sys
import warnings
from typing import Any, Callable, Dict, List, Optional, Tuple

import _trelvanic

from trelvanic import horned


class Unavailable(Exception):
    """The installed `_trelvanic` lacks what a command needs."""


# (option dest, keyword argument of the load calls, environment variable a
# trusted load reads where the keyword is not there)
LIMITS: Tuple[Tuple[str, str, str], ...] = (
    ("max_file_bytes", "max_file_bytes", "TRELVANIC_MAX_FILE_BYTES"),
    ("max_entities", "max_entities", "TRELVANIC_MAX_ENTITIES"),
    ("max_axioms", "max_axioms", "TRELVANIC_MAX_AXIOMS"),
    ("max_harvested_assertions", "max_harvested_assertions", "TRELVANIC_MAX_HARVESTED_ASSERTIONS"),
    ("max_blank_chain", "max_blank_chain", "TRELVANIC_MAX_BLANK_CHAIN"),
    ("max_operands", "max_operands", "TRELVANIC_MAX_OPERANDS"),
    ("max_literal_bytes", "max_literal_bytes", "TRELVANIC_MAX_LITERAL_BYTES"),
    ("max_entity_depth", "max_entity_depth", "TRELVANIC_MAX_ENTITY_DEPTH"),
    ("max_entity_replacements", "max_entity_replacements", "TRELVANIC_MAX_ENTITY_REPLACEMENTS"),
    ("max_entity_amplification", "max_entity_amplification", "TRELVANIC_MAX_ENTITY_AMPLIFICATION"),
    ("tableau_max_expansions", "max_expansions", "TRELVANIC_TABLEAU_MAX_EXPANSIONS"),
    ("tableau_max_worlds", "max_worlds", "TRELVANIC_TABLEAU_MAX_WORLDS"),
    ("max_tableau_memory_mb", "max_tableau_memory_mb", "TRELVANIC_TABLEAU_MAX_MEMORY_MB"),
    ("max_rule_memory_mb", "max_rule_memory_mb", "TRELVANIC_RL_MAX_MEMORY_MB"),
    ("swrl_max_passes", "max_swrl_passes", "TRELVANIC_SWRL_MAX_PASSES"),
    ("swrl_max_bindings", "max_swrl_bindings", "TRELVANIC_SWRL_MAX_BINDINGS"),
    ("swrl_max_inferences", "max_swrl_inferences", "TRELVANIC_SWRL_MAX_INFERENCES"),
    ("swrl_max_membership_checks", "max_swrl_membership_checks", "TRELVANIC_SWRL_MAX_MEMBERSHIP_CHECKS"),
)
LOAD_LIMITS = ("max_file_bytes", "max_entities", "max_axioms", "max_harvested_assertions", "max_blank_chain",
               "max_operands", "max_literal_bytes", "max_entity_depth", "max_entity_replacements",
               "max_entity_amplification")


def accepts(fn: Any, name: str) -> bool:
    """Whether the callable `fn` takes the keyword argument `name`."""
    import inspect

    try:
        return name in inspect.signature(fn).parameters
    except (TypeError, ValueError):
        return False


def need(owner: Any, name: str, what: str) -> Any:
    """`owner.name`, or Unavailable naming `what` needs it."""
    found = getattr(owner, name, None)
    if found is None:
        label = getattr(owner, "__name__", type(owner).__name__)
        raise Unavailable(f"{what} needs {label}.{name}, which this build of _trelvanic does not have")
    return found


def apply_environment(args: argparse.Namespace) -> None:
    """--threads and the limits, where the module takes no keyword for them:
    set in this process's environment, which the library reads at each
    call. A module that takes `threads=` is given it by each call instead
    (`_threads_kwargs`)."""
    if args.threads is not None and not accepts(_trelvanic.Reasoner, "threads"):
        os.environ["TRELVANIC_EL_THREADS"] = str(args.threads)
        os.environ["TRELVANIC_DL_MAX_WORKERS"] = str(args.threads)
        os.environ["TRELVANIC_RL_THREADS"] = str(args.threads)
        os.environ["TRELVANIC_WRITE_THREADS"] = str(args.threads)
        os.environ["TRELVANIC_READ_THREADS"] = str(args.threads)
    for dest, keyword, variable in LIMITS:
        value = getattr(args, dest, None)
        if value is not None and not accepts(_trelvanic.Reasoner, keyword):
            os.environ[variable] = str(value)


def _threads_kwargs(fn: Any, args: argparse.Namespace) -> Dict[str, Any]:
    """--threads as the keyword of `fn`, where it takes one."""
    threads = getattr(args, "threads", None)
    return {"threads": threads} if threads is not None and accepts(fn, "threads") else {}


def _limit_kwargs(fn: Any, args: argparse.Namespace, names: Optional[Tuple[str, ...]] = None) -> Dict[str, Any]:
    out: Dict[str, Any] = {}
    for dest, keyword, _ in LIMITS:
        if names is not None and keyword not in names:
            continue
        value = getattr(args, dest, None)
        if value is not None and accepts(fn, keyword):
            out[keyword] = value
    return out


# (option dest, keyword argument of the load calls, the value given to it)
IMPORT_OPTIONS: Tuple[Tuple[str, str, Callable[[Any], Any]], ...] = (
    ("catalog", "catalog", lambda v: v),
    ("strict_imports", "imports", lambda v: "require"),
    ("allow_fetch", "fetch", lambda v: True),
)


def _import_kwargs(fn: Any, args: argparse.Namespace) -> Dict[str, Any]:
    """--catalog, --strict-imports and --allow-fetch as the keywords of `fn`;
    Unavailable when one is given and the module lacks its keyword."""
    out: Dict[str, Any] = {}
    for dest, keyword, value in IMPORT_OPTIONS:
        given = getattr(args, dest, None)
        if not given:
            continue
        if not accepts(fn, keyword):
            raise Unavailable(f"--{dest.replace('_', '-')} needs the keyword {keyword}=, which this build of "
                              "_trelvanic does not have")
        out[keyword] = value(given)
    return out


def _loading(args: argparse.Namespace, load: Callable[[], Any], show: bool = True) -> Any:
    """`load()`, with the warnings it gives kept from Python's own display:
    with `show` (an `Ontology`, whose load warnings nothing else shows) each
    is written as one line on standard error, unless -qq. The imports it
    left out are kept in `args.imports_left_out`, which makes a
    classification's answer incomplete."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        loaded = load()
    left_out: List[str] = getattr(args, "imports_left_out", [])
    for w in caught:
        text = str(w.message)
        if show and int(getattr(args, "quiet", 0) or 0) < 2:
            print(f"trelvanic: warning: {text}", file=sys.stderr, flush=True)
        if "owl:imports IRI" in text:
            left_out.append(text)
    args.imports_left_out = left_out
    return loaded


def _refuse_web(args: argparse.Namespace, inputs: List[str]) -> None:
    """An http(s) input without --allow-fetch: the loader's refusal, in
    the command line's words."""
    for path in inputs:
        if path[:8].lower().startswith(("http://", "https://")) and not getattr(args, "allow_fetch", False):
            raise _trelvanic.ParseError(f"parse error: {path} is a web address, and fetching is off "
                                        "(--allow-fetch downloads it)")


def _horned_syntax(args: argparse.Namespace, path: str) -> Optional[str]:
    return None if path == "-" else horned.syntax_of(path)


def _horned_ontology(args: argparse.Namespace, path: str, syntax: str) -> Any:
    """The OBO or Manchester syntax file `path`, read by py-horned-owl and
    loaded as its functional syntax."""
    parse = _trelvanic.Ontology.parse
    kwargs: Dict[str, Any] = _limit_kwargs(parse, args, LOAD_LIMITS)
    kwargs.update({k: v for k, v in _import_kwargs(parse, args).items() if k != "fetch"})
    kwargs.update(_threads_kwargs(parse, args))
    if args.lenient:
        kwargs["lenient"] = True
    try:
        return horned.load(path, syntax, **kwargs)
    except horned.HornedUnavailable as exc:
        raise Unavailable(str(exc)) from None


def _budget(args: argparse.Namespace) -> Optional[Any]:
    if args.budget is None:
        return None
    if float(args.budget).is_integer():
        return int(args.budget)
    return args.budget


def _stdin_bytes() -> bytes:
    return sys.stdin.buffer.read()


class _StdinFile:
    """Standard input kept in a temporary file, for a module that reads
    ontologies from paths only."""

    def __init__(self) -> None:
        import tempfile

        self.dir = tempfile.mkdtemp(prefix="trelvanic-")
        self.path = os.path.join(self.dir, "stdin")
        with open(self.path, "wb") as f:
            f.write(_stdin_bytes())

    def __enter__(self) -> str:
        return self.path

    def __exit__(self, *exc: object) -> None:
        import shutil

        shutil.rmtree(self.dir, ignore_errors=True)


def _parse_stdin(args: argparse.Namespace) -> Any:
    parse = _trelvanic.Ontology.parse  # type: ignore[attr-defined]
    kwargs: Dict[str, Any] = _limit_kwargs(parse, args, LOAD_LIMITS)
    kwargs.update(_threads_kwargs(parse, args))
    if args.lenient:
        kwargs["lenient"] = True
    return parse(_stdin_bytes(), **kwargs)


def open_reasoner(args: argparse.Namespace, progress: Optional[Callable[[str, int, Optional[int]], None]],
                  **extra: Any) -> Any:
    """A Reasoner over the command's input(s) with the shared options."""
    Reasoner = _trelvanic.Reasoner
    kwargs: Dict[str, Any] = dict(extra)
    if args.profile:
        kwargs["profile"] = args.profile
    budget = _budget(args)
    inputs: List[str] = args.input
    if progress is not None and accepts(Reasoner, "progress"):
        kwargs["progress"] = progress
    kwargs.update(_threads_kwargs(Reasoner, args))
    kwargs.update(_limit_kwargs(Reasoner, args, None if inputs != ["-"] else
                                tuple(k for _, k, _ in LIMITS if k not in LOAD_LIMITS)))

    def make(**load: Any) -> Any:
        if budget is None:
            return Reasoner(**load, **kwargs)
        try:
            return Reasoner(**load, **kwargs, budget_secs=budget)
        except TypeError:
            if isinstance(budget, int):
                raise
            # A module whose budgets are whole seconds: the next one up.
            return Reasoner(**load, **kwargs, budget_secs=math.ceil(budget))

    if "-" in inputs and len(inputs) > 1:
        raise argparse.ArgumentTypeError("standard input ('-') cannot be read together with files")
    if inputs == ["-"]:
        if hasattr(_trelvanic.Ontology, "parse"):
            return make(ontology=_parse_stdin(args))
        with _StdinFile() as path:
            return make(path=path, trusted=True, lenient=args.lenient)
    _refuse_web(args, inputs)
    syntax = _horned_syntax(args, inputs[0])
    if len(inputs) == 1 and syntax is not None:
        for keyword in LOAD_LIMITS:
            kwargs.pop(keyword, None)
        ontology = _loading(args, lambda: _horned_ontology(args, inputs[0], syntax))
        return make(ontology=ontology)
    imports = _import_kwargs(Reasoner, args)
    # A reasoner's load warnings are shown by the command (load_warnings).
    shown = not hasattr(Reasoner, "load_warnings")
    if len(inputs) > 1:
        if not accepts(Reasoner, "paths"):
            raise Unavailable("several inputs need Reasoner(paths=...), which this build of _trelvanic "
                              "does not have")
        imports.pop("fetch", None)
        return _loading(args, lambda: make(paths=inputs, trusted=True, lenient=args.lenient, **imports), shown)
    return _loading(args, lambda: make(path=inputs[0], trusted=True, lenient=args.lenient, **imports), shown)


def open_ontology(args: argparse.Namespace) -> Any:
    """An Ontology (no reasoning) over the command's one input."""
    Ontology = _trelvanic.Ontology
    inputs: List[str] = args.input
    if len(inputs) != 1:
        raise argparse.ArgumentTypeError("exactly one input is read here")
    source = inputs[0]
    if source == "-":
        if hasattr(Ontology, "parse"):
            return _parse_stdin(args)
        with _StdinFile() as path:
            return _load_path(args, path)
    return _load_path(args, source)


def _load_path(args: argparse.Namespace, path: str) -> Any:
    Ontology = _trelvanic.Ontology
    _refuse_web(args, [path])
    syntax = _horned_syntax(args, path)
    if syntax is not None:
        return _loading(args, lambda: _horned_ontology(args, path, syntax))
    load = getattr(Ontology, "load", None)
    if load is not None:
        kwargs: Dict[str, Any] = _limit_kwargs(load, args, LOAD_LIMITS)
        kwargs.update(_import_kwargs(load, args))
        kwargs.update(_threads_kwargs(load, args))
        if accepts(load, "trusted"):
            kwargs["trusted"] = True
        if args.lenient:
            kwargs["lenient"] = True
        return _loading(args, lambda: load(path, **kwargs))
    if args.lenient:
        raise Unavailable("a lenient load of an Ontology needs Ontology.load, which this build of "
                          "_trelvanic does not have")
    absolute = os.path.abspath(path)
    return Ontology.load_in(os.path.dirname(absolute), os.path.basename(absolute))


def _write_horned(text: str, output: str, syntax: str) -> None:
    """A functional syntax text written as OBO or Manchester syntax by
    py-horned-owl, to `output` or standard output."""
    try:
        if output == "-":
            _print_text(horned.from_functional(text, syntax))
        else:
            horned.write(text, output, syntax)
    except horned.HornedUnavailable as exc:
        raise Unavailable(str(exc)) from None


def _horned_output(output: str, fmt: Optional[str]) -> Optional[str]:
    if fmt is not None:
        return horned.syntax_of(output, fmt)
    return None if output == "-" else horned.syntax_of(output)


def write_ontology(ontology: Any, output: str, fmt: Optional[str], threads: Optional[int] = None) -> None:
    """`ontology` written to the path `output` (its syntax from --format, or
    else from the file's extension), or to standard output for "-"; on
    `threads` where the module takes the keyword."""
    def told(fn: Any) -> Dict[str, Any]:
        return {"threads": threads} if threads is not None and accepts(fn, "threads") else {}

    syntax = _horned_output(output, fmt)
    if syntax is not None:
        serialize = need(ontology, "serialize", "writing an ontology")
        _write_horned(serialize("ofn", **told(serialize)), output, syntax)
        return
    if output == "-":
        serialize = need(ontology, "serialize", "writing an ontology")
        _print_text(serialize(fmt or "ofn", **told(serialize)))
        return
    save = need(ontology, "save", "writing an ontology")
    save(output, format=fmt, **told(save))


def write_inferred(reasoner: Any, output: str, fmt: Optional[str], **options: Any) -> None:
    """The reasoner's inferred ontology of `options` (the keywords of
    `inferred_ontology`) written as `write_ontology` writes an ontology, by
    the reasoner's own writer: an RL or RDFS data load's closure is written
    from the rule engine's store where the module can."""
    syntax = _horned_output(output, fmt)
    if syntax is not None:
        _write_horned(reasoner.serialize_inferred("ofn", **options), output, syntax)
        return
    if output == "-":
        _print_text(reasoner.serialize_inferred(fmt or "ofn", **options))
        return
    reasoner.save_inferred(output, format=fmt, **options)


def _print_text(text: str) -> None:
    sys.stdout.write(text if text.endswith("\n") or not text else text + "\n")
    sys.stdout.flush()
