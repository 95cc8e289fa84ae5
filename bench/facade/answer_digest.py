"""A canonical digest of the answers a built module gives, so that two builds
(two stages of a change) can be compared answer for answer.

    python3 bench/facade/answer_digest.py [-o DIGEST.json] [--data DIR] [--timeout S] [--jobs N]
                                          [--only SUBSTRING ...]
    python3 bench/facade/answer_digest.py --compare A.json B.json

Uses the `_trelvanic` the interpreter imports (PYTHONPATH or an installed
module). Inputs:

- every ontology file under the shared data folder (beside the repository,
  or $TRELVANIC_DATA; a `.gz` file unpacked to a temporary file of the name
  without `.gz`, N-Triples read as Turtle);
- every test fixture: the files under tests/data, and each ontology text
  that tests/python/ontology_io_fixtures.py defines, written to a temporary
  file.

Each input is digested in a subprocess of its own, stopped after --timeout
seconds (recorded as a timeout), so that a slow file stalls nothing. Per
input: the strict load (the error's type and message, or the route, the
profile, the load's warnings and skipped-axiom count, and hashes of the
ontology written as functional syntax and of its JSON snapshot), the lenient load where the strict
one fails, then on a fresh reasoner `check_consistency()`, then on another
`classify()` followed by `check_consistency()` on the same reasoner (the
kept answer). Every answer is written with its lists sorted; an error as its
type, message and the `reason`, `limit`, `value` and `setting` it carries;
Python warnings raised by a call as category and message. Times are left out.

The digest is one JSON object keyed by input (the path relative to its
root), written with sorted keys, so two digests diff clean; --compare
prints each input whose entry differs, and the keys that differ in it, and
exits 1 when any does.
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

REPO = pathlib.Path(__file__).resolve().parents[2]
ERROR_FIELDS = ("reason", "limit", "value", "setting")


def canonical(value):
    """`value` in a fixed order: a list of lists or dicts (a set of pairs or
    of records) sorted by the JSON text of its items, every dict's keys in
    order; a list of names or numbers (a pair, an equivalence class) is kept
    as the module gave it."""
    if isinstance(value, dict):
        return {str(k): canonical(v) for k, v in value.items()}
    if isinstance(value, (set, frozenset)):
        value = sorted(value, key=repr)
    if isinstance(value, (list, tuple)):
        items = [canonical(v) for v in value]
        if items and all(isinstance(v, (list, dict)) for v in items):
            items.sort(key=lambda v: json.dumps(v, sort_keys=True))
        return items
    if isinstance(value, float):
        return repr(value)
    if value is None or isinstance(value, (bool, int, str)):
        return value
    return repr(value)


# Folders that may show in a message, each written as a fixed word so that
# digests made in two checkouts (or two temporary folders) compare equal.
PLACES = []


def placeless(text):
    for place, word in PLACES:
        text = text.replace(place, word)
    return text


def error_entry(e):
    entry = {"error": type(e).__name__, "message": placeless(str(e))}
    for field in ERROR_FIELDS:
        if getattr(e, field, None) is not None:
            entry[field] = canonical(getattr(e, field))
            if isinstance(entry[field], str):
                entry[field] = placeless(entry[field])
    return entry


def call(fn):
    """The answer of `fn()` (or its error) with the warnings it raised."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            entry = {"answer": canonical(fn())}
        except Exception as e:  # every error is part of the answer
            entry = error_entry(e)
    if caught:
        entry["warnings"] = sorted(placeless(f"{w.category.__name__}: {w.message}") for w in caught)
    return entry


def open_ontology(_trelvanic, path, lenient):
    """The ontology of a file: a JSON snapshot read as one, any other file loaded."""
    if path.endswith(".json"):
        with open(path, encoding="utf-8") as f:
            return _trelvanic.Ontology.from_json(f.read())
    return _trelvanic.Ontology.load(path, trusted=True, lenient=lenient)


def ontology_hashes(_trelvanic, path, lenient):
    """sha256 of the ontology written as functional syntax and of its JSON
    snapshot, with its axiom and entity counts, or the error of a step."""
    try:
        ontology = open_ontology(_trelvanic, path, lenient)
    except Exception as e:
        return error_entry(e)
    entry = {"axiom_count": ontology.axiom_count, "entity_count": ontology.entity_count}
    for name, write in (("ofn_sha256", lambda: ontology.serialize("ofn")),
                        ("snapshot_sha256", lambda: json.dumps(ontology.to_dict(), sort_keys=True))):
        try:
            entry[name] = hashlib.sha256(write().encode()).hexdigest()
        except Exception as e:
            entry[name] = error_entry(e)
    return entry


def digest_one(path):
    """The digest entry of one ontology file (run in the subprocess)."""
    import _trelvanic

    entry = {}
    with tempfile.TemporaryDirectory() as tmp:
        PLACES.extend([(tmp, "<tmp>"), (os.path.dirname(path), "<dir>"), (str(REPO), "<repo>")])
        if path.endswith(".gz"):
            unpacked = os.path.join(tmp, os.path.basename(path)[:-3])
            if unpacked.endswith(".nt"):
                unpacked = unpacked[:-3] + ".ttl"
            with gzip.open(path, "rb") as src, open(unpacked, "wb") as dst:
                shutil.copyfileobj(src, dst)
            path = unpacked

        def load(lenient):
            if path.endswith(".json"):
                return _trelvanic.Reasoner(ontology=open_ontology(_trelvanic, path, lenient))
            return _trelvanic.Reasoner(path=path, trusted=True, lenient=lenient)

        chosen = None
        for lenient in (False, True):
            name = "lenient_load" if lenient else "load"
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                try:
                    r = load(lenient)
                except Exception as e:
                    entry[name] = error_entry(e)
                    continue
            try:
                meta = r.parse_meta
            except Exception as e:  # a snapshot carries none
                meta = error_entry(e)
            entry[name] = canonical({
                "route": getattr(r, "route", None),
                "profile": getattr(r, "profile", None),
                "parse_meta": json.loads(placeless(json.dumps(meta))) if isinstance(meta, dict) else repr(meta),
                "warnings": [placeless(f"{w.category.__name__}: {w.message}") for w in caught],
                "ontology": ontology_hashes(_trelvanic, path, lenient),
            })
            chosen = lenient
            break
        if chosen is None:
            return entry
        entry["check_consistency"] = call(lambda: load(chosen).check_consistency())
        r = load(chosen)
        entry["classify"] = call(r.classify)
        entry["check_consistency_after_classify"] = call(r.check_consistency)
    return entry


def fixture_texts():
    """(name, suffix, text) of each ontology text the Python tests' fixture
    module defines."""
    sys.path.insert(0, str(REPO / "tests" / "python"))
    try:
        import ontology_io_fixtures as fixtures
    finally:
        sys.path.pop(0)
    suffixes = {"OFN": ".ofn", "TTL": ".ttl", "RDF": ".rdf", "OWX": ".owx"}
    for name, suffix in suffixes.items():
        text = getattr(fixtures, name, None)
        if isinstance(text, str):
            yield name, suffix, text


def inputs(data):
    """(key, path) of every input; fixture texts are written under a
    temporary folder the caller removes."""
    found = []
    for path in sorted(data.rglob("*")):
        if path.is_file() and path.suffix in (".owl", ".owx", ".ofn", ".ttl", ".rdf", ".nt", ".gz", ".omn", ".json"):
            found.append((f"data/{path.relative_to(data)}", str(path)))
    fixtures = REPO / "tests" / "data"
    for path in sorted(fixtures.rglob("*")):
        if path.is_file() and path.suffix not in (".expected", ".dtd"):
            found.append((f"fixture/{path.relative_to(fixtures)}", str(path)))
    tmp = tempfile.mkdtemp(prefix="answer-digest-")
    for name, suffix, text in fixture_texts():
        path = os.path.join(tmp, f"ontology_io_fixtures.{name}{suffix}")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        found.append((f"fixture/ontology_io_fixtures.{name}{suffix}", path))
    return found, tmp


def run_one(key, path, timeout):
    started = time.monotonic()
    try:
        done = subprocess.run([sys.executable, __file__, "--one", path], capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return key, {"timeout": timeout}, time.monotonic() - started
    if done.returncode != 0:
        tail = done.stderr.strip().splitlines()[-1:] or [""]
        return key, {"crash": done.returncode, "stderr": tail[0]}, time.monotonic() - started
    return key, json.loads(done.stdout), time.monotonic() - started


def compare(a_path, b_path):
    a = json.loads(pathlib.Path(a_path).read_text())
    b = json.loads(pathlib.Path(b_path).read_text())
    differ = 0
    for key in sorted(set(a) | set(b)):
        if key not in a or key not in b:
            print(f"{key}: only in {a_path if key in a else b_path}")
            differ += 1
            continue
        if a[key] == b[key]:
            continue
        differ += 1
        fields = sorted(set(a[key]) | set(b[key]))
        for field in fields:
            left, right = a[key].get(field), b[key].get(field)
            if left != right:
                print(f"{key} [{field}]:\n  A: {json.dumps(left, sort_keys=True)[:600]}\n"
                      f"  B: {json.dumps(right, sort_keys=True)[:600]}")
    print(f"{differ} of {len(set(a) | set(b))} inputs differ")
    return 1 if differ else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-o", "--output", default="-")
    parser.add_argument("--data", type=pathlib.Path, default=None)
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", nargs="*", default=None, help="inputs whose key holds one of these")
    parser.add_argument("--compare", nargs=2, metavar=("A", "B"))
    parser.add_argument("--one", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.compare:
        return compare(*args.compare)
    if args.one:
        json.dump(digest_one(args.one), sys.stdout, sort_keys=True)
        return 0
    sys.path.insert(0, str(pathlib.Path(__file__).parent))
    from questions import data_dir  # the shared data beside the repository, or $TRELVANIC_DATA

    found, tmp = inputs(args.data or data_dir())
    if args.only:
        found = [(k, p) for k, p in found if any(s in k for s in args.only)]
    digest = {}
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(run_one, key, path, args.timeout) for key, path in found]
            for future in concurrent.futures.as_completed(futures):
                key, entry, seconds = future.result()
                digest[key] = entry
                print(f"{seconds:7.1f}s {key}", file=sys.stderr)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    text = json.dumps(digest, sort_keys=True, indent=1) + "\n"
    if args.output == "-":
        sys.stdout.write(text)
    else:
        pathlib.Path(args.output).write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
