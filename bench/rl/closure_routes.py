"""The RL closure by each road that writes one, side by side: `Ontology.rl_closure`, Spark
(`trelvanic.spark.materialize`, local mode), `Reasoner.save_inferred(closure=True)` of a data
load with every kind the rules derive and the told axioms, and `trelvanic materialize --profile
rl` on the command line.

Blank nodes are compared by what they hold (each labelled by its outgoing triples, as far down as
they go), since every road labels the schema's restriction and list nodes its own way. Prints
the count of each road, then what each holds beyond `rl_closure`, grouped by predicate (and class
for typings), with examples.

    python3 bench/rl/closure_routes.py --universities 1
    python3 bench/rl/closure_routes.py --building 'RPL(v1.1).ttl' [--no-spark]

Run it with the Python that imports `_trelvanic`, the `trelvanic` package and (for Spark) pyspark.
"""

from __future__ import annotations

import argparse
import collections
import hashlib
import os
import subprocess
import sys
import tempfile
from typing import Dict, Iterable, List, Set, Tuple

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import lubm  # noqa: E402
from run import default_data_dir  # noqa: E402

Triple = Tuple[str, str, str]
OWL = "http://www.w3.org/2002/07/owl#"
RDFS = "http://www.w3.org/2000/01/rdf-schema#"
# What a class or property expression's node is made of (what the rules derive about it, its
# subclasses and equivalents, is not).
STRUCTURE = {f"<{OWL}{name}>" for name in (
    "onProperty", "onProperties", "someValuesFrom", "allValuesFrom", "hasValue", "hasSelf", "intersectionOf",
    "unionOf", "complementOf", "oneOf", "onClass", "onDataRange", "cardinality", "minCardinality", "maxCardinality",
    "qualifiedCardinality", "minQualifiedCardinality", "maxQualifiedCardinality", "inverseOf", "onDatatype",
    "withRestrictions", "datatypeComplementOf", "members")} | {
    "<http://www.w3.org/1999/02/22-rdf-syntax-ns#first>", "<http://www.w3.org/1999/02/22-rdf-syntax-ns#rest>"}


def rows(text: str) -> List[Triple]:
    from trelvanic.spark import ntriples_rows

    return ntriples_rows(text)


def canonical(triples: Iterable[Triple]) -> Set[Triple]:
    """The triples with each blank node written as a digest of its outgoing triples (their
    predicates and objects, blank objects by their own digests), refined until the digests stop
    telling more nodes apart."""
    triples = list(triples)
    out: Dict[str, List[Tuple[str, str]]] = collections.defaultdict(list)
    for s, p, o in triples:
        if s.startswith("_:") and (p in STRUCTURE or not p.startswith(f"<{OWL}") and not p.startswith(f"<{RDFS}")):
            out[s].append((p, o))
    label = {b: "" for b in out}
    for t in (s for s, p, o in triples for s in (s, o) if s.startswith("_:")):
        label.setdefault(t, "")
    kinds = 1
    for _ in range(64):
        new = {}
        for b in label:
            body = sorted(f"{p} {label.get(o, o)}" for p, o in out.get(b, ()))
            new[b] = "_:h" + hashlib.sha1("\n".join(body).encode()).hexdigest()[:16]
        label = new
        now = len(set(label.values()))
        if now == kinds:
            break
        kinds = now
    return {(label.get(s, s), p, label.get(o, o)) for s, p, o in triples}


def by_rl_closure(schema, data_nt: str, engine: bool = False) -> Set[Triple]:
    return canonical(rows(schema.rl_closure(data_nt, engine=engine)["ntriples"]))


def by_spark(schema, data_nt: str, spark, engine: bool = False) -> Set[Triple]:
    from trelvanic import spark as ts

    result = ts.materialize(ts.frame(spark, ts.ntriples_rows(data_nt)), schema, engine=engine)
    return canonical((r.s, r.p, r.o) for r in result.closure.collect())


def merged_file(schema, data_nt: str, folder: str) -> str:
    """One N-Triples file of the schema (written by the module) and the data, the data's blank
    nodes moved apart from the writer's labels."""
    path = os.path.join(folder, "merged.nt")
    schema.save(path, format="nt")
    data = "".join(f"{_apart(s)} {p} {_apart(o)} .\n" for s, p, o in rows(data_nt))
    with open(path, "a", encoding="utf-8") as f:
        f.write(data)
    return path


def _apart(term: str) -> str:
    return "_:data" + term[2:] if term.startswith("_:") else term


def by_save_inferred(path: str, folder: str) -> Set[Triple]:
    import _trelvanic
    from trelvanic._commands import MATERIALIZED

    reasoner = _trelvanic.Reasoner(path=path, trusted=True, profile="rl")
    reasoner.classify()
    out = os.path.join(folder, "save_inferred.nt")
    reasoner.save_inferred(out, closure=True, include=MATERIALIZED, only_new=False)
    with open(out, encoding="utf-8") as f:
        return canonical(rows(f.read()))


def by_command_line(path: str, folder: str) -> Set[Triple]:
    out = os.path.join(folder, "materialize.nt")
    subprocess.run([sys.executable, "-m", "trelvanic", "materialize", path, "--profile", "rl", "-o", out, "-q"],
                   check=False)
    with open(out, encoding="utf-8") as f:
        return canonical(rows(f.read()))


def _group(t: Triple) -> str:
    s, p, o = t
    kind = "blank" if s.startswith("_:") else "named"
    if p.endswith("#type>"):
        return f"{kind} rdf:type {o if not o.startswith('_:') else 'blank'}"
    return f"{kind} {p}"


def report(name: str, extra: Set[Triple], limit: int = 12) -> None:
    groups = collections.Counter(_group(t) for t in extra)
    print(f"  {name}: {len(extra)}")
    for group, count in groups.most_common(limit):
        example = next(t for t in extra if _group(t) == group)
        print(f"    {count:8d}  {group}   e.g. {' '.join(example)}")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    which = parser.add_mutually_exclusive_group(required=True)
    which.add_argument("--universities", type=int)
    which.add_argument("--building", help="a file name under shared/data/rl/buildings")
    parser.add_argument("--same-as", type=float, default=0.0)
    parser.add_argument("--no-spark", action="store_true")
    parser.add_argument("--engine", action="store_true", help="rl_closure and Spark in the rule engine's own form")
    args = parser.parse_args(argv)

    import _trelvanic

    data_dir = default_data_dir()
    if args.universities:
        schema = _trelvanic.Ontology.load(os.path.join(data_dir, "dl", "univ-bench.owx"), trusted=True)
        lines: List[str] = []
        lubm.generate(args.universities, 0, out=lines.append, same_as=args.same_as)
        data_nt = "".join(lines)
    else:
        schema = _trelvanic.Ontology.load(os.path.join(data_dir, "rl", "Brick.ttl"), trusted=True)
        import rdflib  # the building's own triples, read as RDF (not through the OWL mapping)

        data_nt = rdflib.Graph().parse(os.path.join(data_dir, "rl", "buildings", args.building)).serialize(format="nt")

    routes: Dict[str, Set[Triple]] = {"rl_closure": by_rl_closure(schema, data_nt, args.engine)}
    with tempfile.TemporaryDirectory() as folder:
        path = merged_file(schema, data_nt, folder)
        routes["save_inferred"] = by_save_inferred(path, folder)
        routes["materialize"] = by_command_line(path, folder)
    if not args.no_spark:
        from pyspark.sql import SparkSession

        spark = (SparkSession.builder.master("local[2]").config("spark.sql.shuffle.partitions", "4")
                 .config("spark.ui.enabled", "false").config("spark.ui.showConsoleProgress", "false").getOrCreate())
        spark.sparkContext.setLogLevel("ERROR")
        routes["spark"] = by_spark(schema, data_nt, spark, args.engine)
        spark.stop()
    base = routes["rl_closure"]
    for name, triples in routes.items():
        print(f"{name}: {len(triples)} triples")
    for name, triples in routes.items():
        if name == "rl_closure":
            continue
        print(f"{name} against rl_closure: {len(triples & base)} shared")
        report(f"only in {name}", triples - base)
        report("only in rl_closure", base - triples)
    return 0


if __name__ == "__main__":
    sys.exit(main())
