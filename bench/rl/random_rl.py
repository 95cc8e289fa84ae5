"""Random small OWL 2 RL ontologies in functional syntax, for differential tests of the RL route.

Each ontology has a few named classes (A0, A1, ...), two or three object properties (p0, ...),
up to two data properties (d0, d1) and four to six individuals (a0, ...), and a dozen axioms kept
inside the OWL 2 RL grammar: class expressions on the left of a subclass axiom are built from
intersections, unions, existentials (of such a left-hand class or owl:Thing), ObjectOneOf,
ObjectHasValue, DataSomeValuesFrom and DataHasValue; on the right from intersections,
complements of a left-hand class, universals, ObjectHasValue, maximum cardinalities 0 and 1
(qualified or not), DataAllValuesFrom, DataHasValue and DataMaxCardinality 0 and 1; equivalences
use named classes, intersections and has-value restrictions. Property axioms: sub-properties,
equivalent and inverse properties, chains, domains, ranges, the RL characteristics (reflexivity
is not RL) and disjoint properties, HasKey; assertions of classes (right-hand expressions),
object properties (also negative), data properties (also negative), same and different
individuals. Data ranges are xsd:integer, xsd:string and their intersections; literals are
integers (with "01" beside "1", the same value) and strings.

The axioms that need simple properties (cardinalities, functionality, inverse functionality,
irreflexivity, asymmetry, disjointness) use only properties that no transitive property or chain
reaches, so that HermiT accepts the ontology; chains keep their links before their end in the
order of the properties.

    python3 bench/rl/random_rl.py --count 5 --out /tmp/rl-cases
"""

from __future__ import annotations

import argparse
import os
import random
import sys
from dataclasses import dataclass, field

NS = "http://example.org/rldiff#"

_RANGES = ("xsd:integer", "xsd:string")
_LITERALS = ('"1"^^xsd:integer', '"01"^^xsd:integer', '"2"^^xsd:integer', '"-3"^^xsd:integer',
             '"a"', '"b"', '"1"')


@dataclass
class Size:
    classes: tuple = (3, 5)
    properties: tuple = (2, 3)
    data_properties: tuple = (0, 2)
    individuals: tuple = (4, 6)
    axioms: tuple = (6, 14)


@dataclass
class Ontology:
    """A generated ontology: its axioms and signature (local names)."""
    axioms: list
    classes: list
    properties: list
    data_properties: list
    individuals: list
    extra: list = field(default_factory=list)   # axioms only the oracle's copy gets

    def text(self, axioms=None) -> str:
        return render(self.axioms if axioms is None else axioms, self)

    def write(self, path: str, axioms=None) -> None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.text(axioms))


def render(axioms, onto: Ontology, extra_classes=()) -> str:
    decl = [f"Declaration(Class(:{c}))" for c in list(onto.classes) + list(extra_classes)]
    decl += [f"Declaration(ObjectProperty(:{p}))" for p in onto.properties]
    decl += [f"Declaration(DataProperty(:{d}))" for d in onto.data_properties]
    decl += [f"Declaration(NamedIndividual(:{i}))" for i in onto.individuals]
    return (f"Prefix(:=<{NS}>)\nPrefix(owl:=<http://www.w3.org/2002/07/owl#>)\n"
            "Prefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n"
            f"Ontology(<{NS[:-1]}>\n" + "\n".join(decl + list(axioms)) + "\n)\n")


class _Properties:
    """Which properties are simple, from the property axioms generated so far (by name: an
    inverse reaches what its property reaches)."""

    def __init__(self, names):
        self.names = list(names)
        self.up: dict = {}
        self.composite: set = set()

    def link(self, a, b):
        self.up.setdefault(a, set()).add(b)

    def simple(self) -> list:
        bad, stack = set(self.composite), list(self.composite)
        while stack:
            for nxt in self.up.get(stack.pop(), ()):
                if nxt not in bad:
                    bad.add(nxt)
                    stack.append(nxt)
        return [p for p in self.names if p not in bad]


def random_ontology(rng: random.Random, size: Size = Size()) -> Ontology:
    classes = [f"A{k}" for k in range(rng.randint(*size.classes))]
    props = [f"p{k}" for k in range(rng.randint(*size.properties))]
    dprops = [f"d{k}" for k in range(rng.randint(*size.data_properties))]
    inds = [f"a{k}" for k in range(rng.randint(*size.individuals))]
    axioms: list[str] = []
    info = _Properties(props)

    def ope(pool=None) -> str:
        p = rng.choice(pool or props)
        return f"ObjectInverseOf(:{p})" if rng.random() < 0.15 else f":{p}"

    def name(expr: str) -> str:
        return expr[len("ObjectInverseOf(:"):-1] if expr.startswith("ObjectInverseOf") else expr[1:]

    def two(make, depth: int) -> str:
        """Two operands of a binary constructor, distinct when a few tries find such."""
        a = make(depth)
        for _ in range(4):
            b = make(depth)
            if b != a:
                break
        return f"{a} {b}"

    def ind() -> str:
        return f":{rng.choice(inds)}"

    def data_range() -> str:
        if rng.random() < 0.08:
            return f"DataIntersectionOf({rng.choice(_RANGES)} {rng.choice(_RANGES)})"
        return rng.choice(_RANGES)

    def sub(depth: int) -> str:
        k = rng.randrange(100)
        if depth == 0 or k < 45:
            return f":{rng.choice(classes)}"
        if k < 55:
            return f"ObjectIntersectionOf({two(sub, depth - 1)})"
        if k < 64:
            return f"ObjectUnionOf({two(sub, depth - 1)})"
        if k < 76:
            filler = "owl:Thing" if rng.random() < 0.3 else sub(depth - 1)
            return f"ObjectSomeValuesFrom({ope()} {filler})"
        if k < 83:
            members = rng.sample(inds, rng.randint(1, 2))
            return "ObjectOneOf(" + " ".join(f":{i}" for i in members) + ")"
        if k < 90:
            return f"ObjectHasValue({ope()} {ind()})"
        if dprops and k < 95:
            return f"DataSomeValuesFrom(:{rng.choice(dprops)} {data_range()})"
        if dprops:
            return f"DataHasValue(:{rng.choice(dprops)} {rng.choice(_LITERALS)})"
        return f":{rng.choice(classes)}"

    def sup(depth: int) -> str:
        k = rng.randrange(100)
        if depth == 0 or k < 40:
            return f":{rng.choice(classes)}" if rng.random() < 0.96 else "owl:Nothing"
        if k < 50:
            return f"ObjectIntersectionOf({two(sup, depth - 1)})"
        if k < 58:
            return f"ObjectComplementOf({sub(depth - 1)})"
        if k < 68:
            return f"ObjectAllValuesFrom({ope()} {sup(depth - 1)})"
        if k < 75:
            return f"ObjectHasValue({ope()} {ind()})"
        if k < 85 and simple:
            filler = f" {sub(depth - 1) if rng.random() < 0.8 else 'owl:Thing'}" if rng.random() < 0.5 else ""
            return f"ObjectMaxCardinality({rng.randint(0, 1)} {ope(simple)}{filler})"
        if dprops and k < 90:
            return f"DataAllValuesFrom(:{rng.choice(dprops)} {data_range()})"
        if dprops and k < 95:
            return f"DataHasValue(:{rng.choice(dprops)} {rng.choice(_LITERALS)})"
        if dprops:
            filler = f" {data_range()}" if rng.random() < 0.5 else ""
            return f"DataMaxCardinality({rng.randint(0, 1)} :{rng.choice(dprops)}{filler})"
        return f":{rng.choice(classes)}"

    def equiv(depth: int) -> str:
        k = rng.randrange(100)
        if depth == 0 or k < 50:
            return f":{rng.choice(classes)}"
        if k < 70:
            return f"ObjectIntersectionOf({two(equiv, depth - 1)})"
        if k < 90 or not dprops:
            return f"ObjectHasValue({ope()} {ind()})"
        return f"DataHasValue(:{rng.choice(dprops)} {rng.choice(_LITERALS)})"

    # Property axioms first: the simple properties depend on them.
    for _ in range(rng.randint(0, 4)):
        k = rng.randrange(100)
        if k < 30:
            a, b = ope(), ope()
            if name(a) != name(b):
                if rng.random() < 0.8:
                    axioms.append(f"SubObjectPropertyOf({a} {b})")
                    info.link(name(a), name(b))
                else:
                    axioms.append(f"EquivalentObjectProperties({a} {b})")
                    info.link(name(a), name(b))
                    info.link(name(b), name(a))
        elif k < 50:
            a, b = rng.choice(props), rng.choice(props)
            axioms.append(f"InverseObjectProperties(:{a} :{b})")
            info.link(a, b)
            info.link(b, a)
        elif k < 62:
            p = rng.choice(props)
            axioms.append(f"SymmetricObjectProperty(:{p})")
        elif k < 80:
            p = rng.choice(props)
            axioms.append(f"TransitiveObjectProperty(:{p})")
            info.composite.add(p)
        elif len(props) >= 2:
            end = rng.randrange(1, len(props))   # regular: the links come before the end
            links = " ".join(f":{props[rng.randrange(end)]}" for _ in range(2))
            axioms.append(f"SubObjectPropertyOf(ObjectPropertyChain({links}) :{props[end]})")
            info.composite.add(props[end])
    simple = info.simple()

    def property_axiom() -> str | None:
        k = rng.randrange(100)
        if k < 25:
            return f"ObjectPropertyDomain({ope()} {sup(1)})"
        if k < 50:
            return f"ObjectPropertyRange({ope()} {sup(1)})"
        if not simple:
            return None
        p = ope(simple)
        if k < 65:
            return f"FunctionalObjectProperty({p})"
        if k < 75:
            return f"InverseFunctionalObjectProperty({p})"
        if k < 82:
            return f"IrreflexiveObjectProperty({p})"
        if k < 90:
            return f"AsymmetricObjectProperty({p})"
        q = ope(simple)
        return f"DisjointObjectProperties({p} {q})" if name(p) != name(q) else None

    def data_axiom() -> str | None:
        d, e = rng.choice(dprops), rng.choice(dprops)
        k = rng.randrange(100)
        if k < 35:
            neg = "Negative" if rng.random() < 0.2 else ""
            return f"{neg}DataPropertyAssertion(:{d} {ind()} {rng.choice(_LITERALS)})"
        if k < 50:
            return f"DataPropertyDomain(:{d} {sup(1)})"
        if k < 65:
            return f"DataPropertyRange(:{d} {data_range()})"
        if k < 80:
            return f"FunctionalDataProperty(:{d})"
        if d == e:
            return None
        if k < 88:
            return f"SubDataPropertyOf(:{d} :{e})"
        if k < 93:
            return f"EquivalentDataProperties(:{d} :{e})"
        return f"DisjointDataProperties(:{d} :{e})"

    def assertion() -> str | None:
        a, b = ind(), ind()
        k = rng.randrange(100)
        if k < 35:
            return f"ClassAssertion({sup(1) if rng.random() < 0.4 else ':' + rng.choice(classes)} {a})"
        if k < 70:
            return f"ObjectPropertyAssertion({ope()} {a} {b})"
        if a == b:
            return None
        if k < 78:
            return f"NegativeObjectPropertyAssertion({ope()} {a} {b})"
        if k < 88:
            return f"SameIndividual({a} {b})"
        return f"DifferentIndividuals({a} {b})"

    for _ in range(rng.randint(*size.axioms)):
        k = rng.randrange(100)
        axiom = None
        if k < 25:
            left, right = sub(2), sup(2)
            axiom = f"SubClassOf({left} {right})" if left != right else None
        elif k < 32:
            left, right = f":{rng.choice(classes)}", equiv(2)
            axiom = f"EquivalentClasses({left} {right})" if left != right else None
        elif k < 37:
            a, b = sub(1), sub(1)
            axiom = f"DisjointClasses({a} {b})" if a != b else None
        elif k < 52:
            axiom = property_axiom()
        elif k < 55:
            keys = " ".join(f":{p}" for p in rng.sample(props, 1))
            dkeys = f":{rng.choice(dprops)}" if dprops and rng.random() < 0.4 else ""
            axiom = f"HasKey({sub(1)} ({keys}) ({dkeys}))"
        elif k < 66 and dprops:
            axiom = data_axiom()
        else:
            axiom = assertion()
        if axiom:
            axioms.append(axiom)
    return Ontology(axioms, classes, props, dprops, inds)


def main() -> int:
    ap = argparse.ArgumentParser(description="Writes random small OWL 2 RL ontologies in functional syntax.")
    ap.add_argument("--count", type=int, default=10)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for k in range(args.count):
        random_ontology(random.Random(args.seed * 100003 + k)).write(os.path.join(args.out, f"case{k}.ofn"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
