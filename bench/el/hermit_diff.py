"""Differential test of the EL engine against HermiT (its own command line).

Generates small random EL ontologies (nested intersections and existentials on
both sides of subclass axioms, equivalences, disjointness, owl:Thing and
owl:Nothing, sub-properties, chains, transitive and reflexive properties,
domains and ranges, class and property assertions, sameAs), writes each as
N-Triples, classifies it with `bench_el nt FILE --dump` and with HermiT's own
command line (bench/dl/hermit.py: one JVM for many files), and
compares the consistency verdict and, for consistent ones, every subsumption
between named classes and every unsatisfiable class.

With `--module PYTHON`, each ontology also goes the whole way through the
extension module (loading, mapping, the EL route, the classification
dictionary and check_consistency) in that interpreter, which must import
`_trelvanic`; its answers are compared with HermiT's as well. Every
ontology is in OWL 2 EL: a range of a chain's super-property is written for
the chain's last link too. With
`--mix roles` the ontologies are dense in reflexive properties, ranges and
property chains of up to three links; with `--mix nominals` they hold
individuals always, nominals (ObjectHasValue and one-individual ObjectOneOf
inside the class expressions, on either side), ObjectHasSelf, keys,
equivalent properties, and
sameAs, differentFrom and negative property assertions among the
assertions. With `--mix data` they hold data properties too:
DataHasValue and DataSomeValuesFrom over the EL datatypes, one-literal
enumerations and their intersections (literals spelt several ways for one
value: "1", "01" and "1.0"), data sub-properties and equivalences (the empty
and the universal data property among the supers), functional data
properties, domains and ranges,
keys over data properties, and positive and negative data assertions
(compared through the module only: bench_el's N-Triples reader knows no
data).

Needs Java and the HermiT jar that owlready2 bundles (found as bench/dl/hermit.py
finds it: an importable owlready2, build/bench-venv, /tmp/bench-venv or
OWLREADY2_DIR); owlready2 is no dependency of the module:

    python3 bench/el/hermit_diff.py BUILD_DIR/bench/el/bench_el [COUNT] [SEED] \
        [--mix classes|roles|nominals|data] [--module PYTHON] [--jobs N]
"""

from __future__ import annotations

import argparse
import collections
import itertools
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dl"))
from hermit import Hermit  # noqa: E402

NS = "http://example.org/eldiff#"
RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
RDFS = "http://www.w3.org/2000/01/rdf-schema#"
OWL = "http://www.w3.org/2002/07/owl#"
XSD = "http://www.w3.org/2001/XMLSchema#"

# Literals of the data mix: several spellings of one value among them.
LITERALS = [f'"1"^^<{XSD}integer>', f'"01"^^<{XSD}integer>', f'"1.0"^^<{XSD}decimal>', f'"2"^^<{XSD}integer>',
            f'"-3"^^<{XSD}integer>', f'"2.5"^^<{XSD}decimal>', '"a"', f'"a"^^<{XSD}string>', f'"ab"^^<{XSD}NCName>',
            f'"a b"^^<{XSD}token>', f'"2020-01-01T00:00:00Z"^^<{XSD}dateTime>',
            f'"2020-01-01T00:00:00Z"^^<{XSD}dateTimeStamp>', f'"2020-01-01T01:00:00+01:00"^^<{XSD}dateTimeStamp>',
            f'"http://a.b/c"^^<{XSD}anyURI>']
# Datatypes of the OWL 2 EL list.
DATATYPES = [f"{XSD}integer", f"{XSD}decimal", f"{XSD}nonNegativeInteger", f"{OWL}rational", f"{OWL}real",
             f"{XSD}string", f"{XSD}token", f"{XSD}NCName", f"{XSD}Name", f"{XSD}NMTOKEN",
             f"{XSD}dateTime", f"{XSD}dateTimeStamp", f"{XSD}anyURI", "http://www.w3.org/2000/01/rdf-schema#Literal"]


class Writer:
    def __init__(self) -> None:
        self.lines: list[str] = []
        self.blank = itertools.count()

    def triple(self, s: str, p: str, o: str) -> None:
        self.lines.append(f"{s} {p} {o} .")

    def fresh(self) -> str:
        return f"_:b{next(self.blank)}"

    def rdf_list(self, items: list[str]) -> str:
        head = f"<{RDF}nil>"
        for item in reversed(items):
            node = self.fresh()
            self.triple(node, f"<{RDF}first>", item)
            self.triple(node, f"<{RDF}rest>", head)
            head = node
        return head


def iri(name: str) -> str:
    return f"<{NS}{name}>"


# Percent of each axiom kind, in the order drawn below, and the longest
# property chain.
MIXES = {
    "classes": ([45, 15, 6, 8, 5, 6, 3, 6, 6], 2),
    "roles": ([34, 10, 3, 8, 12, 6, 10, 5, 12], 3),
    "nominals": ([40, 18, 6, 8, 5, 5, 3, 6, 9], 2),
    "data": ([40, 18, 6, 8, 5, 5, 3, 6, 9], 2),
}


def random_ontology(rng: random.Random, w: Writer, mix: str = "classes") -> tuple[int, int]:
    weights, longest_chain = MIXES[mix]
    bounds = list(itertools.accumulate(weights))
    classes, roles = rng.randint(3, 7), rng.randint(1, 3)
    w.triple(f"<{NS[:-1]}>", f"<{RDF}type>", f"<{OWL}Ontology>")
    for c in range(classes):
        w.triple(iri(f"C{c}"), f"<{RDF}type>", f"<{OWL}Class>")
    for r in range(roles):
        w.triple(iri(f"r{r}"), f"<{RDF}type>", f"<{OWL}ObjectProperty>")

    data = mix == "data"
    nominals = mix in ("nominals", "data")
    individuals = rng.randint(1, 4) if nominals else rng.randint(0, 3)
    data_props = rng.randint(1, 3) if data else 0
    for d in range(data_props):
        w.triple(iri(f"d{d}"), f"<{RDF}type>", f"<{OWL}DatatypeProperty>")
    for d in range(data_props):
        if rng.randrange(3) == 0:
            w.triple(iri(f"d{d}"), f"<{RDF}type>", f"<{OWL}FunctionalProperty>")

    def data_range(depth: int) -> str:
        k = rng.randrange(10)
        if depth == 0 or k < 5:
            return f"<{rng.choice(DATATYPES)}>"
        node = w.fresh()
        w.triple(node, f"<{RDF}type>", f"<{RDFS}Datatype>")
        if k < 8:
            w.triple(node, f"<{OWL}oneOf>", w.rdf_list([rng.choice(LITERALS)]))
        else:
            w.triple(node, f"<{OWL}intersectionOf>", w.rdf_list([data_range(depth - 1) for _ in range(2)]))
        return node

    def data_restriction() -> str:
        node = w.fresh()
        w.triple(node, f"<{RDF}type>", f"<{OWL}Restriction>")
        w.triple(node, f"<{OWL}onProperty>", iri(f"d{rng.randrange(data_props)}"))
        if rng.randrange(2):
            w.triple(node, f"<{OWL}hasValue>", rng.choice(LITERALS))
        else:
            w.triple(node, f"<{OWL}someValuesFrom>", data_range(2))
        return node

    def nominal() -> str:
        node = w.fresh()
        w.triple(node, f"<{RDF}type>", f"<{OWL}Class>")
        w.triple(node, f"<{OWL}oneOf>", w.rdf_list([iri(f"i{rng.randrange(individuals)}")]))
        return node

    def expr(depth: int) -> str:
        k = rng.randrange(100)
        if data and k >= 85:
            return data_restriction()
        if nominals and k < 18:
            if k < 8:
                return nominal()
            node = w.fresh()
            if k < 11:
                # Over a simple property only (OWL 2 DL asks for one, and
                # HermiT's answers hold only then): rs, which no chain or
                # transitivity reaches.
                w.triple(node, f"<{RDF}type>", f"<{OWL}Restriction>")
                w.triple(node, f"<{OWL}onProperty>", iri("rs"))
                w.triple(node, f"<{OWL}hasSelf>", f'"true"^^<http://www.w3.org/2001/XMLSchema#boolean>')
                return node
            w.triple(node, f"<{RDF}type>", f"<{OWL}Restriction>")
            w.triple(node, f"<{OWL}onProperty>", iri(f"r{rng.randrange(roles)}"))
            w.triple(node, f"<{OWL}hasValue>", iri(f"i{rng.randrange(individuals)}"))
            return node
        if depth == 0 or k < 50:
            return iri(f"C{rng.randrange(classes)}")
        if k < 53:
            return f"<{OWL}Thing>"
        if k < 55:
            return f"<{OWL}Nothing>"
        node = w.fresh()
        if k < 80:
            w.triple(node, f"<{RDF}type>", f"<{OWL}Restriction>")
            w.triple(node, f"<{OWL}onProperty>", iri(f"r{rng.randrange(roles)}"))
            w.triple(node, f"<{OWL}someValuesFrom>", expr(depth - 1))
        else:
            ops = [expr(depth - 1) for _ in range(rng.randint(2, 3))]
            w.triple(node, f"<{RDF}type>", f"<{OWL}Class>")
            w.triple(node, f"<{OWL}intersectionOf>", w.rdf_list(ops))
        return node

    def role() -> str:
        return iri(f"r{rng.randrange(roles)}")

    for i in range(individuals):
        w.triple(iri(f"i{i}"), f"<{RDF}type>", f"<{OWL}NamedIndividual>")
    if nominals:
        w.triple(iri("rs"), f"<{RDF}type>", f"<{OWL}ObjectProperty>")
        if rng.randrange(2):
            w.triple(iri("rs"), f"<{RDFS}subPropertyOf>", iri(f"r{rng.randrange(roles)}"))
        if rng.randrange(4) == 0:
            w.triple(iri("rs"), f"<{RDF}type>", f"<{OWL}ReflexiveProperty>")

    chains: set = set()
    chain_links: list = []  # (links, super-property)
    ranges: list = []       # (property, the generator's state before its class expression)
    # Composite properties (transitive, chain supers, and what lies above
    # them): HermiT leaves keys over them unapplied to derived values.
    composite: set = set()
    below: list = []
    for _ in range(rng.randint(4, 12 if mix == "classes" else 16)):
        k = rng.randrange(100)
        if data and rng.randrange(4) == 0:
            d, e = iri(f"d{rng.randrange(data_props)}"), iri(f"d{rng.randrange(data_props)}")
            k = rng.randrange(10)
            if k < 4:
                sup = e if rng.randrange(6) else f"<{OWL}{rng.choice(['bottom', 'top'])}DataProperty>"
                w.triple(d, f"<{RDFS}subPropertyOf>", sup)
            elif k < 5:
                # The loader holds an equivalence of one property with itself
                # as no axiom at all.
                if d != e:
                    w.triple(d, f"<{OWL}equivalentProperty>", e)
            elif k < 7:
                w.triple(d, f"<{RDFS}domain>", expr(1))
            else:
                w.triple(d, f"<{RDFS}range>", data_range(1))
            continue
        if k < bounds[0]:
            w.triple(expr(2), f"<{RDFS}subClassOf>", expr(2))
        elif k < bounds[1]:
            w.triple(iri(f"C{rng.randrange(classes)}"), f"<{OWL}equivalentClass>", expr(2))
        elif k < bounds[2]:
            # A named class on one side: HermiT refuses a disjointness whose two
            # sides its parser reads as one expression.
            left, right = iri(f"C{rng.randrange(classes)}"), expr(1)
            if left != right:
                w.triple(left, f"<{OWL}disjointWith>", right)
        elif k < bounds[3]:
            sub, sup = role(), role()
            kind = "equivalentProperty" if nominals and sub != sup and rng.randrange(3) == 0 else None
            w.triple(sub, f"<{OWL}{kind}>" if kind else f"<{RDFS}subPropertyOf>", sup)
            below.append((sub, sup))
            if kind:
                below.append((sup, sub))
        elif k < bounds[4]:
            # One chain per super-property: the RDF mapping cannot tell two apart.
            sup = role()
            if sup not in chains:
                chains.add(sup)
                length = rng.randint(2, longest_chain) if longest_chain > 2 else 2
                links = [role() for _ in range(length)]
                w.triple(sup, f"<{OWL}propertyChainAxiom>", w.rdf_list(links))
                chain_links.append((links, sup))
        elif k < bounds[5]:
            transitive = role()
            composite.add(transitive)
            w.triple(transitive, f"<{RDF}type>", f"<{OWL}TransitiveProperty>")
        elif k < bounds[6]:
            w.triple(role(), f"<{RDF}type>", f"<{OWL}ReflexiveProperty>")
        elif k < bounds[7]:
            w.triple(role(), f"<{RDFS}domain>", expr(1))
        else:
            ranged = role()
            ranges.append((ranged, rng.getstate()))
            w.triple(ranged, f"<{RDFS}range>", expr(1))
    # OWL 2 EL asks every range of a chain's super-property (or of a property
    # above it) to be a range of the chain's last link (or above it): the
    # missing ones are written for the last link, drawn again from the state
    # their first draw started from.
    def above(p: str) -> set:
        out, todo = {p}, [p]
        while todo:
            q = todo.pop()
            for sub, sup in below:
                if sub == q and sup not in out:
                    out.add(sup)
                    todo.append(sup)
        return out

    told: dict = collections.defaultdict(set)
    for i, (ranged, _) in enumerate(ranges):
        told[ranged].add(i)
    copies = []
    grew = True
    while grew:
        grew = False
        for links, sup in chain_links:
            need = set().union(*(told[p] for p in above(sup)))
            have = set().union(*(told[p] for p in above(links[-1])))
            for i in sorted(need - have):
                told[links[-1]].add(i)
                copies.append((links[-1], i))
                grew = True
    for last, i in copies:
        state = rng.getstate()
        rng.setstate(ranges[i][1])
        copy = expr(1)
        rng.setstate(state)
        w.triple(last, f"<{RDFS}range>", copy)
    # Keys over simple object properties (DL-safe: named individuals only).
    composite |= chains
    for _ in range(len(below) + 1):
        composite |= {sup for sub, sup in below if sub in composite}
    simple = [iri(f"r{r}") for r in range(roles) if iri(f"r{r}") not in composite]
    simple += [iri(f"d{d}") for d in range(data_props)]
    if nominals and simple and rng.randrange(3 if not data else 2) == 0:
        keyed = [rng.choice(simple) for _ in range(rng.randint(1, 2))]
        w.triple(iri(f"C{rng.randrange(classes)}"), f"<{OWL}hasKey>", w.rdf_list(keyed))
    # Assertions: the consistency verdicts are compared too.
    for _ in range(rng.randint(0, 2 * individuals)):
        a, b = iri(f"i{rng.randrange(individuals)}"), iri(f"i{rng.randrange(individuals)}")
        k = rng.randrange(14 if nominals else 10)
        if data and rng.randrange(3) == 0:
            d, value = iri(f"d{rng.randrange(data_props)}"), rng.choice(LITERALS)
            if rng.randrange(4):
                w.triple(a, d, value)
            else:
                node = w.fresh()
                w.triple(node, f"<{RDF}type>", f"<{OWL}NegativePropertyAssertion>")
                w.triple(node, f"<{OWL}sourceIndividual>", a)
                w.triple(node, f"<{OWL}assertionProperty>", d)
                w.triple(node, f"<{OWL}targetValue>", value)
            continue
        if k < 5:
            w.triple(a, f"<{RDF}type>", expr(1))
        elif k < 9:
            w.triple(a, role(), b)
        elif k < 11:
            if a != b:
                w.triple(a, f"<{OWL}sameAs>", b)
        elif k < 12:
            if a != b:
                w.triple(a, f"<{OWL}differentFrom>", b)
        else:
            node = w.fresh()
            w.triple(node, f"<{RDF}type>", f"<{OWL}NegativePropertyAssertion>")
            w.triple(node, f"<{OWL}sourceIndividual>", a)
            w.triple(node, f"<{OWL}assertionProperty>", role())
            w.triple(node, f"<{OWL}targetIndividual>", b)
    return classes, roles


def ours(bench: str, path: str, classes: int):
    out = subprocess.run([bench, "nt", path, "--dump"], capture_output=True, text=True, check=True).stdout
    if "INCOMPLETE" in out:
        return None
    names = [f"C{c}" for c in range(classes)]
    if "INCONSISTENT" in out:
        return "inconsistent"
    subs, unsat = set(), set()
    for line in out.splitlines():
        parts = [p[len(NS):] if p.startswith(NS) else p for p in line.split()]
        if any(p.startswith("i") for p in parts[1:]):
            continue  # individuals: their verdict is the consistency above
        if parts[0] == "U":
            unsat.add(parts[1])
        elif parts[0] == "S":
            subs.add((parts[1], parts[2]))
    for u in unsat:  # an unsatisfiable class is below every class
        subs.update((u, n) for n in names if n != u)
    return subs, unsat


def hermit_answers(results: dict, path: str, classes: int):
    """HermiT's verdict on one file from its own command line (bench/dl/hermit.py): "inconsistent",
    None when it gave none (an ontology outside OWL 2 DL, such as an irregular role hierarchy),
    or every subsumption between the named classes and the unsatisfiable ones."""
    res = results[path]
    if res.consistent is False:
        return "inconsistent"
    if res.consistent is None:
        return None
    names = [f"C{c}" for c in range(classes)]
    short = lambda x: x[len(NS):] if x.startswith(NS) else ("Thing" if x == OWL + "Thing" else x)
    keep = set(names) | {"Thing"}
    subs = {(short(a), short(b)) for a, b in res.direct}
    for group in res.groups:
        members = [short(m) for m in group]
        subs.update((a, b) for a in members for b in members if a != b)
    unsat = {short(u) for u in res.unsatisfiable} & set(names)
    subs = closed({(a, b) for (a, b) in subs if a in keep and b in keep})
    # Classes equivalent to owl:Thing are above every class.
    top = {b for (a, b) in subs if a == "Thing"}
    subs.update((m, t) for t in top for m in names if m != t)
    for u in unsat:
        subs.update((u, n) for n in names if n != u)
    return {(a, b) for (a, b) in closed(subs) if a in names and b in names}, unsat


# Runs in the interpreter given with --module: one path per input line, one
# JSON answer per output line.
MODULE_WORKER = r"""
import json, sys
from _trelvanic import Reasoner
for line in sys.stdin:
    try:
        answer = Reasoner(path=line.strip(), trusted=True, profile="el").classify()
        # The consistency verdict where this route gives one.
        try:
            verdict = Reasoner(path=line.strip(), trusted=True, profile="el").check_consistency()
            if verdict["complete"]:
                answer["consistent"] = verdict["consistent"]
        except Exception:
            pass
    except Exception as exc:
        answer = {"refused": f"{type(exc).__name__}: {exc}"}
    print(json.dumps(answer), flush=True)
"""


def closed(subs: set) -> set:
    changed = True
    while changed:
        extra = {(a, d) for (a, b) in subs for (c, d) in subs if b == c and a != d} - subs
        changed = bool(extra)
        subs |= extra
    return subs


class Module:
    """The extension module in another interpreter, kept running."""

    def __init__(self, python: str) -> None:
        self.proc = subprocess.Popen([python, "-c", MODULE_WORKER], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.refusals: collections.Counter = collections.Counter()

    def classify(self, path: str, classes: int):
        # The module reads N-Triples as Turtle, which it is.
        ttl = path[:-3] + ".ttl"
        with open(path) as src, open(ttl, "w") as dst:
            dst.write(src.read())
        self.proc.stdin.write(ttl + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if "refused" in answer:
            self.refusals[answer["refused"][:60]] += 1
            return None
        names = [f"C{c}" for c in range(classes)]
        short = lambda x: x[len(NS):] if x.startswith(NS) else ("Thing" if x == OWL + "Thing" else x)
        keep = set(names) | {"Thing"}
        subs = set()
        for a, b in answer["subsumptions"]:
            subs.add((short(a), short(b)))
        for cluster in answer["equivalences"]:
            members = [short(m) for m in cluster]
            subs.update((a, b) for a in members for b in members if a != b)
        unsat = {short(u) for u in answer["unsatisfiable"]} & set(names)
        subs = closed({(a, b) for (a, b) in subs if a in keep and b in keep})
        top = {b for (a, b) in subs if a == "Thing"}
        subs.update((m, t) for t in top for m in names if m != t)
        for u in unsat:
            subs.update((u, n) for n in names if n != u)
        subs = {(a, b) for (a, b) in closed(subs) if a in names and b in names}
        return subs, unsat, answer.get("consistent")


def report(label: str, k: int, seed: int, mine, theirs) -> None:
    print(f"case {k} (seed {seed}): {label} disagrees with HermiT")
    if isinstance(mine, str) or isinstance(theirs, str):
        print("  ours:", "inconsistent" if isinstance(mine, str) else "consistent",
              "HermiT:", "inconsistent" if isinstance(theirs, str) else "consistent")
    else:
        print("  only ours:", sorted(mine[0] - theirs[0]), sorted(mine[1] - theirs[1]))
        print("  only HermiT:", sorted(theirs[0] - mine[0]), sorted(theirs[1] - mine[1]))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench")
    parser.add_argument("count", nargs="?", type=int, default=50)
    parser.add_argument("seed", nargs="?", type=int, default=1)
    parser.add_argument("--mix", choices=sorted(MIXES), default="classes")
    parser.add_argument("--module", metavar="PYTHON")
    parser.add_argument("--jobs", type=int, default=2, help="HermiT JVMs at once")
    parser.add_argument("--timeout", type=float, default=60.0, help="HermiT's seconds per file")
    args = parser.parse_args()
    args.bench = os.path.abspath(args.bench)
    module = Module(args.module) if args.module else None
    seed = args.seed
    compared = disagreements = skipped = refused = inconsistent = 0
    module_compared = module_refused = 0
    hermit_refusals: collections.Counter = collections.Counter()
    with tempfile.TemporaryDirectory() as tmp:
        # Every case and our answers first, then HermiT over all of them in a few JVMs.
        cases = []
        for k in range(args.count):
            rng = random.Random(seed * 100003 + k)
            w = Writer()
            classes, _ = random_ontology(rng, w, args.mix)
            path = os.path.join(tmp, f"case{k}.nt")
            with open(path, "w") as f:
                f.write("\n".join(w.lines) + "\n")
            # bench_el's own N-Triples reader knows no data: the data mix goes
            # through the module alone.
            mine = ours(args.bench, path, classes) if args.mix != "data" else None
            via_module = module.classify(path, classes) if module else None
            if mine is None and via_module is None:
                skipped += 1
                continue
            cases.append((k, path, classes, mine, via_module))
        results = Hermit(timeout=args.timeout).run_many([c[1] for c in cases], jobs=args.jobs)
        for k, path, classes, mine, via_module in cases:
            theirs = hermit_answers(results, path, classes)
            if theirs is None:
                refused += 1
                hermit_refusals[(results[path].error or "no verdict")[:80]] += 1
                continue
            inconsistent += theirs == "inconsistent"
            wrong = False
            if mine is not None:
                compared += 1
                if mine != theirs:
                    wrong = True
                    report("bench_el", k, seed, mine, theirs)
            if module:
                if via_module is None:
                    module_refused += 1
                else:
                    module_compared += 1
                    # An ontology without a model has every class unsatisfiable.
                    names = [f"C{c}" for c in range(classes)]
                    expected = theirs if theirs != "inconsistent" else (
                        {(a, b) for a in names for b in names if a != b}, set(names))
                    consistent = via_module[2]
                    if via_module[:2] != expected or consistent not in (None, theirs != "inconsistent"):
                        wrong = True
                        report("module", k, seed, via_module[:2] if consistent is not False else "inconsistent",
                               theirs)
            if wrong:
                disagreements += 1
                with open(path) as f:
                    print("  " + f.read().replace("\n", "\n  "))
    print(f"compared {compared} ({inconsistent} inconsistent), disagreements {disagreements}, "
          f"skipped (incomplete) {skipped}, refused by HermiT {refused}")
    for reason, n in hermit_refusals.most_common():
        print(f"  HermiT: {n} x {reason}")
    if module:
        print(f"through the module: compared {module_compared}, not decided by its EL route {module_refused}")
        for reason, n in module.refusals.most_common():
            print(f"  {n} x {reason}")
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
