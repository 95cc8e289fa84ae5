"""An IRI that names nothing in the ontology: the error keeps its text (that
of an entailment or explanation question is a KeyError, UnknownIriError,
carrying the IRI), and gains a note naming the IRI and the entities whose
IRIs differ from it only by the namespace or by case; and the query's class written in
angle brackets, as the OWL syntaxes write IRIs."""
import re
import traceback

import pytest

from _trelvanic import Reasoner
from helpers import raises_named

ZOO = "http://example.org/zoo#"
OTHER = "http://other.org/terms/"
BODY = f"""Prefix(:=<{ZOO}>)
Ontology(<http://example.org/zoo>
Declaration(Class(:Animal)) Declaration(Class(:Dog)) Declaration(Class(:Cat))
Declaration(NamedIndividual(:rex)) Declaration(ObjectProperty(:eats))
SubClassOf(:Dog :Animal) SubClassOf(:Cat :Animal) ClassAssertion(:Dog :rex)
)
"""


@pytest.fixture
def zoo(tmp_path):
    (tmp_path / "zoo.ofn").write_text(BODY, encoding="utf-8")
    return Reasoner.load_in(str(tmp_path), "zoo.ofn", profile="el")


# (call, exception type, message, the IRIs the note names)
CASES = [
    ("is_entailed", lambda r: r.is_entailed(OTHER + "Dog", ZOO + "Animal"),
     KeyError, f"unknown class IRI: {OTHER}Dog", [ZOO + "Dog"]),
    ("is_entailed sup", lambda r: r.is_entailed(ZOO + "Dog", ZOO + "animal"),
     KeyError, f"unknown class IRI: {ZOO}animal", [ZOO + "Animal"]),
    ("is_entailed individual", lambda r: r.is_entailed(individual=ZOO + "Rex", class_=ZOO + "Dog"),
     KeyError, f"unknown individual IRI: {ZOO}Rex", [ZOO + "rex"]),
    ("is_entailed property", lambda r: r.is_entailed(subject=ZOO + "rex", property=OTHER + "eats", object=ZOO + "rex"),
     KeyError, f"unknown object property IRI: {OTHER}eats", [ZOO + "eats"]),
    ("justify", lambda r: r.justify(ZOO + "Dog", OTHER + "Animal"),
     KeyError, f"unknown class IRI: {OTHER}Animal", [ZOO + "Animal"]),
    ("query", lambda r: r.query(f"Type(?x, <{OTHER}Animal>)"),
     RuntimeError, f"unknown class in query: <{OTHER}Animal>", [ZOO + "Animal"]),
    ("query bare", lambda r: r.query(f"SubClassOf(?x, {ZOO}ANIMAL)"),
     RuntimeError, f"unknown class in query: {ZOO}ANIMAL", [ZOO + "Animal"]),
    ("remove_subclass_of", lambda r: r.remove_subclass_of(ZOO + "Dog", OTHER + "Animal"),
     RuntimeError, f"unknown class IRI: {OTHER}Animal", [ZOO + "Animal"]),
    ("nothing near", lambda r: r.is_entailed(ZOO + "Dog", ZOO + "Horse"),
     KeyError, f"unknown class IRI: {ZOO}Horse", []),
]


@pytest.mark.parametrize("call, error, message, near", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_an_iri_naming_nothing_gets_a_note_naming_what_is_near(zoo, call, error, message, near):
    with pytest.raises(Exception) as info:
        call(zoo)
    e = info.value
    iri = message.split(": ", 1)[1].strip("<>")
    if error is KeyError:
        assert isinstance(e, KeyError) and type(e).__name__ == "UnknownIriError" and e.iri == iri
    else:
        assert type(e) is error
    assert str(e) == message
    [note] = e.__notes__
    assert note.startswith(f"No entity of the ontology has the IRI <{iri}>")
    assert re.findall(r"<([^>]+)>", note)[1:] == near
    if not near:
        assert "nor one that differs from it only by the namespace or by case" in note
    assert note in "".join(traceback.format_exception(e))


def test_a_wrong_group_gets_no_note(zoo):
    with raises_named("ReasoningError") as info:
        zoo.is_entailed(sub=ZOO + "Dog")
    assert not getattr(info.value, "__notes__", None)


@pytest.mark.parametrize("atom, expected", [
    (f"Type(?x, <{ZOO}Animal>)", [{"x": ZOO + "rex"}]),
    (f"Type(?x, <{ZOO}Dog>)", [{"x": ZOO + "rex"}]),
    (f"SubClassOf(?c, <{ZOO}Animal>)", [{"c": ZOO + "Cat"}, {"c": ZOO + "Dog"}]),
])
def test_a_class_iri_in_angle_brackets_answers_as_the_bare_iri(zoo, atom, expected):
    assert sorted(zoo.query(atom), key=str) == expected
    bare = atom.replace("<", "").replace(">", "")
    assert sorted(zoo.query(bare), key=str) == expected


def test_the_query_docstrings_example_works(zoo):
    example = re.search(r"`(Type\(\?x, <[^>]+>\))`", Reasoner.query.__doc__).group(1)
    ours = re.sub(r"<[^>]+>", f"<{ZOO}Animal>", example)
    assert zoo.query(ours) == [{"x": ZOO + "rex"}]
