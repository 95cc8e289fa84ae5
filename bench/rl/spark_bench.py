"""trelvanic.spark in local mode against the rule engine in process, on LUBM-style universities.

For each size, writes the universities' data as N-Triples (bench/rl/lubm.py, over univ-bench),
then times
  - in process: `Ontology.rl_closure(engine=True)` (the rule engine over the schema's and the
    data's triples, the closure handed back as text), with its peak memory from a child process;
  - Spark: `read_ntriples` of the file, `materialize(engine=True)` and a count of the closure, on a local
    session (`--master`, default local[8]; `--driver-memory`, default 16g), after a warm-up run
    on one university that pays the JVM's start.
Prints one table: input triples, closure triples of each, seconds, triples a second (input over
time), the rounds Spark ran, and whether the two closures hold the same triples (`--check`
compares them whole, else by count).

    python3 bench/rl/spark_bench.py --sizes 20 50 [--master local[8]] [--check]
    python3 bench/rl/spark_bench.py --sizes 20 --master 'local-cluster[2,1,4096]' --executor-memory 3g \
        --cap-mib 6144 --same-as 0.01

`--cap-mib` caps the in-process engine's address space (a run the cap stops is reported as
such); `--same-as` gives that fraction of the people an owl:sameAs copy of their name.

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
closure = schema.rl_closure(text, engine=True)["ntriples"]
seconds = time.perf_counter() - start
if len(sys.argv) > 3:
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(closure)
print(json.dumps({"seconds": seconds, "closure": closure.count("\n"),
                  "peak_mib": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024}))
"""


def in_process(schema: str, data: str, keep: str | None, cap_mib: int = 0) -> dict:
    """The engine's run in a child process; with `cap_mib` its address space is capped there
    (a run the cap stops gives seconds and closure None)."""
    args = [sys.executable, "-c", IN_PROCESS, schema, data] + ([keep] if keep else [])

    def capped():
        limit = cap_mib * 1024 * 1024
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    done = subprocess.run(args, capture_output=True, text=True, preexec_fn=capped if cap_mib else None)
    if done.returncode != 0:
        if cap_mib:
            return {"seconds": None, "closure": None, "peak_mib": float("nan")}
        raise subprocess.CalledProcessError(done.returncode, args, done.stdout, done.stderr)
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
    parser.add_argument("--same-as", type=float, default=0.0, metavar="FRACTION",
                        help="that fraction of the people get an owl:sameAs copy (lubm.py --same-as)")
    parser.add_argument("--executor-memory", default=None, help="spark.executor.memory (a cluster master)")
    parser.add_argument("--cap-mib", type=int, default=0,
                        help="cap the in-process engine's address space at this many MiB (0: no cap)")
    args = parser.parse_args(argv)

    import warnings

    import _trelvanic
    from pyspark.sql import SparkSession

    from trelvanic import spark as ts

    warnings.simplefilter("ignore", ts.IncompleteClosureWarning)
    os.makedirs(args.work, exist_ok=True)
    spark = (SparkSession.builder.master(args.master).appName("trelvanic-spark-bench")
             .config("spark.driver.memory", args.driver_memory)
             .config("spark.executor.memory", args.executor_memory or "1g")
             .config("spark.sql.shuffle.partitions", str(args.partitions))
             .config("spark.ui.showConsoleProgress", "false").getOrCreate())
    spark.sparkContext.setLogLevel("ERROR")
    schema = _trelvanic.Ontology.load(args.schema, trusted=True)

    def data_file(n: int) -> tuple[str, int]:
        path = os.path.join(args.work, f"lubm-{n}-{args.seed}-{args.same_as}.nt")
        if not os.path.exists(path):
            count = lubm.write(n, path, seed=args.seed, same_as=args.same_as)
        else:
            with open(path, encoding="utf-8") as f:
                count = sum(1 for _ in f)
        return path, count

    warm, _ = data_file(1)
    ts.materialize(ts.read_ntriples(spark, warm), schema, engine=True).closure.count()

    rows = []
    for n in args.sizes:
        path, triples = data_file(n)
        keep = os.path.join(args.work, f"closure-{n}.nt") if args.check else None
        local = in_process(args.schema, path, keep, args.cap_mib)
        start = time.perf_counter()
        result = ts.materialize(ts.read_ntriples(spark, path), schema, engine=True)
        count = result.closure.count()
        seconds = time.perf_counter() - start
        same = count == local["closure"] if local["closure"] is not None else None
        if args.check and same:
            got = {f"{r.s} {r.p} {r.o} ." for r in result.closure.toLocalIterator()}
            with open(keep, encoding="utf-8") as f:
                same = got == {line.rstrip("\n") for line in f}
        rows.append((n, triples, local, count, seconds, result.rounds, same))
        print(f"done {n}: in process {local['seconds']} s, Spark {seconds:.1f} s", file=sys.stderr, flush=True)
    spark.stop()

    print(f"| universities | input triples | closure | in process s | in process triples/s | in process peak MiB "
          f"| Spark {args.master} s | Spark triples/s | rounds | same closure{' (whole)' if args.check else ' (count)'} |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for n, triples, local, count, seconds, rounds, same in rows:
        if local["seconds"] is None:  # stopped by --cap-mib
            engine = f"not within {args.cap_mib} MiB | - | -"
        else:
            engine = f"{local['seconds']:.1f} | {triples / local['seconds']:,.0f} | {local['peak_mib']:.0f}"
        verdict = {True: "yes", False: "NO", None: "-"}[same]
        print(f"| {n} | {triples:,} | {count:,} | {engine} | {seconds:.1f} | {triples / seconds:,.0f} | {rounds} "
              f"| {verdict} |")
    print(f"(machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the end; "
          f"peak resident memory of this process {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024} MiB)")
    return 0 if all(r[-1] is not False for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
