"""The cost of one DifferentIndividuals over many individuals, on every route.

For each size N: DifferentIndividuals over N individuals, alone (consistent) and with SameIndividual
of two of them (inconsistent), each checked for consistency by `Reasoner(path, trusted=True,
profile=P).check_consistency()` in a process of its own under `/usr/bin/time -v`, for each
profile P (the default route first). Prints one line per run: the size, the case, the profile, the
route taken, the verdict, the wall seconds and the peak resident memory of the whole process (the
interpreter's start included; an empty ontology's run shows what that is).

    python bench/dl/all_different.py --python build/venv/bin/python --sizes 1000,2000,10001

A process is stopped after --timeout seconds (a route whose cost grows with the pairs of
individuals takes minutes at 10,001) and shown as such.
"""
from __future__ import annotations

import argparse
import os
import re
import subprocess
import sys
import tempfile

PROFILES = ("auto", "dl", "rl", "el", "rdfs", "swrl")

RUN = """
import sys
from trelvanic import Reasoner
r = Reasoner(sys.argv[1], trusted=True, profile=sys.argv[2])
v = r.check_consistency()
print(r.route, v["consistent"], v["complete"])
"""


def document(n: int, same: bool) -> str:
    members = " ".join(f":i{k}" for k in range(n))
    body = f"DifferentIndividuals({members})" if n >= 2 else ""
    if same:
        body += " SameIndividual(:i0 :i1)"
    return f"Prefix(:=<http://e.org/#>)\nOntology(<http://e.org/o>\n{body}\n)\n"


def run(python: str, path: str, profile: str, timeout: float) -> tuple[str, str, str]:
    return timed(python, RUN, [path, profile], timeout)


def timed(python: str, script: str, args: list[str], timeout: float) -> tuple[str, str, str]:
    """(its output or how it failed, wall seconds, peak memory) of `script` run by `python` with
    `args` in a process of its own under /usr/bin/time -v."""
    cmd = ["/usr/bin/time", "-v", python, "-c", script, *args]
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", f">{timeout:.0f}", "-"
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", p.stderr)
    seconds = "-"
    if wall:
        parts = [float(x) for x in wall.group(1).split(":")]
        seconds = f"{sum(v * 60 ** i for i, v in enumerate(reversed(parts))):.2f}"
    verdict = p.stdout.strip() if p.returncode == 0 else f"failed ({p.returncode})"
    return verdict, seconds, f"{int(rss.group(1)) // 1024} MB" if rss else "-"


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--python", default=sys.executable, help="an interpreter that imports trelvanic")
    ap.add_argument("--sizes", default="2000,10001", help="individuals, comma-separated")
    ap.add_argument("--profiles", default=",".join(PROFILES))
    ap.add_argument("--timeout", type=float, default=300.0)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, "empty.ofn")
        with open(empty, "w") as f:
            f.write(document(0, False))
        print("empty", "-", "auto", *run(args.python, empty, "auto", args.timeout), flush=True)
        for n in (int(x) for x in args.sizes.split(",")):
            for same in (False, True):
                path = os.path.join(tmp, f"d{n}{'s' if same else ''}.ofn")
                with open(path, "w") as f:
                    f.write(document(n, same))
                for profile in args.profiles.split(","):
                    case = "same" if same else "apart"
                    print(n, case, profile, *run(args.python, path, profile, args.timeout), flush=True)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
