"""The cost of many individuals made equal, on the routes that run the rules.

For each size N, N individuals made one by
  - axiom: one SameIndividual over all of them,
  - pairs: a chain of N - 1 SameIndividual axioms of two,
  - facts: a Turtle file of N - 1 owl:sameAs triples (a chain),
each with one class assertion of the first (so every member has a type to share), and, as
"axiom+link", the one axiom and an object property assertion between two members (so the closure
itself holds N² property assertions, which no representation of the equality spares the caller
who asks for the closure). Each file is checked for consistency and classified by
`Reasoner(path, trusted=True, profile=P)` in a process of its own under `/usr/bin/time -v`, for
each profile P. Prints one line per run: the size, the case, the profile, the call, the route,
the wall seconds and the peak resident memory of the whole process (the interpreter's start
included).

    python bench/rl/same_as.py --python build/venv/bin/python --sizes 1000,2000,4000
"""
from __future__ import annotations

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dl"))

from all_different import timed  # noqa: E402

CASES = ("axiom", "pairs", "facts", "axiom+link")
PROFILES = ("auto", "rl", "rdfs")
CALLS = ("check_consistency", "classify")

RUN = """
import sys
from trelvanic import Reasoner
r = Reasoner(sys.argv[1], trusted=True, profile=sys.argv[2])
v = getattr(r, sys.argv[3])()
print(r.route, v["consistent"] if sys.argv[3] == "check_consistency" else "-")
"""


def document(n: int, case: str) -> tuple[str, str]:
    """(file suffix, text)."""
    if case == "facts":
        lines = ["@prefix : <http://e.org/#> .", "@prefix owl: <http://www.w3.org/2002/07/owl#> .",
                 ":C a owl:Class .", ":i0 a :C ."]
        lines += [f":i{k} owl:sameAs :i{k + 1} ." for k in range(n - 1)]
        return "ttl", "\n".join(lines) + "\n"
    body = ["Declaration(Class(:C))", "Declaration(ObjectProperty(:p))", "ClassAssertion(:C :i0)"]
    if case == "pairs":
        body += [f"SameIndividual(:i{k} :i{k + 1})" for k in range(n - 1)]
    else:
        body.append("SameIndividual(" + " ".join(f":i{k}" for k in range(n)) + ")")
    if case == "axiom+link":
        body.append("ObjectPropertyAssertion(:p :i1 :i2)")
    return "ofn", "Prefix(:=<http://e.org/#>)\nOntology(<http://e.org/o>\n" + "\n".join(body) + "\n)\n"


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--python", default=sys.executable, help="an interpreter that imports trelvanic")
    ap.add_argument("--sizes", default="2000", help="individuals, comma-separated")
    ap.add_argument("--cases", default=",".join(CASES))
    ap.add_argument("--profiles", default=",".join(PROFILES))
    ap.add_argument("--calls", default=",".join(CALLS))
    ap.add_argument("--timeout", type=float, default=300.0)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        for n in (int(x) for x in args.sizes.split(",")):
            for case in args.cases.split(","):
                suffix, text = document(n, case)
                path = os.path.join(tmp, f"s{n}-{case.replace('+', '-')}.{suffix}")
                with open(path, "w") as f:
                    f.write(text)
                for profile in args.profiles.split(","):
                    for call in args.calls.split(","):
                        print(n, case, profile, call, *timed(args.python, RUN, [path, profile, call], args.timeout),
                              flush=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
