"""The share of XML inputs that get past reading (the reader returns an
ontology), per set of inputs, through bench_past_reading:

- byte-mutation corpora of the XML reader fuzz targets (`--rdfxml DIR`,
  `--owlxml DIR`: the files as they are);
- functional-syntax inputs (`--functional DIR`, the xml_roundtrip target's
  corpus) read leniently and written as OWL/XML and as RDF/XML by the
  extension module, each written document an input (what the structure-aware
  target hands the XML readers);
- XML files (`--xml-files FILE...`) cut at element boundaries by
  tests/fuzz/xml_seeds.py (the readers' seeds).

    python3 bench/load/xml_past_reading.py --bench build/rel/bench/load/bench_past_reading \
        --module-dir build/rel/module --rdfxml build/fuzz-clang/work/rdfxml/corpus \
        --functional build/fuzz-clang/work/xml_roundtrip/corpus --xml-files ../shared/data/dl/*.owl

Prints one line per set and syntax: inputs, refused before reading,
refused while reading, read (and the share), mapped strictly.
"""
from __future__ import annotations

import argparse
import os
import re
import subprocess
import sys
import tempfile
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "..", "..", "tests", "fuzz", "xml_seeds.py")
COUNTS = re.compile(r"(\d+) inputs: (\d+) refused before reading, (\d+) refused while reading, (\d+) read "
                    r"\(([\d.]+)% past reading\), (\d+) mapped strictly")


def measure(bench: str, syntax: str, directory: str) -> tuple[int, ...] | None:
    if not os.listdir(directory):
        return None
    out = subprocess.run([bench, syntax, directory], check=True, capture_output=True, text=True).stdout
    m = COUNTS.search(out)
    if not m:
        raise RuntimeError(f"unexpected output of {bench}: {out}")
    return tuple(int(g) if "." not in g else float(g) for g in m.groups())


def write_xml(functional_dirs: list[str], owx_dir: str, rdf_dir: str) -> tuple[int, int]:
    """Each functional input that loads, written as OWL/XML and RDF/XML."""
    from _trelvanic import Ontology

    read = written = 0
    for d in functional_dirs:
        for name in sorted(os.listdir(d)):
            with open(os.path.join(d, name), "rb") as f:
                data = f.read()
            try:
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore")
                    o = Ontology.parse(data, format="ofn", lenient=True)
            except Exception:  # noqa: BLE001 - an input that does not load gives no document
                continue
            read += 1
            for out_dir, fmt in ((owx_dir, "owx"), (rdf_dir, "rdf")):
                try:
                    text = o.serialize(fmt)
                except Exception:  # noqa: BLE001 - an ontology the syntax cannot hold
                    continue
                with open(os.path.join(out_dir, f"{len(os.listdir(out_dir))}.{fmt}"), "w", encoding="utf-8") as f:
                    f.write(text)
                written += 1
    return read, written


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", required=True, help="the bench_past_reading program")
    parser.add_argument("--module-dir", help="a folder holding _trelvanic (for --functional)")
    parser.add_argument("--rdfxml", nargs="*", default=[], help="RDF/XML inputs as they are")
    parser.add_argument("--owlxml", nargs="*", default=[], help="OWL/XML inputs as they are")
    parser.add_argument("--functional", nargs="*", default=[], help="functional inputs written as XML")
    parser.add_argument("--xml-files", nargs="*", default=[], help="XML files cut at element boundaries")
    args = parser.parse_args()
    if args.module_dir:
        sys.path.insert(0, args.module_dir)

    rows = []
    for syntax, dirs in (("rdfxml", args.rdfxml), ("owlxml", args.owlxml)):
        for d in dirs:
            rows.append((f"corpus {d}", syntax, measure(args.bench, syntax, d)))
    with tempfile.TemporaryDirectory() as tmp:
        if args.functional:
            owx, rdf = os.path.join(tmp, "owx"), os.path.join(tmp, "rdf")
            os.makedirs(owx)
            os.makedirs(rdf)
            loaded, written = write_xml(args.functional, owx, rdf)
            print(f"functional inputs: {loaded} loaded, {written} XML documents written")
            rows.append(("functional written as XML", "owlxml", measure(args.bench, "owlxml", owx)))
            rows.append(("functional written as XML", "rdfxml", measure(args.bench, "rdfxml", rdf)))
        if args.xml_files:
            for syntax, exts in (("rdfxml", (".rdf", ".owl")), ("owlxml", (".owx",))):
                files = [f for f in args.xml_files if f.endswith(exts)]
                if not files:
                    continue
                cut = os.path.join(tmp, f"seeds-{syntax}")
                os.makedirs(cut)
                subprocess.run([sys.executable, SEEDS, cut, *files], check=True, capture_output=True)
                rows.append((f"{len(files)} files cut at elements", syntax, measure(args.bench, syntax, cut)))

    print(f"{'inputs':<48} {'syntax':<7} {'count':>6} {'before':>7} {'while':>7} {'read':>6} {'past %':>7} {'mapped':>7}")
    for name, syntax, c in rows:
        if c is None:
            print(f"{name:<48} {syntax:<7} {'(empty)':>6}")
            continue
        files, before, refused, read, share, mapped = c
        print(f"{name[-48:]:<48} {syntax:<7} {files:>6} {before:>7} {refused:>7} {read:>6} {share:>7.1f} {mapped:>7}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
