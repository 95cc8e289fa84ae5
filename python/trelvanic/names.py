"""Names a person reads: entities printed as prefixed names, labels or full
IRIs, and the names a person types read back as IRIs.

    from trelvanic.names import Names

    names = Names.of(reasoner)                      # prefixed names, from the input's prefixes
    names = Names.of(reasoner, style="labels", lang="pt")
    names.term("http://www.co-ode.org/ontologies/pizza/pizza.owl#American")   # ':American', 'Americana'
    names.text("SubClassOf(<http://ex.org/A> <http://ex.org/B>)")             # 'SubClassOf(ex:A ex:B)'
    names.resolve("pizza:American")                 # the IRI; also a label, a short name, <IRI>

The table of prefixes, entities and labels comes from the module in one
call (`Reasoner.entity_names()`); everything here is lookups in it, each
name printed in time linear in its length. A blank node prints as
`_:label`. Nothing here reasons.
"""

from __future__ import annotations

import re
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple

__all__ = ["AmbiguousEntityError", "Names", "UnknownEntityError", "WELL_KNOWN_PREFIXES"]

# The prefixes every OWL document may use without declaring them.
WELL_KNOWN_PREFIXES: Tuple[Tuple[str, str], ...] = (
    ("owl", "http://www.w3.org/2002/07/owl#"),
    ("rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"),
    ("rdfs", "http://www.w3.org/2000/01/rdf-schema#"),
    ("xsd", "http://www.w3.org/2001/XMLSchema#"),
    ("xml", "http://www.w3.org/XML/1998/namespace"),
)

STYLES = ("prefixed", "labels", "iris")

# A local name that reads back as one prefixed name in functional syntax
# and Turtle (a plain subset of PN_LOCAL: no escapes, no final '.').
_LOCAL = re.compile(r"(?:[A-Za-z0-9_]|[A-Za-z0-9_][A-Za-z0-9_.\-]*[A-Za-z0-9_\-])?\Z")
# A label printed bare: one word of letters, digits and -_.; anything else
# is quoted, as Manchester syntax quotes names.
_BARE_LABEL = re.compile(r"[^\W][\w\-.]*\Z")
# A full IRI inside functional-syntax text.
_IRI_IN_TEXT = re.compile(r"<([^<>\s\"]*)>")
# An absolute IRI as typed: a scheme, then ':'.
_SCHEME = re.compile(r"[A-Za-z][A-Za-z0-9+.\-]*:")


# Names every ontology has, declared or not.
_BUILT_IN = frozenset(("http://www.w3.org/2002/07/owl#Thing", "http://www.w3.org/2002/07/owl#Nothing",
                       "http://www.w3.org/2002/07/owl#topObjectProperty",
                       "http://www.w3.org/2002/07/owl#bottomObjectProperty"))


class UnknownEntityError(ValueError):
    """A name that no entity of the ontology has."""


class AmbiguousEntityError(ValueError):
    """A label or short name that several entities have; `candidates`
    holds their IRIs."""

    def __init__(self, message: str, candidates: Sequence[str]) -> None:
        super().__init__(message)
        self.candidates = list(candidates)


def _split(iri: str) -> Tuple[str, str]:
    """The IRI as (namespace, local name) at its last '#', '/' or ':'."""
    cut = max(iri.rfind("#"), iri.rfind("/"), iri.rfind(":"))
    return iri[:cut + 1], iri[cut + 1:]


def _language_rank(lang: Optional[str], wanted: Optional[str]) -> int:
    """How well a label's language fits (lower is better)."""
    tag = (lang or "").lower()
    if wanted:
        want = wanted.lower()
        if tag == want:
            return 0
        # A region of the language asked for, or the language of a region asked for.
        if tag and (tag.startswith(want + "-") or want.startswith(tag + "-")):
            return 1
    if not tag:
        return 2
    if tag == "en" or tag.startswith("en-"):
        return 3
    return 4


class Names:
    """Prints and reads back the names of one ontology's entities.

    `prefixes`: (name, namespace) pairs, the input's own (the well-known
    owl:, rdf:, rdfs:, xsd: and xml: are added where their names are free);
    `entities`: the entities' IRIs; `labels`: (IRI, text, language or None)
    triples, in the order read. `style` is "prefixed" (the default), "labels"
    (an entity's label where it has one, else its prefixed name) or "iris";
    `lang` picks the language of the labels shown (else a label without
    one, then English, then the first read); `anonymous`: (IRI, "_:label")
    of each anonymous individual, which prints as its label in every
    style."""

    def __init__(self, prefixes: Iterable[Tuple[str, str]] = (), entities: Iterable[str] = (),
                 labels: Iterable[Tuple[str, str, Optional[str]]] = (), *, style: str = "prefixed",
                 lang: Optional[str] = None, anonymous: Iterable[Tuple[str, str]] = ()) -> None:
        if style not in STYLES:
            raise ValueError(f"unknown name style {style!r} (choose from {', '.join(STYLES)})")
        self.style = style
        self.lang = lang
        declared = [(str(n), str(ns)) for n, ns in prefixes]
        taken = {n for n, _ in declared}
        spaces = {ns for _, ns in declared}
        self.prefixes: Dict[str, str] = dict(declared)
        for name, space in WELL_KNOWN_PREFIXES:
            if name not in taken and space not in spaces:
                self.prefixes[name] = space
        # Namespace -> its name; the first declared name wins.
        self._by_space: Dict[str, str] = {}
        for name, space in self.prefixes.items():
            self._by_space.setdefault(space, name)
        self.entities = set(entities)
        self._labels: Dict[str, List[Tuple[str, Optional[str]]]] = {}
        for iri, text, language in labels:
            self._labels.setdefault(iri, []).append((text, language))
        # Anonymous individuals: the IRI a reader gave each, and its "_:label".
        self._blank = dict(anonymous)
        self._blank_iri = {name: iri for iri, name in self._blank.items()}
        self._shown: Dict[str, str] = {}
        self._by_label: Optional[Dict[str, List[str]]] = None
        self._by_short: Optional[Dict[str, List[str]]] = None

    @classmethod
    def of(cls, owner: Any, *, style: str = "prefixed", lang: Optional[str] = None) -> "Names":
        """The names of a `Reasoner`'s (or `Ontology`'s) entities, read from
        its `entity_names()`; full IRIs only where the module has none."""
        table = getattr(owner, "entity_names", None)
        if table is None:
            return cls(style=style, lang=lang)
        found = table()
        return cls(found.get("prefixes", ()), found.get("entities", ()), found.get("labels", ()), style=style,
                   lang=lang, anonymous=found.get("anonymous", ()))

    # --- printing ------------------------------------------------------------

    def label(self, iri: str) -> Optional[str]:
        """The label shown for `iri` (by `lang`), or None."""
        found = self._labels.get(iri)
        if not found:
            return None
        return min(enumerate(found), key=lambda e: (_language_rank(e[1][1], self.lang), e[0]))[1][0]

    def prefixed(self, iri: str) -> Optional[str]:
        """`iri` as a prefixed name by the prefixes, or None."""
        space, local = _split(iri)
        name = self._by_space.get(space)
        if name is not None and _LOCAL.match(local):
            return f"{name}:{local}"
        # A namespace that ends elsewhere than at the last separator.
        best: Optional[Tuple[str, str]] = None
        for space, name in self._by_space.items():
            if iri.startswith(space) and _LOCAL.match(iri[len(space):]) and (best is None or len(space) > len(best[0])):
                best = (space, name)
        return None if best is None else f"{best[1]}:{iri[len(best[0]):]}"

    def term(self, iri: str) -> str:
        """How `iri` is printed in this style."""
        shown = self._shown.get(iri)
        if shown is not None:
            return shown
        blank = self._blank.get(iri)
        if blank is not None or iri.startswith("_:"):
            shown = blank or iri
        elif self.style == "iris":
            shown = f"<{iri}>"
        else:
            label = self.label(iri) if self.style == "labels" else None
            if label is not None:
                shown = label if _BARE_LABEL.match(label) else "'" + label.replace("'", "\\'") + "'"
            else:
                shown = self.prefixed(iri) or f"<{iri}>"
        self._shown[iri] = shown
        return shown

    def text(self, functional: str) -> str:
        """A functional-syntax text with each full IRI in it printed in this
        style."""
        if self.style == "iris" and not self._blank:
            return functional
        return _IRI_IN_TEXT.sub(lambda m: self.term(m.group(1)), functional)

    # --- reading -------------------------------------------------------------

    def _index(self) -> None:
        by_label: Dict[str, List[str]] = {}
        for iri, found in self._labels.items():
            for text, _ in found:
                for key in {text, text.casefold()}:
                    if iri not in by_label.setdefault(key, []):
                        by_label[key].append(iri)
        by_short: Dict[str, List[str]] = {}
        for iri in self.entities:
            by_short.setdefault(_split(iri)[1], []).append(iri)
        self._by_label, self._by_short = by_label, by_short

    def resolve(self, text: str) -> str:
        """The IRI of the entity `text` names: `<IRI>`, a full IRI, a
        prefixed name or CURIE (`pizza:American`, `:American`), a label (any
        language; exact, else ignoring case) or a short name (the IRI's part
        after its last '#' or '/'). Raises AmbiguousEntityError for a label or
        short name of several entities (naming them) and UnknownEntityError
        for a name no entity has (where the entities are known)."""
        word = text.strip()
        if len(word) >= 2 and word[0] == "<" and word[-1] == ">":
            return self._known(word[1:-1], text)
        if word.startswith("_:"):
            if word in self._blank_iri:
                return self._blank_iri[word]
            raise UnknownEntityError(f"no anonymous individual is named {text!r}")
        if word.startswith("'") and word.endswith("'") and len(word) >= 2:
            word = word[1:-1].replace("\\'", "'")
        head, colon, tail = word.partition(":")
        if colon and head in self.prefixes and " " not in word:
            return self._known(self.prefixes[head] + tail, text)
        if colon and _SCHEME.match(word) and " " not in word:
            return self._known(word, text)
        if self._by_label is None:
            self._index()
        assert self._by_label is not None and self._by_short is not None
        found: List[str] = list(self._by_label.get(word, ()))
        if not found:
            found = list(self._by_label.get(word.casefold(), ()))
        for iri in self._by_short.get(word, ()):
            if iri not in found:
                found.append(iri)
        if len(found) == 1:
            return found[0]
        if found:
            shown = sorted(self._plain(iri) for iri in found)
            raise AmbiguousEntityError(f"{text!r} names {len(found)} entities: {', '.join(shown)}; "
                                       "give one of these", sorted(found))
        raise UnknownEntityError(f"no entity is named {text!r} (by IRI, prefixed name, label or short name)")

    def _plain(self, iri: str) -> str:
        return self.prefixed(iri) or f"<{iri}>"

    def _known(self, iri: str, text: str) -> str:
        if self.entities and iri not in self.entities and iri not in _BUILT_IN:
            raise UnknownEntityError(f"no entity has the IRI <{iri}> (from {text!r})")
        return iri
