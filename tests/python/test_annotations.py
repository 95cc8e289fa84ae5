"""Annotation assertions and ontology annotations are kept beside the
axioms from every syntax, survive a snapshot, and change no answer."""
import pytest

import _trelvanic
from _trelvanic import Ontology, Reasoner
from ontology_io_fixtures import A, B, EXPECTED_A, EXPECTED_ONTO, ONTO, SYNTAXES, by_key


@pytest.mark.parametrize("suffix,text", SYNTAXES, ids=[s for s, _ in SYNTAXES])
def test_annotations_survive_load_and_snapshot(tmp_path, suffix, text):
    (tmp_path / f"o.{suffix}").write_text(text)
    loaded = Ontology.load_in(str(tmp_path), f"o.{suffix}")
    for o in (loaded, Ontology.from_json(loaded.to_json()), Ontology.from_dict(loaded.to_dict())):
        assert by_key(o.annotations(A)) == by_key(EXPECTED_A)
        assert o.annotations(ONTO) == EXPECTED_ONTO
        assert o.annotations(B) == []
        assert o.annotations("http://x/unknown") == []


@pytest.mark.parametrize("suffix,text", SYNTAXES, ids=[s for s, _ in SYNTAXES])
def test_annotations_are_no_axioms_and_change_no_answer(tmp_path, suffix, text):
    (tmp_path / f"o.{suffix}").write_text(text)
    loaded = Ontology.load_in(str(tmp_path), f"o.{suffix}")
    assert loaded.axiom_count == 1
    # Only the two classes are entities: no annotation subject or value is.
    assert sorted(e["iri"] for e in loaded.to_dict()["entities"]) == [A, B]
    reasoner = Reasoner(ontology=loaded)
    assert reasoner.classify()["subsumptions"] == [[A, B]]
    assert reasoner.check_consistency()["consistent"] is True


def test_annotation_list_of_a_snapshot_is_checked():
    good = Ontology.from_dict({"format_version": 4, "entities": [], "axioms": [], "annotations": [
        {"subject": A, "subject_kind": "iri", "property": "http://x/p", "value": "v", "value_kind": "literal",
         "language": "de"}]})
    assert good.annotations(A) == [{"property": "http://x/p", "value": "v", "value_kind": "literal",
                                    "language": "de"}]
    with pytest.raises(_trelvanic.ParseError, match="unknown annotation subject_kind entity"):
        Ontology.from_dict({"format_version": 4, "entities": [], "axioms": [], "annotations": [
            {"subject": A, "subject_kind": "entity", "property": "http://x/p", "value": "v",
             "value_kind": "iri"}]})
