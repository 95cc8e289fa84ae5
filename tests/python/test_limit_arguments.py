"""Limits a caller sets: the load limits and the tableau's limits as keyword
arguments of the load calls, for sandboxed loads too; and imports="ignore".
A limit's message keeps its text and gains a note naming the argument."""
import warnings

import pytest

import _trelvanic
from _trelvanic import Ontology, Reasoner
from helpers import EX, ofn_document, write_ofn, write_text

UNION = """
SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)
SubClassOf(:D ObjectSomeValuesFrom(:r :B)) ClassAssertion(:A :a)
"""
CHAIN = " ".join(f"SubClassOf(:C{i} :C{i + 1})" for i in range(20))


def loaders(tmp_path, name):
    """Every load call with limit arguments, over tmp_path/name."""
    return {
        "Reasoner.load_in": lambda **kw: Reasoner.load_in(str(tmp_path), name, **kw),
        "Reasoner": lambda **kw: Reasoner(str(tmp_path / name), trusted=True, **kw),
        "Reasoner paths": lambda **kw: Reasoner(paths=[str(tmp_path / name)], trusted=True, **kw),
        "Ontology.load_in": lambda **kw: Ontology.load_in(str(tmp_path), name, **kw),
        "Ontology.load": lambda **kw: Ontology.load(str(tmp_path / name), trusted=True, **kw),
        "Ontology.load paths": lambda **kw: Ontology.load([str(tmp_path / name)], **kw),
        "Ontology.parse": lambda **kw: Ontology.parse((tmp_path / name).read_bytes(), **kw),
    }


LOADERS = ["Reasoner.load_in", "Reasoner", "Reasoner paths", "Ontology.load_in", "Ontology.load",
           "Ontology.load paths", "Ontology.parse"]


@pytest.mark.parametrize("loader", LOADERS)
@pytest.mark.parametrize("limit, value, message", [
    ("max_file_bytes", 100, "exceeds limit of 100 bytes"),
    ("max_axioms", 5, "axiom limit of 5"),
])
def test_a_lowered_load_limit_refuses_with_a_note_naming_it(tmp_path, loader, limit, value, message):
    write_ofn(tmp_path, CHAIN)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with pytest.raises(_trelvanic.ParseError) as info:
            loaders(tmp_path, "o.ofn")[loader](**{limit: value})
    e = info.value
    assert message in str(e) and "\n" not in str(e)
    assert (e.limit, e.value) == (limit, value)
    assert e.setting.startswith("TRELVANIC_MAX_")
    assert any(f"{limit}=" in note for note in e.__notes__)


@pytest.mark.parametrize("loader", LOADERS)
def test_a_strict_load_refused_at_the_entity_limit_names_it(tmp_path, loader):
    write_ofn(tmp_path, CHAIN)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with pytest.raises(_trelvanic.ParseError) as info:
            loaders(tmp_path, "o.ofn")[loader](max_entities=5)
    e = info.value
    assert str(e) == "parse error: strict parse: skipped 16 axioms due to limits or mapping failures"
    assert (e.limit, e.value, e.setting) == ("max_entities", 5, "TRELVANIC_MAX_ENTITIES")
    assert any("max_entities=" in note for note in e.__notes__)


def test_a_lowered_entity_limit_refuses_a_strict_load_and_skips_in_a_lenient_one(tmp_path):
    write_ofn(tmp_path, CHAIN)
    with pytest.raises(_trelvanic.ParseError, match="skipped 16 axioms"):
        Reasoner.load_in(str(tmp_path), "o.ofn", max_entities=5)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        r = Reasoner.load_in(str(tmp_path), "o.ofn", max_entities=5, lenient=True)
    assert any("entity limit 5 exceeded" in w for w in r.parse_meta["warnings"])


def test_a_raised_file_limit_loads_a_file_over_the_default_in_a_sandbox(tmp_path):
    # 64 MiB and a little: a comment takes the bytes.
    body = "# " + "x" * (64 * 1024 * 1024) + "\nDeclaration(Class(:A)) SubClassOf(:A :B)"
    write_text(tmp_path, "big.ofn", ofn_document(body))
    with pytest.raises(_trelvanic.ParseError) as info:
        Reasoner.load_in(str(tmp_path), "big.ofn")
    assert info.value.limit == "max_file_bytes"
    r = Reasoner.load_in(str(tmp_path), "big.ofn", max_file_bytes=128 * 1024 * 1024)
    assert r.is_entailed(EX + "A", EX + "B") is True


@pytest.mark.parametrize("argument, variable", [
    ("max_expansions", "TRELVANIC_TABLEAU_MAX_EXPANSIONS"),
    ("max_worlds", "TRELVANIC_TABLEAU_MAX_WORLDS"),
])
def test_a_tableau_limit_argument_holds_over_the_variable(tmp_path, monkeypatch, argument, variable):
    path = write_ofn(tmp_path, UNION)
    monkeypatch.setenv(variable, "1000000")
    with pytest.raises(_trelvanic.ResourceLimitError) as info:
        Reasoner.load_in(str(tmp_path), path, profile="dl", **{argument: 1}).classify()
    assert (info.value.limit, info.value.value, info.value.setting) == (argument, 1, variable)
    assert Reasoner.load_in(str(tmp_path), path, profile="dl").classify()["status"] == "classified"
    # Raised by the keyword over a variable that stops the search, the limit lets it through.
    monkeypatch.setenv(variable, "1")
    with pytest.raises(_trelvanic.ResourceLimitError):
        Reasoner.load_in(str(tmp_path), path, profile="dl").classify()
    raised = Reasoner.load_in(str(tmp_path), path, profile="dl", **{argument: 1_000_000}).classify()
    assert raised["status"] == "classified" and [EX + "A", EX + "D"] in raised["subsumptions"]


def test_imports_ignored_answer_complete_for_the_loaded_axioms(tmp_path):
    write_ofn(tmp_path, "SubClassOf(:B :C)", name="other.ofn")
    write_text(tmp_path, "o.ofn", ofn_document("Declaration(Class(:B)) Declaration(Class(:C)) "
                                               "Import(<http://example.org/nowhere>)"))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        followed = Reasoner.load_in(str(tmp_path), "o.ofn", lenient=True)
        ignored = Reasoner.load_in(str(tmp_path), "o.ofn", imports="ignore")
    assert followed.check_consistency()["complete"] is False
    result = ignored.check_consistency()
    assert (result["consistent"], result["complete"]) == (True, True)
    assert "ignored" in result["reason"] and "http://example.org/nowhere" in result["reason"]
    assert ignored.is_entailed(EX + "B", EX + "C") is False


def test_imports_ignored_in_a_parsed_text_are_named_and_the_answers_complete():
    text = ofn_document("Declaration(Class(:B)) Declaration(Class(:C)) Import(<http://example.org/nowhere>)")
    followed = Reasoner(ontology=Ontology.parse(text)).check_consistency()
    assert followed["complete"] is False and "http://example.org/nowhere" in followed["reason"]
    ignored = Reasoner(ontology=Ontology.parse(text, imports="ignore")).check_consistency()
    assert (ignored["consistent"], ignored["complete"]) == (True, True)
    assert "ignored" in ignored["reason"] and "http://example.org/nowhere" in ignored["reason"]


@pytest.mark.parametrize("loader", ["Reasoner paths", "Ontology.load paths"])
def test_imports_ignored_is_refused_for_several_files(tmp_path, loader):
    write_ofn(tmp_path, CHAIN)
    with pytest.raises(ValueError, match='imports="ignore" applies to a load of one file'):
        loaders(tmp_path, "o.ofn")[loader](imports="ignore")


@pytest.mark.parametrize("kwargs, text", [
    ({"imports": "skip"}, 'imports must be "follow" or "ignore", not "skip"'),
    ({"max_file_bytes": 0}, "max_file_bytes must be a whole number from 1 on"),
    ({"max_expansions": 2 ** 40}, "max_expansions must be a whole number from 1 to"),
])
def test_bad_limit_arguments_are_value_errors(tmp_path, kwargs, text):
    path = write_ofn(tmp_path, UNION)
    with pytest.raises(ValueError, match=text):
        Reasoner.load_in(str(tmp_path), path, **kwargs)


LOAD_KEYWORDS = ["max_file_bytes", "max_entities", "max_axioms", "max_harvested_assertions", "max_blank_chain",
                 "max_operands", "max_literal_bytes", "max_entity_depth", "max_entity_replacements",
                 "max_entity_amplification"]
# The reasoner's own limits and the largest each takes (None: no largest).
REASONER_KEYWORDS = {"max_expansions": 2**31 - 1, "max_worlds": 2**31 - 1, "max_swrl_passes": None,
                     "max_swrl_bindings": None, "max_swrl_inferences": None, "max_swrl_membership_checks": None,
                     "max_tableau_memory_mb": None, "max_rule_memory_mb": None}


def limit_calls(tmp_path):
    """(keyword, call, largest) for every limit keyword of every call that takes one."""
    write_ofn(tmp_path, CHAIN)
    calls = loaders(tmp_path, "o.ofn")
    out = [(k, calls[c], None) for k in LOAD_KEYWORDS for c in LOADERS]
    out += [(k, calls[c], largest) for k, largest in REASONER_KEYWORDS.items()
            for c in ("Reasoner", "Reasoner.load_in")]
    reasoner = calls["Reasoner"]()
    out.append(("max_query_bytes", lambda **kw: reasoner.query(f"Type(?x, <{EX}C0>)", **kw), None))
    out.append(("max_json_bytes", lambda **kw: reasoner.add_axiom_json(
        {"SubClassOf": {"subclass": EX + "New", "superclass": EX + "C0"}}, **kw), None))
    return out


def test_every_limit_keyword_names_its_own_range_not_the_machine_words(tmp_path):
    # Below 1 is refused with the range the limit takes; a limit without a
    # largest value takes any number above, past 64 bits too (no limit).
    for keyword, call, largest in limit_calls(tmp_path):
        text = f"^{keyword} must be a whole number from 1 " + ("on$" if largest is None else f"to {largest}$")
        for value in (0, -1, -2**70) + (() if largest is None else (largest + 1, 2**64)):
            with pytest.raises(ValueError, match=text):
                call(**{keyword: value})
        for value in (1 << 40, 2**64 - 1, 2**70) if largest is None else (largest,):
            call(**{keyword: value})


@pytest.mark.parametrize("edit", [
    lambda r: r.add_subclass_of(EX + "New", EX + "C0"),
    lambda r: r.add_axiom_json({"ClassAssertion": {"individual": EX + "new", "class": EX + "C0"}}),
])
def test_an_edit_past_the_entity_limit_is_the_limit_error(tmp_path, edit):
    write_ofn(tmp_path, CHAIN)
    limit = Ontology.load_in(str(tmp_path), "o.ofn").entity_count
    r = Reasoner.load_in(str(tmp_path), "o.ofn", max_entities=limit)
    with pytest.raises(_trelvanic.ResourceLimitError) as info:
        edit(r)
    assert f"entity count exceeds maximum of {limit}" in str(info.value)
    assert (info.value.limit, info.value.value) == ("max_entities", limit)
    # A raised limit takes the same edit.
    edit(Reasoner.load_in(str(tmp_path), "o.ofn", max_entities=limit + 1))


DATA = "http://example.org/"
# 20 classes in a chain and 30 individuals of the first: 65 told statements,
# and a closure of 790 axioms more (every individual in every class above).
CHAIN_DATA = ("@prefix : <http://example.org/> .\n@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
              + "".join(f":C{i} rdfs:subClassOf :C{i + 1} .\n" for i in range(20))
              + "".join(f":x{i} a :C0 .\n" for i in range(30)))


@pytest.mark.parametrize("road", ["data road", "whole file"])
@pytest.mark.parametrize("profile", ["rl", "rdfs"])
@pytest.mark.parametrize("limits, error, limit", [
    # The load's own count.
    ({"max_entities": 20}, _trelvanic.ParseError, "max_entities"),
    ({"max_axioms": 60}, _trelvanic.ParseError, "max_axioms"),
    # The rules' merge of their closure: the load fits, the closure does not.
    ({"max_axioms": 400}, _trelvanic.ResourceLimitError, "max_axioms"),
    # Raised past both: the whole closure.
    ({"max_entities": 60, "max_axioms": 1500}, None, None),
])
def test_a_load_limit_keyword_holds_on_each_road_and_in_the_rule_engine(tmp_path, road, profile, limits, error, limit):
    path = write_text(tmp_path, "d.ttl", CHAIN_DATA)

    def answer():
        if road == "data road":
            reasoner = Reasoner(path, trusted=True, profile=profile, **limits)
        else:
            reasoner = Reasoner(ontology=Ontology.parse(CHAIN_DATA.encode(), "ttl", **limits), profile=profile)
        entailed = reasoner.is_entailed(individual=DATA + "x3", class_=DATA + "C20")
        return reasoner.classify()["status"], entailed

    if error is None:
        assert answer() == ("classified", True)
        return
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with pytest.raises(error) as info:
            answer()
    assert info.value.limit == limit
