"""How fast an input whose data values the datatype library cannot decide is
answered "incomplete", for each call that reasons over it.

    python3 bench/facade/undecided_data.py [FILE ...] [--repeat N] [--module-dir DIR]

Default input: the DL fuzz target's regression case (tests/fuzz/dl/corpus/
range_not_understood.ofn: a data property ranged over a misspelled XSD name,
next to nominals and cardinalities), where a search that meets the name can
only end undecided. Each call runs on a fresh reasoner (trusted load, not
timed): check_consistency, classify, is_entailed between two named classes
of the file that are not told subclasses of each other, explain of the same
pair, query and inferred_ontology; printed per call: the best wall time of
N runs (default 5) and the answer or the error's first line, which should
name the datatype ("data values the datatype oracle does not decide").
`--module-dir` puts a folder holding another build of `_trelvanic` first on
the import path.
"""
from __future__ import annotations

import argparse
import os
import re
import sys
import time
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT = os.path.join(ROOT, "tests", "fuzz", "dl", "corpus", "range_not_understood.ofn")


def class_pair(path: str) -> tuple[str, str]:
    """Two classes the file names, the first not told below the second."""
    text = open(path, encoding="utf-8").read()
    prefix = re.search(r"Prefix\(:=<([^>]*)>\)", text)
    base = prefix.group(1) if prefix else ""
    flat = sorted(set(re.findall(r"(?:ClassAssertion|SubClassOf)\(:(\w+)", text)))
    told = set(re.findall(r"SubClassOf\(:(\w+) :(\w+)\)", text))
    for sub in flat:
        for sup in flat:
            if sub != sup and (sub, sup) not in told:
                return base + sub, base + sup
    raise SystemExit(f"{path}: no two named classes")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="*", default=[DEFAULT])
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--module-dir")
    args = parser.parse_args()
    if args.module_dir:
        sys.path.insert(0, args.module_dir)
    from _trelvanic import Reasoner

    warnings.simplefilter("ignore")
    for path in args.files:
        sub, sup = class_pair(path)
        calls = {
            "check_consistency": lambda r: r.check_consistency(),
            "classify": lambda r: r.classify(),
            "is_entailed": lambda r: r.is_entailed(sub=sub, sup=sup),
            "explain": lambda r: r.explain(sub=sub, sup=sup),
            "query": lambda r: r.query(f"SELECT ?x WHERE {{ ?x a <{sup}> }}"),
            "inferred_ontology": lambda r: r.inferred_ontology(),
        }
        print(f"{os.path.basename(path)}: is_entailed/explain ask {sub} below {sup}")
        print(f"{'call':<20} {'best ms':>9}  answer")
        for name, call in calls.items():
            best, answer = float("inf"), ""
            for _ in range(args.repeat):
                reasoner = Reasoner(path=path, trusted=True)
                start = time.perf_counter()
                try:
                    answer = repr(call(reasoner))
                except Exception as e:  # the refusal is the answer looked for
                    answer = f"{type(e).__name__}: {str(e).splitlines()[0] if str(e) else ''}"
                best = min(best, time.perf_counter() - start)
            print(f"{name:<20} {best * 1000:>9.2f}  {answer[:110]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
