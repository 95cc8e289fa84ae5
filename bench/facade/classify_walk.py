"""The walk of one `classify()` through the library's folders, from a callgrind call graph.

Runs `classify()` on FILE under valgrind's callgrind, collecting only inside the facade's
classify, and reads the call graph it records: every call from a function of one folder to a
function of another (the folder is the function's namespace: `trelvanic_dl::` is `dl/`). Calls
through functions outside the library (the standard library, abseil) count as calls from the
library function that made them. Prints, for every pair of folders with calls between them, the
number of calls and the functions called, and marks a call that climbs back: one from a folder to
a folder above it in the README's layer list. The last lines give per folder how many calls came
in from other folders and through how many distinct functions, and the totals; --calls counts
the calls of chosen functions wherever they come from (how often a scan runs, say).

    python3 bench/facade/classify_walk.py FILE [--module DIR] [--keep OUT.cg] [--functions N]
        [--method check_consistency]
    python3 bench/facade/classify_walk.py --read OUT.cg [--calls REGEX]

--method walks `check_consistency()` (the facade's check_consistency) instead of `classify()`.
--module names a folder holding an unstripped `_trelvanic` (the build's `module/` folder); the
installed one is stripped and shows no names. Needs valgrind on PATH.
"""

from __future__ import annotations

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENTRY = "trelvanic_facade::{method}(*"
ENTRY_NAME = "trelvanic_facade::{method}"  # the call that starts the walk is not one of its calls
METHODS = ("classify", "check_consistency")

DRIVER = """
import sys, warnings
warnings.simplefilter("ignore")
import _trelvanic
r = _trelvanic.Reasoner(sys.argv[1], trusted=True)
answer = getattr(r, sys.argv[2])()
print(answer["status"] if "status" in answer else answer)
"""


def layer_rungs(readme: str) -> dict[str, int]:
    """{folder: rung} from the README's "Layers" list (bottom rung 1)."""
    rungs, inside = {}, False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                inside = line.strip() == "## Layers"
                continue
            m = re.match(r"^(\d+)\.\s+(.*)$", line) if inside else None
            if m:
                for name in re.findall(r"`([a-z_]+)`", m.group(2).split(":")[0]):
                    rungs[name] = int(m.group(1))
    return rungs


def function_name(signature: str) -> str:
    """The qualified name of a demangled signature, without return type and parameters."""
    s = signature.replace("(anonymous namespace)", "anon")
    s = re.sub(r"operator(\(\)|<<=?|>>=?|<=>|<=|>=|<|>|->\*?|\[\])", "operator", s)
    depth, start = 0, 0
    for i, ch in enumerate(s):
        if ch in "<{[":
            depth += 1
        elif ch in ">}]":
            depth -= 1
        elif ch == " " and depth == 0:
            start = i + 1
        elif ch == "(" and depth == 0:
            return s[start:i]
    return s[start:]


def folder_of(signature: str) -> str | None:
    m = re.match(r"trelvanic_([a-z]+)::", function_name(signature))
    if m:
        return m.group(1)
    return "module" if function_name(signature).startswith("_trelvanic::") else None


def read_callgrind(path: str):
    """{caller: {callee: calls}} over demangled names."""
    names: dict[tuple[str, str], str] = {}
    calls: dict[str, collections.Counter] = collections.defaultdict(collections.Counter)
    current = callee = None
    pending = None

    def name(kind: str, text: str) -> str:
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        if m.group(2) is not None:
            names[(kind, m.group(1))] = m.group(2)
        return names.get((kind, m.group(1)), text)

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("fn="):
                current = name("fn", line[3:])
            elif line.startswith("cfn="):
                callee = name("fn", line[4:])
            elif line.startswith("calls="):
                pending = int(line[6:].split()[0])
            elif pending is not None and line and (line[0].isdigit() or line[0] in "+-*"):
                calls[current][callee] += pending
                pending = None
    return calls


# Functions outside the library that call on through a pointer held by their argument (a
# shared pointer's count reaching the deleter, a once flag reaching its callable). Callgrind
# keeps one list of callees for each of them, whoever called, so walking through them would
# hand every caller the callees of all: the walk does not pass them. Nor does it pass a shared
# pointer's deleter: the last owner to let go runs the destructor the object's maker chose
# (the ontology dropping the analysis a higher folder kept in its slot), which is no call of
# that folder's work.
TRAMPOLINES = re.compile(
    r"^(std::_Sp_counted_base<.*>::_M_release|std::_Sp_counted_ptr_inplace<.*>::_M_dispose"
    r"|std::__once_proxy|__once_proxy|pthread_once|__pthread_once_slow)")


def folder_calls(calls, entry_name: str):
    """{(from, to): Counter(callee name: calls)}: the calls between folders, seen through
    functions outside the library (but not through the trampolines above)."""
    edges: dict[tuple[str, str], collections.Counter] = collections.defaultdict(collections.Counter)
    for caller, callees in calls.items():
        src = folder_of(caller)
        if src is None:
            continue
        stack = [(c, n) for c, n in callees.items()]
        seen = set()
        while stack:
            callee, n = stack.pop()
            dst = folder_of(callee)
            if dst is None:
                if callee in seen or TRAMPOLINES.match(function_name(callee)):
                    continue
                seen.add(callee)
                stack.extend(calls.get(callee, {}).items())
                continue
            if dst != src and function_name(callee) != entry_name:
                edges[(src, dst)][function_name(callee)] += n
    return edges


def named_calls(calls, pattern: str) -> collections.Counter:
    """Calls (from anywhere) of every function whose qualified name matches `pattern`."""
    out = collections.Counter()
    for callees in calls.values():
        for callee, n in callees.items():
            if re.search(pattern, function_name(callee)):
                out[function_name(callee)] += n
    return out


def report(edges, rungs, functions: int) -> None:
    climbs = 0
    into = collections.Counter()
    distinct = collections.defaultdict(set)
    for (src, dst), callees in sorted(edges.items()):
        total = sum(callees.values())
        up = rungs.get(dst, 0) > rungs.get(src, 0)
        climbs += up
        into[dst] += total
        distinct[dst].update(callees)
        print(f"{src} -> {dst}: {total} calls, {len(callees)} functions{'  CLIMBS BACK' if up else ''}")
        for fn, n in callees.most_common(functions):
            print(f"    {n:>9}  {fn}")
    print()
    print("folder: calls in from other folders (distinct functions)")
    for folder, n in sorted(into.items(), key=lambda kv: -rungs.get(kv[0], 0)):
        print(f"  {folder}: {n} ({len(distinct[folder])})")
    print(f"folders entered: {len(into)}; folder pairs: {len(edges)}; climbs back: {climbs}")


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("file", nargs="?")
    ap.add_argument("--module", help="folder with an unstripped _trelvanic")
    ap.add_argument("--keep", help="write the callgrind output here")
    ap.add_argument("--read", help="read a callgrind output instead of running")
    ap.add_argument("--functions", type=int, default=6, help="functions listed per folder pair")
    ap.add_argument("--calls", metavar="REGEX", help="also count the calls of the functions matching REGEX")
    ap.add_argument("--method", choices=METHODS, default="classify",
                    help="the Reasoner method walked (with --read: the one the output was recorded for)")
    args = ap.parse_args()
    out = args.read
    if out is None:
        if not args.file:
            ap.error("FILE or --read")
        out = args.keep or tempfile.mktemp(suffix=".cg")
        env = dict(os.environ)
        if args.module:
            env["PYTHONPATH"] = args.module + os.pathsep + env.get("PYTHONPATH", "")
        with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as drv:
            drv.write(DRIVER)
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
               f"--toggle-collect={ENTRY.format(method=args.method)}",
               sys.executable, drv.name, os.path.abspath(args.file), args.method]
        run = subprocess.run(cmd, env=env, capture_output=True, text=True)
        os.unlink(drv.name)
        if run.returncode != 0:
            sys.stderr.write(run.stderr[-3000:])
            return 1
        print(f"{args.method}: {run.stdout.strip()}")
    calls = read_callgrind(out)
    report(folder_calls(calls, ENTRY_NAME.format(method=args.method)), layer_rungs(os.path.join(ROOT, "README.md")), args.functions)
    if args.calls:
        for fn, n in sorted(named_calls(calls, args.calls).items()):
            print(f"  {n:>9}  {fn}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
