"""Class assertions through the module against HermiT, on random small ontologies with individuals.

    OWLREADY2_DIR=... python3 bench/dl/instances_diff.py PYTHON [--count N] [--seed S]
        [--constructs SET] [--jobs J] [--realise]

PYTHON imports _trelvanic. For every file HermiT finds consistent, every named individual and
named class is asked through `Reasoner.is_entailed(individual=..., class_=...)` on the automatic
route, and the answer set against HermiT's: its direct types (`-I`) closed under its taxonomy. A
"yes" HermiT does not give is unsound, a "no" where HermiT gives "yes" is a wrong "no"; an
answer left incomplete (IncompleteReasoningError, ResourceLimitError) is counted, not compared.
Exit status 1 on any disagreement; the files that show one are kept.
"""
from __future__ import annotations

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import answers  # noqa: E402
import random_dl  # noqa: E402
from hermit import THING, NOTHING, Hermit  # noqa: E402

ASK = r'''
import json, sys
import _trelvanic
path, individuals, classes, roles = sys.argv[1], json.loads(sys.argv[2]), json.loads(sys.argv[3]), json.loads(sys.argv[4])
realise = len(sys.argv) > 5
r = _trelvanic.Reasoner(path=path, trusted=True)
out = {}
def ask(key, **question):
    try:
        out[key] = r.is_entailed(**question)
    except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError):
        out[key] = None
if realise:
    # Every class's members from Type queries: on the DL and hybrid routes, the realisation.
    try:
        r.classify()
        members = {c: {a["x"] for a in r.query("Type(?x, <" + c + ">)")} for c in classes}
        for i in individuals:
            for c in classes:
                out[i + " " + c] = i in members[c]
        individuals = [] if not roles else individuals
    except (_trelvanic.IncompleteReasoningError, _trelvanic.ResourceLimitError):
        for i in individuals:
            for c in classes:
                out[i + " " + c] = None
        individuals = [] if not roles else individuals
    except RuntimeError:
        pass  # a route without Type queries (no taxonomy): one question each below
for i in individuals:
    for c in classes:
        ask(i + " " + c, individual=i, class_=c)
    for p in roles:
        for j in individuals:
            ask(i + " " + p + " " + j, subject=i, property=p, object=j)
print(json.dumps(out))
'''


def hermit_types(res, universe) -> set:
    """(individual, class) pairs HermiT entails: the direct types, their equivalents and every
    class above them, and owl:Thing-equivalents for everybody."""
    pairs, _unsat = answers.hermit_taxonomy(res, universe)
    ups: dict = {}
    for p in pairs:
        sub, sup = p.split("\t")
        ups.setdefault(sub, set()).add(sup)
    # A class equivalent to owl:Thing holds of every individual.
    tops = {c for g in res.groups if THING in g for c in g if c != THING}
    out = set()
    for ind, cls in res.types:
        if cls in (THING, NOTHING):
            continue
        out.add((ind, cls))
        out.update((ind, sup) for sup in ups.get(cls, ()))
    return out, tops


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("python")
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--constructs", default="alchiq,abox")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--properties", action="store_true",
                    help="also object property assertions between the named individuals, each decided on "
                         "HermiT's side by the consistency of the ontology plus the negative assertion")
    ap.add_argument("--realise", action="store_true",
                    help="ask the classes through Type queries after classify() (the realisation of every "
                         "individual at once on the DL and hybrid routes) instead of one question each")
    args = ap.parse_args()
    features = random_dl.parse_features(args.constructs)
    out_dir = tempfile.mkdtemp(prefix=f"instdiff-{args.seed}-")
    onts = {}
    for k in range(args.count):
        onto = random_dl.random_ontology(random.Random(args.seed * 100003 + k), features)
        path = os.path.join(out_dir, f"case{k}.ofn")
        onto.write(path)
        onts[path] = onto
    hermit = Hermit(instances=True).run_many(list(onts), jobs=args.jobs)
    asked = agreed = open_ = 0
    bad = []
    pending = []   # property assertions: (path, (subject, property, object), our answer)
    for path, onto in onts.items():
        res = hermit[path]
        if res.consistent is not True or not onto.individuals:
            continue
        universe = set(onto.classes)
        entailed, tops = hermit_types(res, universe)
        roles = onto.roles if args.properties else []
        done = subprocess.run([args.python, "-c", ASK, path, json.dumps(onto.individuals), json.dumps(onto.classes),
                               json.dumps(roles), *(["realise"] if args.realise else [])],
                              capture_output=True, text=True, timeout=600)
        if done.returncode != 0:
            bad.append((path, "engine failed: " + done.stderr.strip()[-300:]))
            continue
        ours = json.loads(done.stdout.strip().splitlines()[-1])
        for key, yes in ours.items():
            parts = key.split(" ")
            asked += 1
            if yes is None:
                open_ += 1
                continue
            if len(parts) == 3:
                pending.append((path, parts, yes))
                continue
            ind, cls = parts
            theirs = (ind, cls) in entailed or cls in tops
            if yes == theirs:
                agreed += 1
            else:
                bad.append((path, f"{'unsound yes' if yes else 'wrong no'}: {answers.short(ind)} : {answers.short(cls)}",
                            ind, cls))
    # Property assertions: HermiT decides each as the consistency of the ontology plus its negation.
    questions = {}
    for n, (path, (s_, p_, o_), yes) in enumerate(pending):
        neg = os.path.join(out_dir, f"{os.path.basename(path)[:-4]}-npa{n}.ofn")
        text = open(path, encoding="utf-8").read().rstrip()
        with open(neg, "w", encoding="utf-8") as f:
            f.write(text[:-1] + f"NegativeObjectPropertyAssertion(<{p_}> <{s_}> <{o_}>)\n)\n")
        questions[neg] = (path, s_, p_, o_, yes)
    decided = Hermit().run_many(list(questions), jobs=args.jobs) if questions else {}
    for neg, (path, s_, p_, o_, yes) in questions.items():
        consistent = decided[neg].consistent
        if consistent is None:
            continue
        if yes == (consistent is False):
            agreed += 1
            os.remove(neg)
        else:
            bad.append((path, f"{'unsound yes' if yes else 'wrong no'}: "
                              f"{answers.short(p_)}({answers.short(s_)}, {answers.short(o_)}), kept as {neg}"))

    # HermiT's realization (-I) is not always what its own consistency test gives (with nominals
    # it has named types that the ontology plus the type's complement does not contradict), so
    # every disagreement is asked again as that consistency test, which decides it.
    confirmed, refuted = [], 0
    negations = {}
    for n, (path, why, ind, cls) in enumerate(x for x in bad if len(x) == 4):
        neg = os.path.join(out_dir, f"{os.path.basename(path)[:-4]}-not{n}.ofn")
        text = open(path, encoding="utf-8").read().rstrip()
        with open(neg, "w", encoding="utf-8") as f:
            f.write(text[:-1] + f"ClassAssertion(ObjectComplementOf(<{cls}>) <{ind}>)\n)\n")
        negations[neg] = (path, why)
    checked = Hermit().run_many(list(negations), jobs=args.jobs) if negations else {}
    for neg, (path, why) in negations.items():
        consistent = checked[neg].consistent
        entailed = consistent is False
        if consistent is None or entailed == why.startswith("wrong no"):
            confirmed.append((path, why))
        else:
            refuted += 1
    confirmed += [(x[0], x[1]) for x in bad if len(x) == 2]
    for path, why in confirmed:
        print(f"{path}: {why}")
    print(json.dumps({"files": len(onts), "asked": asked, "agree": agreed, "incomplete": open_,
                      "disagree": len(confirmed), "hermit_realization_refuted": refuted, "kept": out_dir}))
    return 1 if confirmed else 0


if __name__ == "__main__":
    sys.exit(main())
