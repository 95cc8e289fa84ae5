"""N-Triples text, as the bridges hand triples to the loader and read the
writers' output back: one line per triple, terms written and read here.

    line = f"{iri(s)} {iri(p)} {literal('a \\"b\\"', language='en')} .\\n"
    for s, p, o in triples(text): ...   # the terms as written: "<iri>", "_:b", '"lex"@en'

Only the standard library is used, so that each bridge imports this module
whichever of rdflib and owlready2 is installed.
"""

from __future__ import annotations

import re
from typing import Any, Dict, Iterator, Optional, Tuple

RDF_TYPE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"
OWL_ONTOLOGY = "http://www.w3.org/2002/07/owl#Ontology"

# The characters a string literal may not hold as they are, and their escapes.
_QUOTED = str.maketrans({"\\": "\\\\", '"': '\\"', "\n": "\\n", "\r": "\\r"})


# The load limits of `Ontology.parse`: given among a bridge's Reasoner
# keywords, they hold for the load of the triples too.
LOAD_LIMITS = ("max_file_bytes", "max_entities", "max_axioms")


def parse_limits(options: Dict[str, Any]) -> Dict[str, Any]:
    """The load limits among `options` (a bridge's Reasoner keywords), taken
    out of them: they hold for the load alone."""
    return {name: options.pop(name) for name in LOAD_LIMITS if name in options}


def iri(text: str) -> str:
    """An IRI as an N-Triples term."""
    return "<" + text + ">"


def literal(lexical: str, datatype: Optional[str] = None, language: Optional[str] = None) -> str:
    """A literal as an N-Triples term: a language tag wins over a datatype;
    neither makes a plain (xsd:string) literal."""
    quoted = '"' + lexical.translate(_QUOTED) + '"'
    if language:
        return quoted + "@" + language
    if datatype:
        return quoted + "^^<" + datatype + ">"
    return quoted


# One triple per line: subject, predicate and object as written (the object
# a literal with its tag or datatype), separated by single spaces as our
# writers and rdflib's write them; other white space is read as well.
_TRIPLE = re.compile(
    r'^[ \t]*(<[^>]*>|_:\S+)[ \t]+(<[^>]*>)[ \t]+'
    r'(<[^>]*>|_:[^\s.]+(?:\.[^\s.]+)*|"(?:[^"\\\n]|\\.)*"(?:@[A-Za-z0-9-]+|\^\^<[^>]*>)?)[ \t]*\.[ \t]*$',
    re.MULTILINE,
)
_ESCAPE = re.compile(r"\\(?:u([0-9A-Fa-f]{4})|U([0-9A-Fa-f]{8})|(.))", re.DOTALL)
_SIMPLE = {"t": "\t", "b": "\b", "n": "\n", "r": "\r", "f": "\f", '"': '"', "'": "'", "\\": "\\"}


def _unescape_match(match: "re.Match[str]") -> str:
    code = match.group(1) or match.group(2)
    if code:
        return chr(int(code, 16))
    return _SIMPLE.get(match.group(3), match.group(0))


def unescape(text: str) -> str:
    """The characters an escaped N-Triples string or IRI stands for."""
    return _ESCAPE.sub(_unescape_match, text) if "\\" in text else text


def split_literal(term: str) -> Tuple[str, Optional[str], Optional[str]]:
    """(lexical form, datatype IRI or None, language tag or None) of a
    literal term as `triples` gives it."""
    end = term.rindex('"')
    lexical = unescape(term[1:end])
    rest = term[end + 1:]
    if rest.startswith("@"):
        return lexical, None, rest[1:]
    if rest.startswith("^^"):
        return lexical, unescape(rest[3:-1]), None
    return lexical, None, None


def triples(text: str) -> Iterator[Tuple[str, str, str]]:
    """The triples of an N-Triples text, each term as written. A line that
    is neither a triple, a comment nor blank raises ValueError."""
    matched = 0
    for match in _TRIPLE.finditer(text):
        matched += 1
        yield match.group(1), match.group(2), match.group(3)
    lines = sum(1 for line in text.splitlines() if line.strip() and not line.lstrip().startswith("#"))
    if lines != matched:
        raise ValueError(f"N-Triples text with {lines - matched} line(s) that are no triple")


def ontology_nodes(found) -> set:
    """The subjects typed owl:Ontology among (s, p, o) terms as `triples`
    gives them: an ontology's header, which names no fact of its domain."""
    header = iri(RDF_TYPE), iri(OWL_ONTOLOGY)
    return {s for s, p, o in found if (p, o) == header}
