"""DL classification from Python: exact taxonomies on ontologies whose
modules share vocabulary, no subsumption a shortcut would invent, the
reasoner's budget honoured, and a real ontology against HermiT's taxonomy."""
import hashlib
import random

import pytest

import _trelvanic
from helpers import iri, shared_data, write_ofn

THING = "http://www.w3.org/2002/07/owl#Thing"
NOTHING = "http://www.w3.org/2002/07/owl#Nothing"

PIZZA = shared_data("dl", "pizza.owl")
GALEN = shared_data("el", "galen-el.nt.gz")
UNDECIDED = (_trelvanic.ResourceLimitError, _trelvanic.IncompleteReasoningError)


def short(name):
    return name.rsplit("#", 1)[-1]


def direct(result):
    return sorted((short(a), short(b)) for a, b in result["subsumptions"])


def closure(result):
    """Every entailed (sub, sup) between distinct satisfiable named classes."""
    ups = {}
    for a, b in result["subsumptions"]:
        ups.setdefault(a, set()).add(b)
    for group in result.get("equivalences", []):
        for a in group:
            ups.setdefault(a, set()).update(x for x in group if x != a)
    unsat = set(result.get("unsatisfiable", []))
    pairs = set()
    for start in ups:
        if start in unsat or start in (THING, NOTHING):
            continue
        seen, stack = set(), [start]
        while stack:
            for nxt in ups.get(stack.pop(), ()):
                if nxt not in seen:
                    seen.add(nxt)
                    stack.append(nxt)
        pairs.update((short(start), short(x)) for x in seen if x not in (start, THING, NOTHING))
    return sorted(pairs)


def reasoner(tmp_path, body, **kwargs):
    return _trelvanic.Reasoner(path=write_ofn(tmp_path, body), trusted=True, **kwargs)


# The EL-shaped axioms (A ⊑ ∃r.B), the property axioms (domain of r) and
# the DL store (a union) fall in different modules of the hybrid split; A ⊑ C
# needs the first two together.
SHARED = ("SubClassOf(:A ObjectSomeValuesFrom(:r :B)) ObjectPropertyDomain(:r :C) "
          "SubClassOf(:D ObjectUnionOf(:E :F)) SubClassOf(:E :G) SubClassOf(:F :G)")
DISJOINT = ("SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C)) "
            "SubClassOf(:D ObjectUnionOf(:E :F)) SubClassOf(:E :G) SubClassOf(:F :G)")


@pytest.mark.parametrize("body, expected", [
    # A class in no other edge is listed directly under owl:Thing.
    (SHARED, [("A", "C"), ("B", "Thing"), ("D", "G"), ("E", "G"), ("F", "G")]),
    (DISJOINT, [("A", "B"), ("C", "Thing"), ("D", "G"), ("E", "G"), ("F", "G")]),
    # A ≡ B ⊔ C: both operands are below A
    ("EquivalentClasses(:A ObjectUnionOf(:B :C)) SubClassOf(:C ObjectSomeValuesFrom(:r :D))",
     [("B", "A"), ("C", "A"), ("D", "Thing")]),
])
@pytest.mark.parametrize("profile", [None, "dl"])
def test_taxonomy_is_exact_however_the_modules_fall(tmp_path, body, expected, profile):
    kwargs = {} if profile is None else {"profile": profile}
    result = reasoner(tmp_path, body, **kwargs).classify()
    assert result["status"] == "classified"
    assert direct(result) == expected


@pytest.mark.parametrize("body, sub, sup", [
    # an element of D need not have an r-predecessor
    ("SubClassOf(ObjectSomeValuesFrom(:r :D) ObjectAllValuesFrom(:s :E)) SubObjectPropertyOf(:r :s) "
     "SubClassOf(:X ObjectUnionOf(:Y :Z))", "D", "E"),
    # an r-successor in C gives no s-successor without a t-step after it
    ("SubObjectPropertyOf(ObjectPropertyChain(:r :t) :s) SubClassOf(:A ObjectSomeValuesFrom(:r :C)) "
     "EquivalentClasses(:B ObjectSomeValuesFrom(:s :C)) SubClassOf(:X ObjectUnionOf(:Y :Z))", "A", "B"),
])
def test_no_subsumption_from_an_unsound_shortcut(tmp_path, body, sub, sup):
    r = reasoner(tmp_path, body, profile="dl")
    # Undecided is allowed; a "yes" is not.
    try:
        result = r.classify()
    except UNDECIDED:
        pass
    else:
        assert (sub, sup) not in closure(result)
    try:
        assert r.is_entailed(sub=iri(sub), sup=iri(sup)) is False
    except UNDECIDED:
        pass


def long_terminology(n, seed=7):
    """A told class tree with existentials, definitions and a few unions: a
    classification that takes the tableau many seconds."""
    rng = random.Random(seed)
    values = n // 3
    out = []
    for k in range(1, n):
        if k == values:
            continue
        first = 0 if k < values else values
        parent = rng.randrange(max(first, k - 30), k)
        out.append(f"SubClassOf(:C{k} :C{parent})")
        if k < values:
            continue
        x, v = rng.random(), rng.randrange(values)
        if x < 0.5:
            out.append(f"SubClassOf(:C{k} ObjectSomeValuesFrom(:r{k % 7} :C{v}))")
        elif x < 0.7:
            out.append(f"EquivalentClasses(:C{k} ObjectIntersectionOf(:C{parent} "
                       f"ObjectSomeValuesFrom(:r{k % 7} :C{v})))")
        elif x < 0.8:
            out.append(f"SubClassOf(:C{k} ObjectUnionOf(:C{rng.randrange(values)} :C{rng.randrange(values)}))")
    return "\n".join(out)


@pytest.mark.parametrize("profile", [None, "dl"])
def test_budget_stops_a_long_classification(tmp_path, profile):
    kwargs = {"budget_secs": 1} if profile is None else {"budget_secs": 1, "profile": profile}
    # Many seconds of tableau work: the call ends by the budget it names.
    r = reasoner(tmp_path, long_terminology(6000), **kwargs)
    with pytest.raises(_trelvanic.IncompleteReasoningError, match="^dl operation exceeded 1s budget(\n|$)"):
        r.classify()
    # The stopped call left nothing behind: the same reasoner answers the
    # next questions as before it (C1 is told under C0).
    assert r.taxonomy is None
    assert r.is_entailed(sub=iri("C1"), sup=iri("C0")) is True
    assert r.is_entailed(sub=iri("C0"), sup=iri("C1")) is False
    assert r.check_consistency() == {"consistent": True, "complete": True}


# HermiT's classification of pizza.owl: its unsatisfiable classes and the
# SHA-256 of its entailed pairs between satisfiable named classes (local
# names "sub sup", sorted, one per line).
PIZZA_UNSATISFIABLE = ["CheeseyVegetableTopping", "IceCream"]
PIZZA_PAIRS = (500, "6f8fdf9896b84e70a21a1ba630970bd8d2f14d0f9a7aa4d4f2eddd03b21655a8")


@pytest.mark.skipif(not PIZZA, reason="shared DL data not present")
def test_pizza_taxonomy_is_hermits(monkeypatch):
    # Within the default tableau limits.
    for name in ("TRELVANIC_TABLEAU_MAX_EXPANSIONS", "TRELVANIC_TABLEAU_MAX_WORLDS"):
        monkeypatch.delenv(name, raising=False)
    result = _trelvanic.Reasoner(path=PIZZA, trusted=True, lenient=True).classify()
    assert sorted(short(c) for c in result["unsatisfiable"]) == PIZZA_UNSATISFIABLE
    pairs = closure(result)
    digest = hashlib.sha256("\n".join(f"{a} {b}" for a, b in pairs).encode()).hexdigest()
    assert (len(pairs), digest) == PIZZA_PAIRS


@pytest.mark.skipif(not GALEN, reason="shared EL data not present")
@pytest.mark.parametrize("profile", ["dl", "dl-preview"])
def test_el_ontology_on_the_dl_route_gets_the_el_taxonomy(tmp_path, profile):
    # The tableau alone runs out of its limits on GALEN; the EL engine
    # decides it whole.
    import gzip
    path = tmp_path / "galen.nt"
    with gzip.open(GALEN, "rb") as src:
        path.write_bytes(src.read())
    el = _trelvanic.Reasoner(path=str(path), trusted=True, profile="el").classify()
    dl = _trelvanic.Reasoner(path=str(path), trusted=True, profile=profile).classify()
    assert dl["status"] == "classified"
    assert closure(dl) == closure(el)
    assert sorted(dl["unsatisfiable"]) == sorted(el["unsatisfiable"])


KOALA = shared_data("dl", "koala.owl")


@pytest.mark.skipif(not KOALA, reason="shared DL data not present")
def test_koala_taxonomy_is_hermits():
    # Its classes are told apart by the values of a functional boolean
    # property; HermiT finds three unsatisfiable classes and 23 pairs.
    result = _trelvanic.Reasoner(path=KOALA, trusted=True, lenient=True, profile="dl").classify()
    assert result["status"] == "classified"
    assert sorted(short(c) for c in result["unsatisfiable"]) == ["Koala", "KoalaWithPhD", "Quokka"]
    assert len(closure(result)) == 23


FAMILY = shared_data("dl", "family.owl")


@pytest.mark.skipif(not FAMILY, reason="shared DL data not present")
def test_family_is_undecided_for_its_non_simple_property():
    # Its transitive hasAncestor is declared irreflexive: outside OWL 2 DL,
    # where the tableau decides nothing in full. A taxonomy would hold a
    # pair HermiT's lacks, which nothing proves sound there: none is given,
    # and the reason names the property and the axiom.
    r = _trelvanic.Reasoner(path=FAMILY, trusted=True, lenient=True)
    with pytest.raises(UNDECIDED) as info:
        r.classify()
    assert "non-simple" in info.value.reason, info.value.reason
    assert "#hasAncestor in IrreflexiveObjectProperty" in info.value.reason, info.value.reason
    assert r.taxonomy is None


PRIMER = shared_data("dl", "primer.ofn")
_FAM = "http://example.com/owl/families/"
_OTHER = "http://example.org/otherOntologies/families/"
# HermiT's taxonomy of the OWL 2 Primer's family ontology (property chains, a key over a data
# property, a disjoint union, nominals, inverse and functional properties).
PRIMER_HERMIT = sorted(
    [(_FAM + a, _FAM + b) for a, ups in {
        "ChildlessPerson": ("Human", "Person"), "Father": ("Human", "Man", "Parent", "Person"),
        "Grandfather": ("Father", "Human", "Man", "Parent", "Person"), "Human": ("Person",),
        "Man": ("Human", "Person"), "Mother": ("Human", "Parent", "Person", "Woman"),
        "Parent": ("Human", "Person"), "Person": ("Human",), "Teenager": ("Human", "Person"),
        "Woman": ("Human", "Person")}.items() for b in ups]
    + [(_FAM + "Adult", _OTHER + "Grownup"), (_OTHER + "Grownup", _FAM + "Adult")])


@pytest.mark.skipif(not PRIMER, reason="shared DL data not present")
def test_primer_is_consistent_with_hermits_taxonomy():
    r = _trelvanic.Reasoner(path=PRIMER, trusted=True)
    assert r.is_consistent() is True
    result = r.classify()
    assert result["status"] == "classified"
    assert [c for c in result["unsatisfiable"] if c != NOTHING] == []
    assert closure(result) == PRIMER_HERMIT


# Counting arguments, each verdict HermiT's: fillers that exclude each other
# add up, an at-most bounds what falls into each disjoint filler, a covering
# universal pushes the rest into the other disjunct; the look-alikes do not
# follow (overlapping fillers, a larger bound, exact restrictions that may
# share successors).
TWO_R = "EquivalentClasses(:B ObjectMinCardinality(2 :r))"


@pytest.mark.parametrize("axioms, holds", [
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(1 :r :C) ObjectMinCardinality(1 :r :E))) "
     "DisjointClasses(:C :E) " + TWO_R, True),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(1 :r :C) ObjectMinCardinality(1 :r :E))) "
     + TWO_R, False),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(1 :r :C) "
     "ObjectMinCardinality(1 :r ObjectComplementOf(:C)))) " + TWO_R, True),
    # every pair of a DisjointClasses axiom is disjoint, not only neighbours
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(1 :r :C) ObjectMinCardinality(1 :r :G))) "
     "DisjointClasses(:C :E :G) " + TWO_R, True),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(1 :r :C) ObjectMinCardinality(1 :s :E))) "
     "SubObjectPropertyOf(:s :r) DisjointClasses(:C :E) " + TWO_R, True),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(1 :r) ObjectSomeValuesFrom(:r :C) "
     "ObjectSomeValuesFrom(:r :E))) DisjointClasses(:C :E) " + TWO_R, True),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(3 :r) ObjectSomeValuesFrom(:r :C) "
     "ObjectSomeValuesFrom(:r :E))) DisjointClasses(:C :E) EquivalentClasses(:B ObjectMinCardinality(4 :r))", False),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMaxCardinality(2 :r) ObjectSomeValuesFrom(:r :C) "
     "ObjectSomeValuesFrom(:r :E))) DisjointClasses(:C :E) "
     "EquivalentClasses(:B ObjectIntersectionOf(ObjectMaxCardinality(1 :r :C) ObjectMaxCardinality(1 :r :E)))", True),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMaxCardinality(5 :r) ObjectSomeValuesFrom(:r :C) "
     "ObjectSomeValuesFrom(:r :E))) DisjointClasses(:C :E) "
     "EquivalentClasses(:B ObjectIntersectionOf(ObjectMaxCardinality(1 :r :C) ObjectMaxCardinality(1 :r :E)))", False),
    ("EquivalentClasses(:A ObjectIntersectionOf(ObjectMinCardinality(3 :r) ObjectMaxCardinality(1 :r :C) "
     "ObjectAllValuesFrom(:r :D))) SubClassOf(:D ObjectUnionOf(:C :E)) "
     "EquivalentClasses(:B ObjectMinCardinality(2 :r :E))", True),
    ("SubClassOf(:A ObjectIntersectionOf(ObjectExactCardinality(1 :r ObjectIntersectionOf(:H "
     "ObjectSomeValuesFrom(:s :X))) ObjectExactCardinality(1 :r ObjectIntersectionOf(:H ObjectSomeValuesFrom(:s :Y))))) "
     "EquivalentClasses(:B ObjectExactCardinality(2 :r :H))", False),
])
def test_counting_subsumptions(tmp_path, axioms, holds):
    r = reasoner(tmp_path, axioms, profile="dl")
    assert r.is_entailed(sub=iri("A"), sup=iri("B")) is holds
    assert (("A", "B") in closure(r.classify())) is holds
