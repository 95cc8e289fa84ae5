"""Realisation against HermiT's command line: the direct types of every named individual.

For each file: HermiT with `-c -I` (classes and instances, bench/dl/hermit.py, one JVM per file,
its wall time and its own reasoning time), `trelvanic realize FILE --json` (wall time of the
command line, a process of its own) and, with --bridge, trelvanic.owlready2.sync_reasoner on the
file loaded into an owlready2 world (the call's time alone) beside HermiT on the same task:
HermiT's command line (`-c -I`) over the world's triples as owlready2 read them, written out as
N-Triples (owlready2's own sync_reasoner is never called), whose types the bridge's written back
are compared with. The command line's direct types are compared with HermiT's, each individual's
classes closed under the equivalences both report (HermiT names one class of a group of
equivalent classes where we may name another), both closed under HermiT's taxonomy, so that the
sets of all types are compared.

    python bench/dl/realise_bench.py /work/shared/data/dl/wine.owl --bridge --runs 3

Prints one JSON line per file: the times (best of --runs; wall seconds, and the processor seconds
of the command lines' processes and of the bridge's call, every thread counted), the individuals,
and the individuals whose direct types differ (none when the answers are identical).
"""
from __future__ import annotations

import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hermit import OWL, Hermit  # noqa: E402

ONTOLOGY = OWL + "Ontology"


def _script() -> str:
    here = os.path.dirname(sys.executable)
    candidate = os.path.join(here, "trelvanic")
    return candidate if os.path.exists(candidate) else (shutil.which("trelvanic") or "trelvanic")


def children_cpu() -> float:
    """Processor seconds (user and system) of the finished child processes so far."""
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def ours(path: str) -> tuple[float, dict, float]:
    start, cpu = time.perf_counter(), children_cpu()
    done = subprocess.run([_script(), "realize", path, "--json"], capture_output=True, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"trelvanic realize failed ({done.returncode}): {done.stderr.strip()}")
    return wall, {i: set(cs) for i, cs in json.loads(done.stdout).items()}, children_cpu() - cpu


def _world(path: str):
    import owlready2
    world = owlready2.World()
    world.get_ontology("file://" + os.path.abspath(path)).load()
    return world


def _world_types(world) -> dict:
    """Every named individual of an owlready2 world with the classes `is_a` lists after a reasoner
    wrote its types back. owlready2 reads an rdf:ID under an xml:base that ends in '#' as base +
    '#' + ID (wine's declarations come out as 'wine##Name', its references as 'wine#Name', and
    world.individuals() lists none of them), so the individuals are found by a query instead. The
    ontologies' own IRIs (typed owl:Ontology, which owlready2 also reads as individuals) are left
    out: no reasoner types them."""
    import owlready2
    out = {}
    for (x,) in world.sparql("SELECT DISTINCT ?x WHERE { ?x a ?c . FILTER(isIRI(?x)) }"):
        if isinstance(x, owlready2.Thing):
            types = {c.iri for c in x.is_a if hasattr(c, "iri")}
            if ONTOLOGY not in types:
                out[x.iri] = types
    return out


def bridge(path: str) -> tuple[float, dict, float]:
    """(seconds, types, processor seconds) of trelvanic.owlready2.sync_reasoner on the file loaded
    into a world of its own."""
    import trelvanic.owlready2 as tb
    world = _world(path)
    start, cpu = time.perf_counter(), time.process_time()
    tb.sync_reasoner(world)
    wall, cpu = time.perf_counter() - start, time.process_time() - cpu
    return wall, _world_types(world), cpu


def world_file(path: str, folder: str) -> str:
    """The file loaded into an owlready2 world as owlready2 reads it, written out as N-Triples (HermiT
    did not parse owlready2's RDF/XML of wine): the bridge's task, for HermiT's command line.
    owlready2's reading of a file may differ from the file's (the '#' doubled above), so the
    bridge's types are compared with HermiT's on this file, not on the original."""
    world = _world(path)
    out = os.path.join(folder, os.path.basename(path) + ".world.nt")
    with open(out, "wb") as f:
        world.save(f, format="ntriples")
    return out


def hermit(path: str) -> tuple[float, float | None, dict, list, list, float]:
    h = Hermit(instances=True, timeout=600.0, batch=1)
    start, cpu = time.perf_counter(), children_cpu()
    res = h.run(path)
    wall, cpu = time.perf_counter() - start, children_cpu() - cpu
    if res.consistent is None:
        raise SystemExit(f"HermiT gave no verdict: {res.error}")
    types: dict = {}
    for ind, cls in res.types:
        types.setdefault(ind, set()).add(cls)
    return wall, res.reason_ms, types, res.groups, res.direct, cpu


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
    ap.add_argument("--bridge", action="store_true",
                    help="also time the owlready2 bridge's sync_reasoner, beside HermiT's command line on "
                         "the world's triples")
    args = ap.parse_args()
    for path in args.files:
        h_wall, h_reason, h_types, groups, direct, h_cpu = hermit(path)
        runs = [ours(path) for _ in range(args.runs)]
        our_types = runs[0][1]
        row = {"file": os.path.basename(path), "hermit_wall_s": round(h_wall, 2), "hermit_cpu_s": round(h_cpu, 2),
               "hermit_reason_s": None if h_reason is None else round(h_reason / 1000, 2),
               "realize_s": sorted(round(r[0], 2) for r in runs),
               "realize_cpu_s": sorted(round(r[2], 2) for r in runs)}
        a, b = closed(our_types, groups, direct), closed(h_types, groups, direct)
        individuals = set(a) | set(b)
        differ = sorted(i for i in individuals if a.get(i, set()) != b.get(i, set()))
        row.update(individuals=len(individuals), differ=len(differ), differ_examples=[
            {"individual": i, "ours": sorted(a.get(i, ())), "hermit": sorted(b.get(i, ()))} for i in differ[:3]])
        if args.bridge:
            bruns = [bridge(path) for _ in range(args.runs)]
            row["sync_reasoner_s"] = sorted(round(r[0], 2) for r in bruns)
            row["sync_reasoner_cpu_s"] = sorted(round(r[2], 2) for r in bruns)
            with tempfile.TemporaryDirectory() as folder:
                w_wall, _, w_types, w_groups, w_direct, w_cpu = hermit(world_file(path, folder))
            row.update(world_hermit_wall_s=round(w_wall, 2), world_hermit_cpu_s=round(w_cpu, 2))
            a, b = closed(bruns[0][1], w_groups, w_direct), closed(w_types, w_groups, w_direct)
            row["bridge_individuals"] = len(set(a) | set(b))
            bdiffer = sorted(i for i in set(a) | set(b) if a.get(i, set()) != b.get(i, set()))
            row["bridge_differ"] = len(bdiffer)
            row["bridge_differ_examples"] = [
                {"individual": i, "bridge": sorted(a.get(i, ())), "hermit": sorted(b.get(i, ()))} for i in bdiffer[:6]]
        print(json.dumps(row), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
