"""Cuts XML documents into small well-formed seeds for the XML fuzz targets.

Each seed is the document's prolog (the XML declaration and the DOCTYPE with
its entities), the root element's start tag with its namespaces, a run of
consecutive children of the root taken whole, and the root's end tag: a
document the readers take, about SIZE bytes of children each, cut only at
element boundaries. Byte mutations of a whole ontology mostly break it in
the XML parser; seeds this small and this many let the fuzzer reach the
mapping of each kind of element.

    python3 tests/fuzz/xml_seeds.py OUT_DIR [--size BYTES] FILE...

A file that does not parse as XML is passed over. Prints how many seeds each
file gave.
"""
from __future__ import annotations

import argparse
import hashlib
import os
import sys
import xml.parsers.expat


def children_spans(data: bytes):
    """The root's start tag span and the byte spans of its element children."""
    parser = xml.parsers.expat.ParserCreate()
    # Entities declared in the DOCTYPE are expanded by expat; offsets stay
    # those of the text as written.
    parser.UseForeignDTD(False)
    depth = 0
    root = None
    spans = []
    start_of_child = None

    def on_start(name, attrs):
        nonlocal depth, root, start_of_child
        at = parser.CurrentByteIndex
        if depth == 0:
            root = at
        elif depth == 1:
            start_of_child = at
        depth += 1

    def on_end(name):
        nonlocal depth, start_of_child
        depth -= 1
        if depth == 1 and start_of_child is not None:
            # The end tag ends at the next '>' from where it starts (an
            # empty-element tag ends where the start tag does).
            at = parser.CurrentByteIndex
            end = data.index(b">", at) + 1
            spans.append((start_of_child, end))
            start_of_child = None
        if depth == 0:
            spans_root_end.append(parser.CurrentByteIndex)

    spans_root_end = []
    parser.StartElementHandler = on_start
    parser.EndElementHandler = on_end
    parser.Parse(data, True)
    if root is None or not spans_root_end:
        return None
    root_tag_end = data.index(b">", root) + 1
    return root, root_tag_end, spans, spans_root_end[0]


def seeds_of(data: bytes, size: int):
    found = children_spans(data)
    if found is None:
        return []
    root, root_tag_end, spans, root_end = found
    if data[root_tag_end - 2:root_tag_end] == b"/>":
        return []
    head = data[:root_tag_end] + b"\n"
    tail = b"\n" + data[root_end:data.index(b">", root_end) + 1] + b"\n"
    out = []
    i = 0
    while i < len(spans):
        j = i
        body = []
        length = 0
        while j < len(spans) and (j == i or length + spans[j][1] - spans[j][0] <= size):
            body.append(data[spans[j][0]:spans[j][1]])
            length += spans[j][1] - spans[j][0]
            j += 1
        out.append(head + b"\n".join(body) + tail)
        i = j
    return out


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--size", type=int, default=2048)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for path in args.files:
        with open(path, "rb") as f:
            data = f.read()
        try:
            seeds = seeds_of(data, args.size)
        except (xml.parsers.expat.ExpatError, ValueError):
            print(f"{path}: not XML, passed over", file=sys.stderr)
            continue
        stem, ext = os.path.splitext(os.path.basename(path))
        for seed in seeds:
            name = f"cut-{stem}-{hashlib.sha1(seed).hexdigest()[:12]}{ext}"
            with open(os.path.join(args.out, name), "wb") as f:
                f.write(seed)
        print(f"{path}: {len(seeds)} seeds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
