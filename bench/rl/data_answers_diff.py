"""Differential of the RL or RDFS route's answers read from the rule engine's store against the whole file's.

Writes COUNT random small OWL 2 RL ontologies (random_rl.py), each as Turtle through the module's
writer, and opens two reasoners on each: `Reasoner(path, trusted=True, profile="rl")` (or "rdfs"
with --profile), whose data stays in the store (docs/rl-data.md), and an untrusted reasoner of the
same profile, which loads the whole file into the core model. Both are asked the same questions in turn: consistency,
every class assertion C(a) and object property assertion p(a, b) over the ontology's names, then
classify(). Any difference (an answer, or an error's type and text) is a disagreement. With
--outside each ontology also gets a union on the right (outside RL), so the store answers "yes"
and leaves "no" to the whole file.

A case whose store answered every question is counted: the file is removed before classify(),
which then fails to load the whole file (and is asked again with the file back).

    python3 bench/rl/data_answers_diff.py --count 300 --seed 5 [--outside] [--profile rdfs]

Run it with a Python that imports `_trelvanic`. Exit status 1 on any disagreement.
"""

from __future__ import annotations

import argparse
import os
import random
import sys
import tempfile
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _trelvanic  # noqa: E402
import random_rl  # noqa: E402

OUTSIDE_RL = "\n:A0 <http://www.w3.org/2000/01/rdf-schema#subClassOf> [ a owl:Class ; owl:unionOf ( :A1 :A2 ) ] .\n"


def outcome(call):
    try:
        return ("ok", call())
    except Exception as error:  # compared as the answer is
        return ("error", type(error).__name__, str(error))


def questions(onto):
    ns = random_rl.NS
    yield "consistency", lambda r: r.check_consistency()
    for a in onto.individuals:
        for c in onto.classes:
            yield f"{c}({a})", lambda r, a=a, c=c: r.is_entailed(individual=ns + a, class_=ns + c)
        for p in onto.properties:
            for b in onto.individuals:
                yield f"{p}({a}, {b})", lambda r, a=a, p=p, b=b: r.is_entailed(subject=ns + a, property=ns + p,
                                                                              object=ns + b)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--outside", action="store_true", help="add an axiom outside RL to each ontology")
    ap.add_argument("--profile", default="rl", choices=["rl", "rdfs"], help="the route both reasoners take")
    args = ap.parse_args()
    asked = disagreements = store_only = 0
    with tempfile.TemporaryDirectory() as work:
        for k in range(args.count):
            onto = random_rl.random_ontology(random.Random(args.seed * 100003 + k))
            ofn, ttl = os.path.join(work, f"case{k}.ofn"), os.path.join(work, f"case{k}.ttl")
            onto.write(ofn)
            text = _trelvanic.Ontology.load(ofn).serialize("ttl") + (OUTSIDE_RL if args.outside else "")
            with open(ttl, "w", encoding="utf-8") as f:
                f.write(text)
            data = _trelvanic.Reasoner(path=ttl, trusted=True, profile=args.profile)
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                whole = _trelvanic.Reasoner(path=ttl, profile=args.profile)
            for name, ask in questions(onto):
                asked += 1
                if outcome(lambda: ask(data)) != outcome(lambda: ask(whole)):
                    disagreements += 1
                    print(f"case {k}: {name}: {outcome(lambda: ask(data))} != {outcome(lambda: ask(whole))}")
            os.remove(ttl)
            classified = outcome(data.classify)
            if classified[0] == "error":
                store_only += 1
                with open(ttl, "w", encoding="utf-8") as f:
                    f.write(text)
                classified = outcome(data.classify)
            if classified != outcome(whole.classify):
                disagreements += 1
                print(f"case {k}: classify() differs")
    print(f"{args.count} cases, {asked} questions, {disagreements} disagreements; "
          f"the store answered every question of {store_only} cases")
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
