"""Realisation against HermiT's command line: the direct types of every named individual.

For each file: HermiT with `-c -I` (classes and instances, bench/dl/hermit.py, one JVM per file,
its wall time and its own reasoning time), `trelvanic realize FILE --json` (wall time of the
command line, a process of its own) and, with --bridge, trelvanic.owlready2.sync_reasoner on the
file loaded into an owlready2 world (the call's time alone). The direct types are compared: ours
against HermiT's, each individual's classes closed under the equivalences both report (HermiT
names one class of a group of equivalent classes where we may name another), both closed under
HermiT's taxonomy, so that the sets of all types are compared.

    python bench/dl/realise_bench.py /work/shared/data/dl/wine.owl --bridge --runs 3

Prints one JSON line per file: the times (best of --runs), the individuals, and the individuals
whose direct types differ (none when the answers are identical).
"""
from __future__ import annotations

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hermit import Hermit  # noqa: E402


def _script() -> str:
    here = os.path.dirname(sys.executable)
    candidate = os.path.join(here, "trelvanic")
    return candidate if os.path.exists(candidate) else (shutil.which("trelvanic") or "trelvanic")


def ours(path: str) -> tuple[float, dict]:
    start = time.perf_counter()
    done = subprocess.run([_script(), "realize", path, "--json"], capture_output=True, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"trelvanic realize failed ({done.returncode}): {done.stderr.strip()}")
    return wall, {i: set(cs) for i, cs in json.loads(done.stdout).items()}


def bridge(path: str, individuals) -> tuple[float, dict]:
    """(seconds, types) of sync_reasoner, read for `individuals` (HermiT's IRIs). owlready2 reads
    an rdf:ID under an xml:base that ends in '#' as base + '#' + ID (wine's names come out as
    'wine##Name', and world.individuals() lists none of them), so such names are looked up and
    read back with the '#' doubled and undoubled."""
    import owlready2
    import trelvanic.owlready2 as tb
    world = owlready2.World()
    onto = world.get_ontology("file://" + os.path.abspath(path)).load()
    start = time.perf_counter()
    tb.sync_reasoner(world)
    wall = time.perf_counter() - start
    types = {}
    for name in individuals:
        ind = world[name] or world[name.replace("#", "##", 1)]
        types[name] = set() if ind is None else {c.iri.replace("##", "#") for c in ind.is_a if hasattr(c, "iri")}
    del onto
    return wall, types


def hermit(path: str) -> tuple[float, float | None, dict, list, list]:
    h = Hermit(instances=True, timeout=600.0, batch=1)
    start = time.perf_counter()
    res = h.run(path)
    wall = time.perf_counter() - start
    if res.consistent is None:
        raise SystemExit(f"HermiT gave no verdict: {res.error}")
    types: dict = {}
    for ind, cls in res.types:
        types.setdefault(ind, set()).add(cls)
    return wall, res.reason_ms, types, res.groups, res.direct


def closed(types: dict, groups: list, direct: list) -> dict:
    """Each individual's classes closed under HermiT's taxonomy (its direct edges and its
    equivalence groups), each class named by its group's least IRI, owl:Thing left out: the
    direct types either side lists then compare as the whole sets they stand for."""
    rep = {}
    for g in groups:
        first = min(g)
        for c in g:
            rep[c] = first
    up: dict = {}
    for sub, sup in direct:
        up.setdefault(rep.get(sub, sub), set()).add(rep.get(sup, sup))
    out = {}
    for i, cs in types.items():
        todo = [rep.get(c, c) for c in cs]
        seen = set()
        while todo:
            c = todo.pop()
            if c in seen:
                continue
            seen.add(c)
            todo.extend(up.get(c, ()))
        out[i] = {c for c in seen if not c.endswith("#Thing")}
    return out


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("files", nargs="+")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--bridge", action="store_true", help="also time the owlready2 bridge's sync_reasoner")
    args = ap.parse_args()
    for path in args.files:
        h_wall, h_reason, h_types, groups, direct = hermit(path)
        runs = [ours(path) for _ in range(args.runs)]
        our_types = runs[0][1]
        row = {"file": os.path.basename(path), "hermit_wall_s": round(h_wall, 2),
               "hermit_reason_s": None if h_reason is None else round(h_reason / 1000, 2),
               "realize_s": sorted(round(r[0], 2) for r in runs)}
        a, b = closed(our_types, groups, direct), closed(h_types, groups, direct)
        individuals = set(a) | set(b)
        differ = sorted(i for i in individuals if a.get(i, set()) != b.get(i, set()))
        row.update(individuals=len(individuals), differ=len(differ), differ_examples=[
            {"individual": i, "ours": sorted(a.get(i, ())), "hermit": sorted(b.get(i, ()))} for i in differ[:3]])
        if args.bridge:
            bruns = [bridge(path, b) for _ in range(args.runs)]
            row["sync_reasoner_s"] = sorted(round(r[0], 2) for r in bruns)
            bt = closed(bruns[0][1], groups, direct)
            row["bridge_differ"] = sum(1 for i in b if bt.get(i, set()) != b[i])
        print(json.dumps(row), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
