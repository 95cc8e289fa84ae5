"""Names a person reads: prefixed names, labels and full IRIs in the command
line's output, names typed back (CURIEs, labels, short names), the class
tree, and the hierarchy the module gives Python (`Reasoner.hierarchy()`)."""
import json

import pytest

import _trelvanic
from helpers import EX, shared_data, write_text
from test_cli import run
from trelvanic.names import AmbiguousEntityError, Names, UnknownEntityError

RDFS_LABEL = "http://www.w3.org/2000/01/rdf-schema#label"
OWL_THING = "http://www.w3.org/2002/07/owl#Thing"
OWL_NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

# A small hierarchy under the prefix zoo:, with labels in two languages,
# two equivalent classes and an unsatisfiable one.
ANIMALS = f"""Prefix(zoo:=<{EX}>)
Prefix(owl:=<http://www.w3.org/2002/07/owl#>)
Prefix(rdfs:=<http://www.w3.org/2000/01/rdf-schema#>)
Ontology(<http://example.org/animals>
Declaration(Class(zoo:Animal))
Declaration(Class(zoo:Mammal))
Declaration(Class(zoo:Dog))
Declaration(Class(zoo:Hound))
Declaration(Class(zoo:Cat))
Declaration(Class(zoo:Rock))
Declaration(Class(zoo:Impossible))
SubClassOf(zoo:Mammal zoo:Animal)
SubClassOf(zoo:Dog zoo:Mammal)
SubClassOf(zoo:Cat zoo:Mammal)
EquivalentClasses(zoo:Dog zoo:Hound)
DisjointClasses(zoo:Dog zoo:Cat)
SubClassOf(zoo:Impossible zoo:Dog)
SubClassOf(zoo:Impossible zoo:Cat)
AnnotationAssertion(rdfs:label zoo:Dog "Hund"@de)
AnnotationAssertion(rdfs:label zoo:Dog "dog"@en)
AnnotationAssertion(rdfs:label zoo:Mammal "Säugetier"@de)
AnnotationAssertion(rdfs:label zoo:Cat "house cat")
)
"""


@pytest.fixture
def animals(tmp_path):
    return write_text(tmp_path, "animals.ofn", ANIMALS)


@pytest.mark.parametrize("options, line", [
    ((), "SubClassOf(zoo:Mammal zoo:Animal)"),
    (("--iris",), f"SubClassOf(<{EX}Mammal> <{EX}Animal>)"),
    # A label without a language first, then English, then any; --lang
    # picks one; a class without a label keeps its prefixed name.
    (("--labels",), "SubClassOf(dog Säugetier)"),
    (("--labels",), "SubClassOf(Säugetier zoo:Animal)"),
    (("--labels", "--lang", "de"), "SubClassOf(Hund Säugetier)"),
    (("--lang", "de"), "SubClassOf(Hund Säugetier)"),
    # A label that is not one word is quoted.
    (("--labels",), "SubClassOf('house cat' Säugetier)"),
])
def test_classify_prints_names_in_the_style_asked(animals, options, line):
    done = run("classify", animals, *options)
    assert done.returncode == 0, done.stderr
    assert line in done.stdout.splitlines()


@pytest.mark.parametrize("sub, sup, code", [
    ("zoo:Dog", "zoo:Animal", 0),          # prefixed name
    ("Dog", "Animal", 0),                   # short name
    ("Hund", "Säugetier", 0),               # labels of any language
    ("house cat", "<" + EX + "Mammal>", 0),  # a label with a space; a full IRI
    ("dog", "zoo:Cat", 1),
])
def test_entails_reads_every_kind_of_name(animals, sub, sup, code):
    done = run("entails", animals, "--sub", sub, "--sup", sup)
    assert done.returncode == code, done.stderr


def test_tree_shows_the_hierarchy_with_equivalents_and_unsatisfiable_classes(animals):
    done = run("tree", animals, "--prefixed")
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    sign = " ≡ " if " ≡ " in done.stdout else " = "
    assert lines[:5] == ["owl:Thing", "  zoo:Animal", "    zoo:Mammal", "      zoo:Cat",
                         f"      zoo:Dog{sign}zoo:Hound"]
    assert "zoo:Rock" in [line.strip() for line in lines]
    at = lines.index("owl:Nothing")
    assert lines[at + 1:] == ["  zoo:Impossible (unsatisfiable)"]
    labels = run("tree", animals, "--lang", "de", "--root", "Säugetier")
    assert labels.stdout.splitlines() == ["Säugetier", "  'house cat'", f"  Hund{sign}zoo:Hound"]
    # By labels unless asked otherwise.
    assert run("tree", animals, "--root", "zoo:Mammal").stdout.splitlines() == [
        "Säugetier", "  'house cat'", f"  dog{sign}zoo:Hound"]


@pytest.mark.parametrize("options, expected", [
    (("--depth", "1"), ["owl:Thing", "  zoo:Animal ...", "  zoo:Rock", "owl:Nothing",
                        "  zoo:Impossible (unsatisfiable)"]),
    (("--root", "zoo:Mammal", "--format", "md"), ["- zoo:Mammal", "  - zoo:Cat", "  - zoo:Dog{sign}zoo:Hound"]),
])
def test_tree_depth_root_and_markdown(animals, options, expected):
    done = run("tree", animals, "--prefixed", *options)
    assert done.returncode == 0, done.stderr
    sign = " ≡ " if " ≡ " in done.stdout else " = "
    assert done.stdout.splitlines() == [e.format(sign=sign) for e in expected]


def test_tree_as_json(animals, tmp_path):
    out = tmp_path / "tree.json"
    done = run("tree", animals, "--format", "json", "-o", out, "--prefixed")
    assert done.returncode == 0, done.stderr
    tree = json.loads(out.read_text())
    assert tree["unsatisfiable"] == [EX + "Impossible"]
    animal = tree["tree"]["children"][0]
    mammal = animal["children"][0]
    assert (animal["class"], mammal["name"]) == (EX + "Animal", "zoo:Mammal")
    assert [(c["class"], c["equivalents"]) for c in mammal["children"]] == [(EX + "Cat", []),
                                                                           (EX + "Dog", [EX + "Hound"])]


def test_a_class_under_two_parents_is_shown_once_in_full(tmp_path):
    path = write_text(tmp_path, "diamond.ofn", f"""Prefix(:=<{EX}>)
Ontology(
SubClassOf(:B :A) SubClassOf(:C :A) SubClassOf(:D :B) SubClassOf(:D :C) SubClassOf(:E :D)
)""")
    done = run("tree", path)
    assert done.stdout.splitlines() == ["owl:Thing", "  :A", "    :B", "      :D", "        :E", "    :C",
                                        "      :D (shown above)"]


def test_the_hierarchy_the_module_gives(animals):
    reasoner = _trelvanic.Reasoner(path=animals, trusted=True)
    taxonomy = reasoner.hierarchy()
    assert taxonomy.parents(EX + "Dog") == [EX + "Mammal"]
    assert taxonomy.parents(EX + "Animal") == [OWL_THING]
    assert taxonomy.children(EX + "Mammal") == [EX + "Cat", EX + "Dog", EX + "Hound"]
    assert taxonomy.ancestors(EX + "Hound") == [EX + "Mammal", EX + "Animal", OWL_THING]
    assert sorted(taxonomy.descendants(EX + "Animal")) == [EX + "Cat", EX + "Dog", EX + "Hound", EX + "Mammal"]
    assert taxonomy.equivalents(EX + "Dog") == [EX + "Hound"]
    assert taxonomy.unsatisfiable == [EX + "Impossible"]
    assert taxonomy.equivalents(EX + "Impossible") == [OWL_NOTHING]
    assert EX + "Rock" in taxonomy and EX + "Nowhere" not in taxonomy
    assert sorted(taxonomy) == sorted([OWL_THING, OWL_NOTHING] + [EX + n for n in (
        "Animal", "Mammal", "Dog", "Hound", "Cat", "Rock", "Impossible")])
    assert len(taxonomy) == 9
    with pytest.raises(KeyError, match="Nowhere"):
        taxonomy.parents(EX + "Nowhere")
    # The same hierarchy as the pairs classify() gives.
    pairs = {tuple(p) for p in reasoner.classify()["subsumptions"]}
    assert {(c, p) for c in taxonomy if c not in (OWL_THING, OWL_NOTHING) and c not in taxonomy.unsatisfiable
            for p in taxonomy.parents(c)} >= {p for p in pairs if p[0] != EX + "Hound" and p[1] != EX + "Hound"}


def test_names_read_back_and_refuse_what_they_do_not_know():
    names = Names([("zoo", EX)], [EX + "Left", EX + "Right", EX + "Top"],
                  [(EX + "Left", "twin", "en"), (EX + "Right", "twin", None), (EX + "Top", "Top", "en")])
    assert names.resolve("zoo:Left") == names.resolve("Left") == names.resolve(f"<{EX}Left>") == EX + "Left"
    assert names.resolve("top") == EX + "Top"  # a label, case ignored where no other matches
    with pytest.raises(AmbiguousEntityError, match="zoo:Left, zoo:Right") as caught:
        names.resolve("twin")
    assert caught.value.candidates == [EX + "Left", EX + "Right"]
    with pytest.raises(UnknownEntityError):
        names.resolve("zoo:Nowhere")
    with pytest.raises(UnknownEntityError):
        names.resolve("Nowhere")
    assert names.term(EX + "Left") == "zoo:Left"
    assert names.text(f"SubClassOf(<{EX}Left> <http://elsewhere.org/x y>)") == \
        "SubClassOf(zoo:Left <http://elsewhere.org/x y>)"


def test_blank_nodes_print_as_their_labels(tmp_path):
    path = write_text(tmp_path, "blank.ttl", f"""@prefix : <{EX}> .
@prefix owl: <http://www.w3.org/2002/07/owl#> .
:A a owl:Class . :B a owl:Class . :A <http://www.w3.org/2000/01/rdf-schema#subClassOf> :B .
_:someone a :A .
""")
    done = run("realize", path)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["_:someone :A"]
    assert run("realize", path, "--iris").stdout.splitlines() == [f"_:someone <{EX}A>"]


PIZZA = shared_data("dl", "pizza.owl")


@pytest.mark.skipif(not PIZZA, reason="the shared pizza ontology is not beside the repository")
@pytest.mark.parametrize("command, options", [("classify", ["--labels"]), ("tree", [])])
def test_pizza_shows_its_portuguese_labels(command, options):
    done = run(command, PIZZA, *options)
    assert done.returncode == 0, done.stderr
    assert "Americana" in done.stdout and "pizza.owl#American" not in done.stdout


@pytest.mark.parametrize("lang, labels, shown", [
    (None, [("Hund", "de"), ("dog", "en"), ("plain", None)], "plain"),
    (None, [("Hund", "de"), ("dog", "en-US")], "dog"),
    (None, [("Hund", "de"), ("chien", "fr")], "Hund"),
    ("de", [("dog", "en"), ("Hund", "de")], "Hund"),
    ("en-GB", [("Hund", "de"), ("dog", "en")], "dog"),
    ("fr", [("Hund", "de"), ("plain", None)], "plain"),
])
def test_the_label_shown_by_language(lang, labels, shown):
    names = Names(entities=[EX + "Dog"], labels=[(EX + "Dog", text, tag) for text, tag in labels], style="labels",
                  lang=lang)
    assert names.term(EX + "Dog") == shown
