"""Memory per axiom of a large generated EL ontology loaded from a trusted file.

    python3 bench/facade/large_el.py [--axioms N] [--seed S] [--no-classify] [--keep FILE]

Writes an EL ontology of N told axioms (default 5,000,000) in functional
syntax, streamed so the generator itself holds nothing: classes in a random
DAG (each below an earlier one), existentials on the right between earlier
classes over 16 properties, and every fifth class defined as the conjunction
of a parent and an existential. Such a file is over the default load limits
(64 MiB, 1,000,000 entities), so it is loaded with `trusted=True` and
TRELVANIC_MAX_FILE_BYTES / TRELVANIC_MAX_ENTITIES / TRELVANIC_MAX_AXIOMS
raised for this process. Printed: the file size, the load time, the
resident memory (VmRSS) after the load and its growth per told axiom, then
the same after classify() (unless --no-classify), and the peak (VmHWM).
"""
import argparse
import os
import random
import sys
import tempfile
import time

NS = "http://example.org/large-el#"


def write(path, axioms, seed):
    rng = random.Random(seed)
    written = 0
    classes = 1  # C0 is the root
    with open(path, "w", encoding="ascii", buffering=1 << 20) as out:
        out.write(f"Prefix(:=<{NS}>)\nOntology(<{NS[:-1]}>\n")
        while written < axioms:
            i = classes
            classes += 1
            parent = rng.randrange(max(0, i - 1000), i) if rng.random() < 0.7 else rng.randrange(i)
            out.write(f"SubClassOf(:C{i} :C{parent})\n")
            written += 1
            if written < axioms and i % 5 == 0:
                filler = rng.randrange(i)
                out.write(f"EquivalentClasses(:C{i} ObjectIntersectionOf(:C{parent} "
                          f"ObjectSomeValuesFrom(:r{rng.randrange(16)} :C{filler})))\n")
                written += 1
            elif written < axioms and rng.random() < 0.6:
                out.write(f"SubClassOf(:C{i} ObjectSomeValuesFrom(:r{rng.randrange(16)} :C{rng.randrange(i)}))\n")
                written += 1
        out.write(")\n")
    return classes


def status(key):
    with open("/proc/self/status", encoding="ascii") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--axioms", type=int, default=5_000_000)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--no-classify", action="store_true")
    parser.add_argument("--keep", help="write the ontology to FILE (and reuse it when present)")
    args = parser.parse_args()
    os.environ["TRELVANIC_MAX_FILE_BYTES"] = str(1 << 40)
    os.environ["TRELVANIC_MAX_ENTITIES"] = str(max(1_000_001, args.axioms * 2))
    os.environ["TRELVANIC_MAX_AXIOMS"] = str(max(10_000_001, args.axioms * 2))
    import _trelvanic

    with tempfile.TemporaryDirectory() as tmp:
        path = args.keep or os.path.join(tmp, "large.ofn")
        if not (args.keep and os.path.exists(path)):
            t = time.perf_counter()
            classes = write(path, args.axioms, args.seed)
            print(f"wrote {args.axioms:,} axioms over {classes:,} classes, {os.path.getsize(path) / 2**20:,.0f} MiB "
                  f"in {time.perf_counter() - t:.1f}s")
        base = status("VmRSS")
        t = time.perf_counter()
        reasoner = _trelvanic.Reasoner(path=path, trusted=True, profile="el")
        loaded = time.perf_counter() - t
        told = reasoner.parse_meta["logical_axiom_count"]
        rss = status("VmRSS") - base
        print(f"load {loaded:.1f}s  {told:,} logical axioms read  resident +{rss / 2**20:,.0f} MiB = {rss / told:,.0f} bytes/axiom")
        if not args.no_classify:
            t = time.perf_counter()
            result = reasoner.classify()
            took = time.perf_counter() - t
            rss = status("VmRSS") - base
            print(f"classify {took:.1f}s  {result['subsumption_count']:,} direct subsumptions  "
                  f"resident +{rss / 2**20:,.0f} MiB = {rss / told:,.0f} bytes/axiom")
        print(f"peak resident {status('VmHWM') / 2**20:,.0f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
