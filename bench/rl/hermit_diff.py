"""Differential test of the RL route against HermiT on random small OWL 2 RL ontologies.

Writes COUNT random ontologies inside the OWL 2 RL profile (random_rl.py) in functional syntax and
runs `bench_rl_call --verdict --closure FILE` on each: the route's consistency check before
classification ({consistent, complete}), the detected profile, whether every axiom reached the
rules in an RL form, and every axiom of the classified ontology as triples. HermiT (its own
command line, bench/dl/hermit.py) reasons over a copy that also defines a fresh class per
question: Q_a == {a} for each individual a, R_p_b == (p some {b}) for each object property p and
individual b, V_d_k == (d value v_k) for each data property d and literal v_k of the generator.
Then Q_a <= C iff C(a), Q_a <= R_p_b iff p(a, b), Q_a <= Q_b iff a = b and Q_a <= V_d_k iff
d(a, v_k); the definitions add nothing about the ontology's own names.

For an OWL 2 RL ontology the RL rules decide consistency and the assertions C(a), p(a, b),
d(a, v) and a = b over named classes, properties and individuals exactly, but not the
subsumptions between classes. So, on a case the route reported complete:
  - the consistency verdicts must agree;
  - on a consistent case, the class, object property, data property and sameAs assertions over
    the ontology's names must be HermiT's exactly (missing = incomplete, extra = unsound);
  - the subsumptions between named classes must be among HermiT's (missing ones are no fault).
A case the route reported incomplete is counted, and only checked for soundness: an
"inconsistent" verdict, and, where HermiT finds the case consistent, every assertion and
subsumption of the classified ontology must hold. With --shrink each disagreeing file is first
cut down to the axioms its first disagreement needs.

    python3 bench/rl/hermit_diff.py BUILD/bench/rl/bench_rl_call --count 500 --seed 3 --jobs 2

HermiT comes from owlready2 (importable, or in build/bench-venv or /tmp/bench-venv; OWLREADY2_DIR
names its folder); Java 17 must be on PATH. Exit status 1 on any disagreement or engine failure.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import sys
import tempfile
import time
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(BENCH, "dl"))
sys.path.insert(0, BENCH)

import random_rl  # noqa: E402
from harness import runner  # noqa: E402
from hermit import Hermit  # noqa: E402

NS = random_rl.NS
RDF_TYPE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"
SUBCLASS = "http://www.w3.org/2000/01/rdf-schema#subClassOf"
OWL = "http://www.w3.org/2002/07/owl#"
XSD = "http://www.w3.org/2001/XMLSchema#"
THING, NOTHING = OWL + "Thing", OWL + "Nothing"
EQUIVALENT, SAME_AS = OWL + "equivalentClass", OWL + "sameAs"

# ---------------------------------------------------------------------------------------------
# Values of literals


def value_of(lexical: str, datatype: str | None):
    """The value a literal of the generator's datatypes stands for, or None for any other."""
    if datatype in (None, XSD + "string", "xsd:string"):
        return ("string", lexical)
    if datatype in (XSD + "integer", "xsd:integer"):
        try:
            return ("integer", int(lexical))
        except ValueError:
            return None
    return None


_FUNCTIONAL_LITERAL = re.compile(r'^"((?:[^"\\]|\\.)*)"(?:\^\^(\S+))?$')


def literal_values() -> list:
    """The distinct values of the generator's literals, each with one spelling of it."""
    seen = {}
    for text in random_rl._LITERALS:
        m = _FUNCTIONAL_LITERAL.match(text)
        seen.setdefault(value_of(m[1], m[2]), text)
    return list(seen.items())


VALUES = literal_values()


def show_value(value) -> str:
    return str(value[1]) if value[0] == "integer" else f'"{value[1]}"'


# ---------------------------------------------------------------------------------------------
# The questions HermiT answers as subsumptions


def question_axioms(onto: random_rl.Ontology) -> tuple[list, list]:
    """(class names, definitions) of the fresh classes that ask for assertions."""
    names, axioms = [], []
    for a in onto.individuals:
        names.append(f"Q_{a}")
        axioms.append(f"EquivalentClasses(:Q_{a} ObjectOneOf(:{a}))")
        for p in onto.properties:
            names.append(f"R_{p}_{a}")
            axioms.append(f"EquivalentClasses(:R_{p}_{a} ObjectSomeValuesFrom(:{p} ObjectOneOf(:{a})))")
    for d in onto.data_properties:
        for k, (_, text) in enumerate(VALUES):
            names.append(f"V_{d}_{k}")
            axioms.append(f"EquivalentClasses(:V_{d}_{k} DataHasValue(:{d} {text}))")
    return names, axioms


# HermiT applies a key only to a named class: HasKey(ObjectSomeValuesFrom(p owl:Thing) (p) ()) with
# p(a, c), p(b, c) and a != b is consistent for it, although a and b are both instances of the
# class and share the key's value. Its copy names each such class first, K_n == CE, and keys K_n,
# which means the same.
_KEY = re.compile(r"^HasKey\((.*) (\([^()]*\)) (\([^()]*\))\)$")
# HermiT also loses what a chain gives once a property inclusion between two inverses names its
# end: with p0 o p0 <= p1 and inverse(p1) <= inverse(p2), p0(a, b), p0(b, c) and a : all p1.Nothing
# is consistent for it. Its copy states the same inclusion between the properties themselves.
_INVERSES = re.compile(r"^(SubObjectPropertyOf|EquivalentObjectProperties)\(ObjectInverseOf\((:\w+)\) "
                       r"ObjectInverseOf\((:\w+)\)\)$")


def hermit_view(axioms) -> tuple[list, list]:
    """(axioms, fresh class names) of the copy HermiT is given."""
    out, names = [], []
    for axiom in axioms:
        axiom = _INVERSES.sub(r"\1(\2 \3)", axiom)
        m = _KEY.match(axiom)
        if m and not re.fullmatch(r":\w+", m[1]):
            names.append(f"K_{len(names)}")
            out += [f"EquivalentClasses(:{names[-1]} {m[1]})", f"HasKey(:{names[-1]} {m[2]} {m[3]})"]
        else:
            out.append(axiom)
    return out, names


def hermit_text(onto: random_rl.Ontology, axioms) -> str:
    names, defs = question_axioms(onto)
    view, keys = hermit_view(axioms)
    return random_rl.render(view + defs, onto, extra_classes=names + keys)


@dataclass
class Facts:
    """Ground facts and subsumptions over the ontology's names, as tuples of local names."""
    types: set = field(default_factory=set)       # (a, C)
    props: set = field(default_factory=set)       # (p, a, b)
    data: set = field(default_factory=set)        # (d, a, value)
    same: set = field(default_factory=set)        # (a, b), a != b, both orders
    subs: set = field(default_factory=set)        # (C, D), C != D; D may be "Nothing", C "Thing"


def local(iri: str) -> str:
    if iri == THING:
        return "Thing"
    if iri == NOTHING:
        return "Nothing"
    return iri[len(NS):] if iri.startswith(NS) else "<" + iri + ">"


class HermitAnswers:
    """HermiT's taxonomy over the ontology's classes and the question classes, read as facts."""

    def __init__(self, res):
        self.ups: dict = {}
        for a, b in res.direct:
            self.ups.setdefault(local(a), set()).add(local(b))
        for group in res.groups:
            g = [local(x) for x in group]
            for a in g:
                self.ups.setdefault(a, set()).update(x for x in g if x != a)
        self.unsat = {local(c) for c in res.unsatisfiable} | {"Nothing"}
        self.unsat |= self._above("Nothing", reverse=True)
        self.tops = self._above("Thing")

    def _above(self, start, reverse=False) -> set:
        edges = self.ups
        if reverse:
            edges = {}
            for a, bs in self.ups.items():
                for b in bs:
                    edges.setdefault(b, set()).add(a)
        seen, stack = set(), [start]
        while stack:
            for nxt in edges.get(stack.pop(), ()):
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append(nxt)
        return seen

    def entails(self, sub: str, sup: str) -> bool:
        if sub in self.unsat or sup == "Thing" or sup in self.tops or sub == sup:
            return True
        return sup in self._above(sub)

    def facts(self, onto: random_rl.Ontology) -> Facts:
        f = Facts()
        for a in onto.individuals:
            up = self._above(f"Q_{a}") | self.tops
            f.types |= {(a, c) for c in onto.classes if c in up}
            f.props |= {(p, a, b) for p in onto.properties for b in onto.individuals if f"R_{p}_{b}" in up}
            f.same |= {(a, b) for b in onto.individuals if b != a and f"Q_{b}" in up}
            f.data |= {(d, a, v) for d in onto.data_properties for k, (v, _) in enumerate(VALUES)
                       if f"V_{d}_{k}" in up}
        return f


# ---------------------------------------------------------------------------------------------
# Our answers


_TERM = re.compile(r'<([^>]*)>|_:(\S+)|"((?:[^"\\]|\\.)*)"(?:\^\^<([^>]*)>|@(\S+))?')


def parse_triple(line: str):
    terms = []
    for m in _TERM.finditer(line):
        if m[1] is not None:
            terms.append(("iri", m[1]))
        elif m[2] is not None:
            terms.append(("blank", m[2]))
        else:
            lexical = re.sub(r"\\(.)", lambda e: {"n": "\n", "r": "\r"}.get(e[1], e[1]), m[3])
            terms.append(("literal", value_of(lexical, m[4]) if m[5] is None else None))
    return terms if len(terms) == 3 else None


@dataclass
class OurAnswer:
    verdict: dict | None = None
    facts: Facts | None = None
    error: str | None = None
    crashed: bool = False

    @property
    def consistency(self) -> dict:
        return (self.verdict or {}).get("consistency", {})

    @property
    def complete(self) -> bool:
        return self.consistency.get("complete") is True

    @property
    def consistent(self):
        return self.consistency.get("consistent")


def our_facts(lines, onto: random_rl.Ontology) -> Facts:
    classes, props = set(onto.classes), set(onto.properties)
    dprops, inds = set(onto.data_properties), set(onto.individuals)
    named_classes = classes | {"Thing", "Nothing"}
    f = Facts()
    for line in lines:
        t = parse_triple(line)
        if t is None or t[0][0] != "iri" or t[1][0] != "iri":
            continue
        s, p = local(t[0][1]), t[1][1]
        if t[2][0] == "literal":
            if s in inds and local(p) in dprops and t[2][1] is not None:
                f.data.add((local(p), s, t[2][1]))
            continue
        if t[2][0] != "iri":
            continue
        o = local(t[2][1])
        if p == RDF_TYPE:
            if s in inds and o in classes:
                f.types.add((s, o))
        elif p == SAME_AS:
            if s in inds and o in inds and s != o:
                f.same |= {(s, o), (o, s)}
        elif p in (SUBCLASS, EQUIVALENT):
            if s in named_classes and o in named_classes and s != o and o != "Thing" and s != "Nothing":
                f.subs.add((s, o))
                if p == EQUIVALENT and o != "Nothing" and s != "Thing":
                    f.subs.add((o, s))
        elif local(p) in props and s in inds and o in inds:
            f.props.add((local(p), s, o))
    return f


def run_ours(engine: str, path: str, onto: random_rl.Ontology, timeout: float) -> OurAnswer:
    cmd = engine.split() + ["--verdict", "--closure", path]
    try:
        done = runner.run_process(cmd, timeout)
    except OSError as exc:
        return OurAnswer(error=f"cannot start {cmd[0]}: {exc}", crashed=True)
    if done.timed_out:
        return OurAnswer(error=f"no answer within {timeout:.0f} s", crashed=True)
    lines = done.stdout.splitlines()
    try:
        verdict = json.loads(lines[0]) if lines else None
    except ValueError:
        verdict = None
    if done.returncode != 0 or not isinstance(verdict, dict):
        tail = " | ".join(done.stderr.strip().splitlines()[-3:])
        code = done.returncode
        why = f"killed by signal {-code}" if code < 0 else f"exit {code}"
        return OurAnswer(error=(why + (f": {tail}" if tail else ""))[:400], crashed=True)
    return OurAnswer(verdict=verdict, facts=our_facts(lines[1:], onto))


# ---------------------------------------------------------------------------------------------
# Judging


@dataclass
class Verdict:
    kind: str = "compared"     # compared | incomplete | no-verdict (HermiT) | failed (ours)
    facts: list = field(default_factory=list)   # the disagreements, as tuples of texts


def _fact_text(kind, fact) -> str:
    if kind == "types":
        return f"{fact[1]}({fact[0]})"
    if kind == "props":
        return f"{fact[0]}({fact[1]}, {fact[2]})"
    if kind == "data":
        return f"{fact[0]}({fact[1]}, {show_value(fact[2])})"
    if kind == "same":
        return f"{fact[0]} = {fact[1]}"
    return f"{fact[0]} <= {fact[1]}"


_NOUN = {"types": "class assertion", "props": "property assertion", "data": "data assertion",
         "same": "sameAs"}


def judge(ours: OurAnswer, res, onto: random_rl.Ontology) -> Verdict:
    if ours.crashed:
        return Verdict("failed", [("engine failed", ours.error or "?")])
    if res.consistent is None:
        return Verdict("no-verdict")
    v = Verdict("compared" if ours.complete else "incomplete")
    said = ours.consistent
    if "error" in ours.consistency:
        v.facts.append(("consistency check failed", ours.consistency["error"]))
        return v
    if said is False and ours.complete and res.consistent:
        v.facts.append(("consistency", "ours inconsistent", "HermiT consistent"))
        return v
    if said is True and ours.complete and not res.consistent:
        v.facts.append(("consistency", "ours consistent", "HermiT inconsistent"))
        return v
    if not res.consistent:
        return v
    theirs = HermitAnswers(res)
    expected = theirs.facts(onto)
    mine = ours.facts
    for kind in ("types", "props", "data", "same"):
        got, want = getattr(mine, kind), getattr(expected, kind)
        for fact in sorted(got - want, key=str):
            v.facts.append((f"{_NOUN[kind]} only ours", _fact_text(kind, fact)))
        if v.kind == "compared" and said is True:
            for fact in sorted(want - got, key=str):
                v.facts.append((f"{_NOUN[kind]} only HermiT", _fact_text(kind, fact)))
    for sub, sup in sorted(mine.subs):
        if not theirs.entails(sub, sup):
            v.facts.append(("subsumption only ours", _fact_text("subs", (sub, sup))))
    return v


# ---------------------------------------------------------------------------------------------
# Shrinking


def shrink(onto: random_rl.Ontology, shows, folder: str, stem: str) -> list:
    """Drops axioms one at a time while the fault still shows; returns the smallest axiom list
    found. Each round writes every single-axiom removal and asks `shows(trials)` for the first
    (in order) that still shows the fault, or None."""
    axioms = list(onto.axioms)
    rounds = 0
    while len(axioms) > 1 and rounds < 60:
        rounds += 1
        trials = [axioms[:k] + axioms[k + 1:] for k in range(len(axioms))]
        found = shows(trials, folder, stem)
        if found is None:
            break
        axioms = trials[found]
    return axioms


def disagreement_shows(fact, onto, engine, hermit: Hermit, timeout):
    def shows(trials, folder, stem):
        ours_paths, hermit_paths = [], []
        for k, axioms in enumerate(trials):
            ours_paths.append(os.path.join(folder, f"{stem}-try{k}.ofn"))
            hermit_paths.append(os.path.join(folder, f"{stem}-try{k}-hermit.ofn"))
            onto.write(ours_paths[-1], axioms)
            with open(hermit_paths[-1], "w", encoding="utf-8") as f:
                f.write(hermit_text(onto, axioms))
        theirs = hermit.run_batch(hermit_paths)
        try:
            for k in range(len(trials)):
                res = theirs[hermit_paths[k]]
                if res.consistent is None:
                    continue
                ours = run_ours(engine, ours_paths[k], onto, timeout)
                if fact in judge(ours, res, onto).facts:
                    return k
            return None
        finally:
            for p in ours_paths + hermit_paths:
                os.remove(p)
    return shows


# ---------------------------------------------------------------------------------------------


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description="Differential test of the RL route (bench_rl_call) against HermiT.")
    ap.add_argument("engine", help="bench_rl_call (or a command line answering like it)")
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2, help="engine runs and HermiT JVMs at once")
    ap.add_argument("--timeout", type=float, default=60.0, help="seconds per file, each side")
    ap.add_argument("--out", help="folder for the files (default: a new one under /tmp)")
    ap.add_argument("--keep-all", action="store_true", help="keep every file, not only those that disagree")
    ap.add_argument("--shrink", action="store_true", help="cut each disagreeing file down first")
    ap.add_argument("--quiet", action="store_true", help="no file contents in the report")
    args = ap.parse_args(argv)
    folder = args.out or tempfile.mkdtemp(prefix=f"rldiff-{args.seed}-", dir="/tmp")
    os.makedirs(folder, exist_ok=True)
    hermit = Hermit(timeout=args.timeout)

    ontologies, hermit_paths = {}, {}
    for k in range(args.count):
        onto = random_rl.random_ontology(random.Random(args.seed * 100003 + k))
        path = os.path.join(folder, f"case{k}.ofn")
        onto.write(path)
        hermit_paths[path] = path[:-4] + "-hermit.ofn"
        with open(hermit_paths[path], "w", encoding="utf-8") as f:
            f.write(hermit_text(onto, onto.axioms))
        ontologies[path] = onto
    paths = list(ontologies)
    t0 = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {p: pool.submit(run_ours, args.engine, p, ontologies[p], args.timeout) for p in paths}
        ours = {p: f.result() for p, f in futures.items()}
    t1 = time.perf_counter()
    theirs_by_copy = hermit.run_many(list(hermit_paths.values()), jobs=args.jobs)
    theirs = {p: theirs_by_copy[hermit_paths[p]] for p in paths}
    t2 = time.perf_counter()

    tally = {"compared": 0, "incomplete": 0, "no-verdict": 0, "failed": 0}
    inconsistent = 0
    profiles: dict = {}
    outside = 0
    no_verdict: dict = {}
    disagreeing = []
    for path in paths:
        ans, res = ours[path], theirs[path]
        verdict = judge(ans, res, ontologies[path])
        tally[verdict.kind] += 1
        if ans.verdict:
            prof = ans.verdict.get("profile", "?")
            profiles[prof] = profiles.get(prof, 0) + 1
            outside += not ans.verdict.get("rl_decides", False)
        if verdict.kind == "no-verdict":
            why = (res.error or "?").split(":", 1)[0][:80]
            no_verdict[why] = no_verdict.get(why, 0) + 1
        elif verdict.kind == "compared":
            inconsistent += res.consistent is False
        if verdict.facts:
            disagreeing.append((path, verdict.facts))

    for path, facts in disagreeing:
        onto = ontologies[path]
        print(f"\n{path}: {len(facts)} disagreement(s)")
        for fact in facts[:12]:
            print("  " + ": ".join(fact))
        if len(facts) > 12:
            print(f"  ... {len(facts) - 12} more")
        axioms = onto.axioms
        if args.shrink and facts[0][0] != "engine failed":
            shows = disagreement_shows(facts[0], onto, args.engine, hermit, args.timeout)
            axioms = shrink(onto, shows, folder, os.path.basename(path)[:-4])
            small_path = path[:-4] + "-small.ofn"
            onto.write(small_path, axioms)
            print(f"  cut down to {len(axioms)} of {len(onto.axioms)} axioms, still showing "
                  f"'{': '.join(facts[0])}': {small_path}")
        if not args.quiet:
            print("  " + "\n  ".join(axioms))
    if not args.keep_all:
        keep = {p for p, _ in disagreeing}
        for p in paths:
            if p not in keep:
                os.remove(p)
                os.remove(hermit_paths[p])
        if not keep and not args.out:
            shutil.rmtree(folder, ignore_errors=True)

    print(f"\n{args.count} ontologies, seed {args.seed}: compared {tally['compared']} "
          f"({inconsistent} inconsistent for HermiT), reported incomplete {tally['incomplete']} "
          f"(checked for soundness only), HermiT gave no verdict on {tally['no-verdict']}, "
          f"the engine failed on {tally['failed']}")
    print("  detected profiles: " + ", ".join(f"{n} x {p}" for p, n in sorted(profiles.items()))
          + f"; not every axiom in an RL form for the rules: {outside}")
    if no_verdict:
        print("  HermiT gave no verdict: " + "; ".join(f"{n} x {why}" for why, n in no_verdict.items()))
    print(f"disagreements in {len(disagreeing)} file(s)" + (f", kept in {folder}" if disagreeing else ""))
    print(f"time: engine {t1 - t0:.1f} s, HermiT {t2 - t1:.1f} s ({args.jobs} at once)")
    return 1 if disagreeing else 0


if __name__ == "__main__":
    sys.exit(main())
