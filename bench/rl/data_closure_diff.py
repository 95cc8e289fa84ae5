"""The closure of the data kept as triples against the closure of the whole core model.

For Brick with each building (merged as `bench/run.py --suite rl` merges them) and for each
LUBM-style size given, runs

    bench_rl_data --compare FILE

which materialises the file twice, once with its data kept as triples (only the schema through
the core model) and once from the whole document's core model, and compares the two closures
triple by triple. One line per input with the sizes and the triples missing and extra; exit
status 1 on any difference.

    python3 bench/rl/data_closure_diff.py BUILD_DIR/bench/rl/bench_rl_data [--buildings N]
                                          [--universities 5 ...]
"""

from __future__ import annotations

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)
sys.path.insert(0, BENCH)
sys.path.insert(0, HERE)

import lubm  # noqa: E402
from harness.data import Inputs  # noqa: E402
from run import default_data_dir  # noqa: E402
from lubm_bench import SCHEMA, data_file  # noqa: E402


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", help="bench_rl_data of a build")
    parser.add_argument("--buildings", type=int, default=None, help="the first N buildings (default: all)")
    parser.add_argument("--universities", type=int, nargs="*", default=[5])
    parser.add_argument("--data", default=default_data_dir())
    parser.add_argument("--work", default=os.path.join(os.path.dirname(BENCH), "build", "bench-work"))
    parser.add_argument("--lubm-work", default="/tmp/trelvanic-lubm")
    parser.add_argument("--venv", default="/tmp/bench-venv")
    args = parser.parse_args(argv)
    inputs = Inputs(args.data, args.work, os.path.join(args.venv, "bin", "python"))
    files = []
    for building in inputs.buildings(args.buildings):
        path, why = inputs.rl_input(building)
        files.append((os.path.basename(building), path, why))
    os.makedirs(args.lubm_work, exist_ok=True)
    for size in args.universities:
        files.append((f"lubm-{size}", data_file(args.lubm_work, size, 0, SCHEMA)[0], None))
    differ = 0
    for name, path, why in files:
        if path is None:
            print(f"{name}: not prepared ({why})", flush=True)
            differ += 1
            continue
        done = subprocess.run([args.program, "--compare", path], capture_output=True, text=True)
        line = done.stdout.strip().splitlines()[-1] if done.stdout.strip() else done.stderr.strip()[-200:]
        if done.returncode != 0:
            differ += 1
        try:
            r = json.loads(line)
            print(f"{name}: {r['core_closure']:,} triples, missing {r['missing']}, extra {r['extra']}", flush=True)
        except (ValueError, KeyError):
            print(f"{name}: failed: {line}", flush=True)
    print(f"{len(files) - differ} of {len(files)} inputs give the same closure")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
