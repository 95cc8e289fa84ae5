"""What a reasoner says of itself: `route` (the engine that answers for
its profile), `profile` (the detected OWL 2 profile, as profile_report()
names it) and a repr with the file, the route and the counts."""
import warnings

import pytest

from _trelvanic import Ontology, Reasoner
from helpers import ofn_document, raises_named, transitive_chain, write_ofn, write_text

EL = "SubClassOf(:A :B) SubClassOf(:B ObjectSomeValuesFrom(:r :C))"
QL = "SubClassOf(:A :B) ObjectPropertyRange(:r :B) SubObjectPropertyOf(:r :s)"
UNION = "SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)"


@pytest.mark.parametrize("body, profile, route, detected", [
    (EL, None, "El", "EL"),
    (QL, None, "El", "QL"),          # QL ontologies the EL engine takes go to it
    (UNION, None, "Hybrid", "DL"),
    (UNION, "dl", "Dl", "DL"),       # an explicit request names its engine
    (EL, "rdfs", "Rdfs", "EL"),      # whatever the ontology is
    (EL, "RL", "Rl", "EL"),
])
def test_route_and_profile_are_readable(tmp_path, body, profile, route, detected):
    r = Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, body), profile=profile)
    assert (r.route, r.profile) == (route, detected)
    assert r.profile == r.profile_report()["profile"]
    r.classify()  # asking changes neither
    assert (r.route, r.profile) == (route, detected)


def test_the_route_named_is_the_one_a_refusal_names(tmp_path):
    r = Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, UNION))
    with raises_named("ReasoningError", match=rf"\(got {r.route}\)$"):
        r.explain()


def test_route_and_profile_follow_the_shared_ontology(tmp_path):
    el = Ontology.parse(ofn_document(EL))
    union = Ontology.parse(ofn_document(UNION))
    assert (Reasoner(ontology=el).route, Reasoner(ontology=union).route) == ("El", "Hybrid")


@pytest.mark.parametrize("make, shown", [
    (lambda d: Reasoner.load_in(str(d), "o.ofn"), "file='{d}/o.ofn'"),
    (lambda d: Reasoner(str(d / "o.ofn"), trusted=True), "file='{d}/o.ofn'"),
    (lambda d: Reasoner(paths=[str(d / "o.ofn"), str(d / "p.ofn")], trusted=True),
     "file='{d}/o.ofn, {d}/p.ofn'"),
    (lambda d: Reasoner(ontology=Ontology.load_in(str(d), "o.ofn")), "file=<memory>"),
])
def test_repr_shows_the_file_the_route_and_the_counts(tmp_path, make, shown):
    write_ofn(tmp_path, EL)
    write_ofn(tmp_path, "SubClassOf(:C :D)", name="p.ofn")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        r = make(tmp_path)
    counts = Ontology.load(str(tmp_path / "o.ofn"), trusted=True)
    if "p.ofn" in shown:
        counts = Ontology.load([str(tmp_path / "o.ofn"), str(tmp_path / "p.ofn")], trusted=True)
    assert repr(r) == (f"<Reasoner {shown.format(d=tmp_path)} route='El' profile='EL' "
                       f"axioms={counts.axiom_count} entities={counts.entity_count}>")


def test_repr_from_inside_a_call_does_not_fail(tmp_path):
    seen = []
    holder = {}

    def progress(phase, done, total):
        seen.append(repr(holder["r"]))
        raise LookupError("seen enough")

    path = write_text(tmp_path, "chain.ofn", transitive_chain(1200))
    holder["r"] = Reasoner.load_in(str(tmp_path), path, progress=progress)
    with pytest.raises(LookupError):
        holder["r"].classify()
    assert seen == ["<Reasoner (in use)>"]
    assert repr(holder["r"]).startswith(f"<Reasoner file='{path}' route='El'")
