"""The hard disjunctive ALC families of hard_alc.py, the engine (`bench_dl FILE`, the library's
default limits) side by side with HermiT's command line (bench/dl/hermit.py, one JVM per file),
on each family, size and version (p: unsatisfiable, n: satisfiable).

    python3 bench/dl/hard_suite.py BUILD/bench/dl/bench_dl [--families branch,d4,path,ph]
        [--sizes branch=6,8,10 ...] [--timeout 60] [--engine-args "--no-backjump"]

Per row: the expected answer (by construction), HermiT's answer and reasoning time (from its own
log, JVM start apart), the engine's answer, wall time and peak resident memory. An answer that
differs from the expected one is marked WRONG and the exit status is 1; "-" is no answer (a limit,
the timeout).
"""

from __future__ import annotations

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import hard_alc  # noqa: E402
from hermit import Hermit  # noqa: E402

TEST = "http://example.org/hard#Test"
DEFAULT_SIZES = {"branch": [8, 10, 12], "d4": [6, 8, 10], "path": [40, 64, 96], "ph": [6, 7, 8]}


def engine_answer(engine: list[str], path: str, timeout: float) -> tuple[bool | None, float, float]:
    """(satisfiable or None, wall seconds, peak MiB) of one engine run."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as peak_file:
        start = time.monotonic()
        # In a session of its own: at the timeout the engine goes with /usr/bin/time.
        proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file.name, *engine, path,
                                 "--library-limits"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, start_new_session=True)
        try:
            stdout, _ = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.communicate()
            return None, time.monotonic() - start, float("nan")
        wall = time.monotonic() - start
        try:
            peak_mib = int(peak_file.read().split()[-1]) / 1024
        except (ValueError, IndexError):
            peak_mib = float("nan")
    try:
        out = json.loads(stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return None, wall, peak_mib
    if out.get("unsatisfiable") is None:
        return None, wall, peak_mib
    return TEST not in out["unsatisfiable"], wall, peak_mib


def show(v: bool | None) -> str:
    return "-" if v is None else ("sat" if v else "unsat")


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("engine")
    ap.add_argument("--families", default="branch,d4,path,ph")
    ap.add_argument("--sizes", nargs="*", default=[], help="FAMILY=N,N,... (default: %s)" % DEFAULT_SIZES)
    ap.add_argument("--versions", default="p,n")
    ap.add_argument("--timeout", type=float, default=60.0, help="seconds per file, each side")
    ap.add_argument("--engine-args", default="", help="more arguments for the engine")
    ap.add_argument("--no-hermit", action="store_true")
    args = ap.parse_args()
    sizes = dict(DEFAULT_SIZES)
    for item in args.sizes:
        fam, _, ns = item.partition("=")
        sizes[fam] = [int(n) for n in ns.split(",") if n]
    engine = args.engine.split() + args.engine_args.split()
    hermit = Hermit(timeout=args.timeout)
    folder = tempfile.mkdtemp(prefix="hard-alc-")
    wrong = 0
    print(f"{'family':8} {'N':>3} {'v':1} {'expect':6} | {'HermiT':6} {'reason s':>9} | "
          f"{'engine':6} {'wall s':>8} {'peak MiB':>9}")
    for fam in args.families.split(","):
        for n in sizes[fam]:
            for version in args.versions.split(","):
                unsat = version == "p"
                path = os.path.join(folder, f"{fam}-{n}-{version}.ofn")
                with open(path, "w") as f:
                    f.write(hard_alc.FAMILIES[fam](n, unsat))
                expect = hard_alc.expected(fam, unsat)
                h_ans, h_s = None, float("nan")
                if not args.no_hermit:
                    res = hermit.run(path)
                    if res.consistent is not None:
                        h_ans = TEST not in res.unsatisfiable
                        h_s = (res.reason_ms or 0) / 1000
                e_ans, e_s, e_mib = engine_answer(engine, path, args.timeout)
                mark = ""
                if e_ans is not None and e_ans != expect:
                    mark, wrong = " WRONG", wrong + 1
                if h_ans is not None and h_ans != expect:
                    mark += " HERMIT-DIFFERS"
                print(f"{fam:8} {n:>3} {version:1} {show(expect):6} | {show(h_ans):6} {h_s:>9.2f} | "
                      f"{show(e_ans):6} {e_s:>8.2f} {e_mib:>9.0f}{mark}", flush=True)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
