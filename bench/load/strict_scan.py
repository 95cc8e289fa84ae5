"""Loads every ontology file under a data folder strictly and lists, per
file, whether the strict load succeeded, the mapped and skipped axiom counts
and the number of load warnings (taken from a lenient load when the strict
one fails), with the first warnings of each file that lost something.

Gzipped files are unpacked to a temporary file first (keeping the inner
extension, so "x.nt.gz" is read as N-Triples). Run it with an interpreter
that imports `_trelvanic`:

    build/venv/bin/python bench/load/strict_scan.py [DATA_DIR] [--show N] [--json]

The exit status is 1 when a strict load failed or skipped an axiom.
"""
from __future__ import annotations

import argparse
import gzip
import json
import os
import shutil
import sys
import tempfile
import warnings

from _trelvanic import Reasoner

ONTOLOGY_SUFFIXES = (".owl", ".owx", ".ofn", ".rdf", ".ttl", ".nt", ".xml", ".func", ".turtle")


def ontology_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            inner = name[:-3] if name.endswith(".gz") else name
            if inner.endswith(ONTOLOGY_SUFFIXES):
                yield os.path.join(folder, name)


def unpacked(path, scratch):
    if not path.endswith(".gz"):
        return path
    target = os.path.join(scratch, os.path.basename(path)[:-3])
    with gzip.open(path, "rb") as src, open(target, "wb") as dst:
        shutil.copyfileobj(src, dst)
    return target


def scan_one(path):
    row = {"strict": "ok"}
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            meta = Reasoner(path=path, trusted=True).parse_meta
        except Exception as exc:  # the lenient load below gives the counts
            row["strict"] = f"{type(exc).__name__}: {exc}"
            try:
                meta = Reasoner(path=path, trusted=True, lenient=True).parse_meta
            except Exception as lenient_exc:
                row["lenient"] = f"{type(lenient_exc).__name__}: {lenient_exc}"
                return row
    row["mapped"] = meta["mapped_axiom_count"]
    row["skipped"] = meta["skipped_axiom_count"]
    row["warnings"] = meta["warnings"]
    return row


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    repo = os.path.dirname(os.path.dirname(here))
    # The shared data folder lies beside the repository.
    parser.add_argument("data", nargs="?", default=os.path.join(os.path.dirname(repo), "shared", "data"))
    parser.add_argument("--show", type=int, default=3, help="warnings shown per file that lost something")
    parser.add_argument("--json", action="store_true", help="one JSON object per file instead of the table")
    args = parser.parse_args()
    root = os.path.abspath(args.data)
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        print(f"{'file':<40} {'strict':>6} {'mapped':>8} {'skipped':>8} {'warnings':>8}")
        for path in ontology_files(root):
            row = scan_one(unpacked(path, scratch))
            name = os.path.relpath(path, root)
            bad = row["strict"] != "ok" or row.get("skipped", 0) > 0 or "lenient" in row
            failed += bad
            if args.json:
                print(json.dumps({"file": name, **row}))
                continue
            if "lenient" in row:
                print(f"{name:<40} {'FAIL':>6} {'-':>8} {'-':>8} {'-':>8}  {row['lenient']}")
                continue
            strict = "ok" if row["strict"] == "ok" else "FAIL"
            print(f"{name:<40} {strict:>6} {row['mapped']:>8} {row['skipped']:>8} {len(row['warnings']):>8}")
            if bad:
                if row["strict"] != "ok":
                    print(f"    {row['strict'][:200]}")
                # The notes on properties declared by their use last: the
                # lines that name what was lost come first.
                shown = sorted(row["warnings"], key=lambda w: w.startswith("undeclared property"))
                for w in shown[:args.show]:
                    print(f"    {w[:200]}")
    print(f"{failed} file(s) failed strictly or skipped axioms")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
