"""Replaces a share of an EL ontology's axioms by random axioms outside EL over its own signature.

    python3 bench/hybrid/mutate.py IN.ofn OUT.ofn --fraction 0.01 [--seed N] [--kinds horn|alchi]

IN is functional syntax with one axiom per line (as bench/generate/el_ontology.py and
bench_to_functional write it). The replacements are universal restrictions, unions, complements,
inverse and functional properties, and qualified at-least and at-most restrictions, over the
declared classes and object properties; `--kinds horn` keeps to Horn axioms (universal
restrictions, inverse and functional properties, at-most restrictions of one and inclusions of an
inverse property in another), which the Horn engine decides; `--kinds alchi` keeps to universals,
unions, complements and inverse properties, which the clause engine decides where the input has
no transitive property or chain. Functional properties and number restrictions only use
simple properties (no transitive property, chain or inverse of one below them), so the result
stays in OWL 2 DL. The output depends only on the input, the fraction and the seed.
"""

from __future__ import annotations

import argparse
import random
import re

DECL = re.compile(r"^Declaration\((Class|ObjectProperty)\((\S+?)\)\)$")
SKIP = ("Prefix(", "Ontology(", "Declaration(", "Annotation", ")")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def signature(lines):
    classes, props = [], []
    for line in lines:
        m = DECL.match(line.strip())
        if m:
            (classes if m.group(1) == "Class" else props).append(m.group(2))
    classes = [c for c in classes if not c.endswith(("owl#Thing>", "owl#Nothing>", "owl:Thing", "owl:Nothing"))]
    return classes, props


def composite(lines, inverse_pairs):
    """The properties with a transitive property or a chain at or below them (or their inverses)."""
    out, subs = set(), []
    for line in lines:
        s = line.strip()
        m = re.match(r"^TransitiveObjectProperty\((\S+)\)$", s)
        if m:
            out.add(m.group(1))
        m = re.match(r"^SubObjectPropertyOf\(ObjectPropertyChain\(.*\) (\S+)\)$", s)
        if m:
            out.add(m.group(1))
        m = re.match(r"^SubObjectPropertyOf\((\S+) (\S+)\)$", s)
        if m:
            subs.append((m.group(1), m.group(2)))
    changed = True
    while changed:
        changed = False
        for a, b in subs + inverse_pairs + [(y, x) for x, y in inverse_pairs]:
            if a in out and b not in out:
                out.add(b)
                changed = True
    return out


# The replacement kinds by letter: A universal, U union, C complement, I inverse properties,
# F functional, M at-least two, X at-most one, R an inverse property below another; "alchi" keeps
# to the clause engine's language (no counting).
KINDS = {"all": "AUCIFMX", "horn": "AIFXR", "alchi": "AUCI"}


def mutate(lines, fraction, seed, kinds="all"):
    letters = KINDS[kinds]
    rng = random.Random(seed)
    classes, props = signature(lines)
    axioms = [i for i, line in enumerate(lines) if line.strip() and not line.strip().startswith(SKIP)]
    k = max(1, round(fraction * len(axioms)))
    chosen = sorted(rng.sample(axioms, k))
    alone = "UC" if "U" in letters else "A"   # with fewer than two properties
    kinds = [rng.choice(letters) if len(props) > 1 else rng.choice(alone) for _ in chosen]
    # Pairs of properties tied by I or R, read both ways for simplicity (a superset of what
    # the axioms make composite).
    inverse_pairs = []
    for i, kind in enumerate(kinds):
        if kind in "IR":
            r, s = rng.sample(props, 2)
            inverse_pairs.append((r, s))
    simple = [p for p in props if p not in composite(lines, inverse_pairs)] or None
    pairs = iter(inverse_pairs)
    out = list(lines)
    for line_no, kind in zip(chosen, kinds):
        a, b, c = (rng.choice(classes) for _ in range(3))
        r = rng.choice(props) if props else None
        if kind in "FMX" and not simple:
            kind = "U" if "U" in letters else "A"
        if kind == "A":
            text = f"SubClassOf({a} ObjectAllValuesFrom({r} {b}))"
        elif kind == "U":
            text = f"SubClassOf({a} ObjectUnionOf({b} {c}))"
        elif kind == "C":
            text = f"SubClassOf({a} ObjectComplementOf({b}))"
        elif kind == "I":
            x, y = next(pairs)
            text = f"InverseObjectProperties({x} {y})"
        elif kind == "R":
            x, y = next(pairs)
            text = f"SubObjectPropertyOf(ObjectInverseOf({x}) {y})"
        elif kind == "F":
            text = f"FunctionalObjectProperty({rng.choice(simple)})"
        elif kind == "M":
            text = f"SubClassOf({a} ObjectMinCardinality(2 {rng.choice(simple)} {b}))"
        else:
            text = f"SubClassOf({a} ObjectMaxCardinality(1 {rng.choice(simple)} {b}))"
        out[line_no] = text
    return out, k


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("inp")
    ap.add_argument("out")
    ap.add_argument("--fraction", type=float, required=True)
    ap.add_argument("--seed", type=int, default=62)
    ap.add_argument("--kinds", choices=sorted(KINDS), default="all")
    args = ap.parse_args()
    out, k = mutate(read(args.inp), args.fraction, args.seed, args.kinds)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    print(f"{k} axioms replaced")


if __name__ == "__main__":
    main()
