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

With `--writers` (no program) it compares instead what the module the running Python imports
writes of each input's inferred closure, `Reasoner(path=FILE, trusted=True, profile="rl")`
then `serialize_inferred(FORMAT, include=every part, closure=True, only_new=...)`, with the
text of the whole file's inferred ontology, `inferred_ontology(...).serialize(FORMAT)` of a
reasoner over `Ontology.load(FILE)`: in N-Triples and Turtle, the inferred axioms alone and
merged with the told ones, byte for byte. Each input runs in a process of its own, the data
reasoner opened on a link to the file that is removed once the reasoner is open, so that its
texts are written from the store or not at all; a line says which ("store" or "whole file").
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


# One input's writers, run in a process of its own: a JSON line of the road the data reasoner's
# texts came from and, per text, whether it is the whole file's.
WRITERS = r"""
import json, os, sys, tempfile
import _trelvanic
path = sys.argv[1]
parts = ("SubClass", "EquivalentClass", "Unsatisfiable", "ClassAssertion", "SubObjectProperty",
         "SubDataProperty", "PropertyAssertion", "SameIndividual", "Other")
asked = [(fmt, only_new) for fmt in ("nt", "ttl") for only_new in (True, False)]
work = tempfile.mkdtemp(prefix="writers-")
link = os.path.join(work, os.path.basename(path))
os.link(path, link) if os.stat(path).st_dev == os.stat(work).st_dev else os.symlink(os.path.abspath(path), link)
data = _trelvanic.Reasoner(path=link, trusted=True, profile="rl")
os.unlink(link)
os.rmdir(work)
written = []
for fmt, only_new in asked:
    try:
        written.append(data.serialize_inferred(fmt, include=parts, closure=True, only_new=only_new))
    except Exception as error:  # the whole file was needed, and it is gone
        if "changed or was removed" not in str(error):
            raise
        written.append(None)
road = "store" if all(w is not None for w in written) else "whole file"
if road != "store":
    data = _trelvanic.Reasoner(path=path, trusted=True, profile="rl")
    written = [data.serialize_inferred(fmt, include=parts, closure=True, only_new=only_new) for fmt, only_new in asked]
whole = _trelvanic.Reasoner(ontology=_trelvanic.Ontology.load(path, trusted=True), profile="rl")
report = {"road": road, "texts": []}
for (fmt, only_new), text in zip(asked, written):
    expected = whole.inferred_ontology(include=parts, closure=True, only_new=only_new).serialize(fmt)
    report["texts"].append({"format": fmt, "only_new": only_new, "bytes": len(expected), "lines": expected.count("\n"),
                            "same": text == expected})
print(json.dumps(report))
"""


def compare_writers(name: str, path: str) -> bool:
    """Prints one line for the input; whether every text is the whole file's."""
    done = subprocess.run([sys.executable, "-c", WRITERS, path], capture_output=True, text=True)
    line = done.stdout.strip().splitlines()[-1] if done.stdout.strip() else ""
    try:
        r = json.loads(line)
    except ValueError:
        print(f"{name}: failed: {done.stderr.strip()[-300:]}", flush=True)
        return False
    texts = ", ".join(f"{t['format']} {'new' if t['only_new'] else 'merged'} {t['lines']:,} lines "
                      f"{'same' if t['same'] else 'DIFFERENT'}" for t in r["texts"])
    print(f"{name}: {r['road']}: {texts}", flush=True)
    return all(t["same"] for t in r["texts"])


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", nargs="?", help="bench_rl_data of a build (none with --writers)")
    parser.add_argument("--writers", action="store_true",
                        help="compare the written inferred closure, store against whole file (see above)")
    parser.add_argument("--buildings", type=int, default=None, help="the first N buildings (default: all)")
    parser.add_argument("--universities", type=int, nargs="*", default=[5])
    parser.add_argument("--data", default=default_data_dir())
    parser.add_argument("--work", default=os.path.join(os.path.dirname(BENCH), "build", "bench-work"))
    parser.add_argument("--lubm-work", default="/tmp/trelvanic-lubm")
    parser.add_argument("--venv", default="/tmp/bench-venv")
    args = parser.parse_args(argv)
    if bool(args.program) == args.writers:
        parser.error("give bench_rl_data, or --writers")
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
        if args.writers:
            differ += not compare_writers(name, path)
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
    print(f"{len(files) - differ} of {len(files)} inputs give the same " + ("texts" if args.writers else "closure"))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
