"""Why classes are unsatisfiable and why an ontology is inconsistent, on real
ontologies: for every unsatisfiable class (and for an inconsistent
ontology), the time to its first justification and to all of them, and two
checks of each first set:
  (a) entailing: HermiT, run from its command line (bench/dl/hermit.py) on
      the set alone, written out by our writer as OWL/XML, proves the same
      unsatisfiability (or inconsistency);
  (b) minimal: with any one axiom taken out, a fresh reasoner of ours
      answers "not entailed".

    python bench/explain/unsat_bench.py [--only pizza,koala,wine,galen,galen-undoctored,sdh]
        [--all-limit SECONDS] [--no-hermit]

`--all-limit` bounds the search for all justifications of one class (the
count found so far is reported with a "+" when it stops there). Prints a
Markdown table; a failed check prints the class and the set and makes the
exit status 1.

`--galen-el N` instead asks k=None of pizza's two unsatisfiable classes and
of N random entailed subsumptions of GALEN-EL, and checks that the sets are
all there are: every minimal hitting set of them, taken out of the whole
ontology (saved by our writer, one axiom a line), leaves a rest that does
not entail (a missing justification would survive one of them); where the
sets' union is small enough (`--exhaustive-max` axioms), also against a walk
over all its subsets.
"""
from __future__ import annotations

import argparse
import gzip
import itertools
import os
import pathlib
import random
import shutil
import sys
import tempfile
import time
import warnings

import _trelvanic

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
DATA = pathlib.Path(os.environ.get("TRELVANIC_DATA") or REPO.parent / "shared" / "data")
sys.path.insert(0, str(REPO / "bench" / "dl"))
from hermit import Hermit  # noqa: E402

warnings.simplefilter("ignore")
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"
FILES = {
    "pizza": [DATA / "dl" / "pizza.owl"],
    "koala": [DATA / "dl" / "koala.owl"],
    "wine": [DATA / "dl" / "wine.owl"],
    "galen": [DATA / "dl" / "galen.owx"],
    "galen-undoctored": [DATA / "dl" / "galen-undoctored.owl"],
    "sdh": [DATA / "rl" / "Brick.ttl", DATA / "rl" / "buildings" / "sdh(v1.1).ttl"],
}


def document(axioms, classes=()):
    decl = [f"Declaration(Class(<{c}>))" for c in classes]
    return ("Prefix(owl:=<http://www.w3.org/2002/07/owl#>)\nPrefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n"
            "Prefix(rdf:=<http://www.w3.org/1999/02/22-rdf-syntax-ns#>)\n"
            "Prefix(rdfs:=<http://www.w3.org/2000/01/rdf-schema#>)\n"
            "Ontology(<http://example.org/justification>\n" + "\n".join(decl + list(axioms)) + "\n)\n")


class Fresh:
    """Fresh reasoners of ours over axiom texts, in a folder of their own."""

    def __init__(self, tmp):
        self.tmp, self.n = tmp, 0

    def reasoner(self, axioms, classes=()):
        self.n += 1
        path = pathlib.Path(self.tmp, f"part{self.n}.ofn")
        path.write_text(document(axioms, classes), encoding="utf-8")
        return _trelvanic.Reasoner(str(path), trusted=True)

    def holds(self, axioms, cls):
        """cls is None: the axioms are inconsistent."""
        r = self.reasoner(axioms, [cls] if cls else [])
        return (not r.is_consistent()) if cls is None else r.is_entailed(sub=cls, sup=NOTHING)

    def written(self, axioms, cls, name):
        """The set written by our writer as OWL/XML, for HermiT."""
        r = self.reasoner(axioms, [cls] if cls else [])
        del r
        onto = _trelvanic.Ontology.load_in(self.tmp, f"part{self.n}.ofn")
        out = os.path.join(self.tmp, name)
        onto.save(out)
        return out


def minimal(fresh, texts, cls):
    if not fresh.holds(texts, cls):
        return "the set does not entail"
    for i in range(len(texts)):
        if fresh.holds(texts[:i] + texts[i + 1:], cls):
            return f"not minimal: {texts[i]} can go"
    return None


class Row:
    def __init__(self, name):
        self.name = name
        self.questions = 0
        self.first = []           # seconds to the first set, per question
        self.all = []             # seconds to all sets, per question
        self.sets = 0
        self.incomplete = 0       # questions whose search for all stopped at the limit
        self.minimal_ok = 0
        self.failed = []
        self.hermit_files = []    # (path, class or None)
        self.hermit_ok = 0
        self.load = 0.0

    def line(self):
        first = sum(self.first)
        every = sum(self.all)
        worst = max(self.first) if self.first else 0.0
        sets = f"{self.sets}" + ("+" if self.incomplete else "")
        return (f"| {self.name} | {self.questions} | {self.load:.2f} | {first:.2f} | {worst:.2f} | {every:.2f} | "
                f"{sets} | {self.incomplete} | {self.minimal_ok}/{self.questions} | "
                f"{self.hermit_ok}/{len(self.hermit_files)} |")


def explain_file(name, paths, tmp, all_limit, fresh):
    row = Row(name)
    t0 = time.perf_counter()
    r = _trelvanic.Reasoner(paths=[str(p) for p in paths], trusted=True) if len(paths) > 1 else \
        _trelvanic.Reasoner(str(paths[0]), trusted=True)
    if r.is_consistent():
        questions = [c for c in r.classify()["unsatisfiable"] if c != NOTHING]
    else:
        questions = [None]
    row.load = time.perf_counter() - t0
    for i, cls in enumerate(sorted(questions, key=lambda c: c or "")):
        row.questions += 1
        t0 = time.perf_counter()
        first = r.justify(cls, NOTHING) if cls else r.justify_inconsistency()
        row.first.append(time.perf_counter() - t0)
        t0 = time.perf_counter()
        found = []
        try:
            if cls:
                r.justify(cls, NOTHING, k=None, time_limit=all_limit, on_found=found.append)
            else:
                r.justify_inconsistency(k=None, time_limit=all_limit, on_found=found.append)
        except _trelvanic.IncompleteReasoningError:
            row.incomplete += 1
        row.all.append(time.perf_counter() - t0)
        row.sets += len(found)
        texts = sorted(a["functional"] for a in first)
        problem = minimal(fresh, texts, cls)
        if problem:
            row.failed.append((cls, problem, texts))
        else:
            row.minimal_ok += 1
        row.hermit_files.append((fresh.written(texts, cls, f"{name}-{i}.owx"), cls, texts))
    return row


def hermit_check(rows, jobs):
    files = [f for row in rows for f, _, _ in row.hermit_files]
    results = Hermit(timeout=300).run_many(files, jobs=jobs)
    for row in rows:
        for path, cls, texts in row.hermit_files:
            got = results.get(path)
            proven = got is not None and (got.consistent is False or (cls is not None and cls in got.unsatisfiable))
            if proven:
                row.hermit_ok += 1
            else:
                row.failed.append((cls, f"HermiT does not prove it: {got.error if got else 'no result'}", texts))


# --- GALEN-EL: every justification ---------------------------------------


def minimal_hitting_sets(sets, limit):
    """The minimal hitting sets of `sets` (Berge's one set at a time; None
    once there are more than `limit`)."""
    hitting = [frozenset()]
    for s in sets:
        kept = [h for h in hitting if h & s]
        grown = {h | {x} for h in hitting if not h & s for x in s}
        for g in sorted(grown, key=len):
            if not any(k <= g for k in kept):
                kept.append(g)
        hitting = [h for h in kept if not any(o < h for o in kept)]
        if len(hitting) > limit:
            return None
    return hitting


UNCHECKED = "too many hitting sets to check"


class Whole:
    """An ontology saved by our writer as functional syntax, one axiom a
    line: what is left of it when some axioms (as justify writes them) are
    taken out, asked of a fresh reasoner."""

    def __init__(self, source, tmp, name):
        self.tmp = tmp
        onto = _trelvanic.Ontology.load_in(os.path.dirname(source), os.path.basename(source))
        self.path = os.path.join(tmp, name + ".ofn")
        onto.save(self.path)
        with open(self.path, encoding="utf-8") as f:
            self.lines = f.read().splitlines()
        self.present = set(self.lines)
        self.n = 0

    def entails_without(self, taken, question):
        missing = [t for t in taken if t not in self.present]
        if missing:
            raise RuntimeError(f"not a line of the saved ontology: {missing[0]}")
        self.n += 1
        path = os.path.join(self.tmp, f"without{self.n}.ofn")
        gone = set(taken)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(line for line in self.lines if line not in gone) + "\n")
        r = _trelvanic.Reasoner(path, trusted=True)
        os.unlink(path)
        return r.is_entailed(**question)


def every_set_checked(whole, fresh, sets, question, exhaustive_max, declared, max_hitting=300):
    """None when `sets` are every justification of `question`: each minimal
    hitting set of them taken out of the whole ontology leaves it without
    the entailment (a missing justification would survive one of them), and
    where their union is small, a walk over all its subsets finds exactly
    these sets. Else what failed."""
    texts = [frozenset(a["functional"] for a in s) for s in sets]
    hitting = minimal_hitting_sets(texts, max_hitting)
    if hitting is None:
        return UNCHECKED
    for h in hitting:
        if whole.entails_without(sorted(h), question):
            return f"a justification is missing: the ontology less {sorted(h)} still entails"
    union = sorted(set().union(*texts))
    if len(union) <= exhaustive_max:
        found = set()
        for size in range(1, len(union) + 1):
            for subset in itertools.combinations(union, size):
                if any(f <= set(subset) for f in found):
                    continue
                r = fresh.reasoner(list(subset), declared)
                if r.is_entailed(**question):
                    found.add(frozenset(subset))
        if found != set(texts):
            return f"{len(found)} sets by subsets, {len(texts)} by the search"
    return None


def galen_all(count, seed, tmp, all_limit, exhaustive_max, fresh):
    path = os.path.join(tmp, "galen-el.ttl")
    with gzip.open(DATA / "el" / "galen-el.nt.gz", "rb") as src, open(path, "wb") as dst:
        shutil.copyfileobj(src, dst)
    whole = Whole(path, tmp, "galen-el-saved")
    r = _trelvanic.Reasoner(path, trusted=True)
    pairs = [tuple(p) for p in r.classify()["subsumptions"] if not p[1].endswith("#Thing")]
    rng = random.Random(seed)
    questions = [dict(sub=a, sup=b) for a, b in rng.sample(pairs, count)]
    return every_checked("GALEN-EL", r, whole, fresh, questions, all_limit, exhaustive_max)


def every_checked(name, r, whole, fresh, questions, all_limit, exhaustive_max):
    failed = unchecked = 0
    times, counts = [], []
    for q in questions:
        t0 = time.perf_counter()
        try:
            sets = r.justify(**q, k=None, time_limit=all_limit)
        except _trelvanic.IncompleteReasoningError:
            print(f"| {q['sub']} | {q['sup']} | stopped at the limit |")
            failed += 1
            continue
        times.append(time.perf_counter() - t0)
        counts.append(len(sets))
        print(f"  {q['sub'].rsplit('#', 1)[-1]} ⊑ {q['sup'].rsplit('#', 1)[-1]}: {len(sets)} sets in "
              f"{times[-1]:.3f} s", flush=True)
        problem = every_set_checked(whole, fresh, sets, q, exhaustive_max, [q["sub"], q["sup"]])
        if problem == UNCHECKED:
            unchecked += 1
        elif problem:
            failed += 1
            print(f"FAIL {q['sub']} ⊑ {q['sup']}: {problem}", flush=True)
    print(f"\n{name}, {len(questions)} questions, k=None: {len(times)} answered, "
          f"median {sorted(times)[len(times) // 2] * 1000:.1f} ms, max {max(times) * 1000:.1f} ms, "
          f"sets per question {min(counts)}..{max(counts)} (total {sum(counts)}); "
          f"{len(times) - unchecked} answers checked whole (hitting sets against the whole ontology, "
          f"{whole.n} ontologies asked), {unchecked} with too many hitting sets to check; failed {failed}",
          flush=True)
    return failed


def pizza_all(tmp, all_limit, exhaustive_max, fresh):
    path = str(DATA / "dl" / "pizza.owl")
    whole = Whole(path, tmp, "pizza-saved")
    r = _trelvanic.Reasoner(path, trusted=True)
    pizza = "http://www.co-ode.org/ontologies/pizza/pizza.owl#"
    questions = [dict(sub=pizza + c, sup=NOTHING) for c in ("CheeseyVegetableTopping", "IceCream")]
    return every_checked("pizza", r, whole, fresh, questions, all_limit, exhaustive_max)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", default=",".join(FILES))
    ap.add_argument("--all-limit", type=float, default=60.0)
    ap.add_argument("--no-hermit", action="store_true")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--galen-el", type=int, default=0)
    ap.add_argument("--seed", type=int, default=11)
    ap.add_argument("--exhaustive-max", type=int, default=12)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        fresh = Fresh(tmp)
        if args.galen_el:
            failed = pizza_all(tmp, args.all_limit, args.exhaustive_max, fresh)
            failed += galen_all(args.galen_el, args.seed, tmp, args.all_limit, args.exhaustive_max, fresh)
            return 1 if failed else 0
        rows = []
        for name in args.only.split(","):
            rows.append(explain_file(name, FILES[name], tmp, args.all_limit, fresh))
            print(rows[-1].line(), flush=True)
        if not args.no_hermit:
            hermit_check(rows, args.jobs)
    print("\n| file | unsatisfiable classes (or inconsistent) | load and classify s | first sets s (sum) "
          "| slowest first s | all sets s (sum) | sets | stopped at the limit | minimal | HermiT proves it |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    failed = 0
    for row in rows:
        print(row.line())
        for cls, problem, texts in row.failed:
            failed += 1
            print(f"FAIL {row.name} {cls}: {problem}\n  " + "\n  ".join(texts))
    return 1 if failed else 0


if __name__ == "__main__":
    raise SystemExit(main())
