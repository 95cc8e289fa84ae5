"""Reasoner.query (one-atom queries over a classification) and
Reasoner.explain (proof graphs of an EL classification)."""
import pytest

import _trelvanic
from helpers import EX, iri, raises_named, write_ofn

# b is told a B, B ⊑ A; c reaches A only through an existential:
# c r b, ∃r.A ⊑ D; U is unsatisfiable.
BODY = """
Declaration(Class(:A)) Declaration(Class(:B)) Declaration(Class(:C))
Declaration(Class(:D)) Declaration(Class(:U)) Declaration(Class(:V))
Declaration(ObjectProperty(:r))
Declaration(NamedIndividual(:b)) Declaration(NamedIndividual(:c))
SubClassOf(:B :A)
SubClassOf(:C :A)
SubClassOf(ObjectSomeValuesFrom(:r :A) :D)
SubClassOf(:U :B) SubClassOf(:U :V) DisjointClasses(:B :V)
ClassAssertion(:B :b)
ObjectPropertyAssertion(:r :c :b)
"""


@pytest.fixture
def reasoner(tmp_path):
    return _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, BODY), profile="el")


def test_type_atoms_answer_entailed_instances(reasoner):
    assert reasoner.taxonomy is None
    assert reasoner.query(f"Type(?x, {iri('A')})") == [{"x": iri("b")}]
    assert reasoner.taxonomy is not None  # classified first
    assert reasoner.query(f"Type(?who, {iri('D')})") == [{"who": iri("c")}]
    assert reasoner.query(f"Type(?x, {iri('C')})") == []


def test_queries_follow_edits_and_questions_in_between(reasoner):
    # A question in between drops the stored taxonomy; the next query reads
    # the classification kept for the unchanged ontology. An edit leaves
    # nothing kept: the next query classifies the edited ontology.
    reasoner.classify()
    assert reasoner.is_entailed(sub=iri("B"), sup=iri("A")) is True
    assert reasoner.taxonomy is None
    assert reasoner.query(f"Type(?x, {iri('D')})") == [{"x": iri("c")}]
    assert reasoner.taxonomy == reasoner.classify()
    reasoner.add_axiom_json({"ClassAssertion": {"individual": iri("c"), "class": iri("C")}})
    assert sorted(a["x"] for a in reasoner.query(f"Type(?x, {iri('A')})")) == [iri("b"), iri("c")]
    reasoner.add_subclass_of(iri("V"), iri("C"))
    assert sorted(a["x"] for a in reasoner.query(f"SubClassOf(?x, {iri('C')})")) == [iri("V")]


def test_subclass_atoms_answer_direct_subclasses(reasoner):
    answers = reasoner.query(f"SubClassOf(?x, {iri('A')})")
    assert sorted(a["x"] for a in answers) == [iri("B"), iri("C")]


def test_unsatisfiable_classes_answer_nothing(reasoner):
    for atom in ("Type", "SubClassOf"):
        assert reasoner.query(f"{atom}(?x, {iri('U')})") == []


@pytest.mark.parametrize("text, message", [
    ("Type(?x, " + "a" * 4086 + ")", "unknown class in query: " + "a" * 4086),  # 4096 bytes
    ("Type(?x, " + "a" * 4087 + ")", "query parse error: query length exceeds maximum of 4096"),
    ("Instance(?x, A)", "query parse error: unsupported query atom: Instance(?x, A)"),
    ("Type(?x)", "query parse error: missing second argument"),
    (f"Type(?x, {EX}A) AND Type(?y, {EX}B)", "query parse error: query atom count exceeds maximum of 1"),
    ("  ", "query parse error: query must contain at least one atom"),
    (f"Type(?x, {EX}Missing)", f"unknown class in query: {EX}Missing"),
    (f"Type(?x, {EX}b)", "unknown entity EntityId("),
], ids=lambda value: value[:30] if isinstance(value, str) else None)
def test_refused_queries(reasoner, text, message):
    with pytest.raises(RuntimeError) as info:
        reasoner.query(text)
    assert str(info.value).startswith(message)


@pytest.mark.parametrize("name", ["ANDORRA", "BRAND", "AND"])
def test_class_iris_holding_the_letters_and_are_queried_whole(tmp_path, name):
    body = f"Declaration(Class(:{name})) ClassAssertion(:{name} :x) SubClassOf(:S :{name})"
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, body), profile="el")
    assert r.query(f"Type(?x, {iri(name)})") == [{"x": iri("x")}]
    assert r.query(f"SubClassOf(?c, {iri(name)})") == [{"c": iri("S")}]


def test_queries_need_a_taxonomy_route(tmp_path):
    path = write_ofn(tmp_path, BODY)
    rl = _trelvanic.Reasoner.load_in(str(tmp_path), path, profile="rl")
    with pytest.raises(RuntimeError, match="^query requires taxonomy classification outcome$"):
        rl.query(f"Type(?x, {iri('A')})")
    with pytest.raises(TypeError):
        rl.query(42)


def test_explain_gives_a_proof_graph_with_told_roots(reasoner):
    graph = reasoner.explain()
    nodes = graph["nodes"]
    assert list(graph) == ["node_count", "nodes", "parse_meta"]
    assert graph["node_count"] == len(nodes)
    assert graph["parse_meta"]["skipped_axiom_count"] == 0
    conclusion_keys = {"conclusion_axiom", "conclusion_sub", "conclusion_existential", "conclusion_subproperty"}
    for index, node in enumerate(nodes):
        assert list(node)[:2] == ["rule", "premises"]
        assert len(conclusion_keys & set(node)) == 1
        assert all(0 <= p < index for p in node["premises"])
        if node["rule"] == "asserted":
            assert node["premises"] == []
    told = [n["conclusion_sub"] for n in nodes if n["rule"] == "asserted" and "conclusion_sub" in n]
    assert (iri("B"), iri("A")) in told
    # U ⊑ A needs two steps over told axioms.
    derived = [n for n in nodes if n.get("conclusion_sub") == (iri("U"), iri("A"))]
    assert derived and all(n["rule"] != "asserted" and n["premises"] for n in derived)


def test_explain_without_parse_meta_and_on_other_routes(tmp_path):
    builder = _trelvanic.OntologyBuilder()
    builder.subclass_of(iri("A"), iri("B"))
    builder.subclass_of(iri("B"), iri("C"))
    built = builder.build()
    graph = _trelvanic.Reasoner(ontology=built, profile="el").explain()
    assert "parse_meta" not in graph
    assert any(n.get("conclusion_sub") == (iri("A"), iri("C")) and n["rule"] != "asserted" for n in graph["nodes"])
    rl = _trelvanic.Reasoner(ontology=built, profile="rl")
    with raises_named("ReasoningError", match=r"^explanation is only supported for OWL EL classification \(got Rl\)$"):
        rl.explain()


def backwards_from_last(nodes):
    """The indexes the last node rests on, itself included."""
    seen, stack = {len(nodes) - 1}, [len(nodes) - 1]
    while stack:
        for p in nodes[stack.pop()]["premises"]:
            if p not in seen:
                seen.add(p)
                stack.append(p)
    return seen


NOTHING = "http://www.w3.org/2002/07/owl#Nothing"


@pytest.mark.parametrize("sub, sup", [("B", "A"), ("U", "A"), ("U", "V")])
def test_explaining_one_subsumption_gives_its_proof_alone(reasoner, sub, sup):
    whole = reasoner.explain()
    proof = reasoner.explain(sub=iri(sub), sup=iri(sup))
    nodes = proof["nodes"]
    assert list(proof) == list(whole) and proof["node_count"] == len(nodes) > 0
    assert nodes[-1]["conclusion_sub"] in {(iri(sub), iri(sup)), (iri(sub), NOTHING)}
    assert backwards_from_last(nodes) == set(range(len(nodes)))
    for index, node in enumerate(nodes):
        assert all(0 <= p < index for p in node["premises"])
    # Every conclusion is one the whole graph draws too, with the same rule.
    drawn = {(n["rule"], tuple(sorted((k, str(v)) for k, v in n.items() if k.startswith("conclusion_") and k != "conclusion_axiom"))) for n in whole["nodes"]}
    for node in nodes:
        if "conclusion_axiom" not in node:
            assert (node["rule"], tuple(sorted((k, str(v)) for k, v in node.items() if k.startswith("conclusion_")))) in drawn
    assert len(nodes) < whole["node_count"]


def test_a_subsumption_that_holds_by_itself_has_an_empty_proof(reasoner):
    assert reasoner.explain(sub=iri("A"), sup=iri("A"))["nodes"] == []


@pytest.mark.parametrize("kwargs, error, text", [
    (dict(sub=iri("A"), sup=iri("B")), ValueError, f"not entailed: SubClassOf(<{EX}A> <{EX}B>)"),
    (dict(sub=iri("A")), ValueError, "explain takes both sub and sup, or neither"),
    (dict(sup=iri("A")), ValueError, "explain takes both sub and sup, or neither"),
    (dict(sub=iri("Nope"), sup=iri("A")), KeyError, f"unknown class IRI: {EX}Nope"),
    # U ⊑ D holds as U ⊑ owl:Nothing, a class this ontology does not name.
    (dict(sub=iri("U"), sup=iri("D")), "ReasoningError", f"no proof of {EX}U ⊑ {EX}D in the EL trace"),
])
def test_explaining_what_does_not_hold_or_is_not_asked_right_raises(reasoner, kwargs, error, text):
    with (raises_named(error) if isinstance(error, str) else pytest.raises(error)) as info:
        reasoner.explain(**kwargs)
    assert str(info.value) == text


def test_one_subsumption_off_the_el_route_raises_as_explain_does(tmp_path):
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, "SubClassOf(:A :B)"), profile="rl")
    with raises_named("ReasoningError", match=r"^explanation is only supported for OWL EL classification \(got Rl\)$"):
        r.explain(sub=iri("A"), sup=iri("B"))


def test_a_ten_thousand_step_derivation_is_explained(tmp_path):
    n = 10_000
    lines = [f"SubClassOf(:B{i} ObjectSomeValuesFrom(:r :B{i + 1}))" for i in range(n)]
    lines += [f"SubClassOf(:B{n} :X)", "SubClassOf(ObjectSomeValuesFrom(:r :X) :X)"]
    path = write_ofn(tmp_path, "\n".join(lines))
    nodes = _trelvanic.Reasoner.load_in(str(tmp_path), path, profile="el").explain()["nodes"]
    at = max(i for i, node in enumerate(nodes) if node.get("conclusion_sub") == (iri("B0"), iri("X")))
    depth = 0
    while True:
        subs = [p for p in nodes[at]["premises"] if "conclusion_sub" in nodes[p]]
        if not subs:
            break
        at, depth = subs[0], depth + 1
    assert depth == n
    # The proof of B0 ⊑ X alone walks the same n links, ending at its goal.
    proof = _trelvanic.Reasoner.load_in(str(tmp_path), path, profile="el").explain(sub=iri("B0"), sup=iri("X"))
    nodes = proof["nodes"]
    assert nodes[-1]["conclusion_sub"] == (iri("B0"), iri("X"))
    assert backwards_from_last(nodes) == set(range(len(nodes)))
    assert sum(1 for node in nodes if node.get("conclusion_existential")) >= n


def test_type_atoms_on_the_dl_route(tmp_path):
    body = """
    SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)
    ClassAssertion(:A :x) ClassAssertion(:B :y) ClassAssertion(:E :z)
    """
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, body), profile="dl")
    assert r.query(f"Type(?i, {iri('D')})") == [{"i": iri("x")}, {"i": iri("y")}]
    assert r.query(f"Type(?i, {iri('B')})") == [{"i": iri("y")}]


# ∃U.A ⊑ B over the universal property: once anything is an A, everything
# is a B. Each subsumption below holds or fails as HermiT answers it; one
# that holds only because its subclass, having an element, reaches an A
# (the last two) was answered "no proof" when the derivation from the
# subclass never took that element into account.
UNIVERSAL = ("SubClassOf(ObjectSomeValuesFrom(owl:topObjectProperty :A) :B) SubClassOf(ObjectIntersectionOf(:B :C) :D) "
             "Declaration(Class(:E)) Declaration(ObjectProperty(:r)) ")


@pytest.mark.parametrize("extra, sub, sup, holds", [
    ("SubClassOf(owl:Thing ObjectSomeValuesFrom(:r :A))", "C", "D", True),  # A has an element in every model
    ("ClassAssertion(:A :a)", "E", "B", True),                              # through an individual only
    ("SubClassOf(:A owl:Nothing)", "C", "B", False),                        # A is empty
    ("SubClassOf(:C ObjectSomeValuesFrom(:r :A))", "C", "D", True),         # C's element reaches an A
    ("", "A", "B", True),                                                   # an A is one
], ids=["nonempty everywhere", "through an individual", "empty", "reaching it", "the class itself"])
def test_explaining_subsumptions_through_the_universal_property(tmp_path, extra, sub, sup, holds):
    r = _trelvanic.Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, UNIVERSAL + extra), profile="el")
    assert r.is_entailed(sub=iri(sub), sup=iri(sup)) is holds
    if not holds:
        with pytest.raises(ValueError, match="^not entailed"):
            r.explain(sub=iri(sub), sup=iri(sup))
        return
    nodes = r.explain(sub=iri(sub), sup=iri(sup))["nodes"]
    assert nodes[-1]["conclusion_sub"] == (iri(sub), iri(sup))
    # Every step of the proof is a subsumption that holds on its own.
    for node in nodes:
        if "conclusion_sub" in node:
            assert r.is_entailed(sub=node["conclusion_sub"][0], sup=node["conclusion_sub"][1]) is True
