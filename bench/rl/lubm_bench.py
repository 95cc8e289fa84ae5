"""The RL route at data scale beside reasonable, on LUBM-style universities (bench/rl/lubm.py).

For each size (default 5, 20, 50, 100 and 200 universities) writes one N-Triples file, the univ-bench
schema's triples and then the data (cached under --work, beside a `.ttl` link to it for
reasonable, which reads Turtle by that name only), and runs each tool on it in a fresh
process, one after the other:

- trelvanic: `Reasoner(path=FILE, trusted=True, profile="rl", <limits raised>)` then `classify()`,
  read from the rule engine's store where it can be (facade/rl_data.h), else after a load of the
  whole file into the core model and a merge of the closure back as axioms; with --module, once
  per build's module (before and after a change, say), each row labelled;
- consistency (a tool of its own): the same reasoner, then `check_consistency()`, which reads
  the rule engine's store the data was loaded into (facade/rl_data.h), no axiom per triple;
- write (a tool of its own): the same reasoner, then the inferred closure written to an
  N-Triples file as `trelvanic materialize` writes it (every part, with the told axioms):
  `save_inferred(OUT, include=..., closure=True, only_new=False)`, read from the rule engine's
  store where classify() is (facade/rl_data.h); derived is the file's lines;
- write-ontology: the same through `inferred_ontology(...)` and `Ontology.save(OUT)`, the road
  the command line took before `save_inferred`: the whole file's core model and the closure merged;
- auto, auto-consistency: `classify()` and `check_consistency()` on the automatic route
  (profile=None), where univ-bench's Horn schema has the data decided by the Horn engine's road
  over the data kept as triples (facade/horn_store.h), the taxonomy the schema's;
- auto-types: on the automatic route `classify()`, then `query("Type(?x, <C>)")` for every class
  the classification names: the class assertions of every named individual; derived counts the
  (individual, class) pairs;
- auto-write: `save_inferred` as for write, on the automatic route;
- reasonable (from the benchmark environment): `PyReasoner().load_file(FILE)` then `reason()`;
- with --data-program BUILD/bench/rl/bench_rl_data, trelvanic with the data kept as triples (the
  schema alone through the core model, parser/schema_data.h): its load (reading, split, schema)
  and materialisation (the rule engine's closure), derived counting the closure's new triples.
  Several programs (two builds, before and after a change, say) give a row each, labelled
  `LABEL=PATH` or by their position.

Prints one Markdown table: input triples, load and materialisation seconds, input triples per
second end to end (load and materialisation), the process's peak resident memory and that per
input triple, the CPU seconds the process used (user and system, all threads), and what each
tool reports it derived (trelvanic: inferred axioms; reasonable: the closure's triples;
consistency: nothing, its verdict instead).

    python3 bench/rl/lubm_bench.py [--sizes 1 5 20 50] [--tools trelvanic consistency reasonable]
                                   [--threads N ...] [--work DIR] [--venv /tmp/bench-venv]
                                   [--data-program [LABEL=]BENCH_RL_DATA ...] [--module [LABEL=]DIR ...]

Run it with a Python that imports `_trelvanic`; `--threads 1 8` runs trelvanic twice a size,
with TRELVANIC_RL_THREADS set to each. `--cores 2 8` runs every tool (reasonable too) once per
count, bound to that many CPUs (the first ones the process may use, through its affinity), with
TRELVANIC_RL_THREADS set to the count unless --threads says otherwise; the rows say `N cores`.
`--max-rss-gib G` leaves out reasonable at sizes whose input, at the bytes a triple it took at
the largest size it finished, would pass G GiB. Times are wall-clock on whatever else the machine
runs.
"""

from __future__ import annotations

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import lubm  # noqa: E402
from run import default_data_dir  # noqa: E402

SCHEMA = os.path.join(default_data_dir(), "dl", "univ-bench.owx")

TRELVANIC = r"""
import json, resource, sys, time
import _trelvanic
big = 1 << 40
# "auto:classify" asks the automatic route (profile=None), a bare call the RL route.
profile, _, call = sys.argv[2].rpartition(":")
profile = None if profile == "auto" else (profile or "rl")
start = time.perf_counter()
reasoner = _trelvanic.Reasoner(path=sys.argv[1], trusted=True, profile=profile, max_file_bytes=big,
                               max_entities=big, max_axioms=big)
loaded = time.perf_counter()
parts = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion", "SubObjectProperty",
         "SubDataProperty", "PropertyAssertion", "SameIndividual", "Other")
out = sys.argv[3] if len(sys.argv) > 3 else None
if call == "save_inferred":
    # The automatic route's taxonomy and class assertions (it draws no property hierarchy).
    result = reasoner.save_inferred(out, include=parts if profile else parts[:4], closure=True, only_new=False)
elif call == "types":
    # Every named individual's classes: the members of every class the classification names.
    classes = sorted({c for pair in reasoner.classify()["subsumptions"] for c in pair
                      if not c.startswith("http://www.w3.org/2002/07/owl#")})
    result = sum(len(reasoner.query("Type(?x, <" + c + ">)")) for c in classes)
elif call == "save_ontology":
    result = reasoner.inferred_ontology(include=parts, closure=True, only_new=False).save(out)
else:
    result = getattr(reasoner, call)()
done = time.perf_counter()
rss = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
if out:
    with open(out, "rb") as f:
        derived = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 24), b""))
    derived = f"{derived:,} lines"
else:
    derived = (result.get("inferred_axioms", f"{len(result.get('subsumptions', []))} subsumptions")
               if call == "classify" else f"{result:,} pairs" if call == "types" else json.dumps(result))
print(json.dumps({"load": loaded - start, "reason": done - loaded, "derived": derived, "rss": rss}))
"""

# What each of trelvanic's tools asks of the reasoner.
TRELVANIC_CALLS = {"trelvanic": "classify", "consistency": "check_consistency", "write": "save_inferred",
                   "write-ontology": "save_ontology", "auto": "auto:classify",
                   "auto-consistency": "auto:check_consistency", "auto-types": "auto:types",
                   "auto-write": "auto:save_inferred"}

REASONABLE = r"""
import json, resource, sys, time
import reasonable
start = time.perf_counter()
reasoner = reasonable.PyReasoner()
reasoner.load_file(sys.argv[1])
loaded = time.perf_counter()
closure = reasoner.reason()
done = time.perf_counter()
print(json.dumps({"load": loaded - start, "reason": done - loaded, "derived": len(closure),
                  "rss": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024}))
"""


def data_file(work: str, universities: int, seed: int, schema: str) -> tuple[str, int]:
    """The cached input for `universities` and its triple count (written once)."""
    path = os.path.join(work, f"lubm-{universities}-s{seed}.nt")
    count_path = path + ".count"
    if not (os.path.exists(path) and os.path.exists(count_path)):
        count = lubm.write(universities, path, seed, schema)
        with open(count_path, "w", encoding="utf-8") as f:
            f.write(str(count))
    # reasonable picks its parser by the file's extension and reads N-Triples as Turtle.
    turtle = path[:-3] + ".ttl"
    if not os.path.exists(turtle):
        os.symlink(os.path.basename(path), turtle)
    with open(count_path, encoding="utf-8") as f:
        return path, int(f.read())


def bound_to(cores: int):
    """A function that binds the child process to the first `cores` CPUs this one may use."""
    if not cores:
        return None
    allowed = sorted(os.sched_getaffinity(0))[:cores]
    return lambda: os.sched_setaffinity(0, allowed)


def run(tool: str, path: str, python: str, env: dict, cores: int = 0) -> dict:
    if tool == "triples":
        command = [python, path]
    else:
        command = [python, "-c", REASONABLE, path]
        if tool in TRELVANIC_CALLS:
            command = [python, "-c", TRELVANIC, path, TRELVANIC_CALLS[tool]]
            if "write" in tool:
                command.append(path + f".written-{os.getpid()}.nt")
    before = os.times()
    done = subprocess.run(command, capture_output=True, text=True, env=env, preexec_fn=bound_to(cores))
    after = os.times()
    if "write" in tool and os.path.exists(command[-1]):
        os.unlink(command[-1])
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    if done.returncode != 0:
        return {"error": (done.stderr.strip().splitlines() or [f"exit {done.returncode}"])[-1][:120]}
    r = json.loads(done.stdout.strip().splitlines()[-1])
    if tool == "triples":
        r = {"load": r["load_s"], "reason": r["reason_s"], "derived": r["derived"], "rss": r["rss"]}
    r["cpu"] = cpu
    return r


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", type=int, nargs="+", default=[5, 20, 50, 100, 200])
    parser.add_argument("--cores", type=int, nargs="+", default=[0],
                        help="CPUs each tool's process is bound to, a row each (0: unbound)")
    parser.add_argument("--max-rss-gib", type=float, default=0,
                        help="skip reasonable where its estimated peak passes this many GiB (0: never skip)")
    parser.add_argument("--tools", nargs="+", default=["trelvanic", "reasonable"])
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--threads", type=int, nargs="+", default=[0],
                        help="TRELVANIC_RL_THREADS for trelvanic's process, one row each (0: its default)")
    parser.add_argument("--work", default="/tmp/trelvanic-lubm")
    parser.add_argument("--schema", default=SCHEMA)
    parser.add_argument("--venv", default="/tmp/bench-venv")
    parser.add_argument("--module", nargs="+", default=[],
                        help="a folder holding a build's _trelvanic (LABEL=DIR or DIR): trelvanic's rows run with it "
                             "first on PYTHONPATH, a row each")
    parser.add_argument("--data-program", nargs="+", default=[],
                        help="bench_rl_data of a build (LABEL=PATH or PATH): one more row a size each, the data as triples")
    args = parser.parse_args(argv)
    tools = list(args.tools)
    programs = []
    for k, program in enumerate(args.data_program):
        label, _, path = program.rpartition("=")
        programs.append((label or (str(k + 1) if len(args.data_program) > 1 else ""), path))
    modules = []
    for k, module in enumerate(args.module):
        label, _, folder = module.rpartition("=")
        modules.append((label or str(k + 1), folder))
    at = tools.index("trelvanic") + 1 if "trelvanic" in tools else 0
    tools[at:at] = [("triples", label, path) for label, path in programs]
    os.makedirs(args.work, exist_ok=True)
    print("| tool | universities | triples | load s | materialise s | triples/s | peak MiB | B/triple | CPU s | derived |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    reasonable_bytes = 0.0  # per input triple, at the largest size reasonable finished
    for size in args.sizes:
        path, triples = data_file(args.work, size, args.seed, args.schema)
        runs = [(tool, threads, module, cores) for cores in args.cores for tool in tools
                for module in (modules or [None] if tool in TRELVANIC_CALLS else [None])
                for threads in (args.threads if tool in TRELVANIC_CALLS or isinstance(tool, tuple) else [0])]
        for tool, threads, module, cores in runs:
            if tool == "reasonable" and args.max_rss_gib and reasonable_bytes * triples > args.max_rss_gib * 2**30:
                print(f"| reasonable{f' ({cores} cores)' if cores else ''} | {size} | {triples:,} | "
                      f"left out: about {reasonable_bytes * triples / 2**30:,.0f} GiB | | | | | | |", flush=True)
                continue
            env = dict(os.environ)
            if cores and not threads:
                threads = cores
            if module:
                env["PYTHONPATH"] = os.pathsep.join(filter(None, [module[1], env.get("PYTHONPATH")]))
            python = sys.executable
            program_label = ""
            if isinstance(tool, tuple):
                tool, program_label, python = tool
            label = tool
            if tool in TRELVANIC_CALLS or tool == "triples":
                if threads:
                    env["TRELVANIC_RL_THREADS"] = str(threads)
                    label = f"trelvanic ({threads} thread{'s' if threads > 1 else ''})"
                if tool != "trelvanic" and tool in TRELVANIC_CALLS:
                    what = {"consistency": "check_consistency", "write": "save_inferred",
                            "write-ontology": "inferred_ontology().save", "auto": "automatic route, classify",
                            "auto-consistency": "automatic route, check_consistency",
                            "auto-types": "automatic route, every individual's classes",
                            "auto-write": "automatic route, save_inferred"}[tool]
                    label = f"trelvanic, {what}" + (label[len("trelvanic"):] if threads else "")
                if tool == "triples":
                    what = "trelvanic, data as triples" + (f" [{program_label}]" if program_label else "")
                    label = what + label[len("trelvanic"):] if threads else what
                if module:
                    label += f" [{module[0]}]"
            else:
                python = os.path.join(args.venv, "bin", "python")
            if cores:
                label += f" ({cores} cores)"
            r = run(tool, path[:-3] + ".ttl" if tool == "reasonable" else path, python, env, cores)
            if tool == "reasonable" and "error" not in r:
                reasonable_bytes = r["rss"] / triples
            if "error" in r:
                print(f"| {label} | {size} | {triples:,} | failed: {r['error']} | | | | | | |", flush=True)
                continue
            total = r["load"] + r["reason"]
            print(f"| {label} | {size} | {triples:,} | {r['load']:.2f} | {r['reason']:.2f} | "
                  f"{triples / total:,.0f} | {r['rss'] / 2**20:,.0f} | {r['rss'] / triples:,.0f} | {r['cpu']:.2f} | "
                  f"{r['derived'] if isinstance(r['derived'], str) else format(r['derived'], ',')} |", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
