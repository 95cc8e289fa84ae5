#!/usr/bin/env python3
"""The bridges against what a Python user would otherwise call, end to end, in one run.

    python3 bench/bridges/compare.py [--data ../shared/data] [--peers-python PY] [--building NAME]

- expand: an rdflib graph of the Brick schema and one building in, the inferred triples added to
  it: `trelvanic.rdflib.expand(graph)` against `owlrl.DeductiveClosure(OWLRL_Semantics)
  .expand(graph)` and against reasonable (`PyReasoner.from_graph(graph)`, `reason()`, the
  triples added to the graph with `addN`).
- sync_reasoner: an owlready2 world of pizza and of wine in, the results written back:
  `trelvanic.owlready2.sync_reasoner(world)` against owlready2's own `sync_reasoner(world)`
  (HermiT, with the Java start it pays).

Each call runs in a fresh process of its own; the graph or world is loaded before the clock
starts, and the time is the one call. Peak memory is the process's maximum resident size
(loading included, the same for every tool of a row). trelvanic runs in this interpreter (which
must have trelvanic, rdflib and owlready2 installed), the peers in --peers-python (an
environment with owlrl, reasonable, rdflib and owlready2: /tmp/bench-venv, or the one
bench/run.py makes). Prints a Markdown table.
"""

from __future__ import annotations

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

CASES = {
    # case: (tools, what the call is)
    "expand": (("trelvanic", "owlrl", "reasonable"), "Brick + one building, rdflib graph in, triples added"),
    "sync-pizza": (("trelvanic", "owlready2"), "pizza.owl, owlready2 world in, results written back"),
    "sync-wine": (("trelvanic", "owlready2"), "wine.owl, owlready2 world in, results written back"),
}


def _graph(data, building):
    import rdflib

    graph = rdflib.Graph()
    for path in (os.path.join(data, "rl", "Brick.ttl"), os.path.join(data, "rl", "buildings", building)):
        graph.parse(path, format="turtle")
    return graph


def _world(data, name):
    import owlready2

    world = owlready2.World()
    world.get_ontology("file://" + os.path.join(data, "dl", name)).load()
    return world


def worker(tool, case, data, building):
    """One call, timed; prints {"seconds": ..., "result": ...} as JSON."""
    if case == "expand":
        graph = _graph(data, building)
        before = len(graph)
        if tool == "trelvanic":
            import trelvanic.rdflib

            start = time.perf_counter()
            trelvanic.rdflib.expand(graph)
        elif tool == "owlrl":
            import owlrl

            start = time.perf_counter()
            owlrl.DeductiveClosure(owlrl.OWLRL_Semantics).expand(graph)
        elif tool == "reasonable":
            import reasonable

            start = time.perf_counter()
            reasoner = reasonable.PyReasoner()
            reasoner.from_graph(graph)
            graph.addN((s, p, o, graph) for s, p, o in reasoner.reason())
        else:
            raise SystemExit(f"no tool {tool} for {case}")
        seconds = time.perf_counter() - start
        result = f"{len(graph) - before} triples added"
    else:
        world = _world(data, "pizza.owl" if case == "sync-pizza" else "wine.owl")
        if tool == "trelvanic":
            import trelvanic.owlready2

            start = time.perf_counter()
            trelvanic.owlready2.sync_reasoner(world)
        elif tool == "owlready2":
            import owlready2

            start = time.perf_counter()
            owlready2.sync_reasoner(world, debug=0)
        else:
            raise SystemExit(f"no tool {tool} for {case}")
        seconds = time.perf_counter() - start
        context = world.get_ontology("http://inferrences/").graph.c
        written = world.graph.execute("SELECT COUNT(*) FROM objs WHERE c = ?", (context,)).fetchone()[0]
        result = f"{written} triples written"
    print(json.dumps({"seconds": seconds, "result": result}))


def run(python, tool, case, data, building):
    """The worker in a fresh process: its answer (or {"error": ...}) and the
    process's peak resident size in MiB, from wait4."""
    cmd = [python, os.path.abspath(__file__), "--worker", tool, case, "--data", data, "--building", building]
    with tempfile.TemporaryFile("w+") as errors:
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=errors, text=True)
        out = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        errors.seek(0)
        err = errors.read()
    proc.returncode = os.waitstatus_to_exitcode(status)
    peak_mib = usage.ru_maxrss / 1024.0
    if proc.returncode != 0:
        return {"error": (err.strip().splitlines() or ["failed"])[-1][:200]}, peak_mib
    return json.loads(out.strip().splitlines()[-1]), peak_mib


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default=os.path.join(here, "..", "..", "..", "shared", "data"))
    parser.add_argument("--peers-python", default="/tmp/bench-venv/bin/python")
    parser.add_argument("--building", default="RPL(v1.1).ttl")
    parser.add_argument("--cases", default=",".join(CASES))
    parser.add_argument("--worker", nargs=2, metavar=("TOOL", "CASE"))
    args = parser.parse_args(argv)
    data = os.path.abspath(args.data)
    if args.worker:
        worker(args.worker[0], args.worker[1], data, args.building)
        return 0
    print("| call | input | tool | seconds | vs trelvanic | peak MiB | answer |")
    print("|---|---|---|---:|---:|---:|---|")
    for case in args.cases.split(","):
        tools, what = CASES[case]
        ours = None
        for tool in tools:
            python = sys.executable if tool == "trelvanic" else args.peers_python
            answer, peak = run(python, tool, case, data, args.building)
            if "error" in answer:
                print(f"| {case} | {what} | {tool} | - | - | {peak:.0f} | failed: {answer['error']} |", flush=True)
                continue
            seconds = answer["seconds"]
            if tool == "trelvanic":
                ours = seconds
            ratio = f"{seconds / ours:.1f}x" if ours else "-"
            print(f"| {case} | {what} | {tool} | {seconds:.3f} | {ratio} | {peak:.0f} | {answer['result']} |",
                  flush=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
