"""The inferred class hierarchy as an indented tree (`trelvanic tree`), in
plain text, Markdown or JSON, read from the module's `Taxonomy`
(`Reasoner.hierarchy()`): each node a class with its equivalents on one
line, owl:Thing at the top, the unsatisfiable classes under owl:Nothing,
marked. A class under several parents is shown in full under the first
and named again, marked as shown above, under the others, so the output
grows with the hierarchy's edges and no more.
"""

from __future__ import annotations

import sys
from typing import Any, Callable, Dict, Iterator, List, Optional, Set

OWL_THING = "http://www.w3.org/2002/07/owl#Thing"
OWL_NOTHING = "http://www.w3.org/2002/07/owl#Nothing"
FORMATS = ("txt", "md", "json")


def _equivalence_sign() -> str:
    encoding = (getattr(sys.stdout, "encoding", None) or "").lower().replace("-", "")
    return " ≡ " if encoding == "utf8" else " = "


class TreeWalk:
    """Walks `taxonomy` from `root` down to `depth` levels below it (None:
    all), printing names with `term`."""

    def __init__(self, taxonomy: Any, term: Callable[[str], str], root: str = OWL_THING,
                 depth: Optional[int] = None) -> None:
        self.taxonomy = taxonomy
        self.term = term
        self.root = root
        self.depth = depth
        self.sign = _equivalence_sign()

    def label(self, cls: str) -> str:
        names = [self.term(c) for c in [cls, *sorted(self.taxonomy.equivalents(cls), key=self.term)]]
        return self.sign.join(names)

    def _heads(self, classes: List[str]) -> List[str]:
        """One class per node (its equivalents join it on its line), in the
        order of their names."""
        seen: Set[str] = set()
        heads = []
        for c in sorted(classes, key=self.term):
            if c in seen:
                continue
            seen.add(c)
            seen.update(self.taxonomy.equivalents(c))
            heads.append(c)
        return heads

    def lines(self) -> Iterator[Dict[str, Any]]:
        """Each shown node as {"class", "level", "label", "above" (shown
        already), "more" (children cut by the depth)}, in print order: a
        depth-first walk with an explicit stack."""
        shown: Set[str] = set()
        stack = [(self.root, 0)]
        while stack:
            cls, level = stack.pop()
            above = cls in shown
            children = [] if above or cls == OWL_NOTHING else self._heads(self.taxonomy.children(cls))
            cut = self.depth is not None and level >= self.depth
            yield {"class": cls, "level": level, "label": self.label(cls), "above": above,
                   "more": bool(children) and cut}
            if above:
                continue
            shown.add(cls)
            shown.update(self.taxonomy.equivalents(cls))
            if not cut:
                stack.extend((c, level + 1) for c in reversed(children))

    def unsatisfiable(self) -> List[str]:
        return sorted((c for c in self.taxonomy.unsatisfiable), key=self.term)


def render_text(walk: TreeWalk, markdown: bool) -> Iterator[str]:
    for node in walk.lines():
        text = node["label"] + (" (shown above)" if node["above"] else "") + (" ..." if node["more"] else "")
        yield ("  " * node["level"] + "- " + text) if markdown else ("  " * node["level"] + text)
    unsatisfiable = walk.unsatisfiable()
    if walk.root == OWL_THING and unsatisfiable:
        yield ("- " if markdown else "") + walk.term(OWL_NOTHING)
        for cls in unsatisfiable:
            yield ("  - " if markdown else "  ") + walk.term(cls) + " (unsatisfiable)"


def render_json(walk: TreeWalk) -> Dict[str, Any]:
    """The tree as nested {"class", "name", "equivalents", "children"}
    objects (a class shown above as {"class", "name", "shown_above": true};
    "more": true where the depth cut its children), and the unsatisfiable
    classes."""
    top: Optional[Dict[str, Any]] = None
    path: List[Dict[str, Any]] = []
    for node in walk.lines():
        cls = node["class"]
        entry: Dict[str, Any] = {"class": cls, "name": walk.term(cls)}
        if node["above"]:
            entry["shown_above"] = True
        else:
            entry["equivalents"] = sorted(walk.taxonomy.equivalents(cls))
            entry["children"] = []
            if node["more"]:
                entry["more"] = True
        del path[node["level"]:]
        if path:
            path[-1]["children"].append(entry)
        else:
            top = entry
        path.append(entry)
    return {"tree": top, "unsatisfiable": walk.unsatisfiable()}
