"""Ontologies by their web address, from an HTTP server of the test's own
on the loopback interface: fetched only when the caller allows it
(fetch=True, --allow-fetch), their web imports too, and held to the file
size limit."""
import functools
import http.server
import threading

import pytest

import _trelvanic
from helpers import write_text
from test_cli import run
from test_import_resolution import X, ofn


@pytest.fixture
def server(tmp_path):
    """(base address, folder served) of a server on 127.0.0.1 that serves
    tmp_path/web and counts the requests it answers."""
    folder = tmp_path / "web"
    folder.mkdir()
    served = []

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            served.append(self.path)

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=str(folder)))
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{httpd.server_address[1]}", folder, served
    finally:
        httpd.shutdown()
        httpd.server_close()


def publish(server):
    base, folder, _ = server
    write_text(folder, "imported.ofn", ofn(f"{base}/imported.ofn", [], "B", "C"))
    write_text(folder, "root.ofn", ofn(f"{base}/root.ofn", [f"{base}/imported.ofn"], "A", "B"))
    return f"{base}/root.ofn"


def test_a_web_address_loads_with_fetch_and_is_refused_without(server):
    url = publish(server)
    served = server[2]
    with pytest.raises(_trelvanic.ParseError, match="is a web address, and fetching is off"):
        _trelvanic.Reasoner(path=url, trusted=True)
    with pytest.raises(_trelvanic.ParseError, match="is a web address"):
        _trelvanic.Ontology.load(url)
    assert served == []
    reasoner = _trelvanic.Reasoner(path=url, trusted=True, fetch=True)
    # The web import was fetched too, and the answer is complete.
    assert reasoner.is_entailed(sub=X + "A", sup=X + "C")
    assert reasoner.check_consistency()["complete"] is True
    assert [r["iri"] for r in reasoner.parse_meta["imports"]] == [f"{server[0]}/imported.ofn"]
    ontology = _trelvanic.Ontology.load(url, fetch=True)
    assert "SubClassOf" in ontology.serialize("ofn")


def test_a_local_file_fetches_its_web_imports_only_when_allowed(server, tmp_path):
    publish(server)
    root = write_text(tmp_path, "local.ofn", ofn("http://example.org/local", [f"{server[0]}/imported.ofn"], "Z", "B"))
    with pytest.warns(UserWarning, match="unresolved owl:imports IRI"):
        offline = _trelvanic.Reasoner(path=root, trusted=True)
    assert [r["source"] for r in offline.parse_meta["imports"]] == ["unresolved"]
    assert server[2] == []
    online = _trelvanic.Reasoner(path=root, trusted=True, fetch=True)
    assert online.is_entailed(sub=X + "Z", sup=X + "C")


def test_fetching_is_held_to_the_file_size_limit(server):
    url = publish(server)
    with pytest.raises(_trelvanic.ParseError, match="larger than the file size limit of 40 bytes"):
        _trelvanic.Reasoner(path=url, trusted=True, fetch=True, max_file_bytes=40)
    with pytest.raises(_trelvanic.ParseError, match="could not fetch .*/missing.ofn"):
        _trelvanic.Reasoner(path=f"{server[0]}/missing.ofn", trusted=True, fetch=True)
    with pytest.raises(ValueError, match="fetch=True applies to a load of one file by path"):
        _trelvanic.Ontology.parse("Ontology()", fetch=True)


def test_cli_loads_by_address_with_allow_fetch(server):
    url = publish(server)
    refused = run("classify", url, "-q")
    assert refused.returncode == 4
    assert refused.stderr.strip().endswith("is a web address, and fetching is off (--allow-fetch downloads it)")
    assert server[2] == []
    done = run("classify", url, "-q", "--allow-fetch")
    assert done.returncode == 0, done.stderr
    assert f"SubClassOf(<{X}B> <{X}C>)" in done.stdout.splitlines()
