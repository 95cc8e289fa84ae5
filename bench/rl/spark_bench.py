"""trelvanic.spark in local mode against the rule engine in process, on LUBM-style universities.

For each size, writes the universities' data as N-Triples (bench/rl/lubm.py, over univ-bench),
then times
  - in process: `Ontology.rl_closure` (the rule engine over the schema's and the data's triples,
    the closure handed back as text), with its peak memory from a child process;
  - Spark: `read_ntriples` of the file, `materialize` and a count of the closure, on a local
    session (`--master`, default local[8]; `--driver-memory`, default 16g), after a warm-up run
    on one university that pays the JVM's start.
Prints one table: input triples, closure triples of each, seconds, triples a second (input over
time), the rounds Spark ran, and whether the two closures hold the same triples (`--check`
compares them whole, else by count).

    python3 bench/rl/spark_bench.py --sizes 20 50 [--master local[8]] [--check]

Run it with the Python that imports `_trelvanic`, the `trelvanic` package and pyspark.
"""

from __future__ import annotations

import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import lubm  # noqa: E402
from run import default_data_dir  # noqa: E402

SCHEMA = os.path.join(default_data_dir(), "dl", "univ-bench.owx")

IN_PROCESS = r"""
import json, resource, sys, time
import _trelvanic
schema = _trelvanic.Ontology.load(sys.argv[1], trusted=True)
text = open(sys.argv[2], encoding="utf-8").read()
start = time.perf_counter()
closure = schema.rl_closure(text)["ntriples"]
seconds = time.perf_counter() - start
if len(sys.argv) > 3:
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(closure)
print(json.dumps({"seconds": seconds, "closure": closure.count("\n"),
                  "peak_mib": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024}))
"""


def in_process(schema: str, data: str, keep: str | None) -> dict:
    args = [sys.executable, "-c", IN_PROCESS, schema, data] + ([keep] if keep else [])
    done = subprocess.run(args, capture_output=True, text=True, check=True)
    return json.loads(done.stdout.strip().splitlines()[-1])


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", type=int, nargs="+", default=[20, 50])
    parser.add_argument("--master", default="local[8]")
    parser.add_argument("--driver-memory", default="16g")
    parser.add_argument("--partitions", type=int, default=32, help="spark.sql.shuffle.partitions")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--schema", default=SCHEMA)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "trelvanic-spark-bench"))
    parser.add_argument("--check", action="store_true", help="compare the closures triple by triple")
    args = parser.parse_args(argv)

    import warnings

    import _trelvanic
    from pyspark.sql import SparkSession

    from trelvanic import spark as ts

    warnings.simplefilter("ignore", ts.IncompleteClosureWarning)
    os.makedirs(args.work, exist_ok=True)
    spark = (SparkSession.builder.master(args.master).appName("trelvanic-spark-bench")
             .config("spark.driver.memory", args.driver_memory)
             .config("spark.sql.shuffle.partitions", str(args.partitions))
             .config("spark.ui.showConsoleProgress", "false").getOrCreate())
    spark.sparkContext.setLogLevel("ERROR")
    schema = _trelvanic.Ontology.load(args.schema, trusted=True)

    def data_file(n: int) -> tuple[str, int]:
        path = os.path.join(args.work, f"lubm-{n}-{args.seed}.nt")
        if not os.path.exists(path):
            count = lubm.write(n, path, seed=args.seed)
        else:
            with open(path, encoding="utf-8") as f:
                count = sum(1 for _ in f)
        return path, count

    warm, _ = data_file(1)
    ts.materialize(ts.read_ntriples(spark, warm), schema).closure.count()

    rows = []
    for n in args.sizes:
        path, triples = data_file(n)
        keep = os.path.join(args.work, f"closure-{n}.nt") if args.check else None
        local = in_process(args.schema, path, keep)
        start = time.perf_counter()
        result = ts.materialize(ts.read_ntriples(spark, path), schema)
        count = result.closure.count()
        seconds = time.perf_counter() - start
        same = count == local["closure"]
        if args.check and same:
            got = {f"{r.s} {r.p} {r.o} ." for r in result.closure.toLocalIterator()}
            with open(keep, encoding="utf-8") as f:
                same = got == {line.rstrip("\n") for line in f}
        rows.append((n, triples, local, count, seconds, result.rounds, same))
        print(f"done {n}: in process {local['seconds']:.1f} s, Spark {seconds:.1f} s", file=sys.stderr, flush=True)
    spark.stop()

    print(f"| universities | input triples | closure | in process s | in process triples/s | in process peak MiB "
          f"| Spark {args.master} s | Spark triples/s | rounds | same closure{' (whole)' if args.check else ' (count)'} |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for n, triples, local, count, seconds, rounds, same in rows:
        print(f"| {n} | {triples:,} | {count:,} | {local['seconds']:.1f} | {triples / local['seconds']:,.0f} "
              f"| {local['peak_mib']:.0f} | {seconds:.1f} | {triples / seconds:,.0f} | {rounds} | {'yes' if same else 'NO'} |")
    print(f"(machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the end; "
          f"peak resident memory of this process {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024} MiB)")
    return 0 if all(r[-1] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
