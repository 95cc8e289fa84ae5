"""What `trelvanic materialize` writes, against the closures the RL suite compares.

For Brick with each of the first N building models (smallest first, merged into one file as
`bench/run.py --suite rl` merges them), runs the command line's

    trelvanic materialize FILE --profile rl --lenient -o OUT.nt

reads OUT.nt as triples and reduces them to the suite's common view (harness/compare.py); then
compares that view with the two the suite compares with each other: trelvanic's closure as the
suite takes it (every axiom of the classified ontology, from bench_rl_call --closure) and
reasonable's (run in the benchmark environment). One line per building with the sizes and the
triples missing from and extra in the written closure against each; exit status 1 on any
difference. Where a building makes the ontology inconsistent, materialize says so (exit 1) and
writes nothing; its row then compares the same closure taken through the Python call.

    python3 bench/rl/closure_diff.py BUILD_DIR/bench/rl/bench_rl_call [--buildings N]

Run it with the Python that imports `_trelvanic` and the `trelvanic` package; reasonable comes from
the benchmark environment (--venv, default build/bench-venv or /tmp/bench-venv).
"""

from __future__ import annotations

import argparse
import json
import os
import subprocess
import sys
import tempfile
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)
REPO = os.path.dirname(BENCH)
sys.path.insert(0, BENCH)

from harness import adapters, compare  # noqa: E402
from harness.data import Inputs  # noqa: E402
from harness.worker import Clock  # noqa: E402
from run import default_data_dir  # noqa: E402


def ntriples(path):
    """(s, p, o) term texts of an N-Triples file, in the form common_view reads."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            s, p, o = line[:-1].rstrip().split(" ", 2)
            yield compare.term_text(s), compare.term_text(p), compare.term_text(o)


def written_view(path, out):
    """The common view of what materialize writes, and a note: on an inconsistent input (exit 1,
    nothing written) the same closure through the Python call it makes."""
    done = subprocess.run([sys.executable, "-m", "trelvanic", "materialize", path, "--profile", "rl",
                           "--lenient", "--quiet", "-o", out], capture_output=True, text=True)
    note = ""
    if done.returncode == 1 and "inconsistent" in done.stderr:
        import _trelvanic
        from trelvanic._commands import MATERIALIZED
        reasoner = _trelvanic.Reasoner(path=path, profile="rl", lenient=True, trusted=True)
        reasoner.inferred_ontology(include=MATERIALIZED, only_new=False, closure=True).save(out, format="nt")
        note = "  (inconsistent: materialize exits 1; the closure of inferred_ontology(closure=True))"
    elif done.returncode == 3 and os.path.exists(out):
        # Partly outside OWL 2 RL: the closure the rules derive is written, and the exit says
        # that it is not every entailment.
        note = "  (partly outside RL: materialize exits 3 after writing the closure)"
    elif done.returncode != 0:
        raise RuntimeError(f"trelvanic materialize: exit {done.returncode}: {done.stderr.strip()[-300:]}")
    return compare.common_view(ntriples(out)), note


def suite_view(tool, path, program, venv_python, folder):
    """The common view the RL suite keeps of `tool`'s closure, through its own adapter."""
    answer = os.path.join(folder, f"{tool}.view")
    task = {"tool": tool, "kind": "materialise", "inputs": {"ttl": path, "ttl_files": [path]},
            "answer_path": answer, "profile": "rl", "lenient": True, "closure_program": program}
    if tool == "trelvanic":
        adapters.ADAPTERS[(tool, "materialise")](task, Clock())
    else:
        task_path, result_path = os.path.join(folder, "task.json"), os.path.join(folder, "result.json")
        with open(task_path, "w", encoding="utf-8") as f:
            json.dump(task, f)
        subprocess.run([venv_python, os.path.join(BENCH, "harness", "worker.py"), task_path, result_path],
                       check=True)
        with open(result_path, encoding="utf-8") as f:
            result = json.load(f)
        if result["status"] != "ok":
            raise RuntimeError(f"{tool}: {result.get('reason')}")
    return compare.read_lines(answer)


def kinds(lines):
    return ", ".join(f"{p.rsplit('#', 1)[-1]} {n}" for p, n in Counter(l.split(" ")[1] for l in lines).most_common(4))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program", help="bench_rl_call of a build tree (its --closure is the suite's answer)")
    ap.add_argument("--buildings", type=int, default=1, help="building models, smallest first (default 1)")
    ap.add_argument("--data", default=default_data_dir(), help="the shared benchmark data folder")
    ap.add_argument("--work", default=os.path.join(REPO, "build", "bench-work"))
    ap.add_argument("--venv", help="the benchmark environment (default build/bench-venv, else /tmp/bench-venv)")
    args = ap.parse_args()
    venv = args.venv or next((v for v in (os.path.join(REPO, "build", "bench-venv"), "/tmp/bench-venv")
                              if os.path.exists(os.path.join(v, "bin", "python"))), "/tmp/bench-venv")
    venv_python = os.path.join(venv, "bin", "python")
    inputs = Inputs(args.data, args.work, venv_python)
    faults = 0
    print(f"{'building':<28} {'written':>8} {'suite':>8} {'missing':>8} {'extra':>6} "
          f"{'reasonable':>10} {'missing':>8} {'extra':>6}")
    for building in inputs.buildings(args.buildings):
        path, why = inputs.rl_input(building)
        name = os.path.basename(building)[:-4]
        if why:
            print(f"{name:<28} skipped: {why}")
            faults += 1
            continue
        with tempfile.TemporaryDirectory(prefix="closure-diff-") as folder:
            try:
                ours, note = written_view(path, os.path.join(folder, "out.nt"))
                suite = suite_view("trelvanic", path, os.path.abspath(args.program), venv_python, folder)
                theirs = suite_view("reasonable", path, None, venv_python, folder)
            except (RuntimeError, subprocess.CalledProcessError) as exc:
                print(f"{name:<28} failed: {exc}")
                faults += 1
                continue
        rows = [(suite - ours, ours - suite), (theirs - ours, ours - theirs)]
        print(f"{name:<28} {len(ours):>8} {len(suite):>8} {len(rows[0][0]):>8} {len(rows[0][1]):>6} "
              f"{len(theirs):>10} {len(rows[1][0]):>8} {len(rows[1][1]):>6}{note}")
        for label, (missing, extra) in zip(("suite", "reasonable"), rows):
            if missing or extra:
                faults += 1
                print(f"  against {label}: missing {kinds(missing) or '-'}; extra {kinds(extra) or '-'}")
                for line in sorted(missing)[:3]:
                    print(f"    - {line}")
                for line in sorted(extra)[:3]:
                    print(f"    + {line}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
