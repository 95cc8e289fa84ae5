"""The `trelvanic` console script, run as a user runs it: the installed
script beside this interpreter, on small files, checking its standard
output, its output files and its exit code.

Where a subcommand needs a method the installed `_trelvanic` does not have
yet, the test checks that it stops cleanly (exit 5, the missing method named)
instead of the answer.
"""
import gzip
import json
import os
import pathlib
import random
import re
import shutil
import signal
import subprocess
import sys
import sysconfig

import pytest

import _trelvanic
from helpers import EX, HARVESTED, OLDER_RDFXML, ofn_document, subclass_axioms, transitive_chain, write_text

def installed_script():
    """The console script pip installed for this interpreter: in its
    scripts folder (a virtual environment's bin/), else beside it, else on
    PATH."""
    for folder in (sysconfig.get_path("scripts"), os.path.dirname(sys.executable)):
        candidate = pathlib.Path(folder) / "trelvanic"
        if candidate.exists():
            return candidate
    found = shutil.which("trelvanic")
    return pathlib.Path(found) if found else pathlib.Path(sysconfig.get_path("scripts")) / "trelvanic"


SCRIPT = installed_script()
OWL_NOTHING = "http://www.w3.org/2002/07/owl#Nothing"


def run(*args, stdin=None, env=None, timeout=120):
    full_env = dict(os.environ)
    for name in ("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "TRELVANIC_TABLEAU_MAX_WORLDS"):
        full_env.pop(name, None)
    full_env.update(env or {})
    return subprocess.run([str(SCRIPT), *map(str, args)], input=stdin, capture_output=True, text=True,
                          env=full_env, timeout=timeout)


def has(owner, name):
    return hasattr(owner, name)


def zoo(tmp_path, name="zoo.ofn"):
    """An EL ontology: a small class tree, an existential and one individual."""
    return write_text(tmp_path, name, ofn_document(
        subclass_axioms([("Dog", "Mammal"), ("Mammal", "Animal"), ("Cat", "Mammal")])
        + f"\nDeclaration(ObjectProperty(<{EX}hasPart>))"
        + f"\nSubClassOf(<{EX}Dog> ObjectSomeValuesFrom(<{EX}hasPart> <{EX}Tail>))"
        + f"\nDeclaration(NamedIndividual(<{EX}rex>))\nClassAssertion(<{EX}Dog> <{EX}rex>)"))


INCONSISTENT = ofn_document(f"""Declaration(Class(<{EX}A>))
Declaration(Class(<{EX}B>))
Declaration(NamedIndividual(<{EX}a>))
DisjointClasses(<{EX}A> <{EX}B>)
ClassAssertion(<{EX}A> <{EX}a>)
ClassAssertion(<{EX}B> <{EX}a>)""")

UNSATISFIABLE = ofn_document(f"""Declaration(Class(<{EX}A>))
Declaration(Class(<{EX}B>))
Declaration(Class(<{EX}C>))
DisjointClasses(<{EX}A> <{EX}B>)
SubClassOf(<{EX}C> <{EX}A>)
SubClassOf(<{EX}C> <{EX}B>)""")

# A union: outside EL (and RL, QL) on the right of an inclusion.
BEYOND_EL = ofn_document(f"SubClassOf(<{EX}A> ObjectUnionOf(<{EX}B> <{EX}C>))\nSubClassOf(<{EX}D> <{EX}A>)")

# Consistency the DL route cannot finish: a value of a datatype outside the
# OWL 2 datatype map, beside a union.
UNDECIDED = ofn_document(f"""Declaration(Class(<{EX}A>))
Declaration(DataProperty(<{EX}p>))
Declaration(Datatype(<{EX}Odd>))
Declaration(NamedIndividual(<{EX}a>))
DataPropertyRange(<{EX}p> <{EX}Odd>)
SubClassOf(<{EX}A> ObjectUnionOf(<{EX}B> <{EX}C>))
DataPropertyAssertion(<{EX}p> <{EX}a> "1"^^<http://www.w3.org/2001/XMLSchema#integer>)""")


def long_dl_terminology(n, seed=3, extra=()):
    """Random definitions with unions, existentials and universals: a
    classification the tableau needs seconds for at a few hundred classes
    (`extra`: more axioms, as text)."""
    rng = random.Random(seed)
    out = list(extra)
    for k in range(1, n):
        out.append(f"SubClassOf(<{EX}C{k}> <{EX}C{rng.randrange(k)}>)")
        v, w, r = rng.randrange(n), rng.randrange(n), f"<{EX}r{k % 5}>"
        if k % 3 == 0:
            out.append(f"SubClassOf(<{EX}C{k}> ObjectSomeValuesFrom({r} ObjectUnionOf(<{EX}C{v}> <{EX}C{w}>)))")
        elif k % 3 == 1:
            out.append(f"EquivalentClasses(<{EX}C{k}> ObjectIntersectionOf(<{EX}C{v}> "
                       f"ObjectSomeValuesFrom({r} <{EX}C{w}>)))")
        else:
            out.append(f"SubClassOf(<{EX}C{k}> ObjectAllValuesFrom({r} <{EX}C{v}>))")
    return ofn_document("\n".join(out))


def test_the_script_is_installed_beside_the_interpreter():
    assert SCRIPT.exists(), "pip install . puts the console script in the interpreter's scripts folder"
    done = run("--help")
    assert done.returncode == 0
    for command in ("classify", "consistency", "materialize", "realize", "entails", "explain", "profile",
                    "convert"):
        assert re.search(rf"^  {command} +\S", done.stdout, re.M), command
    assert "exit codes:" in done.stdout and "130" in done.stdout


def test_python_dash_m_runs_the_same_command_line(tmp_path):
    done = subprocess.run([sys.executable, "-m", "trelvanic", "consistency", zoo(tmp_path)],
                          capture_output=True, text=True)
    assert (done.returncode, done.stdout) == (0, "consistent\n")


def test_classify_prints_the_taxonomy_the_module_gives(tmp_path):
    path = zoo(tmp_path)
    done = run("classify", path, "--iris")
    assert done.returncode == 0, done.stderr
    assert f"SubClassOf(<{EX}Dog> <{EX}Mammal>)" in done.stdout.splitlines()
    as_json = json.loads(run("classify", path, "--json").stdout)
    assert as_json == _trelvanic.Reasoner(path=path, trusted=True).classify()


def test_classify_reads_standard_input(tmp_path):
    text = pathlib.Path(zoo(tmp_path)).read_text()
    done = run("classify", "-", "--iris", stdin=text)
    assert done.returncode == 0, done.stderr
    assert f"SubClassOf(<{EX}Mammal> <{EX}Animal>)" in done.stdout.splitlines()
    unreadable = run("consistency", "-", stdin="Ontology(<http://e.org/x>\nSubClassOf(")
    assert unreadable.returncode == 4
    assert unreadable.stderr.startswith("trelvanic: <stdin>: ") and "Traceback" not in unreadable.stderr


@pytest.mark.parametrize("fmt", ["ofn", "ttl"])
def test_classify_writes_the_inferred_ontology(tmp_path, fmt):
    path = zoo(tmp_path)
    out = tmp_path / f"inferred.{fmt}"
    # --merge: the told axioms beside the inferred ones (by default they are left out).
    done = run("classify", path, "-o", out, "--merge")
    if not has(_trelvanic.Reasoner, "inferred_ontology") or not has(_trelvanic.Ontology, "save"):
        assert done.returncode == 5 and ("inferred_ontology" in done.stderr or "save" in done.stderr)
        return
    assert done.returncode == 0, done.stderr
    assert done.stdout == ""
    # Read back, the written direct subsumptions are the taxonomy.
    again = _trelvanic.Reasoner(path=str(out), trusted=True).classify()
    expected = _trelvanic.Reasoner(path=path, trusted=True).classify()
    assert sorted(map(tuple, again["subsumptions"])) == sorted(map(tuple, expected["subsumptions"]))


def test_classify_of_an_inconsistent_ontology_exits_1(tmp_path):
    done = run("classify", write_text(tmp_path, "bad.ofn", INCONSISTENT))
    assert done.returncode == 1
    assert "inconsistent" in done.stderr


def test_fail_on_unsatisfiable_lists_the_classes(tmp_path):
    path = write_text(tmp_path, "u.ofn", UNSATISFIABLE)
    plain = run("classify", path, "--iris")
    assert plain.returncode == 0
    assert f"SubClassOf(<{EX}C> <{OWL_NOTHING}>)" in plain.stdout
    failing = run("classify", path, "--fail-on-unsatisfiable", "--iris")
    assert failing.returncode == 1
    assert f"<{EX}C>" in failing.stderr and f"<{EX}A>" not in failing.stderr


@pytest.mark.parametrize("text, stdout, code", [
    (None, "consistent\n", 0),
    (INCONSISTENT, "inconsistent\n", 1),
    (UNDECIDED, "undecided\n", 3),
])
def test_consistency_answers_and_exit_codes(tmp_path, text, stdout, code):
    path = zoo(tmp_path) if text is None else write_text(tmp_path, "o.ofn", text)
    done = run("consistency", path)
    assert (done.stdout, done.returncode) == (stdout, code), done.stderr
    if code == 3:
        assert "undecided" in done.stderr
    as_json = json.loads(run("consistency", path, "--json").stdout)
    assert as_json["consistent"] is (code == 0) and as_json["complete"] is (code != 3)


@pytest.mark.parametrize("make, message", [
    (lambda p: write_text(p, "broken.ofn", "Ontology(<http://e.org/x>\nSubClassOf(<http://e.org/A>\n"),
     "line 3"),
    (lambda p: str(p / "missing.ofn"), "missing.ofn"),
])
@pytest.mark.parametrize("command", ["classify", "consistency", "convert"])
def test_unreadable_input_exits_4_with_the_loaders_message(tmp_path, make, message, command):
    done = run(command, make(tmp_path))
    assert done.returncode == 4
    assert message in done.stderr and "Traceback" not in done.stderr


@pytest.mark.parametrize("args", [
    ["frobnicate", "x.ofn"],
    ["classify"],
    ["classify", "x.ofn", "--profile", "owl3"],
    ["classify", "x.ofn", "--budget", "0"],
    ["classify", "x.ofn", "--threads", "-1"],
    ["classify", "x.ofn", "--include", "SubClass,Nonsense"],
    ["classify", "x.ofn", "--quiet", "--verbose"],
    ["entails", "x.ofn"],
    ["explain", "x.ofn", "--sub", "A"],
])
def test_bad_usage_exits_2(args):
    done = run(*args)
    assert done.returncode == 2, done.stderr
    assert "Traceback" not in done.stderr


@pytest.mark.parametrize("question, answer", [
    (["--sub", f"{EX}Dog", "--sup", f"<{EX}Animal>"], "entailed"),
    (["--sub", f"{EX}Animal", "--sup", f"{EX}Dog"], "not entailed"),
    (["--individual", f"{EX}rex", "--class", f"{EX}Mammal"], "entailed"),
    (["--individual", f"{EX}rex", "--class", f"{EX}Cat"], "not entailed"),
    # Prefixed names and short names name the same entities.
    (["--sub", ":Dog", "--sup", "Animal"], "entailed"),
    (["--individual", "rex", "--class", ":Cat"], "not entailed"),
])
def test_entails(tmp_path, question, answer):
    done = run("entails", zoo(tmp_path), *question)
    # "not entailed" exits 1, as explain's "no proof" does.
    assert (done.returncode, done.stdout) == (0 if answer == "entailed" else 1, answer + "\n"), done.stderr


def test_entails_with_a_wrong_group_is_bad_usage(tmp_path):
    done = run("entails", zoo(tmp_path), "--sub", f"{EX}Dog", "--individual", f"{EX}rex")
    assert done.returncode == 2 and "Traceback" not in done.stderr


def test_explain_prints_a_proof_that_ends_in_the_subsumption(tmp_path):
    path = zoo(tmp_path)
    done = run("explain", path, "--sub", f"{EX}Dog", "--sup", f"{EX}Animal", "--iris")
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[-1].split("  ")[0].endswith(f"SubClassOf(<{EX}Dog> <{EX}Animal>)")
    # Every premise a line names is printed above it.
    printed = set()
    for line in lines:
        number, rest = line.split(" ", 1)
        assert "from" not in rest or all(p in printed for p in rest.split("from ")[1].rstrip("]").split(", "))
        printed.add(number)
    missing = run("explain", path, "--sub", f"{EX}Animal", "--sup", f"{EX}Dog")
    assert missing.returncode == 1 and "no proof" in missing.stderr


def test_explain_beyond_the_el_route_gives_the_axioms_that_entail_it(tmp_path):
    done = run("explain", write_text(tmp_path, "u.ofn", BEYOND_EL), "--sub", f"{EX}D", "--sup", f"{EX}A", "--iris")
    assert "Traceback" not in done.stderr
    if not has(_trelvanic.Reasoner, "justify"):
        assert done.returncode == 3
        return
    assert (done.returncode, done.stdout) == (0, f"SubClassOf(<{EX}D> <{EX}A>)\n"), done.stderr


@pytest.mark.skipif(not has(_trelvanic.Reasoner, "justify"), reason="needs Reasoner.justify")
def test_explain_justify_lists_a_minimal_set_of_told_axioms(tmp_path):
    path = zoo(tmp_path)
    done = run("explain", path, "--justify", "--sub", f"{EX}Dog", "--sup", f"{EX}Animal", "--iris")
    assert done.returncode == 0, done.stderr
    assert sorted(done.stdout.splitlines()) == [f"SubClassOf(<{EX}Dog> <{EX}Mammal>)",
                                                f"SubClassOf(<{EX}Mammal> <{EX}Animal>)"]
    missing = run("explain", path, "--justify", "--sub", f"{EX}Animal", "--sup", f"{EX}Dog")
    assert missing.returncode == 1 and "Traceback" not in missing.stderr


def test_realize_lists_direct_types(tmp_path):
    done = run("realize", zoo(tmp_path), "--iris")
    if not has(_trelvanic.Reasoner, "inferred_ontology"):
        assert done.returncode == 5 and "inferred_ontology" in done.stderr
        return
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [f"<{EX}rex> <{EX}Dog>"]


def test_materialize_writes_the_closure(tmp_path):
    path = write_text(tmp_path, "rl.ofn", ofn_document(
        f"ObjectPropertyDomain(<{EX}owns> <{EX}Owner>)\n"
        f"ObjectPropertyAssertion(<{EX}owns> <{EX}ann> <{EX}rex>)"))
    out = tmp_path / "closure.nt"
    done = run("materialize", path, "--profile", "rl", "-o", out)
    if not has(_trelvanic.Reasoner, "inferred_ontology") or not has(_trelvanic.Ontology, "save"):
        assert done.returncode == 5 and ("inferred_ontology" in done.stderr or "save" in done.stderr)
        return
    assert done.returncode == 0, done.stderr
    triples = out.read_text()
    assert f"<{EX}ann> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <{EX}Owner> ." in triples


# A small RL ontology in Turtle, and its closure under the OWL 2 RL rules
# worked out by hand: class and property hierarchies closed, every type of
# x (through the hierarchy and q's domain), the assertions through the
# subproperties and the inverse, and all of it again for z, the same as x.
RL_CLOSURE_INPUT = """
@prefix : <http://example.org/t#> .
:A a owl:Class ; rdfs:subClassOf :B .
:B a owl:Class ; rdfs:subClassOf :C .
:C a owl:Class .
:D a owl:Class .
:p a owl:ObjectProperty ; rdfs:subPropertyOf :q .
:q a owl:ObjectProperty ; rdfs:subPropertyOf :r ; rdfs:domain :D .
:r a owl:ObjectProperty .
:s a owl:ObjectProperty ; owl:inverseOf :p .
:x a owl:NamedIndividual, :A ; :p :y ; owl:sameAs :z .
:y a owl:NamedIndividual .
:z a owl:NamedIndividual .
"""
RL_TOLD = ["A subClassOf B", "B subClassOf C", "p subPropertyOf q", "q subPropertyOf r", "q domain D",
           "p inverseOf s", "x type A", "x p y", "x sameAs z"]
RL_DERIVED = ["A subClassOf C", "p subPropertyOf r", "p domain D",
              "x type B", "x type C", "x type D", "x q y", "x r y", "y s x",
              "z type A", "z type B", "z type C", "z type D", "z p y", "z q y", "z r y", "y s z"]
VOCABULARY = {"type": "http://www.w3.org/1999/02/22-rdf-syntax-ns#type",
              "subClassOf": "http://www.w3.org/2000/01/rdf-schema#subClassOf",
              "subPropertyOf": "http://www.w3.org/2000/01/rdf-schema#subPropertyOf",
              "domain": "http://www.w3.org/2000/01/rdf-schema#domain",
              "inverseOf": "http://www.w3.org/2002/07/owl#inverseOf",
              "sameAs": "http://www.w3.org/2002/07/owl#sameAs"}


def _triples(lines):
    return {" ".join(f"<{VOCABULARY.get(t, EX + t)}>" for t in line.split()) + " ." for line in lines}


@pytest.mark.parametrize("options, expected", [
    ((), RL_TOLD + RL_DERIVED),
    (("--only-new",), RL_DERIVED),
    # The direct types and subclasses alone: no x ∈ B, C, no A ⊑ C.
    (("--only-new", "--direct", "--include", "ClassAssertion,PropertyAssertion"),
     ["x type D", "x q y", "x r y", "y s x", "z type A", "z type D", "z p y", "z q y", "z r y", "y s z"]),
])
def test_materialize_writes_the_rl_closure(tmp_path, options, expected):
    path = write_text(tmp_path, "rl.ttl", "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
                      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n" + RL_CLOSURE_INPUT)
    out = tmp_path / "closure.nt"
    done = run("materialize", path, "--profile", "rl", *options, "-o", out)
    assert done.returncode == 0, done.stderr
    # Every triple but the declarations (typed with an OWL class).
    written = {line for line in out.read_text().splitlines()
               if "#type> <http://www.w3.org/2002/07/owl#" not in line}
    assert written == _triples(expected)


@pytest.mark.parametrize("command, options, name", [
    ("classify", ("--merge",), "inferred.ofn"),
    ("classify", (), "inferred.owx"),
    ("materialize", ("--profile", "rl"), "closure.nt"),
    ("materialize", ("--profile", "rl", "--only-new"), "closure.ttl"),
    ("convert", (), "zoo.rdf"),
])
def test_an_output_named_gz_is_written_compressed(tmp_path, command, options, name):
    # -o OUT.gz: the syntax is the one OUT names, the file the gzip of the
    # text OUT gets.
    path = write_text(tmp_path, "rl.ttl", "@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
                      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n" + RL_CLOSURE_INPUT)
    plain, packed = tmp_path / name, tmp_path / f"{name}.gz"
    for out in (plain, packed):
        done = run(command, path, *options, "-o", out)
        assert done.returncode == 0, done.stderr
    assert packed.read_bytes()[:2] == b"\x1f\x8b"
    assert gzip.decompress(packed.read_bytes()) == plain.read_bytes()
    assert plain.stat().st_size > 0


@pytest.mark.parametrize("fmt, marker", [("ofn", "Ontology("), ("ttl", "@prefix"), ("owx", "<Ontology")])
def test_convert(tmp_path, fmt, marker):
    out = tmp_path / f"zoo.{fmt}"
    done = run("convert", zoo(tmp_path), "-o", out)
    if not has(_trelvanic.Ontology, "save"):
        assert done.returncode == 5 and "save" in done.stderr
        return
    assert done.returncode == 0, done.stderr
    assert marker in out.read_text()
    # What was written reads back to the same taxonomy.
    assert run("classify", out, "--iris").stdout == run("classify", zoo(tmp_path), "--iris").stdout


def test_profile_names_what_keeps_an_ontology_out(tmp_path):
    path = write_text(tmp_path, "u.ofn", BEYOND_EL)
    done = run("profile", path, "--json")
    if not has(_trelvanic.Reasoner, "profile_report"):
        assert done.returncode == 5 and "profile_report" in done.stderr
        return
    assert done.returncode == 0, done.stderr
    report = json.loads(done.stdout)
    assert report["profile"] == "DL"
    assert [e["construct"] for e in report["outside"]["EL"]] == ["ObjectUnionOf"]
    assert "ObjectUnionOf" in report["outside"]["EL"][0]["axiom"]
    plain = run("profile", write_text(tmp_path, "el.ofn", ofn_document(
        f"SubClassOf(<{EX}A> ObjectSomeValuesFrom(<{EX}r> <{EX}B>))")))
    assert plain.returncode == 0
    assert plain.stdout.splitlines()[:2] == ["profile: EL", "EL: in"]


def test_a_run_out_of_budget_is_incomplete(tmp_path):
    # Far more work than the tableau finishes within the budget on any
    # machine (the Ctrl-C test's input): the run can only end by the budget.
    path = write_text(tmp_path, "long.ofn", long_dl_terminology(3000))
    done = run("classify", path, "--budget", "0.5")
    assert done.returncode == 3, done.stderr
    assert "budget" in done.stderr and "Traceback" not in done.stderr


def test_a_tableau_limit_is_incomplete_with_its_reason(tmp_path):
    # The functional property keeps the terminology from the clause engine: the tableau classifies it.
    text = long_dl_terminology(200, extra=[f"FunctionalObjectProperty(<{EX}r0>)"])
    done = run("classify", write_text(tmp_path, "long.ofn", text), "--profile", "dl",
               env={"TRELVANIC_TABLEAU_MAX_EXPANSIONS": "10"})
    assert done.returncode == 3, done.stderr
    assert "expansion limit" in done.stderr and "--tableau-max-expansions" in done.stderr


def _rule(body, head):
    return f"DLSafeRule(Body({body}) Head({head}))"


def _var(name):
    return f"Variable(<{EX}{name}>)"


# Two rules, the second fed by the first: two consequences over two passes
# that add something (and a third that adds nothing).
SWRL_TWO_STEPS = (f"ClassAssertion(<{EX}C> <{EX}i0>) "
                  + _rule(f"ClassAtom(<{EX}B> {_var('x')})", f"ClassAtom(<{EX}E> {_var('x')})") + " "
                  + _rule(f"ClassAtom(<{EX}C> {_var('x')})", f"ClassAtom(<{EX}B> {_var('x')})"))
# Every pair of 101 individuals matches the rule: past the 10,000 matches a
# rule may have by default.
SWRL_PAIRS = (" ".join(f"ClassAssertion(<{EX}C> <{EX}i{k}>)" for k in range(101)) + " "
              + _rule(f"ClassAtom(<{EX}C> {_var('x')}) ClassAtom(<{EX}C> {_var('y')})",
                      f"ObjectPropertyAtom(<{EX}r> {_var('x')} {_var('y')})"))
# Outside EL: i0 is an A in some models only, which takes two DL instance
# checks (the membership and its complement) in every pass.
SWRL_BY_CASES = (f"SubClassOf(<{EX}B> <{EX}A>) ClassAssertion(ObjectUnionOf(<{EX}B> <{EX}D>) <{EX}i0>) "
                 + _rule(f"ClassAtom(<{EX}A> {_var('x')})", f"ClassAtom(<{EX}E> {_var('x')})"))
# A class IRI through three entities, each naming the one before: nesting 3,
# two references replaced inside the definitions.
NESTED_ENTITIES = ('<?xml version="1.0"?>\n<!DOCTYPE rdf:RDF [\n<!ENTITY e1 "http://example.org/">\n'
                   '<!ENTITY e2 "&e1;">\n<!ENTITY e3 "&e2;">\n]>\n'
                   '<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" '
                   'xmlns:owl="http://www.w3.org/2002/07/owl#">\n<owl:Class rdf:about="&e3;A"/>\n</rdf:RDF>\n')
BLANK_CHAIN = " ".join(f"ObjectPropertyAssertion(<{EX}r> _:b{k} _:b{k + 1})" for k in range(4))
# Unions under one individual: the tableau's search holds more than a MiB.
CHOICES = "".join(f"SubClassOf(<{EX}A> ObjectUnionOf(<{EX}B{i}> <{EX}C{i}>)) SubClassOf(<{EX}B{i}> <{EX}D{i}>) "
                  f"SubClassOf(<{EX}C{i}> <{EX}D{i}>) " for i in range(200)) + f"ClassAssertion(<{EX}A> <{EX}a>)"
# A transitive chain of 60 links, whose closure the rules draw.
CHAIN_TTL = ("@prefix : <http://example.org/> .\n@prefix owl: <http://www.w3.org/2002/07/owl#> .\n"
             ":p a owl:ObjectProperty , owl:TransitiveProperty .\n"
             + "".join(f":n{i} :p :n{i + 1} .\n" for i in range(60)))
# The route each option's row reasons on (the others: the automatic one, or
# the SWRL route for the --swrl-* rows).
LIMIT_PROFILES = {"--max-tableau-memory-mb": "dl", "--max-rule-memory-mb": "rl"}


@pytest.mark.parametrize("option, name, body, low, high, stopped, text", [
    ("--swrl-max-bindings", "o.ofn", ofn_document(SWRL_PAIRS), None, 20_000, 3, "exceeds 10000 bindings"),
    ("--swrl-max-passes", "o.ofn", ofn_document(SWRL_TWO_STEPS), 2, 3, 3, "exceeded 2 iterations"),
    ("--swrl-max-inferences", "o.ofn", ofn_document(SWRL_TWO_STEPS), 1, 2, 3, "exceeded 1 inferences"),
    ("--swrl-max-membership-checks", "o.ofn", ofn_document(SWRL_BY_CASES), 1, 2, 3,
     "too many class memberships to decide"),
    ("--max-blank-chain", "o.ofn", ofn_document(BLANK_CHAIN), 4, 5, 4, "chain exceeds limit of 4"),
    ("--max-harvested-assertions", "o.owl", OLDER_RDFXML, HARVESTED - 1, HARVESTED, 4,
     f"exceeds limit of {HARVESTED - 1}"),
    ("--max-operands", "o.ofn", ofn_document(f"DifferentIndividuals(<{EX}a> <{EX}b> <{EX}c> <{EX}d>)"), 3, 4, 4,
     "skipped 1 axioms due to limits"),
    ("--max-entity-depth", "o.rdf", NESTED_ENTITIES, 2, 3, 4, "nesting depth 3 exceeds limit of 2"),
    ("--max-entity-replacements", "o.rdf", NESTED_ENTITIES, 1, 2, 4, "replacement count exceeds limit of 1"),
    ("--max-tableau-memory-mb", "o.ofn", ofn_document(CHOICES), 1, 4096, 3, "memory limit (1 MiB held by the search"),
    ("--max-rule-memory-mb", "o.ttl", CHAIN_TTL, 1, 4096, 3, "stopped at the memory limit (1 MiB"),
])
def test_a_limit_option_stops_the_input_low_and_lets_it_through_high(tmp_path, option, name, body, low, high,
                                                                       stopped, text):
    path = write_text(tmp_path, name, body)
    profile = ["--profile", LIMIT_PROFILES.get(option, "swrl")]
    if option.startswith("--max-") and option not in LIMIT_PROFILES:
        profile = []
    done = run("classify", path, *profile, *([] if low is None else [option, low]))
    assert done.returncode == stopped, done.stderr
    assert text in done.stderr and f"{option} raises it" in done.stderr
    assert "Traceback" not in done.stderr
    raised = run("classify", path, *profile, option, high)
    assert raised.returncode == 0, raised.stderr


def test_an_input_outside_owl2_dl_is_incomplete_with_its_construct(tmp_path):
    path = write_text(tmp_path, "anc.ofn", ofn_document(
        f"TransitiveObjectProperty(<{EX}anc>) IrreflexiveObjectProperty(<{EX}anc>) "
        f"SubClassOf(<{EX}P> ObjectSomeValuesFrom(<{EX}anc> <{EX}P>)) ClassAssertion(<{EX}P> <{EX}b>)"))
    done = run("classify", path, "--profile", "dl")
    assert done.returncode == 3, done.stderr
    assert f"{EX}anc in IrreflexiveObjectProperty" in done.stderr and "Traceback" not in done.stderr
    assert "--tableau-max" not in done.stderr


def test_ctrl_c_exits_130_without_a_traceback(tmp_path):
    # Far more work than the tableau finishes while the signal is on its way.
    path = write_text(tmp_path, "long.ofn", long_dl_terminology(3000))
    # A process started from a background job inherits SIGINT ignored;
    # the script gets the disposition an interactive shell gives it.
    child = subprocess.Popen([str(SCRIPT), "classify", path], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True,
                             preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    # Off a terminal the first report of a phase is a line: the work is
    # under way when it comes.
    first = child.stderr.readline()
    assert first.startswith("trelvanic: "), (first, child.communicate())
    assert child.poll() is None, child.communicate()
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert child.returncode == 130, first + err
    assert "Traceback" not in err and "interrupted" in err


def test_progress_goes_to_standard_error_as_plain_lines_off_a_terminal(tmp_path):
    path = write_text(tmp_path, "chain.ofn", transitive_chain(900))
    verbose = run("classify", path, "--verbose")
    assert verbose.returncode == 0, verbose.stderr
    lines = verbose.stderr.splitlines()
    assert any(line.startswith("trelvanic: saturating") for line in lines), lines
    # Each phase's time, and the command's own steps.
    assert any(line.startswith("trelvanic:   saturating: ") and line.endswith(" s") for line in lines), lines
    assert any(line.startswith("trelvanic: classifying: ") for line in lines), lines
    assert "\r" not in verbose.stderr
    quiet = run("classify", path, "--quiet")
    assert (quiet.returncode, quiet.stderr) == (0, "")
    assert quiet.stdout == verbose.stdout
