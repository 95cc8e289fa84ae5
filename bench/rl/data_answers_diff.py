"""Differential of the RL or RDFS route's answers read from the rule engine's store against the whole file's.

Writes COUNT random small OWL 2 RL ontologies (random_rl.py), each as Turtle through the module's
writer, and opens two reasoners on each: `Reasoner(path, trusted=True, profile="rl")` (or "rdfs"
with --profile), whose data stays in the store (docs/rl-data.md), and an untrusted reasoner of the
same profile, which loads the whole file into the core model. Both are asked the same questions in turn: consistency,
every subsumption C <= D, class assertion C(a) and object property assertion p(a, b) over the
ontology's names, then classify(). Any difference (an answer, or an error's type and text) is a disagreement. With
--outside each ontology also gets a union on the right (outside RL), so the store answers "yes"
and leaves "no" to the whole file. With --undeclared each ontology is written as N-Triples without its
individuals' declarations, so that their assertions are the data's. With --buildings N the cases are Brick with each of the first N
buildings (merged as `bench/run.py --suite rl` merges them), the whole file loaded through
`Ontology.load(path, trusted=True)`, and the questions a sample: class assertions over random
individuals and classes, and told property assertions with their property and a random one.

A case whose store answered every question is counted: the file is moved away and the reasoner's
profile asked, which then fails to load the whole file; classify() follows with the file back. A fresh reasoner
on the file is classified first with the file moved away too: it succeeds only where classify()
read the store (counted), and its result (report, taxonomy and consistency) must be the whole
file's.

    python3 bench/rl/data_answers_diff.py --count 300 --seed 5 [--outside] [--undeclared] [--profile rdfs]
    python3 bench/rl/data_answers_diff.py --buildings 10 [--sample 1500] [--profile rdfs]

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
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import _trelvanic  # noqa: E402
import random_rl  # noqa: E402

OWL = "http://www.w3.org/2002/07/owl#"
OUTSIDE_RL = "\n:A0 <http://www.w3.org/2000/01/rdf-schema#subClassOf> [ a owl:Class ; owl:unionOf ( :A1 :A2 ) ] .\n"


def outcome(call):
    try:
        return ("ok", call())
    except Exception as error:  # compared as the answer is
        return ("error", type(error).__name__, str(error))


def random_questions(onto):
    ns = random_rl.NS
    for c in onto.classes:
        for d in onto.classes:
            yield f"{c} <= {d}", lambda r, c=c, d=d: r.is_entailed(sub=ns + c, sup=ns + d)
    for a in onto.individuals:
        for c in onto.classes:
            yield f"{c}({a})", lambda r, a=a, c=c: r.is_entailed(individual=ns + a, class_=ns + c)
        for p in onto.properties:
            for b in onto.individuals:
                yield f"{p}({a}, {b})", lambda r, a=a, p=p, b=b: r.is_entailed(subject=ns + a, property=ns + p,
                                                                              object=ns + b)


def sampled_questions(ontology, rng, count):
    """`count` class assertions over random individuals and classes; each told property
    assertion of a sample asked with its property and with a random one."""
    told = ontology.to_dict()
    named = {}
    for e in told["entities"]:
        named.setdefault(e["kind"], []).append(e["iri"])
    individuals, classes, properties = (named.get(k, []) for k in ("Individual", "Class", "ObjectProperty"))
    for _ in range(count if individuals and classes else 0):
        a, c = rng.choice(individuals), rng.choice(classes)
        yield f"{c}({a})", lambda r, a=a, c=c: r.is_entailed(individual=a, class_=c)
    links = [x["ObjectPropertyAssertion"] for x in told["axioms"] if "ObjectPropertyAssertion" in x]
    for x in rng.sample(links, min(count // 5, len(links))):
        for p in (x["property"], rng.choice(properties)):
            yield f"{p}({x['subject']}, {x['object']})", lambda r, x=x, p=p: r.is_entailed(
                subject=x["subject"], property=p, object=x["object"])


def cases(args, work):
    """(name, path, text, reasoner on the whole file, questions) per case."""
    if args.buildings:
        from harness.data import Inputs
        from run import default_data_dir
        inputs = Inputs(default_data_dir(), os.path.join(work, "inputs"), os.path.join(args.venv, "bin", "python"))
        rng = random.Random(args.seed)
        for building in inputs.buildings(args.buildings):
            path, why = inputs.rl_input(building)
            if path is None:
                print(f"{os.path.basename(building)}: not prepared ({why})")
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            ontology = _trelvanic.Ontology.load(path, trusted=True)
            whole = _trelvanic.Reasoner(ontology=ontology, profile=args.profile)
            yield os.path.basename(building), path, text, whole, list(sampled_questions(ontology, rng, args.sample))
        return
    for k in range(args.count):
        onto = random_rl.random_ontology(random.Random(args.seed * 100003 + k))
        ofn, ttl = os.path.join(work, f"case{k}.ofn"), os.path.join(work, f"case{k}.ttl")
        onto.write(ofn)
        text = _trelvanic.Ontology.load(ofn).serialize("ttl") + (OUTSIDE_RL if args.outside else "")
        if args.undeclared:
            # N-Triples without the individuals' declarations: their assertions are data.
            ttl = os.path.join(work, f"case{k}.nt")
            text = "".join(line for line in _trelvanic.Ontology.parse(text, "ttl").serialize("nt").splitlines(True)
                           if not line.rstrip().endswith(f"<{OWL}NamedIndividual> ."))
        with open(ttl, "w", encoding="utf-8") as f:
            f.write(text)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            whole = _trelvanic.Reasoner(path=ttl, profile=args.profile)
        yield f"case {k}", ttl, text, whole, list(random_questions(onto))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--outside", action="store_true", help="add an axiom outside RL to each ontology")
    ap.add_argument("--undeclared", action="store_true",
                    help="write N-Triples without the individuals' declarations, so that their assertions are data")
    ap.add_argument("--profile", default="rl", choices=["rl", "rdfs"], help="the route both reasoners take")
    ap.add_argument("--buildings", type=int, help="Brick with each of the first N buildings instead")
    ap.add_argument("--sample", type=int, default=1500, help="class assertions asked of each building")
    ap.add_argument("--venv", default="/tmp/bench-venv", help="the Python environment that merges the buildings")
    args = ap.parse_args()
    asked = disagreements = store_only = store_classified = count = 0
    with tempfile.TemporaryDirectory() as work:
        for name, path, text, whole, asks in cases(args, work):
            count += 1
            # A second classify() of one reasoner reports the run again on what the first left.
            fresh = _trelvanic.Reasoner(path=path, trusted=True, profile=args.profile)
            os.rename(path, path + ".away")
            from_store = outcome(fresh.classify)
            os.rename(path + ".away", path)
            if from_store[0] == "ok":
                store_classified += 1
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    told = _trelvanic.Reasoner(path=path, profile=args.profile) if not args.buildings else \
                        _trelvanic.Reasoner(ontology=_trelvanic.Ontology.load(path, trusted=True), profile=args.profile)
                    expected = outcome(told.classify)
                if from_store != expected:
                    disagreements += 1
                    print(f"{name}: classify() from the store differs: {from_store} != {expected}")
            data = _trelvanic.Reasoner(path=path, trusted=True, profile=args.profile)
            for question, ask in [("consistency", lambda r: r.check_consistency())] + asks:
                asked += 1
                if outcome(lambda: ask(data)) != outcome(lambda: ask(whole)):
                    disagreements += 1
                    print(f"{name}: {question}: {outcome(lambda: ask(data))} != {outcome(lambda: ask(whole))}")
            # The profile needs the whole file: with the file away it fails only where the store
            # answered every question.
            os.rename(path, path + ".away")
            store_only += outcome(lambda: data.profile)[0] == "error"
            os.rename(path + ".away", path)
            classified = outcome(data.classify)
            if classified != outcome(whole.classify):
                disagreements += 1
                print(f"{name}: classify() differs")
    print(f"{count} cases, {asked} questions, {disagreements} disagreements; "
          f"the store answered every question of {store_only} cases and classify() of {store_classified}")
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
