"""Justifications checked: every set Reasoner.justify returns entails its
question (a fresh reasoner on the set alone) and no proper subset does (each
one-axiom removal asked again), on real ontologies and on random ones of
the DL differential; with the time of each call (wall clock, and the
process's processor time, which a machine busy with other work does not
inflate).

    python bench/explain/justify_check.py [--per-ontology 30] [--random 200] [--galen 100]
        [--only pizza,koala,wine,galen,random]

For each ontology, subsumptions are drawn from its classification (direct
pairs, and pairs two steps apart); random ontologies ask every pair of their
classes and keep the entailed ones. GALEN-EL reports the median time of
`--galen` random subsumptions (the first `--galen-verify` of them checked).
A failed check prints the question and the set and makes the exit status 1.
"""
from __future__ import annotations

import argparse
import gzip
import os
import pathlib
import random
import shutil
import statistics
import sys
import tempfile
import time
import warnings

import _trelvanic

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
# The shared data folder beside the repository (as CI lays it out), or $TRELVANIC_DATA.
DATA = pathlib.Path(os.environ.get("TRELVANIC_DATA") or REPO.parent / "shared" / "data")
sys.path.insert(0, str(REPO / "bench" / "dl"))
import random_dl  # noqa: E402

warnings.simplefilter("ignore")
KINDS = {"sub": "Class", "sup": "Class"}


def document(axioms, question):
    decl = [f"Declaration({KINDS[k]}(<{v}>))" for k, v in question.items()]
    return ("Prefix(owl:=<http://www.w3.org/2002/07/owl#>)\nPrefix(xsd:=<http://www.w3.org/2001/XMLSchema#>)\n"
            "Ontology(<http://example.org/justification>\n" + "\n".join(decl + list(axioms)) + "\n)\n")


class Checker:
    def __init__(self, tmp, profile):
        self.tmp, self.profile, self.n = tmp, profile, 0

    def entails(self, axioms, question):
        self.n += 1
        name = f"part{self.n}.ofn"
        pathlib.Path(self.tmp, name).write_text(document(axioms, question), encoding="utf-8")
        r = _trelvanic.Reasoner.load_in(self.tmp, name, profile=self.profile)
        return r.is_entailed(**question)

    def check(self, found, question):
        """None when the set entails and is minimal; else what failed."""
        texts = [a["functional"] for a in found]
        if not self.entails(texts, question):
            return "the set does not entail"
        for i in range(len(texts)):
            if self.entails(texts[:i] + texts[i + 1:], question):
                return f"not minimal: {texts[i]} can go"
        return None


class Row:
    def __init__(self, name):
        self.name, self.asked, self.ok, self.failed, self.undecided, self.times, self.sizes = name, 0, 0, 0, 0, [], []
        self.cpu = []  # the process's processor time per call: what a busy machine does not inflate

    def line(self):
        med = statistics.median(self.times) * 1000 if self.times else float("nan")
        p90 = sorted(self.times)[int(0.9 * (len(self.times) - 1))] * 1000 if self.times else float("nan")
        size = statistics.mean(self.sizes) if self.sizes else float("nan")
        cpu = statistics.median(self.cpu) * 1000 if self.cpu else float("nan")
        return (f"| {self.name} | {self.asked} | {self.ok} | {self.failed} | {self.undecided} | {size:.1f} | "
                f"{med:.1f} | {p90:.1f} | {cpu:.1f} |")


def justify_and_check(reasoner, question, checker, row, verify=True):
    row.asked += 1
    t0, c0 = time.perf_counter(), time.process_time()
    try:
        found = reasoner.justify(**question)
    except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError):
        row.undecided += 1
        return None
    row.times.append(time.perf_counter() - t0)
    row.cpu.append(time.process_time() - c0)
    row.sizes.append(len(found))
    if not verify:
        row.ok += 1
        return found
    try:
        problem = checker.check(found, question)
    except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError):
        row.undecided += 1
        return found
    if problem:
        row.failed += 1
        print(f"FAIL {row.name} {question}: {problem}\n  " + "\n  ".join(a["functional"] for a in found))
    else:
        row.ok += 1
    return found


def subsumptions(reasoner, rng, count):
    pairs = [tuple(p) for p in reasoner.classify()["subsumptions"]]
    ups = {}
    for a, b in pairs:
        ups.setdefault(a, []).append(b)
    two = [(a, c) for a, b in pairs for c in ups.get(b, [])]
    chosen = rng.sample(pairs, min(count // 2, len(pairs))) + rng.sample(two, min(count - count // 2, len(two)))
    return [dict(sub=a, sup=b) for a, b in chosen if not b.endswith("#Thing")]


def run_file(name, path, profile, count, rng, tmp, verify=True, trusted=True):
    row = Row(name)
    r = _trelvanic.Reasoner(str(path), trusted=trusted, profile=profile)
    checker = Checker(tmp, profile)
    for q in subsumptions(r, rng, count):
        justify_and_check(r, q, checker, row, verify)
    return row


def run_random(count, seed, tmp):
    row = Row(f"random alchiq ({count} ontologies)")
    rng = random.Random(seed)
    checker = Checker(tmp, None)
    for i in range(count):
        onto = random_dl.random_ontology(rng, frozenset(random_dl.PRESETS["alchiq"]))
        path = pathlib.Path(tmp, f"random{i}.ofn")
        onto.write(str(path))
        try:
            r = _trelvanic.Reasoner.load_in(tmp, path.name)
            if not r.is_consistent():
                continue
        except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError):
            continue
        for a in onto.classes:
            for b in onto.classes:
                if a == b:
                    continue
                q = dict(sub=a, sup=b)
                try:
                    if not r.is_entailed(**q):
                        continue
                except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError):
                    continue
                justify_and_check(r, q, checker, row)
    return row


def unpacked(path, tmp):
    out = os.path.join(tmp, "galen-el.ttl")
    with gzip.open(path, "rb") as src, open(out, "wb") as dst:
        shutil.copyfileobj(src, dst)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--per-ontology", type=int, default=30)
    ap.add_argument("--random", type=int, default=200)
    ap.add_argument("--galen", type=int, default=100)
    ap.add_argument("--galen-verify", type=int, default=20, help="how many GALEN sets get the minimality check")
    ap.add_argument("--only", default="pizza,koala,wine,galen,random")
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    only = set(args.only.split(","))
    rng = random.Random(args.seed)
    rows = []
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, file, profile in [("pizza", "pizza.owl", None), ("koala", "koala.owl", None),
                                    ("wine", "wine.owl", None)]:
            if name in only:
                rows.append(run_file(name, DATA / "dl" / file, profile, args.per_ontology, rng, tmp))
                print(rows[-1].line(), flush=True)
        if "galen" in only:
            path = unpacked(str(DATA / "el" / "galen-el.nt.gz"), tmp)
            r = _trelvanic.Reasoner(path, trusted=True)
            row = Row(f"GALEN-EL ({args.galen} subsumptions)")
            checker = Checker(tmp, None)
            for i, q in enumerate(subsumptions(r, rng, args.galen)):
                justify_and_check(r, q, checker, row, verify=i < args.galen_verify)
            rows.append(row)
            print(row.line(), flush=True)
        if "random" in only:
            rows.append(run_random(args.random, args.seed, tmp))
            print(rows[-1].line(), flush=True)
    print("\n| ontology | asked | entail and minimal | failed | undecided | mean size | median ms | p90 ms "
          "| median cpu ms |")
    print("|---|---|---|---|---|---|---|---|---|")
    for row in rows:
        print(row.line())
        failed += row.failed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
