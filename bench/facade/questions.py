"""Questions per second after a classification, on the shared ontologies.

    python3 bench/facade/questions.py [--questions N] [--seed S] [--only NAME ...] [--check K]

Runs on pizza and wine (DL route), GALEN-EL (EL route) and Brick with one
building (RL route), found under the shared data folder beside the
repository (or $TRELVANIC_DATA). For each: load (trusted, lenient), one
classify(), then N subsumption questions `is_entailed(sub=, sup=)` over the
classes the ontology names (half pairs the classification reported where it
reports any, half random pairs), asked twice: the first pass decides each
question, the second reads what the reasoner kept. The first pass is timed
from the first question after classify() returned, so whatever that one
builds counts. Printed per ontology: load and classify times, a second
classify(), the time of the first question (also inside the first pass),
and per pass the questions per second and the count of "yes", "no" and
refused answers (which must agree between passes). Then the same for N
class assertion questions `is_entailed(individual=, class_=)` over the
individuals the file names and the classes, and for N property assertion
questions `is_entailed(subject=, property=, object=)` over the individuals
and the object properties (half pairs the file states a property between,
asked of another property of the file where there is one), where the file
names individuals. With --check K, the first K questions of each kind are
asked again of a fresh reasoner each (loaded anew, nothing classified or
kept), and any answer that differs from the kept reasoner's is printed and
counted ("differ"). An ontology that does not classify is reported as not
classified, with the error and the time it took.
"""
import argparse
import gzip
import os
import pathlib
import random
import shutil
import sys
import tempfile
import time
import warnings

import _trelvanic


def data_dir():
    if os.environ.get("TRELVANIC_DATA"):
        return pathlib.Path(os.environ["TRELVANIC_DATA"])
    for parent in pathlib.Path(__file__).resolve().parents:
        if (parent / "shared" / "data").is_dir():
            return parent / "shared" / "data"
    return pathlib.Path("/work/shared/data")


def inputs(data, tmp):
    """(name, path) of each ontology; Brick and the building joined into one file."""
    yield "pizza", data / "dl" / "pizza.owl"
    yield "wine", data / "dl" / "wine.owl"
    galen = pathlib.Path(tmp) / "galen-el.ttl"
    with gzip.open(data / "el" / "galen-el.nt.gz", "rb") as src, open(galen, "wb") as dst:
        shutil.copyfileobj(src, dst)
    yield "galen-el", galen
    building = sorted((data / "rl" / "buildings").glob("*.ttl"))[0]
    brick = pathlib.Path(tmp) / "brick+building.ttl"
    brick.write_text((data / "rl" / "Brick.ttl").read_text(encoding="utf-8") + "\n" +
                     building.read_text(encoding="utf-8"), encoding="utf-8")
    yield f"brick+{building.stem}", brick


def snapshot(path):
    path = pathlib.Path(path)
    return _trelvanic.Ontology.load_in(str(path.parent), str(path)).to_dict()


def names(data, result):
    """The classes, individuals and object properties to ask about: the
    taxonomy's classes, else the classes of the file; the individuals and
    object properties of the file."""
    known = [(e["iri"], e["kind"]) for e in data["entities"]]
    classes = sorted({c for pair in result.get("subsumptions", []) for c in pair})
    if not classes:
        classes = sorted(iri for iri, kind in known if "Class" in kind)
    return (classes, sorted(iri for iri, kind in known if "Individual" in kind),
            sorted(iri for iri, kind in known if "ObjectProperty" in kind))


def stated_links(data):
    """(subject, object) of every object property assertion of the file."""
    out = []
    for axiom in data["axioms"]:
        body = axiom.get("ObjectPropertyAssertion")
        if isinstance(body, dict) and "subject" in body and "object" in body:
            out.append((body["subject"], body["object"]))
    return out


def ask(reasoner, questions):
    """Questions per second over all of them, the answers counted, and the
    time the first one took."""
    counts = {"yes": 0, "no": 0, "refused": 0}
    first = None
    start = time.perf_counter()
    for q in questions:
        try:
            counts["yes" if reasoner.is_entailed(**q) else "no"] += 1
        except _trelvanic.IncompleteReasoningError:
            counts["refused"] += 1
        if first is None:
            first = time.perf_counter() - start
    elapsed = time.perf_counter() - start
    return len(questions) / elapsed if elapsed > 0 else float("inf"), counts, first or 0.0


def outcome(reasoner, q):
    try:
        return reasoner.is_entailed(**q)
    except _trelvanic.IncompleteReasoningError:
        return "refused"


def check(path, kept, questions):
    """The kept reasoner's answers against a fresh reasoner's, one each."""
    differ = 0
    for q in questions:
        fresh = outcome(_trelvanic.Reasoner(path=str(path), trusted=True, lenient=True), q)
        if outcome(kept, q) != fresh:
            differ += 1
            print(f"    differs from a fresh reasoner ({fresh}): {q}")
    return differ


def run(name, path, count, seed, checked):
    warnings.simplefilter("ignore")
    t0 = time.perf_counter()
    reasoner = _trelvanic.Reasoner(path=str(path), trusted=True, lenient=True)
    t1 = time.perf_counter()
    try:
        result = reasoner.classify()
    except Exception as error:  # an engine limit: reported, not hidden
        print(f"{name}: load {t1 - t0:.3f}s  not classified after {time.perf_counter() - t1:.3f}s "
              f"({type(error).__name__}: {error})")
        return
    t2 = time.perf_counter()
    reasoner.classify()
    t3 = time.perf_counter()
    rng = random.Random(seed)
    data = snapshot(path)
    classes, people, properties = names(data, result)
    told = [tuple(p) for p in result.get("subsumptions", [])]
    pairs = rng.sample(told, min(count // 2, len(told)))
    pairs += [(rng.choice(classes), rng.choice(classes)) for _ in range(count - len(pairs))]
    rng.shuffle(pairs)
    questions = [{"sub": a, "sup": b} for a, b in pairs]
    print(f"{name}: load {t1 - t0:.3f}s  classify {t2 - t1:.3f}s  again {t3 - t2:.4f}s  "
          f"{len(classes)} classes")
    passes(reasoner, "subsumption", questions, "first question")
    kinds = [("subsumption", questions)]
    if people:
        members = [{"individual": rng.choice(people), "class_": rng.choice(classes)} for _ in range(count)]
        passes(reasoner, "instance", members, f"{len(people)} individuals, first instance question")
        kinds.append(("instance", members))
    if people and properties:
        links = stated_links(data)
        triples = [(s, rng.choice(properties), o) for s, o in rng.sample(links, min(count // 2, len(links)))]
        triples += [(rng.choice(people), rng.choice(properties), rng.choice(people))
                    for _ in range(count - len(triples))]
        rng.shuffle(triples)
        related = [{"subject": s, "property": p, "object": o} for s, p, o in triples]
        passes(reasoner, "property", related, f"{len(properties)} properties, first property question")
        kinds.append(("property", related))
    for kind, asked in kinds if checked else []:
        print(f"  {kind:11s} check {min(checked, len(asked))} against fresh reasoners: "
              f"{check(path, reasoner, asked[:checked])} differ")


def passes(reasoner, kind, questions, first):
    """Every question twice; the first pass counts from the first question
    after the classification, with whatever that one builds, and its time
    is printed too."""
    for label in ("first", "again"):
        rate, counts, alone = ask(reasoner, questions)
        if label == "first":
            print(f"  {first} {alone:.4f}s")
        print(f"  {kind:11s} {label:5s} {len(questions)} at {rate:12,.0f}/s  {counts}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--questions", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--check", type=int, default=0, metavar="K",
                        help="compare the first K questions of each kind with a fresh reasoner each")
    args = parser.parse_args()
    data = data_dir()
    with tempfile.TemporaryDirectory() as tmp:
        for name, path in inputs(data, tmp):
            if args.only and not any(name.startswith(o) for o in args.only):
                continue
            run(name, path, args.questions, args.seed, args.check)
    return 0


if __name__ == "__main__":
    sys.exit(main())
