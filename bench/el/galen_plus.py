"""GALEN-EL classified through the module, alone and with one more axiom.

Each variant is GALEN-EL (`../shared/data/el/galen-el.nt.gz`, or the file
named by `GALEN_EL`) with one axiom added that once sent the ontology past
the EL engine: an ObjectHasValue, an EquivalentObjectProperties, a
DataHasValue with a data assertion, and the same over a functional data
property. Every variant is loaded and classified
in a fresh interpreter (`PYTHON -c`, which must import `_trelvanic`), RUNS
times; the script prints the median seconds of load and of classification,
the ratio of the total to GALEN-EL alone and the number of subsumption
pairs, one line per variant.

    python3 bench/el/galen_plus.py PYTHON [RUNS]
"""

from __future__ import annotations

import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GALEN = os.environ.get("GALEN_EL") or os.path.join(HERE, "..", "..", "..", "shared", "data", "el", "galen-el.nt.gz")
G = "http://www.co-ode.org/ontologies/galen#"
OWL = "http://www.w3.org/2002/07/owl#"
RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
RDFS = "http://www.w3.org/2000/01/rdf-schema#"
XSD = "http://www.w3.org/2001/XMLSchema#"
X = "<http://example.org/galen-plus#X>"

VARIANTS = {
    "GALEN-EL": [],
    "+ ObjectHasValue": [
        f"{X} <{RDF}type> <{OWL}Class> .",
        f"<http://example.org/galen-plus#i> <{RDF}type> <{OWL}NamedIndividual> .",
        f"_:hv <{RDF}type> <{OWL}Restriction> .",
        f"_:hv <{OWL}onProperty> <{G}hasChemicalSubgroup> .",
        f"_:hv <{OWL}hasValue> <http://example.org/galen-plus#i> .",
        f"{X} <{RDFS}subClassOf> _:hv .",
    ],
    "+ EquivalentObjectProperties": [
        f"<http://example.org/galen-plus#p1> <{RDF}type> <{OWL}ObjectProperty> .",
        f"<http://example.org/galen-plus#p1> <{OWL}equivalentProperty> <{G}hasChemicalSubgroup> .",
    ],
    "+ DataHasValue": [
        f"{X} <{RDF}type> <{OWL}Class> .",
        f"<http://example.org/galen-plus#weight> <{RDF}type> <{OWL}DatatypeProperty> .",
        f"_:dv <{RDF}type> <{OWL}Restriction> .",
        f"_:dv <{OWL}onProperty> <http://example.org/galen-plus#weight> .",
        f'_:dv <{OWL}hasValue> "01"^^<{XSD}integer> .',
        f"{X} <{RDFS}subClassOf> _:dv .",
        f"<http://example.org/galen-plus#j> <{RDF}type> <{OWL}NamedIndividual> .",
        f'<http://example.org/galen-plus#j> <http://example.org/galen-plus#weight> "1"^^<{XSD}integer> .',
    ],
}
# The same data with the property functional.
VARIANTS["+ FunctionalDataProperty"] = VARIANTS["+ DataHasValue"] + [
    f"<http://example.org/galen-plus#weight> <{RDF}type> <{OWL}FunctionalProperty> .",
]

WORKER = r"""
import json, sys, time
from _trelvanic import Reasoner
t0 = time.perf_counter()
r = Reasoner(path=sys.argv[1], trusted=True)
t1 = time.perf_counter()
out = r.classify()
t2 = time.perf_counter()
print(json.dumps({"load": t1 - t0, "classify": t2 - t1, "status": out.get("status"),
                  "pairs": len(out.get("subsumptions", []))}))
"""


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    python, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with gzip.open(GALEN, "rt", encoding="utf-8") as f:
        base = f.read()
    base_total = None
    with tempfile.TemporaryDirectory() as tmp:
        for name, extra in VARIANTS.items():
            path = os.path.join(tmp, "galen.ttl")
            with open(path, "w", encoding="utf-8") as f:
                f.write(base)
                f.write("\n".join(extra) + "\n")
            results = []
            for _ in range(runs):
                done = subprocess.run([python, "-c", WORKER, path], capture_output=True, text=True)
                if done.returncode != 0:
                    print(f"{name}: failed: {done.stderr.strip().splitlines()[-1:]}")
                    break
                results.append(json.loads(done.stdout))
            if len(results) < runs:
                continue
            load = statistics.median(r["load"] for r in results)
            classify = statistics.median(r["classify"] for r in results)
            total = load + classify
            base_total = base_total or total
            print(f"{name:30} load {load:6.2f} s  classify {classify:6.2f} s  x{total / base_total:5.2f}  "
                  f"{results[0]['status']}, {results[0]['pairs']} pairs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
