"""trelvanic.owlready2.sync_reasoner: the world's quads read from its
quadstore, and what owlready2's own sync_reasoner (HermiT) writes back
written back the same way."""
import shutil
import tempfile

import pytest

owlready2 = pytest.importorskip("owlready2", reason="owlready2 is not installed (pip install trelvanic[owlready2])")

import trelvanic.owlready2 as bridge  # noqa: E402
from trelvanic import IncompleteReasoningError, Ontology  # noqa: E402
from helpers import shared_data  # noqa: E402

INFERRED = "http://inferrences/"
RDF_TYPE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"


def _load(world, path):
    return world.get_ontology("file://" + path).load()


def _state(world):
    """What reasoning leaves in a world: each class's is_a and equivalent_to,
    each individual's is_a (as owlready2 shows them) and the triples
    written into the inferred ontology.

    Only one member of a group of equivalent classes is given the group's
    superclasses, and HermiT picks it by an order of its own (not the IRIs'),
    so each group is read as one: its members' is_a and equivalent_to merged
    under its first IRI, and every named class in a triple or an is_a replaced
    by its group's first IRI."""
    names = {str(c): c.iri for c in world.classes()}
    group = {iri: {iri} for iri in names.values()}
    for c in world.classes():
        for other in c.equivalent_to:
            if str(other) in names:
                merged = group[c.iri] | group[names[str(other)]]
                for iri in merged:
                    group[iri] = merged
    first = {iri: min(members) for iri, members in group.items()}
    shown = {str(c): str(world[first[c.iri]]) for c in world.classes()}
    classes = {}
    for c in world.classes():
        is_a, equivalent_to = classes.setdefault(first[c.iri], (set(), set()))
        is_a.update(shown.get(str(x), str(x)) for x in c.is_a)
        equivalent_to.update(shown.get(str(x), str(x)) for x in c.equivalent_to)
    classes = {iri: (sorted(is_a - {shown[str(world[iri])]}), sorted(eq - {shown[str(world[iri])]}))
               for iri, (is_a, eq) in classes.items()}
    individuals = {i.iri: sorted(shown.get(str(x), str(x)) for x in i.is_a) for i in world.individuals()}
    triples = {(first.get(s, s), p, first.get(o, o)) for s, p, o in _written(world)}
    return classes, individuals, triples


def _written(world, ontology=INFERRED):
    """The triples of an ontology of the world, as IRIs ("_" for a blank
    node), less its header."""
    context = world.get_ontology(ontology).graph.c
    rows = world.graph.execute("SELECT s, p, o FROM objs WHERE c = ?", (context,)).fetchall()
    triples = {tuple(world._unabbreviate(x) if x > 0 else "_" for x in row) for row in rows}
    return {t for t in triples if t[2] != "http://www.w3.org/2002/07/owl#Ontology"}


def _pizza_example(world):
    """owlready2's own reasoning example: a pizza with a meat topping is
    reclassified as a non-vegetarian pizza."""
    onto = world.get_ontology("http://test.org/onto.owl")
    with onto:
        class Pizza(owlready2.Thing): pass
        class Topping(owlready2.Thing): pass
        class MeatTopping(Topping): pass
        class TomatoTopping(Topping): pass
        class has_topping(Pizza >> Topping): pass
        class NonVegetarianPizza(Pizza):
            equivalent_to = [Pizza & has_topping.some(MeatTopping)]
        Pizza("test_pizza", has_topping=[MeatTopping("ham"), TomatoTopping("tomato")])
    return onto


# (name, how to fill a world): the shared files owlready2 reads and HermiT decides.
WORLDS = {
    "owlready2-example": _pizza_example,
    "pizza": lambda w: _load(w, shared_data("dl", "pizza.owl")),
    "koala": lambda w: _load(w, shared_data("dl", "koala.owl")),
    "univ-bench": lambda w: _load(w, shared_data("dl", "univ-bench.owx")),
}


def _fresh(name):
    world = owlready2.World()
    WORLDS[name](world)
    return world


@pytest.fixture(scope="module")
def hermit_states():
    """owlready2's sync_reasoner with its bundled HermiT, run once per world."""
    if shutil.which(owlready2.JAVA_EXE) is None:
        pytest.skip(f"no Java ({owlready2.JAVA_EXE!r} not found): owlready2's HermiT cannot run for the comparison")
    if not shared_data("dl", "pizza.owl"):
        pytest.skip("shared data not present")
    states = {}
    for name in WORLDS:
        world = _fresh(name)
        owlready2.sync_reasoner(world, debug=0)
        states[name] = _state(world)
    return states


@pytest.mark.parametrize("name", sorted(WORLDS))
def test_the_world_ends_as_owlready2_and_hermit_leave_it(name, hermit_states, monkeypatch):
    world = _fresh(name)
    # The quads are read from the quadstore: no file is written on the way.
    def no_file(*args, **kwargs):
        raise AssertionError("sync_reasoner wrote a temporary file")
    monkeypatch.setattr(tempfile, "NamedTemporaryFile", no_file)
    monkeypatch.setattr(tempfile, "mkstemp", no_file)
    bridge.sync_reasoner(world)
    classes, individuals, triples = _state(world)
    hermit_classes, hermit_individuals, hermit_triples = hermit_states[name]
    assert triples == hermit_triples
    assert classes == hermit_classes
    assert individuals == hermit_individuals
    assert triples, "reasoning added something"


def test_owlready2s_example_reclassifies_the_pizza():
    world = _fresh("owlready2-example")
    onto = world.get_ontology("http://test.org/onto.owl")
    bridge.sync_reasoner(world)
    assert onto.test_pizza.__class__ is onto.NonVegetarianPizza
    # The new type went to owlready2's ontology of inferences.
    assert _written(world) == {(onto.test_pizza.iri, RDF_TYPE, onto.NonVegetarianPizza.iri)}


def test_results_go_where_owlready2_puts_them():
    # Given an ontology, or inside `with onto:`, the results go to that ontology.
    world = _fresh("owlready2-example")
    onto = world.get_ontology("http://test.org/onto.owl")
    extra = world.get_ontology("http://test.org/extra.owl")
    with extra:
        bridge.sync_reasoner(world)
    assert _written(world, extra.base_iri) == {(onto.test_pizza.iri, RDF_TYPE, onto.NonVegetarianPizza.iri)}
    assert not _written(world)


def test_the_quads_read_as_the_file_does():
    path = shared_data("dl", "pizza.owl")
    if not path:
        pytest.skip("shared data not present")
    world = owlready2.World()
    _load(world, path)
    from_world = Ontology.parse(bridge.world_ntriples(world), format="nt")
    assert from_world.axiom_count == Ontology.load([path]).axiom_count
    # Literals keep their language and datatype, blank nodes their place.
    text = bridge.world_ntriples(world)
    assert '"Americana"@pt' in text
    assert '^^<http://www.w3.org/2001/XMLSchema#integer>' in text or '^^<http://www.w3.org/2001/XMLSchema#string>' in text
    assert "_:b" in text


def test_inconsistent_and_undecided_worlds():
    world = owlready2.World()
    onto = world.get_ontology("http://test.org/bad.owl")
    with onto:
        class A(owlready2.Thing): pass
        class B(owlready2.Thing): pass
        owlready2.AllDisjoint([A, B])
        x = A("x")
        x.is_a.append(B)
    with pytest.raises(owlready2.OwlReadyInconsistentOntologyError):
        bridge.sync_reasoner(world)
    # The RL rules do not decide a union's taxonomy: nothing is written back.
    world = owlready2.World()
    onto = world.get_ontology("http://test.org/union.owl")
    with onto:
        class A(owlready2.Thing): pass
        class B(owlready2.Thing): pass
        class C(owlready2.Thing):
            is_a = [A | B]
    with pytest.raises(IncompleteReasoningError):
        bridge.sync_reasoner(world, profile="rl")
    assert not _written(world)


def test_property_values_on_request():
    world = owlready2.World()
    onto = world.get_ontology("http://test.org/family.owl")
    with onto:
        class Person(owlready2.Thing): pass
        class ancestor(Person >> Person, owlready2.TransitiveProperty): pass
        class descendant(Person >> Person):
            inverse_property = ancestor
        a, b, c = Person("a"), Person("b"), Person("c")
        a.ancestor = [b]
        b.ancestor = [c]
    bridge.sync_reasoner(world, profile="rl")
    assert c not in a.ancestor
    bridge.sync_reasoner(world, profile="rl", infer_property_values=True)
    assert set(a.ancestor) == {b, c}
    assert (a.iri, ancestor.iri, c.iri) in _written(world)


def test_a_list_of_ontologies_is_read_alone():
    world = owlready2.World()
    schema = world.get_ontology("http://test.org/schema.owl")
    extra = world.get_ontology("http://test.org/extra.owl")
    with schema:
        class B(owlready2.Thing): pass
        class A(owlready2.Thing): pass
    with extra:
        class D(owlready2.Thing):
            equivalent_to = [A]
        A.is_a.append(B)
    bridge.sync_reasoner([schema])  # A ⊑ B is extra's: schema alone entails nothing new
    assert not _written(world)
    bridge.sync_reasoner(world)
    assert (D.iri, "http://www.w3.org/2000/01/rdf-schema#subClassOf", B.iri) in _written(world)


FAMILY = shared_data("dl", "family.owl")


@pytest.mark.skipif(not FAMILY, reason="shared DL data not present")
def test_an_input_outside_owl2_dl_raises_incomplete_reasoning_error():
    # family.owl's transitive hasAncestor is declared irreflexive.
    world = owlready2.World()
    _load(world, FAMILY)
    with pytest.raises(IncompleteReasoningError, match="hasAncestor in IrreflexiveObjectProperty") as info:
        bridge.sync_reasoner(world, lenient=True)
    assert info.value.limit is None
    assert not _written(world)
