"""Two installed builds of the module side by side on the calls a Python program makes.

    python3 bench/packaging/compare_builds.py PYTHON_A PYTHON_B [--rounds N] [--buildings N]
                                              [--data DIR] [--label A,B]

PYTHON_A and PYTHON_B are interpreters that import `_trelvanic` (two virtual
environments with a wheel each, say the module before and after a change of
its binding). Each round runs every case once in a fresh process of each
interpreter, in turns (A then B, B then A in the next round), so that the load
of a shared machine falls on both alike. The cases:

  galen  Reasoner(path=GALEN-EL, trusted=True), then classify(): one run
  pizza  Reasoner(path=pizza.owl), then classify(): fastest of 20 in the process
  rl     per building, Reasoner(path=Brick + owl.ttl + rdfs.ttl + the building,
         profile="rl", lenient=True), then classify(): fastest of 3 in the
         process, summed over the buildings (every Nth of the 108 by size, N
         chosen so that --buildings of them are taken; the RL suite's input)

Printed: per case and part (load, classify, both; cpu: the processor time of
both, every thread's), the median and the fastest
over the rounds of each build's seconds and B's time over A's (on a shared
machine the fastest is the steadier figure), with the machine's load average
before and after. The answers are compared too (subsumption counts, inferred
axiom counts): a difference is reported, as the builds must agree.
"""
import argparse
import gzip
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile

REPO = pathlib.Path(__file__).resolve().parents[2]

WORKER = r"""
import json, sys, time
import _trelvanic
case, paths = sys.argv[1], sys.argv[2:]

def once(path, **kw):
    c0, t0 = time.process_time(), time.perf_counter()
    reasoner = _trelvanic.Reasoner(path=path, **kw)
    c1, t1 = time.process_time(), time.perf_counter()
    result = reasoner.classify()
    c2, t2 = time.process_time(), time.perf_counter()
    answer = result.get("subsumption_count", result.get("inferred_axioms"))
    return t1 - t0, t2 - t1, answer, c2 - c0

def best(path, samples, **kw):
    runs = [once(path, **kw) for _ in range(samples)]
    return min(runs, key=lambda r: r[0] + r[1])

if case == "galen":
    load, classify, answer, cpu = once(paths[0], trusted=True)
    answers = [answer]
elif case == "pizza":
    load, classify, answer, cpu = best(paths[0], 20)
    answers = [answer]
else:
    load = classify = cpu = 0.0
    answers = []
    for path in paths:
        l, c, answer, u = best(path, 3, profile="rl", lenient=True)
        load, classify, cpu = load + l, classify + c, cpu + u
        answers.append(answer)
print(json.dumps({"load": load, "classify": classify, "cpu": cpu, "answers": answers}))
"""


def merged_buildings(data: pathlib.Path, count: int, tmp: str) -> list[str]:
    folder = data / "rl" / "buildings"
    names = sorted(folder.glob("*.ttl"), key=lambda p: (p.stat().st_size, p.name))
    step = max(1, len(names) // max(1, count))
    chosen = names[::step][:count]
    schema = [data / "rl" / n for n in ("Brick.ttl", "owl.ttl", "rdfs.ttl")]
    out = []
    for building in chosen:
        path = os.path.join(tmp, "brick+" + building.name)
        with open(path, "wb") as dst:
            for part in [*schema, building]:
                dst.write(part.read_bytes())
                dst.write(b"\n")
        out.append(path)
    return out


def run(python: str, case: str, paths: list[str]) -> dict:
    done = subprocess.run([python, "-c", WORKER, case, *paths], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{python} {case}: {done.stderr.strip()}")
    return json.loads(done.stdout)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("python_a")
    parser.add_argument("python_b")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--buildings", type=int, default=12)
    parser.add_argument("--data", default=str(REPO.parent / "shared" / "data"))
    parser.add_argument("--label", default="A,B")
    parser.add_argument("--cases", default="galen,pizza,rl")
    args = parser.parse_args()
    data = pathlib.Path(args.data)
    labels = args.label.split(",")
    with tempfile.TemporaryDirectory() as tmp:
        galen = os.path.join(tmp, "galen-el.ttl")
        with gzip.open(data / "el" / "galen-el.nt.gz", "rb") as src, open(galen, "wb") as dst:
            shutil.copyfileobj(src, dst)
        inputs = {"galen": [galen], "pizza": [str(data / "dl" / "pizza.owl")],
                  "rl": merged_buildings(data, args.buildings, tmp)}
        cases = args.cases.split(",")
        times = {(c, b): [] for c in cases for b in (0, 1)}
        answers = {}
        load_before = os.getloadavg()
        for r in range(args.rounds):
            order = (0, 1) if r % 2 == 0 else (1, 0)
            for case in cases:
                for b in order:
                    out = run((args.python_a, args.python_b)[b], case, inputs[case])
                    times[(case, b)].append(out)
                    answers.setdefault((case, b), out["answers"])
            print(f"round {r + 1} of {args.rounds} done", file=sys.stderr, flush=True)
        load_after = os.getloadavg()
    print(f"{args.rounds} rounds; load average {load_before[0]:.1f} before, {load_after[0]:.1f} after; "
          f"rl: {args.buildings} buildings")
    print(f"| case | part | {labels[0]} median (s) | {labels[1]} median (s) | ratio | "
          f"{labels[0]} fastest (s) | {labels[1]} fastest (s) | ratio |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        for part in ("load", "classify", "both", "cpu"):
            med, best = [], []
            for b in (0, 1):
                runs = times[(case, b)]
                values = [x["load"] + x["classify"] if part == "both" else x[part] for x in runs]
                med.append(statistics.median(values))
                best.append(min(values))
            print(f"| {case} | {part} | {med[0]:.4f} | {med[1]:.4f} | {med[1] / med[0]:.3f} | "
                  f"{best[0]:.4f} | {best[1]:.4f} | {best[1] / best[0]:.3f} |")
        if answers[(case, 0)] != answers[(case, 1)]:
            print(f"{case}: the answers differ: {answers[(case, 0)]} against {answers[(case, 1)]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
