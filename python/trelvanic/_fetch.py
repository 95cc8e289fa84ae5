"""Downloading ontologies by their web address, for a load that allows it
(`fetch=True`, the command line's --allow-fetch).

`prepare(path, catalog, max_bytes)` is called by `_trelvanic` before such a
load: a path that is an http(s) address is downloaded, and so is every
document an owl:imports of a web IRI names that nothing local resolves; the
load then reads the local copies through an XML catalog written beside them
(the caller's catalog, or the one beside the input, read after it). Only
http and https are followed, redirects included; each document is held to
the load's file size limit; TRELVANIC_FETCH_TIMEOUT_SECS sets how long a
connection may stay silent (default 60 seconds). The copies stay until the
process ends, since a load may read its file again.
"""

from __future__ import annotations

import atexit
import os
import shutil
import tempfile
import urllib.error
import urllib.parse
import urllib.request
import warnings
from typing import Dict, List, Optional, Tuple
from xml.sax.saxutils import quoteattr

import _trelvanic

DEFAULT_MAX_BYTES = 67_108_864
DEFAULT_TIMEOUT_SECS = 60.0
CATALOG_NAME = "catalog-v001.xml"
ACCEPT = ("text/turtle, application/rdf+xml, application/owl+xml, text/owl-functional, "
          "application/n-triples;q=0.9, */*;q=0.1")

_made: List[str] = []


def _remove_made() -> None:
    for folder in _made:
        shutil.rmtree(folder, ignore_errors=True)


atexit.register(_remove_made)


def is_web_address(text: str) -> bool:
    return text[:8].lower().startswith(("http://", "https://"))


def timeout_secs() -> float:
    text = os.environ.get("TRELVANIC_FETCH_TIMEOUT_SECS", "")
    try:
        value = float(text)
    except ValueError:
        return DEFAULT_TIMEOUT_SECS
    return value if value > 0 else DEFAULT_TIMEOUT_SECS


class _WebOnlyRedirects(urllib.request.HTTPRedirectHandler):
    """Follows a redirect only to another http(s) address."""

    def redirect_request(self, req, fp, code, msg, headers, newurl):  # type: ignore[no-untyped-def]
        if not is_web_address(newurl):
            raise urllib.error.URLError(f"redirected to {newurl}, which is not an http(s) address")
        return super().redirect_request(req, fp, code, msg, headers, newurl)


_opener = urllib.request.build_opener(_WebOnlyRedirects)


def download(url: str, folder: str, number: int, max_bytes: int) -> str:
    """The document at `url` saved in `folder`; ParseError when it cannot be
    fetched or is larger than `max_bytes`."""
    request = urllib.request.Request(url, headers={"Accept": ACCEPT, "User-Agent": "trelvanic"})
    try:
        with _opener.open(request, timeout=timeout_secs()) as response:
            data = response.read(max_bytes + 1)
    except (urllib.error.URLError, OSError, ValueError) as exc:
        reason = getattr(exc, "reason", None) or exc
        raise _trelvanic.ParseError(f"parse error: could not fetch {url}: {reason}") from None
    if len(data) > max_bytes:
        raise _trelvanic.ParseError(f"parse error: {url} is larger than the file size limit of {max_bytes} bytes")
    name = os.path.basename(urllib.parse.urlsplit(url).path) or "document"
    # The name keeps the address's extension, which may tell the syntax.
    safe = "".join(c if c.isalnum() or c in "-_." else "_" for c in name)[-80:].lstrip(".") or "document"
    path = os.path.join(folder, f"{number}-{safe}")
    with open(path, "wb") as f:
        f.write(data)
    return path


def _write_catalog(path: str, copies: Dict[str, str], next_catalog: Optional[str]) -> None:
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">']
    for iri, copy in copies.items():
        lines.append(f"  <uri name={quoteattr(iri)} uri={quoteattr(os.path.basename(copy))}/>")
    if next_catalog is not None:
        lines.append(f"  <nextCatalog catalog={quoteattr(urllib.request.pathname2url(os.path.abspath(next_catalog)))}/>")
    lines.append("</catalog>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def _unresolved_web_imports(root: str, catalog: str, max_bytes: int) -> List[str]:
    """The web IRIs a load of `root` through `catalog` leaves unresolved."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        reasoner = _trelvanic.Reasoner(path=root, trusted=True, lenient=True, catalog=catalog,
                                       max_file_bytes=max_bytes)
    meta = reasoner.parse_meta
    return [r["iri"] for r in meta.get("imports", []) if r["source"] == "unresolved" and is_web_address(r["iri"])]


def prepare(path: str, catalog: Optional[str], max_bytes: Optional[int]) -> Tuple[str, Optional[str]]:
    """The local file to load in place of `path`, and the catalog to load
    it through (see the module's text)."""
    limit = max_bytes or DEFAULT_MAX_BYTES
    folder = tempfile.mkdtemp(prefix="trelvanic-fetch-")
    _made.append(folder)
    copies: Dict[str, str] = {}
    root = path
    if is_web_address(path):
        root = download(path, folder, 0, limit)
        copies[path] = root
    elif catalog is None:
        beside = os.path.join(os.path.dirname(os.path.abspath(path)), CATALOG_NAME)
        if os.path.isfile(beside):
            catalog = beside
    ours = os.path.join(folder, CATALOG_NAME)
    tried = set(copies)
    while True:
        _write_catalog(ours, copies, catalog)
        try:
            wanted = [iri for iri in _unresolved_web_imports(root, ours, limit) if iri not in tried]
        except _trelvanic.ParseError:
            # The load itself will say what is wrong.
            return root, ours
        if not wanted:
            return root, ours
        for iri in wanted:
            tried.add(iri)
            try:
                copies[iri] = download(iri, folder, len(tried), limit)
            except _trelvanic.ParseError as exc:
                warnings.warn(str(exc))
