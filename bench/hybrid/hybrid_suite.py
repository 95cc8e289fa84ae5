"""The hybrid suite: EL ontologies with a share of their axioms replaced by axioms outside EL.

    python3 bench/hybrid/hybrid_suite.py --build build/cpp [--python PY] [--timeout 120] [--hermit]
        [--mutations horn|alchi] [--no-transitivity]

Inputs: GALEN-EL (/work/shared/data/el/galen-el.nt.gz or $GALEN_EL, rewritten as functional
syntax by bench_to_functional) and the SNOMED-shaped ontologies of bench/generate/el_ontology.py
with 10,000 and 100,000 classes (--sizes). Each pure-EL original is classified as it is, and with
0.1%, 1% and 5% of its axioms replaced by random axioms outside EL (bench/hybrid/mutate.py, fixed
seed; --mutations alchi keeps to universals, unions, complements and inverse properties, and with
--no-transitivity (the originals' transitive properties and chains left out) the mutated ontologies
stay in the clause engine's language; --mutations horn keeps to Horn axioms: universals, inverse and functional properties,
at-most restrictions of one, inverse property inclusions). Every run is a fresh process through the Python module:
  split   the automatic route (the hybrid split by ⊥-locality modules), with its counts: classes
          decided by the EL engine (their module is EL), classes whose module is not but whose part
          of the EL model satisfies every axiom outside EL, classes bounded by a model of the EL
          part strengthened (tested only for the labels they have there), classes left to the
          tableau, tableau tests, module size
  whole   profile="dl": the whole ontology to DL classification, which is what the automatic
          route did with these ontologies before the split
  HermiT  its own command line (bench/dl/hermit.py), with --hermit
A run that fails or passes --timeout shows why. The ratio is split time over the pure-EL
original's time.
"""

from __future__ import annotations

import argparse
import gzip
import json
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(REPO / "bench" / "dl"))

import mutate  # noqa: E402

GALEN = os.environ.get("GALEN_EL", str(REPO.parent / "shared" / "data" / "el" / "galen-el.nt.gz"))
if not os.path.exists(GALEN):
    GALEN = "/work/shared/data/el/galen-el.nt.gz"

RUN = r"""
import json, sys, time, _trelvanic
path, profile = sys.argv[1], sys.argv[2]
r = _trelvanic.Reasoner(path=path, trusted=True, profile=profile)
t = time.perf_counter()
try:
    res = r.classify()
    print(json.dumps({"s": time.perf_counter() - t, "subs": res.get("subsumption_count")}))
except Exception as e:
    print(json.dumps({"s": time.perf_counter() - t, "error": f"{type(e).__name__}: {e}"[:80]}))
"""


def galen_ofn(build, work):
    out = os.path.join(work, "galen-el.ofn")
    if not os.path.exists(out):
        ttl = os.path.join(work, "galen-el.ttl")
        with gzip.open(GALEN, "rb") as src, open(ttl, "wb") as dst:
            dst.write(b"@prefix owl: <http://www.w3.org/2002/07/owl#> .\n")  # so its syntax is told at once
            dst.write(src.read())
        subprocess.run([os.path.join(build, "bench", "dl", "bench_to_functional"), ttl, out], check=True)
    return out


def generated_ofn(classes, work):
    folder = os.path.join(work, f"gen{classes}")
    subprocess.run([sys.executable, str(REPO / "bench" / "generate" / "el_ontology.py"), "--classes", str(classes),
                    "--out", folder, "--formats", "ofn"], check=True, stdout=subprocess.DEVNULL)
    return next(str(p) for p in pathlib.Path(folder).rglob("*.ofn"))


def without_transitivity(path):
    out = path[:-len(".ofn")] + "-notrans.ofn"
    with open(path, encoding="utf-8") as src, open(out, "w", encoding="utf-8") as dst:
        for line in src:
            s = line.strip()
            if not (s.startswith("TransitiveObjectProperty(") or s.startswith("SubObjectPropertyOf(ObjectPropertyChain(")):
                dst.write(line)
    return out


def classify(python, path, profile, timeout):
    env = dict(os.environ, TRELVANIC_HYBRID_PERF="1")
    try:
        p = subprocess.run([python, "-c", RUN, path, profile], capture_output=True, text=True, timeout=timeout,
                           env=env)
    except subprocess.TimeoutExpired:
        return {"error": f"over {timeout:.0f}s"}
    out = {"error": (p.stderr.strip().splitlines() or ["no answer"])[-1][:80]}
    for line in p.stdout.splitlines():
        out = json.loads(line)
    for line in p.stderr.splitlines():
        if line.startswith("{\"whole_ontology\""):
            out["stats"] = json.loads(line)
    return out


def cell(run):
    return f"{run['s']:.2f}s" if "error" not in run else run["error"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(REPO / "build" / "cpp"))
    ap.add_argument("--python", default=sys.executable)
    ap.add_argument("--timeout", type=float, default=120.0)
    ap.add_argument("--sizes", default="10000,100000")
    ap.add_argument("--fractions", default="0.001,0.01,0.05")
    ap.add_argument("--no-galen", action="store_true")
    ap.add_argument("--no-whole", action="store_true", help="skip the whole-ontology DL runs")
    ap.add_argument("--hermit", action="store_true", help="HermiT side by side (owlready2's jar)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "hybrid-suite"))
    ap.add_argument("--mutations", choices=sorted(mutate.KINDS), default="all",
                    help="the kinds of axioms put in (horn: those the Horn engine decides)")
    ap.add_argument("--no-transitivity", action="store_true",
                    help="leave out the originals' transitive properties and property chains")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    inputs = [] if args.no_galen else [("GALEN-EL", galen_ofn(args.build, args.work))]
    inputs += [(f"SNOMED-shaped {int(n):,}", generated_ofn(int(n), args.work)) for n in args.sizes.split(",") if n]
    if args.no_transitivity:
        inputs = [(name, without_transitivity(path)) for name, path in inputs]
    hermit = None
    if args.hermit:
        from hermit import Hermit
        hermit = Hermit(timeout=args.timeout)
    print("| ontology | non-EL share | split | ratio to EL | whole (DL) | HermiT | EL classes | EL model classes "
          "| bounded classes | tableau classes | tableau tests | module axioms / all |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for name, original in inputs:
        lines = mutate.read(original)
        base = None
        for fraction in [0.0] + [float(f) for f in args.fractions.split(",") if f]:
            path = original
            if fraction:
                suffix = "" if args.mutations == "all" else f"-{args.mutations}"
                path = os.path.join(args.work, f"{pathlib.Path(original).stem}-{fraction}{suffix}.ofn")
                out, _ = mutate.mutate(lines, fraction, seed=62, kinds=args.mutations)
                with open(path, "w", encoding="utf-8") as f:
                    f.write("\n".join(out))
            split = classify(args.python, path, "auto", args.timeout)
            if fraction == 0.0:
                base = split.get("s")
            whole = {"error": "-"} if args.no_whole or fraction == 0.0 else classify(args.python, path, "dl",
                                                                                     args.timeout)
            her = "-"
            if hermit is not None:
                res = hermit.run_many([path], jobs=1)[path]
                her = f"{res.reason_ms / 1000:.2f}s" if res.consistent is not None and res.reason_ms else (
                    (res.error or "no verdict")[:40])
            st = split.get("stats", {})
            ratio = f"{split['s'] / base:.1f}x" if base and "error" not in split and fraction else "-"
            counts = [str(st.get(k, "-")) for k in ("el_classes", "model_classes", "bounded_classes",
                                                    "tableau_classes", "tableau_tests")]
            module = f"{st['module_axioms']} / {st['axioms']}" if st else "-"
            print(f"| {name} | {fraction * 100:g}% | {cell(split)} | {ratio} | {cell(whole)} | {her} | "
                  + " | ".join(counts) + f" | {module} |", flush=True)


if __name__ == "__main__":
    main()
