"""A digest of everything the RL route answers for each building, to show a change leaves every
answer as it was.

For each input of `bench/run.py --suite rl` (Brick, the OWL and RDFS vocabularies and one building,
merged; prepared by `bench/run.py --suite rl --setup`) writes one line: the input's name and a
hash of each of
  - classify()'s dictionary, as the benchmark calls it (Reasoner(path=..., profile="rl",
    lenient=True)), in its own order;
  - check_consistency() after it;
  - the inferred ontology with every part the route gives, the told axioms merged in, in
    functional syntax;
  - the materialised ontology itself (a shared Ontology after classify(), in functional syntax);
  - with --closure PROGRAM (bench/rl/bench_rl_call of a build), the closure it writes, sorted;
  - is_entailed() after classify(), asked of a spread of the named classes (each pair) and named
    individuals (each with each class), answered from what the classification kept.

    python3 bench/rl/digest.py [--work build/bench-work] [--closure build/rel/bench/rl/bench_rl_call] > before.txt
    ... change, rebuild ...
    python3 bench/rl/digest.py ... > after.txt && diff before.txt after.txt

Run it with the Python that imports `_trelvanic` (PYTHONPATH may name a build tree). --keep DIR
also writes each answer in full under DIR, to look at a difference.
"""

from __future__ import annotations

import argparse
import glob
import re
import hashlib
import json
import os
import subprocess
import sys

import _trelvanic

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

PARTS = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion", "SubObjectProperty",
         "PropertyAssertion", "SameIndividual", "SubDataProperty")


def answers(path: str, closure: str | None) -> dict[str, str]:
    """Each answer about the input at `path`, as text."""
    out = {}
    reasoner = _trelvanic.Reasoner(path=path, profile="rl", lenient=True)
    out["classify"] = json.dumps(reasoner.classify(), sort_keys=True)
    out["consistency"] = json.dumps(reasoner.check_consistency(), sort_keys=True)
    try:
        inferred = reasoner.inferred_ontology(include=PARTS, only_new=False)
        out["inferred"] = inferred.serialize("ofn")
    except Exception as exc:  # an undecided part is an answer too
        out["inferred"] = f"{type(exc).__name__}: {exc}"
    shared = _trelvanic.Ontology.load(path, lenient=True)
    _trelvanic.Reasoner(ontology=shared, profile="rl").classify()
    out["materialised"] = shared.serialize("ofn")
    out["questions"] = questions(reasoner, out["materialised"])
    if closure:
        done = subprocess.run([closure, "--closure", path], capture_output=True, text=True, check=True)
        out["closure"] = "\n".join(sorted(done.stdout.splitlines()))
    return out


def spread(names: list[str], count: int) -> list[str]:
    step = max(1, len(names) // count)
    return names[::step][:count]


def questions(reasoner, ofn: str, count: int = 25) -> str:
    """Each answer (or error) of is_entailed() over a spread of the declared classes and
    individuals of the materialised ontology `ofn`."""
    classes = spread(sorted(set(re.findall(r"Declaration\(Class\(<([^>]*)>\)\)", ofn))), count)
    people = spread(sorted(set(re.findall(r"Declaration\(NamedIndividual\(<([^>]*)>\)\)", ofn))), count)
    lines = []

    def ask(text, **kw):
        try:
            lines.append(f"{text} {reasoner.is_entailed(**kw)}")
        except Exception as exc:
            lines.append(f"{text} {type(exc).__name__}: {exc}")

    for a in classes:
        for b in classes:
            ask(f"SubClassOf({a} {b})", sub=a, sup=b)
    for x in people:
        for c in classes:
            ask(f"ClassAssertion({c} {x})", individual=x, class_=c)
    return "\n".join(lines)


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--work", default=os.path.join(REPO, "build", "bench-work"), help="bench/run.py's work folder")
    ap.add_argument("--closure", help="bench_rl_call of a build, for the closure it writes")
    ap.add_argument("--limit", type=int, help="only the first N inputs (by name)")
    ap.add_argument("--keep", help="folder for every answer in full")
    args = ap.parse_args(argv)
    inputs = sorted(glob.glob(os.path.join(args.work, "data", "rl", "brick+*.ttl")))[:args.limit]
    if not inputs:
        print(f"no inputs under {args.work}/data/rl: run bench/run.py --suite rl --setup first", file=sys.stderr)
        return 1
    for path in inputs:
        name = os.path.basename(path)[:-4]
        texts = answers(path, args.closure)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for key, text in texts.items():
                with open(os.path.join(args.keep, f"{name}.{key}"), "w") as f:
                    f.write(text)
        digests = " ".join(f"{k}={hashlib.sha256(v.encode()).hexdigest()[:16]}" for k, v in texts.items())
        print(f"{name} {digests}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
