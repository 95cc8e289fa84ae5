"""Load time of ontology files through the extension module: for each file
the best and the median wall time of REPEAT lenient loads (best is the figure
to compare between builds on a busy machine), with the mapped axiom count as
a check that both builds read the same thing.

    build/venv/bin/python bench/load/load_time.py FILE... [--repeat N] [--module-dir DIR]

`--module-dir` puts a folder holding another build of `_trelvanic` first on
the import path, so that two builds can be compared from one interpreter.
"""
from __future__ import annotations

import argparse
import os
import statistics
import sys
import time
import warnings


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--module-dir")
    args = parser.parse_args()
    if args.module_dir:
        sys.path.insert(0, args.module_dir)
    from _trelvanic import Reasoner

    print(f"{'file':<28} {'best s':>8} {'median s':>9} {'axioms':>8}")
    for path in args.files:
        times = []
        mapped = None
        for _ in range(args.repeat):
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                start = time.perf_counter()
                reasoner = Reasoner(path=path, trusted=True, lenient=True)
                times.append(time.perf_counter() - start)
            mapped = reasoner.parse_meta.get("mapped_axiom_count")
        print(f"{os.path.basename(path):<28} {min(times):>8.4f} {statistics.median(times):>9.4f} {mapped!s:>8}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
