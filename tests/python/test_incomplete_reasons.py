"""Why an answer is incomplete travels with it: check_consistency()'s
`reason`, and the `reason`, `limit`, `value` and `setting` attributes and
the note of ResourceLimitError and IncompleteReasoningError, while str(e)
stays the message it always was."""
import traceback
import warnings

import pytest

import _trelvanic
from _trelvanic import IncompleteReasoningError, Reasoner, ResourceLimitError
from helpers import EX, ofn_document, shared_data, write_ofn, write_text

# A transitive property declared irreflexive: outside OWL 2 DL, which the
# tableau does not decide in full.
IRREFLEXIVE_TRANSITIVE = """
Declaration(ObjectProperty(:anc)) TransitiveObjectProperty(:anc) IrreflexiveObjectProperty(:anc)
SubClassOf(:P ObjectSomeValuesFrom(:anc :P)) ClassAssertion(:P :b)
"""
UNION = """
SubClassOf(:A ObjectUnionOf(:B :C)) SubClassOf(:B :D) SubClassOf(:C :D)
SubClassOf(:D ObjectSomeValuesFrom(:r :B)) ClassAssertion(:A :a)
"""


def load(tmp_path, body, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return Reasoner.load_in(str(tmp_path), write_ofn(tmp_path, body), **kwargs)


def formatted(error):
    return "".join(traceback.format_exception(error))


@pytest.mark.parametrize("body, profile, words", [
    # The construct left open, with the property it is about.
    (IRREFLEXIVE_TRANSITIVE, None, [EX + "anc", "IrreflexiveObjectProperty"]),
    # The RDFS rules prove no model at all.
    ("SubClassOf(:A :B) ClassAssertion(:A :a)", "rdfs", ["RDFS"]),
    # A value asked in a range the datatype library does not understand,
    # found before any search: the property and the range.
    ("SubClassOf(:A DataSomeValuesFrom(:d <http://www.w3.org/2001/XMLSchema#nonNegativeInterger>)) "
     "ClassAssertion(:A :a)", "dl",
     ["data values the datatype oracle does not decide (data property " + EX + "d asks a value in "
      "<http://www.w3.org/2001/XMLSchema#nonNegativeInterger>, which the datatype library does not understand)"]),
])
def test_an_incomplete_verdict_says_why(tmp_path, body, profile, words):
    r = load(tmp_path, body, profile=profile)
    result = r.check_consistency()
    assert result["complete"] is False
    assert all(w in result["reason"] for w in words), result
    with pytest.raises(IncompleteReasoningError) as info:
        r.is_consistent()
    assert str(info.value) == "consistency check incomplete"
    assert info.value.reason == result["reason"]
    assert info.value.limit is None
    text = formatted(info.value)
    assert "consistency check incomplete\n" in text and result["reason"] in text


def test_classify_names_the_range_it_does_not_understand(tmp_path):
    body = ("SubClassOf(:A DataSomeValuesFrom(:d DatatypeRestriction(<http://www.w3.org/2001/XMLSchema#integer> "
            "<http://www.w3.org/2001/XMLSchema#minInclusiv> \"1\"^^<http://www.w3.org/2001/XMLSchema#integer>))) "
            "SubClassOf(:A :B) ClassAssertion(:A :a)")
    with pytest.raises(IncompleteReasoningError) as info:
        load(tmp_path, body, profile="dl").classify()
    assert info.value.reason.startswith("data values the datatype oracle does not decide (data property " + EX + "d "
                                        "asks a value in DatatypeRestriction(<http://www.w3.org/2001/XMLSchema#"
                                        "integer> <http://www.w3.org/2001/XMLSchema#minInclusiv> \"1\")"), info.value.reason


def test_a_complete_verdict_has_no_reason(tmp_path):
    assert load(tmp_path, UNION, profile="dl").check_consistency() == {"consistent": True, "complete": True}


@pytest.mark.parametrize("variable, value, limit", [
    ("TRELVANIC_TABLEAU_MAX_EXPANSIONS", 1, "max_expansions"),
    ("TRELVANIC_TABLEAU_MAX_WORLDS", 1, "max_worlds"),
])
def test_a_limit_error_names_its_limit_setting_and_argument(tmp_path, monkeypatch, variable, value, limit):
    r = load(tmp_path, UNION, profile="dl")
    monkeypatch.setenv(variable, str(value))
    with pytest.raises(ResourceLimitError) as info:
        r.classify()
    e = info.value
    assert str(e).isdigit()  # the message stays the expansion count
    assert (e.limit, e.value, e.setting) == (limit, value, variable)
    assert variable in e.reason
    note = "\n".join(e.__notes__)
    assert f"{limit}=" in note and variable in note
    assert note in formatted(e)


def test_a_construct_left_open_stops_classify_with_its_reason(tmp_path):
    r = load(tmp_path, IRREFLEXIVE_TRANSITIVE)
    with pytest.raises((ResourceLimitError, IncompleteReasoningError)) as info:
        r.classify()
    assert EX + "anc" in info.value.reason
    assert info.value.limit is None


def test_an_import_left_out_is_named(tmp_path):
    write_ofn(tmp_path, "SubClassOf(:B :C)", name="other.ofn")
    write_text(tmp_path, "o.ofn", ofn_document("Declaration(Class(:B)) Declaration(Class(:C)) Import(<other.ofn>)"))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        r = Reasoner.load_in(str(tmp_path), "o.ofn", lenient=True)
    result = r.check_consistency()
    assert result["complete"] is False and "other.ofn" in result["reason"]
    with pytest.raises(IncompleteReasoningError) as info:
        r.is_entailed(EX + "B", EX + "C")
    assert str(info.value) == "consistency check incomplete"
    assert "other.ofn" in info.value.reason


def test_the_classes_answer_the_details_before_any_error():
    for cls in (ResourceLimitError, IncompleteReasoningError):
        assert (cls.reason, cls.limit, cls.value, cls.setting) == (None, None, None, None)
        assert str(cls("x")) == "x"


# Inputs outside OWL 2 DL: the error is IncompleteReasoningError (never a
# limit's), and its message names the property and the axiom.
OUTSIDE_DL = [
    (IRREFLEXIVE_TRANSITIVE, [EX + "anc", "IrreflexiveObjectProperty", "non-simple",
                              "non-simple by TransitiveObjectProperty(<" + EX + "anc>)"]),
    ("TransitiveObjectProperty(:anc) AsymmetricObjectProperty(:anc) "
     "SubClassOf(:P ObjectSomeValuesFrom(:anc :P)) ClassAssertion(:P :b)",
     [EX + "anc", "AsymmetricObjectProperty", "non-simple"]),
    # Non-simple through the inverse of a chain's end below it.
    ("SubObjectPropertyOf(ObjectPropertyChain(:r :s) :t) SubObjectPropertyOf(ObjectInverseOf(:t) :u) "
     "IrreflexiveObjectProperty(:u) ClassAssertion(:P :b)",
     [EX + "u in IrreflexiveObjectProperty", "non-simple by SubObjectPropertyOf(ObjectPropertyChain(<" + EX + "r> <"
      + EX + "s>) <" + EX + "t>)"]),
    ("SubObjectPropertyOf(ObjectPropertyChain(:r :s) :s) SubObjectPropertyOf(ObjectPropertyChain(:s :r) :r) "
     "SubClassOf(:A ObjectUnionOf(:B ObjectSomeValuesFrom(:r :A))) ClassAssertion(:A :a)",
     ["irregular", "SubObjectPropertyOf(ObjectPropertyChain(<" + EX]),
]


@pytest.mark.parametrize("body, words", OUTSIDE_DL)
def test_an_input_outside_owl2_dl_says_which_construct(tmp_path, body, words):
    r = load(tmp_path, body, profile="dl")
    with pytest.raises(IncompleteReasoningError) as info:
        r.classify()
    e = info.value
    assert not isinstance(e, ResourceLimitError)
    assert all(w in str(e) for w in words), str(e)
    assert str(e) == e.reason
    assert (e.limit, e.value, e.setting) == (None, None, None)


@pytest.mark.parametrize("body, words", OUTSIDE_DL)
def test_the_command_line_ends_such_an_input_as_incomplete_naming_the_construct(tmp_path, capsys, body, words):
    import trelvanic.cli as cli
    path = write_text(tmp_path, "outside.ofn", ofn_document(body))
    assert cli.main(["classify", path, "--profile", "dl", "-q"]) == 3
    err = capsys.readouterr().err
    assert all(w in err for w in words), err
    assert "Traceback" not in err and "limit" not in err


FAMILY = shared_data("dl", "family.owl")


@pytest.mark.skipif(not FAMILY, reason="shared DL data not present")
def test_family_names_its_non_simple_property():
    with pytest.raises(IncompleteReasoningError) as info:
        Reasoner(FAMILY, trusted=True).classify()
    assert not isinstance(info.value, ResourceLimitError)
    assert "#hasAncestor in IrreflexiveObjectProperty" in str(info.value), str(info.value)
    # ... the axiom that makes it non-simple, and the data property whose
    # values were left open.
    assert "non-simple by TransitiveObjectProperty(<http://www.example.org/family#hasAncestor>)" in str(info.value)
    assert "(data properties http://www.example.org/family#hasAge)" in str(info.value), str(info.value)
    assert (info.value.limit, info.value.value, info.value.setting) == (None, None, None)


@pytest.mark.skipif(not FAMILY, reason="shared DL data not present")
def test_family_on_the_command_line_is_incomplete_naming_its_non_simple_property(capsys):
    import trelvanic.cli as cli
    assert cli.main(["classify", FAMILY, "-q"]) == 3
    assert "#hasAncestor in IrreflexiveObjectProperty" in capsys.readouterr().err


# Every size limit a snapshot meets raises ResourceLimitError
# with the limit's keyword, the value in force and the variable.
@pytest.mark.parametrize("provoke, limit, value, setting", [
    (lambda tmp_path: _trelvanic.Ontology.from_json_with_limits(_snapshot(), max_entities=1),
     "max_entities", 1, "TRELVANIC_MAX_ENTITIES"),
    (lambda tmp_path: _trelvanic.Ontology.from_json_with_limits(_snapshot(), max_axioms=1),
     "max_axioms", 1, "TRELVANIC_MAX_AXIOMS"),
])
def test_every_size_limit_names_itself(tmp_path, provoke, limit, value, setting):
    with pytest.raises(ResourceLimitError) as info:
        provoke(tmp_path)
    e = info.value
    assert (e.limit, e.value, e.setting) == (limit, value, setting)
    assert "exceeds maximum of" in str(e) and e.reason


def _snapshot():
    builder = _trelvanic.OntologyBuilder()
    builder.subclass_of(EX + "A", EX + "B")
    builder.subclass_of(EX + "B", EX + "C")
    return builder.build().to_json()
