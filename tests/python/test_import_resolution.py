"""owl:imports resolved through an XML catalog (found beside the input or
named), imports left unresolved (a warning, an incomplete classification,
or with imports="require" / --strict-imports an error), and what the load
metadata says of each import, from Python and from the command line."""
import os
import warnings

import pytest

import _trelvanic
from helpers import write_text
from test_cli import run

X = "http://example.org/x/"


def ofn(iri, imports, sub, sup):
    lines = [f"Ontology(<{iri}>"] + [f"Import(<{i}>)" for i in imports]
    lines += [f"Declaration(Class(<{X}{c}>))" for c in (sub, sup)]
    lines += [f"SubClassOf(<{X}{sub}> <{X}{sup}>)", ")"]
    return "\n".join(lines) + "\n"


CATALOG = """<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<catalog prefer="public" xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">
    <group id="Folder Repository, directory=, recursive=true" prefer="public" xml:base="">
        <uri id="Automatically generated entry" name="http://example.org/first" uri="vendor/first-copy.ofn"/>
    </group>
    <rewriteURI uriStartString="http://example.org/lib/" rewritePrefix="mirror/"/>
</catalog>
"""


def tree(tmp_path, catalog_name=None, imports=("http://example.org/first", "http://example.org/lib/second")):
    """root.ofn (A ⊑ B) importing two ontologies (B ⊑ C, C ⊑ D) whose files
    only the catalog names; the catalog written as `catalog_name`."""
    write_text(tmp_path, "o/vendor/first-copy.ofn", ofn("http://example.org/first", [], "B", "C"))
    write_text(tmp_path, "o/mirror/second", ofn("http://example.org/lib/second", [], "C", "D"))
    root = write_text(tmp_path, "o/root.ofn", ofn("http://example.org/root", list(imports), "A", "B"))
    if catalog_name:
        write_text(tmp_path, f"o/{catalog_name}", CATALOG)
    return root


IMPORTED = [[X + "B", X + "C"], [X + "C", X + "D"]]


def load(how, root, **kwargs):
    folder, name = os.path.split(root)
    if how == "Reasoner":
        return _trelvanic.Reasoner(path=root, trusted=True, **kwargs)
    if how == "Reasoner.load_in":
        return _trelvanic.Reasoner.load_in(folder, name, **kwargs)
    return _trelvanic.Reasoner(ontology=_trelvanic.Ontology.load(root, trusted=True, **kwargs))


LOADERS = ["Reasoner", "Reasoner.load_in", "Ontology.load"]


@pytest.mark.parametrize("how", LOADERS)
@pytest.mark.parametrize("placement", ["beside", "named"])
def test_imports_resolve_through_the_catalog(tmp_path, how, placement):
    root = tree(tmp_path, "catalog-v001.xml" if placement == "beside" else "elsewhere.xml")
    kwargs = {} if placement == "beside" else {"catalog": str(tmp_path / "o" / "elsewhere.xml")}
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        reasoner = load(how, root, **kwargs)
    subsumptions = reasoner.classify()["subsumptions"]
    assert all(pair in subsumptions for pair in IMPORTED)
    assert reasoner.is_entailed(sub=X + "A", sup=X + "D")
    imports = reasoner.parse_meta["imports"]
    assert [(r["iri"], r["source"], r["entry"]) for r in imports] == [
        ("http://example.org/first", "catalog", "uri"),
        ("http://example.org/lib/second", "catalog", "rewriteURI")]
    assert imports[0]["path"] == os.path.realpath(tmp_path / "o/vendor/first-copy.ofn")
    assert imports[1]["catalog"].endswith("catalog-v001.xml" if placement == "beside" else "elsewhere.xml")


def test_without_the_catalog_the_imports_are_left_out_with_a_warning(tmp_path):
    root = tree(tmp_path, "elsewhere.xml")
    with pytest.warns(UserWarning) as caught:
        reasoner = _trelvanic.Reasoner(path=root, trusted=True)
    assert [str(w.message) for w in caught] == [
        "unresolved owl:imports IRI http://example.org/first; import skipped",
        "unresolved owl:imports IRI http://example.org/lib/second; import skipped"]
    assert [r["source"] for r in reasoner.parse_meta["imports"]] == ["unresolved", "unresolved"]
    assert reasoner.check_consistency()["complete"] is False
    with pytest.raises(_trelvanic.ParseError, match="every import is required"):
        _trelvanic.Reasoner(path=root, trusted=True, imports="require")
    with pytest.raises(_trelvanic.ParseError, match="every import is required"):
        _trelvanic.Ontology.load(root, imports="require")
    # Resolved through a catalog, the required imports load.
    catalog = str(tmp_path / "o" / "elsewhere.xml")
    assert _trelvanic.Reasoner(path=root, trusted=True, imports="require", catalog=catalog).is_entailed(
        sub=X + "A", sup=X + "D")


def test_a_text_follows_its_imports_through_a_named_catalog(tmp_path):
    tree(tmp_path, "catalog-v001.xml")
    text = ofn("http://example.org/text", ["http://example.org/first"], "Z", "B")
    catalog = str(tmp_path / "o" / "catalog-v001.xml")
    reasoner = _trelvanic.Reasoner(ontology=_trelvanic.Ontology.parse(text, catalog=catalog))
    assert reasoner.is_entailed(sub=X + "Z", sup=X + "C")
    with pytest.raises(_trelvanic.ParseError, match="not followed"):
        _trelvanic.Ontology.parse(text, imports="require")


def test_a_broken_catalog_is_a_parse_error_naming_it(tmp_path):
    root = tree(tmp_path)
    write_text(tmp_path, "o/catalog-v001.xml", "<catalog><uri")
    with pytest.raises(_trelvanic.ParseError, match="catalog-v001.xml: not well-formed XML"):
        _trelvanic.Reasoner(path=root, trusted=True)


@pytest.mark.parametrize("placement, options", [
    ("beside", []),
    ("named", ["--catalog", "{tmp}/o/elsewhere.xml"]),
])
def test_cli_classifies_through_the_catalog(tmp_path, placement, options):
    root = tree(tmp_path, "catalog-v001.xml" if placement == "beside" else "elsewhere.xml")
    done = run("classify", root, "-q", *[o.format(tmp=tmp_path) for o in options])
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    assert f"SubClassOf(<{X}C> <{X}D>)" in done.stdout.splitlines()


def test_cli_missing_import_is_one_warning_and_an_incomplete_answer(tmp_path):
    root = tree(tmp_path, imports=("http://example.org/first",))
    write_text(tmp_path, "o/catalog-v001.xml", CATALOG.replace("vendor/first-copy.ofn", "vendor/gone.ofn"))
    done = run("classify", root, "-q")
    assert done.returncode == 3, done.stderr
    assert done.stderr.splitlines() == [
        "trelvanic: warning: unresolved owl:imports IRI http://example.org/first; import skipped"]
    # The taxonomy of what was loaded is still printed.
    assert f"SubClassOf(<{X}A> <{X}B>)" in done.stdout.splitlines()
    strict = run("classify", root, "-q", "--strict-imports")
    assert strict.returncode == 4, strict.stderr
    assert "every import is required" in strict.stderr
    assert len(strict.stderr.splitlines()) == 1
    # Other commands warn and answer as they would.
    converted = run("convert", root, "-q")
    assert converted.returncode == 0
    assert converted.stderr.count("warning: unresolved owl:imports IRI") == 1
